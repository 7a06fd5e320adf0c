// The restore of kitchen units, servings, alternative names, changes of food-table foods and the
// legacy EG records. Stored entries are never overwritten: an entry whose number is taken by another is
// stored under a new number, and the renumbering goes into the maps for the records after it. An entry
// that exists already, under its number or another, wins over a renumbering, so that the same archive
// restored twice adds nothing the second time.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "backup/restore.h"
#include "core/module_tag.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"

namespace {

void Trace(const CString& text) { J(kBrunokModule, text); }

// Fixed notation with eight decimals, so that two sizes that differ only slightly can still be
// told apart in the error text of WriteServing.
CString DoubleToString(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.8f", value);
  return text;
}

// The leading decimal integer of a text (none gives 0).
LONG LeadingLong(const CString& text) { return std::strtol(text.c_str(), nullptr, 10); }

// True for exactly two texts, "0000000000" and "0000000001". The length and digit checks come
// first because LeadingLong alone would also give 0 for an ordinary name and 1 for "1 Becher".
bool IsTenDigitZeroOrOne(const CString& text) {
  if (text.GetLength() != 10) return false;
  for (int i = 0; i < 10; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  const LONG value = LeadingLong(text);
  return value == 0 || value == 1;
}

// Narrows a table to the entries of one food: the ident is passed as both lower and upper bound,
// so First, Next and GoLast then stay within that food. False when the table is not open or the
// range can't be set.
template <typename Table>
BOOL RangeOnKey(Table& table, const StoredKeyParts& k) {
  return table.IsOpen() && table.SetKeyRange(k.type.c_str(), k.provider.c_str(), k.art.c_str(), k.gruppe.c_str(),
                                             k.ident.c_str(), k.ident.c_str());
}

}  // namespace

// The key is split into the separate columns the tables use. The ident is the key's tail without
// its first two characters, since art and gruppe are kept in fields of their own.
StoredKeyParts::StoredKeyParts(const CFK& key)
    : type(key.GetTypeChar()),
      provider(key.GetProvider()),
      art(key.GetArt()),
      gruppe(key.GetGruppe()),
      ident(key.GetKeyTail().Mid(2)) {
  // A key without a type character must search with an empty type text.
  if (key.GetTypeChar() == 0) type.Empty();
}

// The key's type decides which table is asked. An empty text stands for a closed table, an unknown
// food and a type not handled here alike, so callers can't tell these apart.
CString GetFoodNameByKey(const CFK& key) {
  const StoredKeyParts k(key);
  switch (key.GetTypeChar()) {
    case 'B':
    case 'b': {
      CBlsDatRec table;
      const CString code = k.art + k.gruppe + k.ident;
      return table.IsOpen() && table.FindKey1(code.c_str()) ? table.Name : CString();
    }
    case 'R': {
      CRezRezRec table;
      if (!table.IsOpen()) return CString();
      // In layout 2 type and provider belong to the search key; in other layouts the entry is
      // found by the rest of the key alone.
      const BOOL found = table.GetLayoutMode() == 2 ? table.FindKey5(k.type.c_str(), k.provider.c_str(), k.art.c_str(),
                                                                     k.gruppe.c_str(), k.ident.c_str())
                                                    : table.FindKey3(k.art.c_str(), k.gruppe.c_str(), k.ident.c_str());
      return found ? table.RecipeName : CString();
    }
    case 'X': {
      CBlsExtSRec table;
      const CString code = key.GetKeyTail();
      if (!table.IsOpen()) return CString();
      const BOOL found = table.GetLayoutMode() == 2 ? table.FindKey3(k.type.c_str(), k.provider.c_str(), code.c_str())
                                                    : table.FindKey1(code.c_str());
      return found ? table.FoodName : CString();
    }
    default:
      return CString();
  }
}

// The reader is called without limits of its own, and the length is checked afterwards, so that a
// text of the wrong length is reported as a syntax error together with its content. A negative
// maximum means no upper limit.
BOOL CKLRestore::GetText(CString& text, BOOL trim_left, int maximum, const char* allowed, int minimum) {
  if (!reader_.GetString(text, trim_left, -1, allowed, 0)) return 0;
  if (CheckLength(text, maximum < 0 ? 0x7FFFFFFF : maximum, minimum)) return 1;
  reader_.ReportSyntax("CKLRestore::GetString", text);
  return 0;
}

// ---- Kitchen units ----

BOOL CKLRestore::SerInBulkKU(LONG id) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkKU";
  const CString prefix = T(19990004);
  if (!Message(prefix + NumberText(id))) return 0;
  // The id may change below, while the map has to be keyed by the number the archive uses, because
  // the servings refer to that one.
  const LONG file_id = id;
  bool is_new = false;
  // A first guess by number alone, which counts only if the record brings no "bs" line; the name
  // decides otherwise.
  if (id >= -2) {
    CBlsKuRec probe;
    is_new = probe.IsOpen() && (probe.IsEmpty() || !probe.FindKey1(&id));
  }
  CBlsKuRec& table = *m_pBLSKU;
  // Every record starts from an empty buffer: a record without "bm" has no plural.
  table.UnitId = 0, table.Singular.Empty(), table.Plural.Empty();
  // The handler's result steers ReadLines: 1 for a line dealt with, 0 to give up the record, -1
  // for a code it does not know, which is ignored here.
  const BOOL read = ReadLines(kFunction, "KU: " + NumberText(file_id), Unknown::ignore, [&](const CString& code) {
    CString text;
    if (code == "bm") {
      if (!GetText(text, 1, -1)) return 0;
      table.Plural = text;
      return 1;
    }
    if (code != "bs") return -1;
    if (!GetText(text, 1, -1)) return 0;
    // A record object of its own does the searching, so that the fields already filled in the
    // table's buffer, such as the plural, are not overwritten by what is found.
    CBlsKuRec probe;
    if (probe.IsOpen() && !probe.IsEmpty() && probe.SwitchIndex("KUSingle_Index", nullptr) &&
        probe.FindKey1(text.c_str())) {
      // The name is stored already, so its id is used. If "Becher" is 12 in the archive and 7 in
      // the database, 12 is mapped to 7 and nothing is inserted.
      if (probe.UnitId != id) m_KUMap.push_back({file_id, probe.UnitId, text});
      is_new = false;
    } else if (probe.IsOpen() && probe.SwitchIndex(nullptr, nullptr)) {
      // The name is not stored, so the id decides, after switching back from the name index. A
      // free id is kept.
      if (probe.IsEmpty() || !probe.FindKey1(&id)) {
        is_new = true;
      } else if (probe.Singular == text) {
        is_new = false;
      } else if (probe.GoLast()) {
        // The id belongs to a unit with another name. If the archive has 12 as "Tasse", the
        // database has 12 as "Glas" and its last id is 40, the unit becomes 41 and 12 is mapped to
        // 41.
        id = probe.UnitId + 1;
        m_KUMap.push_back({file_id, id, text});
        is_new = true;
      } else {
        is_new = false;
      }
    }
    table.Singular = text;
    return 1;
  });
  if (!read) return 0;
  // The ids -1 and -2 are never inserted. The map above is filled even when writing is off. A
  // failed insert is only reported, and the restore goes on.
  if (is_new && id != -1 && id != -2 && writing_) {
    table.UnitId = id, table.m_blank_id = 0;
    if (!table.Insert())
      E1(kBrunokModule, kFunction, 0,
         CString(id < -2 ? "3" : "1") + " Fehler bei CKLRestore::SerInBulkKU m_pBLSKU->Insert()\nKUid: " +
             NumberText(id) + "\nSgl: " + table.Singular + "\nMult: " + table.Plural);
  }
  Trace("CKLRestore::SerInBulkKU:end");
  return Message(prefix + NumberText(id));
}

// ---- Servings ----

BOOL CKLRestore::SerInBulkSvrl(const CFK& head_key, BOOL /*new_keys*/) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkSvrl";
  // The food itself may have been renumbered earlier in the restore, so everything below works
  // with the mapped key; the archive's key is kept for messages only.
  const CFK key = MapChangedFoodKey(head_key);
  Trace(CString(kFunction) + ":begin " + head_key.GetLogText() + (key != head_key ? " " + key.GetLogText() : ""));
  const CString progress = CString(T(19990004)) + key.GetLogText();
  if (!Message(progress)) return 0;
  LONG number = 0, unit = 0;
  double size = 0;
  // The three values may come in any order and a missing one stays 0. The decision needs all of
  // them together, so it is made only after the last line.
  const BOOL read = ReadLines(kFunction, "Svrl: " + head_key.GetLogText(), Unknown::ignore, [&](const CString& code) {
    CString text;
    if (code != "sn" && code != "ki" && code != "fc") return -1;
    if (!GetText(text, 1, -1)) return 0;
    if (code == "sn") number = LeadingLong(text);
    if (code == "ki") unit = LeadingLong(text);
    if (code == "fc") {
      // The archive writes a decimal comma, while strtod in the C locale expects a point: "1,5"
      // would otherwise be read as 1.
      const int comma = text.Find(',');
      if (comma >= 0) text.SetAt(comma, '.');
      size = std::strtod(text.c_str(), nullptr);
    }
    return 1;
  });
  if (!read) return 0;
  DecideServing(key, number, unit, size);
  Trace(CString(kFunction) + ":end");
  return Message(progress);
}

// Looks for the same serving first, under the mapped unit and then under the archive's own, and
// only then for a free number. Each renumbering goes into m_SrvlMap; the storing itself is left to
// WriteServing.
void CKLRestore::DecideServing(const CFK& key, LONG number, LONG unit, double size) {
  const StoredKeyParts k(key);
  auto entry_of = [&](LONG database_number, LONG database_unit) {
    SrvlMapEntry entry;
    entry.file_key = entry.database_key = key;
    entry.file_number = number, entry.file_unit = unit, entry.size = size;
    entry.database_number = database_number, entry.database_unit = database_unit;
    return entry;
  };
  // Keeps the map free of duplicates when the same serving comes up more than once.
  auto known = [&](const SrvlMapEntry& entry) {
    for (const SrvlMapEntry& e : m_SrvlMap)
      if (CompareServingEntries(e, entry) == 0) return true;
    return false;
  };
  // A serving of the food with this unit and size: its number, or 0 when there is none.
  auto existing_number = [&](LONG with_unit, LONG& found) {
    CBlsSrvlRec t;
    if (!RangeOnKey(t, k) || t.IsEmpty()) return false;
    bool any = false;
    // The size is compared exactly, and the walk ends at the first match in the food's range.
    for (BOOL more = t.First(); more && !any; more = t.Next())
      if (t.UnitId == with_unit && t.Grams == size) found = t.ServingNumber, any = true;
    return any;
  };

  // A unit that SerInBulkKU renumbered must be searched and stored under its database id, since
  // the archive's id may mean another unit here.
  for (const KUMapEntry& ku : m_KUMap) {
    if (ku.file_id != unit) continue;
    LONG found = 0;
    if (existing_number(ku.database_id, found)) {
      // The serving is stored already with the unit's database id.
      const SrvlMapEntry entry = entry_of(found, ku.database_id);
      if (!known(entry)) m_SrvlMap.push_back(entry);
      return;
    }
    // The serving keeps its number for now, with only the unit replaced: with unit 12 mapped to 7,
    // serving 3 of unit 12 becomes serving 3 of unit 7. WriteServing still checks whether the
    // number is free.
    const SrvlMapEntry entry = entry_of(number, ku.database_id);
    if (known(entry)) break;
    m_SrvlMap.push_back(entry);
    WriteServing(key, number, number, ku.database_id, size);
    return;
  }

  LONG found = 0;
  // The same unit and size are stored already, so nothing is written. If the archive calls the
  // serving 2 and the database calls it 4, the entry maps 2 to 4; with equal numbers no entry is
  // needed.
  if (existing_number(unit, found)) {
    if (found != number) {
      const SrvlMapEntry entry = entry_of(found, unit);
      if (!known(entry)) m_SrvlMap.push_back(entry);
    }
    return;
  }
  CBlsSrvlRec t;
  if (RangeOnKey(t, k) && !t.IsEmpty()) {
    // Only a clash of number and unit together is settled here. A number held by a different unit
    // passes through to WriteServing.
    for (BOOL more = t.First(); more; more = t.Next()) {
      if (t.ServingNumber != number || t.UnitId != unit) continue;
      // The number is taken by the unit with another size: the serving gets the food's next number.
      CBlsSrvlRec last;
      if (known(entry_of(number, unit)) || !RangeOnKey(last, k) || !last.GoLast()) return;
      // With stored servings 1 to 3, where 2 has this unit and 100, an archive serving 2 with 120
      // is stored as 4.
      const LONG next = last.ServingNumber + 1;
      m_SrvlMap.push_back(entry_of(next, unit));
      WriteServing(key, number, next, unit, size);
      return;
    }
  }
  // No clash was found with this unit, so the archive's number is tried as it is.
  WriteServing(key, number, number, unit, size);
}

// Last check before storing, by number alone: an entry equal in unit and size ends the call, a
// different one makes the serving move to the food's next number.
void CKLRestore::WriteServing(const CFK& key, LONG file_number, LONG number, LONG unit, double size) {
  const StoredKeyParts k(key);
  CBlsSrvlRec& table = *m_pBLSSRVL;
  // A hit loads the stored entry into the table's buffer, which is what the comparisons of unit
  // and size below read.
  const BOOL number_taken = !table.IsEmpty() && table.FindKey6(k.type.c_str(), k.provider.c_str(), k.art.c_str(),
                                                               k.gruppe.c_str(), k.ident.c_str(), &number);
  bool same = number_taken && table.UnitId == unit;
  if (same && table.Grams != size) {
    E1(kBrunokModule, "CKLRestore::SerInBulkSvrl", 0,
       "doch 'new', aber mit neuer Portionsgrößße\n\nNew: " + DoubleToString(size) +
           "\nOld: " + DoubleToString(table.Grams));
    same = false;
  }
  if (same) return;
  if (number_taken) {
    // The last number is sought with a second record object, so that the range is not set on the
    // shared table.
    CBlsSrvlRec last;
    if (!RangeOnKey(last, k) || !last.GoLast()) return;
    number = last.ServingNumber + 1;
    // The file's number now refers to the new one, also where an earlier decision mapped it.
    bool mapped = false;
    for (SrvlMapEntry& e : m_SrvlMap)
      if (e.file_key == key && e.file_number == file_number && e.file_unit == unit) {
        e.database_number = number, mapped = true;
      }
    // A serving that kept its number up to here has no entry yet. If the archive's 2 meets a
    // stored 2 of another unit and the food's last number is 3, an entry from 2 to 4 is added.
    if (!mapped) {
      SrvlMapEntry entry;
      entry.file_key = entry.database_key = key;
      entry.file_number = file_number, entry.database_number = number;
      entry.file_unit = entry.database_unit = unit, entry.size = size;
      m_SrvlMap.push_back(entry);
    }
  }
  // The maps are complete by now, also in a run that stores nothing.
  if (!writing_) return;
  table.FKType = k.type, table.FKProvider = k.provider, table.Art = k.art, table.Gruppe = k.gruppe;
  table.Ident = k.ident;
  table.ServingNumber = number, table.UnitId = unit, table.Grams = size;
  table.m_blank_number = table.m_blank_unit = table.m_blank_grams = 0;
  table.Insert();
}

// ---- Alternative names ----

BOOL CKLRestore::SerInBulkANML(const CFK& head_key) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkANML";
  const CFK key = MapChangedFoodKey(head_key);
  Trace(CString(kFunction) + ":begin " + head_key.GetLogText() + (key != head_key ? " " + key.GetLogText() : ""));
  const CString progress = CString(T(19990004)) + key.GetLogText();
  if (!Message(progress)) return 0;
  bool has_name = false;
  LONG number = 0;
  CString name;
  const BOOL read = ReadLines(kFunction, "ANML:" + key.GetLogText(), Unknown::ignore, [&](const CString& code) {
    if (code != "ba") return -1;
    CString number_text, text;
    if (!GetText(number_text, 1, -1) || !GetText(text, 1, -1)) return 0;
    // Before any name has been taken, a line whose name is just such a ten-digit number is passed
    // over without error. Among the remaining "ba" lines the last one wins.
    if (!has_name && IsTenDigitZeroOrOne(text)) return 1;
    number = LeadingLong(number_text), name = text, has_name = true;
    return 1;
  });
  if (!read) return 0;
  // An alternative name equal to the food's own name adds nothing and is dropped.
  if (has_name && name != GetFoodNameByKey(key)) DecideAltName(key, number, name);
  Trace(CString(kFunction) + ":end");
  return Message(progress);
}

// An equal name decides before an equal number, so the whole range of the food is walked before a
// number clash counts. With 1 "Karotte" and 2 "Wurzel" stored, an archive entry 1 "Wurzel" is
// mapped to 2 and not stored, while 1 "Rübe" becomes 3.
void CKLRestore::DecideAltName(const CFK& key, LONG number, const CString& name) {
  const StoredKeyParts k(key);
  auto map_to = [&](LONG database_number, const CString& database_name) {
    AnmlMapEntry entry;
    entry.file_key = entry.database_key = key;
    entry.file_number = number, entry.database_number = database_number, entry.name = database_name;
    AddAltNameEntry(entry);
  };
  LONG insert_number = number;
  {
    CBlsAnmlRec t;
    // First is already called here, so the loop below starts on the first entry and moves on with
    // Next only afterwards.
    if (RangeOnKey(t, k) && !t.IsEmpty() && t.First()) {
      bool number_taken = false;
      for (BOOL more = 1; more; more = t.Next()) {
        if (t.AlternateName == name) {
          if (t.NameNumber != number) map_to(t.NameNumber, t.AlternateName);
          return;
        }
        number_taken = number_taken || t.NameNumber == number;
      }
      if (number_taken) {
        // One above this food's highest number, not the table's: the new number stays the food's own.
        CBlsAnmlRec last;
        if (!RangeOnKey(last, k) || !last.GoLast()) return;
        insert_number = last.NameNumber + 1;
        map_to(insert_number, name);
      }
    }
  }
  // An unmapped name keeps the archive's number, either because the food has no entries or because
  // the number is free.
  if (!writing_) return;
  CBlsAnmlRec& table = *m_pBLSANML;
  table.FKType = k.type, table.FKProvider = k.provider, table.Art = k.art, table.Gruppe = k.gruppe;
  table.Ident = k.ident, table.NameNumber = insert_number, table.AlternateName = name;
  table.Insert();
}

// ---- Changes of food-table foods ----

BOOL CKLRestore::SerInBulkChange(const CFK& head_key, DWORD policy) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkChange";
  const CFK key = MapChangedFoodKey(head_key);
  Trace(CString(kFunction) + ":begin " + head_key.GetLogText() + (key != head_key ? " " + key.GetLogText() : ""));
  const CString progress = CString(T(19990004)) + key.GetLogText();
  if (!Message(progress)) return 0;
  const StoredKeyParts k(key);
  CBlsAendRec& table = *m_pBLSAEND;
  const bool newer = table.GetLayoutMode() == 2;
  // Besides answering whether the food has an entry, a successful search loads it into the buffer.
  // The fields that the policy leaves alone thus keep their stored values when Modify runs.
  const bool is_new = table.IsEmpty() || !(newer ? table.FindKey5(k.type.c_str(), k.provider.c_str(), k.art.c_str(),
                                                                  k.gruppe.c_str(), k.ident.c_str())
                                                 : table.FindKey3(k.art.c_str(), k.gruppe.c_str(), k.ident.c_str()));
  if (is_new) {
    // The buffer may still hold another food, so a new entry clears each field before the lines
    // fill it. Older layouts get an empty type and provider.
    table.FKType = newer ? k.type : CString(), table.FKProvider = newer ? k.provider : CString();
    table.Art = k.art, table.Gruppe = k.gruppe, table.Ident = k.ident;
    table.NameChanged = table.PortionChanged = table.ThirdFlag = 0;
    table.PortionAmount = table.ThirdValue = 0;
    table.UserName.Empty(), table.UnitSingular.Empty(), table.UnitPlural.Empty();
  }
  bool modified = false;
  // The policy group at shift: always take, take a set value where the stored one is not set, and
  // with it also over a stored one.
  auto take = [&](int shift, bool file_set, bool stored_set) {
    const DWORD group = policy >> shift;
    const bool taken = is_new || (group & 1) || ((group & 2) && file_set && (!stored_set || (group & 4)));
    modified = modified || taken;
    return taken;
  };
  // Reads a yes/no flag and its number. With the flag set, 0 becomes 0.1 and 12000 becomes 9999.9.
  auto amount = [&](BOOL& flag, double& value) {
    if (!reader_.GetYesNo(flag, 0) || !reader_.GetNumber("1234567890,", value, 0, 1e300)) return false;
    // Only an amount in use is held to the range: an unused 0 stays 0.
    if (flag) value = value < 0.1 ? 0.1 : value > 9999.9 ? 9999.9 : value;
    return true;
  };
  const BOOL read = ReadLines(kFunction, "Change:" + head_key.GetLogText(), Unknown::error, [&](const CString& code) {
    if (code == "bz") {
      BOOL flag = 0;
      CString name;
      if (!reader_.GetYesNo(flag, 0) || !GetText(name, 1, -1)) return 0;
      if (take(0, flag, table.NameChanged)) table.NameChanged = flag, table.UserName = name;
      return 1;
    }
    if (code == "pt") {
      BOOL first = 0, second = 0;
      double first_value = 0, second_value = 0;
      // Both pairs are read before either is taken, so a line with a broken second pair leaves the
      // buffer as it was.
      if (!amount(first, first_value) || !amount(second, second_value)) return 0;
      if (take(8, first, table.PortionChanged)) table.PortionChanged = first, table.PortionAmount = first_value;
      if (take(12, second, table.ThirdFlag)) table.ThirdFlag = second, table.ThirdValue = second_value;
      return 1;
    }
    if (code == "eh") {
      CString singular, plural;
      if (!GetText(singular, 1, 15) || !GetText(plural, 1, 15)) return 0;
      // Singular and plural share the policy group but are judged separately, so a stored plural
      // can remain beside a newly taken singular.
      if (take(4, !singular.IsEmpty(), !table.UnitSingular.IsEmpty())) table.UnitSingular = singular;
      if (take(4, !plural.IsEmpty(), !table.UnitPlural.IsEmpty())) table.UnitPlural = plural;
      return 1;
    }
    return -1;
  });
  if (!read) return 0;
  // A new entry is stored even if no line followed; an existing one is written only if the policy
  // took at least one field.
  if (writing_) {
    if (is_new)
      table.Insert();
    else if (modified)
      table.Modify();
  }
  Trace(CString(kFunction) + ":end");
  return Message(progress);
}

// ---- Legacy EG records ----

BOOL CKLRestore::SerInBulkEG(const char* /*type*/, const char* /*provider*/, const char* text) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkEG";
  const CString name(text ? text : "");
  Trace(CString(kFunction) + ":begin " + name);
  const CString progress = CString(T(19990006)) + name;
  if (!Message(progress)) return 0;
  const BOOL read = ReadLines(kFunction, "RG:" + name, Unknown::error, [&](const CString& code) {
    if (code != "eg") return -1;
    CString dropped;
    return GetText(dropped, 1, -1) ? 1 : 0;
  });
  if (!read) return 0;
  Trace(CString(kFunction) + ":end");
  return Message(progress);
}

// The restore of headings, categories, recipe groups and standard protocols with their positions.
// Categories and groups of the user's own range are always written; others only when they are new or
// the overwrite option is on, else their lines are passed over.
#include <cstring>

#include "backup/record_lines.h"
#include "backup/restore.h"
#include "core/module_tag.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"

namespace {

void Trace(const CString& text) { J(kBrunokModule, text); }

constexpr const char* kUpperOrDigit = "ABCDEFGHIJKLMNOPQRSTUVWXYZ1234567890";

CFK KeyOf(const CString& type, const CString& provider, const CString& code) {
  CFK key;
  key.SetPartsChecked(type, provider, code, nullptr);
  return key;
}

}  // namespace

// ---- Headings ----

BOOL CKLRestore::SerInBulkUetr(const CFK& head_key) {
  // The name read from the file decides where the heading goes. If the key already carries that
  // name, nothing is written. If another record carries it, references are led to that record's
  // key. If the key is taken by a different name, the heading gets a new code, and otherwise it is
  // inserted under its own key.
  constexpr const char* kFunction = "CKLRestore::SerInBulkUetr";
  const CFK key = MapChangedFoodKey(head_key);
  const CString progress = CString(T(19990004)) + key.GetLogText();
  if (!Message(progress)) return 0;
  if (!m_pBLSUETR) return SkipRecord(kFunction, "UeTr:" + head_key.GetLogText());
  const StoredKeyParts k(key);
  CBlsUetrRec& table = *m_pBLSUETR;
  const bool exists = !table.IsEmpty() && table.FindKey5(k.type.c_str(), k.provider.c_str(), k.art.c_str(),
                                                         k.gruppe.c_str(), k.ident.c_str());
  const CString stored_name = exists ? table.HeadingText : CString();
  CString name;
  // The handler answers 1 for a line it took, 0 for one it could not read and -1 for a code it
  // does not know. Unknown::ignore governs the last case here; the handlers for categories, groups
  // and protocols pass Unknown::error instead.
  const BOOL read = ReadLines(kFunction, "UeTr:" + head_key.GetLogText(), Unknown::ignore, [&](const CString& code) {
    if (code != "bz") return -1;
    return GetText(name, 1, -1) ? 1 : 0;
  });
  if (!read) return 0;
  if (exists && stored_name == name) return Message(progress);

  auto record_change = [&](const CString& old_name, const CFK& new_key, const CString& new_name) {
    KeyPairEntry entry;
    entry.old_key = key, entry.old_name = old_name, entry.new_key = new_key, entry.new_name = new_name;
    // CompareHeadingChanges gives 1 while the entry at hand sorts before the new one, so the loop
    // stops at the new entry's place. An equal old key is overwritten, which keeps the map sorted
    // with one entry per old key.
    auto at = m_UeTrMap.begin();
    while (at != m_UeTrMap.end() && CompareHeadingChanges(*at, entry) > 0) ++at;
    if (at != m_UeTrMap.end() && CompareHeadingChanges(*at, entry) == 0)
      *at = entry;
    else
      m_UeTrMap.insert(at, entry);
  };
  auto insert = [&](const CFK& as) {
    // Without writing, the insert counts as done, so the change of key is recorded just as in a
    // writing pass.
    if (!writing_) return true;
    const StoredKeyParts n(as);
    table.FKType = n.type, table.FKProvider = n.provider, table.Art = n.art, table.Gruppe = n.gruppe;
    table.Ident = n.ident, table.HeadingText = name;
    return table.Insert() != 0;
  };

  // The scan by name runs on a record object of its own, apart from the table that holds the
  // lookup by key.
  CBlsUetrRec others;
  if (others.IsOpen() && !others.IsEmpty()) {
    // A heading of that name already: later references go to it, whatever key the file gave.
    for (BOOL more = others.First(); more; more = others.Next())
      if (others.HeadingText == name) {
        const CFK found = KeyOf(others.FKType, others.FKProvider, others.Art + others.Gruppe + others.Ident);
        if (found != key) record_change(exists ? stored_name : name, found, others.HeadingText);
        return Message(progress);
      }
    if (exists && others.GoLast()) {
      // The key holds another heading: the first free code after the table's last one.
      CString code = others.Art + others.Gruppe + others.Ident;
      const CString type = others.FKType, provider = others.FKProvider;
      // At most seven characters go into sixteen zeroed bytes, so the text stays terminated, which
      // strncpy alone does not promise.
      char text[16] = {};
      std::strncpy(text, code.c_str(), 7);
      CFK new_key;
      // The count steps before the first lookup, so the last code itself is not tried again; a
      // code that is found in the table leads to the next one.
      do {
        KTAlpha_Hochzaehlen(text, 7);
        new_key = KeyOf(type, provider, text);
      } while (others.FindKey5(type.c_str(), provider.c_str(), StoredKeyParts(new_key).art.c_str(),
                               StoredKeyParts(new_key).gruppe.c_str(), StoredKeyParts(new_key).ident.c_str()));
      if (insert(new_key)) record_change(stored_name, new_key, name);
      return Message(progress);
    }
  }
  // Reached when no record with this name was found; the heading keeps the file's key if that key
  // is free.
  if (!exists) insert(key);
  return Message(progress);
}

// ---- Categories and recipe groups ----

BOOL CKLRestore::SerInBulkProvider(const char* type, const char* provider) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkProvider";
  const CString p(provider ? provider : ""), t(type ? type : "");
  const CString progress = CString(T(19990007)) + p;
  if (!Message(progress)) return 0;
  const CString section = "Provider:" + p;
  if (!m_pProvider) return SkipRecord(kFunction, section);
  CProviderRec& table = *m_pProvider;
  const bool exists = !table.IsEmpty() && table.FindKey2(t.c_str(), p.c_str());
  if (!UserCategory(p) && !overwrite_ && exists) {
    if (!SkipRecord(kFunction, section)) return 0;
    return Message(progress);
  }
  // The fields may still hold an earlier record, so a new one gets its key and an empty name
  // first. For an existing category the lookup has loaded the record, and the line below replaces
  // the name before Modify stores it.
  if (!exists) table.FKType = t, table.FKProvider = p, table.ProviderName.Empty();
  const BOOL read = ReadLines(kFunction, section, Unknown::error, [&](const CString& code) {
    if (code != "pr") return -1;
    return GetText(table.ProviderName, 1, -1) ? 1 : 0;
  });
  if (!read) return 0;
  // When nothing is to be written, the lines have still been read and checked by now; just the
  // storing is left out.
  if (writing_ && !(exists ? table.Modify() : table.Insert())) return 0;
  return Message(progress);
}

BOOL CKLRestore::SerInBulkRG(const char* type, const char* provider, char group) {
  constexpr const char* kFunction = "CKLRestore::SerInBulkRG";
  const CString p(provider ? provider : ""), t(type ? type : ""), g(group ? CString(group) : CString());
  const CString progress = CString(T(19990006)) + g;
  if (!Message(progress)) return 0;
  const CString section = "RG:" + g;
  CRezGrpRec& table = *m_pRezGrp;
  // Layout 2 keeps the category in the table, so a group is found by type, provider, "0" and its
  // character. In other layouts "0" and the character are the whole key, and the category fields
  // are left empty on insert.
  const bool newer = table.GetLayoutMode() == 2;
  const bool exists = !table.IsEmpty() &&
                      (newer ? table.FindKey4(t.c_str(), p.c_str(), "0", g.c_str()) : table.FindKey2("0", g.c_str()));
  if (!UserCategory(p) && !overwrite_ && exists) {
    if (!SkipRecord(kFunction, section)) return 0;
    return Message(progress);
  }
  if (!exists) {
    table.FKType = newer ? t : CString(), table.FKProvider = newer ? p : CString();
    table.Art = "0", table.Gruppe = g, table.Wert7 = 0, table.GroupName.Empty(), table.Mark.Empty();
  }
  const BOOL read = ReadLines(kFunction, section, Unknown::error, [&](const CString& code) {
    // A "P1" line is accepted without using its content; answering -1 would hand it to
    // Unknown::error.
    if (code == "P1") return 1;
    if (code != "rg") return -1;
    return GetText(table.GroupName, 1, -1) ? 1 : 0;
  });
  if (!read) return 0;
  if (writing_ && !(exists ? table.Modify() : table.Insert())) return 0;
  return Message(progress);
}

// ---- Standard protocols ----

BOOL CKLRestore::SerInBulkStdd(const CFK& key) {
  // An existing protocol keeps its plan record and has its positions replaced; a new one gets its
  // plan record first. This happens before the lines are read, so positions are inserted into a
  // cleared list.
  constexpr const char* kFunction = "CKLRestore::SerInBulkStdd";
  const CString progress = CString(T(19990001)) + key.GetLogText();
  if (!Message(progress)) return 0;
  const CString section = "Stdd:" + key.GetLogText();
  const CString type(key.GetTypeChar()), provider = key.GetProvider(), name = key.GetNameSuffix();
  CStddPlanRec& plans = *m_pStddPlan;
  CStddPosRec& positions = *m_pStddPos;
  const bool newer = plans.GetLayoutMode() == 2;
  const bool exists = !plans.IsEmpty() && (newer ? plans.FindKey3(type.c_str(), provider.c_str(), name.c_str())
                                                 : plans.FindKey1(name.c_str()));
  if (!UserCategory(provider) && !overwrite_ && exists) {
    if (!SkipRecord(kFunction, section)) return 0;
    return Message(progress);
  }
  if (writing_) {
    if (exists) {
      // The same name as lower and upper bound limits DeleteAll to the positions of this protocol.
      const BOOL ranged = newer ? positions.SetRange3(type.c_str(), provider.c_str(), name.c_str(), name.c_str())
                                : positions.SetRange1(name.c_str(), name.c_str());
      if (!ranged) {
        E1(kBrunokModule, kFunction, 207, record_lines::TableNameOf(kTableStddPos));
        return 0;
      }
      // The range is lifted before the outcome of the deletion is looked at, so a failed deletion
      // does not leave the table restricted.
      const BOOL deleted = positions.IsEmpty() || positions.DeleteAll();
      if (!positions.ResetRange()) {
        E1(kBrunokModule, kFunction, 207, record_lines::TableNameOf(kTableStddPos));
        return 0;
      }
      if (!deleted) return 0;
    } else {
      plans.FKType = newer ? type : CString(), plans.FKProvider = newer ? provider : CString();
      plans.Ident = name, plans.Text4.Empty();
      if (!plans.Insert()) return 0;
    }
  }

  SHORT number = 0;
  bool pending = false;
  CFK food;
  // A position is spread over several lines: "sp" opens it, "sb" and "fo" add to it. It is
  // therefore inserted when the next "sp" arrives, before that line overwrites the fields, or
  // after the last line. For sp, sb, sp, fo the first insert comes at the second "sp" and the
  // second one after ReadLines.
  auto insert_pending = [&]() -> bool {
    if (!pending) return true;
    pending = false;
    if (!writing_) return true;
    return positions.Insert() != 0;
  };
  const BOOL read = ReadLines(kFunction, section, Unknown::error, [&](const CString& code) -> int {
    if (code == "sp") {
      if (!insert_pending()) return 0;
      CString food_type, food_provider, food_code;
      if (reader_.m_level == 2 && newer) {
        GetText(food_type, 1, 1, kUpperOrDigit, 1);
        GetText(food_provider, 1, 2, kUpperOrDigit, 2);
      }
      if (!GetText(food_code, 1, 7, kUpperOrDigit, 7)) return 0;
      if (!newer) {
        food.SetFromText(food_code, 'b');
      } else {
        // A level 1 file gives no category with the food, so type and provider are derived from
        // the code.
        if (reader_.m_level == 1) LevelOneTypeOf(food_code, food_type, food_provider);
        food = KeyOf(food_type, food_provider, food_code);
      }
      food = MapChangedFoodKey(food);
      // A food line may name a heading that was stored under another key; the first matching entry
      // of the heading map gives the new one.
      if (newer && food.GetTypeChar() != 0) {
        for (const KeyPairEntry& change : m_UeTrMap)
          if (change.old_key == food) {
            food = change.new_key;
            break;
          }
      }
      positions.SetFoodKey(food);
      positions.PlanType = newer ? type : CString(), positions.PlanProvider = newer ? provider : CString();
      positions.PlanIdent = name, positions.Position = ++number;
      positions.FormulaB.Empty(), positions.FormulaA.Empty();
      // Each position starts without serving and name numbers.
      positions.SvlNumber = positions.NameNumber = 0;
      pending = true;
      return 1;
    }
    if (code == "sb") {
      // Both numbers are limited to 99999999 before the cast, which fits a 32-bit LONG.
      double serving = 0, alt_name = 0;
      if (!reader_.GetNumber(serving, 0, 99999999) || !reader_.GetNumber(alt_name, 0, 99999999)) return 0;
      positions.SvlNumber = MappedServing(food, static_cast<LONG>(serving));
      positions.NameNumber = MappedAltName(food, static_cast<LONG>(alt_name));
      return 1;
    }
    if (code == "fo") return GetText(positions.FormulaB, 1, 15) && GetText(positions.FormulaA, 1, 15) ? 1 : 0;
    return -1;
  });
  if (!read) return 0;
  // No further "sp" follows the last position, so it is stored here.
  if (!insert_pending()) return 0;
  Trace(CString(kFunction) + ":end");
  return Message(progress);
}

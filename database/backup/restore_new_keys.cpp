// The restore under new keys: a text part read record by record, each client, standard protocol, recipe
// group, recipe and own food whose key is taken already overwriting it, stored under the next free key or
// asked about, as the conflict word says; the reader learns every change of key so that the records
// after it follow. The key generators count a category's keys up from its last one.

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "backup/restore.h"
#include "backup/restore_driver.h"
#include "brunok/restore.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "core/module_tag.h"
#include "framework/cstring.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

using Parts = std::vector<CString>;

// The key parts in front of the counted one: the category in tables that keep it, then fixed parts.
Parts FixedParts(const CTableRec& table, const CString& type, const CString& provider, Parts fixed = {}) {
  // Layout 2 puts type and provider in front of the fixed parts: {"0"} becomes {type, provider,
  // "0"}. The number of parts then tells Restrict and Has which key functions to use.
  if (table.GetLayoutMode() == 2) fixed.insert(fixed.begin(), {type, provider});
  return fixed;
}

// The last part is given as lower and upper bound, so the range covers the records that share all
// fixed parts. Without fixed parts the whole table is the category and no range is set.
BOOL Restrict(CTableRec& table, const Parts& f) {
  switch (f.size()) {
    case 0:
      return 1;
    case 1:
      return table.SetRange1(f[0].c_str(), f[0].c_str());
    case 2:
      return table.SetRange2(f[0].c_str(), f[1].c_str(), f[1].c_str());
    case 3:
      return table.SetRange3(f[0].c_str(), f[1].c_str(), f[2].c_str(), f[2].c_str());
    default:
      return table.SetRange4(f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str(), f[3].c_str());
  }
}

// The key searched for is one part longer than the fixed ones, hence FindKey1 for none and
// FindKey5 for four, the most that FixedParts yields here.
bool Has(CTableRec& table, const Parts& f, const CString& key) {
  if (table.IsEmpty()) return false;
  switch (f.size()) {
    case 0:
      return table.FindKey1(key.c_str());
    case 1:
      return table.FindKey2(f[0].c_str(), key.c_str());
    case 2:
      return table.FindKey3(f[0].c_str(), f[1].c_str(), key.c_str());
    case 3:
      return table.FindKey4(f[0].c_str(), f[1].c_str(), f[2].c_str(), key.c_str());
    default:
      return table.FindKey5(f[0].c_str(), f[1].c_str(), f[2].c_str(), f[3].c_str(), key.c_str());
  }
}

// How a kind's keys are counted: the value of an empty category, the step to the next candidate (which
// starts the space again where it ends), and how many keys the space holds.
struct KeyCount {
  // The default start goes on from the last key as it stands; the extension keys replace it,
  // because their last key may lie in the other range.
  CString first;
  std::function<CString(const CString&)> next;
  double space;
  std::function<CString(const CString&)> start = [](const CString& last) { return last; };
};

KeyCount Counted(const char* first, const char* restart, int length, double space) {
  return {first,
          [restart, length](const CString& key) {
            // The counting function changes the text in place, so it works on a copy. When it
            // reports the end of the count, the restart value follows.
            char text[16] = {};
            std::snprintf(text, sizeof text, "%s", key.c_str());
            return KTAlpha_Hochzaehlen(text, length) ? CString(text) : CString(restart);
          },
          space};
}

// The first key of the category, counted up from its last one, that no record holds. The search ends
// after as many candidates as the category has records and one more (one of them is free then), or once
// the space is used up: an empty key.
CString NextFreeKey(CTableRec& table, const Parts& fixed, const std::function<CString()>& key_field,
                    const KeyCount& count) {
  // The last key is itself the first candidate. With groups 0, 1 and Z there are three records, so
  // up to four candidates are tried: Z, 0 and 1 are taken, and 2 is returned.
  CString candidate = count.first;
  double records = 0;
  if (!table.IsEmpty() && Restrict(table, fixed)) {
    records = table.GetRecordCount();
    if (records > 0 && table.Last()) candidate = count.start(key_field());
  }
  // The range is lifted before the lookups, since Has gives the full key with all its fixed parts.
  table.ResetRange();
  // The counters are doubles because the space of a kind can reach 2e11, more than a 32-bit
  // integer holds.
  for (double tried = 0; tried <= records && tried < count.space; ++tried) {
    if (!Has(table, fixed, candidate)) return candidate;
    candidate = count.next(candidate);
  }
  return CString();
}

// A table of the driver's while a restore runs, else one of the call's own.
template <typename Table>
CString WithTable(const std::unique_ptr<Table>& open, const std::function<CString(Table&)>& work) {
  if (open) return work(*open);
  Table table;
  return work(table);
}

// The order of this string is the order in which group characters are handed out, and its 36
// characters match the space given in NewRecipeGroupKey.
constexpr const char* kGroupCycle = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

}  // namespace

CString CSerIn::NewClientKey(const CString& type, const CString& provider) {
  return WithTable<CKundeRec>(clients_, [&](CKundeRec& t) {
    return NextFreeKey(
        t, FixedParts(t, type, provider), [&] { return t.Kunden_Nr; }, Counted("00000000", "00000000", 8, 1e8));
  });
}

CString CSerIn::NewStddKey(const CString& type, const CString& provider) {
  // An empty category starts where the count starts again: an empty name is no key.
  return WithTable<CStddPlanRec>(stdd_plans_, [&](CStddPlanRec& t) {
    return NextFreeKey(
        t, FixedParts(t, type, provider), [&] { return t.Ident; }, Counted("AAAAAAAA", "AAAAAAAA", 8, 2e11));
  });
}

CString CSerIn::NewRecipeGroupKey(const CString& type, const CString& provider) {
  return WithTable<CRezGrpRec>(groups_, [&](CRezGrpRec& t) {
    KeyCount cycle{"0",
                   [](const CString& key) {
                     const std::string all = kGroupCycle;
                     // '9' is followed by 'A'. 'Z' stands at index 35, and 36 modulo 36 leads back
                     // to '0'. An empty key or a character outside the cycle gives '0' as well.
                     const size_t at = key.IsEmpty() ? std::string::npos : all.find(key[0]);
                     return CString(std::string(1, at == std::string::npos ? '0' : all[(at + 1) % all.size()]));
                   },
                   36};
    return NextFreeKey(
        t, FixedParts(t, type, provider, {"0"}), [&] { return t.Gruppe; }, cycle);
  });
}

// Recipe numbers are counted within one kind and group, so the same five characters may be free in
// one group and taken in another.
CString CSerIn::NewRecipeKey(const CString& type, const CString& provider, const CString& kind, const CString& group) {
  return WithTable<CRezRezRec>(recipes_, [&](CRezRezRec& t) {
    return NextFreeKey(
        t, FixedParts(t, type, provider, {kind, group}), [&] { return t.Ident; }, Counted("00000", "00000", 5, 1e5));
  });
}

// Own foods are counted in two separate ranges: 2000000 to 4899999 with 2.9e6 keys, and 4900000 to
// 4999999 with 1e5. A new key stays in the range its caller asked for.
CString CSerIn::NewExtensionKey(const CString& type, const CString& provider, bool upper_range) {
  const CString low = upper_range ? "4900000" : "2000000";
  const CString end = upper_range ? "5000000" : "4900000";
  // Text comparison orders these keys like numbers because the length is checked to be 7 first. A
  // key outside the range becomes its lower end: in the lower range both a last key of 4900005 and
  // a step to 4900000 lead to 2000000.
  const auto in_range = [low, end](const CString& key) {
    return key.GetLength() == 7 && key.str() >= low.str() && key.str() < end.str() ? key : low;
  };
  KeyCount range{low,
                 [in_range](const CString& key) {
                   char text[16] = {};
                   std::snprintf(text, sizeof text, "%s", key.c_str());
                   return KTAlpha_Hochzaehlen(text, 7) ? in_range(CString(text)) : in_range(CString());
                 },
                 upper_range ? 1e5 : 2.9e6, in_range};
  return WithTable<CBlsExtSRec>(extensions_, [&](CBlsExtSRec& t) {
    return NextFreeKey(
        t, FixedParts(t, type, provider), [&] { return t.Code; }, range);
  });
}

// The record methods of Run use these pointers without a test, so the tables must be open before a
// Run handles its first record.
void CSerIn::OpenTables() {
  clients_ = std::make_unique<CKundeRec>();
  stdd_plans_ = std::make_unique<CStddPlanRec>();
  groups_ = std::make_unique<CRezGrpRec>();
  recipes_ = std::make_unique<CRezRezRec>();
  extensions_ = std::make_unique<CBlsExtSRec>();
  tables_open_ = 1;
}

// With the pointers empty again, the key generators open a table of their own for a call.
void CSerIn::CloseTables() {
  clients_.reset(), stdd_plans_.reset(), groups_.reset(), recipes_.reset(), extensions_.reset();
  tables_open_ = 0;
}

CSerIn::CSerIn() = default;
// Destroying a unique_ptr needs the complete record type, and this file includes the record
// classes.
CSerIn::~CSerIn() = default;

// ---- The record loop ----

namespace {

// The composed key of a user record: by its category where it has one, else the key text of the kind.
CFK Compose(const CString& type, const CString& provider, const CString& text, char kind_without_type = 'b') {
  CFK key;
  // Without a type, a kind other than 'b' has its key built from the text alone. Client uses 'd'
  // and Stdd 'g'; foods and recipes keep the default and go through SetPartsChecked even with
  // empty parts.
  if (type.IsEmpty() && kind_without_type != 'b') {
    key.SetFromText(text.c_str(), kind_without_type);
    return key;
  }
  return key.SetPartsChecked(type.c_str(), provider.c_str(), text.c_str(), nullptr);
}

struct Question {
  const char* prefix;
  const char* middle;
};

// The literal is split after \xFC because a hex escape takes in all hex digits that follow, and
// the 'b' and 'e' of the next word are such digits. \xE4 needs no split before an 'h'.
const Question kClientQuestion = {
    "Der Klient ",
    " ist schon vorhanden! Soll er \xFC"
    "berschrieben werden?\n\nWenn Sie 'Nein' w\xE4hlen wird der neue Klient unter der noch unbelegten "
    "Klienten-Nr. "};
const Question kStddQuestion = {
    "Das Standardprotokoll ",
    " ist schon vorhanden! Soll er \xFC"
    "berschrieben werden?\n\nWenn Sie 'Nein' w\xE4hlen, wird das neue Standardprotokoll unter dem noch "
    "unbelegten Namen "};
const Question kGroupQuestion = {
    "Die Rezeptgruppe ",
    " ist schon vorhanden!\n\nSoll sie \xFC"
    "berschrieben werden?\n\nWenn Sie 'Nein' w\xE4hlen, wird die neue Rezeptgruppe unter der noch "
    "unbelegten Nr. "};
const Question kRecipeQuestion = {
    "Das Rezept ",
    " ist schon vorhanden!\n\nSoll es \xFC"
    "berschrieben werden?\n\nWenn Sie 'Nein' w\xE4hlen, wird das neue Rezept unter der noch unbelegten Nr. "};
const Question kExtensionQuestion = {
    "Die BLS-Erweiterung ",
    " ist schon vorhanden!\n\nSoll sie \xFC"
    "berschrieben werden?\n\nWenn Sie 'Nein' w\xE4hlen, wird die neue BLS-Erweiterung unter der noch "
    "unbelegten Nr. "};

// The conflict fields of the conflict word, by their lowest bit.
enum Field { kExtensions = 0, kRecipes = 2, kGroups = 4, kStdd = 6, kClients = 8 };

}  // namespace

// Holds the state of one restore run, from one record to the next. The record methods return false
// on failure and leave the reason in result; the loop in SerInAllAlternateKey ignores the return
// values and ends once result is not 0.
struct CSerIn::Run {
  Run(CSerIn& d, CKLRestore& r, HWND o, LONG word, LONG mode, CPointerArray* keys)
      : driver(d), reader(r), owner(o), conflict_word(word), change_mode(mode), restored_keys(keys) {}

  CSerIn& driver;
  CKLRestore& reader;
  HWND owner;
  LONG conflict_word;
  LONG change_mode;
  CPointerArray* restored_keys;

  CString type, provider;  // of the last header that named them
  // The category that clients, protocols, groups, recipes and own foods are stored in. It is kept
  // apart from type and provider, which change with the headers of other records too.
  CString category_type, category_provider;
  // The group under which recipes are now stored, beside the group and recipe as the file names
  // them; the two groups differ after a move.
  CString group = "0", archive_group, archive_recipe;
  std::vector<std::pair<CString, CString>> group_map;
  std::vector<CString> kept_groups;
  LONG result = 0;

  // Two bits per kind: 0 keeps the key, 1 takes the next free key without asking, 2 and 3 ask. A
  // word of 0x42 gives 2 for extensions and 1 for standard protocols, as 0x42 >> 6 is 1, and 0 for
  // the rest.
  LONG FieldOf(Field field) const { return (conflict_word >> field) & 3; }

  // The key the record is stored under. Delivered data (a provider of two letters) keep their keys,
  // so nothing is looked up or asked for them.
  bool Decide(Field field, const CString& key, const std::function<bool()>& taken,
              const std::function<CString()>& next_free, const Question& question,
              const std::function<CString(const CString&)>& shown, CString& chosen) {
    // Set first, so that the early returns and a "Yes" leave the file's key in place.
    chosen = key;
    const LONG mode = FieldOf(field);
    // The table lookup stands last, so it is made just for kinds and providers where a conflict
    // matters.
    if (mode == 0 || IsLetterProvider(provider.c_str()) || !taken()) return true;
    // The free key is found before the question because its text names that key.
    const CString fresh = next_free();
    if (fresh.IsEmpty()) return NoFreeKey(key);
    if (mode & 2) {
      const int answer = Ask(CString(question.prefix) + shown(key) + question.middle + shown(fresh) + " gespeichert.");
      if (answer == IDYES) return true;
      // Any answer but "Yes" or "No" ends the whole run, not just this record.
      if (answer != IDNO) return Stop(answer == IDCANCEL ? serin::kCancelled : serin::kUnknownAnswer);
    }
    chosen = fresh;
    return true;
  }

  int Ask(const CString& text) const {
    return win::ShowMessageBox(owner, text.c_str(), T(9300000), MB_YESNOCANCEL | MB_ICONQUESTION);
  }

  // Returns false so that a caller can set the result and leave in one statement.
  bool Stop(LONG code) {
    result = code;
    return false;
  }

  bool NoFreeKey(const CString& key) {
    SetRestoreFailureDetail(CString("F\xFCr die Kategorie '") + category_type + category_provider +
                            "' ist kein Schl\xFCssel mehr frei, um \"" + key + "\" neu anzulegen.");
    return Stop(serin::kNoFreeKey);
  }

  // Runs the work inside the reader's record unit. A failure is turned into the code passed in,
  // which differs from tag to tag and so tells which kind of record failed.
  template <typename Work>
  bool Read(const char* tag, LONG failure, Work work) {
    if (reader.InRecordUnit(tag, work)) return true;
    return Stop(failure);
  }

  // The list receives a copy made with new, and nothing here deletes it. Without a list the key is
  // not kept.
  void Restored(const CFK& key) {
    if (restored_keys) restored_keys->Add(new CFK(key));
  }

  CString Quoted(const CString& text) const { return CString("\"") + text + "\""; }

  bool Client(const CString& key) {
    CKundeRec& t = *driver.clients_;
    CString chosen;
    const Parts fixed = FixedParts(t, category_type, category_provider);
    if (!Decide(
            kClients, key, [&] { return Has(t, fixed, key); },
            [&] { return driver.NewClientKey(category_type, category_provider); }, kClientQuestion,
            [](const CString& k) { return k; }, chosen))
      return false;
    const CFK composed = Compose(category_type, category_provider, chosen, 'd');
    std::vector<CFK> sessions;  // made for a level-1 file
    if (!Read("KD", 89000101, [&] { return reader.RouteClient(composed, &sessions); })) return false;
    Restored(composed);
    // The sessions made along with a client are reported as restored keys of their own.
    for (const CFK& session : sessions) Restored(session);
    reader.SerInBulkCustChangeBLSCodes(0, composed);
    return true;
  }

  bool Stdd(const CString& key) {
    CStddPlanRec& t = *driver.stdd_plans_;
    CString chosen;
    const Parts fixed = FixedParts(t, category_type, category_provider);
    if (!Decide(
            kStdd, key, [&] { return Has(t, fixed, key); }, [&] { return driver.NewStddKey(category_type, provider); },
            kStddQuestion, [](const CString& k) { return k; }, chosen))
      return false;
    const CFK composed = Compose(category_type, category_provider, chosen, 'g');
    // Both keys are composed with the same kind, so the reader gets old and new key in the same
    // form.
    if (chosen != key) reader.MapKey(Compose(category_type, category_provider, key, 'g'), composed);
    if (!Read("SP", 89000103, [&] { return reader.SerInBulkStdd(composed); })) return false;
    Restored(composed);
    return true;
  }

  bool Group(const CString& key) {
    // The length is checked first because the group is later handed on as the single character
    // chosen[0].
    if (key.GetLength() != 1) return Stop(serin::kKeyTooLong);
    archive_group = key;
    CString chosen = key;
    // A decision already made for this character holds for further group records with it, so a
    // moved group is not moved a second time.
    if (FieldOf(kGroups) != 0 && !IsLetterProvider(provider.c_str()) && !MappedGroup(key, chosen)) {
      CRezGrpRec& t = *driver.groups_;
      const Parts fixed = FixedParts(t, category_type, category_provider, {"0"});
      if (!Has(t, fixed, key)) {
        // A free key is noted as well. Once this group is written its key counts as taken, and
        // without the note a later record of the same group would be treated as a conflict.
        kept_groups.push_back(key);
        group_map.emplace_back(key, key);
      } else if (!MovedGroup(key, chosen)) {
        return false;
      }
    }
    // Recipes that follow are looked up and stored under this group, whichever way it was decided.
    group = chosen;
    return Read("RG", 89000105,
                [&] { return reader.SerInBulkRG(category_type.c_str(), category_provider.c_str(), chosen[0]); });
  }

  bool MappedGroup(const CString& key, CString& chosen) const {
    for (const auto& [from, to] : group_map)
      if (from == key) {
        chosen = to;
        return true;
      }
    return false;
  }

  bool Kept(const CString& key) const {
    for (const CString& kept : kept_groups)
      if (kept == key) return true;
    return false;
  }

  // A group whose key is taken: kept (overwritten) or moved to the next free key.
  bool MovedGroup(const CString& key, CString& chosen) {
    const CString fresh = driver.NewRecipeGroupKey(category_type, category_provider);
    if (fresh.IsEmpty()) {
      const CString title = T(15333000);
      char text[2048];
      std::snprintf(text, sizeof text, T(9405186), category_type.c_str(), category_provider.c_str(), title.c_str(),
                    title.c_str());
      SetRestoreFailureDetail(text);
      return Stop(serin::kNoFreeGroup);
    }
    if (FieldOf(kGroups) & 2) {
      // A "Yes" given earlier for this group stands, and chosen still holds the file's key.
      if (Kept(key)) return true;
      const CString shown = CString("\"") + category_type + category_provider + " 0";
      const int answer = Ask(CString(kGroupQuestion.prefix) + shown + key + "\"" + kGroupQuestion.middle + shown +
                             fresh + "\" gespeichert.");
      if (answer == IDYES) {
        kept_groups.push_back(key);
        return true;
      }
      if (answer != IDNO) return Stop(answer == IDCANCEL ? serin::kCancelled : serin::kUnknownAnswer);
    }
    chosen = fresh;
    // From now on MappedGroup gives the new character whenever the file names the old one.
    group_map.emplace_back(key, fresh);
    return true;
  }

  bool Recipe(const CString& key) {
    if (key.GetLength() != 5) return Stop(serin::kKeyTooLong);
    archive_recipe = key;
    CRezRezRec& t = *driver.recipes_;
    CString chosen;
    // The conflict is looked up in the group the recipe goes to, not in the one the file names.
    const Parts fixed = FixedParts(t, category_type, category_provider, {"0", group});
    const CString shown_group = CString("\"") + category_type + category_provider + " 0" + group;
    if (!Decide(
            kRecipes, key, [&] { return Has(t, fixed, key); },
            [&] { return driver.NewRecipeKey(category_type, category_provider, "0", group); }, kRecipeQuestion,
            [&](const CString& k) { return shown_group + k + "\""; }, chosen))
      return false;
    // Kind, group and number make up the seven characters of a recipe's code. If group A moved to
    // B, recipe 00012 has the old text 0A00012 and the new one 0B00012.
    const CString old_text = CString("0") + archive_group + archive_recipe;
    const CFK composed = Compose(category_type, category_provider, CString("0") + group + chosen);
    // Every recipe of a moved group is mapped, whether its own number changed or not.
    if (group != archive_group || chosen != archive_recipe)
      reader.MapKey(Compose(category_type, category_provider, old_text), composed);
    if (!Read("RR", 89000108, [&] { return reader.SerInBulkRecipe(composed, old_text.c_str()); })) return false;
    Restored(composed);
    return true;
  }

  bool Extension(const CString& key) {
    CBlsExtSRec& t = *driver.extensions_;
    CString chosen;
    const Parts fixed = FixedParts(t, category_type, category_provider);
    const CString shown_category = CString("\"") + category_type + provider + " ";
    // The file's own key picks the range: from 4900000 on the new key comes from the upper one,
    // below that from the lower one.
    if (!Decide(
            kExtensions, key, [&] { return Has(t, fixed, key); },
            [&] { return driver.NewExtensionKey(category_type, category_provider, key.str() >= "4900000"); },
            kExtensionQuestion, [&](const CString& k) { return shown_category + k + "\""; }, chosen))
      return false;
    const CFK composed = Compose(category_type, category_provider, chosen);
    if (chosen != key) reader.MapKey(Compose(category_type, category_provider, key), composed);
    return Read("ER", 89000109, [&] { return reader.SerInBulkExt(composed); });
  }

  bool Change(const CString& own_type, const CString& own_provider, const CString& key) {
    CFK composed;
    if (own_type.IsEmpty()) {
      const CString text =
          CString("Fatal Error\n") + own_type + "\n" + own_provider + "\n" + key + "\n" + category_type;
      // The message does not end the run; the key is then built from its text alone.
      win::ShowMessageBox(owner, text.c_str(), T(9100000), MB_OK | MB_ICONSTOP);
      composed.SetFromText(key.c_str(), 'b');
    } else {
      composed = Compose(own_type, own_provider, key);
    }
    // The user's own foods (keys of digits) always take the archive's change.
    const bool own = !key.IsEmpty() && static_cast<signed char>(key[0]) < 'A';
    const DWORD mode = own ? 0x1111 : static_cast<DWORD>(change_mode);
    return Read("AE", 89000110, [&] { return reader.SerInBulkChange(composed, mode); });
  }
};

LONG CSerIn::SerInAllAlternateKey(HWND owner, LONG protected_switch, const char* part_file, LONG conflict_word,
                                  LONG change_mode, LONG* version, CPointerArray* restored_keys) {
  char trace[600];
  std::snprintf(trace, sizeof trace, "CSerIn::SerInAllAlternateKey: Filename=%s, Flags1=%d, Flags2=%d", part_file,
                static_cast<int>(conflict_word), static_cast<int>(change_mode));
  J(kBrunokModule, trace);
  LONG result = 0;
  // A failure sets result instead of returning, so that every path reaches RestoreEnd below.
  if (!RestoreBegin(owner, protected_switch, part_file, archive_, 0, 100)) result = serin::kReaderNotOpened;
  CKLRestore* reader = CurrentRestoreReader();
  // The version is passed back even when the archive is refused afterwards.
  if (version && reader) *version = reader->ArchiveVersion();
  if (result == 0 && reader && RefuseNewerLevel(owner, reader->Level())) result = serin::kNewerArchive;
  // The whole text part is checked first: a broken record refuses the file before anything is written.
  if (result == 0 && reader && !reader->CheckAll()) result = serin::kFullFailed;
  if (result == 0 && reader) {
    OpenTables();
    Run run(*this, *reader, owner, conflict_word, change_mode, restored_keys);
    const bool level_one = reader->ArchiveVersion() == 1;
    while (run.result == 0) {
      CString tag, code;
      LONG number = 0;
      // SerInHead writes into the run's own names, so they are saved first for the case of a
      // change record.
      const CString before_type = run.type, before_provider = run.provider;
      if (!reader->SerInHead(tag, run.type, run.provider, code, number)) {
        // A missing header is the normal end when the reader has reached the end of its data, and
        // an error anywhere else.
        run.result = reader->AtEnd() ? serin::kEndOfData : serin::kUnreadableHeader;
        if (run.result == serin::kUnreadableHeader)
          SetRestoreFailureDetail(CString("Unlesbare Kopfzeile in Zeile ") + NumberText(reader->Line()),
                                  reader->Line());
        break;
      }
      if (tag == "AE") {
        // The change record names its own food; the names before it stay for the records after it.
        const CString own_type = run.type, own_provider = run.provider;
        run.type = before_type, run.provider = before_provider;
        run.Change(own_type, own_provider, code);
        continue;
      }
      // In a version 1 archive the category comes from the record's own header. In others it is
      // set by a "PR" record, and then just after that record was read successfully.
      if (level_one && (tag == "KD" || tag == "EG" || tag == "RG" || tag == "SP" || tag == "ER" || tag == "RR"))
        run.category_type = run.type, run.category_provider = run.provider;
      if (tag == "KD") {
        run.Client(code);
      } else if (tag == "SP") {
        run.Stdd(code);
      } else if (tag == "RG") {
        run.Group(code);
      } else if (tag == "RR") {
        run.Recipe(code);
      } else if (tag == "ER") {
        run.Extension(code);
      } else if (tag == "SL" || tag == "AN" || tag == "UT") {
        // These records use the names of their header, not the stored category.
        const CFK key = Compose(run.type, run.provider, code);
        if (tag == "SL") run.Read("SL", 89000123, [&] { return reader->SerInBulkSvrl(key, 1); });
        if (tag == "AN") run.Read("AN", 89000121, [&] { return reader->SerInBulkANML(key); });
        if (tag == "UT") run.Read("UT", 89000120, [&] { return reader->SerInBulkUetr(key); });
      } else if (tag == "KU") {
        run.Read("KU", 89000122, [&] { return reader->SerInBulkKU(number); });
      } else if (tag == "PR") {
        if (run.Read("PR", 89000104, [&] { return reader->SerInBulkProvider(run.type.c_str(), run.provider.c_str()); }))
          run.category_type = run.type, run.category_provider = run.provider;
      } else if (tag == "F0") {
        const CString name = code.Mid(3);
        J(kBrunokModule, CString("CSerIn::SerInAllAlternateKey: Key=") + name);
        run.Read("F0", 89000111, [&] { return reader->SerInRouted(CFK()); });
      } else if (tag != "EG" && tag != "KM" && tag != "DS" && tag != "KV") {
        SetRestoreFailureDetail(tag);
        run.result = serin::kUnknownTag;
      }
    }
    result = run.result;
    CloseTables();
  }
  // The line is taken from the reader before RestoreEnd closes the restore.
  if (reader) SetRestoreLine(reader->Line());
  if (!RestoreEnd()) result = serin::kNoReader;
  // Reaching the end of the data counts as success. The collected filters are imported just then,
  // and the outcome of that import becomes the result of the call.
  if (result == 0 || result == serin::kEndOfData) return ImportCollectedFilters(conflict_word);
  return result;
}

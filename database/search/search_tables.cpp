// The search tables of the food table: BLSKURZ (one row per food in the installation's language), GRUPPEN
// and ARTEN (the delivered groups and kinds, their shown name set to that language). Each is rebuilt only
// when it does not already hold the language, as one unit of work, and copied into ":VIRGIN2:" so that a
// restore of the temporary folder brings it back without a rebuild.

#include "brunok/search_tables.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "common/text/string_helpers.h"
#include "core/module_tag.h"
#include "core/work_stop.h"
#include "frame/status_text.h"
#include "framework/host_path.h"
#include "nutrients/food_keys.h"
#include "progress/progress.h"
#include "records/food_table_views.h"
#include "records/search_recs.h"
#include "search/search_row.h"
#include "search/search_unit.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kFunction = "Brunok_Init_BLSKURZ";
constexpr LONG kFoodTable = 103003, kSwedishNames = 103006;
constexpr LONG kArten = 103000, kGruppen = 103001, kBlsKurz = 103002;
constexpr int kBarThreshold = 512, kBarStep = 100;
constexpr const char* kLeadingBlanks = " \t\n\r";
constexpr LONG kNoticeTitle = 9100000;  // "Hinweis"

enum class Language { german, swedish, other };

Language InstallationLanguage() {
  const std::string text = T(5000000);
  if (text == "GERMAN") return Language::german;
  if (text == "SWEDISH") return Language::swedish;
  return Language::other;
}

bool Below(const CString& text, const char* bound) { return std::strcmp(text.c_str(), bound) < 0; }

void Report(LONG code, const char* text) { E1(kBrunokModule, kFunction, code, text); }

// The bar of the whole build: opened once for a large food table, moved in steps, closed at the end.
class Progress {
 public:
  void Open(HWND owner) {
    KDProgressBarInit(owner, 0, "Suchtabelle einrichten", "");
    open_ = true;
    start_ = std::chrono::steady_clock::now();
  }
  ~Progress() {
    if (open_) KDProgressBarDestroy();
  }
  Progress() = default;
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
  bool IsOpen() const { return open_; }
  long Seconds() const {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - start_).count());
  }
  // Steps of the group and kind passes: n of the total, with the record's columns.
  void Step(long n, long total, const std::string& text) {
    if (open_ && total > 0) Move(static_cast<LONG>(n * 100 / total), std::to_string(n) + text);
  }
  // A stop asked at the bar ends the build before its next row.
  void Move(LONG percent, const std::string& text) {
    if (StopAsked(KDProgressBarSet(percent, text.c_str()))) stopped_ = true;
  }
  bool Stopped() const { return stopped_; }
  void SetText(const std::string& text) {
    if (open_) KDProgressBarSetDoText(text.c_str());
  }

 private:
  bool open_ = false;
  bool stopped_ = false;
  std::chrono::steady_clock::time_point start_;
};

SHORT VersionOf(const CString& version_text) {
  const CString text = TrimRightSet(version_text, " ");
  if (text == "II.2" || text == "II.3z") return 2;
  if (text == "II.1") return 1;
  return kSearchRowVersion;
}

// The search row a food of the food table gets: its name in the language, or nothing (empty) when the
// food is skipped or its name blank.
struct FoodRow {
  bool skipped = false;
  CString name;
};

FoodRow RowOf(const CBlsDatVersionRec& food, Language language, CBlsDatXRec* swedish) {
  FoodRow row;
  const CString& code = food.Code;
  const bool see_also = !code.IsEmpty() && std::strchr("6789", code[0]) && code[0] != '\0';
  if (!see_also && language == Language::german && code.GetLength() >= 2 && code[0] == 'A' && code[1] >= 'A' &&
      code[1] <= 'Z') {
    row.skipped = true;
    return row;
  }
  CString name = food.NameOther;
  if (language == Language::german) name = food.NameGerman;
  if (language == Language::swedish && swedish && swedish->FindKey1(code.c_str())) name = swedish->NameSwedish;
  name = TrimRightSet(TrimLeftSet(name, kLeadingBlanks), "#* ");
  if (see_also) name = "siehe " + name;
  row.name = IsBlank(name) ? CString() : name;
  return row;
}

// A food of the food table: "B", "LS" and its code where the table has key columns, its code alone else.
CFK KeyOf(const CString& code, LONG layout) {
  CFK key;
  if (layout == 2)
    key.SetParts('B', "LS", code.c_str(), "    ");
  else
    key.SetFromText(code.c_str(), 'b');
  return key;
}

bool HasRow(CBlsKurzRec& table, const CString& code) {
  return FindByParts(table, table.GetLayoutMode(), PartsOf(KeyOf(code, table.GetLayoutMode())));
}

// BLSKURZ holds the language when the first food that gets a row has it under its name and the marker
// food of the current food table is there.
bool SearchTableIsCurrent(CBlsDatVersionRec& food, Language language, CBlsDatXRec* swedish) {
  CBlsKurzRec table(0);
  if (!table.IsOpen() || table.IsEmpty()) return false;
  for (BOOL more = food.First(); more; more = food.Next()) {
    const FoodRow row = RowOf(food, language, swedish);
    if (row.skipped || row.name.IsEmpty()) continue;
    if (!HasRow(table, food.Code) || table.ST != row.name) return false;
    return HasRow(table, "D077000");
  }
  return false;
}

struct BuildState {
  HWND owner = 0;
  Language language = Language::german;
  Progress progress;
  bool drop_old_kinds = false;
  bool recipe_group_kind_a = false;  // pass 3 of the groups met a group of kind "A"
};

LONG CopyIntoTemplate(LONG mask_id, LONG code, LONG result_code, bool second_report) {
  const std::string mask = T(mask_id);
  const SHORT copied = CopyFiles(":TEMPDATEN:", ":VIRGIN2:", mask.c_str());
  if (copied == 1) return 0;  // one file per table
  const std::string text = "Falsche Anzahl Dateien kopiert! Ist=" + std::to_string(copied) + ", Soll=1";
  if (second_report)
    E2(kBrunokModule, kFunction, code, text.c_str(), mask.c_str());
  else
    Report(code, (text + " " + mask).c_str());
  return result_code;
}

LONG BuildSearchTable(CBlsDatVersionRec& food, CBlsDatXRec* swedish, BuildState& state) {
  LONG result = 0;
  {
    CWriteUnit unit({kBlsKurz});
    {
      CBlsKurzRec table(1);
      if (!table.IsOpen() || !table.DeleteAll()) {
        Report(18, T(kBlsKurz));
        return FinishRebuild(unit, 88000013, 88000014);
      }
      const LONG total = food.GetRecordCount();
      if (total > kBarThreshold) state.progress.Open(state.owner);
      long n = 0;
      for (BOOL more = food.First(); more && result == 0; more = food.Next()) {
        if (state.progress.Stopped()) {
          result = kSearchBuildStopped;
          break;
        }
        const FoodRow row = RowOf(food, state.language, swedish);
        if (row.skipped) continue;
        ++n;
        if (!row.name.IsEmpty()) {
          ComposeSearchRow(table, KeyOf(food.Code, table.GetLayoutMode()), row.name, VersionOf(food.VersionText));
          if (!table.Insert()) {
            Report(38, T(kBlsKurz));
            result = 88000014;
          }
        }
        if (state.progress.IsOpen() && n % kBarStep == 0)
          state.progress.Move(static_cast<LONG>(n * 100 / total), std::to_string(n) + " / " + std::to_string(total) +
                                                                      " - " + food.Code.c_str() + " - " +
                                                                      std::to_string(state.progress.Seconds()) + " s");
      }
    }
    result = FinishRebuild(unit, result, 88000014);
  }
  if (food.Last() && TrimRightSet(food.Code, " ") == "Y999242" && TrimRightSet(food.VersionText, " ") == "II.3")
    state.drop_old_kinds = true;
  if (result != 0) return result;
  return CopyIntoTemplate(103022, 9000099, 88000015, true);
}

// The name column of the installation's language, as the groups and kinds keep it.
template <typename Rec>
const CString& LanguageColumn(const Rec& rec, Language language) {
  if (language == Language::german) return rec.NameGerman;
  if (language == Language::swedish) return rec.NameSwedish;
  return rec.NameOther;
}

template <typename Rec>
bool NamesCurrent(Rec& rec, Language language, bool& unreadable) {
  if (rec.IsEmpty()) return true;
  if (!rec.Last()) {
    unreadable = true;
    return false;
  }
  return TrimRightSet(rec.Name, kLeadingBlanks) == TrimRightSet(LanguageColumn(rec, language), kLeadingBlanks);
}

// A table too old to hold the language columns: the temporary folder's groups and kinds go and the
// installation must be repaired.
LONG Unusable(LONG result) {
  char folder[261] = {};
  KTGetAliasPath(":TEMPDATEN:", folder);
  char failed[261] = {};
  for (LONG mask : {103020, 103021})
    if (DeleteFiles(folder, T(mask), failed, nullptr, 0) != 0) Report(2301, failed);
  Report(0, "Please reinstall Quillar!");
  return result;
}

std::string Columns(const CString& type, const CString& provider, const CString& art, const CString& group) {
  return std::string(type.c_str()) + " " + provider.c_str() + " " + art.c_str() + group.c_str();
}

// The keys of rows a pass deletes, gathered first so that the walk never depends on where a deletion
// leaves the cursor.
struct RowKey {
  CString type, provider, art, group;
};

template <typename Rec>
bool FindRow(Rec& rec, const RowKey& key, bool with_group) {
  return FindKindRow(rec, KeyParts{key.type, key.provider, key.art, key.group, {}}, with_group);
}

template <typename Rec>
bool DeleteRows(Rec& rec, const std::vector<RowKey>& keys, bool with_group) {
  for (const RowKey& key : keys)
    if (FindRow(rec, key, with_group) && !rec.Delete()) return false;
  return true;
}

LONG BuildGroups(BuildState& state) {
  CWriteUnit unit({kGruppen});
  LONG result = 0;
  {
    CGruppenRec groups(1);
    if (!groups.IsOpen()) {
      Report(52, T(kGruppen));
      return FinishRebuild(unit, 88000016, 88000023);
    }
    if (groups.FieldCount() < 4) return FinishRebuild(unit, Unusable(88000017), 88000023);
    bool unreadable = false;
    if (NamesCurrent(groups, state.language, unreadable)) return FinishRebuild(unit, 0, 88000023);
    if (unreadable) {
      Report(19, T(kGruppen));
      return FinishRebuild(unit, 88000018, 88000023);
    }
    const LONG count = groups.GetRecordCount();
    state.progress.SetText("Gruppen einrichen " + std::to_string(count) + " m\xF6gliche Eintr\xE4ge");
    const long total = 2L * count;
    long n = 0;
    if (!groups.First()) {
      Report(34, T(kGruppen));
      return FinishRebuild(unit, 88000019, 88000023);
    }
    // 1. The user's foods and recipes (kinds below "A") go; they are entered again afterwards.
    // 2. German only: the groups of kind "A" with a letter as group.
    std::vector<RowKey> gone;
    for (BOOL more = 1; more && !state.progress.Stopped(); more = groups.Next()) {
      const RowKey key{groups.FKType, groups.FKProvider, groups.Art, groups.Gruppe};
      const bool own = Below(groups.Art, "A");
      const bool lettered = state.language == Language::german && groups.Art == "A" && !Below(groups.Gruppe, "A");
      if (own || lettered) {
        state.progress.Step(++n, total,
                            (own ? " - 1. " : " - 2. ") + Columns(key.type, key.provider, key.art, key.group));
        gone.push_back(key);
      }
    }
    if (state.progress.Stopped()) return FinishRebuild(unit, kSearchBuildStopped, 88000023);
    if (!DeleteRows(groups, gone, true)) {
      Report(13, T(kGruppen));
      return FinishRebuild(unit, 88000020, 88000023);
    }
    // 3. The shown name becomes the language's.
    for (BOOL more = groups.First(); more && result == 0; more = groups.Next()) {
      if (state.progress.Stopped()) {
        result = kSearchBuildStopped;
        break;
      }
      state.progress.Step(++n, total, " - 3. " + Columns(groups.FKType, groups.FKProvider, groups.Art, groups.Gruppe));
      if (Below(groups.Art, "A")) continue;
      ShowStatusText((groups.Art + groups.Gruppe).c_str());
      if (groups.Art == "A") state.recipe_group_kind_a = true;
      groups.Name = TrimLeftSet(LanguageColumn(groups, state.language), kLeadingBlanks);
      if (!groups.Modify()) {
        Report(71, T(kGruppen));
        result = 88000023;
      }
    }
  }
  result = FinishRebuild(unit, result, 88000023);
  if (result != 0) return result;
  return CopyIntoTemplate(103021, 7, 88000024, false);
}

LONG BuildKinds(BuildState& state) {
  CWriteUnit unit({kArten});
  LONG result = 0;
  {
    CArtenRec kinds(1);
    if (!kinds.IsOpen()) {
      Report(52, T(kArten));
      return FinishRebuild(unit, 88000025, 88000030);
    }
    if (kinds.FieldCount() < 4) return FinishRebuild(unit, Unusable(88000026), 88000030);
    bool unreadable = false;
    const bool current = NamesCurrent(kinds, state.language, unreadable);
    if (unreadable) {
      Report(19, T(kArten));
      return FinishRebuild(unit, 88000027, 88000030);
    }
    if (!current) {
      const LONG count = kinds.GetRecordCount();
      state.progress.SetText("Arten  einrichen " + std::to_string(count) + " m\xF6gliche Eintr\xE4ge");
      long n = 0;
      if (!kinds.First()) {
        Report(34, T(kArten));
        return FinishRebuild(unit, 88000028, 88000030);
      }
      const char* bound = state.recipe_group_kind_a ? "A" : "B";
      std::vector<RowKey> gone;
      // Every record: in the newer layout the user's entries (types R and X) sort after the food table's.
      for (BOOL more = 1; more && !state.progress.Stopped(); more = kinds.Next()) {
        if (!Below(kinds.Art, bound)) continue;
        state.progress.Step(++n, count, " - 1. " + Columns(kinds.FKType, kinds.FKProvider, kinds.Art, ""));
        gone.push_back({kinds.FKType, kinds.FKProvider, kinds.Art, ""});
      }
      if (state.progress.Stopped()) return FinishRebuild(unit, kSearchBuildStopped, 88000030);
      if (!DeleteRows(kinds, gone, false)) {
        Report(13, T(kArten));
        return FinishRebuild(unit, 88000029, 88000030);
      }
      for (BOOL more = kinds.First(); more && result == 0; more = kinds.Next()) {
        if (state.progress.Stopped()) {
          result = kSearchBuildStopped;
          break;
        }
        state.progress.Step(++n, count, " - 1. " + Columns(kinds.FKType, kinds.FKProvider, kinds.Art, ""));
        if (Below(kinds.Art, "A")) continue;
        ShowStatusText(kinds.Art.c_str());
        kinds.Name = TrimLeftSet(LanguageColumn(kinds, state.language), kLeadingBlanks);
        if (!kinds.Modify()) {
          Report(71, T(kArten));
          result = 88000030;
        }
      }
    }
    // The kinds this edition of the food table lacks.
    if (result == 0 && state.drop_old_kinds)
      for (const char* art : {"I", "J", "L", "O"}) {
        const RowKey key{"B", "LS", art, ""};
        if (FindRow(kinds, key, false)) kinds.Delete();
      }
    if (current && !state.drop_old_kinds) return FinishRebuild(unit, 0, 88000030);
  }
  result = FinishRebuild(unit, result, 88000030);
  if (result != 0) return result;
  return CopyIntoTemplate(103020, 7, 88000031, false);
}

void RemoveOldFoodList() {
  char path[261] = {};
  KTGetTrueTableName(1300008, path);
  const std::string host = framework::HostPath(path);
  std::error_code error;
  if (!path[0] || !std::filesystem::exists(host, error)) return;
  if (!std::filesystem::remove(host, error))
    KAMsgInfo("Quillar", (std::string("Nicht gen\xFCgend Rechte um die Datei ") + path + " zu l\xF6schen.").c_str());
}

LONG InitSearchTables(HWND owner) {
  J(kBrunokModule, "Brunok_Init_BLSKURZ:begin");
  BuildState state;
  state.owner = owner;
  state.language = InstallationLanguage();
  LONG result = 0;
  {
    CBlsDatVersionRec food;
    std::unique_ptr<CBlsDatXRec> swedish;
    if (state.language == Language::swedish) swedish = std::make_unique<CBlsDatXRec>();
    if (!food.IsOpen() || !food.SwitchIndexById(103004, 600002) || food.IsEmpty() || !food.First()) {
      Report(34, T(kFoodTable));
      result = 88000011;
    } else if (swedish && swedish->IsOpen() && !swedish->IsEmpty() && !swedish->First()) {
      Report(34, T(kSwedishNames));
      result = 88000011;
    }
    CBlsDatXRec* names = swedish && swedish->IsOpen() ? swedish.get() : nullptr;
    if (result == 0) {
      J(kBrunokModule, "Brunok_Init_BLSKURZ:BLSKURZ");
      ShowStatusText("Datenbank initialisieren");
      if (!SearchTableIsCurrent(food, state.language, names)) result = BuildSearchTable(food, names, state);
    }
  }
  if (result == 0) {
    J(kBrunokModule, "Brunok_Init_BLSKURZ:GRUPPEN");
    result = BuildGroups(state);
  }
  if (result == 0) {
    J(kBrunokModule, "Brunok_Init_BLSKURZ:ARTEN");
    result = BuildKinds(state);
  }
  RemoveOldFoodList();
  if (result == kSearchBuildStopped)
    KAMsgInfo(T(kNoticeTitle),
              "Der Aufbau der Suchtabellen wurde abgebrochen; die noch nicht fertige Tabelle ist "
              "geblieben, wie sie vorher war.");
  J(kBrunokModule, "Brunok_Init_BLSKURZ:end");
  return result;
}

}  // namespace

BRUNOK_API LONG Brunok_Init_BLSKURZ(HWND owner) {
  return win::GuardExport(kBrunokModule, __func__, LONG{88000011}, [&] { return InitSearchTables(owner); });
}

// The take-over of the change rows (BLS_AEND) that older databases kept per changed food: their kitchen
// units, servings and names move into the unit, serving and name tables, and the consumption rows,
// standard positions and ingredients of the restored owners get the matching serving and name numbers.
// Rows that hold a number already keep it, so that a restore into a database with servings and names
// cannot point them at another one.

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "core/module_tag.h"
#include "core/work_stop.h"
#include "framework/ansi_literal.h"
#include "progress/progress.h"
#include "recipes/portion_tables.h"
#include "records/food_extension_recs.h"
#include "records/protocol_recs.h"
#include "records/recipe_recs.h"
#include "records/unit_recs.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

namespace {

// ---- The change list, the filters and the progress ----

std::vector<PortionListEntry> ReadChangeList() {
  std::vector<PortionListEntry> changes;
  CBlsAendRec rows;
  if (!rows.IsOpen()) return changes;
  for (BOOL row = rows.First(); row; row = rows.Next()) {
    const CFK key = KeyOfRow(rows.FKType, rows.FKProvider, rows.Art, rows.Gruppe, rows.Ident);
    PortionListEntry& entry = changes.emplace_back();
    entry.Set(&key, 1, rows.UnitSingular, rows.UnitPlural, 0, rows.PortionChanged, rows.PortionAmount, rows.NameChanged,
              rows.UserName, rows.ThirdFlag, rows.ThirdValue);
  }
  return changes;
}

int CompareKeyTexts(void* a, void* b) { return std::memcmp(a, b, CFK::kTextSize); }

// The key filter (owners of the key list, unless all rows count) and the category filter (the user's own
// categories and A0).
class OwnerFilter {
 public:
  OwnerFilter(LONG all_rows, CPointerArray* keys) : keys_(all_rows == 0 ? keys : nullptr) {
    if (keys_) keys_->ShellSort(CompareKeyTexts);
  }
  bool Listed(const CFK& owner) const {
    return !keys_ || keys_->BinarySearch(CompareKeyTexts, const_cast<char*>(owner.RawText())) >= 0;
  }
  bool ListedInOwnCategory(const CFK& owner) const {
    const CString provider = owner.GetProvider();
    return Listed(owner) && (KTCatogoryRangeInUserData(provider) || provider == "A0");
  }

 private:
  CPointerArray* keys_;
};

template <typename Rec>
LONG RecordCount() {
  Rec rows;
  return rows.IsOpen() ? rows.GetRecordCount() : 0;
}

// One counter over the steps of an export; the bar shows only for a total above 128.
class TakeOverProgress {
 public:
  TakeOverProgress(HWND parent, const char* title)
      : total_(2 * (RecordCount<CVerzehrRec>() + RecordCount<CStddPosRec>() + RecordCount<CBlsAendRec>() +
                    RecordCount<CBlsSrvlRec>() + RecordCount<CBlsAnmlRec>())),
        shown_(total_ > 128) {
    if (shown_) KDProgressBarInit(parent, 0, title, "");
  }
  ~TakeOverProgress() {
    if (shown_) KDProgressBarDestroy();
  }
  TakeOverProgress(const TakeOverProgress&) = delete;
  TakeOverProgress& operator=(const TakeOverProgress&) = delete;

  // A stop asked at the bar ends the take-over before the next row (not inside a restore, which has to
  // finish it).
  template <typename Rec>
  void Advance(const Rec& row) {
    ++counter_;
    if (shown_ &&
        StopAsked(KDProgressBarSet(static_cast<LONG>(100.0 * counter_ / total_),
                                   row.FKType + " " + row.FKProvider + " " + row.Art + row.Gruppe + row.Ident)))
      stopped_ = true;
  }
  const bool& Stopped() const { return stopped_; }
  // Says that the take-over stopped: what it changed so far stays, and a later run takes over the rest,
  // since rows that hold a number keep it.
  void ReportStop() const {
    if (stopped_)
      ShowPortionMessage(
          "Die Übernahme der BLS-Änderungen wurde abgebrochen. Was bis dahin übernommen wurde, bleibt erhalten; "
          "ein neuer Lauf übernimmt den Rest."_ansi);
  }

 private:
  LONG total_;
  bool shown_;
  LONG counter_ = 0;
  bool stopped_ = false;
};

// The changes of one step: the rows it changed, and whether a modification failed. A failure makes the
// result negative even before any row was changed.
struct StepResult {
  LONG changed = 0;
  bool failed = false;
  LONG Value() const { return failed ? -(changed + 1) : changed; }
};

// A referring table opened for writing in its food order, when its layout keeps the number.
template <typename Rec>
bool OpenByFood(Rec& rows, NumberKind kind) {
  return rows.IsOpen() && Stores(rows, kind == NumberKind::serving ? &rows.SvlNumber : &rows.NameNumber) &&
         rows.SwitchIndex(kFoodIndex, nullptr);
}

// Sets the number of the food's rows that hold none and pass the filter; visit is told of each row of the
// food after it, with whether it passed and whether it changed. false after a failed modification, whose
// message has been shown.
template <typename Rec, typename Counts, typename Visit>
bool FillNumbers(Rec& rows, const KeyParts& food, NumberKind kind, LONG number, Counts counts, Visit visit,
                 const char* failure, LONG* changed, const bool& stopped) {
  if (!RangeOverParts(rows, rows.GetLayoutMode(), food)) return true;
  LONG& held = kind == NumberKind::serving ? rows.SvlNumber : rows.NameNumber;
  for (BOOL row = !stopped && rows.First(); row && !stopped; row = rows.Next()) {
    const bool passes = counts(OwnerOf(rows));
    const bool changes = passes && held == 0 && number >= 1;
    if (changes) {
      held = number;
      if (!rows.Modify()) {
        ShowPortionMessage(failure);
        return false;
      }
      ++*changed;
    }
    visit(rows, passes, changes);
  }
  return true;
}

// ---- Kitchen units and servings ----

void UnitsFromChanges(const std::vector<PortionListEntry>& changes) {
  std::vector<const PortionListEntry*> sorted;
  for (const PortionListEntry& entry : changes) sorted.push_back(&entry);
  std::stable_sort(sorted.begin(), sorted.end(), [](const PortionListEntry* a, const PortionListEntry* b) {
    return std::strcmp(a->m_singular, b->m_singular) < 0;
  });
  std::vector<const PortionListEntry*> distinct;
  CString previous;
  for (const PortionListEntry* entry : sorted)
    if (entry->m_singular.Compare(previous) != 0) {
      distinct.push_back(entry);
      previous = entry->m_singular;
    }

  CBlsKuRec units(1);
  if (!units.IsOpen()) return;
  LONG highest = 0;
  HighestKitchenUnitId(units, &highest);
  if (!units.SwitchIndex(kSingularIndex, nullptr)) return;
  for (const PortionListEntry* entry : distinct) {
    if (units.FindKey1(entry->m_singular.c_str())) continue;
    units.UnitId = ++highest;
    units.Singular = entry->m_singular;
    units.Plural = entry->m_plural;
    if (!units.Insert()) {
      CString text;
      text.Format("Fehler bei '%s' ID: %ld", entry->m_singular.c_str(), units.UnitId);
      ShowPortionMessage(text);
    }
  }
}

// The number of the food's serving on the kitchen unit of that singular; 0 when it has none.
LONG ServingOnUnit(CBlsSrvlRec& servings, CBlsKuRec& units, const KeyParts& food, const CString& singular) {
  if (singular.IsEmpty() || !RangeOverFood(servings, food)) return 0;
  for (BOOL row = servings.First(); row; row = servings.Next()) {
    LONG unit_id = servings.UnitId;
    if (units.FindKey1(&unit_id) && units.Singular.Compare(singular) == 0) return servings.ServingNumber;
  }
  return 0;
}

// The grams of one unit of the food when the change row gives none: its source's portion weight.
double SourceGrams(FoodSources& sources, const CFK& key) {
  double portion = 0.2;
  return sources.Find(key, nullptr, &portion) ? portion : 0.2;
}

// A change row without a unit has no serving: it only changed the name.
void ServingsFromChanges(const std::vector<PortionListEntry>& changes) {
  CBlsSrvlRec servings(1);
  CBlsSrvlRec reader;
  CBlsKuRec units;
  CBlsKuRec by_name;
  if (!servings.IsOpen() || !reader.IsOpen() || !units.IsOpen() || !by_name.IsOpen() ||
      !by_name.SwitchIndex(kSingularIndex, nullptr))
    return;
  FoodSources sources;
  for (const PortionListEntry& entry : changes) {
    if (entry.m_singular.IsEmpty()) continue;
    const KeyParts food = PartsOf(entry.m_key);
    if (ServingOnUnit(reader, units, food, entry.m_singular)) continue;
    if (!by_name.FindKey1(entry.m_singular.c_str())) {
      ShowPortionMessage("Fehler OverTakeBLSAendTOServList() -3");
      return;
    }
    LONG highest = 0;
    if (RangeOverFood(reader, food))
      for (BOOL row = reader.First(); row; row = reader.Next()) highest = std::max(highest, reader.ServingNumber);
    const LONG number = NextFreeNumber(highest, food, NumberKind::serving);
    if (FindNumbered(servings, food, number)) continue;
    SetKeyColumns(servings, food);
    servings.ServingNumber = number;
    servings.UnitId = by_name.UnitId;
    servings.Grams = entry.m_portion ? entry.m_grams : SourceGrams(sources, entry.m_key);
    if (!servings.Insert()) {
      ShowPortionMessage("Fehler 'OverTakeBLSAendTOServList()' bei 'pSRVL->Insert()'.");
      return;
    }
  }
}

// Rows of the change rows' foods get the serving on the change row's unit.
template <typename Rec>
void ServingNumbersFromChanges(const std::vector<PortionListEntry>& changes, const OwnerFilter& filter,
                               TakeOverProgress& progress, const char* failure) {
  Rec rows(1);
  CBlsSrvlRec servings;
  CBlsKuRec units;
  if (!OpenByFood(rows, NumberKind::serving) || !servings.IsOpen() || !units.IsOpen()) return;
  LONG changed = 0;
  for (const PortionListEntry& entry : changes) {
    if (progress.Stopped()) return;
    const KeyParts food = PartsOf(entry.m_key);
    const LONG number = ServingOnUnit(servings, units, food, entry.m_singular);
    FillNumbers(
        rows, food, NumberKind::serving, number, [&](const CFK& owner) { return filter.ListedInOwnCategory(owner); },
        [&](const Rec& row, bool, bool) { progress.Advance(row); }, failure, &changed, progress.Stopped());
  }
}

// Rows still without a serving get their food's lowest serving number.
template <typename Rec>
void MissingServingNumbers(const OwnerFilter& filter, TakeOverProgress& progress, const char* failure,
                           StepResult& result) {
  Rec rows(1);
  CBlsSrvlRec servings;
  if (!OpenByFood(rows, NumberKind::serving) || !servings.IsOpen()) return;
  for (BOOL serving = servings.First(); serving && !progress.Stopped(); serving = servings.Next()) {
    const KeyParts food{servings.FKType, servings.FKProvider, servings.Art, servings.Gruppe, servings.Ident};
    if (!FillNumbers(
            rows, food, NumberKind::serving, servings.ServingNumber,
            [&](const CFK& owner) { return filter.ListedInOwnCategory(owner); },
            [&](const Rec& row, bool passes, bool) {
              if (passes) progress.Advance(row);
            },
            failure, &result.changed, progress.Stopped()))
      result.failed = true;
  }
}

LONG TakeOverUnitsAndServings(HWND parent, LONG all_rows, CPointerArray* keys) {
  const OwnerFilter filter(all_rows, keys);
  const std::vector<PortionListEntry> changes = ReadChangeList();
  UnitsFromChanges(changes);
  ServingsFromChanges(changes);
  TakeOverProgress progress(parent, "Alte Kücheneinheiten übernehmen"_ansi);
  ServingNumbersFromChanges<CStddPosRec>(
      changes, filter, progress,
      "Fehler bei 'ChangeFromBLSChangeToServList()' bei 'pStddPlan->Update()' after SetRange -> End");
  ServingNumbersFromChanges<CVerzehrRec>(
      changes, filter, progress,
      "Fehler bei 'ChangeFromBLSChangeToServList()' bei 'pVerzehr->Update()' after SetRange -> End");
  StepResult result;
  MissingServingNumbers<CVerzehrRec>(filter, progress,
                                     "1 OverTakeSVLandBez_List_to_VSZP: Fehler bei pVerzehr->Modify()", result);
  MissingServingNumbers<CStddPosRec>(filter, progress,
                                     "1 OverTakeSVLandBez_List_to_VSZP: Fehler bei pStddPos->Modify()", result);
  progress.ReportStop();
  return result.Value();
}

// ---- Names ----

// A change row without a name has none to take over.
void NamesFromChanges(const std::vector<PortionListEntry>& changes) {
  CBlsAnmlRec names(1);
  CBlsAnmlRec reader;
  if (!names.IsOpen() || !reader.IsOpen()) return;
  for (const PortionListEntry& entry : changes) {
    if (entry.m_name.IsEmpty()) continue;
    const KeyParts food = PartsOf(entry.m_key);
    if (!RangeOverFood(reader, food)) continue;
    bool any = false, same = false;
    LONG highest = 0;
    for (BOOL row = reader.First(); row; row = reader.Next()) {
      any = true;
      same = same || reader.AlternateName.Compare(entry.m_name) == 0;
      highest = std::max(highest, reader.NameNumber);
    }
    if (any && (entry.m_name_flag != 1 || same)) continue;
    SetKeyColumns(names, food);
    names.NameNumber = NextFreeNumber(highest, food, NumberKind::name);
    names.AlternateName = entry.m_name;
    if (!names.Insert()) {
      ShowPortionMessage("Fehler 'OverTakeBLSAendTOServList()' bei 'pANML->Insert()'.");
      return;
    }
  }
}

// Rows without a name get the alternative name that their food's change row gave.
template <typename Rec>
void NameNumbers(const std::map<std::string, CString>& changed_names, const OwnerFilter& filter,
                 TakeOverProgress& progress, const char* failure, StepResult& result) {
  Rec rows(1);
  CBlsAnmlRec names;
  if (!OpenByFood(rows, NumberKind::name) || !names.IsOpen()) return;
  for (BOOL name = names.First(); name && !progress.Stopped(); name = names.Next()) {
    const CFK key = KeyOfRow(names.FKType, names.FKProvider, names.Art, names.Gruppe, names.Ident);
    const auto change = changed_names.find(std::string(key.RawText(), CFK::kTextSize));
    if (change == changed_names.end() || change->second.Compare(names.AlternateName) != 0) continue;
    const KeyParts food{names.FKType, names.FKProvider, names.Art, names.Gruppe, names.Ident};
    if (!FillNumbers(
            rows, food, NumberKind::name, names.NameNumber, [&](const CFK& owner) { return filter.Listed(owner); },
            [&](const Rec& row, bool, bool changes) {
              if (changes || std::is_same_v<Rec, CStddPosRec>) progress.Advance(row);
            },
            failure, &result.changed, progress.Stopped()))
      result.failed = true;
  }
}

LONG TakeOverNames(HWND parent, LONG all_rows, CPointerArray* keys) {
  const OwnerFilter filter(all_rows, keys);
  const std::vector<PortionListEntry> changes = ReadChangeList();
  NamesFromChanges(changes);
  std::map<std::string, CString> changed_names;
  for (const PortionListEntry& entry : changes)
    if (!entry.m_name.IsEmpty())
      changed_names.try_emplace(std::string(entry.m_key.RawText(), CFK::kTextSize), entry.m_name);
  TakeOverProgress progress(parent, "Alte, eigene Lebensmittelbezeichnungen übernehmen"_ansi);
  StepResult result;
  NameNumbers<CVerzehrRec>(changed_names, filter, progress,
                           "2 OverTakeSVLandBez_List_to_VSZP: Fehler bei pVerzehr->Modify()", result);
  NameNumbers<CStddPosRec>(changed_names, filter, progress,
                           "2 OverTakeSVLandBez_List_to_VSZP: Fehler bei pStddPos->Modify()", result);
  NameNumbers<CRezZutRec>(changed_names, filter, progress,
                          "2 OverTakeSVLandBez_List_to_VSZP: Fehler bei pRezZut->Modify()", result);
  progress.ReportStop();
  return result.Value();
}

}  // namespace

BRUNOK_API LONG KLOverTakeBLSAendTOKUAndServList(HWND parent, LONG all_rows, CPointerArray* keys) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return TakeOverUnitsAndServings(parent, all_rows, keys); });
}

BRUNOK_API LONG KLOverTakeBLSAendTOBezList(HWND parent, LONG all_rows, CPointerArray* keys) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&] { return TakeOverNames(parent, all_rows, keys); });
}

// The planner's hand-off files of a session: the menu file with one block per food (amount, step and
// limits), and through the exchange writers the recipe file and the own-food file. The foods come from
// the session's consumption protocol or from the plan stored in it; a plan read also leaves the plan
// portion list and headline level for the reading of the planner's result.

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>

#include "backup/planner_writers.h"
#include "brunok/allergy.h"
#include "brunok/nutrients.h"
#include "brunok/planner.h"
#include "brunok/plot_values.h"
#include "clients/planner_aliases.h"
#include "common/files/out_file.h"
#include "common/numbers/format_number.h"
#include "common/plan/plan_items.h"
#include "common/plan/velmo_main.h"
#include "core/export_frame.h"
#include "core/module_tag.h"
#include "framework/host_path.h"
#include "plans/stored_plan.h"
#include "protocols/consumption_table.h"
#include "recipes/amount_ranges.h"
#include "records/client_recs.h"
#include "records/food_extension_recs.h"
#include "records/food_table_views.h"
#include "records/recipe_recs.h"
#include "records/search_recs.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kExtensionFile = 1300000;  // ":OPT:SPEISEN.EXT"
constexpr LONG kMenuFile = 1300002;       // ":OPT:MENU.MEN"
constexpr LONG kRecipeFile = 1300004;     // ":OPT:REZEPT.REZ"
constexpr LONG kVariation2D = 1300061;    // ":OPT:ESSER2D.DAT"
constexpr LONG kVariation3D = 1300062;    // ":OPT:ESSER3D.DAT"
constexpr LONG kEnergyUnit = 15004;
constexpr LONG kDistanceMaximum = 15005;
constexpr LONG kServingListFrom = 20000000;
// Stands in for a missing maximum. It is far below kHalfLargest, so such a food still gets a MAX
// line, with 100000.
constexpr double kNoMaximum = 100000;
// Half of the largest double; WriteLimits leaves the MAX line out for a maximum at or above it.
constexpr double kHalfLargest = 8.988465674311579e307;
constexpr DWORD kFirstEnergyList = 32;

// Results of a run. A failed food look-up returns its own error number through the same SHORT, so
// callers can also see values outside this set.
constexpr SHORT kWritten = 0;
constexpr SHORT kNothingAbove0 = 1;
constexpr SHORT kFileFailed = 3;
constexpr SHORT kNoOrderIndex = 4;
constexpr SHORT kOneAbove0 = 5;

// The buffer starts zeroed, so if nothing is written to it the result is an empty path, which
// DeleteFile ignores.
std::string TrueName(LONG id) {
  char path[261] = {};
  Zentor_Make_True_Filename(T(id), path);
  return path;
}

// The error_code overload keeps a missing or locked file from throwing, so a file can be deleted
// whether or not it was ever created.
void DeleteFile(const std::string& path) {
  if (path.empty()) return;
  std::error_code ignored;
  std::filesystem::remove(framework::HostPath(path), ignored);
}

// Keeps the session part only for key types C to H and empties it for other types before the parts
// go to RangeOnSession.
ClientParts SessionOf(const CFK& key) {
  ClientParts parts = ClientParts::Of(key);
  const char type = key.GetTypeChar();
  if (type < 'C' || type > 'H') parts.session.Empty();
  return parts;
}

// ---- The two readers ----

SHORT ReadConsumptionEntries(const CFK* session, CPlannerFoodList& list) {
  CVerzehrRec rows(0);
  if (!rows.IsOpen() || !UseOrderIndex(rows)) return kNoOrderIndex;
  // No session or no rows is not an error here: the list stays empty, and Run later turns that
  // into kNothingAbove0.
  if (!session || !RangeOnSession(rows, SessionOf(*session)) || rows.IsEmpty()) return kWritten;
  for (BOOL more = rows.First(); more; more = rows.Next()) {
    IntermediateEntry entry;
    entry.key = FoodKeyOf(rows);
    // A row's number either names a serving or, above 20000000, an entry of the serving list.
    // 20000001 gives serving -1 and serving_list 20000001; 5 gives serving 5 and serving_list 0.
    if (rows.SvlNumber <= kServingListFrom) {
      entry.serving = rows.SvlNumber;
      entry.serving_list = 0;
    } else {
      entry.serving = -1;
      entry.serving_list = rows.SvlNumber;
    }
    // The tighter of two bounds counts. With LimitA 200, Amount 150 and Code 1 the maximum is 150;
    // with Code 2 the amount no longer binds and it is 200; with m_blankA set as well it is
    // 100000.
    const double a = rows.m_blankA ? kNoMaximum : rows.LimitA;
    const double b = rows.Code > 1 ? kNoMaximum : rows.Amount;
    entry.maximum = std::min(a, b);
    // The minimum is not checked against the maximum here; WriteLimits swaps the two when they are
    // crossed.
    entry.minimum = rows.m_blankB ? 0.0 : rows.LimitB;
    entry.amount = rows.Amount;
    entry.source_value = rows.NameNumber;
    list.Add(entry);
  }
  return kWritten;
}

// The first non-empty of two texts of a plan row.
CString FirstOf(const CPlanFoodItem& item, int first, int second) {
  return item.Text(first).IsEmpty() ? item.Text(second) : item.Text(first);
}

// Turns each food of the stored plan into an entry and, on the same walk, collects its portion and
// the deepest headline. A missing session or plan returns kWritten with an empty list, before the
// portion list and headline level are touched.
SHORT ReadPlanEntries(HWND owner, const CFK* session_key, CPlannerFoodList& list) {
  if (!session_key) return kWritten;
  CSitzungRec session(0);
  if (!session.IsOpen() || !ClientParts::Of(*session_key).FindSessionIn(session)) return kWritten;
  CStoredPlan stored(owner);
  CVelmoMain* plan = stored.Load(session);
  if (!plan) return kWritten;
  stored.ExpandAll();
  plan->MoveCurrent(TRUE, INT_MAX, FALSE);
  AmountRangeMap& ranges = CreatePlanPortionList();
  // Starts at 1 and is only raised during the walk, so a plan without deeper headlines leaves 1.
  // KLGetRecoDaysForActualPlan returns this level.
  SetPlanHeadlineLevel(1);
  for (CPlanNode* node = plan->GetFirst(); node; node = node->GetNext()) {
    if (const auto* item = dynamic_cast<const CPlanFoodItem*>(node)) {
      const CFK& key = item->m_key;
      AmountRange range;
      // The portion falls back to the base portion when it is 0, and both unit names fall back to
      // text 5. TakePlanPortion in item_grams.cpp reads the smallest portion of these ranges.
      range.Init(CString(key.GetTypeChar()), key.GetProvider(), key.GetKeyTail(),
                 item->m_dPortion != 0 ? item->m_dPortion : item->m_dBasePortion, FirstOf(*item, 4, 5),
                 FirstOf(*item, 6, 5));
      ranges.Add(range);
      IntermediateEntry entry;
      entry.key = key;
      entry.amount = item->m_dAmount;
      entry.minimum = 0;
      // With limits on, this non-zero maximum also carries plan foods of amount 0 past the filter
      // in Walk.
      entry.maximum = kNoMaximum;
      // The first portion of at least 0.1 becomes the step, else 10. A portion of 0.05 with a base
      // portion of 25 gives 25; 0.05 with 0 gives 10.
      entry.step = item->m_dPortion >= 0.1 ? item->m_dPortion : item->m_dBasePortion >= 0.1 ? item->m_dBasePortion : 10;
      entry.serving = entry.serving_list = entry.source_value = 0;
      list.Add(entry);
    } else if (const auto* headline = dynamic_cast<const CPlanHeadlineItem*>(node)) {
      if (headline->m_nLevel > PlanHeadlineLevel()) SetPlanHeadlineLevel(static_cast<SHORT>(headline->m_nLevel));
    }
  }
  return kWritten;
}

// ---- The foodstuff variation ----

struct Variation {
  bool on = false;
  LONG count_3d = 0;
  LONG count_2d = 0;
  double lower_2d = 0, upper_2d = 0, step_2d = 0;
  const AOVDZPEClientMenu* menu = nullptr;

  // Compares raw key texts one by one and returns the first match; null when the variation is off,
  // the menu is missing or the food is unmarked.
  const AOVDZPEFoodstuff* MarkOf(const CFK& key) const {
    if (!on || !menu) return nullptr;
    for (int i = 0; i < menu->Foodstuffs.GetCount(); ++i) {
      const auto* mark = static_cast<const AOVDZPEFoodstuff*>(menu->Foodstuffs.GetAt(i));
      if (mark && std::strcmp(mark->Key.RawText(), key.RawText()) == 0) return mark;
    }
    return nullptr;
  }
};

// The order of the bounds does not matter, and a step count of 0 or less yields the whole width
// instead of dividing by it. 100 to 200 in 4 steps gives 25, in 0 steps 100.
double StepOf(double lower, double upper, double steps) {
  const double width = std::fabs(upper - lower);
  return steps > 0 ? width / steps : width;
}

// Stays off unless there is a session, the mode is allowed, plot values exist, the client has a
// menu and something is checked. MarkOf then returns null for each food, so the walk needs no
// further test.
Variation SetUpVariation(const CFK* session) {
  Variation v;
  if (!session || KTGetAllowFSVariationMode() == 0) return v;
  PlotValues values;
  if (BrunokGetActualPlotValues(&values)) {
    if (values.Count2D > 0 || (values.LM1 && values.LM2)) {
      const CFK client = *session;
      v.menu = BrunokGetSetAOVDZPEClientMenu(&client);
      if (v.menu) {
        v.count_3d = BrunokGet3DChecked(nullptr);
        v.count_2d = BrunokGet2DChecked(nullptr);
        // A 3D count of 1 switches the marks on although Walk writes V3 lines only for a count of
        // 2; a marked food then still passes the filter with amount 0.
        v.on = v.count_3d == 1 || v.count_3d == 2 || v.count_2d > 0;
        v.lower_2d = v.menu->Start;
        v.upper_2d = v.menu->End;
        if (v.count_2d > 0) v.step_2d = StepOf(v.menu->Start, v.menu->End, v.menu->Steps);
      }
    }
  }
  // The two values are owned by this function after the query, so they are freed whether or not a
  // variation was set up.
  delete values.LM1;
  delete values.LM2;
  return v;
}

// ---- The run ----

// The tables a run reads besides the food table, opened read-only for its walk.
struct LookupTables {
  CBlsAendRec changes{0};
  CBlsKurzRec short_names{0};
  CBlsExtSRec extensions{0};
  CRezRezRec recipes{0};
};

// The bad-flagged foods of the client, sorted by key text; empty when the test found none.
std::vector<std::string> BadFoods(HWND owner, const CFK* session, int mode) {
  std::vector<std::string> keys;
  LONG count = 0;
  const SHORT found = BrunokAlTestClientAndInitBadList(owner, session, mode == 0 ? 1 : 0, nullptr, 0, &count);
  // Only a result of 2 means that a list of flagged foods is there to read.
  if (found != 2) return keys;
  // The key texts are copied, so the result stays valid when WriteFiles clears the flag list
  // later.
  if (const CPointerArray* list = BrunokAlGetBadFlaggedFoodStuffList())
    for (int i = 0; i < list->GetCount(); ++i)
      if (const auto* key = static_cast<const CFK*>(list->GetAt(i))) keys.emplace_back(key->RawText());
  // WriteLimits looks keys up with binary_search, which needs this order.
  std::sort(keys.begin(), keys.end());
  return keys;
}

// The distance step of a food: by the energy unit and the food's first nutrient of list 32, bounded by the
// maximum; the look-up's own step while the unit is 0.
double DistanceStep(const CFK& key, double delivered) {
  const double e = KTGetIniDoubleSimple(kEnergyUnit) * 83736;
  // Written as a negation so that a negative or NaN setting also takes the delivered step.
  if (!(e > 0)) return delivered;
  const double maximum = KTGetIniDoubleSimple(kDistanceMaximum);
  double v = 0;
  // The nutrient value is copied out before the record goes back to the same function with a null
  // key.
  if (FoodstuffNutrients* record = KLFoodstuffNewFoodList(nullptr, &key)) {
    if (KLFoodstuffGetNutrientList("", record, kFirstEnergyList) > 0 && record->m_count > 0)
      v = record->m_entries[0].m_value;
    KLFoodstuffNewFoodList(record, nullptr);
  }
  // A missing or zero nutrient value gives the maximum, which also avoids the division. With e
  // 83736 and v 1000 the result is 83.736, or 50 if the maximum is 50.
  return v > 0 && e / v < maximum ? e / v : maximum;
}

// One run from reading the foods to removing files that got no content. The block counters start
// at 0 and are not reset, so an object serves for a single Run.
class IntermediateRun {
 public:
  IntermediateRun(HWND owner, const CFK* session, SHORT limits, LONG exclusion, int mode, LONG write_all)
      : owner_(owner),
        session_(session),
        limits_(limits != 0),
        exclusion_(exclusion != 0),
        mode_(mode),
        write_all_(write_all != 0) {}

  SHORT Run() {
    CPlannerFoodList list;
    SHORT result = mode_ == 1 ? ReadPlanEntries(owner_, session_, list) : ReadConsumptionEntries(session_, list);
    if (result == kWritten) result = WriteFiles(list);
    if (result == kWritten && positive_ == 1) result = kOneAbove0;
    // Runs after failures too: an error code is kept, but a menu file without a positive amount is
    // removed in any case.
    if (positive_ == 0) {
      if (result == kWritten) result = kNothingAbove0;
      DeleteFile(TrueName(kMenuFile));
    }
    if (recipe_blocks_ == 0) DeleteFile(TrueName(kRecipeFile));
    if (extension_blocks_ == 0) DeleteFile(TrueName(kExtensionFile));
    return result;
  }

 private:
  // Opens the outputs, walks the foods and closes everything before Run decides which files to
  // delete.
  SHORT WriteFiles(CPlannerFoodList& list) {
    if (KTGetAllowFSVariationMode() != 0) {
      DeleteFile(TrueName(kVariation2D));
      DeleteFile(TrueName(kVariation3D));
    }
    std::unique_ptr<CBlsDatRec> food_table = OpenFoodTableByCode();
    if (food_table) {
      // As the single selected field, "GP" has index 0, as in GramTables::Ready.
      const char* gp[] = {"GP"};
      food_table->SelectDataFields(1, gp);
    } else {
      // Walk takes the food table by reference, so an object must exist even when the table could
      // not be opened by code.
      food_table = std::make_unique<CBlsDatRec>();
    }
    const std::string menu_path = TrueName(kMenuFile);
    COutFile menu;
    menu.Open(menu_path.c_str());
    if (!menu.IsOpen()) {
      E1(kBrunokModule, "WriteIntermediateFilesForTarvolinModul", 2302, menu_path.c_str());
      return kFileFailed;
    }
    SHORT result = kWritten;
    {
      // The inner scope destroys both writers before Run can delete their files. The recipe writer
      // holds a pointer to the extension writer, so the latter is declared first and destroyed
      // last.
      CKLWriteBLSExtensions extensions(TrueName(kExtensionFile).c_str());
      CKLWriteRecipes recipes(TrueName(kRecipeFile).c_str(), &extensions);
      // One usable writer is enough to go on; the run gives up only when both failed.
      if (extensions.Failed() && recipes.Failed()) {
        result = kFileFailed;
      } else {
        menu << "ME 1 ." << NewLine;
        LookupTables tables;
        // Must come before Walk asks for aliases, so that they belong to this run alone. The map
        // is not reset afterwards.
        ThePlannerAliasMap().Reset();
        result = Walk(list, menu, *food_table, tables, recipes, extensions);
        BrunokAlClearBadFlagList();
      }
    }
    menu.Close();
    return result;
  }

  // Writes one block per food, in the order SP, V2, V3, IST, STEP and limits, then hands recipes
  // and own foods to their writers under the same alias. The first failing look-up ends the walk.
  SHORT Walk(CPlannerFoodList& list, COutFile& menu, CBlsDatRec& food_table, LookupTables& tables,
             CKLWriteRecipes& recipes, CKLWriteBLSExtensions& extensions) {
    const std::vector<std::string> bad = limits_ ? BadFoods(owner_, session_, mode_) : std::vector<std::string>();
    const Variation variation = SetUpVariation(session_);
    PlannerAliasMap& aliases = ThePlannerAliasMap();
    IntermediateEntry* entry = nullptr;
    while (list.Next(&entry)) {
      const CFK key = entry->key;
      const AOVDZPEFoodstuff* mark = variation.MarkOf(key);
      // A food with amount 0 and maximum 150 is skipped without limits but written as IST 0 with
      // them. A mark or write_all lets a food through regardless of its numbers.
      if (!(entry->amount != 0 || (entry->maximum != 0 && limits_) || mark || write_all_)) continue;
      const char type = key.GetTypeChar();
      if (IsEmptyOwnFood(key) || type == 'U') continue;
      // The planner reads a block without an alias as no food at all: such a key is left out.
      const CString alias = aliases.GetAlias(key);
      if (alias.IsEmpty()) {
        J(kBrunokModule, (CString("Ohne Planer-Kennung ausgelassen: ") + key.GetKeyText()).c_str());
        continue;
      }
      const CKLGetBLSChange change(tables.changes, food_table, tables.short_names, tables.extensions, tables.recipes,
                                   key, entry->serving, entry->source_value);
      // Aborts the whole run, not just this food, and the error number becomes the run's result.
      // The message goes to the log instead of a box when messages are suppressed.
      if (change.m_error != 0) {
        if (KTGetNTSQLSupressMessages() != 0)
          J(kBrunokModule, (CString("Fehler ") + change.m_error_text).c_str());
        else
          win::ShowMessageBox(owner_, change.m_error_text.c_str(), kBrunokModule, MB_OK);
        return static_cast<SHORT>(change.m_error);
      }
      menu << "SP " << alias.c_str() << " 0 ." << NewLine;
      if (mark) {
        // The V2 range comes from the menu and is the same for each marked food, while V3 uses the
        // food's own range.
        if (variation.count_2d > 0 && mark->Mark2D)
          menu << "V2 " << FormatNumber(variation.lower_2d, 8).c_str() << " "
               << FormatNumber(variation.upper_2d, 8).c_str() << " " << FormatNumber(variation.step_2d, 8).c_str()
               << NewLine;
        if (variation.count_3d == 2 && mark->Mark3D)
          menu << "V3 " << FormatNumber(mark->Start, 8).c_str() << " " << FormatNumber(mark->End, 8).c_str() << " "
               << FormatNumber(StepOf(mark->Start, mark->End, mark->Steps), 8).c_str() << NewLine;
      }
      const double step = mode_ == 1 ? entry->step : change.m_portion;
      menu << "IST " << entry->amount << NewLine;
      menu << "STEP " << step << NewLine;
      if (limits_) WriteLimits(menu, key, *entry, step, change.m_second_portion, bad);
      CString name;
      if (KTGetAllowFSVariationMode() != 0 && (type == 'X' || type == 'R')) name = PlannerName(change.m_name);
      // Only amounts above 0 count towards the results 1 and 5; foods written for their limits or
      // mark do not.
      if (entry->amount > 0) ++positive_;
      const CFK alias_key(alias.c_str(), 'b');
      // A recipe gets both counters because its writer also holds the extension writer. An own
      // food counts only if Write reports a block.
      if (type == 'R')
        recipes.WriteRecipe(key, &recipe_blocks_, &extension_blocks_, &alias_key, aliases,
                            name.IsEmpty() ? nullptr : name.c_str());
      else if (type == 'X' && extensions.Write(key, &alias_key, name.IsEmpty() ? nullptr : name.c_str()) != 0)
        ++extension_blocks_;
    }
    return kWritten;
  }

  void WriteLimits(COutFile& menu, const CFK& key, const IntermediateEntry& entry, double step, double delivered,
                   const std::vector<std::string>& bad) {
    const double distance = DistanceStep(key, delivered);
    // No HDS line is written when the distance equals the STEP already in the block.
    if (distance != step) menu << "HDS " << FormatNumber(distance, 1).c_str() << NewLine;
    double lo = entry.minimum, hi = entry.maximum;
    // Crossed limits are put in order: minimum 200 with maximum 150 becomes MIN 150 and MAX 200.
    if (lo > hi) std::swap(lo, hi);
    // An excluded food is held at 0 and gets no MIN line, which would contradict the 0.
    if (exclusion_ && std::binary_search(bad.begin(), bad.end(), std::string(key.RawText()))) {
      menu << "MAX " << 0.0 << NewLine;
      return;
    }
    if (lo > 0) menu << "MIN " << lo << NewLine;
    if (hi < kHalfLargest) menu << "MAX " << hi << NewLine;
  }

  HWND owner_;
  // Not copied, so the key must outlive the run.
  const CFK* session_;
  bool limits_, exclusion_;
  int mode_;
  bool write_all_;
  LONG positive_ = 0;
  LONG recipe_blocks_ = 0;
  LONG extension_blocks_ = 0;
};

SHORT WriteIntermediateFilesForTarvolinModul(HWND owner, const CFK* session, SHORT limits, LONG exclusion, int mode,
                                             LONG write_all) {
  const ExportTrace trace("WriteIntermediateFilesForTarvolinModul");
  return IntermediateRun(owner, session, limits, exclusion, mode, write_all).Run();
}

// Counts the session's rows without Walk's filter, so the number can exceed the blocks in the menu
// file.
LONG CountConsumptionEntries(const CFK* session) {
  CVerzehrRec rows(0);
  if (!rows.IsOpen() || !UseOrderIndex(rows) || !session) return 0;
  if (!RangeOnSession(rows, SessionOf(*session))) return 0;
  return rows.GetRecordCount();
}

}  // namespace

BRUNOK_API LONG KLWriteIntermediateFilesForTarvolinModul(HWND owner, const CFK* session, SHORT limits, LONG exclusion,
                                                         LONG write_all) {
  return win::GuardExport(kBrunokModule, __func__, LONG{kFileFailed}, [&]() -> LONG {
    const ExportTrace trace("KLWriteIntermediateFilesForTarvolinModul");
    return WriteIntermediateFilesForTarvolinModul(owner, session, limits, exclusion, 0, write_all);
  });
}

// Mode 1 takes the foods from the stored plan. With write_all at 0, plan foods of amount 0 appear
// only through limits or a mark.
BRUNOK_API LONG KLWriteIntermediateFilesForPLANModul(HWND owner, const CFK* session, SHORT limits, LONG exclusion) {
  return win::GuardExport(kBrunokModule, __func__, LONG{kFileFailed}, [&]() -> LONG {
    const ExportTrace trace("KLWriteIntermediateFilesForPLANModul");
    return WriteIntermediateFilesForTarvolinModul(owner, session, limits, exclusion, 1, 0);
  });
}

// An unopened table, a missing session and an empty one all give 0, so callers cannot tell them
// apart.
BRUNOK_API LONG KLGetNumberOfConsumEntries(const CFK* session) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return CountConsumptionEntries(session); });
}

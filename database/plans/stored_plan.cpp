#include "plans/stored_plan.h"

#include <climits>
#include <exception>
#include <new>

#include "common/arrays/growable_arrays.h"
#include "common/lists/shop_list_item.h"
#include "common/plan/velmo_main.h"
#include "core/module_tag.h"
#include "framework/archive.h"
#include "framework/file.h"
#include "nutrients/nutrient_cache.h"
#include "plans/plan_consumption_copy.h"
#include "plans/plan_item_cache.h"
#include "plans/session_key.h"
#include "progress/progress.h"
#include "recipes/nested_recipes.h"
#include "recipes/plan_recipes.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "win/interaction.h"

namespace {

constexpr int kExpandBarFrom = 257;

// Day type by day type (Werktag, Freitag, Sonn-/Feiertag, Urlaub, Fastentag), the meals 0 to 6 in order.
constexpr LONG kCodes[5][7] = {
    {0, 10, 20, 30, 40, 50, 60}, {0, 11, 21, 30, 40, 50, 60}, {3, 13, 23, 33, 43, 52, 62},
    {4, 14, 24, 34, 44, 53, 63}, {5, 15, 25, 35, 45, 54, 64},
};

void FreeRecipeList(CPointerArray* list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<ShopListItem*>(list->GetAt(i));
  list->RemoveAll();
}

// The protocol onto the end of the plan: the opening headline, then one row per consumption row.
int AppendConsumption(HWND window, const CFK& key, CVelmoMain& plan, CVerzehrRec& consumption) {
  plan.MoveCurrent(FALSE, INT_MAX, FALSE);
  plan.InsertChainAfterCurrent(ConsumptionHeadline(SessionDays(key)));
  return ForEachConsumptionItem(window, key, consumption,
                                [&](CPlanFoodItem* item) { plan.InsertChainAfterCurrent(item); });
}

// The loaded plan's rows from the first on, as the recipe lists read them.
class StoredPlanWalk : public PlanItemWalk {
 public:
  explicit StoredPlanWalk(CVelmoMain& plan) : plan_(plan) {}
  bool First(PlanFoodItem& item) override {
    plan_.MoveCurrent(TRUE, INT_MAX, FALSE);
    return Take(item);
  }
  bool Next(PlanFoodItem& item) override { return plan_.MoveCurrent(FALSE, 1, FALSE) && Take(item); }

 private:
  bool Take(PlanFoodItem& item) {
    CPlanNode* node = plan_.GetCurrent();
    if (!node) return false;
    item = PlanFoodItem();
    item.kind = node->GetKind();
    if (const auto* food = dynamic_cast<const CPlanFoodItem*>(node)) {
      item.key = food->m_key;
      item.amount = food->m_dAmount;
      item.portion = food->m_dPortion;
      item.default_portion = food->m_dBasePortion;
      item.number = food->m_nNumber;
      item.name = food->Text(1);
      item.alternative_name = food->Text(2);
    } else {
      item.kind = 0;  // only foodstuff rows are listed
    }
    return true;
  }
  CVelmoMain& plan_;
};

}  // namespace

LONG MealCode(int day_type, int meal) {
  if (day_type < 0 || day_type > 4 || meal < 0 || meal > 6) return -1;
  return kCodes[day_type][meal];
}

CStoredPlan::CStoredPlan(HWND window) : window_(window) {}

CStoredPlan::~CStoredPlan() = default;

CVelmoMain* CStoredPlan::Load(CSitzungRec& session) {
  key_.SetPartsChecked(session.FKType.c_str(), session.FKProvider.c_str(), session.Kunden_Nr.c_str(),
                       session.Sitzungs_Nr.c_str());
  if (session.Plan.GetSize() == 0) return plan_.get();
  std::unique_ptr<CMemFile> file;
  try {
    file = std::make_unique<CMemFile>();
    session.Plan.WriteToFile(*file);
  } catch (const std::bad_alloc&) {
    win::ShowMessageBox(window_,
                        "Fehler beim \xD6"
                        "ffnen vom Mem File",
                        kBrunokModule, MB_OK);
    return plan_.get();
  } catch (const CMemoryException&) {
    win::ShowMessageBox(window_,
                        "Fehler beim \xD6"
                        "ffnen vom Mem File",
                        kBrunokModule, MB_OK);
    return plan_.get();
  }
  try {
    // Every row reads its nutrients as it is made: one opening of the nutrient cache serves them all,
    // instead of its cursors opened again for each row.
    const NutrientCacheOpening cache;
    CArchive ar(file.get(), CArchive::load);
    CVelmoMain::AllowPlanClasses(ar);
    plan_.reset(static_cast<CVelmoMain*>(ar.ReadObject(RUNTIME_CLASS(CVelmoMain))));
  } catch (const std::exception&) {
    // A plan that cannot be read is no plan here; the archive has said what was damaged.
    plan_.reset();
  }
  return plan_.get();
}

void CStoredPlan::ExpandAll() {
  if (!plan_ || !plan_->GetFirst()) return;
  const int count = plan_->CountItems(plan_->GetFirst());
  const bool bar = count >= kExpandBarFrom;
  if (bar) KDProgressBarInit(window_, 0, ("Plan " + key_.GetKeyText() + " entpacken").c_str(), "");
  // One walk: an unfolded headline's rows follow it and are walked next, their own folds with them.
  int passed = 0;
  CPlanNode* last = nullptr;
  for (CPlanNode* node = plan_->GetFirst(); node; node = node->GetNext()) {
    if (auto* headline = dynamic_cast<CPlanHeadline*>(node)) headline->Unfold();
    last = node;
    ++passed;
    if (bar) {
      CString text;
      text.Format("%d / %d", passed, count);
      KDProgressBarSet(static_cast<LONG>(double(passed) / count * 100), text.c_str());
    }
  }
  plan_->m_pCurrent = last;  // where a walk over the whole plan ends
}

BOOL CStoredPlan::Save(CSitzungRec& session) {
  if (!plan_) return 1;
  if (plan_->IsCutShort()) return 0;
  CMemFile file;
  try {
    CArchive ar(&file, CArchive::store);
    ar << static_cast<const CObject*>(plan_.get());
    ar.Close();
  } catch (const std::exception&) {
    // Half a plan would replace the whole one: the row keeps what it holds.
    return 0;
  }
  session.Plan.SetSize(0);
  session.Plan.ReadFromFile(file);
  if (!session.Modify()) return 0;
  plan_cache::NotePlanSaved(key_, *plan_);
  return 1;
}

int StoredPlanOperation(HWND window, const CFK& key, CPointerArray* list, CVerzehrRec* consumption, BOOL expand,
                        int operation, LONG mode, BOOL replace_rows) {
  switch (operation) {
    case 2:
    case 5:
      FreeRecipeList(list);
      return 0;
    case 1:
    case 3:
    case 4:
      if (!list) return 0;
      break;
    case 6:
    case 7:
      if (!consumption) return 0;
      break;
    default:
      return 0;
  }
  CSitzungRec session(operation >= 6 ? 1 : 0);
  if (!session.IsOpen() || !SessionPartsOf(key).FindSessionIn(session)) return 0;
  CStoredPlan stored(window);
  CVelmoMain* plan = nullptr;
  {
    // The recalculation reads every row's nutrients again: one opening of the cache serves them all, as
    // for the load, instead of its cursors opened again for each row.
    const NutrientCacheOpening cache;
    plan = stored.Load(session);
    if (!plan) return 0;
    if (expand) stored.ExpandAll();
    plan->MoveCurrent(TRUE, INT_MAX, FALSE);
    plan->RecalcHeadlines(1);
  }
  if (operation == 1 || operation == 3 || operation == 4) {
    StoredPlanWalk walk(*plan);
    if (operation == 1) return ListPlanRecipes(walk, *list, key);
    return operation == 3 ? ExpandPlanIngredients(walk, *list, 0, mode) : ExpandPlanIngredients(walk, *list, 1, 2);
  }
  if (operation == 6) {
    if (replace_rows && !consumption->DeleteAll()) return -1;
    return CopyPlanToConsumption(window, key, *plan, *consumption);
  }
  const int taken = AppendConsumption(window, key, *plan, *consumption);
  return stored.Save(session) ? taken : -1;
}

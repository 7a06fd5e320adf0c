// The recipe and own-food rows: handed over to their forms through the menu dialog, or a recipe row
// replaced by the recipe's ingredients: a headline with the recipe's name, one foodstuff row
// per ingredient scaled to the row's amount, a closing and an empty headline, as one undo step.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "brunok/recipes.h"
#include "gui_frame/frame.h"
#include "grid/plan_grid.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr int kRecipeLevel = 7;
constexpr UINT kRecalcEverything = 3003;

struct IngredientListDeleter {
  void operator()(CPointerArray* list) const { BrunokIngredientRemoveList(list); }
};

}  // namespace

int MyCug::InsertRecipeAsIngredients(const CFK& key, const char* headline_text, double amount, CView* view) {
  if (!(amount > 0)) {
    KAPushPARADOXWnd(GetSafeHwnd());
    KAMsgInfo("Rezepte als Zutatenliste einf\xFCgen",
              "Bitte tragen Sie in der Spalte \"Anzahl\", die Anzahl Personen oder Portionen einen, f\xFCr die die "
              "Zutaten berechnet werden sollen.\n\nAlternativ k\xF6nnen Sie auch in der Spalte \"Menge\" eine Menge "
              "eintragen, die gr\xF6\xDF"
              "er als Null ist.");
    KAPopPARADOXWnd();
    if (GetRowCount() > 0) MoveToRowForced(3, GetCurrentRow());
    if (GetSafeHwnd()) SetFocus();
    return GetCurrentRow();
  }
  if (!m_pPlan) return GetCurrentRow();
  char name[256] = {};
  double portion = 0;
  SHORT persons = 0;
  const std::unique_ptr<CPointerArray, IngredientListDeleter> list(
      BrunokIngredientList(&key, nullptr, name, &portion, &persons));
  // A recipe without ingredients inserts nothing and takes no step.
  if (!list || list->GetCount() == 0) return GetCurrentRow();
  // The amounts for one person, scaled by the row's amount to the recipe's portion.
  double factor = 1.0;
  if (portion > 0) factor = amount / portion;
  if (persons > 0) factor /= persons;
  EndEdit();
  ClearSelection();
  m_nSelEndRow = -1;
  const int column = std::max(GetCurrentColumn(), 0);
  const int recipe_row = GetCurrentRow();

  const FrameBusy busy(*this);
  CUndoRedoMenuStep* step = BeginAddStep(nullptr);
  int kind = 0, reset = 1, after = 0;
  SuspendInsertMode(&kind, &reset, &after);
  ResetInsertMode();
  bool in_front = false;
  MoveToRowForced(column, recipe_row);
  m_pPlan->m_pCurrent = NodeOfRow(recipe_row);
  if (m_bDeleteRecipeAfterIngredients) {
    DeleteCurrent(step);
    // A recipe at the top leaves its ingredients at the top, in front of the row that followed it.
    in_front = recipe_row == 0 && GetRowCount() > 0;
    if (GetRowCount() > 0) {
      const int above = in_front ? 0 : recipe_row - 1;
      MoveToRowForced(column, above);
      m_pPlan->m_pCurrent = NodeOfRow(above);
    }
    if (in_front && step) step->m_UndoRedo.m_Add.m_bBefore = 1;
  }
  const auto add_headline = [&](const CString& text) {
    const CPlanHeadlineItem headline(kRecipeLevel, text, 0, 0);
    if (InsertHeadlineCopy(headline, 0, m_pDoc, in_front ? 1 : 0)) AddMoreThanOneUndoAddSteps(step, m_pPlan->GetCurrent());
    in_front = false;
  };
  batch_insert_ = true;
  add_headline(headline_text ? CString(headline_text) : CString(name));
  for (int i = 0; i < list->GetCount(); ++i) {
    const auto* entry = static_cast<const IngredientAmountEntry*>(list->GetAt(i));
    CPlanFoodItem food(entry->m_key);
    food.m_dPortion = 0;
    food.m_dAmount = factor * entry->m_amount;
    food.m_nNumber = static_cast<LONG>(std::lround(food.m_dAmount * 100 / GetItemPortion(food)));
    food.m_dLower = 0;
    food.m_dUpper = std::numeric_limits<double>::max();
    food.m_nPopularity = 3;
    if (InsertFoodCopy(food, 0, m_pDoc, 0)) AddMoreThanOneUndoAddSteps(step, m_pPlan->GetCurrent());
  }
  CString closing;
  closing.Format("Ende Rezept %s", key.GetKeyText().c_str());
  add_headline(closing);
  add_headline("");
  batch_insert_ = false;
  if (!m_bDeleteRecipeAfterIngredients && step) {
    // The kept recipe row goes to 0 g in the same step, so that undo gives it its amount back.
    step->m_nPortionRow = recipe_row;
    step->m_nPortionCol = column;
    step->m_nPortionFirstRow = step->m_nPortionLastRow = recipe_row;
    step->m_dPortionNew = 0;
    step->m_RowsBefore = RowAmountsOf(recipe_row, recipe_row);
    step->m_PortionOld.push_back(GetRowAmount(recipe_row));
  }
  if (!m_bDeleteRecipeAfterIngredients) {
    const int current = GetCurrentRow();
    SetRowAmount(recipe_row, 0);
    MoveToRowForced(column, current);
  }
  EndAddStep(step);
  ResumeInsertMode(kind, reset, after);
  RefreshAllRows();
  MarkModified();
  CWnd* target = view ? static_cast<CWnd*>(view) : GetParent();
  if (target && dynamic_cast<CView*>(target) && target->GetSafeHwnd())
    target->PostMessage(WM_COMMAND, kRecalcEverything, 0);
  return GetCurrentRow();
}

int MyCug::GetCurrentRowKey(CFK* key) {
  const int row = GetCurrentRow();
  if (row >= 0 && key)
    if (const CPlanFoodItem* food = GetFoodOfRow(row)) *key = food->m_key;
  return row;
}

CString MyCug::GetRowName(int row) {
  if (row < 0 || row >= GetRowCount()) return CString();
  return CellText(1, row);
}

CView* MyCug::GetPlanView(CView* view) {
  if (view) return view;
  return dynamic_cast<CView*>(GetParent());
}

namespace {

constexpr WPARAM kReopenIngredients = 22;
constexpr WPARAM kReopenBlsExtension = 23;

bool HasKeyTail(char type) { return type != 0 && std::strchr("?BRUXb", type) != nullptr; }

}  // namespace

int MyCug::HandOverRow(WPARAM code) {
  if (!m_hMenuDialog) return 0;
  // A modified plan goes to the client first; the form is asked for only once it is stored, so that a
  // failed save keeps the plan's changes marked and hands nothing over.
  if (m_pDoc && m_isModified && m_isModified()) {
    if (!m_saveToClient || !m_saveToClient()) return 0;
  }
  ::PostMessage(m_hMenuDialog, WM_USER, code, 0);
  if (m_onSaved) m_onSaved();
  return 1;
}

int MyCug::GoToRecipe(const CFK& key) {
  if (!m_hMenuDialog) return 0;
  const char type = key.GetTypeChar();
  KTSetIniRecipe2(CString(type).c_str(), key.GetProvider().c_str(), HasKeyTail(type) ? key.GetKeyTail().c_str() : "");
  KTWriteIniRecipe();
  return HandOverRow(kReopenIngredients);
}

int MyCug::GoToBlsExtension(const CFK& key) {
  if (!m_hMenuDialog) return 0;
  KTSetIniBLSExt(&key);
  KTWriteIniBLSExt();
  return HandOverRow(kReopenBlsExtension);
}

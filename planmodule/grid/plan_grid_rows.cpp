// The plan grid's rows: a row for a node, the node creations that link a node into the plan and give it
// its row, chain insertion, the refusal under a folded headline, row removal and the insert modes.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "brunok/key_maintenance.h"
#include "common/plan/plan_progress.h"
#include "common/text/string_helpers.h"
#include "grid/plan_grid.h"
#include "gui_display/cursor.h"
#include "gui_display/menu.h"
#include "gui_frame/frame.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "win/interaction.h"

namespace {

// Sent by DeleteGridRow to the topmost window when there is no application object to clear the
// status line through.
constexpr UINT kRowsGoneText = 667;

// The first character of the setting counts, and an empty setting gives a comma.
char DecimalOfSettings() {
  char text[8] = {};
  KTGetIniString(0, text, sizeof text);
  return text[0] ? text[0] : ',';
}

}  // namespace

CString FormatPlanKey(const CFK& key) { return key.GetDisplayText(); }

// The item's own portion wins if it is not 0; otherwise the database's base portion is taken,
// which may itself be 0.
double GetItemAmount(const CPlanFoodItem& food) { return food.m_dPortion != 0 ? food.m_dPortion : food.m_dBasePortion; }

// Made to be divided by, so it is never below 0.1, even if both portions are 0.
// InsertRecipeAsIngredients uses it that way: 25 g of a food with a base portion of 50 give 25 *
// 100 / 50 = 50 for the number.
double GetItemPortion(const CPlanFoodItem& food) {
  const double portion = food.m_dPortion > 0 ? food.m_dPortion : food.m_dBasePortion;
  return portion < 0.1 ? 0.1 : portion;
}

char MyCug::DecimalCharacter() const { return DecimalOfSettings(); }

// ---- rows of nodes ----

CPlanNode* MyCug::NodeOfRow(int row) {
  if (row < 0 || row >= GetRowCount()) return nullptr;
  // Every value written asks for its row's node: the key cell is looked at where it is kept.
  std::optional<CGridCell> copy;
  // The kept cell is read without copying it. The copy is made only if there is none, and lives
  // outside the branch because the pointer below may refer to it.
  const CGridCell* cell = KeptCellRaw(0, row);
  if (!cell) {
    if (GetCellRaw(0, row, &copy.emplace()) != 0) return nullptr;
    cell = &*copy;
  }
  const void* block = cell->GetExtraData();
  // The node pointer stands at the front of the cell's extra data, whatever else the block holds.
  // A block for another kind of row must keep it first, or this reads something else as a node.
  if (!block || cell->GetExtraDataSize() < static_cast<int>(sizeof(CPlanNode*))) return nullptr;
  CPlanNode* node = nullptr;
  std::memcpy(&node, block, sizeof node);
  return node;
}

// The kind is asked before the cast, so a foodstuff row or a row without a node gives null here.
CPlanHeadlineItem* MyCug::GetHeadlineOfRow(int row) {
  CPlanNode* node = NodeOfRow(row);
  return node && node->GetKind() == CPlanNode::kHeadline ? dynamic_cast<CPlanHeadlineItem*>(node) : nullptr;
}

CPlanFoodItem* MyCug::GetFoodOfRow(int row) {
  CPlanNode* node = NodeOfRow(row);
  return node && node->GetKind() == CPlanNode::kItem ? dynamic_cast<CPlanFoodItem*>(node) : nullptr;
}

// Fills a row that exists already. The key cell comes first because it carries the node: until it
// is set, NodeOfRow finds nothing for this row and the values written later have no item to belong
// to.
void MyCug::FillFoodRow(CPlanFoodItem& food, int row) {
  CGridCell key;
  GetCellRaw(0, row, &key);
  if (auto* block = static_cast<CFoodRowData*>(key.AllocExtraData(sizeof(CFoodRowData)))) {
    block->node = &food;
    block->reserved = 0;
  }
  key.SetText(FormatPlanKey(food.m_key).c_str());
  // A food the database gives no base amount keeps its row, so that nothing of the plan is lost; its
  // key stands out and its amounts stay empty until the amount is entered.
  const bool no_base = food.m_dBasePortion == 0;
  if (no_base) key.SetTextColor(kZeroBaseKeyColour);
  SetCell(0, row, &key);
  // Leading blanks and asterisks are taken off for display; the item's own name keeps them.
  SetCellText(1, row, TrimLeftSet(food.ShownName(), " *\t\r\n").c_str());
  SetCellText(2, row, IntToString(food.m_nPopularity).c_str());
  const CString& unit = !food.Text(6).IsEmpty() ? food.Text(6) : food.Text(5);
  SetCellText(4, row, unit.c_str());
  WriteFoodValues(food, row, 0);
  // WriteFoodValues has just filled these two cells, so they can be emptied only after it.
  if (no_base) {
    SetCellText(5, row, "");
    SetCellText(6, row, "");
  }
}

// Makes the row for a node and does not link the node into the plan; the caller does that. A row
// of -1 means the current one. In a grid of five rows, target 2 gives the new row 3, or 2 with
// before set, and target 4 is the last row, so the new one is appended as row 5.
int MyCug::InsertNodeRow(CPlanNode*& node, int row, int before) {
  if (!node) return 0;
  int target = row == -1 ? GetCurrentRow() : row;
  // Held until the end of the method, so that OnQueryCellMove lets the moves caused by the new row
  // through.
  m_bRowInsertPending = 1;
  int column = GetCurrentColumn();
  // Read before LeaveInsertBefore, which sets the flag to 1. The end of the method needs the value
  // from the start.
  const int reset_at_start = m_bResetInsertBeforeRow;
  int new_row = 0;
  if (GetRowCount() == 0) {
    AppendRow();
    new_row = 0;
  } else if (before) {
    if (m_bResetInsertBeforeRow) LeaveInsertBefore(0);
    target = std::clamp(target, 0, GetRowCount() - 1);
    InsertRow(target);
    new_row = target;
  } else if (target < 0 || target >= GetRowCount() - 1) {
    AppendRow();
    new_row = GetRowCount() - 1;
  } else {
    InsertRow(target + 1);
    new_row = target + 1;
  }
  if (node->GetKind() == CPlanNode::kHeadline) {
    if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) FillHeadlineRow(*headline, new_row);
    // The cell to go to is the days cell, not the level cell. For a foodstuff the columns that are
    // not its amounts lead to column 3 in the same way.
    if (column == 0) column = 3;
  } else if (auto* food = dynamic_cast<CPlanFoodItem*>(node)) {
    FillFoodRow(*food, new_row);
    if (column == 0 || column == 1 || column == 2 || column == 4 || column == 5) column = 3;
  }
  // Only an insertion behind the current row takes the current cell along. ToggleFold names its
  // rows, so the cell stays on the headline while the children appear.
  if (row == -1 && !before) {
    m_bForceCellMove = 1;
    MoveToCell(std::clamp(column, 0, GetColumnCount() - 1), new_row);
    m_bForceCellMove = 0;
  }
  // A lasting insert mode, one with the reset flag at 0, is entered again on the row that is
  // current now, so the next insertion works like this one.
  if (!reset_at_start) EnterInsertBefore(GetCurrentRow(), 0);
  m_bRowInsertPending = 0;
  if (!m_bEditing && node->GetKind() == CPlanNode::kHeadline && Area().GetSafeHwnd()) Area().SetFocus();
  return 1;
}

// ---- node creations ----

namespace {

// In front of the current item, which it then becomes; the headlines around it are recalculated.
void InsertBeforeCurrent(CVelmoMain& plan, CPlanNode* node) {
  // Without a current item the new node goes in front of the plan's first one; in an empty plan it
  // becomes the first.
  CPlanNode* current = plan.m_pCurrent ? plan.m_pCurrent : plan.m_pFirst;
  if (current) {
    // The headlines above the old item are marked before the chain changes, those above the new
    // node after it, and the visit at the end then adds them up again.
    current->MarkDirtyUp();
    const bool was_first = current == plan.m_pFirst;
    current->InsertListBefore(node);
    // The plan would otherwise still start at the old item and lose the new node from its chain.
    if (was_first) plan.m_pFirst = node;
  } else {
    plan.m_pFirst = node;
  }
  plan.m_pCurrent = node;
  node->MarkDirtyUp();
  plan.m_pFirst->VisitChain(&plan.m_nMode);
}

void LinkIntoPlan(CVelmoMain& plan, CPlanNode* node, bool before) {
  if (before)
    InsertBeforeCurrent(plan, node);
  else
    plan.InsertChainAfterCurrent(node);
}

}  // namespace

// The plan gets a copy, and the source stays with the caller. The sums are sized to the nutrient
// columns before the visit, which fills them. Insertion goes in front if the caller asks for it or
// the insert mode says so.
int MyCug::InsertHeadlineCopy(const CPlanHeadlineItem& source, LONG mode, CDocument*, int before) {
  if (!m_pPlan) return 0;
  auto* headline = new CPlanHeadlineItem(source.m_nLevel, source.m_strTitle, source.m_wFlags, source.m_wDays);
  headline->AssignFrom(source);
  headline->m_sums.SetSize(m_nNutCodes);
  headline->SetDirty();
  LONG value = mode;
  headline->Visit(&value);
  const bool in_front = before || m_bInsertBeforeRow;
  LinkIntoPlan(*m_pPlan, headline, in_front);
  CPlanNode* node = headline;
  const int result = InsertNodeRow(node, -1, in_front ? 1 : 0);
  // During a batch the caller refreshes once at the end, which spares a pass over the rows above
  // for each item.
  if (!batch_insert_) RefreshRowsFromCurrent(0);
  MarkModified();
  return result;
}

int MyCug::InsertNewFoodRow(const CFK& key, LONG mode, CDocument*, int before) {
  if (!m_pPlan) return 0;
  (void)mode;
  auto* food = new CPlanFoodItem(key);
  // A new food starts without an amount, with bounds from 0 to the largest double, which means no
  // upper limit.
  food->m_dPortion = 0;
  food->m_dAmount = 0;
  food->m_dLower = 0;
  food->m_dUpper = std::numeric_limits<double>::max();
  food->m_nNumber = 0;
  food->m_nPopularity = 3;
  food->m_nFilterMark = 0;
  const bool in_front = before || m_bInsertBeforeRow;
  LinkIntoPlan(*m_pPlan, food, in_front);
  CPlanNode* node = food;
  const int result = InsertNodeRow(node, -1, in_front ? 1 : 0);
  if (!batch_insert_) RefreshRowsFromCurrent(0);
  MarkModified();
  return result;
}

int MyCug::InsertFoodCopy(const CPlanFoodItem& source, LONG mode, CDocument*, int before) {
  if (!m_pPlan) return 0;
  // Clone is not const, hence the cast; the source is not changed here. The fields are then set
  // one by one from the source.
  CPlanFoodItem* food = static_cast<CPlanFoodItem*>(const_cast<CPlanFoodItem&>(source).Clone());
  food->m_key = source.m_key;
  for (int n = 1; n <= CPlanFoodItem::kTexts; ++n) food->Text(n) = source.Text(n);
  food->m_dBasePortion = source.m_dBasePortion;
  food->m_dPortion = source.m_dPortion;
  food->m_dAmount = source.m_dAmount;
  food->m_dLower = source.m_dLower;
  food->m_dUpper = source.m_dUpper;
  food->m_nNumber = source.m_nNumber;
  food->m_nPopularity = source.m_nPopularity;
  food->m_nutrients.Copy(source.m_nutrients);
  food->m_nFilterMark = source.m_nFilterMark;
  const bool in_front = before || m_bInsertBeforeRow;
  LinkIntoPlan(*m_pPlan, food, in_front);
  CPlanNode* node = food;
  const int result = InsertNodeRow(node, -1, in_front ? 1 : 0);
  food->m_nutrients.SetSize(m_nNutCodes);
  // Read anew, the row shows the read values; a copy taken as it is shows them from its fill already.
  if (mode != 0) {
    LONG value = mode;
    food->Refresh(&value);
    // Relies on InsertNodeRow having left the new row as the current one.
    RefreshItemValues(GetCurrentRow());
  }
  if (!batch_insert_) RefreshRowsFromCurrent(0);
  MarkModified();
  return result;
}

// Returns 1, with a message, if the insertion must not happen. With a folded headline of level 3
// as the current item, a foodstuff or a headline of level 2 is refused, while headlines of levels
// 3 and 5 pass.
int MyCug::RefuseFoldedTarget(const CPlanNode* node) {
  const CPlanNode* current = m_pPlan ? m_pPlan->GetCurrent() : nullptr;
  const auto* folded = current ? dynamic_cast<const CPlanHeadlineItem*>(current) : nullptr;
  if (!folded || !folded->IsFolded()) return 0;
  if (const auto* headline = dynamic_cast<const CPlanHeadlineItem*>(node);
      headline && headline->m_nLevel >= folded->m_nLevel)
    return 0;
  win::ShowMessageBox(GetSafeHwnd(),
                      "In 'eingeklappte' Eintr\xE4ge im Plan k\xF6nnen keine Lebensmittel eingef\xFCgt werden.\n\n "
                      "Zum Einf\xFCgen den Eintrag zuerst wieder ausklappen.",
                      KTGetProgName(), MB_OK);
  return 1;
}

// Disables the frame window and its first five menus for as long as the object lives, and keeps
// their former states. Without a view or frame it does nothing. The frame must outlive the object,
// since the destructor uses it again.
FrameBusy::FrameBusy(CWnd& grid) {
  auto* view = dynamic_cast<CView*>(grid.GetParent());
  frame_ = view && view->GetParentFrame() && view->GetParentFrame()->GetSafeHwnd() ? view->GetParentFrame() : nullptr;
  menu_ = frame_ ? frame_->GetMenu() : nullptr;
  frame_enabled_ = frame_ ? frame_->IsWindowEnabled() : FALSE;
  if (menu_) {
    for (UINT i = 0; i < 5; ++i) menu_states_[i] = ::EnableMenuItem(menu_, i, MF_BYPOSITION | MF_GRAYED);
    frame_->DrawMenuBar();
  }
  if (frame_) frame_->EnableWindow(FALSE);
}

FrameBusy::~FrameBusy() {
  if (menu_) {
    // EnableMenuItem gives 0xFFFFFFFF for a position that does not exist, so a menu with fewer
    // than five entries is left alone there.
    for (UINT i = 0; i < 5; ++i)
      if (menu_states_[i] != 0xFFFFFFFF)
        ::EnableMenuItem(menu_, i, MF_BYPOSITION | (menu_states_[i] & (MF_GRAYED | MF_DISABLED)));
    frame_->DrawMenuBar();
  }
  // Gives back the former state instead of enabling: with two objects nested, the inner one leaves
  // the frame disabled for the outer one.
  if (frame_) frame_->EnableWindow(frame_enabled_);
}

// Puts the chain behind the last row whatever the user has set. The insert mode is set aside so
// that nothing goes in front, and the selection is dropped because InsertChain would replace the
// selected rows. The mode comes back afterwards.
void MyCug::AppendChain(CPlanNode* chain) {
  if (!chain || !m_pPlan) return;
  EndEdit();
  const CInsertModeState mode = InsertModeState();
  ResetInsertMode();
  if (GetRowCount() > 0) MoveToRowForced(GetCurrentColumn(), GetRowCount() - 1);
  m_nSelAnchorRow = m_nSelEndRow = -1;
  InsertChain(chain, 0);
  SetInsertModeState(mode);
}

// Inserts copies of the chain's nodes as one undo step, or new foods made from their keys if
// by_key is set; the chain itself stays with the caller. Refusal is tested before anything
// changes. The walk begins at the first sibling, so a node from the middle of a chain may be
// passed.
void MyCug::InsertChain(CPlanNode* chain, int by_key) {
  if (!chain || !m_pPlan || RefuseFoldedTarget(chain)) return;
  const bool editing = m_bEditing != 0;
  EndEdit();
  const int column = GetCurrentColumn();
  // A dialog that inserts keeps its owner disabled: the frame gets back the state it had.
  {
    const FrameBusy busy(*this);
    m_bInsertingChain = 1;
    CPlanNode* first = chain->FirstSibling();
    // The mark is set on the source nodes for the time of the insertion and taken off again at the
    // end.
    for (CPlanNode* node = first; node; node = node->GetNext()) node->m_pMark = this;
    const bool range = HasRange() && GetRowCount() > 0;
    const int range_steps = range ? std::abs(m_nSelEndRow - m_nSelAnchorRow) : 0;
    std::unique_ptr<CPlanProgress> own;
    BeginProgress(first->CountSiblings() + range_steps, T(3001028), T(3001024), own);
    CUndoRedoMenuStep* step = BeginAddStep(nullptr);
    int kind = 0, reset = 1, after = 0;
    SuspendInsertMode(&kind, &reset, &after);
    // The chain replaces a selected range; from the top, it goes in front of the first row left.
    const bool at_top = range && DeleteSelectedRange(step) < 0 && GetRowCount() > 0;
    // Undo and redo have to know that the chain stands in front of a row and not behind one.
    if (at_top && step) step->m_UndoRedo.m_Add.m_bBefore = 1;
    // The row in front of the first inserted one, so that start plus the count gives the last:
    // from row 4, three nodes take rows 5 to 7, and in an empty grid -1 + 3 gives row 2.
    const int start = GetRowCount() == 0 || at_top ? -1 : GetCurrentRow();
    int walked = 0;
    bool failed = false;
    // Every row is refreshed once the chain is in.
    batch_insert_ = true;
    for (CPlanNode* node = first; node; node = node->GetNext()) {
      // Only the first node goes in front of the remaining row. The others follow it, as it has
      // become the current item.
      const int before = at_top && walked == 0 ? 1 : 0;
      int result = 1;
      if (auto* headline = dynamic_cast<CPlanHeadlineItem*>(node)) {
        result = InsertHeadlineCopy(*headline, 1, m_pDoc, before);
      } else if (auto* food = dynamic_cast<CPlanFoodItem*>(node)) {
        // Heading entries of the protocols have no place in a plan.
        if (food->m_key.GetTypeChar() == 'U') {
          ++walked;
          StepProgress();
          continue;
        }
        result = by_key ? InsertNewFoodRow(food->m_key, 1, m_pDoc, before) : InsertFoodCopy(*food, 1, m_pDoc, before);
      }
      // A failure ends the walk, but the rows already in stay and belong to the undo step. The
      // message waits until the step is closed.
      if (result == 0) {
        failed = true;
        break;
      }
      ++walked;
      AddMoreThanOneUndoAddSteps(step, m_pPlan->GetCurrent());
      PaintRowMark(start + walked, m_nMarkingMode);
      StepProgress();
    }
    batch_insert_ = false;
    EndAddStep(step);
    ResumeInsertMode(kind, reset, after);
    if (failed)
      win::ShowMessageBox(GetSafeHwnd(), "Fehler bei Lebensmittel einf\xFCgen ", KTGetProgName(),
                          MB_OK | MB_SYSTEMMODAL);
    PaintAllRowMarks(m_nMarkingMode);
    RefreshAllRows();
    // ResumeInsertMode has brought the insert mode back, and a normal move could be refused to
    // leave that mode. The forced one goes through.
    m_bForceCellMove = 1;
    MoveToCell(std::clamp(column, 0, GetColumnCount() - 1), std::clamp(start + walked, 0, GetRowCount() - 1));
    m_bForceCellMove = 0;
    ClearSelection();
    m_nSelAnchorRow = start + walked;
    m_nSelEndRow = -1;
    EndProgress(own);
    for (CPlanNode* node = first; node; node = node->GetNext()) node->m_pMark = nullptr;
    m_bInsertingChain = 0;
    MarkModified();
  }
  // Comes after the block, whose end enables the frame again; an edit or the focus should not
  // start in a disabled window.
  if (editing) StartEdit();
  if (GetSafeHwnd()) SetFocus();
}

// ---- removal ----

int MyCug::DeleteSelectedRange(CUndoRedoMenuStep* step) {
  // The selection may have been drawn upwards: anchor 7 and end 4 give rows 4 to 7 and the result
  // 3. A range from the top gives -1, which tells InsertChain to insert in front.
  const int first = std::clamp(std::min(m_nSelAnchorRow, m_nSelEndRow), 0, GetRowCount() - 1);
  const int last = std::clamp(std::max(m_nSelAnchorRow, m_nSelEndRow), 0, GetRowCount() - 1);
  ClearSelection();
  OwnedChain cut(RemoveRows(first, last, step, false, 1));
  m_nSelAnchorRow = m_nSelEndRow = -1;
  const int current = first - 1;
  // The plan's current item is the row before the range, or the first row left when it began at the top.
  if (GetRowCount() > 0) {
    m_pPlan->m_pCurrent = NodeOfRow(std::max(current, 0));
    MoveToRowForced(std::max(GetCurrentColumn(), 0), std::max(current, 0));
  }
  return current;
}

namespace {

// Recipes and own foods are counted as used by the plans that hold them.
bool IsCountedUse(const CFK& key) {
  const char type = key.GetTypeChar();
  const char type_text[2] = {type, '\0'};
  const char* text = key.RawText();
  const bool new_form = KTTestIfNewFK(type_text, text + 1) != 0;
  // In the new form of key the type alone decides; in the old one position 8 must fit as well. The
  // extra tests for zero are needed because strchr also finds the closing zero of its string.
  return new_form ? (type == 'R' || type == 'X')
                  : (std::strchr("?BRUXb", type) && type && std::strchr("0234", text[8]) && text[8]);
}

// The type letter and the Art character (position 8 of the key text).
bool KeyIs(const CFK& key, char type, const char* arts_of_b) {
  const char art = key.RawText()[8];
  // A key of type b belongs to a group by its character at position 8: with "0" it counts as a
  // recipe, with "234" as an extension food.
  return key.GetTypeChar() == type || (key.GetTypeChar() == 'b' && art && std::strchr(arts_of_b, art));
}

}  // namespace

// Takes back the recipe uses that a node leaving the plan had counted, and goes down through its
// children. Folding must not come here, since its nodes stay in the plan.
void MyCug::ReleaseNodeRecipes(CPlanNode& node) {
  if (const auto* food = dynamic_cast<const CPlanFoodItem*>(&node)) {
    if (IsCountedUse(food->m_key)) BrunokRemoveRecipeFromPlan(&m_clientKey, &food->m_key);
    return;
  }
  // A folded headline takes the nodes it holds out of the plan with it.
  if (const auto* headline = dynamic_cast<const CPlanHeadline*>(&node))
    for (CPlanNode* child = headline->GetChildren(); child; child = child->GetNext()) ReleaseNodeRecipes(*child);
}

void MyCug::ReleaseRowRecipe(int row) {
  if (CPlanNode* node = NodeOfRow(row)) ReleaseNodeRecipes(*node);
}

// The key is written only on a match and may be null if the caller wants just the answer.
// IsBlsExtensionRow works the same way.
int MyCug::IsRecipeRow(int row, CFK* key) {
  const CPlanFoodItem* food = row >= 0 ? GetFoodOfRow(row) : nullptr;
  if (!food || !KeyIs(food->m_key, 'R', "0")) return 0;
  if (key) *key = food->m_key;
  return 1;
}

int MyCug::IsBlsExtensionRow(int row, CFK* key) {
  const CPlanFoodItem* food = row >= 0 ? GetFoodOfRow(row) : nullptr;
  if (!food || !KeyIs(food->m_key, 'X', "234")) return 0;
  if (key) *key = food->m_key;
  return 1;
}

// Removes the grid's row alone. The node and its recipe uses are untouched, which is why
// ToggleFold can use it to hide children.
int MyCug::DeleteGridRow(int row) {
  const int result = DeleteRow(row);
  if (GetRowCount() > 0) ShowRowPosition(std::max(row - 1, 0));
  if (GetRowCount() == 0 && GetSafeHwnd()) {
    // The status line's row position goes with the last row: the main frame hears the empty text.
    if (CVelmoApp* app = CVelmoApp::Current()) {
      app->SetStatusText("");
    } else {
      HWND top = GetSafeHwnd();
      while (::GetParent(top)) top = ::GetParent(top);
      ::SendMessage(top, WM_USER, kRowsGoneText, 0);
    }
  }
  return result;
}

CString MyCug::GetRowPositionText(int row) {
  CString text;
  // Rows count from 0 but are shown from 1: row 4 of 20 gives "5 / 20". A row of -2 stands for the
  // current one.
  text.Format("%d / %d", (row == -2 ? GetCurrentRow() : row) + 1, GetRowCount());
  return text;
}

void MyCug::ShowRowPosition(int row) {
  if (CVelmoApp* app = CVelmoApp::Current()) app->SetStatusText(GetRowPositionText(row).c_str());
}

// ---- insert modes ----

void MyCug::SetRowHighlight(COLORREF colour, int row) {
  if (row < 0 || row >= GetRowCount()) return;
  // One row may now differ from the rest, so the colour noted for the whole grid no longer holds
  // and PaintInsertMode will paint again.
  all_rows_highlight_ = kNoHighlight;
  for (int column = -1; column < GetColumnCount(); ++column) SetCellHighlightBackColor(column, row, colour);
  RedrawRow(row);
}

// The default cell gets the colour too, for cells that take their look from it. The note is
// written last, because each SetRowHighlight call clears it.
void MyCug::SetHighlightAllRows(COLORREF colour) {
  CGridCell cell;
  GetDefaultCell(&cell);
  cell.SetHighlightBackColor(colour);
  SetDefaultCell(&cell);
  for (int row = 0; row < GetRowCount(); ++row) SetRowHighlight(colour, row);
  all_rows_highlight_ = colour;
}

// With reset at 1 the mode lasts until the next move to another row, which UpdateInsertModeOnMove
// uses up to leave it. With 0 it stays on from row to row.
void MyCug::EnterInsertBefore(int row, int reset) {
  m_bInsertBeforeRow = 1;
  m_bResetInsertBeforeRow = reset;
  SetRowHighlight(kInsertBeforeHighlight, row);
}

// Colours just the given row; the callers that need the others repainted use PaintInsertMode.
void MyCug::LeaveInsertBefore(int row) {
  m_bInsertBeforeRow = 0;
  m_bResetInsertBeforeRow = 1;
  SetRowHighlight(m_crDefaultHighlight, row);
}

void MyCug::PaintInsertMode() {
  const COLORREF colour = m_bInsertBeforeRow ? kInsertBeforeHighlight : m_crDefaultHighlight;
  // Every move asks for it: rows that show the colour already are left alone.
  if (colour != all_rows_highlight_) SetHighlightAllRows(colour);
}

// Going up from the first row makes it possible to insert in front of it. The mode is of the kind
// that ends with the next move.
void MyCug::OnBeforeFirstRow(int, int) {
  if (!m_bInsertBeforeRow && m_bResetInsertBeforeRow) {
    EnterInsertBefore(0, 1);
    m_bEnteredInsertMode = 1;
  }
}

void MyCug::OnPastLastRow(int, int, int) {
  // In the lasting insert-before mode nothing could be added behind the last row, so going past it
  // switches to inserting after.
  if (!m_bResetInsertBeforeRow && GetCurrentRow() == GetRowCount() - 1) {
    m_bInsertAfterRow = 1;
    m_bInsertBeforeRow = 0;
    SetRowHighlight(m_crDefaultHighlight, GetCurrentRow());
    m_bEnteredInsertMode = 1;
  }
}

// Returns 0 if the move is spent on changing the mode, so the user stays on the row and sees its
// colour change. Leaving the passing insert-before mode is one such case, going back from
// insert-after to insert-before on the last row the other. Moves within a row change nothing.
int MyCug::UpdateInsertModeOnMove(int old_row, int new_row) {
  if (old_row == new_row) return 1;
  if (m_bInsertBeforeRow && m_bResetInsertBeforeRow) {
    LeaveInsertBefore(0);
    PaintInsertMode();
    return 0;
  }
  if (m_bInsertAfterRow && old_row == GetRowCount() - 1) {
    m_bInsertAfterRow = 0;
    m_bInsertBeforeRow = 1;
    SetRowHighlight(kInsertBeforeHighlight, GetCurrentRow());
    PaintInsertMode();
    return 0;
  }
  return 1;
}

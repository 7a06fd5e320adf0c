// The plan grid's notifications: the move guard (insert mode, edit continuation, the plan's current item),
// the row selection that follows the moves, the clicks on cells, headings and the corner, folding, the
// spin buttons of the level and day cells, and the popup menu of a row with its commands.

#include <algorithm>
#include <cstring>

#include "grid/plan_grid.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "gui_frame/frame.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"

namespace {

// The grid posts this and the next command to its own window from OnCellChanged. Posting instead
// of calling lets the cell move finish before the edit is stopped or started again.
constexpr UINT kStopEditContinue = 998;
constexpr UINT kContinueEdit = 999;
constexpr UINT kPersonsCommand = 3155;
// OnColumnChanged steps over a column narrower than this: a width of 5 is passed, a width of 6 is
// stopped at.
constexpr int kNarrowColumn = 6;
constexpr int kSpinUp = kCellEventButtonUp;
constexpr int kSpinDown = kCellEventButtonDown;

constexpr UINT kColourSettings = 3020;
constexpr UINT kDailyAverage = 3112;
constexpr UINT kDeleteRecipeAfterIngredients = 3151;
constexpr UINT kGoToRecipe = 3139;
constexpr UINT kCopyRecipeIngredients = 3140;
constexpr UINT kGoToBlsExtension = 3168;

// The bar option items of a headline's popup menu, each with its text and option bit; 0 a separator.
struct BeamItem {
  UINT command;
  LONG text;
  LONG bit;
};
// The order here is the order in the menu. BuildBeamPopup adds the items from this table,
// PreparePopup sets their check marks from it and BeamBitOf finds the option bit, so the three
// stay in step through it.
constexpr BeamItem kBeamItems[] = {
    {3026, 3000341, kBeamRecommendation},        {0, 0, 0},
    {3027, 3000342, kBeamEvaluationValue},       {3028, 3000343, kBeamEvaluationBar},
    {3029, 3000344, kBeamEvaluationInOneLine},   {0, 0, 0},
    {3030, 3000345, kBeamPercentValue},          {3031, 3000346, kBeamPercentBar},
    {3032, 3000347, kBeamPercentInOneLine},      {0, 0, 0},
    {3066, 3000348, kBeamNewFuzzyBar},           {0, 0, 0},
    {kDailyAverage, 3000422, kBeamDailyAverage}, {0, 0, 0},
};

// Gives 0 for a command that is no bar option. The callers take 0 as "not one of these", so an
// item with a command must not carry the bit 0.
LONG BeamBitOf(UINT command) {
  for (const BeamItem& item : kBeamItems)
    if (item.command != 0 && item.command == command) return item.bit;
  return 0;
}

// Without an application object editing is allowed.
bool CanEdit() {
  const CVelmoApp* app = CVelmoApp::Current();
  return !app || app->m_bCanEdit;
}

// A move made by the program does not count even while Shift is held, so rows the code walks
// through do not stretch the user's selection.
bool ShiftMove(const GridState& state) {
  return (state.move_modifiers & MK_SHIFT) != 0 && state.moveSource != kGridMoveByProgram;
}

}  // namespace

// ---- the move guard ----

int MyCug::OnQueryCellMove(int column, int row, int new_column, int new_row) {
  if (m_bLoadingPlan) return 1;  // the attach's own moves
  // A counter of moves to refuse, where a negative value means off. With 2, the next two moves are
  // refused; the third finds 0, sets it to -1 and goes through the normal checks below.
  if (m_nSkipCellMoves >= 0) {
    const bool skip = m_nSkipCellMoves > 0;
    --m_nSkipCellMoves;
    if (skip) return 0;
  }
  if (GetRowCount() == 0) return 0;
  // The edit ends before the guard decides, so it is closed even when the move is then refused.
  EndEdit();
  // InsertNodeRow holds this flag while it adds a row and moves to it. Such moves must not switch
  // the insert mode or use up the edit flags, so they pass here.
  if (m_bRowInsertPending) {
    ShowRowPosition(new_row);
    return 1;
  }
  // A 0 means that the move was used up by a change of insert mode and the cell stays. The mode is
  // updated first, so a forced move changes it too but still goes through.
  if (!UpdateInsertModeOnMove(row, new_row) && !m_bForceCellMove) return 0;
  // Leaving a headline's level or days cell takes back the button type that a click gave it, if
  // that column is set to be hidden.
  if (new_column != column || new_row != row) {
    if (column == 0 && m_bHideLevel && IsHeadlineRow(row)) {
      SetCellTypeId(0, row, kCellTypeArrow);
      SetCellText(0, row, "");
      RedrawCell(0, row);
    }
    if (column == 3 && m_bHideDaysColumn && IsHeadlineRow(row)) {
      SetCellTypeId(3, row, kCellTypeStandard);
      RedrawCell(3, row);
    }
  }
  // A move to another row is not refused below this point, so the plan's current item does not run
  // ahead of the grid's row.
  if (m_bTrackCurrentItem && m_pPlan && new_row != row) m_pPlan->m_pCurrent = NodeOfRow(new_row);
  bool allowed = true;
  if (new_row == row) {
    if (column == m_nLastNutCol && m_bValueEdited) {
      m_bValueEdited = 0;
      allowed = new_column <= column;  // no wrap into the first columns of the same row
    } else if (column == 1 && m_bValueEdited) {
      m_bValueEdited = 0;
      allowed = new_column != 0;
    }
  }
  PaintInsertMode();
  if (allowed) ShowRowPosition(new_row);
  // Leaves word for OnCellClick, which follows the move and could not tell from the cell numbers
  // alone that this press had changed the cell.
  if (allowed && State().moveSource == kGridMoveByClick) press_moved_cell_ = true;
  return allowed ? 1 : 0;
}

// Keeps the direction of the move, 1 for right, 2 for left and 0 for none, and uses it to pass
// narrow columns. If column 5 is narrow, coming from 4 goes on to 6 and coming from 6 goes on to
// 4. A narrow column at the edge of the grid is stayed on, since there is nothing beyond it.
void MyCug::OnColumnChanged(int old_column, int new_column) {
  m_nCurCol = new_column;
  m_nColMoveDir = new_column > old_column ? 1 : new_column < old_column ? 2 : 0;
  int width = 0;
  GetColumnWidth(new_column, &width);
  if (width >= kNarrowColumn || m_nColMoveDir == 0) return;
  const int next = new_column + (m_nColMoveDir == 1 ? 1 : -1);
  if (next >= 0 && next < GetColumnCount()) MoveToColumn(next);
}

// A plain move drops the selection and makes the new row the anchor for a later Shift move; an end
// row of -1 means that there is no range yet. Moves during a chain insertion count as plain ones,
// whatever keys are held.
void MyCug::OnRowChanged(int old_row, int new_row) {
  m_nCurRow = new_row;
  if (new_row != old_row) m_bEnteredInsertMode = 0;
  if (!ShiftMove(State()) || m_bInsertingChain) {
    ClearSelection();
    m_nSelAnchorRow = new_row;
    m_nSelEndRow = -1;
  } else {
    ExtendSelection(new_row);
    PaintSelection();
  }
}

void MyCug::OnCellChanged(int old_column, int new_column, int old_row, int new_row) {
  m_nCurCol = new_column;
  m_nCurRow = new_row;
  // The edit goes on in the next cell only if the last one was committed and continuation is not
  // barred.
  if (!m_bEditCommitted || m_bNoEditContinue) return;
  // The level and days cells of a headline are worked with spin buttons, so the running edit stops
  // there.
  if (IsHeadlineRow(new_row) && (new_column == 0 || new_column == 3)) {
    PostMessage(WM_COMMAND, kStopEditContinue, 0);
    return;
  }
  // The edit goes on in two cases: stepping from a headline to a foodstuff row, or from a cell
  // that could not be edited to one that can. For other moves nothing is posted.
  const bool into_food = IsHeadlineRow(old_row) && GetFoodOfRow(new_row);
  const bool into_editable = !IsCellEditable(old_column, old_row) && IsCellEditable(new_column, new_row);
  if (into_food || into_editable) PostMessage(WM_COMMAND, kContinueEdit, 0);
}

int MyCug::OnEditMoveNext(int column, int row, int* new_column, int* new_row) {
  // A wrap is a step to column 0 of the same row. With 12 as the last nutrient column, 12 to 0
  // becomes 12 to 12 after an edited value. The edit flag is read but not cleared here, and
  // OnQueryCellMove then clears it and accepts the move, because the column did not grow.
  const bool wrapped = new_column && new_row && *new_row == row && *new_column < column && *new_column == 0;
  // The edit goes on in the same cell.
  if (wrapped && column == m_nLastNutCol && m_bValueEdited) *new_column = column;
  return 1;
}

// The new width goes into the plan's own column list, so that it belongs to the plan and not just
// to this window. Columns beyond the list are ignored.
void MyCug::OnColumnResized(int column, int* width) {
  CArrayColNut* list = m_pPlan ? m_pPlan->m_header.m_pColumns.get() : nullptr;
  if (width && list && column >= 0 && column < list->GetSize()) list->GetAt(column)->m_nWidth = *width;
}

// ---- clicks ----

void MyCug::OnCellClick(int column, int row, int down, RECT*, POINT*, int type_result) {
  // A press that moved the current cell makes this click a move only.
  if (press_moved_cell_ || column != m_nCurCol || row != m_nCurRow) m_bClickMovedCell = 1;
  press_moved_cell_ = false;
  // The press ends here and the release does the work below. Until then m_bClickMovedCell carries
  // the fact that the press had moved the cell.
  if (down) return;
  // A release that starts no edit leaves no refusal behind for the next one.
  const auto no_edit = [this] { m_bClickMovedCell = 0; };
  if (column < 0 || row < 0 || type_result == kCellTypeHandled) return no_edit();
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  // A click on either cell gives the days cell its button type and text. The height is set before
  // painting, because the bars are drawn into the row's new size.
  if (headline && (column == 0 || column == 3)) {
    SetCellTypeId(3, row, kCellTypeButton);
    SetCellText(3, row, FormatDaysText(*headline).c_str());
    UpdateRowHeight(row, headline);
    PaintHeadlineRow(row);
    RedrawCell(0, row);
    RedrawCell(3, row);
    return no_edit();
  }
  // A click on column 2 of a headline is led on to the days cell beside it.
  if (headline && column == 2) {
    MoveToCell(3, row);
    return no_edit();
  }
  if (!CanEdit()) return no_edit();
  // The key of a foodstuff is not edited in place: the click moves to column 6 first, since
  // StartEdit works on the current cell.
  if (GetFoodOfRow(row) && column == 0) MoveToCell(6, row);
  StartEdit();
  // Selects the whole text, so that typing replaces it. StartEdit may have opened no edit window,
  // hence the test.
  if (Editor().GetSafeHwnd()) Editor().SetSel(0, -1);
}

void MyCug::OnCellDoubleClick(int column, int row, RECT*, POINT*, int) {
  if (column != 0) return;
  // The test fills the key as well as answering, so the key is valid only inside this branch.
  if (CFK key; IsRecipeRow(row, &key)) {
    GoToRecipe(key);
    return;
  }
  if (CFK key; IsBlsExtensionRow(row, &key)) {
    GoToBlsExtension(key);
    return;
  }
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  if (!headline) return;
  const CString text = FormatLevelText(*headline);
  SetCellTypeId(0, row, kCellTypeButton);
  SetCellText(0, row, text.c_str());
  // The side heading of a headline shows the first character of its level text. Code that changes
  // the level cell must set both, as ToggleFold and SpinLevel do.
  SetCellText(-1, row, text.Left(1).c_str());
  if (m_bHideLevel)
    SetBeamCell(*headline, row);
  else
    PaintHeadlineRow(row);
  RedrawRow(row);
}

void MyCug::OnTopHeadingClick(int column, int down) {
  if (column != 3) return;
  SetCellBorderStyle(3, -1, down ? kGridBorderSunken : kGridBorderRaised);
  TopHeading().Update();
  // The border follows both press and release, but the command goes out on the press. It is
  // posted, so the heading has finished its click before a dialog can open.
  if (!down) return;
  // The persons dialog is the view's.
  if (CWnd* view = GetParent(); view && view->GetSafeHwnd()) view->PostMessage(WM_COMMAND, kPersonsCommand, 0);
}

void MyCug::OnSideHeadingClick(int row, int down) {
  if (GetRowCount() == 0 || row == -1) return;
  EndEdit();
  if (down) {
    if (!IsHeadlineRow(row)) return;
    SetCellBorderStyle(-1, row, kGridBorderSunken);
    SideHeading().Update();
    // The release may come over another row, so the pressed row is remembered and its border
    // raised from here.
    m_nPressedSideRow = row;
    return;
  }
  if (m_nPressedSideRow >= 0) {
    SetCellBorderStyle(-1, m_nPressedSideRow, kGridBorderRaised);
    SideHeading().Update();
  }
  // Any negative value means that no row is pressed; -1 is avoided as it names the top heading.
  m_nPressedSideRow = -2;
  // A result other than 0 means that the move did not happen, and then neither the level cell nor
  // an edit is opened on the wrong row.
  if (MoveToCell(std::max(GetCurrentColumn(), 0), row) != 0) return;
  if (IsHeadlineRow(row))
    SetLevelCellTypeAt(0);
  else if (CanEdit())
    StartEdit();
}

void MyCug::OnSideHeadingDoubleClick(int row) {
  if (IsHeadlineRow(row)) ToggleFoldWithUndo(row);
}

void MyCug::OnCornerClick(int down) {
  SetCellBorderStyle(-1, -1, down ? kGridBorderSunken : kGridBorderRaised);
  Corner().Invalidate();
  // The selection is toggled on the release, so press and release together toggle it once.
  if (!down) ToggleSelectAll();
}

void MyCug::OnGridKeyDown(UINT* key, int) {
  if (!key || !*key) return;
  auto* view = dynamic_cast<CView*>(GetParent());
  CFrameWnd* frame = view ? view->GetParentFrame() : nullptr;
  // The frame's accelerators come before the grid. A key they take is set to 0, which tells the
  // caller that it is used up.
  if (frame && frame->TranslateAccelerator(*key)) {
    *key = 0;
    return;
  }
  // Esc outside an edit: back to the menu dialog's plan button.
  if (*key == VK_ESCAPE && !m_bEditing && m_hMenuDialog) {
    FocusMenuPlanButton();
    *key = 0;
  }
}

// ---- folding ----

void MyCug::SetCurrentItem(int, CPlanNode* node) {
  if (m_pPlan) m_pPlan->m_pCurrent = node;
}

// Returns 0 for a row that is no headline, but the plan's current item has been set to that row's
// node by then.
int MyCug::ToggleFold(int row) {
  CPlanNode* node = NodeOfRow(row);
  SetCurrentItem(row, node);
  auto* headline = dynamic_cast<CPlanHeadlineItem*>(node);
  if (!headline || !m_pPlan) return 0;
  if (headline->IsFolded()) {
    const int count = headline->Unfold();
    // Unfolding leaves the children behind the headline in the plan, and the walk starts from it
    // as the current item. For row 4 with three children, InsertNodeRow is given 4, 5 and 6 and
    // puts the new rows at 5, 6 and 7.
    for (int i = 0; i < count; ++i) {
      if (!m_pPlan->MoveCurrent(FALSE, 1, FALSE)) break;
      CPlanNode* shown = m_pPlan->GetCurrent();
      InsertNodeRow(shown, row + i, 0);
      PaintRowMark(row + i + 1, m_nMarkingMode);
    }
    // The walk has moved the current item to the last child shown, so it is set back to the
    // headline.
    m_pPlan->m_pCurrent = headline;
    MoveToRowForced(m_nCurCol, row);
  } else {
    // The folded rows keep their recipe uses: their nodes stay in the plan, inside the headline.
    const int count = headline->Fold();
    // The row below the headline is deleted again and again, because the rest move up after each
    // deletion.
    for (int i = 0; i < count && row + 1 < GetRowCount(); ++i) DeleteGridRow(row + 1);
  }
  const CString text = FormatLevelText(*headline);
  if (!m_bHideLevel) SetCellText(0, row, text.c_str());
  SetCellText(-1, row, text.Left(1).c_str());
  RedrawRow(row);
  MarkModified();
  return 1;
}

int MyCug::ToggleFoldWithUndo(int row) {
  if (!IsHeadlineRow(row)) return 0;
  // The step is opened after the headline test, so a double click on another row leaves no empty
  // step. The row number is enough to store, as toggling it once more reverses the change.
  CUndoRedoMenuStep* step = BeginUndoStep();
  if (step) step->m_nFoldRow = row;
  const int result = ToggleFold(row);
  EndUndoStep(step);
  return result;
}

// ---- spin buttons ----

void MyCug::OnCellTypeEvent(int type_id, int column, int row, int message, LPARAM parameter) {
  if ((message == kSpinUp || message == kSpinDown) && IsHeadlineRow(row)) {
    if (column == 0) SpinLevel(row, message);
    if (column == 3) SpinDays(row, message);
  }
  CCellGrid::OnCellTypeEvent(type_id, column, row, message, parameter);
}

void MyCug::SpinLevel(int row, int message) {
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  if (!headline || !m_pPlan || (message == kSpinUp && headline->m_nLevel >= CPlanHeadline::kMaxLevel)) return;
  // The old level has to be stored before the change; the new one is added to the step further
  // down, after it. If Demote or Promote does nothing, both are equal.
  CUndoRedoMenuStep* step = NewUndoStep();
  if (step) {
    step->m_nLevelRow = row;
    step->m_nLevelCol = 0;
    step->m_nLevelOld = headline->m_nLevel;
  }
  m_pPlan->m_pCurrent = headline;
  const int done = message == kSpinUp ? headline->Demote() : headline->Promote();
  if (done) m_pPlan->RecalcHeadlines(0);
  const CString text = FormatLevelText(*headline);
  SetCellText(0, row, text.c_str());
  SetCellText(-1, row, text.Left(1).c_str());
  CString name;
  SyncHeadlineName(*headline, name, row);
  PaintHeadlineRow(row);
  if (step) step->m_nLevelNew = headline->m_nLevel;
  headline->MarkDirtyUp();
  // With 0 the refresh starts at the current row and goes up to row 0, rewriting the headlines on
  // the way.
  RefreshRowsFromCurrent(0);
  RedrawRow(row);
  m_bChanged = 1;
  MarkModified();
}

void MyCug::SpinDays(int row, int message) {
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  // Days stop at 0: spinning down from 1 gives 0, and a further step is ignored without an undo
  // step.
  if (!headline || (message == kSpinDown && headline->m_wDays == 0)) return;
  const int old_days = headline->m_wDays;
  const int days = message == kSpinUp ? old_days + 1 : old_days - 1;
  if (CUndoRedoMenuStep* step = NewUndoStep()) {
    step->m_nHeadRow = row;
    step->m_nHeadCol = 3;
    step->m_nHeadDaysOld = old_days;
    step->m_nHeadDaysNew = days;
  }
  SetHeadlineDays(*headline, row, days, nullptr);
  // The row's height follows its bar lines: the pointer stays over the spin button it pressed.
  if (days == 0 && Area().GetSafeHwnd()) {
    RECT cell{};
    GetCellRect(3, row, &cell);
    // The middle of the row's first line: a top of 200 and a row height of 20 give 210, which is
    // then turned into screen coordinates. The x of 0 is not used, as the pointer keeps its own.
    POINT point{0, cell.top + m_nRowHeight / 2};
    Area().ClientToScreen(&point);
    POINT cursor{};
    ::GetCursorPos(&cursor);
    ::SetCursorPos(cursor.x, point.y);
  }
  m_bChanged = 1;
  MarkModified();
}

// ---- the popup menu ----

bool MyCug::BeamCellOfRow(int row, CGridCell& cell) {
  // The exact size of the extra data is checked because the callers cast it to CBeamCellData
  // without another test. The data belongs to the cell passed in, so that cell must outlive the
  // pointer.
  return IsHeadlineRow(row) && GetCellRaw(4, row, &cell) == 0 && cell.GetExtraData() &&
         cell.GetExtraDataSize() == static_cast<int>(sizeof(CBeamCellData));
}

// Returns 0 for no menu. The pointer's position is kept for OnPopupMenuCommand, which puts the
// pointer back there after the command.
int MyCug::OnPopupMenuQuery(int, int row, int section) {
  if (GetRowCount() == 0 || section != 1 || row == -1) return 0;
  ::GetCursorPos(&popup_point_);
  return PreparePopup(row);
}

// A headline without days has no bars to set, so its menu holds the colour settings alone.
void MyCug::BuildBeamPopup(int days) {
  ClearPopupMenu();
  if (days != 0)
    for (const BeamItem& item : kBeamItems) AddPopupMenuItem(item.command, item.command ? T(item.text) : "");
  AddPopupMenuItem(kColourSettings, T(3000303));
  // The colour settings come with the plan view.
  if (!m_colourSettings) PopupMenu().EnableMenuItem(kColourSettings, MF_BYCOMMAND | MF_GRAYED);
}

void MyCug::BuildRecipePopup(int) {
  ClearPopupMenu();
  AddPopupMenuItem(kDeleteRecipeAfterIngredients, T(3000229));
  AddPopupMenuItem(kGoToRecipe, T(3000222));
  AddPopupMenuItem(kCopyRecipeIngredients, T(3000223));
  PopupMenu().CheckMenuItem(kDeleteRecipeAfterIngredients,
                            MF_BYCOMMAND | (m_bDeleteRecipeAfterIngredients ? MF_CHECKED : MF_UNCHECKED));
  // The recipe's form is the shell's: without the menu dialog there is none to go to.
  if (!m_hMenuDialog) PopupMenu().EnableMenuItem(kGoToRecipe, MF_BYCOMMAND | MF_GRAYED);
}

void MyCug::BuildBlsExtensionPopup(int) {
  ClearPopupMenu();
  AddPopupMenuItem(kGoToBlsExtension, T(3000228));
  if (!m_hMenuDialog) PopupMenu().EnableMenuItem(kGoToBlsExtension, MF_BYCOMMAND | MF_GRAYED);
}

int MyCug::PreparePopup(int row) {
  if (CGridCell cell; BeamCellOfRow(row, cell)) {
    const auto* block = static_cast<const CBeamCellData*>(cell.GetExtraData());
    const int days = GetHeadlineDays(row);
    BuildBeamPopup(days);
    if (days != 0) {
      for (const BeamItem& item : kBeamItems)
        if (item.command && (block->config.layouts[0].options & item.bit))
          PopupMenu().CheckMenuItem(item.command, MF_BYCOMMAND | MF_CHECKED);
      // An average needs at least two days. With one day the item is unchecked and greyed, while
      // the option bit in the cell stays as it is.
      if (days < 2) {
        PopupMenu().CheckMenuItem(kDailyAverage, MF_BYCOMMAND | MF_UNCHECKED);
        PopupMenu().EnableMenuItem(kDailyAverage, MF_BYCOMMAND | MF_GRAYED);
      }
    }
    return 1;
  }
  if (IsRecipeRow(row)) {
    BuildRecipePopup(row);
    return 1;
  }
  if (IsBlsExtensionRow(row)) {
    BuildBlsExtensionPopup(row);
    return 1;
  }
  return 0;
}

// Works on a copy of the bar cell, so the rebuilt layout counts only once SetCell has written it
// back. The headline keeps the low 16 bits of the options, 0x12345 becoming 0x2345, and must have
// them before SetBeamCell is given it.
void MyCug::ApplyBeamOptions(int row, CPlanHeadlineItem& headline, LONG options) {
  CGridCell cell;
  if (!BeamCellOfRow(row, cell)) return;
  auto* block = static_cast<CBeamCellData*>(cell.GetExtraData());
  CBeamLine& layout = block->config.layouts[0];
  layout.Build(options);
  headline.m_wFlags = static_cast<WORD>(options & 0xFFFF);
  SetCell(4, row, &cell);
  CGridCell level;
  GetCellRaw(0, row, &level);
  SetCell(0, row, &level);
  SetBeamCell(headline, row);
}

void MyCug::OnPopupMenuCommand(int column, int row, int section, int command_id) {
  if (section != 1) return;
  const auto command = static_cast<UINT>(command_id);
  if (command == kColourSettings) {
    // The view's command, as from the menu.
    if (CView* view = GetPlanView(nullptr); view && view->GetSafeHwnd()) view->SendMessage(WM_COMMAND, command, 0);
    return;
  }
  CPlanHeadlineItem* headline = GetHeadlineOfRow(row);
  CGridCell cell;
  if (headline && BeamCellOfRow(row, cell)) {
    const LONG bit = BeamBitOf(command);
    if (bit) {
      const LONG old_options = static_cast<const CBeamCellData*>(cell.GetExtraData())->config.layouts[0].options;
      // Flips one option and leaves the others: options 5 with bit 4 give 1, and choosing it again
      // gives 5. Undo gets both values whole.
      const LONG options = old_options ^ bit;
      if (CUndoRedoMenuStep* step = NewUndoStep()) {
        step->m_nHeadRow = row;
        step->m_nHeadCol = std::max(column, 4);
        step->m_nHeadFlagsOld = old_options;
        step->m_nHeadFlagsNew = options;
      }
      ApplyBeamOptions(row, *headline, options);
      MarkModified();
    }
  } else if (CFK key; IsRecipeRow(row, &key)) {
    if (command == kDeleteRecipeAfterIngredients) m_bDeleteRecipeAfterIngredients = m_bDeleteRecipeAfterIngredients ? 0 : 1;
    if (command == kGoToRecipe) GoToRecipe(key);
    if (command == kCopyRecipeIngredients) {
      // The name is copied out first, because the insertion may delete this row while it still
      // needs the text.
      const CString name = GetRowName(row);
      InsertRecipeAsIngredients(key, name.c_str(), GetRowAmount(row), nullptr);
    }
  } else if (CFK key; IsBlsExtensionRow(row, &key) && command == kGoToBlsExtension) {
    GoToBlsExtension(key);
  }
  // A column of -2 leaves the pointer where it is.
  if (column != -2) ::SetCursorPos(popup_point_.x, popup_point_.y);
}

// Gives 8 for checked, 0 for unchecked and -1 if the row has no bar cell or the command is no bar
// option. The recipe setting belongs to the grid, so it is answered before the row is looked at.
// The daily average counts as checked only from two days on, as in PreparePopup.
int MyCug::GetBeamMenuCheck(int command, int row) {
  if (command == static_cast<int>(kDeleteRecipeAfterIngredients)) return m_bDeleteRecipeAfterIngredients ? 8 : 0;
  CGridCell cell;
  if (!BeamCellOfRow(row, cell)) return -1;
  const LONG options = static_cast<const CBeamCellData*>(cell.GetExtraData())->config.layouts[0].options;
  const LONG bit = BeamBitOf(static_cast<UINT>(command));
  if (!bit) return -1;
  if (bit == kBeamDailyAverage) return (options & bit) && GetHeadlineDays(row) > 1 ? 8 : 0;
  return (options & bit) ? 8 : 0;
}

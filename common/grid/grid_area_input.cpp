// The cell area's keys, characters and mouse: moves of the current cell, the calls of the current cell's
// type before the grid's notifications, the popup menu and the drag auto-scroll with its message pump.

#include <algorithm>
#include <cstdlib>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_edit.h"
#include "gui_controls/control_messages.h"
#include "gui_display/input.h"
#include "gui_display/menu.h"
#include "window/message_loop.h"

namespace {

// The value of Win32's DLGC_WANTALLKEYS: a dialog that gets it leaves the keys to this window
// instead of using them for its own navigation.
constexpr UINT kDlgcWantAllKeys = 0x0004;

// The installed event loop's wait (Qt's in the programs), so that input reaches the windows meanwhile.
void WaitForWork(int milliseconds) {
  // Installing null hands back the loop in place, and the next line puts it straight back; the
  // pair serves only to read which loop is installed.
  window::EventLoop* loop = window::SetEventLoop(nullptr);
  window::SetEventLoop(loop);
  if (loop) {
    loop->Wait(milliseconds);
  } else {
    window::PlainEventLoop plain;
    plain.Wait(milliseconds);
  }
}

// Whole-number power by repeated multiplication: Power(3, 2) is 9, and an exponent of 0 gives 1.
int Power(int value, int exponent) {
  int result = 1;
  for (int i = 0; i < exponent; ++i) result *= value;
  return result;
}

}  // namespace

// Read anew, so that a type given to the current cell since the last move is the one asked.
CCellType* CGridArea::CurrentType() {
  // Without a current cell the record keeps what it last held, and the type is looked up from
  // that.
  if (state_->currentColumn >= 0 && state_->currentRow >= 0)
    grid_->GetCell(state_->currentColumn, state_->currentRow, state_->currentCellRecord.get());
  return grid_->CellTypeOf(*state_->currentCellRecord);
}

// ---- keys ----

void CGridArea::OnKeyDown(UINT key, UINT, UINT) {
  // Counts the key-downs since the last release or focus gain, so a held key moves faster the
  // longer it repeats. With a divisor of 10, presses 1 to 9 give step 1, 10 to 19 give 1 + 1 = 2,
  // 20 to 29 give 8 + 1 = 9. A divisor of 0 keeps the step at 1.
  ++repeat_count_;
  int step = 1;
  if (state_->keyRepeatDivisor > 0) step = Power(repeat_count_ / state_->keyRepeatDivisor, 3) + 1;
  // The type and then the grid get a pointer to this copy and may replace the key; the move uses
  // what is left in it.
  UINT changed = key;
  // When the query answers 0 the type is passed over, but the grid is still notified, with "not
  // handled", and the move is still tried.
  const int result = grid_->OnQueryCellTypeKey(key) ? CurrentType()->OnKeyDown(&changed) : kCellTypeNotHandled;
  grid_->OnGridKeyDown(&changed, result);
  grid_->MoveByKey(changed, grid_detail::HeldModifiers(), step);
}

void CGridArea::OnKeyUp(UINT key, UINT repeat, UINT flags) {
  // The release of any key ends the run, so the next press starts again at step 1.
  repeat_count_ = 0;
  CWnd::OnKeyUp(key, repeat, flags);
}

void CGridArea::OnChar(UINT character, UINT, UINT) {
  UINT changed = character;
  // Same order as for keys: the type first, then the grid with the possibly changed character and
  // the type's result.
  const int result = CurrentType()->OnChar(&changed);
  grid_->OnGridChar(&changed, result);
}

// Tab and Enter don't get this answer when the dialog asks about them by key; WindowProc replies
// to those first.
UINT CGridArea::OnGetDlgCode() { return kDlgcWantAllKeys; }

// ---- focus and activation ----

void CGridArea::OnSetFocus(HWND old_focus) {
  CWnd::OnSetFocus(old_focus);
  has_focus_ = true;
  // A key released while another window had the focus sends no key-up here, so the count would
  // otherwise carry over.
  repeat_count_ = 0;
  RedrawCell(state_->currentColumn, state_->currentRow);
}

void CGridArea::OnKillFocus(HWND new_focus) {
  CWnd::OnKillFocus(new_focus);
  if (grid_->Hint().m_hWnd) grid_->Hint().Hide();
  // Cleared before the redraw, so that the cell is painted with the new focus state.
  has_focus_ = false;
  RedrawCell(state_->currentColumn, state_->currentRow);
}

void CGridArea::OnSize(UINT type, int cx, int cy) {
  // Dragging measures against this rectangle, both to tell inside from outside and to get the
  // scroll distance.
  client_rect_ = CRect(0, 0, cx, cy);
  // If the bitmap for the new size can't be made, buffering is switched off for good as far as
  // this handler goes: mode 0 is not tried again here.
  if (double_buffer_mode_ == 1 && !MakeOffscreenBitmap()) double_buffer_mode_ = 0;
  CWnd::OnSize(type, cx, cy);
}

LRESULT CGridArea::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_MOUSEACTIVATE) {
    // Taking the focus from an open drop list closes it; the press on its button must not reopen it.
    auto* drop_list = dynamic_cast<CDropListCellType*>(grid_->GetCellType(kCellTypeDropList));
    // Must be read before SetFocus, since afterwards a list that was open can no longer be told
    // from one that was closed all along.
    const bool was_open = drop_list && drop_list->IsListOpen();
    SetFocus();
    if (was_open && !drop_list->IsListOpen()) drop_list->SetPressClosedList(true);
    return CWnd::WindowProc(message, wparam, lparam);
  }
  // The dialog asks with the key it is about to handle: Tab and Enter stay the dialog's.
  if (message == WM_GETDLGCODE && (wparam == VK_TAB || wparam == VK_RETURN))
    return static_cast<LRESULT>(CWnd::OnGetDlgCode());
  return CWnd::WindowProc(message, wparam, lparam);
}

BOOL CGridArea::OnCommand(WPARAM wparam, LPARAM lparam) {
  const UINT id = LOWORD(wparam);
  if (id == CGridEditor::kControlId) {
    if (HIWORD(wparam) == EN_UPDATE) grid_->Editor().OnTextUpdated();
    if (HIWORD(wparam) == EN_CHANGE) grid_->Editor().OnTextChanged();
  } else if (id >= kGridFirstMenuCommand) {
    // The command names no cell, so the one stored when the menu opened is passed; it is -1, -1
    // for a menu opened outside the cells.
    grid_->OnPopupMenuCommand(menu_column_, menu_row_, 1, static_cast<int>(id));
  }
  return CWnd::OnCommand(wparam, lparam);
}

// ---- left button ----

void CGridArea::OnLButtonDown(UINT flags, CPoint point) {
  // While the flag is set, presses and moves are dropped; the release that follows clears it.
  if (CCellGrid::ignore_next_release) return;
  int column = -1;
  int row = -1;
  RECT rect{};
  // A nonzero answer means that no cell lies under the point; the grid is then told with -1, -1
  // and no type is asked.
  if (grid_->HitTest(point.x, point.y, &column, &row, &rect) != 0) {
    grid_->OnCellClick(-1, -1, 1, &rect, &point, 0);
  } else {
    // The move comes first because only the current cell's type takes part in a click. IsCurrent
    // then covers a move that did not end on this cell.
    grid_->MoveToCellBy(kGridMoveByClick, flags & (MK_SHIFT | MK_CONTROL), column, row);
    int result = kCellTypeNotHandled;
    if (IsCurrent(column, row)) {
      grid_->GetCellRect(column, row, &rect);
      CCellType* type = CurrentType();
      result = type->OnLeftClick(column, row, 1, &rect, &point);
      // Only a type that handled the press becomes the owner; it gets the drag moves until the
      // release.
      if (result == kCellTypeHandled) mouse_owner_ = type;
    }
    grid_->OnCellClick(column, row, 1, &rect, &point, result);
  }
  // Cleared after the type has seen the press, so the mark set on activation affects this one
  // press only.
  if (auto* drop_list = dynamic_cast<CDropListCellType*>(grid_->GetCellType(kCellTypeDropList)))
    drop_list->SetPressClosedList(false);
  // Capture brings in moves and the release from outside the window; the auto-scroll also stops
  // once it is lost.
  SetCapture();
}

void CGridArea::OnLButtonUp(UINT flags, CPoint point) {
  if (CCellGrid::ignore_next_release) {
    CCellGrid::ignore_next_release = 0;
    return;
  }
  // During an auto-scroll this handler runs inside the pump of AutoScroll. The flag ends that loop
  // once the release has been dealt with here.
  if (auto_scrolling_) release_arrived_ = true;
  CCellType* owner = mouse_owner_;
  int column = -1;
  int row = -1;
  RECT rect{};
  if (grid_->HitTest(point.x, point.y, &column, &row, &rect) != 0) {
    ReleaseCapture();
    mouse_owner_ = nullptr;
    // The type that took the press sees its release wherever it happens, so that no button stays down.
    if (owner) owner->OnLeftClick(-1, -1, 0, &rect, &point);
    grid_->OnCellClick(-1, -1, 0, &rect, &point, 0);
    return;
  }
  grid_->MoveToCellBy(kGridMoveByClick, flags & (MK_SHIFT | MK_CONTROL), column, row);
  // The release shows a partly visible cell wholly, as a key onto it does at once.
  const int top = state_->topRow;
  const int left = state_->leftColumn;
  grid_->EnsureRowVisible();
  grid_->EnsureColumnVisible();
  // Synchronised only if one of the two calls really scrolled the grid.
  if (state_->topRow != top || state_->leftColumn != left) grid_->SyncCurrentCell();
  int result = kCellTypeNotHandled;
  if (IsCurrent(column, row)) {
    // The scroll above may have shifted the cell, so the rectangle from the hit test is replaced
    // before the type and the grid see it.
    grid_->GetCellRect(column, row, &rect);
    result = CurrentType()->OnLeftClick(column, row, 0, &rect, &point);
  } else if (owner) {
    owner->OnLeftClick(-1, -1, 0, &rect, &point);
  }
  ReleaseCapture();
  mouse_owner_ = nullptr;
  grid_->OnCellClick(column, row, 0, &rect, &point, result);
}

void CGridArea::OnLButtonDblClk(UINT, CPoint point) {
  int column = -1;
  int row = -1;
  RECT rect{};
  if (grid_->HitTest(point.x, point.y, &column, &row, &rect) != 0) {
    grid_->OnCellDoubleClick(-1, -1, &rect, &point, 0);
    return;
  }
  int result = kCellTypeNotHandled;
  // No move here: the first press of the pair has already made the cell current, if it could.
  if (IsCurrent(column, row)) result = CurrentType()->OnDoubleClick(column, row, &rect, &point);
  grid_->OnCellDoubleClick(column, row, &rect, &point, result);
}

// ---- right button and popup menu ----

void CGridArea::TrackPopupMenu(CPoint point, int column, int row) {
  if (!state_->popupMenuEnabled || grid_->OnPopupMenuQuery(column, row, 1) != 1) return;
  // Kept for OnCommand, where the chosen item arrives without its cell.
  menu_column_ = column;
  menu_row_ = row;
  CPoint screen = point;
  ClientToScreen(&screen);
  grid_->PopupMenu().TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, screen.x, screen.y, this);
}

void CGridArea::OnRButtonDown(UINT flags, CPoint point) {
  int column = -1;
  int row = -1;
  RECT rect{};
  if (grid_->HitTest(point.x, point.y, &column, &row, &rect) != 0) {
    grid_->OnCellRightClick(-1, -1, 1, &rect, &point, 0);
    TrackPopupMenu(point, -1, -1);
    return;
  }
  grid_->MoveToCellBy(kGridMoveByRightPress, flags & (MK_SHIFT | MK_CONTROL), column, row);
  int result = kCellTypeNotHandled;
  if (IsCurrent(column, row)) result = CurrentType()->OnRightClick(column, row, 1, &rect, &point);
  grid_->OnCellRightClick(column, row, 1, &rect, &point, result);
  // The menu opens last, after the move and the notifications, so its query already finds the new
  // current cell.
  TrackPopupMenu(point, column, row);
}

void CGridArea::OnRButtonUp(UINT flags, CPoint point) {
  int column = -1;
  int row = -1;
  RECT rect{};
  if (grid_->HitTest(point.x, point.y, &column, &row, &rect) != 0) {
    grid_->OnCellRightClick(-1, -1, 0, &rect, &point, 0);
    return;
  }
  grid_->MoveToCellBy(kGridMoveByClick, flags & (MK_SHIFT | MK_CONTROL), column, row);
  int result = kCellTypeNotHandled;
  if (IsCurrent(column, row)) result = CurrentType()->OnRightClick(column, row, 0, &rect, &point);
  grid_->OnCellRightClick(column, row, 0, &rect, &point, result);
}

// ---- mouse moves and the drag auto-scroll ----

void CGridArea::OnMouseMove(UINT flags, CPoint point) {
  if (CCellGrid::ignore_next_release) return;
  if (!(flags & MK_LBUTTON)) {
    int column = -1;
    int row = -1;
    if (grid_->HitTest(point.x, point.y, &column, &row, nullptr) == 0) {
      // Hovering reads the cell into the scratch record and leaves the current cell's record
      // alone. The 0 passed to the type marks a move without the button, where DragTo passes 1.
      grid_->GetCell(column, row, &drawing_cell_);
      grid_->CellTypeOf(drawing_cell_)->OnMouseMove(&point, 0);
    }
    return;
  }
  if (auto_scrolling_) {
    // Seen while the loop pumps: the loop ends and the move is handled anew.
    move_arrived_ = true;
    arrived_point_ = point;
    arrived_flags_ = flags;
    return;
  }
  DragTo(point, flags);
}

// Handles a drag move, and in a loop those that arrive while auto-scrolling, so that one scroll
// never nests in another.
void CGridArea::DragTo(CPoint point, UINT flags) {
  for (;;) {
    // Tested on each pass, as the pumped messages may empty the grid; the clamps in AutoScrollStep
    // need at least one row and column.
    if (state_->rowCount == 0 || state_->columnCount == 0) return;
    if (mouse_owner_) mouse_owner_->OnMouseMove(&point, 1);
    // PtInRect leaves out the right and bottom edges, which fits the >= tests of AutoScrollStep:
    // in a 200 wide area x = 200 is already outside.
    if (client_rect_.PtInRect(point)) {
      int column = -1;
      int row = -1;
      if (grid_->HitTestCell(point.x, point.y, &column, &row) == 0)
        grid_->MoveToCellBy(kGridMoveByDrag, flags & (MK_SHIFT | MK_CONTROL), column, row);
      return;
    }
    AutoScroll(point, flags);
    // No new move means that the release came or the window or its capture was lost, so the drag
    // is over.
    if (!move_arrived_) return;
    move_arrived_ = false;
    point = arrived_point_;
    flags = arrived_flags_;
  }
}

void CGridArea::AutoScroll(CPoint point, UINT flags) {
  auto_scrolling_ = true;
  // Both marks are cleared first, since one left from an earlier drag would end the loop before
  // its first step.
  move_arrived_ = false;
  release_arrived_ = false;
  while (!move_arrived_ && !release_arrived_ && IsWindow(m_hWnd) && ::GetCapture() == m_hWnd) {
    AutoScrollStep(point, flags);
    // Counted from the end of the step, so a slow step is not followed by a burst of late ones.
    const std::uint64_t due = window::TheClock().NowMs() + kGridAutoScrollStepMs;
    // Waiting messages are served until the next step is due; a move or the release ends the loop.
    while (!move_arrived_ && !release_arrived_) {
      const int work = window::ProcessPendingWork();
      const std::uint64_t now = window::TheClock().NowMs();
      // Checked before waiting, which keeps the wait above 0 and lets a step run even when
      // messages keep coming.
      if (now >= due) break;
      if (work == 0) WaitForWork(static_cast<int>(due - now));
    }
  }
  auto_scrolling_ = false;
}

void CGridArea::AutoScrollStep(CPoint point, UINT flags) {
  const GridState& s = *state_;
  // The distance outside is measured in half default columns and whole default rows; at least 1,
  // so that the divisions can't be by 0.
  const int column_unit = std::max(s.defaultColumnWidth() / 2, 1);
  const int row_unit = std::max(s.defaultRowHeight(), 1);
  int column_distance = 0;
  int row_distance = 0;
  int column_direction = 0;
  int row_direction = 0;
  if (point.x < 0) {
    // Division drops the remainder: with a unit of 40, x = -90 gives -2 and x = -30 gives 0. The
    // direction is kept apart because a distance of 0 still has to scroll.
    column_distance = point.x / column_unit;
    column_direction = -1;
  } else if (point.x >= client_rect_.right) {
    column_distance = (point.x - client_rect_.right) / column_unit;
    column_direction = 1;
  }
  if (point.y < 0) {
    row_distance = point.y / row_unit;
    row_direction = -1;
  } else if (point.y >= client_rect_.bottom) {
    row_distance = (point.y - client_rect_.bottom) / row_unit;
    row_direction = 1;
  }
  const auto steps = [&](int distance, int direction, int power) {
    if (direction == 0) return 0;
    // Mode 0, or less than one unit outside, moves a single cell per step.
    if (s.dragScrollMode == 0 || std::abs(distance) < 1) return direction;
    return direction * Power(std::abs(distance), power);
  };
  const int mode = std::clamp(s.dragScrollMode, 0, 3);
  // Modes 1, 2 and 3 raise the distance to that power, but columns stop at the square: two units
  // outside in mode 3 give 8 rows and 4 columns.
  const int columns = steps(column_distance, column_direction, mode == 3 ? 2 : std::max(mode, 1));
  const int rows = steps(row_distance, row_direction, std::max(mode, 1));
  // Steps count from the current cell, not from the mouse, and stop at the grid's edge, where no
  // further move is sent.
  const int column = std::clamp(s.currentColumn + columns, 0, s.columnCount - 1);
  const int row = std::clamp(s.currentRow + rows, 0, s.rowCount - 1);
  if (column != s.currentColumn || row != s.currentRow)
    grid_->MoveToCellBy(kGridMoveByDrag, flags & (MK_SHIFT | MK_CONTROL), column, row);
}

// The drop-list cell type: the text with a drop-down button at the right; the button or Enter (Ctrl+Down)
// opens the list of the cell's choice text, which the editing part shows and closes.

#include <algorithm>
#include <cstdlib>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "common/grid/grid_list_box.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"
#include "gui_display/input.h"

namespace {

// Draws a drop-down button beside the cell's text and turns presses and keys into one open list at
// a time. OnLeftClick and OnKeyDown both end in OpenList, which gathers the items, places the list
// and asks the grid for its window; ListClosed must follow when that window goes, since OpenList
// does nothing while list_open_ is set. The pressed_ members are shared by the mouse handlers and
// Draw: they record which cell's button is held and whether it looks sunken.
constexpr int kMaxListRows = 16;
// Used when there is no font, or when the font reports a height of 0.
constexpr int kDefaultItemHeight = 12;

// The button strip at the right of a cell, the button width wide.
CRect Strip(const RECT& cell, int width) {
  CRect strip(cell);
  // A cell narrower than the button becomes all strip: 10 pixels with a 17 pixel button keeps the
  // cell's own left edge.
  strip.left = std::max<LONG>(strip.left, strip.right - width);
  return strip;
}

}  // namespace

CDropListCellType::CDropListCellType()
    : button_width_(GetSystemMetrics(SM_CXVSCROLL)),
      face_pen_(std::make_unique<CPen>(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE))),
      face_brush_(std::make_unique<CBrush>(GetSysColor(COLOR_BTNFACE))) {
  id_ = kCellTypeDropList;
  editable_ = 1;
}

CDropListCellType::~CDropListCellType() = default;

int CDropListCellType::AdjustEditRect(RECT* rect) {
  // The extra pixel is the separator line that Draw puts just left of the strip.
  rect->right -= button_width_ + 1;
  return 1;
}

bool CDropListCellType::OnButton(const RECT& cell, const POINT& point) const {
  return Strip(cell, button_width_).PtInRect(point);
}

void CDropListCellType::Print(CDC* dc, RECT* rect, CGridCell* cell, int unused, int divisor, double scale_x,
                              double scale_y) {
  // Draw reads this flag, so the button is left out while the base class prints.
  printing_ = true;
  CCellType::Print(dc, rect, cell, unused, divisor, scale_x, scale_y);
  printing_ = false;
}

void CDropListCellType::Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) {
  // A negative style has its high bits set and would test as having flags on, so it counts as 0.
  const int style = std::max(cell->GetTypeStyle(), 0);
  if (printing_ || ((style & kDropListButtonOnlyWhenCurrent) && !current)) {
    DrawStandard(dc, rect, cell, selected, current);
    return;
  }
  const CRect strip = Strip(*rect, button_width_);
  // DrawBorder narrows this to the area within the border; without a grid the whole strip is
  // filled.
  CRect inner(strip);
  const bool sunken = pressed_ && current;
  if (grid_) grid_->DrawBorder(dc, &strip, &inner, sunken ? kGridBorderSunken : kGridBorderRaised, nullptr);
  dc->FillRect(&inner, face_brush_.get());
  CPen* previous = dc->SelectObject(face_pen_.get());
  dc->MoveTo(strip.left - 1, strip.top);
  dc->LineTo(strip.left - 1, strip.bottom);
  dc->SelectObject(previous);
  const CPoint middle = strip.CenterPoint();
  cell_type_draw::Triangle(dc, middle.x, middle.y - 1, 5, true, RGB(0, 0, 0));
  CRect text(*rect);
  text.right = std::max<LONG>(text.left, strip.left - 1);
  DrawStandard(dc, &text, cell, selected, current);
}

int CDropListCellType::OnLeftClick(int column, int row, int down, RECT* rect, POINT* point) {
  if (!down) {
    // A release counts here only while the button is down; OnMouseMove has already cleared
    // pressed_ if the pointer left it.
    if (!pressed_) return kCellTypeNotHandled;
    pressed_ = 0;
    if (grid_) grid_->RedrawCell(pressed_column_, pressed_row_);
    return kCellTypeHandled;
  }
  if (!rect || !point || !OnButton(*rect, *point)) return kCellTypeNotHandled;
  // The press that closed the list must not open it again at once, so it is swallowed and the flag
  // is used up.
  if (press_closed_list_) {
    press_closed_list_ = false;
    return kCellTypeHandled;
  }
  if (list_open_ && pressed_column_ == column && pressed_row_ == row) {
    // A second press on the button closes the list again.
    if (grid_ && grid_->DropList().m_hWnd) grid_->DropList().DestroyWindow();
    ListClosed();
    return kCellTypeHandled;
  }
  // Set before the redraw, so that the button already shows sunken when the list opens.
  pressed_ = 1;
  pressed_column_ = column;
  pressed_row_ = row;
  pressed_rect_ = *rect;
  if (grid_) grid_->RedrawCell(column, row);
  OpenList();
  return kCellTypeHandled;
}

// Windows sends a double click in place of the second press, so it is passed on as a press to keep
// quick clicks working.
int CDropListCellType::OnDoubleClick(int column, int row, RECT* rect, POINT* point) {
  if (!rect || !point || !OnButton(*rect, *point)) return kCellTypeNotHandled;
  return OnLeftClick(column, row, 1, rect, point);
}

// While the mouse is held the button rises when the pointer leaves it and sinks again on return.
// The cell is redrawn only on a change, and the move stays unhandled for the caller.
int CDropListCellType::OnMouseMove(POINT* point, int left_held) {
  if (!left_held || pressed_column_ < 0 || !point) return kCellTypeNotHandled;
  const int inside = OnButton(pressed_rect_, *point) ? 1 : 0;
  if (inside != pressed_) {
    pressed_ = inside;
    if (grid_) grid_->RedrawCell(pressed_column_, pressed_row_);
  }
  return kCellTypeNotHandled;
}

int CDropListCellType::OnKeyDown(UINT* key) {
  const bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (*key == VK_RETURN || (*key == VK_DOWN && ctrl)) {
    OpenList();
    *key = 0;
    return kCellTypeHandled;
  }
  return kCellTypeNotHandled;
}

// Forgets the held button but leaves list_open_ alone, which ListClosed resets.
int CDropListCellType::OnCellLeave(int column, int row, CGridCell* cell) {
  CCellType::OnCellLeave(column, row, cell);
  pressed_column_ = pressed_row_ = -1;
  pressed_ = 0;
  return kCellTypeNotHandled;
}

void CDropListCellType::ListClosed() {
  list_open_ = false;
  pressed_column_ = pressed_row_ = -1;
  pressed_ = 0;
}

// Each item ends with a line feed: "A\nB\n" gives A and B. Text after the last line feed is not
// taken, and an empty string gives no items.
std::vector<CString> CDropListCellType::SplitItems(const CString& choices) {
  std::vector<CString> items;
  int start = 0;
  for (int end = choices.Find('\n'); end >= 0; end = choices.Find('\n', start)) {
    items.push_back(choices.Mid(start, end - start));
    start = end + 1;
  }
  return items;
}

CRect CDropListCellType::ListRect(const RECT& cell, int itemHeight, int item_count, int area_width, int area_height) {
  CRect list(cell);
  list.OffsetRect(10, 0);
  // One row more than the items, up to the limit: 3 items of height 12 give 4 rows and 50 pixels,
  // 20 items give 16 rows and 194 pixels.
  const int rows = std::min(item_count + 1, kMaxListRows);
  list.top = cell.bottom;
  list.bottom = list.top + itemHeight * rows + 2;
  // Moves up by the overshoot but never past the top: a list from 80 to 130 in an area 100 high
  // moves to 50 to 100.
  if (list.bottom > area_height) list.OffsetRect(0, -std::min<LONG>(list.bottom - area_height, list.top));
  if (list.right > area_width) list.OffsetRect(-std::min<LONG>(list.right - area_width, list.left), 0);
  return list;
}

// Opens at the current cell, whatever cell the caller had in mind, and does nothing without a
// grid, a state or a current cell.
void CDropListCellType::OpenList() {
  if (list_open_ || !grid_ || !state_) return;
  const int column = state_->currentColumn;
  const int row = state_->currentRow;
  if (column < 0 || row < 0) return;
  pressed_column_ = column;
  pressed_row_ = row;
  CGridCell cell;
  grid_->GetCell(column, row, &cell);
  std::vector<CString> items = SplitItems(cell.GetChoiceList());
  // The receiver gets the vector itself and can change it before the list is measured. The pointer
  // is good only during this call.
  grid_->OnCellTypeEvent(kCellTypeDropList, column, row, kCellEventListItems, reinterpret_cast<LPARAM>(&items));

  HFONT font = cell.GetFontHandle() ? cell.GetFontHandle() : state_->font;
  int itemHeight = kDefaultItemHeight;
  if (CFont* object = font ? CFont::FromHandle(font) : nullptr) {
    LOGFONT log_font;
    object->GetLogFont(&log_font);
    // GDI gives a negative height for character height and a positive one for cell height, so the
    // sign is dropped.
    if (log_font.lfHeight != 0) itemHeight = std::abs(static_cast<int>(log_font.lfHeight));
  }
  CRect cell_rect;
  grid_->GetCellRect(column, row, &cell_rect);
  const CRect list =
      ListRect(cell_rect, itemHeight, static_cast<int>(items.size()), state_->cellAreaWidth, state_->cellAreaHeight);
  // Stays false when no window came up, so the next attempt is not blocked.
  list_open_ = grid_->OpenDropListWindow(column, row, items, list, font) != nullptr;
}

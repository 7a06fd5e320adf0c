// The cell-type table of the grid and the grid members the cell types and the child windows draw with:
// registration, look-up, the type calls that follow the current cell, and the cell borders.

#include <algorithm>

#include "common/grid/cell_grid.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui_display/input.h"

// Keeps the cell types of a grid by id and turns a cell's type id into the object that acts for
// it. The grid's calls go through the table's look-up, which falls back to the standard type, so
// they use the result without a null check. When the current cell changes, the type of the old
// cell is told before that of the new one, both through one shared cell record. The border
// functions draw the sides of a cell and shrink its rectangle by the same widths. This flag is
// static, so all grids share it.
int CCellGrid::ignore_next_release = 0;

void CCellGrid::IgnoreReleaseOfOpeningClick() {
  // The high bit means that the button is down; if it is up, no release is to come and the flag is
  // left alone.
  if (GetKeyState(VK_LBUTTON) & 0x8000) ignore_next_release = 1;
}

// The standard type must go in first: slot 0 is its fixed place, and Add, Remove and the search in
// Find start at slot 1.
CellTypeTable::CellTypeTable(GridState* state, CCellGrid* grid) : state_(state), grid_(grid) {
  standard.SetGrid(state, grid);
  entries_.push_back(&standard);
  for (CCellType* type :
       std::initializer_list<CCellType*>{&check_box, &drop_list, &arrow, &scaled_text, &progress, &button})
    Add(type);
}

int CellTypeTable::Add(CCellType* type) {
  if (!type) return -1;
  // A slot emptied by Remove is used again before the table grows. Duplicate ids are not refused;
  // Find returns the one in the lower slot.
  const auto empty = std::find(entries_.begin() + 1, entries_.end(), nullptr);
  if (empty != entries_.end())
    *empty = type;
  else
    entries_.push_back(type);
  type->SetGrid(state_, grid_);
  return type->GetId();
}

int CellTypeTable::Remove(int id) {
  for (std::size_t i = 1; i < entries_.size(); ++i) {
    if (entries_[i] && entries_[i]->GetId() == id) {
      // The slot is set to null, not erased, and the type is not deleted. Loops over the entries
      // must therefore skip null.
      entries_[i] = nullptr;
      return 0;
    }
  }
  return 1;
}

// Never returns null: an id of 0 or below, or one that is not registered, gives the standard type.
CCellType* CellTypeTable::Find(int id) {
  if (id > 0)
    for (std::size_t i = 1; i < entries_.size(); ++i)
      if (entries_[i] && entries_[i]->GetId() == id) return entries_[i];
  return &standard;
}

int CCellGrid::AddCellType(CCellType* type) { return cell_types_.Add(type); }

int CCellGrid::RemoveCellType(int id) { return cell_types_.Remove(id); }

CCellType* CCellGrid::GetCellType(int id) { return cell_types_.Find(id); }

int CCellGrid::CellTypeMessage(int id, UINT message, LPARAM parameter) {
  return GetCellType(id)->OnMessage(message, parameter);
}

// With an unknown id this changes the standard type, since the look-up falls back to it.
int CCellGrid::SetCellTypeEditable(int id, int flag) {
  GetCellType(id)->SetEditable(flag ? 1 : 0);
  return 0;
}

void CCellGrid::NotifyCellTypesOfColorChange() {
  for (CCellType* type : cell_types_.Entries())
    if (type) type->OnSysColorChange();
}

// Must run after the state holds the new position and while the record still holds the old cell:
// the old type is found from the record, which is then overwritten.
void CCellGrid::CellTypesFollowCurrentCell(int old_column, int old_row) {
  CGridCell& record = *state_.currentCellRecord;
  CellTypeOf(record)->OnCellLeave(old_column, old_row, &record);
  const int column = state_.currentColumn;
  const int row = state_.currentRow;
  // With no current cell nothing is entered, and the record keeps the old contents.
  if (column < 0 || row < 0) return;
  GetCell(column, row, &record);
  CellTypeOf(record)->OnCellEnter(column, row, &record);
}

int CCellGrid::AddTab(const char* text, int id) { return tab_bar_.AddTab(text, id); }

// ---- borders ----

namespace {

// The lines a side gets from the flags: 1, 2 or 3 (the widest given), 0 for none.
int SideLines(int flags, int single) {
  // The widest is tested first, so it wins when several are set. With single 0x1, flags 0x10 give
  // 2 and flags 0x101 give 3.
  if (flags & (single << 8)) return 3;
  if (flags & (single << 4)) return 2;
  return (flags & single) ? 1 : 0;
}

}  // namespace

int CCellGrid::InnerBorderRect(RECT* rect, int flags) const {
  if (flags <= 0) return 0;
  // A sunken or raised border takes precedence: the flags of the single sides are then not looked
  // at.
  if (flags & (kGridBorderSunken | kGridBorderRaised)) {
    const int width = state_.border3DWidth;
    rect->left += width;
    rect->top += width;
    rect->right -= width;
    rect->bottom -= width;
    return 0;
  }
  rect->left += SideLines(flags, kGridBorderLeft);
  rect->top += SideLines(flags, kGridBorderTop);
  rect->right -= SideLines(flags, kGridBorderRight);
  rect->bottom -= SideLines(flags, kGridBorderBottom);
  return 0;
}

int CCellGrid::DrawBorder(CDC* dc, const RECT* rect, RECT* content, int flags, HPEN pen) {
  // Works on a copy, so content may point to the same RECT as rect.
  const CRect r(*rect);
  if (content) *content = r;
  if (flags <= 0) return 0;
  CPen* previous = dc->GetCurrentPen();
  if (flags & (kGridBorderSunken | kGridBorderRaised)) {
    const bool sunken = (flags & kGridBorderSunken) != 0;
    CPen* top_left = sunken ? shadow_pen_.get() : white_pen_.get();
    CPen* bottom_right = sunken ? white_pen_.get() : shadow_pen_.get();
    for (int i = 0; i < state_.border3DWidth; ++i) {
      // The right and bottom edges of a rectangle lie outside it, hence the 1 taken off: for 0 to
      // 10 the last pixel is 9. Each pass moves one pixel inwards.
      const int left = r.left + i, top = r.top + i, right = r.right - 1 - i, bottom = r.bottom - 1 - i;
      dc->SelectObject(top_left);
      dc->MoveTo(left, bottom);
      dc->LineTo(left, top);
      dc->LineTo(right, top);
      dc->SelectObject(bottom_right);
      dc->MoveTo(right, top);
      dc->LineTo(right, bottom);
      // LineTo leaves out its end point, so the line runs to left - 1 to cover the corner pixel.
      dc->LineTo(left - 1, bottom);
    }
  } else {
    // A solid one-pixel pen (the black stock pen without one) draws its lines as fills, which is what
    // a full window of cells spends its time on.
    LOGPEN log_pen;
    log_pen.lopnWidth.x = 1;
    CPen* object = pen ? CPen::FromHandle(pen) : nullptr;
    if (object) object->GetLogPen(&log_pen);
    // Width 0 counts as well, because GDI draws such a pen one pixel wide.
    const bool solid = log_pen.lopnStyle == PS_SOLID && log_pen.lopnWidth.x <= 1;
    const auto line = [&](int x1, int y1, int x2, int y2) {
      if (solid) {
        // One extent of each line is zero and is raised to 1 as its thickness: from (5,0) to
        // (5,20) the fill is 1 wide and 20 high.
        dc->FillSolidRect(x1, y1, std::max(x2 - x1, 1), std::max(y2 - y1, 1), log_pen.lopnColor);
      } else {
        dc->MoveTo(x1, y1);
        dc->LineTo(x2, y2);
      }
    };
    if (!solid) dc->SelectObject(object);
    for (int i = 0; i < SideLines(flags, kGridBorderLeft); ++i) line(r.left + i, r.top, r.left + i, r.bottom);
    for (int i = 0; i < SideLines(flags, kGridBorderTop); ++i) line(r.left, r.top + i, r.right, r.top + i);
    for (int i = 0; i < SideLines(flags, kGridBorderRight); ++i)
      line(r.right - 1 - i, r.top, r.right - 1 - i, r.bottom);
    for (int i = 0; i < SideLines(flags, kGridBorderBottom); ++i)
      line(r.left, r.bottom - 1 - i, r.right, r.bottom - 1 - i);
  }
  // Puts back the caller's pen, as the drawing above may have left another one selected.
  if (previous) dc->SelectObject(previous);
  if (content) InnerBorderRect(content, flags);
  return 0;
}

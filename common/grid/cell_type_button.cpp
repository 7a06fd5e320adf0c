// The button cell type: the text with two stacked buttons at the right (up and down), which report their
// presses to the grid's owner through OnCellTypeEvent.

#include <algorithm>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"

namespace {

CRect Strip(const RECT& cell, int width) {
  CRect strip(cell);
  // In a cell narrower than the buttons the strip shrinks to the cell instead of reaching into its
  // left neighbour.
  strip.left = std::max<LONG>(strip.left, strip.right - width);
  return strip;
}

CRect Half(const CRect& strip, int half) {
  CRect r(strip);
  // The middle row belongs to the lower half alone, as a rectangle's bottom is exclusive: a strip
  // 21 high splits into 10 and 11.
  const LONG middle = strip.top + strip.Height() / 2;
  if (half == 1)
    r.bottom = middle;
  else
    r.top = middle;
  return r;
}

}  // namespace

CButtonCellType::CButtonCellType()
    : button_width_(GetSystemMetrics(SM_CXVSCROLL)),
      face_pen_(std::make_unique<CPen>(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE))),
      face_brush_(std::make_unique<CBrush>(GetSysColor(COLOR_BTNFACE))) {
  id_ = kCellTypeButton;
  editable_ = 1;
}

CButtonCellType::~CButtonCellType() = default;

int CButtonCellType::AdjustEditRect(RECT* rect) {
  // The extra pixel is the dividing line that Draw puts left of the buttons.
  rect->right -= button_width_ + 1;
  return 1;
}

void CButtonCellType::Print(CDC* dc, RECT* rect, CGridCell* cell, int unused, int divisor, double scale_x,
                            double scale_y) {
  // The base Print ends in the virtual Draw, which reads this flag to leave the buttons out. It
  // must be cleared afterwards, because the same object draws the screen cells.
  printing_ = true;
  CCellType::Print(dc, rect, cell, unused, divisor, scale_x, scale_y);
  printing_ = false;
}

void CButtonCellType::Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) {
  if (printing_) {
    DrawStandard(dc, rect, cell, selected, current);
    return;
  }
  const CRect strip = Strip(*rect, button_width_);
  for (int half = 1; half <= 2; ++half) {
    const CRect button = Half(strip, half);
    CRect inner(button);
    // One object draws all cells of this type, so the test for the current cell keeps the buttons
    // of the others raised.
    const bool sunken = current && PressedHalf() == half;
    if (grid_) grid_->DrawBorder(dc, &button, &inner, sunken ? kGridBorderSunken : kGridBorderRaised, nullptr);
    dc->FillRect(&inner, face_brush_.get());
    if (CRect(*rect).Height() > 9) {
      const CPoint middle = inner.CenterPoint();
      cell_type_draw::Triangle(dc, middle.x, middle.y - 1, 5, half == 2, RGB(0, 0, 0));
    }
  }
  CPen* previous = dc->SelectObject(face_pen_.get());
  dc->MoveTo(strip.left - 1, strip.top);
  dc->LineTo(strip.left - 1, strip.bottom);
  dc->SelectObject(previous);
  CRect text(*rect);
  text.right = std::max<LONG>(text.left, strip.left - 1);
  DrawStandard(dc, &text, cell, selected, current);
}

int CButtonCellType::OnLeftClick(int column, int row, int down, RECT* rect, POINT* point) {
  // The release may come anywhere, so it works from the stored cell. The press is cleared before
  // the redraw, which then shows the button raised; column and row are reset only after it has
  // used them.
  if (!down) {
    if (!pressed_) return kCellTypeNothingDone;
    pressed_ = 0;
    shown_pressed_ = false;
    if (grid_) grid_->RedrawCell(pressed_column_, pressed_row_);
    pressed_column_ = pressed_row_ = -1;
    return kCellTypeHandled;
  }
  if (!rect || !point) return kCellTypeNothingDone;
  const CRect strip = Strip(*rect, button_width_);
  if (!strip.PtInRect(*point)) return kCellTypeNothingDone;
  pressed_ = Half(strip, 1).PtInRect(*point) ? 1 : 2;
  shown_pressed_ = true;
  pressed_column_ = column;
  pressed_row_ = row;
  // Kept for OnMouseMove, which is given no rectangle.
  pressed_rect_ = *rect;
  if (grid_) {
    // The owner hears of the press at once, not at the release, and before the cell is redrawn.
    grid_->OnCellTypeEvent(kCellTypeButton, column, row, pressed_ == 1 ? kCellEventButtonUp : kCellEventButtonDown, 0);
    grid_->RedrawCell(column, row);
  }
  return kCellTypeHandled;
}

int CButtonCellType::OnDoubleClick(int column, int row, RECT* rect, POINT* point) {
  // The second press of a quick pair arrives as a double click; treating it as a press makes fast
  // clicking count each time.
  return OnLeftClick(column, row, 1, rect, point);
}

int CButtonCellType::OnMouseMove(POINT* point, int left_held) {
  if (!left_held || !pressed_ || !point) return kCellTypeNotHandled;
  // The whole strip is tested, so sliding onto the other half keeps the first one pressed. Leaving
  // the strip raises the button but keeps pressed_, and coming back sinks it again.
  const bool inside = Strip(pressed_rect_, button_width_).PtInRect(*point);
  if (inside != shown_pressed_) {
    shown_pressed_ = inside;
    if (grid_) grid_->RedrawCell(pressed_column_, pressed_row_);
  }
  return kCellTypeHandled;
}

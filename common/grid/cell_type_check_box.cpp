// The check box cell type: a box with a cross or tick for a value above 0, the choice text beside it; a
// press in the box or the space key toggles the cell between 1 and 0.

#include <algorithm>
#include <cstdlib>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"

namespace {

constexpr COLORREF kLightGrey = RGB(225, 225, 225);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// The second colour is painted last and so takes the top right and bottom left corner pixels.
void Frame(CDC* dc, const CRect& box, COLORREF top_left, COLORREF bottom_right) {
  dc->FillSolidRect(box.left, box.top, box.Width(), 1, top_left);
  dc->FillSolidRect(box.left, box.top, 1, box.Height(), top_left);
  dc->FillSolidRect(box.left, box.bottom - 1, box.Width(), 1, bottom_right);
  dc->FillSolidRect(box.right - 1, box.top, 1, box.Height(), bottom_right);
}

// A mark's stroke, pixel by pixel: thin strokes in small boxes need no path.
void Line(CDC* dc, int x1, int y1, int x2, int y2, int width) {
  // Stepping along the longer side leaves no gaps. From (0,0) to (4,2) there are 4 steps, with y
  // at 0, 0, 1, 1, 2; equal end points give 0 steps and a single dot.
  const int steps = std::max(std::abs(x2 - x1), std::abs(y2 - y1));
  for (int i = 0; i <= steps; ++i) {
    const int x = x1 + (steps ? (x2 - x1) * i / steps : 0);
    const int y = y1 + (steps ? (y2 - y1) * i / steps : 0);
    dc->FillSolidRect(x, y, width, 1, kBlack);
  }
}

}  // namespace

CCheckBoxCellType::CCheckBoxCellType()
    : shadow_pen_(std::make_unique<CPen>(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW))),
      light_pen_(std::make_unique<CPen>(PS_SOLID, 1, kLightGrey)),
      face_pen_(std::make_unique<CPen>(PS_SOLID, 1, GetSysColor(COLOR_BTNFACE))) {
  id_ = kCellTypeCheckBox;
  editable_ = 0;
}

CCheckBoxCellType::~CCheckBoxCellType() = default;

// Draw and OnLeftClick both use this, so the area that reacts is the box as drawn. A cell 20 high
// gives a side of 12 starting 4 below the top; one 14 high gives 8, starting 3 below.
CRect CCheckBoxCellType::BoxRect(const RECT& cell) {
  const CRect r(cell);
  const int side = std::min<int>(r.Height() - 6, 12);
  const int top = r.top + (r.Height() - side) / 2;
  return CRect(r.left + 3, top, r.left + 3 + side, top + side);
}

void CCheckBoxCellType::Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) {
  COLORREF text = 0;
  COLORREF back = 0;
  CellColors(*cell, selected, current, &text, &back);
  // DrawText fills only the part right of the box, so the ground around the box is painted here.
  dc->FillSolidRect(rect, back);
  const CRect box = BoxRect(*rect);
  const int side = box.Width();
  const int style = std::max(cell->GetTypeStyle(), 0);
  // Cells less than 12 high get no box, as its frame and mark would not fit.
  if (side > 5) {
    CRect inner(box);
    if (style & kCheckBoxSunken) {
      Frame(dc, box, GetSysColor(COLOR_BTNSHADOW), kLightGrey);
      inner.DeflateRect(1, 1);
      Frame(dc, inner, GetSysColor(COLOR_BTNFACE), kBlack);
      inner.DeflateRect(1, 1);
    } else if (style & kCheckBoxRaised) {
      Frame(dc, box, kLightGrey, kBlack);
      inner.DeflateRect(1, 1);
      Frame(dc, inner, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNFACE));
      inner.DeflateRect(1, 1);
    } else {
      Frame(dc, box, kBlack, kBlack);
      inner.DeflateRect(1, 1);
    }
    dc->FillSolidRect(&inner, GetSysColor(COLOR_WINDOW));
    if (cell->GetValue() > 0) {
      const int width = side > 9 ? 2 : 1;
      // Leaves one clear pixel around the mark. A flat box of side 12 at 0 has its inside from 1
      // to 11, so l and t are 2, r is 8 for strokes 2 wide, and b is 9.
      const int l = inner.left + 1, t = inner.top + 1, r = inner.right - 1 - width, b = inner.bottom - 2;
      if (style & kCheckBoxTick) {
        // With those numbers the tick runs from (2,5) down to (4,9) and up to (8,2).
        const int mid_x = l + (r - l) / 3;
        Line(dc, l, t + (b - t) / 2, mid_x, b, width);
        Line(dc, mid_x, b, r, t, width);
      } else {
        Line(dc, l, t, r, b, width);
        Line(dc, l, b, r, t, width);
      }
    }
  }
  CRect text_rect(*rect);
  // In a cell narrower than the box the text area becomes empty instead of turning inside out.
  text_rect.left = std::min(box.right, text_rect.right);
  DrawText(dc, text_rect, *cell, selected, current, cell->GetChoiceList());
}

int CCheckBoxCellType::Toggle(int column, int row) {
  // Any number other than 0 becomes 0, so 5 and -1 are both cleared by the first toggle.
  ChangeCell(column, row, [](CGridCell& cell) { cell.SetNumber(cell.GetNumber() == 0 ? 1 : 0); });
  return kCellTypeHandled;
}

int CCheckBoxCellType::OnLeftClick(int column, int row, int down, RECT* rect, POINT* point) {
  // Only the press toggles; if the release did too, one click would put the old value back.
  if (down && rect && point && BoxRect(*rect).PtInRect(*point)) return Toggle(column, row);
  return kCellTypeNothingDone;
}

int CCheckBoxCellType::OnDoubleClick(int column, int row, RECT* rect, POINT* point) {
  // The second press of a double click toggles again, so two quick clicks end at the 0 or 1 they
  // started from.
  return OnLeftClick(column, row, 1, rect, point);
}

int CCheckBoxCellType::OnKeyDown(UINT* key) {
  // A key comes without a cell, so the current one is taken from the grid's state, which is null
  // until SetGrid has run.
  if (*key != VK_SPACE || !state_) return kCellTypeNothingDone;
  return Toggle(state_->currentColumn, state_->currentRow);
}

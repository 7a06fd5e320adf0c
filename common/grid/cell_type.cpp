// The base cell type, which is also the standard text cell: colours, picture, text placement, the
// printer form and the best size. The other types draw their parts and leave the text to it.

#include "common/grid/cell_type.h"

#include <algorithm>
#include <cstring>

#include "common/grid/cell_grid.h"
#include "common/grid/grid_print.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/system_metrics.h"

namespace {

// Distance in device pixels between text and cell edge; DrawText picks one of the two by
// dc->IsPrinting().
constexpr int kScreenMargin = 3;
constexpr int kPrinterMargin = 10;
// The fontFlags bits that move bottom-aligned text up to the margin.
constexpr int kRaisedBaselineFlags = 900;

COLORREF Or(COLORREF color, int sys_color) { return color == kGridColorUnset ? GetSysColor(sys_color) : color; }

// A marked cell: extra data whose second 32-bit word is not 0.
bool HasDrawMark(const CGridCell& cell) {
  if (cell.GetExtraDataSize() < 8 || !cell.GetExtraData()) return false;
  std::uint32_t word = 0;
  // The mark is bytes 4 to 7, copied out because extra data need not be aligned for a 32-bit read.
  std::memcpy(&word, static_cast<const BYTE*>(cell.GetExtraData()) + 4, sizeof(word));
  return word != 0;
}

}  // namespace

CCellType::CCellType() = default;
CCellType::~CCellType() = default;

int CCellType::AdjustEditRect(RECT*) { return 1; }
// Not handled leaves the event to the grid's own notifications; a derived type overrides the
// operations it wants to answer.
int CCellType::OnMessage(UINT, LPARAM) { return kCellTypeNotHandled; }
int CCellType::OnLeftClick(int, int, int, RECT*, POINT*) { return kCellTypeNotHandled; }
int CCellType::OnRightClick(int, int, int, RECT*, POINT*) { return kCellTypeNotHandled; }
int CCellType::OnDoubleClick(int, int, RECT*, POINT*) { return kCellTypeNotHandled; }
int CCellType::OnKeyDown(UINT*) { return kCellTypeNotHandled; }
int CCellType::OnChar(UINT*) { return kCellTypeNotHandled; }
int CCellType::OnMouseMove(POINT*, int) { return kCellTypeNotHandled; }

int CCellType::OnCellEnter(int column, int row, CGridCell*) {
  active_ = 1;
  active_column_ = column;
  active_row_ = row;
  return 0;
}

// Column and row keep the last entered cell, so they describe the active cell only while active_
// is 1.
int CCellType::OnCellLeave(int, int, CGridCell*) {
  active_ = 0;
  return 0;
}

HFONT CCellType::GridFont() const { return state_ ? state_->font : nullptr; }

// Measures the text on one line, in the cell's own font or else the grid's; margins and picture
// are not added.
int CCellType::GetBestSize(CDC* dc, SIZE* size, CGridCell* cell) {
  const HFONT font = cell->GetFontHandle() ? cell->GetFontHandle() : GridFont();
  CFont* previous = font ? dc->SelectObject(CFont::FromHandle(font)) : nullptr;
  const CSize extent = dc->GetTextExtent(cell->GetText());
  if (previous) dc->SelectObject(previous);
  size->cx = extent.cx;
  size->cy = extent.cy;
  return 0;
}

void CCellType::CellColors(const CGridCell& cell, int selected, int current, COLORREF* text, COLORREF* back) const {
  if (GridPrintsBlackWhite()) {
    *text = RGB(0, 0, 0);
    *back = RGB(255, 255, 255);
    return;
  }
  // The drawMode bit with value 2 makes the current cell look selected; without it only a selected
  // cell is highlighted.
  const bool highlight = selected || (current && state_ && (state_->drawMode & 2));
  if (highlight) {
    *text = Or(cell.GetHighlightTextColor(), COLOR_HIGHLIGHTTEXT);
    *back = Or(cell.GetHighlightBackColor(), COLOR_HIGHLIGHT);
  } else {
    *text = Or(cell.GetTextColor(), COLOR_WINDOWTEXT);
    *back = Or(cell.GetBackColor(), COLOR_WINDOW);
  }
}

// The change works on a local copy, so the grid sees nothing until SetCell, and the redraw comes
// last to paint the stored result. False means that no grid is set and change was not called.
bool CCellType::ChangeCell(int column, int row, const std::function<void(CGridCell&)>& change) {
  if (!grid_) return false;
  CGridCell cell;
  grid_->GetCellRaw(column, row, &cell);
  change(cell);
  grid_->SetCell(column, row, &cell);
  grid_->RedrawCell(column, row);
  return true;
}

void CCellType::Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) {
  // A test given to SetDrawHook replaces the mark test. The hook can call DrawCellText on the type
  // it receives: that goes straight to DrawText and does not enter the hook again.
  if (draw_hook_ && (hook_takes_ ? hook_takes_(*cell) : HasDrawMark(*cell))) {
    draw_hook_(dc, *rect, *cell, selected, current, *this);
    return;
  }
  DrawStandard(dc, rect, cell, selected, current);
}

void CCellType::DrawStandard(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) {
  // A negative style counts as no style: -1 has all bits set and would switch on every flag.
  const int style = std::max(cell->GetTypeStyle(), 0);
  const bool choice = show_choice_text_ == 1 || (style & kGridStyleShowChoiceList);
  DrawText(dc, *rect, *cell, selected, current, choice ? cell->GetChoiceList() : cell->GetText());
}

// Writes text_left only when a picture was drawn, so the caller must preset it. In a cell 20 high
// and wide enough, a 32 by 32 picture is shown 16 by 16, 2 pixels in from the left and top, and
// text_left becomes the cell's left plus 20.
void CCellType::DrawPicture(CDC* dc, const RECT& rect, const CGridCell& cell, COLORREF back, int* text_left) {
  CBitmap* bitmap = CBitmap::FromHandle(cell.GetBitmapHandle());
  BITMAP info;
  if (!bitmap || !bitmap->GetBitmap(&info) || info.bmWidth <= 0 || info.bmHeight <= 0) return;
  const CRect cell_rect(rect);
  const int max_height = cell_rect.Height() - 4;
  const int max_width = cell_rect.Width() - 4;
  if (max_height <= 0 || max_width <= 0) return;
  int width = info.bmWidth;
  int height = info.bmHeight;
  if (height > max_height) {
    // The product is formed in 64 bits so that large bitmaps cannot overflow it.
    width = std::max(1, static_cast<int>(static_cast<long long>(width) * max_height / height));
    height = max_height;
  }
  width = std::min(width, max_width);
  const int top = cell_rect.top + (cell_rect.Height() - height) / 2;
  const int left = cell_rect.left + 2;
  // DrawText fills only the area from text_left on, so the strip behind the picture is filled
  // here.
  dc->FillSolidRect(cell_rect.left, cell_rect.top, width + 4, cell_rect.Height(), back);

  // A copy of the picture, so that replacing its background leaves the program's bitmap alone.
  CDC source;
  source.CreateCompatibleDC(dc);
  CBitmap copy;
  // Made to match dc, not source: a new memory DC holds a monochrome bitmap, and a copy made to
  // match that would lose the colours.
  copy.CreateCompatibleBitmap(dc, info.bmWidth, info.bmHeight);
  CBitmap* previous_copy = source.SelectObject(&copy);
  {
    CDC original;
    original.CreateCompatibleDC(dc);
    CBitmap* previous = original.SelectObject(bitmap);
    source.BitBlt(0, 0, info.bmWidth, info.bmHeight, &original, 0, 0, SRCCOPY);
    original.SelectObject(previous);
  }
  const int style = std::max(cell.GetTypeStyle(), 0);
  // Without the picture style, the top left pixel gives the background colour, and the connected
  // area of that colour takes the cell's back colour. Spots of it enclosed by the drawing stay as
  // they are.
  if (!(style & kGridStylePicture)) {
    CBrush brush(back);
    CBrush* previous_brush = source.SelectObject(&brush);
    source.ExtFloodFill(0, 0, source.GetPixel(0, 0), FLOODFILLSURFACE);
    source.SelectObject(previous_brush);
  }
  dc->StretchBlt(left, top, width, height, &source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
  // copy is destroyed before source, and GDI does not delete a bitmap that is still selected, so
  // it is taken out first.
  source.SelectObject(previous_copy);
  *text_left = cell_rect.left + width + 4;
}

void CCellType::DrawText(CDC* dc, const RECT& rect, CGridCell& cell, int selected, int current, const CString& text) {
  const int style = std::max(cell.GetTypeStyle(), 0);
  CFont* previous_font = cell.GetFontHandle() ? dc->SelectObject(CFont::FromHandle(cell.GetFontHandle())) : nullptr;
  COLORREF textColor = 0;
  COLORREF backColor = 0;
  CellColors(cell, selected, current, &textColor, &backColor);
  dc->SetTextColor(textColor);
  dc->SetBkColor(backColor);

  CRect area(rect);
  int text_left = area.left;
  if (cell.GetBitmapHandle()) DrawPicture(dc, rect, cell, backColor, &text_left);
  area.left = std::min<LONG>(text_left, area.right);

  const int margin = dc->IsPrinting() ? kPrinterMargin : kScreenMargin;
  const int alignment = std::max(cell.GetAlignment(), 0);
  // Text placed at the top left needs no measuring.
  const bool measure = (alignment & (kGridAlignCenter | kGridAlignRight | kGridAlignBottom | kGridAlignVCenter)) ||
                       (style & kGridStyleEllipsis);
  const CSize extent = measure ? dc->GetTextExtent(text) : CSize();
  // In an area 100 wide with margin 3, a text 40 wide starts at 30 when centred and at 57 when
  // right-aligned; centre wins if both bits are set.
  int x = area.left + margin;
  if (alignment & kGridAlignCenter)
    x = area.left + (area.Width() - extent.cx) / 2;
  else if (alignment & kGridAlignRight)
    x = area.right - margin - extent.cx;
  int y = area.top + 1;
  if (alignment & kGridAlignVCenter) {
    y = area.top + (area.Height() - extent.cy) / 2;
  } else if (alignment & kGridAlignBottom) {
    const int fontFlags = cell.GetFontFlags();
    const int bottom = (fontFlags > 0 && (fontFlags & kRaisedBaselineFlags)) ? area.bottom - margin : area.bottom - 1;
    y = bottom - extent.cy;
  }

  if (style & kGridStyleWordWrap) {
    // The wrapped output paints no background beyond its lines, so the whole area is filled first.
    // The x and y worked out above are not used here.
    dc->FillSolidRect(&area, backColor);
    const int old_mode = dc->SetBkMode(TRANSPARENT);
    CRect wrapped(area);
    wrapped.DeflateRect(margin, 1);
    dc->DrawText(text, &wrapped, DT_WORDBREAK | DT_NOPREFIX | ((alignment & kGridAlignCenter) ? DT_CENTER : 0));
    dc->SetBkMode(old_mode);
  } else if ((style & kGridStyleEllipsis) && extent.cx > area.Width() - 6) {
    static const char kDots[] = "...";
    const CSize dots = dc->GetTextExtent(kDots, 3);
    // Empty opaque output just fills the area. The text is then clipped where the dots begin, and
    // the dots stand at the right edge.
    dc->ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &area, "", 0, nullptr);
    CRect before(area);
    before.right = std::max<LONG>(area.left, area.right - dots.cx);
    dc->ExtTextOut(std::min(x, static_cast<int>(area.left) + margin), y, ETO_CLIPPED, &before, text, nullptr);
    dc->ExtTextOut(area.right - dots.cx, y, ETO_CLIPPED, &area, kDots, 3, nullptr);
  } else if ((alignment & kGridAlignRight) && extent.cx > area.Width() - margin) {
    // Measures in the font selected now, the cell's own if it has one; a returned height of 0
    // keeps that font.
    const FittedText fitted = FitRightAligned(dc, text, std::max(0, area.Width() - 2 * margin));
    CFont smaller;
    CFont* larger = nullptr;
    if (fitted.height != 0 && dc->GetCurrentFont()) {
      LOGFONT font;
      dc->GetCurrentFont()->GetLogFont(&font);
      font.lfHeight = fitted.height;
      font.lfWidth = 0;
      if (smaller.CreateFontIndirect(&font)) larger = dc->SelectObject(&smaller);
    }
    const CSize fitted_extent = dc->GetTextExtent(fitted.text);
    x = area.right - margin - fitted_extent.cx;
    if (alignment & kGridAlignVCenter) y = area.top + (area.Height() - fitted_extent.cy) / 2;
    // The line keeps its lower edge: shrinking from 16 to 12 high moves y down by 4.
    if (alignment & kGridAlignBottom) y += extent.cy - fitted_extent.cy;
    dc->ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &area, fitted.text, nullptr);
    // smaller is deleted at the end of this block, so it has to leave the DC first.
    if (larger) dc->SelectObject(larger);
  } else {
    dc->ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &area, text, nullptr);
  }
  if (previous_font) dc->SelectObject(previous_font);
}

CCellType::FittedText CCellType::FitRightAligned(CDC* dc, const CString& text, int room) {
  FittedText fitted{text, 0};
  if (dc->GetTextExtent(text).cx <= room) return fitted;
  LOGFONT font{};
  if (dc->GetCurrentFont()) dc->GetCurrentFont()->GetLogFont(&font);
  const LONG full = font.lfHeight;
  // A height of -18 is tried as -17, -16 and so on to -12. A height of 0 cannot be scaled and goes
  // straight to the signs.
  for (int step = 1; full != 0 && step <= 6; ++step) {
    // An eighteenth of the height taken off at a time, to two thirds of it; its sign says how it counts.
    LOGFONT smaller = font;
    smaller.lfHeight = full * (18 - step) / 18;
    smaller.lfWidth = 0;
    CFont candidate;
    if (!candidate.CreateFontIndirect(&smaller)) break;
    CFont* before = dc->SelectObject(&candidate);
    const bool fits = dc->GetTextExtent(text).cx <= room;
    dc->SelectObject(before);
    if (fits) {
      fitted.height = smaller.lfHeight;
      return fitted;
    }
  }
  const int sign = std::max<int>(1, dc->GetTextExtent("#", 1).cx);
  // Room 40 with signs 7 wide gives five of them; even with no room one sign is returned.
  fitted.text = CString('#', std::max(1, room / sign));
  return fitted;
}

void CCellType::Print(CDC* dc, RECT* rect, CGridCell* cell, int, int divisor, double scale_x, double scale_y) {
  const HFONT source = cell->GetFontHandle() ? cell->GetFontHandle() : GridFont();
  CFont* source_font = source ? CFont::FromHandle(source) : dc->GetCurrentFont();
  LOGFONT font;
  if (source_font) source_font->GetLogFont(&font);
  // With a rectangle 100 high and divisor 20 the factor is 5, so a font height of -12 becomes -60.
  // A font width of 0 stays 0, which lets GDI choose the natural width.
  const double factor = divisor > 0 ? static_cast<double>(CRect(*rect).Height()) / divisor : 1.0;
  const double width_factor = scale_x != 0.0 ? factor * scale_y / scale_x : factor;
  font.lfHeight = static_cast<LONG>(font.lfHeight * factor);
  font.lfWidth = static_cast<LONG>(font.lfWidth * width_factor);
  CFont scaled;
  scaled.CreateFontIndirect(&font);
  // The scaled font goes into a copy, so the caller's cell keeps its own. Draw is virtual, so a
  // derived type or the hook also draws with it, and scaled must live until Draw returns.
  CGridCell printed(*cell);
  printed.SetFontHandle(scaled);
  Draw(dc, rect, &printed, 0, 0);
}

namespace cell_type_draw {

void Triangle(CDC* dc, int center_x, int top_y, int width, bool down, COLORREF color) {
  // Width 5 pointing down gives rows of 5, 3 and 1; an odd width keeps each row centred on
  // center_x.
  const int rows = (width + 1) / 2;
  for (int i = 0; i < rows; ++i) {
    const int w = down ? width - 2 * i : 1 + 2 * i;
    dc->FillSolidRect(center_x - w / 2, top_y + i, w, 1, color);
  }
}

}  // namespace cell_type_draw

// The cell types that draw a picture of their value: the arrow glyph, the text scaled to the cell's
// width and the percentage bar.

#include <algorithm>
#include <cstdlib>

#include "common/grid/cell_grid.h"
#include "common/grid/cell_type.h"
#include "gui/dc.h"
#include "gui/gdi.h"

// ---- arrow ----

namespace {

// A filled triangle 7 pixels high and 4 wide, its tip at the right or at the left.
void Arrow(CDC* dc, int left, int center_y, bool right, COLORREF color) {
  // Built from one pixel wide columns 7, 5, 3 and 1 high, each centred on center_y. For a left
  // arrow the x positions run backwards, so the single pixel tip lands at left.
  for (int i = 0; i < 4; ++i) {
    const int height = 7 - 2 * i;
    const int x = right ? left + i : left + 3 - i;
    dc->FillSolidRect(x, center_y - height / 2, 1, height, color);
  }
}

}  // namespace

CArrowCellType::CArrowCellType() {
  id_ = kCellTypeArrow;
  editable_ = 0;
}

void CArrowCellType::Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) {
  COLORREF text = 0;
  COLORREF back = 0;
  // The current cell gets the same highlighted colours as a selected one.
  CellColors(*cell, selected || current, 0, &text, &back);
  dc->FillSolidRect(rect, back);
  const CRect r(*rect);
  // The background is already filled, so a cell too narrow for the 4 pixel glyph still shows its
  // colour.
  if (r.Width() <= 3) return;
  // The glyph keeps the cell's own text colour even when the background is highlighted; the text
  // colour from CellColors is not used.
  const COLORREF pen = cell->GetTextColor() == kGridColorUnset ? RGB(0, 0, 0) : cell->GetTextColor();
  const CPoint c = r.CenterPoint();
  const int style = cell->GetTypeStyle();
  // The chain relies on the style constants rising in this order. A style below the first one also
  // gives a single right arrow, and one above the last leaves just the background.
  if (style <= kArrowOneRight) {
    Arrow(dc, c.x - 2, c.y, true, pen);
  } else if (style <= kArrowOneLeft) {
    Arrow(dc, c.x - 2, c.y, false, pen);
  } else if (style <= kArrowTwoRight) {
    // The pair covers c.x - 5 to c.x - 2 and c.x + 1 to c.x + 4, with two blank columns between.
    Arrow(dc, c.x - 5, c.y, true, pen);
    Arrow(dc, c.x + 1, c.y, true, pen);
  } else if (style <= kArrowTwoLeft) {
    Arrow(dc, c.x - 5, c.y, false, pen);
    Arrow(dc, c.x + 1, c.y, false, pen);
  }
}

// ---- scaled text ----

namespace {

CSize ExtentIn(CDC* dc, const CString& face, int height, const CString& text) {
  CFont font;
  font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
  CFont* previous = dc->SelectObject(&font);
  const CSize extent = dc->GetTextExtent(text);
  // The font must be out of the device context before it is destroyed at the end of this function.
  dc->SelectObject(previous);
  return extent;
}

// Bounds both the estimates and the growing loop, so a text that never reaches the width cannot
// keep the search running.
constexpr int kMaxScaledHeight = 500;

}  // namespace

CScaledTextCellType::CScaledTextCellType() {
  id_ = kCellTypeScaledText;
  editable_ = 1;
}

// Finds the font height by estimate, correction and single steps, because text width does not grow
// evenly with height.
int CScaledTextCellType::FitHeight(CDC* dc, const CString& face, const CString& text, int width, int height) {
  // At least 2, so that the lower bound of the final clamp never exceeds its upper one.
  const int cap = std::max(height, 2);
  // An empty text has no width to fit: it gets the cell's height.
  if (text.IsEmpty() || width <= 0) return cap;
  // First guess from the text length: width 60 and 10 characters give 9. If that measures 45 wide,
  // the correction below makes it 9 * 60 / 45 = 12.
  int size = std::clamp(static_cast<int>(1.5 * width / text.GetLength()), 1, kMaxScaledHeight);
  const CSize first = ExtentIn(dc, face, size, text);
  // A zero extent would divide by zero, so the first guess then stands.
  if (first.cx > 0)
    size = std::clamp(static_cast<int>(static_cast<long long>(size) * width / first.cx), 1, kMaxScaledHeight);
  if (ExtentIn(dc, face, size, text).cx < width) {
    while (size < kMaxScaledHeight && ExtentIn(dc, face, size, text).cx < width) ++size;
  } else {
    while (size > 1 && ExtentIn(dc, face, size, text).cx > width) --size;
    ++size;  // the loop above ends one below the height it would otherwise have reached
  }
  // The growing loop stops at the first height that is too wide, so one less is the last that was
  // narrower. The result also never exceeds the cell's height.
  return std::clamp(size - 1, 2, cap);
}

void CScaledTextCellType::Draw(CDC* dc, RECT* rect, CGridCell* cell, int selected, int current) {
  CString face;
  // The face comes from the font selected in the device context; only its height is changed.
  dc->GetTextFace(face);
  const CRect r(*rect);
  const CString& text = cell->GetText();
  CFont font;
  font.CreateFont(FitHeight(dc, face, text, r.Width(), r.Height()), 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0,
                  0, face);
  const HFONT own = cell->GetFontHandle();
  // DrawStandard takes its font from the cell, so the fitted one is lent to it. The old handle
  // must be put back before return, as the local font is destroyed here.
  cell->SetFontHandle(font);
  DrawStandard(dc, rect, cell, selected, current);
  cell->SetFontHandle(own);
}

// ---- progress ----

CProgressCellType::CProgressCellType() {
  id_ = kCellTypeProgress;
  editable_ = 0;
}

// Reads the leading number of the text and limits it: "45 x" gives 45, "250" gives 100, and a text
// without a number gives 0.
int CProgressCellType::Percent(const CGridCell& cell) {
  const long value = std::strtol(cell.GetText().c_str(), nullptr, 10);
  return static_cast<int>(std::clamp(value, 0L, 100L));
}

// With style 1 the choice text serves as the label, independent of the percentage that sets the
// bar.
CString CProgressCellType::Label(const CGridCell& cell) {
  if (cell.GetTypeStyle() == 1) return cell.GetChoiceList();
  // German puts the number before the sign.
  CString label;
  label.Format("%ld %%", static_cast<long>(Percent(cell)));
  return label;
}

// Draws the label twice at the same position, once clipped to the free part and once to the bar,
// so a letter crossing the bar's end changes colour at that edge.
void CProgressCellType::Draw(CDC* dc, RECT* rect, CGridCell* cell, int, int) {
  const int percent = Percent(*cell);
  const CString label = Label(*cell);
  const CRect r(*rect);
  const auto color = [](COLORREF c, COLORREF fallback) { return c == kGridColorUnset ? fallback : c; };
  const COLORREF back = color(cell->GetBackColor(), RGB(255, 255, 255));
  const COLORREF text = color(cell->GetTextColor(), RGB(0, 0, 0));
  const COLORREF bar_back = color(cell->GetHighlightBackColor(), RGB(0, 0, 128));
  const COLORREF bar_text = color(cell->GetHighlightTextColor(), RGB(255, 255, 255));
  dc->FillSolidRect(&r, back);

  // A negative alignment would test as having flags set; 0 means left and top.
  const int alignment = std::max(cell->GetAlignment(), 0);
  const CSize extent = dc->GetTextExtent(label);
  int x = r.left + 3;
  if (alignment & kGridAlignCenter)
    x = r.left + (r.Width() - extent.cx) / 2;
  else if (alignment & kGridAlignRight)
    x = r.right - 3 - extent.cx;
  int y = r.top + 1;
  if (alignment & kGridAlignVCenter)
    y = r.top + (r.Height() - extent.cy) / 2;
  else if (alignment & kGridAlignBottom)
    y = r.bottom - 1 - extent.cy;

  // A width of 200 at 30 percent gives a bar of 60. It is a pixel short at top and bottom, where
  // the background shows.
  CRect bar(r.left, r.top + 1, r.left + r.Width() * percent / 100, r.bottom - 1);
  CRect rest(bar.right, r.top, r.right, r.bottom);
  dc->SetTextColor(text);
  dc->SetBkColor(back);
  // Not opaque, since the background has been filled above.
  dc->ExtTextOut(x, y, ETO_CLIPPED, &rest, label, nullptr);
  // At 0 percent the bar is empty and the first pass has already drawn the whole label.
  if (!bar.IsRectEmpty()) {
    dc->SetTextColor(bar_text);
    dc->SetBkColor(bar_back);
    dc->ExtTextOut(x, y, ETO_OPAQUE | ETO_CLIPPED, &bar, label, nullptr);
  }
}

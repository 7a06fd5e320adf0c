// The hint window and the grid's two scroll bars: the hint's placement and painting, the bars' ranges
// after the grid's limits, and scrolling with the thumb hint.

#include "common/grid/grid_windows.h"

#include <algorithm>

#include "common/grid/cell_grid.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui_display/input.h"

// ---- hint ----

namespace {

constexpr int kHintBorderFlags = 15;

}  // namespace

BOOL CGridHint::CreateChild(CWnd* parent) { return grid_detail::CreatePlainChild(*this, parent, kGridHintId, 0); }

// Until SetFont runs, a line is the bare height of the DC's own font; SetFont measures again and
// adds 3 pixels.
int CGridHint::OnCreate() {
  CClientDC dc(this);
  line_height_ = dc.GetTextExtent("X", 1).cy;
  return 0;
}

// Null counts as empty text. The text may be set before the window exists, and the window keeps
// its size here: Place fits it to the text.
int CGridHint::SetText(const char* text, BOOL repaint) {
  text_ = text ? text : "";
  if (repaint && m_hWnd) {
    Invalidate(TRUE);
    UpdateWindow();
  }
  return 0;
}

int CGridHint::SetTextColor(COLORREF color) {
  text_color_ = color;
  return 0;
}

int CGridHint::SetBackColor(COLORREF color) {
  back_color_ = color;
  return 0;
}

// The handle is kept, not copied: Place and OnPaint select it again each time, so the caller must
// keep the font alive while the hint uses it.
int CGridHint::SetFont(HFONT font) {
  font_ = font;
  if (m_hWnd) {
    CClientDC dc(this);
    CFont* previous = font ? dc.SelectObject(CFont::FromHandle(font)) : nullptr;
    line_height_ = dc.GetTextExtent("X", 1).cy + 3;
    if (previous) dc.SelectObject(previous);
  }
  return 0;
}

// Measures the text, finds the anchored corner, pushes it back into the parent, then moves and
// paints. Text, font and placement must therefore be set first. Returns 1 without a window.
int CGridHint::Place(int x, int y, int minimum_width) {
  if (!m_hWnd) return 1;
  const int split = text_.Find('\n');
  const CString first = split >= 0 ? text_.Left(split) : text_;
  const CString second = split >= 0 ? text_.Mid(split + 1) : CString();
  int width = 0;
  {
    CClientDC dc(this);
    CFont* previous = font_ ? dc.SelectObject(CFont::FromHandle(font_)) : nullptr;
    // OnPaint starts the text 3 pixels in, so 4 of the 7 extra pixels stay free on the right.
    // Without a line feed the second text is empty and adds nothing.
    width = std::max(dc.GetTextExtent(first).cx, dc.GetTextExtent(second).cx) + 7;
    if (previous) dc.SelectObject(previous);
  }
  width = std::max(width, minimum_width);
  const int line = line_height_;
  int left = x;
  // Centring wins when both bits are set. With placement 0x22, x 349 and width 80 the hint spans
  // 269 to 349.
  if (placement_ & 0x04)
    left = x - width / 2;
  else if (placement_ & 0x02)
    left = x - width;
  int top = y;
  if (placement_ & 0x20)
    top = y - line / 2;
  else if (placement_ & 0x10)
    top = y - line;
  CRect parent;
  if (CWnd* owner = GetParent()) owner->GetClientRect(&parent);
  // Only the first line is kept inside the parent.
  if (left + width > parent.right) left = parent.right - width;
  // The zero check comes last, so a hint wider than the parent keeps the start of its text in
  // view: width 80 in a parent of 60 gives -20, then 0.
  if (left < 0) left = 0;
  if (top + line > parent.bottom) top = parent.bottom - line;
  if (top < 0) top = 0;
  const int height = split >= 0 ? 2 * line + 6 : line;
  MoveWindow(left, top, width, height);
  // A move that keeps the size need not repaint by itself, so new text or colours are painted
  // here.
  Invalidate(FALSE);
  UpdateWindow();
  return 0;
}

void CGridHint::OnPaint() {
  CPaintDC dc(this);
  CRect client;
  GetClientRect(&client);
  RECT inner;
  // The border goes first because it hands back the inner rectangle that the fill and the text
  // clipping use.
  grid_->DrawBorder(&dc, &client, &inner, kHintBorderFlags, nullptr);
  dc.FillSolidRect(&inner, back_color_);
  CFont* previous = font_ ? dc.SelectObject(CFont::FromHandle(font_)) : nullptr;
  dc.SetTextColor(text_color_);
  dc.SetBkColor(back_color_);
  const int split = text_.Find('\n');
  const CRect box(inner);
  if (split < 0) {
    dc.ExtTextOut(3, 2, ETO_CLIPPED, &box, text_, nullptr);
  } else {
    CRect upper(box);
    upper.bottom = box.top + box.Height() / 2;
    CRect lower(box);
    lower.top = upper.bottom;
    dc.ExtTextOut(3, 2, ETO_CLIPPED, &upper, text_.Left(split), nullptr);
    dc.ExtTextOut(3, line_height_ + 2, ETO_CLIPPED, &lower, text_.Mid(split + 1), nullptr);
  }
  if (previous) dc.SelectObject(previous);
}

int CGridHint::Show() {
  // SW_SHOWNA leaves the activation alone, so the hint does not take it in the middle of a drag.
  if (m_hWnd && !IsWindowVisible()) ShowWindow(SW_SHOWNA);
  return 0;
}

int CGridHint::Hide() {
  if (m_hWnd) ShowWindow(SW_HIDE);
  return 0;
}

// ---- scroll bars ----

namespace {

constexpr int kHintMinimumWidth = 80;

// Nothing to scroll gives 0 rather than a division by a limit of 0.
int Percent(double position, double limit) {
  if (limit <= 0) return 0;
  return std::clamp(static_cast<int>(position * 100.0 / limit), 0, 100);
}

}  // namespace

// The position is in bar units, so the limit is scaled alike: at a limit of 5000, position 250
// gives 25.
int CGridVScrollBar::PercentOf(int position) const { return Percent(position, state_->maxTopRow * scale_); }

int CGridHScrollBar::PercentOf(int position) const { return Percent(position, state_->maxLeftColumn); }

namespace {

// The grid's scroll kind of a scroll bar's line, page or end code (the horizontal codes share the
// vertical ones' numbers); -1 for the thumb and the end of scrolling.
int MoveOfScrollCode(UINT code) {
  switch (code) {
    case SB_LINEUP:
      return kMoveLineUp;
    case SB_LINEDOWN:
      return kMoveLineDown;
    case SB_PAGEUP:
      return kMovePageUp;
    case SB_PAGEDOWN:
      return kMovePageDown;
    case SB_TOP:
      return kMoveFirst;
    case SB_BOTTOM:
      return kMoveLast;
    default:
      return -1;
  }
}

}  // namespace

BOOL CGridVScrollBar::CreateChild(CWnd* parent) {
  return CScrollBar::Create(WS_CHILD | WS_VISIBLE | SBS_VERT, CRect(), parent, kGridVScrollId);
}

void CGridVScrollBar::Update() {
  const int limit = state_->maxTopRow;
  const int mode = state_->vScrollMode;
  if (limit != last_limit_ || mode != last_mode_) {
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    scale_ = inverse_scale_ = 1.0;
    // Mode 2 ties the thumb to no row: it is put at 1 whatever the top row is.
    if (mode == 2) {
      info.nMax = 2;
      info.nPage = 1;
    } else if (limit > 1000) {
      // Beyond a thousand rows the bar works in thousandths of the scrollable rows.
      info.nMax = 1000;
      info.nPage = 1;
      // A limit of 5000 gives 0.2 and 5: row 2500 stands at 500, and one thumb step is 5 rows, so
      // the rows between cannot be reached by dragging.
      scale_ = 1000.0 / limit;
      inverse_scale_ = limit * 0.001;
    } else {
      const int unit = state_->defaultRowHeight();
      const int page = unit > 0 ? std::max(state_->cellAreaHeight / unit, 1) : 1;
      // A Windows bar's thumb stops at nMax - nPage + 1, so page - 1 is added to let it reach the
      // limit: limit 5 and page 5 give nMax 9 and a last position of 5.
      info.nMax = limit + page - 1;
      info.nPage = static_cast<UINT>(page);
    }
    SetScrollInfo(&info, TRUE);
    last_limit_ = limit;
    last_mode_ = mode;
    // A new range or scale moves the thumb even for the same row, so the position is forced below.
    last_top_row_ = -1;
  }
  if (state_->topRow != last_top_row_) {
    last_top_row_ = state_->topRow;
    SetScrollPos(mode == 2 ? 1 : static_cast<int>(state_->topRow * scale_));
  }
}

void CGridVScrollBar::HandleScroll(UINT code, UINT position) {
  grid_->Area().SetFocus();
  const int row = static_cast<int>(static_cast<int>(position) * inverse_scale_);
  if (const int move = MoveOfScrollCode(code); move >= 0) {
    grid_->ScrollRows(move);
    code = SB_ENDSCROLL;  // the thumb follows below
  }
  switch (code) {
    case SB_THUMBPOSITION:
      grid_->Hint().Hide();
      grid_->SetTopRow(row);
      break;
    case SB_THUMBTRACK:
      if (state_->vScrollHint) {
        CGridHint& hint = grid_->Hint();
        // The grid's handler may set the text, so it runs before Place, which sizes the hint to
        // it.
        grid_->OnVScrollHint(row, PercentOf(static_cast<int>(position)), &hint);
        CRect bar;
        GetWindowRect(&bar);
        grid_->ScreenToClient(&bar);
        POINT mouse;
        GetCursorPos(&mouse);
        grid_->ScreenToClient(&mouse);
        hint.SetPlacement(0x22);
        hint.Place(bar.left - 1, mouse.y, kHintMinimumWidth);
        hint.Show();
      }
      // Outside mode 1 the rows stay put during the drag and SB_THUMBPOSITION moves them on
      // release.
      if (state_->vScrollMode == 1) grid_->SetTopRow(row);
      break;
    default:
      break;
  }
  // A refused scroll leaves the thumb where the grid is.
  last_top_row_ = -1;
  Update();
}

BOOL CGridHScrollBar::CreateChild(CWnd* parent) {
  return CScrollBar::Create(WS_CHILD | WS_VISIBLE | SBS_HORZ, CRect(), parent, kGridHScrollId);
}

void CGridHScrollBar::Update() {
  const int limit = state_->maxLeftColumn;
  if (limit != last_limit_) {
    const int unit = state_->defaultColumnWidth();
    const int page = unit > 0 ? std::max(state_->cellAreaWidth / unit, 1) : 1;
    SCROLLINFO info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    info.nMax = limit + page - 1;
    info.nPage = static_cast<UINT>(page);
    SetScrollInfo(&info, TRUE);
    last_limit_ = limit;
    last_left_column_ = -1;
  }
  if (state_->leftColumn != last_left_column_) {
    last_left_column_ = state_->leftColumn;
    SetScrollPos(state_->leftColumn);
  }
}

void CGridHScrollBar::HandleScroll(UINT code, UINT position) {
  grid_->Area().SetFocus();
  // Unlike the rows, columns are not scaled: the thumb position is the column itself.
  const int column = static_cast<int>(position);
  if (const int move = MoveOfScrollCode(code); move >= 0) {
    grid_->ScrollColumns(move);
    code = SB_ENDSCROLL;  // the thumb follows below
  }
  switch (code) {
    case SB_THUMBPOSITION:
      grid_->Hint().Hide();
      grid_->SetLeftColumn(column);
      break;
    case SB_THUMBTRACK:
      if (state_->hScrollHint) {
        CGridHint& hint = grid_->Hint();
        grid_->OnHScrollHint(column, PercentOf(column), &hint);
        CRect bar;
        GetWindowRect(&bar);
        grid_->ScreenToClient(&bar);
        POINT mouse;
        GetCursorPos(&mouse);
        grid_->ScreenToClient(&mouse);
        hint.SetPlacement(0x14);
        hint.Place(mouse.x, bar.top - 1, kHintMinimumWidth);
        hint.Show();
      }
      if (state_->hScrollMode == 1) grid_->SetLeftColumn(column);
      break;
    default:
      break;
  }
  // Makes Update set the thumb again even when the left column did not change, as after a refused
  // scroll.
  last_left_column_ = -1;
  Update();
}

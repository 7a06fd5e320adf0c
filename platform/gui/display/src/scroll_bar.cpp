// The procedure of the "SCROLLBAR" class: its state, painting and mouse handling.

#include "gui_display/scroll_bar.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "scroll_bar_geometry.h"

namespace {

using gui::detail::ScrollLayout;
using gui::detail::ScrollZone;

constexpr UINT_PTR kRepeatTimer = 1;

// Holds the state of one bar. Press records the pressed part and takes the capture, Move and
// Repeat work from that record, and EndTracking clears it. The bar does not scroll by itself: it
// notifies the parent, which sets the new position through the messages.
class ScrollBarProcedure : public WindowProcedure {
 public:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  bool Vertical(HWND window) const { return (GetWindowStyle(window) & SBS_VERT) != 0; }
  ScrollLayout Layout(HWND window) const;
  int Along(HWND window, LPARAM lparam) const;
  bool ArrowEnabled(HWND window, ScrollZone zone) const;
  int SetInfo(HWND window, const SCROLLINFO& info, bool redraw);
  void Notify(HWND window, UINT code, int position);
  void Press(HWND window, LPARAM lparam);
  void Move(HWND window, LPARAM lparam);
  void Release(HWND window);
  void Repeat(HWND window);
  void EndTracking(HWND window, bool notify);
  void Paint(HWND window);
  void PaintArrow(CDC& dc, const CRect& rect, ScrollZone zone, bool vertical, bool enabled, bool pressed);

  // SetInfo keeps nMax at or above nMin, the page within the range and nPos within the limits.
  // nTrackPos has a meaning while the thumb is dragged.
  SCROLLINFO info_;
  UINT disabled_arrows_ = ESB_ENABLE_BOTH;
  // Anything but none means that a press is being tracked.
  ScrollZone pressed_ = ScrollZone::none;
  bool over_pressed_ = false;  // the mouse is over the pressed part
  int along_ = 0;              // the mouse along the bar, while pressed
  int grab_offset_ = 0;        // mouse minus thumb start, while dragging
  // False during the longer first delay, true once the timer runs at the repeat period.
  bool repeating_ = false;
};

LRESULT ScrollBarProcedure::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      return 0;
    case SBM_SETPOS: {
      const int previous = info_.nPos;
      SCROLLINFO info;
      info.fMask = SIF_POS;
      info.nPos = static_cast<int>(wparam);
      // The position goes through SetInfo and is clamped like the others, while the sender gets
      // the position from before.
      SetInfo(window, info, lparam != 0);
      return previous;
    }
    case SBM_GETPOS:
      return info_.nPos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
      const int previous = info_.nPos;
      SCROLLINFO info;
      info.fMask = SIF_RANGE;
      info.nMin = static_cast<int>(wparam);
      info.nMax = static_cast<int>(lparam);
      // A new range can push the position to another value; the answer is still the old one.
      SetInfo(window, info, message == SBM_SETRANGEREDRAW);
      return previous;
    }
    case SBM_GETRANGE:
      if (auto* minimum = reinterpret_cast<int*>(wparam)) *minimum = info_.nMin;
      if (auto* maximum = reinterpret_cast<int*>(lparam)) *maximum = info_.nMax;
      return 0;
    case SBM_ENABLE_ARROWS:
      disabled_arrows_ = static_cast<UINT>(wparam) & ESB_DISABLE_BOTH;
      InvalidateRect(window, nullptr, TRUE);
      return TRUE;
    case SBM_SETSCROLLINFO:
      if (!lparam) return info_.nPos;
      return SetInfo(window, *reinterpret_cast<const SCROLLINFO*>(lparam), wparam != 0);
    case SBM_GETSCROLLINFO: {
      auto* info = reinterpret_cast<SCROLLINFO*>(lparam);
      // At least one field must be asked for, and the fields not asked for stay as the caller left
      // them.
      if (!info || !(info->fMask & SIF_ALL)) return FALSE;
      if (info->fMask & SIF_RANGE) {
        info->nMin = info_.nMin;
        info->nMax = info_.nMax;
      }
      if (info->fMask & SIF_PAGE) info->nPage = info_.nPage;
      if (info->fMask & SIF_POS) info->nPos = info_.nPos;
      // Outside a drag there is no tracked position, so the normal one is given.
      if (info->fMask & SIF_TRACKPOS) info->nTrackPos = pressed_ == ScrollZone::thumb ? info_.nTrackPos : info_.nPos;
      return TRUE;
    }
    case WM_LBUTTONDOWN:
    // The second press of a quick pair arrives as a double click; handled as a press, it scrolls
    // too.
    case WM_LBUTTONDBLCLK:
      Press(window, lparam);
      return 0;
    case WM_MOUSEMOVE:
      Move(window, lparam);
      return 0;
    case WM_LBUTTONUP:
      Release(window);
      return 0;
    case WM_TIMER:
      if (wparam == kRepeatTimer) Repeat(window);
      return 0;
    case WM_CAPTURECHANGED:
    case WM_CANCELMODE:
      // Another window took the mouse: the scroll ends where it is.
      if (pressed_ != ScrollZone::none && static_cast<HWND>(lparam) != window) EndTracking(window, true);
      return 0;
    case WM_ENABLE:
    case WM_SIZE:
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_PAINT:
      Paint(window);
      return 0;
    case WM_ERASEBKGND:
      // Answers that the background is done, since Paint covers the bar itself and erasing first
      // would flicker.
      return 1;
    default:
      return gui::DefaultWindowProc(window, message, wparam, lparam);
  }
}

ScrollLayout ScrollBarProcedure::Layout(HWND window) const {
  RECT client;
  GetClientRect(window, &client);
  const CRect rect(client);
  const bool vertical = Vertical(window);
  const bool enabled = IsWindowEnabled(window) && disabled_arrows_ != ESB_DISABLE_BOTH;
  // During a drag the thumb follows the tracked position, even if the parent leaves nPos alone
  // until the end.
  const int position = pressed_ == ScrollZone::thumb ? info_.nTrackPos : info_.nPos;
  return gui::detail::LayOut(vertical ? rect.Height() : rect.Width(), vertical ? rect.Width() : rect.Height(), info_,
                             position, enabled);
}

// The coordinate macros keep the sign, so a captured mouse left of or above the bar gives a
// negative value and not a huge one.
int ScrollBarProcedure::Along(HWND window, LPARAM lparam) const {
  return Vertical(window) ? GET_Y_LPARAM(lparam) : GET_X_LPARAM(lparam);
}

bool ScrollBarProcedure::ArrowEnabled(HWND window, ScrollZone zone) const {
  if (!IsWindowEnabled(window)) return false;
  if (zone == ScrollZone::line_up) return !(disabled_arrows_ & ESB_DISABLE_LTUP);
  if (zone == ScrollZone::line_down) return !(disabled_arrows_ & ESB_DISABLE_RTDN);
  return true;
}

// Takes over the fields named in fMask. Range, page and position go in this order because each is
// limited by the ones before it; a change of range or page alone can therefore move the position
// too.
int ScrollBarProcedure::SetInfo(HWND window, const SCROLLINFO& info, bool redraw) {
  if (info.fMask & SIF_RANGE) {
    info_.nMin = info.nMin;
    // A maximum below the minimum is raised to it, so the range holds at least one value.
    info_.nMax = std::max(info.nMin, info.nMax);
  }
  if (info.fMask & SIF_PAGE) info_.nPage = info.nPage;
  // The page is never larger than the range.
  const long long range = static_cast<long long>(info_.nMax) - info_.nMin + 1;
  // With a range of 0 to 9 there are 10 values, so a page of 20 becomes 10. The count is taken in
  // long long because the span of two ints can overflow an int.
  if (static_cast<long long>(info_.nPage) > range) info_.nPage = static_cast<UINT>(range);
  if (info.fMask & SIF_POS) info_.nPos = info.nPos;
  info_.nPos = std::clamp(info_.nPos, info_.nMin, gui::detail::ScrollLimit(info_));
  // If the limit is not above the minimum there is nothing to scroll, and both arrows go off;
  // otherwise both go on, whatever SBM_ENABLE_ARROWS had set.
  if (info.fMask & SIF_DISABLENOSCROLL) {
    const bool needed = gui::detail::ScrollLimit(info_) > info_.nMin;
    disabled_arrows_ = needed ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH;
  }
  if (redraw) InvalidateRect(window, nullptr, TRUE);
  return info_.nPos;
}

// The message is sent, so the parent may set a new position before this returns. The position
// travels in 16 bits: 70000 arrives as 4464, and during SB_THUMBTRACK the parent can read the full
// value with SBM_GETSCROLLINFO and SIF_TRACKPOS.
void ScrollBarProcedure::Notify(HWND window, UINT code, int position) {
  const HWND parent = GetParent(window) ? GetParent(window) : GetOwner(window);
  if (!parent) return;
  // A window's own bar names no control.
  const bool own = static_cast<UINT>(GetDlgCtrlID(window)) == gui::kWindowBarId;
  ::SendMessage(parent, Vertical(window) ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(static_cast<int>(code), position),
                own ? 0 : static_cast<LPARAM>(window));
}

void ScrollBarProcedure::Press(HWND window, LPARAM lparam) {
  if (!IsWindowEnabled(window)) return;
  const ScrollLayout layout = Layout(window);
  along_ = Along(window, lparam);
  const ScrollZone zone = gui::detail::ZoneAt(layout, along_);
  // A single disabled arrow refuses just its own press, while both disabled turn off the shaft and
  // the thumb as well.
  if (zone == ScrollZone::none || !ArrowEnabled(window, zone) || disabled_arrows_ == ESB_DISABLE_BOTH) return;
  pressed_ = zone;
  over_pressed_ = true;
  // The capture keeps moves and the release coming when the mouse leaves the bar.
  SetCapture(window);
  if (zone == ScrollZone::thumb) {
    // Remembers where the thumb was gripped so that it does not jump: a press at 45 on a thumb
    // starting at 40 gives 5, and a move to 60 then asks for a start of 55.
    grab_offset_ = along_ - layout.thumb_top;
    info_.nTrackPos = info_.nPos;
  } else {
    const UINT code = zone == ScrollZone::line_up     ? SB_LINEUP
                      : zone == ScrollZone::line_down ? SB_LINEDOWN
                      : zone == ScrollZone::page_up   ? SB_PAGEUP
                                                      : SB_PAGEDOWN;
    // The first step comes at once. The delay starts after the parent has handled it, so slow
    // handling does not use up the wait.
    Notify(window, code, 0);
    repeating_ = false;
    SetTimer(window, kRepeatTimer, gui::kScrollRepeatDelayMs);
  }
  InvalidateRect(window, nullptr, FALSE);
}

void ScrollBarProcedure::Move(HWND window, LPARAM lparam) {
  if (pressed_ == ScrollZone::none) return;
  along_ = Along(window, lparam);
  if (pressed_ == ScrollZone::thumb) {
    const ScrollLayout layout = Layout(window);
    const int position = gui::detail::PositionForThumb(layout, info_, along_ - grab_offset_);
    // Several pixels can stand for one position, so the parent hears of a real change and not of
    // each mouse move.
    if (position == info_.nTrackPos) return;
    // Stored before the notification, so a parent that asks for the tracked position gets the new
    // one.
    info_.nTrackPos = position;
    Notify(window, SB_THUMBTRACK, position);
    InvalidateRect(window, nullptr, FALSE);
    return;
  }
  // The pressed part shows pressed only while the mouse is over it.
  const bool over = gui::detail::ZoneAt(Layout(window), along_) == pressed_;
  // Repaints on a change alone. The flag steers the drawing; Repeat tests the mouse's place for
  // itself.
  if (over != over_pressed_) {
    over_pressed_ = over;
    InvalidateRect(window, nullptr, FALSE);
  }
}

void ScrollBarProcedure::Repeat(HWND window) {
  // A tick can still come after the press has ended, for example when the parent's handling ended
  // it before the timer was set; it stops the timer here.
  if (pressed_ == ScrollZone::none || pressed_ == ScrollZone::thumb) {
    KillTimer(window, kRepeatTimer);
    return;
  }
  if (!repeating_) {
    repeating_ = true;
    // Setting the timer again under the same id replaces the first delay with the repeat period.
    SetTimer(window, kRepeatTimer, gui::kScrollRepeatPeriodMs);
  }
  // A page keeps turning only while the thumb has not yet reached the mouse.
  if (gui::detail::ZoneAt(Layout(window), along_) != pressed_) return;
  const UINT code = pressed_ == ScrollZone::line_up     ? SB_LINEUP
                    : pressed_ == ScrollZone::line_down ? SB_LINEDOWN
                    : pressed_ == ScrollZone::page_up   ? SB_PAGEUP
                                                        : SB_PAGEDOWN;
  Notify(window, code, 0);
}

void ScrollBarProcedure::Release(HWND window) {
  if (pressed_ == ScrollZone::none) return;
  EndTracking(window, true);
}

void ScrollBarProcedure::EndTracking(HWND window, bool notify) {
  // Cleared before the capture goes and the parent is told, since both can lead back into Handle,
  // which must then find no press.
  const ScrollZone pressed = std::exchange(pressed_, ScrollZone::none);
  KillTimer(window, kRepeatTimer);
  // The capture may already belong to another window, and that one must keep it.
  if (GetCapture() == window) ReleaseCapture();
  if (notify) {
    // The final position comes before the end message. nPos is not changed here, so without an
    // SBM_SETPOS or SBM_SETSCROLLINFO from the parent the thumb goes back to its old place.
    if (pressed == ScrollZone::thumb) Notify(window, SB_THUMBPOSITION, info_.nTrackPos);
    Notify(window, SB_ENDSCROLL, 0);
  }
  InvalidateRect(window, nullptr, FALSE);
}

// The classic look: raised arrow buttons and thumb on a dithered shaft.
void ScrollBarProcedure::Paint(HWND window) {
  CPaintDC dc(window);
  RECT client_rect;
  GetClientRect(window, &client_rect);
  const CRect client(client_rect);
  const bool vertical = Vertical(window);
  const ScrollLayout layout = Layout(window);
  // Turns a stretch along the bar into a rectangle over its full thickness, so the rest of the
  // painting need not care about the direction: 0 to 16 on a vertical bar 17 wide gives 17 by 16.
  const auto span = [&](int from, int to) {
    return vertical ? CRect(client.left, client.top + from, client.right, client.top + to)
                    : CRect(client.left + from, client.top, client.left + to, client.bottom);
  };

  const CRect shaft = span(layout.arrow, layout.length - layout.arrow);
  if (!shaft.IsRectEmpty()) {
    const WORD pattern[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    CBitmap bits;
    CBrush dither;
    // A one-bit pattern takes its two colours from the device context, so they are set before the
    // fill. If bitmap or brush cannot be made, a plain fill replaces them.
    if (bits.CreateBitmap(8, 8, 1, 1, pattern) && dither.CreatePatternBrush(&bits)) {
      dc.SetTextColor(GetSysColor(COLOR_BTNFACE));
      dc.SetBkColor(GetSysColor(COLOR_BTNHIGHLIGHT));
      dc.FillRect(&shaft, &dither);
    } else {
      dc.FillSolidRect(&shaft, GetSysColor(COLOR_SCROLLBAR));
    }
    // A held page area is darkened over the shaft while the mouse is on it, before the thumb is
    // drawn.
    if (over_pressed_ && (pressed_ == ScrollZone::page_up || pressed_ == ScrollZone::page_down)) {
      const CRect part = pressed_ == ScrollZone::page_up
                             ? span(layout.arrow, layout.thumb_top)
                             : span(layout.thumb_top + layout.thumb_size, layout.length - layout.arrow);
      dc.FillSolidRect(&part, GetSysColor(COLOR_3DDKSHADOW));
    }
  }
  const bool enabled = IsWindowEnabled(window);
  PaintArrow(dc, span(0, layout.arrow), ScrollZone::line_up, vertical,
             enabled && ArrowEnabled(window, ScrollZone::line_up), pressed_ == ScrollZone::line_up && over_pressed_);
  PaintArrow(dc, span(layout.length - layout.arrow, layout.length), ScrollZone::line_down, vertical,
             enabled && ArrowEnabled(window, ScrollZone::line_down),
             pressed_ == ScrollZone::line_down && over_pressed_);
  // A layout without a thumb has size 0, and the shaft stays bare.
  if (layout.thumb_size > 0) {
    CRect thumb = span(layout.thumb_top, layout.thumb_top + layout.thumb_size);
    dc.DrawEdge(&thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
}

void ScrollBarProcedure::PaintArrow(CDC& dc, const CRect& rect, ScrollZone zone, bool vertical, bool enabled,
                                    bool pressed) {
  if (rect.IsRectEmpty()) return;
  CRect button = rect;
  if (pressed) {
    dc.FillSolidRect(&button, GetSysColor(COLOR_BTNFACE));
    dc.Draw3dRect(&button, GetSysColor(COLOR_BTNSHADOW), GetSysColor(COLOR_BTNSHADOW));
  } else {
    dc.DrawEdge(&button, EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
  // A solid triangle pointing away from the shaft: rows of 1, 3, 5 and 7 pixels on a 16-pixel button.
  const int extent = std::min(rect.Width(), rect.Height());
  // A 16-pixel button gives (16 - 4) / 3 = 4 rows; a very small one still gets one row.
  const int rows = std::max(1, (extent - 4) / 3);
  const CPoint centre = rect.CenterPoint();
  const int shift = pressed ? 1 : 0;
  const int first = (vertical ? centre.y : centre.x) - rows / 2;  // where the rows begin along the bar
  const bool towards_start = zone == ScrollZone::line_up;
  const auto draw = [&](int offset, COLORREF color) {
    for (int row = 0; row < rows; ++row) {
      // Row 0 is the tip. For line_up it lies nearest the start of the bar; for line_down the rows
      // run backwards, so the tip lies at the far end.
      const int along = (towards_start ? first + row : first + rows - 1 - row) + shift + offset;
      // Each row starts one pixel earlier and is two longer than the one before, which keeps it
      // centred.
      const int across = (vertical ? centre.x : centre.y) - row + shift + offset;
      if (vertical)
        dc.FillSolidRect(across, along, 2 * row + 1, 1, color);
      else
        dc.FillSolidRect(along, across, 1, 2 * row + 1, color);
    }
  };
  if (enabled) {
    draw(0, GetSysColor(COLOR_BTNTEXT));
  } else {
    // The light copy, one pixel off, goes first so that the shadow copy covers it and leaves a
    // bright edge, the engraved look of a disabled arrow.
    draw(1, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(0, GetSysColor(COLOR_BTNSHADOW));
  }
}

}  // namespace

namespace gui {

void RegisterScrollBarClass() {
  // The factory makes a new procedure object at each call, so position and press state are not
  // shared between the objects it gives out.
  RegisterWindowClass(kScrollBarClass, [] { return std::make_unique<ScrollBarProcedure>(); });
}

}  // namespace gui

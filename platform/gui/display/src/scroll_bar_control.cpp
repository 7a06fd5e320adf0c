// CScrollBar and the Win32 functions over the control's messages.

#include <algorithm>

#include "gui/system_metrics.h"
#include "gui_display/scroll_bar.h"
#include "window/own_bar.h"

namespace {

constexpr DWORD kVerticalBarStyle = 0x00200000u;  // WS_VSCROLL
static_assert(gui::kWindowBarId == window::kOwnVerticalBarId, "the bar the window model moves");

// The control that carries the bar: the control itself, or the own bar of a window made with WS_VSCROLL,
// made at its first use along the right edge of the client area.
HWND BarControl(HWND window, int bar) {
  // A CScrollBar whose window is not created yet passes a null m_hWnd and ends here, so the
  // functions below return 0 or FALSE and send nothing.
  if (!IsWindow(window)) return 0;
  if (bar == SB_CTL) return window;
  // SB_HORZ has no bar here: it yields 0 just as a window without the vertical style does, and the
  // caller reports failure.
  if (bar != SB_VERT || !(GetWindowStyle(window) & kVerticalBarStyle)) return 0;
  // The child id is the only record of the own bar, so a second call finds what the first one
  // made. Since every function below comes through here, even a mere query such as GetScrollPos
  // with SB_VERT can create the child window.
  if (const HWND own = GetDlgItem(window, static_cast<int>(gui::kWindowBarId))) return own;
  // The class has to be registered before a window of it can be created.
  gui::RegisterScrollBarClass();
  RECT client{};
  GetClientRect(window, &client);
  WindowDescription description;
  description.class_name = gui::kScrollBarClass;
  description.parent = window;
  description.style = WS_CHILD | WS_VISIBLE | SBS_VERT;
  // For a client area 300 wide and a bar 17 wide this gives left 283 and right 300, over the full
  // height. The size is the one the client area has at this moment.
  description.rect = RECT{client.right - GetSystemMetrics(SM_CXVSCROLL), client.top, client.right, client.bottom};
  description.id = gui::kWindowBarId;
  return gui::CreateWindowOfClass(description);
}

}  // namespace

int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
  window = BarControl(window, bar);
  if (!window || !info) return 0;
  return static_cast<int>(::SendMessage(window, SBM_SETSCROLLINFO, redraw, reinterpret_cast<LPARAM>(info)));
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  window = BarControl(window, bar);
  // Without a bar the caller's structure is left as it was, so its fields mean something only
  // after a result other than FALSE.
  if (!window || !info) return FALSE;
  return static_cast<BOOL>(::SendMessage(window, SBM_GETSCROLLINFO, 0, reinterpret_cast<LPARAM>(info)));
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  window = BarControl(window, bar);
  if (!window) return 0;
  return static_cast<int>(::SendMessage(window, SBM_SETPOS, static_cast<WPARAM>(position), redraw));
}

int GetScrollPos(HWND window, int bar) {
  window = BarControl(window, bar);
  if (!window) return 0;
  return static_cast<int>(::SendMessage(window, SBM_GETPOS, 0, 0));
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  window = BarControl(window, bar);
  // The result tells only whether a bar was found; what the message itself returns is dropped.
  if (!window) return FALSE;
  ::SendMessage(window, redraw ? SBM_SETRANGEREDRAW : SBM_SETRANGE, static_cast<WPARAM>(minimum), maximum);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  window = BarControl(window, bar);
  // On FALSE neither minimum nor maximum is written, so a caller that ignores the result must set
  // both beforehand.
  if (!window) return FALSE;
  ::SendMessage(window, SBM_GETRANGE, reinterpret_cast<WPARAM>(minimum), reinterpret_cast<LPARAM>(maximum));
  return TRUE;
}

BOOL EnableScrollBar(HWND window, int bar, UINT arrows) {
  window = BarControl(window, bar);
  if (!window) return FALSE;
  return static_cast<BOOL>(::SendMessage(window, SBM_ENABLE_ARROWS, arrows, 0));
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  window = BarControl(window, bar);
  // With SB_VERT even a call to hide makes the own bar first, if there is none yet, and then hides
  // it.
  if (!window) return FALSE;
  ::ShowWindow(window, show ? SW_SHOW : SW_HIDE);
  return TRUE;
}

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  gui::RegisterScrollBarClass();
  return CWnd::Create(gui::kScrollBarClass, "", style, rect, parent, id);
}

// The leading :: is needed in these members: without it the name would find the member itself,
// which hides the global function of the same name.
int CScrollBar::GetScrollPos() const { return ::GetScrollPos(m_hWnd, SB_CTL); }
int CScrollBar::SetScrollPos(int position, BOOL redraw) { return ::SetScrollPos(m_hWnd, SB_CTL, position, redraw); }
void CScrollBar::GetScrollRange(int* minimum, int* maximum) const {
  ::GetScrollRange(m_hWnd, SB_CTL, minimum, maximum);
}
void CScrollBar::SetScrollRange(int minimum, int maximum, BOOL redraw) {
  ::SetScrollRange(m_hWnd, SB_CTL, minimum, maximum, redraw);
}
void CScrollBar::ShowScrollBar(BOOL show) { ::ShowScrollBar(m_hWnd, SB_CTL, show); }
BOOL CScrollBar::EnableScrollBar(UINT arrows) { return ::EnableScrollBar(m_hWnd, SB_CTL, arrows); }
BOOL CScrollBar::SetScrollInfo(LPSCROLLINFO info, BOOL redraw) {
  if (!info) return FALSE;
  ::SetScrollInfo(m_hWnd, SB_CTL, info, redraw);
  return TRUE;
}
BOOL CScrollBar::GetScrollInfo(LPSCROLLINFO info, UINT mask) {
  if (!info) return FALSE;
  // The caller's own fMask is overwritten; the mask argument alone decides which fields are asked
  // for.
  info->fMask = mask;
  return ::GetScrollInfo(m_hWnd, SB_CTL, info);
}
int CScrollBar::GetScrollLimit() {
  SCROLLINFO info;
  info.fMask = SIF_RANGE | SIF_PAGE;
  if (!::GetScrollInfo(m_hWnd, SB_CTL, &info)) return 0;
  // For 0 to 99 with a page of 10 the limit is 99 - 9 = 90, the position at which the last page is
  // in view. A page of 0 takes nothing off, and a page larger than the range gives nMin.
  return std::max(info.nMin, info.nMax - std::max(static_cast<int>(info.nPage) - 1, 0));
}

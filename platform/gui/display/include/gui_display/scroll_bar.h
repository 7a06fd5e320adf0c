#pragma once
// The scroll-bar control (window class "SCROLLBAR"): arrows, shaft and a thumb sized by the page, in the
// classic look. A click on an arrow scrolls a line (repeated while held), on the shaft a page, a drag of the
// thumb tracks; each goes to the parent as WM_HSCROLL or WM_VSCROLL with the bar's handle in lParam.

#include "framework/types.h"
#include "gui/wnd.h"
#include "gui_display/api.h"

// Styles of the control.
inline constexpr DWORD SBS_HORZ = 0x0000;
inline constexpr DWORD SBS_VERT = 0x0001;

// Which bar: the control itself is SB_CTL; a window made with WS_VSCROLL has a vertical bar of its own
// (SB_VERT), which sends WM_VSCROLL with lParam 0 to it.
inline constexpr int SB_HORZ = 0;
inline constexpr int SB_VERT = 1;
inline constexpr int SB_CTL = 2;
inline constexpr int SB_BOTH = 3;

inline constexpr UINT SBM_SETPOS = 0x00E0;
inline constexpr UINT SBM_GETPOS = 0x00E1;
inline constexpr UINT SBM_SETRANGE = 0x00E2;
inline constexpr UINT SBM_GETRANGE = 0x00E3;  // wParam, lParam: int* of the minimum and maximum
inline constexpr UINT SBM_ENABLE_ARROWS = 0x00E4;
inline constexpr UINT SBM_SETRANGEREDRAW = 0x00E6;
inline constexpr UINT SBM_SETSCROLLINFO = 0x00E9;  // wParam: redraw; lParam: SCROLLINFO*
inline constexpr UINT SBM_GETSCROLLINFO = 0x00EA;  // lParam: SCROLLINFO* with fMask set

inline constexpr UINT SIF_RANGE = 0x0001;
inline constexpr UINT SIF_PAGE = 0x0002;
inline constexpr UINT SIF_POS = 0x0004;
inline constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
inline constexpr UINT SIF_TRACKPOS = 0x0010;
inline constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;

inline constexpr UINT ESB_ENABLE_BOTH = 0x0000;
inline constexpr UINT ESB_DISABLE_LTUP = 0x0001;
inline constexpr UINT ESB_DISABLE_LEFT = 0x0001;
inline constexpr UINT ESB_DISABLE_UP = 0x0001;
inline constexpr UINT ESB_DISABLE_RTDN = 0x0002;
inline constexpr UINT ESB_DISABLE_RIGHT = 0x0002;
inline constexpr UINT ESB_DISABLE_DOWN = 0x0002;
inline constexpr UINT ESB_DISABLE_BOTH = 0x0003;

struct SCROLLINFO {
  UINT cbSize = sizeof(SCROLLINFO);
  UINT fMask = 0;
  int nMin = 0;
  int nMax = 0;
  UINT nPage = 0;
  int nPos = 0;
  int nTrackPos = 0;
};
using LPSCROLLINFO = SCROLLINFO*;
using LPCSCROLLINFO = const SCROLLINFO*;

// The Win32 functions, for bar SB_CTL on a scroll-bar control and SB_VERT on a window made with WS_VSCROLL
// (other bars answer 0 / FALSE). The position
// is kept within nMin .. nMax - max(nPage - 1, 0). SetScrollInfo and SetScrollPos answer the new and the
// previous position.
GUI_DISPLAY_API int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw);
GUI_DISPLAY_API BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info);
GUI_DISPLAY_API int SetScrollPos(HWND window, int bar, int position, BOOL redraw);
GUI_DISPLAY_API int GetScrollPos(HWND window, int bar);
GUI_DISPLAY_API BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw);
GUI_DISPLAY_API BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum);
GUI_DISPLAY_API BOOL EnableScrollBar(HWND window, int bar, UINT arrows);
GUI_DISPLAY_API BOOL ShowScrollBar(HWND window, int bar, BOOL show);

namespace gui {

inline constexpr char kScrollBarClass[] = "SCROLLBAR";
// A window's own vertical bar is a bar control of this id along the right edge of its client area, made
// at the first call on SB_VERT; the window's controls leave that edge free.
inline constexpr UINT kWindowBarId = 0xFFF1;
// Registers the class (again, harmlessly); the application and CScrollBar::Create do it themselves.
GUI_DISPLAY_API void RegisterScrollBarClass();
// The pause before an arrow held down repeats, and the period of the repeats.
inline constexpr UINT kScrollRepeatDelayMs = 400;
inline constexpr UINT kScrollRepeatPeriodMs = 50;

}  // namespace gui

class GUI_DISPLAY_API CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  // style: WS_CHILD, WS_VISIBLE and SBS_HORZ or SBS_VERT.
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  using CWnd::Create;

  int GetScrollPos() const;
  int SetScrollPos(int position, BOOL redraw = TRUE);
  void GetScrollRange(int* minimum, int* maximum) const;
  void SetScrollRange(int minimum, int maximum, BOOL redraw = TRUE);
  void ShowScrollBar(BOOL show = TRUE);
  BOOL EnableScrollBar(UINT arrows = ESB_ENABLE_BOTH);
  BOOL SetScrollInfo(LPSCROLLINFO info, BOOL redraw = TRUE);
  BOOL GetScrollInfo(LPSCROLLINFO info, UINT mask = SIF_ALL);
  // The largest position the thumb reaches: nMax - max(nPage - 1, 0).
  int GetScrollLimit();
};

#pragma once
// The up-down control ("msctls_updown32"): two arrow buttons over each other, without a buddy window. A
// click on an arrow (repeated while held) first asks the parent by WM_NOTIFY UDN_DELTAPOS (+1 for the
// upper arrow, -1 for the lower); a parent that answers non-zero keeps the step to itself. Otherwise the
// position moves within the range and WM_VSCROLL SB_THUMBPOSITION (then SB_ENDSCROLL) follows, with the
// control's handle in lParam.

#include "framework/types.h"
#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/date_time.h"

inline constexpr const char* kUpDownClass = "msctls_updown32";

inline constexpr DWORD UDS_WRAP = 0x0001u;
inline constexpr DWORD UDS_ARROWKEYS = 0x0020u;

inline constexpr UINT UDM_SETPOS32 = 0x0400 + 113;
inline constexpr UINT UDM_GETPOS32 = 0x0400 + 114;
inline constexpr UINT UDM_SETRANGE32 = 0x0400 + 111;  // wParam minimum, lParam maximum
inline constexpr UINT UDM_GETRANGE32 = 0x0400 + 112;  // wParam, lParam: int* of minimum and maximum

inline constexpr UINT UDN_DELTAPOS = static_cast<UINT>(-722);
struct NMUPDOWN {
  NMHDR hdr;
  int iPos = 0;
  int iDelta = 0;
};

namespace gui {
// The pause before a held arrow repeats, and the period of the repeats.
inline constexpr UINT kUpDownRepeatDelayMs = 400;
inline constexpr UINT kUpDownRepeatPeriodMs = 100;
}  // namespace gui

class GUI_CONTROLS_API CSpinButtonCtrl : public CWnd {
  DECLARE_DYNAMIC(CSpinButtonCtrl)

 public:
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  using CWnd::Create;

  int GetPos32() const;
  int SetPos32(int position);
  void SetRange32(int minimum, int maximum);
  void GetRange32(int& minimum, int& maximum) const;
};

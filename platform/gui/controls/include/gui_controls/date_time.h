#pragma once
// CDateTimeCtrl: the date-time picker ("SysDateTimePick32") showing a date as "dd.mm.yyyy" (or a time as
// "hh:mm:ss" with DTS_TIMEFORMAT). Left and Right choose the field, Up and Down step it (within the
// calendar), digits type it; each change sends DTN_DATETIMECHANGE to the parent. A date picker drops down
// a month calendar from its button (or Alt+Down) to choose the day. The picker erases its
// background through WM_ERASEBKGND, so that a subclass can paint it in its own colour.

#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"
#include "win/systemtime.h"

inline constexpr const char* kDateTimePickerClass = "SysDateTimePick32";

inline constexpr DWORD DTS_SHORTDATEFORMAT = 0x0000u;
inline constexpr DWORD DTS_TIMEFORMAT = 0x0009u;

inline constexpr UINT DTM_GETSYSTEMTIME = 0x1001;
inline constexpr UINT DTM_SETSYSTEMTIME = 0x1002;
// The drop-down calendar while it is shown, else 0.
inline constexpr UINT DTM_GETMONTHCAL = 0x1008;
inline constexpr WPARAM GDT_VALID = 0;

// WM_NOTIFY's header.
struct NMHDR {
  HWND hwndFrom = 0;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};
inline constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759);
struct NMDATETIMECHANGE {
  NMHDR nmhdr;
  DWORD dwFlags = GDT_VALID;
  SYSTEMTIME st;
};

class GUI_CONTROLS_API CDateTimeCtrl : public CWnd {
  DECLARE_DYNAMIC(CDateTimeCtrl)

 public:
  CDateTimeCtrl();
  ~CDateTimeCtrl() override;

  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  // GDT_VALID with the shown date and time.
  DWORD GetTime(SYSTEMTIME* time) const;
  // FALSE for a date the calendar does not have (the shown one stays).
  BOOL SetTime(const SYSTEMTIME* time);
};

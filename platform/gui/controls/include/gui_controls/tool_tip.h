#pragma once
// CToolTipCtrl: the tool-tip control ("tooltips_class32"), drawn by us. Its tools are windows or controls
// with a text; the owner relays its mouse messages (TTM_RELAYEVENT), and when the mouse rests on a tool for
// the initial delay the tip pops up below the mouse with the tool's text, hides again after the auto-pop
// time, when the mouse leaves the tool or a button goes down. TTM_SETDELAYTIME with TTDT_AUTOMATIC sets
// all three times from one delay (initial = delay, auto-pop = 10 x, reshow = delay / 5).

#include "framework/cstring.h"
#include "framework/module_state.h"
#include "gui/wnd.h"
#include "gui_controls/api.h"
#include "gui_controls/control_messages.h"
#include "gui_display/input.h"

inline constexpr const char* kToolTipClass = "tooltips_class32";

inline constexpr UINT TTM_ACTIVATE = WM_USER + 1;
inline constexpr UINT TTM_SETDELAYTIME = WM_USER + 3;
inline constexpr UINT TTM_ADDTOOL = WM_USER + 4;
inline constexpr UINT TTM_DELTOOL = WM_USER + 5;
inline constexpr UINT TTM_RELAYEVENT = WM_USER + 7;
inline constexpr UINT TTM_GETTEXT = WM_USER + 11;
inline constexpr UINT TTM_UPDATETIPTEXT = WM_USER + 12;
inline constexpr UINT TTM_GETTOOLCOUNT = WM_USER + 13;
// Not the system's: the tool the tip shows now (its window), 0 while hidden.
inline constexpr UINT TTM_GETSHOWNTOOL = WM_USER + 0x7E;

inline constexpr WPARAM TTDT_AUTOMATIC = 0;
inline constexpr WPARAM TTDT_RESHOW = 1;
inline constexpr WPARAM TTDT_AUTOPOP = 2;
inline constexpr WPARAM TTDT_INITIAL = 3;

inline constexpr UINT TTF_IDISHWND = 0x0001;
inline constexpr UINT TTF_SUBCLASS = 0x0010;

// A tool: with TTF_IDISHWND the window uId itself, else the rectangle of the window hwnd (client
// coordinates). The text is copied.
struct TOOLINFO {
  UINT cbSize = sizeof(TOOLINFO);
  UINT uFlags = 0;
  HWND hwnd = 0;
  UINT_PTR uId = 0;
  RECT rect{};
  HMODULE hinst = nullptr;
  LPSTR lpszText = nullptr;
};

class GUI_CONTROLS_API CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  CToolTipCtrl();
  ~CToolTipCtrl() override;

  // A hidden pop-up owned by the parent.
  virtual BOOL Create(CWnd* parent, DWORD style = 0);
  // A tool for the whole window or control.
  BOOL AddTool(CWnd* window, LPCSTR text);
  void Activate(BOOL activate);
  void SetDelayTime(UINT delay_ms);
  void UpdateTipText(LPCSTR text, CWnd* window);
  CString GetText(CWnd* window) const;
  void RelayEvent(MSG* message);
  int GetToolCount() const;
};

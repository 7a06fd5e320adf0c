#pragma once
// The shell's only top-level window: a frame with a status line, which carries the menu dialog, the open
// form and the plan module's window along when it moves or changes size, runs the later stages of the
// start from its timers, shows the status and hint texts of the other windows and answers the end of the
// desktop session.

#include "framework/cstring.h"
#include "gui_frame/frame.h"

// The frame's WM_USER codes (wParam).
inline constexpr WPARAM kFollowFrame = 1;
inline constexpr WPARAM kPlanDriven = 3;
inline constexpr WPARAM kFocusActualForm = 5;
inline constexpr WPARAM kShowStartPosition = 11;
inline constexpr WPARAM kLetTheActionEnd = 21;
inline constexpr WPARAM KM_STATUS_TEXT = 200;
inline constexpr WPARAM KM_HINT_TEXT = 222;
inline constexpr WPARAM kEndMovingSoon = 228;

// The frame's timers.
inline constexpr UINT_PTR kTimerAfterWindowReady = 226;
inline constexpr UINT kTimerAfterWindowReadyMs = 75;
inline constexpr UINT_PTR kTimerSteps3And4 = 3;
inline constexpr UINT_PTR kTimerEndMoving = 228;
inline constexpr UINT kTimerEndMovingMs = 100;

class CQuillarApp;

class CMainFrame : public CFrameWnd {
  DECLARE_DYNCREATE(CMainFrame)

 public:
  CMainFrame();
  ~CMainFrame() override;

  // Pane 0 of the status line, unless the frame is being moved; repainted at once.
  void SetStatusText(LPCSTR text);
  // With a plan window and no form open: the plan window shown, enabled and soon raised by the menu.
  void ShowPlanAfterMove();
  CStatusBar& StatusBar() { return m_wndStatusBar; }

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override;
  int OnCreate() override;
  void OnSize(UINT type, int cx, int cy) override;
  void OnMove(int x, int y) override;
  void OnSysCommand(UINT id, LPARAM lparam) override;
  BOOL OnQueryEndSession() override;
  void OnTimer(UINT_PTR id) override;

  CStatusBar m_wndStatusBar;
  CString m_strStatus;
  int m_bFollowFrame = 1;
  int m_bPlanDriven = 0;
  int m_bMoving = 0;
  bool m_bStatusPending = false;  // a text asked for while the frame moved, shown when the move ends

 private:
  LRESULT OnUserMessage(WPARAM code, LPARAM argument);
  void ShowStatusText();
  void OnWindowPosChanged();
  // The plan window when it is the working window, else the frame: minimised, nothing follows.
  bool FollowersMinimised() const;
  CQuillarApp* App() const;
};

/*
 * Creates the frame and status bar, drags the menu dialog, the open form and the plan window along
 * with it, and runs the later start stages from timers. A size or move sets m_bMoving, which holds
 * back status texts and the first start stage. After a position change a posted code starts a
 * timer, and its tick clears the flag and shows the text that waited. Other windows reach the
 * frame through WM_USER, with the code in wParam and its value in lParam.
 */
#include "main_frame.h"

#include "forms_side.h"
#include "progress/progress.h"
#include "quillar_app.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

IMPLEMENT_DYNCREATE(CMainFrame, CFrameWnd)

namespace {

constexpr LONG kStartPositionSetting = 10075;
constexpr UINT_PTR kMenuRaisesPlan = 1142;
constexpr UINT kMenuRaisesPlanMs = 100;
// The lowest LONG, -2147483648 at 32 bits. OnMove passes it for both coordinates of MoveMenuDlg in
// place of a position.
constexpr LONG kKeep = static_cast<LONG>(0x80000000u);
// The plan window under the menu leaves the height of the menu's caption line free.
constexpr int kPlanBelowMenu = 23;

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};

}  // namespace

CMainFrame::CMainFrame() = default;

CMainFrame::~CMainFrame() { KASetMainFrameWnd(0); }

CQuillarApp* CMainFrame::App() const { return dynamic_cast<CQuillarApp*>(m_pApp); }

int CMainFrame::OnCreate() {
  if (CFrameWnd::OnCreate() == -1) return -1;
  KASetMainFrameWnd(m_hWnd);
  // The frame has no menu bar, so there is none to take apart.
  if (!m_wndStatusBar.Create(this, WS_CHILD | WS_VISIBLE, AFX_IDW_STATUS_BAR) ||
      !m_wndStatusBar.SetIndicators(kIndicators, static_cast<int>(std::size(kIndicators))))
    return -1;
  // Posted rather than called, so the frame is maximised only after its creation has finished and
  // messages are being handled.
  PostMessage(WM_USER, kShowStartPosition, 0);
  return 0;
}

bool CMainFrame::FollowersMinimised() const {
  if (Lintra().IsPlanActive()) {
    const HWND plan = Lintra().GetPlanModul();
    // An active plan that has no window yet counts as not minimised, so the other windows still
    // follow.
    return plan && ::IsIconic(plan);
  }
  return ::IsIconic(m_hWnd) != 0;
}

void CMainFrame::OnSize(UINT type, int cx, int cy) {
  m_bMoving = 1;
  CFrameWnd::OnSize(type, cx, cy);
  if (FollowersMinimised()) return;
  // With m_bFollowFrame set, menu, form and plan all follow. With it clear, only the plan follows,
  // at full height, and with m_bPlanDriven set as well nothing does. A client height of 700 gives
  // the plan 677 in the first case and 700 in the second.
  if (m_bFollowFrame) {
    Lintra().IndirectResizeControls();
    Lintra().SizeMenuDlg(cx, cy);
    Lintra().DirectSizePlanModul(cx, cy - kPlanBelowMenu);
  } else if (!m_bPlanDriven) {
    Lintra().DirectSizePlanModul(cx, cy);
  }
}

void CMainFrame::OnMove(int x, int y) {
  m_bMoving = 1;
  CFrameWnd::OnMove(x, y);
  if (FollowersMinimised()) return;
  if (m_bFollowFrame) {
    Lintra().MoveMenuDlg(kKeep, kKeep);
    Lintra().DirectMoveWindows(x, y, 0);
    Lintra().DirectMovePlanModul(x, y, 0);
  } else if (!m_bPlanDriven) {
    Lintra().DirectMovePlanModul(x, y, Lintra().IsPlanModulVisible() ? 0 : 1);
  }
  ShowPlanAfterMove();
}

void CMainFrame::ShowPlanAfterMove() {
  const HWND plan = Lintra().GetPlanModul();
  if (!plan || Lintra().AnyIsForm()) return;
  ::ShowWindow(plan, SW_SHOW);
  ::EnableWindow(plan, TRUE);
  if (const HWND menu = Lintra().GetMenuWindow()) ::SetTimer(menu, kMenuRaisesPlan, kMenuRaisesPlanMs);
}

void CMainFrame::OnWindowPosChanged() {
  // The open form can be moved by the user only while the frame is not maximised.
  Lintra().EnableMenuMove(::IsZoomed(m_hWnd) ? 0 : 1);
  Lintra().ActivateAndFocusActualForm2();
  PostMessage(WM_USER, kEndMovingSoon, 0);
}

void CMainFrame::OnSysCommand(UINT id, LPARAM lparam) {
  // Windows uses the low four bits of the command itself, so they are masked off: 0xF022 still
  // counts as SC_MINIMIZE, 0xF020.
  switch (id & 0xFFF0) {
    case SC_MINIMIZE:
      if (const HWND menu = Lintra().GetMenuWindow()) ::ShowWindow(menu, SW_HIDE);
      if (const HWND plan = Lintra().GetPlanModul()) ::ShowWindow(plan, SW_HIDE);
      break;
    case SC_MAXIMIZE:
    case SC_RESTORE:
      if (const HWND form = Lintra().GetActualForm()) ::SetFocus(form);
      break;
    default:
      break;
  }
  CFrameWnd::OnSysCommand(id, lparam);
}

BOOL CMainFrame::OnQueryEndSession() {
  if (!CFrameWnd::OnQueryEndSession()) return FALSE;
  // An open progress bar or a plan being saved refuses the end of the session, before anything has
  // been closed or written.
  if (KDGetProgressBarWindowHandle() || Lintra().IsPlanSaving()) return FALSE;
  // InitStep1a sets this mark to 1, and the next start takes a leftover 1 for a crash. It is
  // cleared before the ini files are written.
  KTIniSetSystemCrashDetection(0);
  KTWriteIniFiles();
  Lintra().CloseAllForms();
  Lintra().CloseMenuDlg();
  KTIniSetSystemCrashDetection(0);
  return TRUE;
}

void CMainFrame::OnTimer(UINT_PTR id) {
  switch (id) {
    case kTimerAfterWindowReady:
      // The deferred start waits while the frame is dragged.
      if (m_bMoving) return;
      // The timer is stopped before the stage runs. A box shown by the stage handles messages too,
      // and another tick would then begin the stage a second time.
      KillTimer(id);
      if (CQuillarApp* app = App()) app->InitInstanceDoAfterWindowReady();
      return;
    case kTimerSteps3And4:
      KillTimer(id);
      if (CQuillarApp* app = App()) app->RunSteps3And4();
      return;
    case kTimerEndMoving:
      KillTimer(id);
      m_bMoving = 0;
      if (m_bStatusPending) ShowStatusText();
      return;
    default:
      CFrameWnd::OnTimer(id);
  }
}

void CMainFrame::SetStatusText(LPCSTR text) {
  if (!m_wndStatusBar.GetSafeHwnd()) return;
  m_strStatus = text ? text : "";
  // The bar is not redrawn while the frame moves; the last text shows once the move has ended, so a hint
  // given while the window manager places the frame (the start's "press a key") is not lost.
  m_bStatusPending = m_bMoving != 0;
  if (m_bStatusPending) return;
  ShowStatusText();
}

void CMainFrame::ShowStatusText() {
  m_bStatusPending = false;
  m_wndStatusBar.SetPaneText(0, m_strStatus);
  m_wndStatusBar.UpdateWindow();
  UpdateWindow();
}

LRESULT CMainFrame::OnUserMessage(WPARAM code, LPARAM argument) {
  switch (code) {
    case kFollowFrame:
      m_bFollowFrame = argument != 0;
      break;
    case kPlanDriven:
      m_bPlanDriven = argument != 0;
      break;
    case kFocusActualForm:
      Lintra().ActivateAndFocusActualForm();
      break;
    case kShowStartPosition:
      if (KTGetIniIntegerSimple(kStartPositionSetting) == 0) ShowWindow(SW_SHOWMAXIMIZED);
      break;
    case kLetTheActionEnd:
      ShellBox(CString("Bitte ") + KTGetProgName() +
                   " erst die Aktion beenden lassen.\n\nErst dann die Sitzung beenden oder den den Rechner "
                   "ausschalten.",
               KTGetProgName(), MB_OK | MB_ICONINFORMATION);
      break;
    case KM_STATUS_TEXT:
      // The argument is a bare pointer, so a sender that posts this code must keep the text alive
      // until it is handled, as InitStep4 does with a static string.
      SetStatusText(reinterpret_cast<LPCSTR>(argument));
      break;
    case KM_HINT_TEXT:
      SetStatusText(T(static_cast<LONG>(argument)));
      break;
    case kEndMovingSoon:
      SetTimer(kTimerEndMoving, kTimerEndMovingMs);
      break;
    default:
      break;
  }
  return 0;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_USER) return OnUserMessage(wparam, lparam);
  if (message == WM_WINDOWPOSCHANGED) {
    // The base class goes first: in Win32 the default handling of this message sends WM_SIZE and
    // WM_MOVE. These set m_bMoving before OnWindowPosChanged asks for its end.
    const LRESULT result = CFrameWnd::WindowProc(message, wparam, lparam);
    OnWindowPosChanged();
    return result;
  }
  return CFrameWnd::WindowProc(message, wparam, lparam);
}

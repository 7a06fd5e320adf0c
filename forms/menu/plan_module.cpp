// The menu dialog and the plan module: the Plan button starts the plan module below the menu or hands a
// running one the current key; the plan module's reports make it the working window; the item clipboard
// travels both ways through the pipe whose server end the menu holds; a start that fails, or a plan
// module that ends without a word, gives the windows back.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "brunok/clients.h"
#include "brunok/clipboard.h"
#include "brunok/key_maintenance.h"
#include "common/clip/pipe_clip_record.h"
#include "controls/form_button.h"
#include "forms_dialog_ids.h"
#include "gui/system_metrics.h"
#include "ipc/bus.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "menu/client_keys.h"
#include "menu/menu_dlg.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"
#include "win/interaction.h"
#include "win/process.h"
#include "win/trace.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace {

// Control runs from the button through OpenPlan to StartPlanModule, which creates the pipe, starts
// the child process and sets a watch timer. From then on the child's messages arrive in
// OnPlanCode, where KM_PLAN_HWND has to come before KM_PLAN_READY, while OnPlanTimer polls for its
// end or its silence. PlanModuleGone is the common way back: it clears the process, the handles
// and the pipe and enables the windows. Forms().plan_window and plan_active are the shared state:
// the clipboard is written to the plan only while it is active and read back only while it is
// known but inactive.
constexpr UINT_PTR kKeyAgainTimer = 1142;
constexpr UINT_PTR kRaiseTimer = 1143;
// Watches the started plan module: its first report within the time, and its end.
constexpr UINT_PTR kPlanWatchTimer = 1144;
constexpr UINT kPlanWatchMs = 250;
// Counted from the start of the process. The German timeout text in OnPlanTimer names the 30
// seconds as well, so both have to change together.
constexpr unsigned kPlanReadyMs = 30000;
constexpr LONG kWin32Setting = 10066;
constexpr DWORD kPipeBuffer = 288;
constexpr DWORD kPipeTimeoutMs = 5000;
constexpr const char* kTag = "CMenuDlg";

std::uint64_t NowMs() { return window::TheClock().NowMs(); }

// The plan module beside the program, unless a test names another.
std::string& PlanProgramOverride() {
  // A static inside the function is built on first use, so a caller does not depend on the order
  // in which globals are initialised.
  static std::string program;
  return program;
}

// True from the moment the window handle is reported, which is earlier than the module being
// ready.
bool PlanRegistered() { return Forms().plan_window != 0; }

std::string PlanProgram() {
  return PlanProgramOverride().empty() ? win::ProgramFolder() + "/velmo" : PlanProgramOverride();
}

}  // namespace

void MenuWriteClipboardToPlan() {
  if (Forms().menu) Forms().menu->WriteClipboardToPlan(0);
}

void MenuReadClipboardFromPlan() {
  if (Forms().menu) Forms().menu->ReadClipboardFromPlan();
}

void MenuClosePipe() {
  if (Forms().menu) Forms().menu->ClosePipe();
}

// The windows disabled here come back by different ways: OpenPlan enables them on a refusal or for
// a running plan, KM_PLAN_READY after a start, PlanModuleGone after a failure.
void CMenuDlg::OnPlanButton() {
  if (!CheckClientOrPlanChosen(ParentFrame(), 5, nullptr)) return;
  CloseAllForms(false);
  EnableAllWindows(0);
  OpenPlan();
}

void CMenuDlg::OpenPlan() {
  // Asked again once the forms are closed; a refusal at this point must enable the windows that
  // OnPlanButton disabled.
  if (!CheckClientOrPlanChosen(ParentFrame(), 5, nullptr)) {
    EnableAllWindows(1);
    return;
  }
  BrunokDeleteRBCache();
  CFK key(nullptr, 'b');
  GetCurrentClientKey(&key);
  FormsState& forms = Forms();
  if (forms.plan_window) {
    if (::IsWindowVisible(forms.plan_window)) {
      BrunokFFSendCFKAndCmd(forms.plan_window, KMSG_TRANSFER_CFK_KEY_OPENP, &key);
    } else {
      ActivatePlan(key);
      if (const HWND frame = ParentFrame()) ::ShowWindow(frame, SW_HIDE);
    }
    // The timer hands over the key a second time 100 ms later and then raises the plan window.
    SetTimer(kKeyAgainTimer, 100);
    EnableAllWindows(1);
  } else {
    const CRect rect = GetPlanRect();
    StartPlanModule(rect.left, rect.top, rect.Width(), rect.Height());
  }
  EnterPlanState();
}

// Places the plan below the menu, as wide as the frame inside its borders. With a frame of 1000 by
// 700, a menu 80 high ending at 180 and borders of 8, the width is 984; a setting below 6 gives
// top 174 and bottom 792, otherwise top 180 and bottom 790.
CRect CMenuDlg::GetPlanRect() const {
  CRect menu;
  GetWindowRect(&menu);
  CRect frame;
  if (const HWND parent = ParentFrame()) ::GetWindowRect(parent, &frame);
  const int cx = GetSystemMetrics(SM_CXFRAME);
  const int cy = GetSystemMetrics(SM_CYFRAME);
  const int width = frame.Width() - 2 * cx;
  if (KTGetIniIntegerSimple(kWin32Setting) < 6) {
    const int top = menu.bottom - cy + 2;
    return CRect(menu.left, top, menu.left + width, top + frame.Height() - menu.Height() - 2);
  }
  return CRect(menu.left + 1, menu.bottom, menu.left + 1 + width,
               menu.bottom + frame.Height() - menu.Height() - 2 * cy + 6);
}

void CMenuDlg::StartPlanModule(int left, int top, int width, int height) {
  if (PlanRegistered()) return;
  const HWND frame = ParentFrame();
  const HWND view = view_ ? view_->GetSafeHwnd() : frame;
  // Ten words, as the plan module reads them; the bus's token goes in its environment, never here.
  std::vector<std::string> arguments = {"False",
                                        "Nr",
                                        std::to_string(left),
                                        std::to_string(top),
                                        std::to_string(width),
                                        std::to_string(height),
                                        std::to_string(frame),
                                        std::to_string(view),
                                        std::to_string(m_hWnd)};
  const HWND flag_window = KTGetFlagHwnd();
  KTSetFlagHwnd(view);
  ClosePipe();
  if (!pipe_.Create(pipe_name_.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 2,
                    kPipeBuffer, kPipeBuffer, kPipeTimeoutMs, nullptr))
    ShowSystemError(m_hWnd, ("Create named pipe '" + pipe_name_.str() + "' failed.").c_str(),
                    static_cast<int>(pipe_.m_dwLastError));
  arguments.push_back(pipe_name_.str());
  std::vector<std::string> environment;
  if (const std::string token = ipc::Bus::ServedToken(); !token.empty())
    environment.push_back(std::string(ipc::kSessionTokenVariable) + "=" + token);
  // The shell's test switches are the shell's: the plan module keeps a listing of its own beside it.
  if (const char* listing = std::getenv("QUILLAR_WINDOWS"); listing && *listing)
    environment.push_back("QUILLAR_WINDOWS=" + std::string(listing) + ".velmo");
  environment.push_back("QUILLAR_SNAPSHOT=");
  const long started = win::StartChild(PlanProgram(), arguments, {}, environment);
  KTSetFlagHwnd(flag_window);
  if (started <= 0) {
    PlanModuleGone(("Das Planmodul konnte nicht gestartet werden.\n\n" + PlanProgram() + ": " +
                    std::strerror(static_cast<int>(-started)))
                       .c_str());
    return;
  }
  J(kTag, ("started the plan module, process " + std::to_string(started)).c_str());
  plan_process_ = started;
  plan_ready_ = 0;
  plan_end_seen_ = false;
  plan_start_ms_ = NowMs();
  // Only the plan module just started may take the pipe's one connection.
  pipe_.SetExpectedClient(started);
  ::EnableWindow(m_hWnd, FALSE);
  SetTimer(kPlanWatchTimer, kPlanWatchMs);
}

void CMenuDlg::PlanModuleGone(const char* reason) {
  KillTimer(kPlanWatchTimer);
  if (plan_process_ > 0 && win::WaitForChild(plan_process_, 0) == 0) win::TerminateChild(plan_process_);
  plan_process_ = 0;
  plan_ready_ = 0;
  plan_end_seen_ = false;
  FormsState& forms = Forms();
  forms.plan_window = 0;
  forms.plan_active = 0;
  KTSetPlanHwnd(0);
  ClosePipe();
  ResetPlanState();
  if (const HWND frame = ParentFrame()) ::ShowWindow(frame, SW_SHOW);
  if (reason) {
    J(kTag, reason);
    win::ShowMessageBox(m_hWnd, reason, "Fehler", MB_OK | MB_ICONSTOP);
  }
  EnableAllWindows(1);
}

void CMenuDlg::RaisePlan() {
  const HWND plan = Forms().plan_window;
  if (!plan) return;
  ::SendMessage(plan, WM_USER, KM_RAISE_PLAN, 0);
}

// Does nothing without an open pipe, so the start, the end message and PlanModuleGone can each
// call it without knowing what the others did.
void CMenuDlg::ClosePipe() {
  if (pipe_.m_hPipe != INVALID_PIPE_HANDLE) pipe_.Close();
}

// The flag goes only to KTWriteIniFilesPlan. The ini files are written before the plan is told to
// read them, and they go across even when the clipboard has not changed or no pipe is open.
void CMenuDlg::WriteClipboardToPlan(int flag) {
  FormsState& forms = Forms();
  if (!forms.plan_active || !forms.plan_window) return;
  const HWND plan = forms.plan_window;
  KTWriteIniFilesPlan(flag);
  ::SendMessage(plan, WM_USER, KM_READ_PLAN_INI, 0);
  const bool open = pipe_.m_hPipe != INVALID_PIPE_HANDLE;
  if (open) ::SendMessage(plan, WM_USER, KM_OPEN_PIPE, 0);
  if (!KLClipChangedForPlanmodul()) return;
  // The change mark goes before the tests below, so a clipboard that is empty or in another mode
  // than 1, 4 or 6 is not offered again until it changes anew.
  KLClipResetChangeForPlanmodul();
  const LONG mode = KLClipGetMode();
  if (!open || KLClipGetSize() < 1 || (mode != 1 && mode != 4 && mode != 6)) return;
  // The plan module takes at most 32000 records of one transfer.
  const LONG count = std::min(KLClipGetSize(), kMaxClipRecords);
  ::SendMessage(plan, WM_USER, KM_CLIP_BEGIN, count);
  LONG sent = 0;
  // Each record is written first and announced afterwards, so the plan finds its bytes waiting
  // when it handles the message. The loop stops at the announced count even if the clipboard holds
  // more items.
  for (CClipItem* item = KLClipFindFirstItem(); item && sent < count; item = KLClipFindNextItem(), ++sent) {
    std::uint8_t record[kClipRecordBytes];
    WriteClipRecord(item->Key.GetDisplayText(), item->Name, record);
    DWORD written = 0;
    if (!pipe_.Write(record, kClipRecordBytes, &written)) {
      // The first failure ends the transfer: a pipe that failed once stays out of step.
      ShowSystemError(m_hWnd, "Write to named pipe failed.", static_cast<int>(pipe_.m_dwLastError));
      return;
    }
    ::SendMessage(plan, WM_USER, KM_CLIP_READ_ITEM, 0);
  }
}

void CMenuDlg::ReadClipboardFromPlan() {
  FormsState& forms = Forms();
  // The reverse of the test in WriteClipboardToPlan: the plan must have given up its active role
  // but still have a window to answer.
  if (forms.plan_active || !forms.plan_window) return;
  const HWND plan = forms.plan_window;
  ::SendMessage(plan, WM_USER, KM_WRITE_PLAN_INI, 0);
  // SendMessage returns only after the plan has handled the request, so its ini files are read
  // after it was asked to write them.
  KTReadIniFilesPlan();
  if (pipe_.m_hPipe == INVALID_PIPE_HANDLE) return;
  ::SendMessage(plan, WM_USER, KM_PREPARE_WRITE_PIPE, 0);
  std::uint8_t count_bytes[kClipCountBytes] = {};
  DWORD got = 0;
  if (!pipe_.Read(count_bytes, kClipCountBytes, &got)) {
    ShowSystemError(m_hWnd, "Read named pipe failed.", static_cast<int>(pipe_.m_dwLastError));
    return;
  }
  const LONG count = ReadClipCount(count_bytes);
  if (count < 1) return;
  if (!IsClipCountValid(count)) {
    // Nothing is made for a count the plan module cannot have meant; the clipboard stays as it was.
    J(kTag, ("refused a count of " + std::to_string(count) + " records from the plan module").c_str());
    return;
  }
  // Emptied only once the count has been accepted. If a later read fails, the records taken so far
  // stay: a failure at the third of five leaves at most two, still in mode 6.
  KLClipRemoveAll();
  // Here the request goes out before the read, because the plan writes a record only when asked
  // for it.
  for (LONG i = 0; i < count; ++i) {
    ::SendMessage(plan, WM_USER, KM_CLIP_WRITE_ITEM, 0);
    std::uint8_t record[kClipRecordBytes];
    if (!pipe_.Read(record, kClipRecordBytes, &got)) {
      ShowSystemError(m_hWnd, "Read named pipe failed.", static_cast<int>(pipe_.m_dwLastError));
      break;
    }
    CString key_text, name;
    ReadClipRecord(record, key_text, name);
    CFK key;
    if (!KeyFromClipText(key_text, key)) {
      J(kTag, ("skipped a record whose key is no key: " + key_text.str()).c_str());
      // The record's bytes are already out of the pipe, so skipping it leaves the next read in
      // step.
      continue;
    }
    KLClipAdd(&key, name.c_str());
  }
  // Mode 6 is one of the modes WriteClipboardToPlan sends, so these items can travel back to the
  // plan.
  KLClipSetMode(6);
  KLSetCutMode(0);
}

// Returns true for a code it handled and false for one it does not know, leaving that to the
// caller.
bool CMenuDlg::OnPlanCode(WPARAM code, LPARAM argument) {
  FormsState& forms = Forms();
  switch (code) {
    case KM_PLAN_READY:
      // Without a handle plan_ready_ stays 0, so the watch goes on counting towards its time
      // limit.
      if (!forms.plan_window) {
        win::ShowMessageBox(m_hWnd, "Noch kein Planhandle", "Fehler", MB_OK);
        EnableAllWindows(1);
        return true;
      }
      plan_ready_ = 1;
      if (const HWND frame = ParentFrame()) ::ShowWindow(frame, SW_HIDE);
      ::SetForegroundWindow(m_hWnd);
      KTSetPlanHwnd(forms.plan_window);
      // Must be set before the clipboard is written, because WriteClipboardToPlan returns at once
      // while the plan is inactive.
      forms.plan_active = 1;
      WriteClipboardToPlan(1);
      EnableAllWindows(1);
      SetTimer(kRaiseTimer, 100);
      return true;
    case KM_PLAN_HWND:
      forms.plan_window = static_cast<HWND>(argument);
      return true;
    case KM_PLAN_ENDED:
      // plan_ready_ is left standing: a cleared handle together with a set ready mark is how the
      // watch recognises an orderly end.
      forms.plan_window = 0;
      forms.plan_active = 0;
      ClosePipe();
      if (const HWND frame = ParentFrame()) ::ShowWindow(frame, SW_SHOW);
      // The process is reaped by the watch, which then lets it go.
      return true;
    case KM_HIDE_MENU:
      ShowWindow(SW_HIDE);
      return true;
    case KM_OPEN_CLIENT_DATA:
      PostMessage(WM_COMMAND, IDC_MENU_CLIENT_DATA, 0);
      return true;
    case KM_CLIENT_MODE:
      SetCaptionSet(1);
      return true;
    case KM_GROUP_MODE:
      SetCaptionSet(0);
      return true;
    case KM_FOCUS_PLAN_BUTTON:
      if (CWnd* button = GetDlgItem(IDC_MENU_PLAN)) button->SetFocus();
      return true;
    case KM_PLAN_TO_FRONT:
    case KM_RAISE_PLAN_AGAIN:
      RaisePlan();
      return true;
    case KM_PLAN_MOVED:
    case KM_PLAN_SIZED: {
      // Two signed 16-bit halves, x in the low one. The cast to short keeps positions left of or
      // above the origin negative: 0x0014FFF6 gives x = -10 and y = 20.
      const int x = static_cast<short>(argument & 0xFFFF), y = static_cast<short>((argument >> 16) & 0xFFFF);
      const HWND frame = ParentFrame();
      if (frame) ::SendMessage(frame, WM_USER, KM_PLAN_DRIVES_FRAME, 1);
      if (code == KM_PLAN_MOVED)
        OnPlanMoved(x, y);
      else
        OnPlanResized(x, y);
      // The frame is looked up again because it may have been destroyed while the move or resize
      // was handled.
      if (frame && ::IsWindow(frame)) ::SendMessage(frame, WM_USER, KM_PLAN_DRIVES_FRAME, 0);
      if (code == KM_PLAN_SIZED && forms.plan_active) SetTimer(kRaiseTimer, 100);
      return true;
    }
    default:
      return false;
  }
}

bool CMenuDlg::OnPlanTimer(UINT_PTR id) {
  switch (id) {
    case kKeyAgainTimer: {
      KillTimer(id);
      const HWND plan = Forms().plan_window;
      if (!plan) return true;
      CFK key(nullptr, 'b');
      GetCurrentClientKey(&key);
      BrunokFFSendCFKAndCmd(plan, KMSG_TRANSFER_CFK_KEY_FUZZY, &key);
      // On top first, then raised: the plan window's raise puts the menu back above it.
      ::SetWindowPos(plan, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
      RaisePlan();
      return true;
    }
    case kRaiseTimer:
      KillTimer(id);
      RaisePlan();
      return true;
    case kPlanWatchTimer: {
      if (plan_process_ <= 0) {
        KillTimer(id);
        return true;
      }
      if (plan_end_seen_ || win::WaitForChild(plan_process_, 0) != 0) {
        // It ended: after its end message the windows are back already; without one it was killed.
        const bool said_goodbye = !Forms().plan_window && plan_ready_;
        if (!said_goodbye && !plan_end_seen_) {
          // Its last words were written before it ended, but may have come after this pass read the bus:
          // every pass reads the bus before its timers, so the next tick has heard them.
          plan_end_seen_ = true;
          return true;
        }
        plan_process_ = 0;
        PlanModuleGone(said_goodbye  ? nullptr
                       : plan_ready_ ? "Das Planmodul wurde unerwartet beendet."
                                     : "Das Planmodul hat sich beendet, bevor es bereit war.");
        return true;
      }
      if (!plan_ready_ && NowMs() - plan_start_ms_ > kPlanReadyMs)
        PlanModuleGone("Das Planmodul hat sich nicht innerhalb von 30 Sekunden gemeldet und wurde beendet.");
      return true;
    }
    default:
      return false;
  }
}

// An empty program name brings back the default beside the program.
void SetPlanModuleProgram(const std::string& program) { PlanProgramOverride() = program; }

void InstallPlanModule() {
  SetMenuCommand(IDC_MENU_PLAN, [](CMenuDlg& menu) { menu.OnPlanButton(); });
}

void ClosePlanModule() {
  FormsState& forms = Forms();
  // A plan window that reported its handle but not yet its start is ended too.
  if (KTGetPlanHwnd() || forms.plan_window) {
    // Only an active plan is asked whether it holds changes; a yes leads to ExitPlanWindow, while
    // a no or an inactive plan goes straight to ClosePlanWindow.
    const bool active = forms.plan_active && forms.plan_window;
    if (active && ::SendMessage(forms.plan_window, WM_USER, KM_IS_MODIFIED, 0))
      ExitPlanWindow();
    else
      ClosePlanWindow();
  }
  KTSetPlanHwnd(0);
}

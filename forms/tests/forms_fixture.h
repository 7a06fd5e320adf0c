#pragma once
// What the forms library's tests share: the message pump, a fake plan window that records what it is
// sent, a fake menu dialog, a form object to put into a slot, and the shell frame with the database under
// the forms that run in it.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "controls/form_dlg.h"
#include "gui_display/application.h"
#include "gui_display/input.h"
#include "gui_frame/frame.h"
#include "library/forms_state.h"
#include "library/km_codes.h"
#include "library/menu_link.h"
#include "lintra/lintra.h"
#include "registry/open_forms.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "window/message_loop.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

// Runs posted messages, timers and paints until nothing is left; bounded, so that a timer that keeps
// coming due cannot hold a test.
inline void Pump() {
  for (int i = 0; i < 200 && window::ProcessPendingWork() > 0; ++i) {
  }
  window::DispatchPaints();
}

struct Sent {
  UINT message;
  WPARAM wparam;
};

// The plan module's main window as the forms library sees it: it answers KM_IS_BUSY with busy.
class FakePlanWindow {
 public:
  FakePlanWindow() {
    handle = window::CreateWindowModel({"Afx:400000:8", "Velmo", 0, 0, WS_VISIBLE, {300, 200, 700, 500}},
                                       [this](HWND, UINT message, WPARAM wparam, LPARAM) -> LRESULT {
                                         sent.push_back({message, wparam});
                                         return message == WM_USER && wparam == 87 ? busy : 0;
                                       });
  }
  ~FakePlanWindow() { DestroyWindow(handle); }
  bool Got(UINT message, WPARAM wparam) const {
    for (const Sent& s : sent)
      if (s.message == message && s.wparam == wparam) return true;
    return false;
  }
  HWND handle = 0;
  LRESULT busy = 0;
  std::vector<Sent> sent;
};

class TestForm : public CFormDlg {
 public:
  TestForm() : CFormDlg(0, nullptr) {}
  int Refresh() override { return 0; }
};

class FakeMenu : public MenuDialog {
 public:
  FakeMenu() : MenuDialog(0, nullptr) {
    window = window::CreateWindowModel({"#32770", "Menü", 0, 0, WS_VISIBLE, {10, 40, 210, 400}}, nullptr);
  }
  ~FakeMenu() override {
    if (IsWindow(window)) ::DestroyWindow(window);
  }
  int Refresh() override { return 0; }
  void SizeTo(LONG width) override { sizes.push_back(width); }
  LONG MoveTo(LONG x, LONG y) override {
    moves.push_back({x, y});
    return 1;
  }
  void RestorePlanPos() override {}
  void EnableAll(BOOL on) override { enabled.push_back(on); }
  void EnableButtons(BOOL) override {}
  void EnableWindowButtons() override {}
  int PlanState() const override { return 0; }
  int SectionTabHeight() const override { return 20; }
  HWND ParentFrame() const override { return frame; }
  // The pipe's transfers as asked for: 'w' with the flag, 'r', 'c'.
  void WriteClipboardToPlan(int flag) override { transfers += "w" + std::to_string(flag); }
  void ReadClipboardFromPlan() override { transfers += "r"; }
  void ClosePipe() override { transfers += "c"; }

  std::string transfers;
  HWND window = 0;
  HWND frame = 0;
  std::vector<LONG> sizes;
  std::vector<std::pair<LONG, LONG>> moves;
  std::vector<BOOL> enabled;
};

class FormsTest : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  void TearDown() override {
    CloseAllForms(false);
    FormsState& forms = Forms();
    delete forms.menu;
    forms = FormsState{};
  }
  // A menu in the state without a window object; its window is the fake's model window.
  FakeMenu* InstallMenu() {
    auto* menu = new FakeMenu;
    Forms().menu = menu;
    Forms().menu_window = menu->window;
    return menu;
  }
  win::RecordingSink sink_;
  win::ScopedInteractionSink scoped_{sink_};
};

// The shell frame: it records the hints, status texts, commands and system commands it gets; with
// keep_system_commands the system commands stop here.
class ShellFrame : public CFrameWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_USER && wparam == KM_HINT_TEXT) hints.push_back(static_cast<int>(lparam));
    if (message == WM_USER && wparam == KM_STATUS_TEXT) status.push_back(reinterpret_cast<const char*>(lparam));
    if (message == WM_USER && wparam == KM_FRAME_FOLLOWS) follow.push_back(static_cast<int>(lparam));
    if (message == WM_USER && wparam == KM_PLAN_DRIVES_FRAME) plan_drives.push_back(static_cast<int>(lparam));
    if (message == WM_COMMAND) commands.push_back(static_cast<UINT>(wparam));
    if (message == WM_SYSCOMMAND && keep_system_commands) {
      system_commands.push_back({static_cast<UINT>(wparam), lparam});
      return 0;
    }
    return CFrameWnd::WindowProc(message, wparam, lparam);
  }
  void PostNcDestroy() override {}
  bool keep_system_commands = false;
  std::vector<int> hints;
  std::vector<std::string> status;
  std::vector<UINT> commands;
  std::vector<int> follow;  // 0 while the frame must not follow the menu, 1 after
  std::vector<int> plan_drives;  // 1 while the frame follows the plan window, 0 after
  std::vector<std::pair<UINT, LPARAM>> system_commands;
};

// Forms in a shell frame over a fresh database: OpenDatabase and ShowShellFrame in the test's SetUp,
// CloseShell in its TearDown.
class ShellFormsTest : public FormsTest {
 protected:
  void OpenDatabase() {
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, KLBDEInit(1, 1));
    ASSERT_EQ(1, BrunokInstallTemplates());
    ASSERT_EQ(1, BrunokCreateMissingTables());
  }
  void ShowShellFrame(int x, int y, int width, int height) {
    ASSERT_TRUE(frame_.LoadFrame(0));
    frame_.MoveWindow(x, y, width, height);
    frame_.ShowWindow(SW_SHOW);
    KASetMainFrameWnd(frame_.m_hWnd);
  }
  // The menu over the whole frame.
  void OpenMenu() { LintraInitMenuDlg(frame_.m_hWnd, frame_.m_hWnd, frame_.m_hWnd, 0); }
  void CloseShell() {
    LintraCloseMenuDlg();
    KASetMainFrameWnd(0);
    frame_.DestroyWindow();
    gui::input::ResetState();
    FormsTest::TearDown();
    KLBDEExit();
  }
  ShellFrame frame_;
};

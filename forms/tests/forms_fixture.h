#pragma once
// What the forms library's tests share: a fake plan window that records what it is sent, a fake menu
// dialog, and a form object to put into a slot.

#include <gtest/gtest.h>

#include <vector>

#include "controls/form_dlg.h"
#include "gui_display/application.h"
#include "library/forms_state.h"
#include "library/menu_link.h"
#include "registry/open_forms.h"
#include "win/interaction.h"
#include "window/window_model.h"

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

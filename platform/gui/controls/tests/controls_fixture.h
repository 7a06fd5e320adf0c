/*
 * Supplies the dialog, the recording and the message helpers that the control tests are built on.
 * A dialog made from one registered template is filled in OnInitDialog, passes its members to and
 * from the controls in DoDataExchange, and records each command it receives before the base class
 * handles it. The test class registers that template before a dialog is created, and offers
 * shorthands that send characters and keys straight to a control's window. Message boxes go to a
 * recording sink that lives as long as the test.
 */
#pragma once
// The dialog with every kind of control that the tests drive, and what they share.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "gui_controls/controls.h"
#include "gui_display/application.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "window/message_loop.h"

// SetUp registers the template under this id and the dialog's constructor asks for it, so both
// must use the same constant.
inline constexpr int kEveryControl = 4711;

struct Notification {
  int id;
  UINT code;
  bool operator==(const Notification& other) const { return id == other.id && code == other.code; }
};

// Binary mode keeps the bytes and line ends as they are on disk. A file that does not open yields
// an empty string, not an error.
inline std::string ReadFixture(const char* name) {
  std::ifstream in(std::string(quillar_test::kFixtures) + "/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Values the dialog exchanges with its controls.
class EveryControlDialog : public CDialog {
 public:
  explicit EveryControlDialog(CWnd* parent = nullptr) : CDialog(kEveryControl, parent) {}

  CString name = "Anna";
  int number = 42;
  int active = BST_UNCHECKED;
  int triple = BST_UNCHECKED;
  int kind = 0;
  int fruit_index = -1;
  CString amount_text;
  CString list_text;
  int init_calls = 0;
  int ok_calls = 0;
  int cancel_calls = 0;
  std::vector<Notification> notifications;
  // Optional hook, empty by default; it runs after the command is recorded and before CDialog sees
  // it.
  std::function<void(int id, UINT code)> on_command;

  // The lists are filled before the base call because that call makes the first transfer into the
  // controls, which needs the items to be there.
  BOOL OnInitDialog() override {
    ++init_calls;
    const HWND fruits = ::GetDlgItem(m_hWnd, 111);
    for (const char* text : {"Karotte", "Apfel", "Birne"})
      ::SendMessage(fruits, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    const HWND list = ::GetDlgItem(m_hWnd, 113);
    for (const char* text : {"Apfel\t52\tkcal", "Birne\t57\tkcal", "Karotte\t36\tkcal"})
      ::SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    return CDialog::OnInitDialog();
  }

  // One routine serves both directions. DDV_MaxChars must directly follow the DDX_Text of the same
  // field, as a failed check refers to the control exchanged last.
  void DoDataExchange(CDataExchange* dx) override {
    DDX_Text(dx, 101, name);
    DDV_MaxChars(dx, name, 20);
    DDX_Text(dx, 104, number);
    DDX_Check(dx, 105, active);
    DDX_Check(dx, 106, triple);
    DDX_Radio(dx, 108, kind);
    DDX_CBIndex(dx, 111, fruit_index);
    DDX_CBString(dx, 112, amount_text);
    DDX_LBString(dx, 113, list_text);
  }

  void OnOK() override {
    ++ok_calls;
    CDialog::OnOK();
  }
  void OnCancel() override {
    ++cancel_calls;
    CDialog::OnCancel();
  }

  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    notifications.push_back({LOWORD(wparam), HIWORD(wparam)});
    if (on_command) on_command(LOWORD(wparam), HIWORD(wparam));
    return CDialog::OnCommand(wparam, lparam);
  }

  // Order and repeats do not matter here, so a test clears the record first when an earlier
  // notification could satisfy the check.
  bool Heard(int id, UINT code) const {
    for (const Notification& n : notifications)
      if (n.id == id && n.code == code) return true;
    return false;
  }
};

class ControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    ASSERT_TRUE(
        gui::RegisterDialogTemplate(kEveryControl, "IDD_EVERY_CONTROL", ReadFixture("every_control.dlg").c_str()))
        << gui::LastDialogTemplateError();
  }

  HWND Item(const CDialog& dialog, int id) const { return ::GetDlgItem(dialog.m_hWnd, id); }

  // The cast keeps characters above 0x7F positive where char is signed: "\xE4" arrives as 228, not
  // as a sign-extended -28.
  static void Type(HWND window, const char* text) {
    for (const char* p = text; *p; ++p) ::SendMessage(window, WM_CHAR, static_cast<unsigned char>(*p), 1);
  }
  static void Key(HWND window, UINT key) { ::SendMessage(window, WM_KEYDOWN, key, 1); }
  // Text beyond 511 characters is cut to fit the buffer with its terminator.
  static CString Text(HWND window) {
    char buffer[512] = {};
    ::SendMessage(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
    return CString(buffer);
  }
  // Repeats until a pass finds nothing to do, since handling one piece of work may queue another.
  static void Paint() {
    while (window::ProcessPendingWork() > 0) {
    }
  }

  // Declared before scoped_, which refers to it, so it is built first and destroyed last.
  win::RecordingSink sink_;
  win::ScopedInteractionSink scoped_{sink_};
};

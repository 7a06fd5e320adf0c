#pragma once
// What the tests of the filter library's dialogs share: the application, a driver that runs the modal
// dialogs' scripts and records their boxes, and readers of the controls.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "gui_controls/control_messages.h"
#include "gui_controls/dialog_driver.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_display/application.h"
#include "library/library_state.h"
#include "root_at_start.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "win/interaction.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace filter_test {

inline std::string ItemText(HWND dialog, int id) {
  char text[300] = {};
  ::SendMessage(id ? ::GetDlgItem(dialog, id) : dialog, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

inline std::vector<std::string> ListTexts(HWND dialog, int id, bool combo = false) {
  const HWND box = ::GetDlgItem(dialog, id);
  std::vector<std::string> texts;
  const int count = int(::SendMessage(box, combo ? CB_GETCOUNT : LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[300] = {};
    ::SendMessage(box, combo ? CB_GETLBTEXT : LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

inline bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)); }
inline bool Visible(HWND dialog, int id) { return (::GetWindowStyle(::GetDlgItem(dialog, id)) & WS_VISIBLE) != 0; }
inline bool Checked(HWND dialog, int id) {
  return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Types into the edit field of a drop-down combo box (control id 1001 inside it) as a person does.
inline std::function<void(HWND)> TypeInCombo(int id, std::string text) {
  return [id, text](HWND dialog) {
    const HWND edit = ::GetDlgItem(::GetDlgItem(dialog, id), 1001);
    ::SetFocus(edit);
    for (const char c : text) ::SendMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
  };
}

// Selects the lines of a list box with extended selection, as clicks with Ctrl do, and notifies.
inline std::function<void(HWND)> SelectLines(int id, std::vector<int> lines) {
  return [id, lines](HWND dialog) {
    const HWND list = ::GetDlgItem(dialog, id);
    ::SendMessage(list, LB_SETSEL, FALSE, -1);
    for (int line : lines) ::SendMessage(list, LB_SETSEL, TRUE, line);
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), LPARAM(list));
  };
}

inline std::string Artifact(const char* name) { return std::string(quillar_test::kArtifacts) + "/" + name; }

}  // namespace filter_test

// The modal-dialog driver that also answers the file dialogs in order.
class FilterDriver : public gui::DialogDriver, public gui::FileDialogAnswers {
 public:
  // The next file dialog answers OK with the path (an empty path: Cancel).
  void AnswerFileDialog(CString path) { file_answers_.push_back(std::move(path)); }
  int FileDialog(const gui::FileDialogRequest& request, CString& path) override {
    file_dialogs_.push_back(request);
    if (file_answers_.empty()) {
      unexpected_files_.push_back(request.title.c_str());
      return IDCANCEL;
    }
    path = file_answers_.front();
    file_answers_.pop_front();
    return path.IsEmpty() ? IDCANCEL : IDOK;
  }
  const std::vector<gui::FileDialogRequest>& file_dialogs() const { return file_dialogs_; }
  const std::vector<std::string>& unexpected_files() const { return unexpected_files_; }

 private:
  std::deque<CString> file_answers_;
  std::vector<gui::FileDialogRequest> file_dialogs_;
  std::vector<std::string> unexpected_files_;
};

class FilterDialogTest : public ::testing::Test {
 protected:
  // Each test starts on a fresh installation's root, settings and filter globals, whatever ran before it
  // in the process.
  void SetUp() override {
    if (quillar_test::RootAsAtTheStart()) KTReadIniFiles();
    Globals() = KulbraGlobals{};
    gui::EnsureApplication();
  }
  void TearDown() override {
    EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front();
    EXPECT_TRUE(driver_.unexpected_files().empty());
    EXPECT_TRUE(driver_.Unused().empty()) << "a script for dialog " << driver_.Unused().front() << " never ran";
  }

  // The texts of the boxes shown since the test began.
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const auto& box : driver_.boxes()) texts.emplace_back(box.text.c_str());
    return texts;
  }

  // Runs the steps on a modeless dialog's window now.
  static void RunOn(HWND window, gui::DialogScript& script) {
    win::DialogRequest request;
    request.window = window;
    request.has_ended = [window] { return !::IsWindow(window); };
    script.Run(request);
  }

  FilterDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

/*
 * Reads a dialog's texts and visibility through window messages, and gives a test fixture that
 * starts the application and sets a dialog driver as the interaction sink. A test queues its
 * expectations on the driver before it opens a dialog, and TearDown fails the test on anything the
 * driver met unexpectedly. A derived fixture has to run this SetUp before its own steps.
 */
#pragma once
// What the tests of the diet library's dialogs share: the library started, a driver for its dialogs and
// the settings file.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gui_controls/control_messages.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/application.h"
#include "library/application.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace morvax_test {

// An id of 0 reads the window's own text, which for a dialog is its caption.
inline std::string ItemText(HWND dialog, int id) {
  char text[300] = {};
  ::SendMessage(id ? ::GetDlgItem(dialog, id) : dialog, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

inline std::vector<std::string> ListTexts(HWND dialog, int list) {
  const HWND box = ::GetDlgItem(dialog, list);
  std::vector<std::string> texts;
  const int count = static_cast<int>(::SendMessage(box, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    char text[300] = {};
    ::SendMessage(box, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
    texts.emplace_back(text);
  }
  return texts;
}

inline bool Visible(HWND dialog, int id) { return (::GetWindowStyle(::GetDlgItem(dialog, id)) & WS_VISIBLE) != 0; }

}  // namespace morvax_test

class MorvaxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    TheMorvaxApp().InitInstance();
  }
  // The streamed message is evaluated only on failure, so front() is not called on an empty list.
  void TearDown() override { EXPECT_TRUE(driver_.unexpected().empty()) << driver_.unexpected().front(); }

  static std::string SettingsFile() {
    std::ifstream in(KTGetLocalProfileFile(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  static std::string Artifact(const char* name) { return std::string(quillar_test::kArtifacts) + "/" + name; }

  gui::DialogDriver driver_;
  // Declared after driver_, so it is destroyed while the driver still exists.
  win::ScopedInteractionSink scoped_{driver_};
};

#pragma once
// What the tests of the name and portion dialogs share: the portion fixture of the database tests (a
// food-table food, an own food and a recipe with kitchen units, servings and names) on a fresh database,
// the modal-dialog driver as interaction sink, and readers of the dialogs' lists.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "brunok/engine.h"
#include "dialog_items.h"
#include "framework/host_path.h"
#include "gui_display/application.h"
#include "portion_fixture.h"
#include "saveno/saveno.h"
#include "tamsil/tamsil.h"

namespace portion_test {

using Lines = std::vector<std::string>;

inline Lines ListOf(HWND dialog, int id) {
  const HWND list = ::GetDlgItem(dialog, id);
  Lines lines;
  const int count = static_cast<int>(::SendMessage(list, LB_GETCOUNT, 0, 0));
  for (int i = 0; i < count; ++i) {
    std::string line(static_cast<std::size_t>(::SendMessage(list, LB_GETTEXTLEN, i, 0)), '\0');
    ::SendMessage(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(line.data()));
    lines.push_back(line);
  }
  return lines;
}

inline int Selection(HWND dialog, int id) {
  return static_cast<int>(::SendMessage(::GetDlgItem(dialog, id), LB_GETCURSEL, 0, 0));
}

// A click on a list line as the user makes it: the selection and its notification.
inline void ChooseLine(HWND dialog, int id, int line) {
  ::SendMessage(::GetDlgItem(dialog, id), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), static_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

inline void SetText(HWND dialog, int id, const char* text) { ::SetWindowText(::GetDlgItem(dialog, id), text); }

// The dialog's image in the library's folder of the artifacts, as a person would see it now.
inline void Shot(HWND dialog, const char* name) {
  win::DialogRequest request;
  request.window = dialog;
  gui::DialogScript().Screenshot(std::string(quillar_test::kArtifacts) + "/saveno/" + name + ".png").Run(request);
}

inline bool Enabled(HWND dialog, int id) { return ::IsWindowEnabled(::GetDlgItem(dialog, id)) != 0; }

// A fresh database with the portion fixture.
inline void StartPortionDatabase() {
  gui::EnsureApplication();
  KTSetEndOnBDEError(0);
  ASSERT_EQ(1, KLBDEInit(1, 1));
  ASSERT_TRUE(portion_fixture::Build());
}

// Removes a table's file, the engine's connections to it closed first.
inline void RemoveTableFile(LONG table_id) {
  char name[260] = {};
  KTGetTrueTableName(table_id, name);
  KLBDEExit();
  std::filesystem::remove(framework::HostPath(name));
  ASSERT_EQ(1, KLBDEInit(1, 1));
}

inline constexpr LONG kServingTable = 10100009;

class PortionDialogTest : public ::testing::Test {
 protected:
  void SetUp() override { StartPortionDatabase(); }
  void TearDown() override {
    KLBDEExit();
    EXPECT_TRUE(driver_.Unused().empty()) << "a scripted dialog never opened";
  }
  // The texts of the boxes shown so far, and forgetting them.
  std::vector<std::string> TakeBoxes() {
    std::vector<std::string> texts;
    for (std::size_t i = seen_; i < driver_.boxes().size(); ++i) texts.push_back(driver_.boxes()[i].text.str());
    seen_ = driver_.boxes().size();
    return texts;
  }

  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
  std::size_t seen_ = 0;
};

}  // namespace portion_test

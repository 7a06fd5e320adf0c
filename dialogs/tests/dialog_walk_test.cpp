// The walk of docs/architecture.md for a new dialog, done once: a template (tests/fixtures/IDD_WALK_PROBE.dlg,
// compiled in as dialogs/CMakeLists.txt compiles the library's own), a class on CDialog that fills its field
// in OnInitDialog and reads it back in OnOK, an export run through the library's export frame, and a test
// that drives the dialog as a person would through the dialog driver.

#include <gtest/gtest.h>

#include <stdexcept>

#include "dialog_items.h"
#include "frame/export_frame.h"
#include "gui_display/application.h"

namespace {

constexpr int kWalkProbeTemplate = 9901;
constexpr int kWalkProbeName = 1002;

class WalkProbeDialog : public CDialog {
 public:
  WalkProbeDialog(CWnd* parent, CString* name) : CDialog(static_cast<UINT>(kWalkProbeTemplate), parent), name_(name) {}

  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    SetDlgItemText(kWalkProbeName, name_->c_str());
    return TRUE;
  }
  void OnOK() override {
    GetDlgItemText(kWalkProbeName, *name_);
    if (name_->IsEmpty()) throw std::runtime_error("an empty name");
    CDialog::OnOK();
  }

 private:
  CString* name_;
};

// What the export in frame/<area>_exports.cpp looks like: the frame guards it and gives IDCANCEL when the
// dialog throws.
LONG WalkProbe(HWND parent, CString* name) {
  return RunExport("WalkProbe", {kTraceNone, false}, LONG{IDCANCEL}, [&]() -> LONG {
    WalkProbeDialog dialog(CWnd::FromHandle(parent), name);
    return static_cast<LONG>(dialog.DoModal());
  });
}

class DialogWalk : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  void TearDown() override { EXPECT_TRUE(driver_.Unused().empty()) << "a scripted dialog never opened"; }

  gui::DialogDriver driver_;
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(DialogWalk, TheDialogShowsItsFieldAndOkTakesWhatWasTyped) {
  driver_.Expect(kWalkProbeTemplate)
      .Then([](HWND dialog) {
        EXPECT_EQ("Name \xE4ndern", GetWindowTitle(dialog));
        EXPECT_EQ(CString("Erika"), ItemText(dialog, kWalkProbeName));
      })
      // Focusing the field selects its text; End keeps it.
      .Key(kWalkProbeName, VK_END)
      .Type(kWalkProbeName, " Muster")
      .Click(IDOK);
  CString name = "Erika";
  EXPECT_EQ(IDOK, WalkProbe(0, &name));
  EXPECT_EQ(CString("Erika Muster"), name);
}

TEST_F(DialogWalk, CancelKeepsTheTextAndAThrowingDialogEndsInTheFramesAnswer) {
  driver_.Expect(kWalkProbeTemplate).Type(kWalkProbeName, " Muster").Click(IDCANCEL);
  CString name = "Erika";
  EXPECT_EQ(IDCANCEL, WalkProbe(0, &name));
  EXPECT_EQ(CString("Erika"), name);

  driver_.Expect(kWalkProbeTemplate)
      .Then([](HWND dialog) { ::SetWindowText(Item(dialog, kWalkProbeName), ""); })
      .Click(IDOK);
  EXPECT_EQ(IDCANCEL, WalkProbe(0, &name)) << "the frame's answer when the dialog throws";
}

}  // namespace

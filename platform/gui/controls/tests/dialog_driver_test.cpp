/*
 * Plays scripted user input against modal dialogs and checks what the dialog object and the driver
 * hold afterwards. Expect queues a script for a template id, and each DoModal of that template
 * takes the next one, so scripts are queued before the dialog opens. The fixture keeps the driver
 * installed as the interaction sink for the whole test.
 */
#include "gui_controls/dialog_driver.h"

#include <gtest/gtest.h>

#include "controls_fixture.h"

class DialogDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    ASSERT_TRUE(
        gui::RegisterDialogTemplate(kEveryControl, "IDD_EVERY_CONTROL", ReadFixture("every_control.dlg").c_str()));
  }
  gui::DialogDriver driver_;
  // Declared after driver_, so it is destroyed before the driver it refers to.
  win::ScopedInteractionSink scoped_{driver_};
};

TEST_F(DialogDriverTest, TypedKeysClicksAndSelectionsReachTheDialogWhichEndsWithItsOwnCode) {
  EveryControlDialog dialog;
  dialog.name.Empty();
  int shown_kind = -1;
  driver_.Expect(kEveryControl)
      .Type(101, "Eva")
      .Click(109)
      .Select(111, 2)
      .Select(113, 1)
      .Then([&](HWND window) {
        // Read between two steps, while the window still exists; the starting -1 would reveal a
        // step that did not run.
        shown_kind = static_cast<int>(::SendMessage(::GetDlgItem(window, 109), BM_GETCHECK, 0, 0));
      })
      .Click(1);
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.ok_calls, 1);
  EXPECT_EQ(dialog.name, CString("Eva"));
  EXPECT_EQ(shown_kind, BST_CHECKED);
  EXPECT_EQ(dialog.kind, 1);
  EXPECT_EQ(dialog.fruit_index, 2);
  EXPECT_EQ(dialog.list_text, CString("Birne\t57\tkcal"));
  EXPECT_TRUE(dialog.Heard(111, CBN_SELCHANGE));
  EXPECT_TRUE(dialog.Heard(113, LBN_SELCHANGE));
  EXPECT_TRUE(driver_.unexpected().empty());
}

TEST_F(DialogDriverTest, KeysGoThroughTheDialogsNavigationAndCommandsToTheDialog) {
  EveryControlDialog by_escape;
  driver_.Expect(kEveryControl).Type(101, "x").Key(101, VK_ESCAPE).Type(101, "never typed");
  EXPECT_EQ(by_escape.DoModal(), IDCANCEL);
  EXPECT_EQ(by_escape.cancel_calls, 1);
  // Cancelling leaves the member as it was: the typed x does not replace Anna.
  EXPECT_EQ(by_escape.name, CString("Anna"));

  EveryControlDialog by_command;
  driver_.Expect(kEveryControl).Command(IDOK);
  EXPECT_EQ(by_command.DoModal(), IDOK);

  EveryControlDialog by_double_click;
  driver_.Expect(kEveryControl).DoubleClick(113, 2);
  by_double_click.DoModal();
  EXPECT_TRUE(by_double_click.Heard(113, LBN_DBLCLK));
}

TEST_F(DialogDriverTest, AnOpenDialogEndsWithTheScriptsAnswerAndScriptsRunInTheirOrder) {
  EveryControlDialog first;
  EveryControlDialog second;
  driver_.Expect(kEveryControl).AnswerIfOpen(IDOK);
  driver_.Expect(kEveryControl).Type(101, "zweiter");
  driver_.Expect(kEveryControl);
  EXPECT_EQ(first.DoModal(), IDOK);
  EXPECT_EQ(first.ok_calls, 0);  // its handlers never ran
  // The second script types but closes nothing; once its steps run out, the dialog ends with
  // IDCANCEL.
  EXPECT_EQ(second.DoModal(), IDCANCEL);
  EXPECT_EQ(driver_.Unused(), std::vector<int>{kEveryControl});
}

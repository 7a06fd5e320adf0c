/*
 * Runs dialogs made from the kEveryControl template through their life as a user would drive them.
 * The first tests call DoModal, where the fixture's sink supplies the answer that ends the run.
 * Most later ones call Create and send keys and messages to the controls, then read back the
 * focus, the check states and the dialog's call counters. Steps inside a test build on each other,
 * since the focus left by one key is where the next one starts.
 */
#include <gtest/gtest.h>

#include "controls_fixture.h"

namespace {

using DialogTest = ControlsTest;

TEST_F(DialogTest, AnUnscriptedModalRunEndsWithCancelAfterItsInitialisation) {
  EveryControlDialog dialog;
  // No answer is scripted, so the sink notes the dialog as unexpected and answers Cancel. The
  // window is already gone when DoModal returns, hence the zero handle below.
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.init_calls, 1);
  EXPECT_EQ(dialog.m_hWnd, 0u);
  ASSERT_EQ(sink_.dialogs().size(), 1u);
  EXPECT_EQ(sink_.dialogs()[0].template_id, kEveryControl);
  // The bytes are Windows-1252: \x96 is the dash and \xFC the u umlaut. The literal is split after
  // \xFC because the following "f" is a hex digit and would otherwise be read as part of the
  // escape.
  EXPECT_EQ(sink_.dialogs()[0].title, CString("Alle Steuerelemente \x96 Pr\xFC"
                                              "fung"));
  EXPECT_EQ(sink_.unexpected().size(), 1u);
}

TEST_F(DialogTest, AScriptedAnswerEndsTheModalRun) {
  sink_.AnswerDialog(kEveryControl, 3);
  EveryControlDialog dialog;
  // The 3 is neither IDOK nor IDCANCEL, which shows that the scripted value is handed through
  // unchanged.
  EXPECT_EQ(dialog.DoModal(), 3);
  EXPECT_EQ(dialog.init_calls, 1);
  EXPECT_TRUE(sink_.unexpected().empty());
}

TEST_F(DialogTest, EndingTheDialogInItsInitialisationNeedsNoAnswer) {
  class Quick : public CDialog {
   public:
    Quick() : CDialog(kEveryControl) {}
    BOOL OnInitDialog() override {
      // The run is over before the sink would be asked, so no dialog is recorded and IDOK comes
      // from here.
      EndDialog(IDOK);
      return TRUE;
    }
  } dialog;
  EXPECT_EQ(dialog.DoModal(), IDOK);
  EXPECT_TRUE(sink_.dialogs().empty());
}

TEST_F(DialogTest, AMissingTemplateAnswersMinusOne) {
  CDialog dialog(999u);
  EXPECT_EQ(dialog.DoModal(), -1);
}

TEST_F(DialogTest, TabWalksTheTabStopsInTemplateOrderAndLandsOnTheCheckedRadio) {
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  dialog.ShowWindow(SW_SHOW);
  EXPECT_EQ(::GetFocus(), Item(dialog, 101));  // the first tab stop after the initialisation
  ::SendMessage(Item(dialog, 109), BM_CLICK, 0, 0);
  // Combo 112 passes the focus to its edit child with the id 1001, so the walk has to expect that
  // child and not the combo itself.
  const HWND combo_edit = ::GetDlgItem(Item(dialog, 112), 1001);
  // Radio 109 was checked just before, so it stands for its group and 108 and 110 are left out.
  // The last entry is 101 again: after button 2 the walk wraps to the first tab stop.
  const HWND expected[] = {Item(dialog, 103), Item(dialog, 104), Item(dialog, 105), Item(dialog, 106),
                           Item(dialog, 109), Item(dialog, 111), combo_edit,        Item(dialog, 113),
                           Item(dialog, 120), Item(dialog, 1),   Item(dialog, 2),   Item(dialog, 101)};
  for (const HWND next : expected) {
    // The key goes to whichever control has the focus now, so a wrong landing also shifts the
    // steps after it.
    Key(::GetFocus(), VK_TAB);
    EXPECT_EQ(::GetFocus(), next) << ::GetDlgCtrlID(next);
  }
  // Tabbing into an edit selects its text.
  DWORD start = 9, end = 9;
  ::SendMessage(Item(dialog, 101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Anna"));
  // The walk ended on 101, so the selection must be made even though the focus stays where it is.
  // "Anna" has four characters, giving 0 to 4; the starting value 9 cannot pass for either end.
  dialog.GotoDlgCtrl(Item(dialog, 101));
  ::SendMessage(Item(dialog, 101), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  EXPECT_EQ(start, 0u);
  EXPECT_EQ(end, 4u);
  dialog.PrevDlgCtrl();
  EXPECT_EQ(::GetFocus(), Item(dialog, 2));
  // Hidden and disabled controls are passed over.
  ::EnableWindow(Item(dialog, 103), FALSE);
  ::ShowWindow(Item(dialog, 104), SW_HIDE);
  // From 101 the next stops would be 103 and 104; one is now disabled and the other hidden, so 105
  // is the first that can take the focus.
  dialog.GotoDlgCtrl(Item(dialog, 101));
  dialog.NextDlgCtrl();
  EXPECT_EQ(::GetFocus(), Item(dialog, 105));
}

// A box over the dialog takes the keyboard; once it is gone the dialog's control has it again.
TEST_F(DialogTest, TheFocusedControlGetsTheKeyboardBackWhenTheDialogIsActiveAgain) {
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  dialog.ShowWindow(SW_SHOW);
  ::SetFocus(Item(dialog, 105));
  const HWND box = window::CreateWindowModel({"#32770", "Hinweis", 0, dialog.m_hWnd, WS_POPUP | 0x00C00000u, {}},
                                             gui::DefaultWindowProc);
  ShowWindow(box, SW_SHOW);
  EXPECT_EQ(::GetFocus(), box);
  // The box has the dialog as its owner, so destroying it activates the dialog again, which must
  // then restore the focus to 105 and not to its first control.
  DestroyWindow(box);
  EXPECT_EQ(::GetForegroundWindow(), dialog.m_hWnd);
  EXPECT_EQ(::GetFocus(), Item(dialog, 105));
}

// Another window's command gives the focus to the dialog itself: it hands it on to the control that had it
// when the dialog was left, or to its first control, so that the keys reach a control at once.
TEST_F(DialogTest, TheFocusGivenToTheDialogItselfGoesOnToItsControl) {
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  dialog.ShowWindow(SW_SHOW);
  ::SetFocus(dialog.m_hWnd);
  const HWND first = ::GetFocus();
  EXPECT_NE(first, dialog.m_hWnd);
  // No control has had the focus by an explicit call yet, so the test asks just that the receiver
  // belongs to this dialog, not which one it is.
  EXPECT_EQ(gui::DialogOf(first), dialog.m_hWnd);
  ::SetFocus(Item(dialog, 105));
  const HWND other =
      window::CreateWindowModel({"#32770", "Menü", 0, 0, WS_POPUP | 0x00C00000u, {}}, gui::DefaultWindowProc);
  ShowWindow(other, SW_SHOW);
  ::SetFocus(other);
  // Without this check the last expectation could pass merely because the focus had never left
  // 105.
  ASSERT_EQ(::GetFocus(), other);
  ::SetFocus(dialog.m_hWnd);
  EXPECT_EQ(::GetFocus(), Item(dialog, 105));
  DestroyWindow(other);
}

TEST_F(DialogTest, ArrowsMoveAndCheckInsideARadioGroup) {
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  dialog.GotoDlgCtrl(Item(dialog, 108));
  ::SendMessage(Item(dialog, 108), BM_SETCHECK, BST_CHECKED, 0);
  Key(Item(dialog, 108), VK_DOWN);
  EXPECT_EQ(::GetFocus(), Item(dialog, 109));
  EXPECT_EQ(::SendMessage(Item(dialog, 109), BM_GETCHECK, 0, 0), BST_CHECKED);
  EXPECT_EQ(::SendMessage(Item(dialog, 108), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  // Going down from 109 reaches 110, and one more step returns to 108 instead of leaving the group
  // for 111.
  Key(Item(dialog, 109), VK_DOWN);
  Key(Item(dialog, 110), VK_DOWN);  // wraps inside the group
  EXPECT_EQ(::GetFocus(), Item(dialog, 108));
}

TEST_F(DialogTest, EnterPressesTheDefaultButtonAndEscapeCancels) {
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  // The answer packs two values: the button's id in the low word and DC_HASDEFID in the high word.
  EXPECT_EQ(dialog.GetDefID(), static_cast<DWORD>(MAKELPARAM(IDOK, DC_HASDEFID)));
  ::SendMessage(Item(dialog, 101), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Bernd"));
  Key(Item(dialog, 101), VK_RETURN);
  EXPECT_EQ(dialog.ok_calls, 1);
  EXPECT_EQ(dialog.name, CString("Bernd"));  // OnOK exchanged the values
  Key(Item(dialog, 105), VK_ESCAPE);
  EXPECT_EQ(dialog.cancel_calls, 1);

  // Enter on a push button presses that button; a new default id moves the default style.
  dialog.notifications.clear();
  // Button 1 is still the default here, so the second cancel shows that a focused push button
  // takes Enter ahead of the default.
  Key(Item(dialog, 2), VK_RETURN);
  EXPECT_EQ(dialog.cancel_calls, 2);
  dialog.SetDefID(2);
  EXPECT_EQ(::GetWindowStyle(Item(dialog, 2)) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(::GetWindowStyle(Item(dialog, 1)) & BS_TYPEMASK, BS_PUSHBUTTON);
  // 104 is no push button, so Enter falls to the default, which is now button 2, and the cancel
  // count goes from 2 to 3.
  Key(Item(dialog, 104), VK_RETURN);
  EXPECT_EQ(dialog.cancel_calls, 3);
}

TEST_F(DialogTest, AltWithAMnemonicClicksTheButtonOrFocusesTheFieldAfterTheLabel) {
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  ::SendMessage(Item(dialog, 101), WM_SYSCHAR, 'a', 1);
  EXPECT_EQ(::GetFocus(), Item(dialog, 105));
  EXPECT_EQ(::SendMessage(Item(dialog, 105), BM_GETCHECK, 0, 0), BST_CHECKED);
  ::SendMessage(Item(dialog, 105), WM_SYSCHAR, 'R', 1);
  EXPECT_EQ(::SendMessage(Item(dialog, 110), BM_GETCHECK, 0, 0), BST_CHECKED);
  ::SendMessage(Item(dialog, 110), WM_SYSCHAR, 'n', 1);  // "&Name:" leads to its field
  EXPECT_EQ(::GetFocus(), Item(dialog, 101));
  // Without Alt a letter on a button is a mnemonic too, in an edit it is text.
  ::SendMessage(Item(dialog, 101), WM_CHAR, 'd', 1);
  // The "d" went into edit 101 as text, so check box 106, whose mnemonic it is, stays as it was.
  EXPECT_EQ(::SendMessage(Item(dialog, 106), BM_GETCHECK, 0, 0), BST_UNCHECKED);
  dialog.GotoDlgCtrl(Item(dialog, 1));
  ::SendMessage(Item(dialog, 1), WM_CHAR, 'd', 1);
  EXPECT_EQ(::SendMessage(Item(dialog, 106), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(DialogTest, DialogItemHelpersReadAndWriteThroughTheControls) {
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  // The cast keeps the bit pattern of -12; reading it back as signed gives the same number.
  dialog.SetDlgItemInt(104, static_cast<UINT>(-12));
  BOOL translated = FALSE;
  EXPECT_EQ(static_cast<int>(dialog.GetDlgItemInt(104, &translated)), -12);
  EXPECT_TRUE(translated);
  // With FALSE the text is read as unsigned. "-12" has a sign and cannot be converted, which the
  // flag reports.
  dialog.GetDlgItemInt(104, &translated, FALSE);
  EXPECT_FALSE(translated);
  dialog.CheckRadioButton(108, 110, 109);
  EXPECT_EQ(dialog.GetCheckedRadioButton(108, 110), 109);
  dialog.CheckDlgButton(105, BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(105), static_cast<UINT>(BST_CHECKED));
  CString text;
  dialog.SetDlgItemText(101, "Zw\xF6lf");
  dialog.GetDlgItemText(101, text);
  EXPECT_EQ(text, CString("Zw\xF6lf"));
  RECT rect{4, 8, 8, 16};
  dialog.MapDialogRect(&rect);
  // Horizontal dialog units are quarters and vertical ones eighths of the base size, here 6 by 13:
  // 4 * 6 / 4 = 6, 8 * 13 / 8 = 13, 8 * 6 / 4 = 12 and 16 * 13 / 8 = 26.
  EXPECT_EQ(CRect(rect), CRect(6, 13, 12, 26));
  EXPECT_EQ(dialog.SendDlgItemMessage(111, CB_GETCOUNT), 3);
}

}  // namespace

namespace {

TEST_F(DialogTest, GetDlgItemGivesAnObjectOfTheControlsWrapperClass) {
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  CWnd* check = dialog.GetDlgItem(105);
  ASSERT_NE(check, nullptr);
  ASSERT_NE(dynamic_cast<CButton*>(check), nullptr);
  static_cast<CButton*>(check)->SetCheck(BST_CHECKED);
  EXPECT_EQ(dialog.IsDlgButtonChecked(105), static_cast<UINT>(BST_CHECKED));
  check->EnableWindow(FALSE);
  EXPECT_FALSE(::IsWindowEnabled(Item(dialog, 105)));
  // A second lookup gives the same object, so the wrapper is kept for the control and not made
  // anew per call.
  EXPECT_EQ(dialog.GetDlgItem(105), check);
  EXPECT_NE(dynamic_cast<CListBox*>(dialog.GetDlgItem(113)), nullptr);
  EXPECT_EQ(dialog.GetDlgItem(4242), nullptr);

  // A real object bound later takes over; the stand-in never destroyed the control.
  CButton bound;
  ASSERT_TRUE(bound.SubclassDlgItem(105, &dialog));
  EXPECT_EQ(dialog.GetDlgItem(105), &bound);
  EXPECT_TRUE(::IsWindow(Item(dialog, 105)));
  // The window goes while both C++ objects are still alive; at the end of the scope bound is
  // destructed before dialog, as it was declared later.
  dialog.DestroyWindow();
  EXPECT_EQ(dialog.m_hWnd, 0u);
}

}  // namespace

namespace {

TEST_F(DialogTest, KeysFromTheDisplayPassTheDialogFirst) {
  EveryControlDialog dialog;
  ASSERT_TRUE(dialog.Create(kEveryControl));
  dialog.ShowWindow(SW_SHOW);
  ASSERT_EQ(::GetFocus(), Item(dialog, 101));
  // A false answer means that no display widget took the key, so the test is skipped instead of
  // failing.
  if (!gui::input::KeyPress(dialog.m_hWnd, VK_TAB, 0, "\t")) GTEST_SKIP() << "no widget for the dialog";
  gui::input::KeyRelease(dialog.m_hWnd, VK_TAB);
  EXPECT_EQ(::GetFocus(), Item(dialog, 103));
  gui::input::KeyPress(dialog.m_hWnd, VK_TAB, MK_SHIFT, "\t");
  gui::input::KeyRelease(dialog.m_hWnd, VK_TAB, MK_SHIFT);
  EXPECT_EQ(::GetFocus(), Item(dialog, 101));
  // The handle given is the dialog's, yet the text must arrive in edit 101, which holds the focus
  // after Shift+Tab.
  gui::input::TypeText(dialog.m_hWnd, "Ute");
  EXPECT_EQ(Text(Item(dialog, 101)), CString("Ute"));
  gui::input::KeyPress(dialog.m_hWnd, 'A', gui::input::KEY_ALT, "a");
  gui::input::KeyRelease(dialog.m_hWnd, 'A', gui::input::KEY_ALT);
  EXPECT_EQ(::SendMessage(Item(dialog, 105), BM_GETCHECK, 0, 0), BST_CHECKED);
  gui::input::KeyPress(dialog.m_hWnd, VK_ESCAPE, 0, "\x1b");
  EXPECT_EQ(dialog.cancel_calls, 1);
  gui::input::ResetState();
}

}  // namespace

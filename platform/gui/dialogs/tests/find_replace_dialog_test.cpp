/*
 * Tests the modeless find and replace dialog through the messages it sends. FindOwner plays the
 * owner window: a click the dialog acts on reaches it as the registered message, whose lparam
 * leads back to the dialog, and it notes the flags and texts of that moment. The dialog is made
 * with new and deletes itself when its window ends, so after a close the tests look only at the
 * noted requests and the window handle. The fixture makes a new owner for each test, so requests
 * start empty.
 */
#include "gui_dialogs/find_replace_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ansi_literal.h"
#include "gui_dialogs/registered_message.h"

namespace {

// The grid's part: takes the registered message and notes what each request said.
class FindOwner : public CWnd {
 public:
  // The texts are copied, since the dialog may be gone when the test reads them; notifier is only
  // for comparing, not for following.
  struct Request {
    DWORD flags;
    std::string find;
    std::string replace;
    CFindReplaceDialog* notifier;
  };
  std::vector<Request> requests;

  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The number is known only at run time, so it cannot be a case label; repeated calls give the
    // same one.
    if (message == RegisterWindowMessage(FINDMSGSTRING)) {
      CFindReplaceDialog* dialog = CFindReplaceDialog::GetNotifier(lparam);
      requests.push_back({dialog->m_fr.Flags, dialog->GetFindString().str(), dialog->GetReplaceString().str(), dialog});
      return 0;
    }
    return CWnd::WindowProc(message, wparam, lparam);
  }
};

// Sends the dialog what a button sends its parent, past the button itself, so it gets through even
// when the button is disabled.
void Click(HWND dialog, int id) {
  SendMessage(dialog, WM_COMMAND, MakeCommandWparam(static_cast<UINT>(id), BN_CLICKED),
              static_cast<LPARAM>(GetDlgItem(dialog, id)));
}

std::string TextOf(HWND dialog, int id) {
  std::string text = GetWindowTitle(GetDlgItem(dialog, id));
  // The mark of the access key is dropped, so "&Ersetzen" compares as "Ersetzen".
  std::erase(text, '&');
  return text;
}

bool HasChildText(HWND dialog, const std::string& text) {
  for (HWND child : window::ChildrenOf(dialog)) {
    std::string title = GetWindowTitle(child);
    std::erase(title, '&');
    if (title == text) return true;
  }
  return false;
}

class FindReplaceDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(owner_.CreateEx(0, "QuillarGrid", "Gitter", WS_POPUP, RECT{0, 0, 200, 100}, nullptr, 0));
  }
  FindOwner owner_;
};

}  // namespace

TEST_F(FindReplaceDialog, WeitersuchenAndAlleErsetzenSendTheRegisteredMessageWithTheirFlags) {
  auto* dialog = new CFindReplaceDialog;  // the dialog deletes itself when its window ends
  ASSERT_TRUE(dialog->Create(FALSE, "Apfel", "Birne", FR_DOWN, &owner_));
  const HWND window = dialog->GetSafeHwnd();
  EXPECT_EQ("Ersetzen", GetWindowTitle(window));
  for (const char* label : {"Suchen nach:", "Ersetzen durch:"}) EXPECT_TRUE(HasChildText(window, label)) << label;
  EXPECT_EQ("Apfel", GetWindowTitle(GetDlgItem(window, kFindWhatEdit)));
  EXPECT_EQ("Birne", GetWindowTitle(GetDlgItem(window, kReplaceWithEdit)));
  const std::vector<std::pair<int, std::string>> texts = {{IDOK, "Weitersuchen"},
                                                          {kReplaceButton, "Ersetzen"},
                                                          {kReplaceAllButton, "Alle ersetzen"},
                                                          {IDCANCEL, "Abbrechen"},
                                                          {kMatchCaseCheck, "Groß-/Kleinschreibung"_ansi},
                                                          {kWholeWordCheck, "Nur ganzes Wort"}};
  for (const auto& [id, text] : texts) EXPECT_EQ(text, TextOf(window, id)) << id;

  Click(window, IDOK);
  SendMessage(GetDlgItem(window, kMatchCaseCheck), BM_SETCHECK, BST_CHECKED, 0);
  SendMessage(GetDlgItem(window, kReplaceWithEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Kirsche"));
  Click(window, kReplaceAllButton);
  Click(window, kReplaceButton);
  ASSERT_EQ(3u, owner_.requests.size());
  EXPECT_EQ(FR_DOWN | FR_FINDNEXT, owner_.requests[0].flags);
  EXPECT_EQ("Apfel", owner_.requests[0].find);
  EXPECT_EQ(dialog, owner_.requests[0].notifier);
  // The action flag is replaced, not added to: FR_FINDNEXT is gone, while the ticked case box adds
  // FR_MATCHCASE.
  EXPECT_EQ(FR_DOWN | FR_MATCHCASE | FR_REPLACEALL, owner_.requests[1].flags);
  EXPECT_EQ("Kirsche", owner_.requests[1].replace);
  EXPECT_TRUE(dialog->ReplaceAll() == FALSE && dialog->ReplaceCurrent() && dialog->MatchCase());

  // Cancel sends the closing message and ends the dialog, so the pointer must not be used from
  // here on.
  Click(window, IDCANCEL);
  ASSERT_EQ(4u, owner_.requests.size());
  EXPECT_TRUE(owner_.requests[3].flags & FR_DIALOGTERM);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(FindReplaceDialog, TheFindFormTakesTheDirectionAndRefusesAnEmptyText) {
  auto* dialog = new CFindReplaceDialog;
  ASSERT_TRUE(dialog->Create(TRUE, "", nullptr, FR_DOWN | FR_WHOLEWORD, &owner_));
  const HWND window = dialog->GetSafeHwnd();
  EXPECT_EQ("Suchen", GetWindowTitle(window));
  for (const char* text : {"Suchen nach:", "Richtung", "Nach oben", "Nach unten"})
    EXPECT_TRUE(HasChildText(window, text)) << text;
  EXPECT_EQ(0u, GetDlgItem(window, kReplaceButton));
  EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDOK)));
  // Click goes past the disabled button, so the dialog itself must refuse the empty text.
  Click(window, IDOK);
  EXPECT_TRUE(owner_.requests.empty());

  SendMessage(GetDlgItem(window, kFindWhatEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("Zucker"));
  SendMessage(window, WM_COMMAND, MakeCommandWparam(kFindWhatEdit, EN_CHANGE), 0);
  SendMessage(GetDlgItem(window, kUpRadio), BM_SETCHECK, BST_CHECKED, 0);
  // BM_SETCHECK sets one button and leaves its group alone, so the other radio is cleared by hand.
  SendMessage(GetDlgItem(window, kDownRadio), BM_SETCHECK, BST_UNCHECKED, 0);
  Click(window, IDOK);
  ASSERT_EQ(1u, owner_.requests.size());
  EXPECT_EQ(FR_WHOLEWORD | FR_FINDNEXT, owner_.requests[0].flags);
  EXPECT_EQ("Zucker", owner_.requests[0].find);
  dialog->SendMessage(WM_CLOSE);
  ASSERT_EQ(2u, owner_.requests.size());
  EXPECT_EQ(FR_WHOLEWORD | FR_DIALOGTERM, owner_.requests[1].flags);
  EXPECT_FALSE(IsWindow(window));
}

TEST_F(FindReplaceDialog, ADialogDestroyedWithoutCancelStillTellsItsOwnerOnce) {
  auto* dialog = new CFindReplaceDialog;
  ASSERT_TRUE(dialog->Create(TRUE, "Salz", nullptr, FR_DOWN, &owner_));
  const HWND window = dialog->GetSafeHwnd();
  // No Cancel ran, so the closing message has to come from the window's end; after a Cancel it
  // must not come twice.
  DestroyWindow(window);
  ASSERT_EQ(1u, owner_.requests.size());
  EXPECT_TRUE(owner_.requests[0].flags & FR_DIALOGTERM);
  EXPECT_FALSE(IsWindow(window));
}

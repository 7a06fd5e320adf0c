// The plan's reference person through F2 and the headline menu's entry: what the dialog takes goes into
// the plan header (and, hosted, into the client's session), Cancel leaves both, and the next F2 shows it.

#include <gtest/gtest.h>

#include <string>

#include "brunok/plans.h"
#include "common/plan/plan_header.h"
#include "plan_grid_input.h"
#include "velmo_view.h"
#include "window/message_loop.h"

namespace velmo_test {
namespace {

constexpr int kReferenceDialog = 104, kHeight = 1014;

std::string ReferenceItemText(HWND dialog, int id) {
  char buffer[128] = {};
  ::SendMessage(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

class ClientDataTest : public PlanInputTest {
 protected:
  // The dialog's height edit read into shown, retyped when typed is given, and the dialog ended by end.
  void Answer(std::string* shown, const char* typed, int end) {
    driver_.Expect(kReferenceDialog).Then([=](HWND dialog) {
      if (shown) *shown = ReferenceItemText(dialog, kHeight);
      const HWND edit = ::GetDlgItem(dialog, kHeight);
      if (typed) {
        ::SetFocus(edit);
        ::SetWindowText(edit, "");
        for (const char* c = typed; *c; ++c) ::SendMessage(edit, WM_CHAR, static_cast<unsigned char>(*c), 1);
      }
      ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(end, BN_CLICKED), 0);
      window::DoModal(dialog);
    });
  }
  void OpenClientsPlan() {
    ChooseInDialog(clients_[0]);
    Command(ID_FILE_OPEN);
    ASSERT_NE(nullptr, Doc().m_plan.Plan());
    Doc().SetModifiedFlag(FALSE);
  }
};

TEST_F(ClientDataTest, F2TakesTheHeightIntoThePlanAndShowsItAgainCancelLeavesIt) {
  OpenClientsPlan();
  ASSERT_TRUE(app_->IsCommandEnabled(ID_EDIT_CLIENT_DATA_F2));
  Answer(nullptr, "1,80", IDOK);
  Key(VK_F2);
  EXPECT_EQ(180, Doc().m_plan.Plan()->m_header.m_person.m_height);
  EXPECT_TRUE(Doc().IsModified()) << "the header is the plan's: it must be saved";
  CPlanHeader session;
  ASSERT_EQ(1, KLClientDataGetFromDB(&session, &app_->m_currentKey));
  EXPECT_NE(180, session.m_person.m_height) << "stand-alone, the session is the shell's to write";

  std::string shown;
  Doc().SetModifiedFlag(FALSE);
  Answer(&shown, "1,50", IDCANCEL);
  Command(ID_EDIT_CLIENT_DATA);
  EXPECT_EQ("1,8 m", shown);
  EXPECT_EQ(180, Doc().m_plan.Plan()->m_header.m_person.m_height);
  EXPECT_FALSE(Doc().IsModified());
}

// F2 is an editing command: the file menu's entry follows the can-edit flag, the headline menu's does not.
TEST_F(ClientDataTest, TheF2EntryFollowsTheEditFlagTheHeadlineEntryStaysEnabled) {
  OpenClientsPlan();
  app_->m_bCanEdit = 0;
  EXPECT_FALSE(app_->IsCommandEnabled(ID_EDIT_CLIENT_DATA_F2));
  EXPECT_TRUE(app_->IsCommandEnabled(ID_EDIT_CLIENT_DATA));
  Command(ID_EDIT_CLIENT_DATA_F2);  // refused: no dialog opens
}

}  // namespace
}  // namespace velmo_test

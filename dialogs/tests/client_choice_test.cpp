// The client and plan choice through its export, on sessions of two clients and one menu plan.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialog_items.h"
#include "key_fixture.h"
#include "records/client_recs.h"
#include "selection/client_choice_dialog.h"

namespace key_test {
namespace {

// The default session matches the rows that SetUp inserts, so a number alone names a client or
// plan.
CFK Key(char type, const char* number, const char* session = "0001") {
  CFK key;
  key.SetParts(type, "A0", number, session);
  return key;
}

class ClientChoiceTest : public KeyBrowserTest {
 protected:
  void SetUp() override {
    KeyBrowserTest::SetUp();
    for (const CFK& key : {Key('C', "00000001"), Key('C', "00000002"), Key('F', "00000007")}) {
      CSitzungRec row(1);
      row.InitNew(key);
      ASSERT_EQ(1, row.Insert());
    }
    KTSetClient2(&client_before_);
    KTSetGV2(&group_before_);
  }
  static int Selected(HWND dialog) {
    return static_cast<int>(::SendMessage(::GetDlgItem(dialog, kClientChoiceList), LB_GETCURSEL, 0, 0));
  }
  static void Select(HWND dialog, int line) {
    ::SendMessage(::GetDlgItem(dialog, kClientChoiceList), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  }
  // Reads the current menu plan or client from the plan module as text, so tests check the
  // module's state and not just the returned key.
  static std::string Current(bool group) {
    CFK key;
    group ? KTGetGV2(&key) : KTGetClient2(&key);
    return key.RawText();
  }
  const CFK client_before_ = Key('C', "00000009");
  const CFK group_before_ = Key('F', "00000009");
};

TEST_F(ClientChoiceTest, TheChosenLineBecomesTheCurrentClientOrMenuPlan) {
  struct Case {
    CFK preselected;
    int line;  // -1: leave the selection
    int selected;
    CFK chosen;
    CFK client_after;
    CFK group_after;
  };
  const Case cases[] = {
      {Key('C', "00000002"), -1, 1, Key('C', "00000002"), Key('C', "00000002"), group_before_},
      // Not in the list: the first line.
      {Key('C', "00000005"), -1, 0, Key('C', "00000001"), Key('C', "00000001"), group_before_},
      // A menu plan changes the menu plan, never the client.
      {Key('C', "00000001"), 2, 0, Key('F', "00000007"), client_before_, Key('F', "00000007")},
  };
  for (const Case& c : cases) {
    // Each case starts from the same current keys, otherwise the choice of the case before would
    // still be set.
    KTSetClient2(&client_before_);
    KTSetGV2(&group_before_);
    // The script must be registered before SavenoClientWahl is called, because that call returns
    // only after the dialog has closed.
    driver_.Expect(kClientChoiceTemplate).Then([&](HWND d) {
      EXPECT_EQ("Auswahl eines Klienten", GetWindowTitle(d));
      EXPECT_EQ("Klient-Nr.", Text(d, kClientChoiceLabel));
      const std::vector<std::string> lines = ListLines(d, kClientChoiceList);
      ASSERT_EQ(3u, lines.size());
      EXPECT_EQ(0u, lines[0].find("C A0 00000001 0001\t"));
      EXPECT_EQ(c.selected, Selected(d));
      EXPECT_EQ(d, KTGetDlgHwndForPlan()) << "the plan module brings the open choice to the front";
      if (c.line >= 0) Select(d, c.line);
      // The click is posted before DoModal, which then finds it in the queue; after DoModal it
      // would come too late, as that call runs until the dialog ends.
      PostClick(d, IDOK);
      window::DoModal(d);
    });
    const CFK* chosen = SavenoClientWahl(&c.preselected, 0);
    ASSERT_NE(nullptr, chosen);
    EXPECT_STREQ(c.chosen.RawText(), chosen->RawText());
    EXPECT_EQ(c.client_after.RawText(), Current(false));
    EXPECT_EQ(c.group_after.RawText(), Current(true));
    EXPECT_EQ(HWND{0}, KTGetDlgHwndForPlan()) << "a closed choice would hold the plan module's reactivation";
  }
}

TEST_F(ClientChoiceTest, ADoubleClickActsAsOk) {
  driver_.Expect(kClientChoiceTemplate).Then([&](HWND d) {
    // Nothing is preselected here, so the result can only come from this line and the double
    // click.
    Select(d, 1);
    ::PostMessage(d, WM_COMMAND, MAKEWPARAM(kClientChoiceList, LBN_DBLCLK),
                  static_cast<LPARAM>(::GetDlgItem(d, kClientChoiceList)));
    window::DoModal(d);
  });
  const CFK* chosen = SavenoClientWahl(nullptr, 0);
  ASSERT_NE(nullptr, chosen);
  EXPECT_STREQ(Key('C', "00000002").RawText(), chosen->RawText());
}

// Without a chosen line, and on a line whose key part has two words, nothing becomes current: no line is
// Cancel, a bad line keeps the dialog open after its box.
TEST_F(ClientChoiceTest, NoLineIsCancelAndABadLineKeepsTheDialogOpen) {
  driver_.Expect(kClientChoiceTemplate).Then([&](HWND d) {
    // Index -1 clears the list box's selection, so OK finds no line.
    Select(d, -1);
    PostClick(d, IDOK);
    window::DoModal(d);
  });
  EXPECT_EQ(nullptr, SavenoClientWahl(nullptr, 0));
  EXPECT_EQ(client_before_.RawText(), Current(false));

  driver_.Expect(kClientChoiceTemplate).Then([&](HWND d) {
    CListBox* list = static_cast<CListBox*>(CWnd::FromHandle(::GetDlgItem(d, kClientChoiceList)));
    // The part before the first tab is "C A0", two words, from which no key can be made. The box
    // later quotes just this part.
    list->InsertString(0, "C A0\tx x\tZwei W\xF6rter");
    Select(d, 0);
    ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(::IsWindow(d)) << "the dialog stays open";
    PostClick(d, IDCANCEL);
    window::DoModal(d);
  });
  EXPECT_EQ(nullptr, SavenoClientWahl(nullptr, 0));
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_STREQ("'C A0'", driver_.boxes()[0].text.c_str());
  EXPECT_EQ(client_before_.RawText(), Current(false));
}

// Uses the base fixture on purpose: ClientChoiceTest would insert sessions. No dialog is expected,
// only the message box.
TEST_F(KeyBrowserTest, WithoutClientsTheChoiceSaysSoAndGivesNothing) {
  EXPECT_EQ(nullptr, SavenoClientWahl(nullptr, 0));
  ASSERT_EQ(1u, driver_.boxes().size());
  EXPECT_STREQ("Es sind keine Klienten oder Pl\xE4ne vorhanden.", driver_.boxes()[0].text.c_str());
  EXPECT_STREQ("Hinweis", driver_.boxes()[0].caption.c_str());
}

TEST(ClientKeyOfLine, TheKeyPartGivesTheKeyByItsWords) {
  struct Case {
    const char* line;
    bool valid;
    const char* key;
  };
  CFK four;
  four.SetParts('C', "A0", "00000001", "0002");
  CFK three;
  three.SetParts('C', "A0", "00000001", "    ");
  // Four words give the full key, three leave the session blank, and a single word is taken as a
  // number with type 'd'. Two words or none are refused. Runs of blanks count as one, a fifth word
  // is ignored, and text behind the first tab doesn't matter.
  const Case cases[] = {
      {"C A0 00000001 0002\tx x\tName", true, four.RawText()},
      {"C  A0   00000001   0002 extra", true, four.RawText()},
      {"C A0 00000001", true, three.RawText()},
      {"00000001\tName", true, CFK("00000001", 'd').RawText()},
      {"C A0\tName", false, ""},
      {"\tName", false, ""},
  };
  for (const Case& c : cases) {
    CFK key = BlankFoodKey();
    EXPECT_EQ(c.valid, ClientKeyOfLine(c.line, key)) << c.line;
    // For refused lines only the return value is checked; the empty key text in the table is not
    // compared.
    if (c.valid) {
      EXPECT_STREQ(c.key, key.RawText()) << c.line;
    }
  }
}

}  // namespace
}  // namespace key_test

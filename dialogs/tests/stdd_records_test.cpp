// The standard records dialog through SavenoStddRecords on fixture standard protocols: the free names of
// New and Copy, renaming, deleting (in use, the caller's, the last one) and the caller's buffers.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "brunok/restore.h"
#include "framework/ansi_literal.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_display/input.h"
#include "key_fixture.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "selection/stdd_records_dialog.h"

namespace key_test {
namespace {

constexpr int kInputBoxTemplate = 112;
constexpr int kInputBoxEdit = 1093;

void Command(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
  Drain();
}

// LB_SETCURSEL does not notify the parent, so the LBN_SELCHANGE that a user's click would cause is
// sent by hand.
void SelectLine(HWND dialog, int line) {
  ::SendMessage(::GetDlgItem(dialog, kStddRecordsList), LB_SETCURSEL, static_cast<WPARAM>(line), 0);
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(kStddRecordsList, LBN_SELCHANGE),
                static_cast<LPARAM>(::GetDlgItem(dialog, kStddRecordsList)));
}

// WM_SETTEXT replaces the whole content, so an empty text clears the field.
void SetEditText(HWND dialog, const char* text) {
  ::SendMessage(::GetDlgItem(dialog, kInputBoxEdit), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

int Selected(HWND dialog) {
  return static_cast<int>(::SendMessage(::GetDlgItem(dialog, kStddRecordsList), LB_GETCURSEL, 0, 0));
}

// provider_ and name_ are the caller's buffers: Run fills them, the dialog may change them, and
// the tests read them afterwards.
class StddRecordsTest : public KeyBrowserTest {
 protected:
  static void AddPlan(const char* provider, const char* name) {
    CStddPlanRec row(1);
    row.FKType = "S";
    row.FKProvider = provider;
    row.Ident = name;
    ASSERT_EQ(1, row.Insert());
  }
  // Empties the table between the cases of one test, which share the same fixture. The list may be
  // null when there is nothing to delete; it is handed back through BrunokStddRemoveList either
  // way.
  static void RemoveEveryPlan() {
    CPointerArray* list = BrunokStddGetList(nullptr, nullptr);
    for (int i = 0; list && i < list->GetCount(); ++i)
      ASSERT_EQ(1, BrunokStddModifyList(2, static_cast<StddRecordEntry*>(list->GetAt(i))));
    BrunokStddRemoveList(list);
  }
  static std::vector<std::string> Lines(HWND d) { return ListLines(d, kStddRecordsList); }
  // The dialog on the caller's protocol; the buffers after it.
  int Run(const char* provider, const char* name) {
    // The buffers are larger than the names need, so a name of 9 characters can be passed in as
    // well. The tests expect 1 after OK, 0 after Cancel and 2 after Cancel with no protocol left.
    std::strcpy(provider_, provider);
    std::strcpy(name_, name);
    return SavenoStddRecords("S", provider_, name_, 0);
  }
  int BoxesWith(const char* text) const {
    int n = 0;
    for (const win::MessageBoxRequest& box : driver_.boxes())
      if (box.text.str().find(text) != std::string::npos) ++n;
    return n;
  }
  char provider_[8] = {};
  char name_[16] = {};
};

// A digit stays a digit and a letter stays a letter: in "A9" the 9 turns to 0 and carries into the
// A, giving "B0", and in "0000Z" the Z turns to A and carries into the 0, giving "0001A". A carry
// out of the first character adds one of the same sort in front, so "Z" becomes "AA" and "9"
// becomes "00". Blanks around the name are dropped and small letters raised.
TEST(NextAlnumName, StepsTheLastCharacterWithItsCarry) {
  struct Case {
    const char* name;
    const char* next;
  };
  const Case cases[] = {{"Z", "AA"},
                        {"A9", "B0"},
                        {"00009", "00010"},
                        {"0000Z", "0001A"},
                        {"ZZZZZZZZ", ""},
                        {" aaz ", "ABA"},
                        {"AAAAAAAB", "AAAAAAAC"},
                        {"9", "00"},
                        {"ZZZZZZZ", "AAAAAAAA"}};
  // The 8 is the greatest length: seven Z still grow to eight A, while eight Z have no next name
  // and give an empty one.
  for (const Case& c : cases) EXPECT_STREQ(c.next, NextAlnumName(c.name, 8).c_str()) << c.name;
}

// A new protocol gets a German placeholder to rename; a copy in its own category the next name.
TEST_F(StddRecordsTest, NewTakesTheFirstFreePlaceholderAndACopyTheNextNameOfTheCategory) {
  struct Case {
    std::vector<const char*> names;
    int button;
    const char* created;
  };
  // New fills gaps: with NEU1 and NEU3 taken it gives NEU2. Copy goes on from the greatest name of
  // the category, so AAAAAAAB leads to AAAAAAAC.
  const Case cases[] = {
      {{"AAAAAAAA", "AAAAAAAB"}, kStddNewButton, "S 00 NEU1"},
      {{"NEU1", "NEU3"}, kStddNewButton, "S 00 NEU2"},
      {{"AAAAAAAA", "AAAAAAAB"}, kStddCopyButton, "S 00 AAAAAAAC"},
      // The greatest name has no next one: the first free from AAAAAAAA on.
      {{"AAAAAAAA", "ZZZZZZZZ"}, kStddCopyButton, "S 00 AAAAAAAB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.created);
    RemoveEveryPlan();
    for (const char* name : c.names) AddPlan("00", name);
    driver_.Expect(kStddRecordsTemplate).Then([&](HWND d) {
      SelectLine(d, 0);
      Command(d, c.button);
      const std::vector<std::string> lines = Lines(d);
      // An ASSERT, because lines.back() needs a line to read. The new line is expected at the end
      // and not in sorted order: NEU2 comes after NEU3.
      ASSERT_EQ(c.names.size() + 1, lines.size());
      EXPECT_EQ(c.created, lines.back());
      // The new protocol is selected at once, so OK without a further click gives it to the
      // caller.
      EXPECT_EQ(static_cast<int>(lines.size()) - 1, Selected(d));
      Shot(d, "stdd_records_new.png");
      Command(d, IDOK);
    });
    EXPECT_EQ(1, Run("00", c.names[0]));
    // "S 00 " takes 5 characters, so the rest is the bare name.
    EXPECT_STREQ(std::string(c.created).substr(5).c_str(), name_);
    EXPECT_STREQ("00", provider_);
  }
}

// A name is a key of the digits and capitals: umlauts are spelled out as a German reader writes them,
// and any other character gets a box that says what may be typed.
TEST_F(StddRecordsTest, ARenamedProtocolSpellsOutItsUmlautsAndABoxNamesTheAllowedCharacters) {
  struct Case {
    const char* typed;
    const char* name;
    bool box;
  };
  // The umlauts are spelled out before the name is cut to 8 characters: FRUEHSTUECK has 11 and
  // keeps FRUEHSTU. The hyphen is dropped and the characters after it are still taken.
  const Case cases[] = {
      {"Frühstück"_ansi, "FRUEHSTU", false},
      {"Süß"_ansi, "SUESS", false},
      {"Brot-Zeit", "BROTZEIT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RemoveEveryPlan();
    AddPlan("00", "EINS");
    driver_.Expect(kStddRecordsTemplate).Then([&](HWND d) {
      SelectLine(d, 0);
      Command(d, kStddRenameButton);
      Command(d, IDOK);
    });
    // The field is cleared before typing, so that the typed characters alone make the name.
    driver_.Expect(kInputBoxTemplate)
        .Then([](HWND d) { SetEditText(d, ""); })
        .Type(kInputBoxEdit, c.typed)
        .Command(IDOK);
    // The driver keeps the boxes of earlier cases, so just the difference belongs to this one.
    const std::size_t boxes = driver_.boxes().size();
    EXPECT_EQ(1, Run("00", "EINS"));
    EXPECT_STREQ(c.name, name_);
    EXPECT_EQ(c.box ? 1u : 0u, driver_.boxes().size() - boxes);
    if (c.box && driver_.boxes().size() > boxes) {
      EXPECT_EQ(CString("Hier sind nur diese Zeichen erlaubt: 0 bis 9 und A bis Z; Umlaute werden ausgeschrieben "
                        "(\xDC als UE, \xDF als SS)."),
                driver_.boxes().back().text);
    }
  }
}

TEST_F(StddRecordsTest, ACopyIntoACategoryThatLacksTheNameKeepsIt) {
  AddPlan("A0", "WOCHE");
  // No line is selected first: the dialog opens on the caller's protocol, and that is the one
  // copied.
  driver_.Expect(kStddRecordsTemplate).Then([&](HWND d) {
    Command(d, kStddCopyButton);
    const std::vector<std::string> lines = Lines(d);
    ASSERT_EQ(2u, lines.size());
    // The copy keeps the name WOCHE, yet the two lines differ, so it went to another provider.
    EXPECT_NE(std::string::npos, lines[1].find(" WOCHE")) << lines[1];
    EXPECT_NE(lines[0], lines[1]);
    Command(d, IDCANCEL);
  });
  EXPECT_EQ(0, Run("A0", "WOCHE"));
  // The rows are counted in the table after Cancel: Copy writes at once, and leaving with Cancel
  // does not take the copy back.
  CStddPlanRec plans(0);
  int count = 0;
  // First() guards the loop, since an empty table has no row to count.
  if (plans.First()) do
      ++count;
    while (plans.Next());
  EXPECT_EQ(2, count);
}

TEST_F(StddRecordsTest, RenamingToTheSameNameDoesNothingAndToATakenOneAsksAgain) {
  AddPlan("00", "EINS");
  AddPlan("00", "ZWEI");
  // Three presses of Rename use up the four input boxes queued below, because the taken name on
  // the second press opens the box twice.
  driver_.Expect(kStddRecordsTemplate).Then([&](HWND d) {
    SelectLine(d, 0);
    Command(d, kStddRenameButton);
    EXPECT_EQ((std::vector<std::string>{"S 00 EINS", "S 00 ZWEI"}), Lines(d));
    Command(d, kStddRenameButton);
    EXPECT_EQ((std::vector<std::string>{"S 00 EINS", "S 00 ZWEI"}), Lines(d));
    Command(d, kStddRenameButton);
    EXPECT_EQ((std::vector<std::string>{"S 00 DREI", "S 00 ZWEI"}), Lines(d));
    // The caller's protocol got a new name: only OK leaves.
    EXPECT_FALSE(Shown(d, IDCANCEL));
    // Sent although the button is hidden: the dialog has to stay open, or the OK after it and the
    // answer 1 would not come about.
    Command(d, IDCANCEL);
    Command(d, IDOK);
  });
  // The same name, then a taken one and once more after the box, then a free one.
  driver_.Expect(kInputBoxTemplate).Command(IDOK);
  driver_.Expect(kInputBoxTemplate).Then([](HWND d) { SetEditText(d, "ZWEI"); }).Command(IDOK);
  driver_.Expect(kInputBoxTemplate).Command(IDCANCEL);
  driver_.Expect(kInputBoxTemplate).Then([](HWND d) { SetEditText(d, "DREI"); }).Command(IDOK);
  EXPECT_EQ(1, Run("00", "EINS"));
  EXPECT_STREQ("DREI", name_);
  EXPECT_EQ(1, BoxesWith("Schl\xFCssel schon vorhanden"));
}

TEST_F(StddRecordsTest, DeletingRefusesAProtocolInUseAndHidesCancelForTheCallersOwn) {
  AddPlan("00", "BENUTZT");
  AddPlan("00", "FREI");
  {
    CKundeRec client(1);
    client.InitNew("C", "00", "00000042");
    client.Name = "Muster";
    ASSERT_EQ(1, client.Insert());
    // The first three parts repeat the client's key, which ties the session to the client; the
    // type, provider and name set below are what marks BENUTZT as in use.
    CFK session;
    session.SetParts('C', "00", "00000042", "0001");
    CSitzungRec row(1);
    row.InitNew(session);
    row.StddFKType = "S";
    row.StddFKProvider = "00";
    row.StddName = "BENUTZT";
    ASSERT_EQ(1, row.Insert());
  }
  // The answer is matched by part of the box's text. The refusal says "gelöscht", which does not
  // contain "löschen?", so this answer is not meant for it.
  driver_.AnswerBox("l\xF6schen?", IDYES);
  driver_.Expect(kStddRecordsTemplate).Then([&](HWND d) {
    SelectLine(d, 0);
    Command(d, kStddDeleteButton);
    EXPECT_EQ(2u, Lines(d).size());
    // FREI is the caller's own protocol. With it gone there is nothing for Cancel to return to, so
    // the button goes, the remaining line is selected and OK gives BENUTZT.
    SelectLine(d, 1);
    Command(d, kStddDeleteButton);
    EXPECT_EQ(std::vector<std::string>{"S 00 BENUTZT"}, Lines(d));
    EXPECT_FALSE(Shown(d, IDCANCEL));
    EXPECT_EQ(0, Selected(d));
    Command(d, IDOK);
  });
  EXPECT_EQ(1, Run("00", "FREI"));
  EXPECT_STREQ("BENUTZT", name_);
  // The refusal is checked in two halves around the client's name, which is left open.
  ASSERT_EQ(1, BoxesWith("Dieser Plan wird von Klient \""));
  for (const win::MessageBoxRequest& box : driver_.boxes())
    if (box.text.str().find("Klient") != std::string::npos) {
      EXPECT_NE(std::string::npos, box.text.str().find("\" verwendet, und kann daher nicht gel\xF6scht werden!"));
    }
}

TEST_F(StddRecordsTest, DeletingTheLastHidesTheEditingButtonsAndCancelAnswersTwo) {
  AddPlan("00", "EINZIG");
  driver_.AnswerBox("l\xF6schen?", IDYES);
  driver_.Expect(kStddRecordsTemplate).Then([&](HWND d) {
    Command(d, kStddDeleteButton);
    EXPECT_TRUE(Lines(d).empty());
    for (const int id :
         {kStddDeleteButton, kStddCopyButton, kStddExportButton, static_cast<int>(IDOK), kStddRenameButton})
      EXPECT_FALSE(Shown(d, id)) << id;
    // Unlike after deleting one of several, Cancel has to stay, because OK is hidden and the user
    // needs a way out. The answer 2 tells the caller that no protocol is left.
    EXPECT_TRUE(Shown(d, IDCANCEL));
    EXPECT_TRUE(Shown(d, kStddNewButton));
    Command(d, IDCANCEL);
  });
  EXPECT_EQ(2, Run("00", "EINZIG"));
}

TEST_F(StddRecordsTest, ANineCharacterNameShowsLaengenfehlerAndTheDialogOpens) {
  AddPlan("00", "KURZ");
  driver_.Expect(kStddRecordsTemplate).Then([&](HWND d) {
    EXPECT_EQ("Standardprotokolle", GetWindowTitle(d));
    EXPECT_EQ(std::vector<std::string>{"S 00 KURZ"}, Lines(d));
    Command(d, IDCANCEL);
  });
  // NEUNZEICH is one character over the limit of 8. The box reports it, and the dialog still opens
  // on the protocols there are.
  EXPECT_EQ(0, Run("00", "NEUNZEICH"));
  EXPECT_EQ(1, BoxesWith("L\xE4ngenfehler"));
}

TEST_F(StddRecordsTest, F12AsksWhereToWriteTheExchangeFile) {
  AddPlan("00", "EINS");
  driver_.Expect(kStddRecordsTemplate).Then([&](HWND d) {
    // The key is handed to PreTranslateMessage directly, because that is where the dialog is
    // expected to catch F12, before the list would get it.
    auto* dialog = dynamic_cast<StddRecordsDialog*>(CWnd::FromHandle(d));
    ASSERT_NE(nullptr, dialog);
    MSG key{};
    key.hwnd = ::GetDlgItem(d, kStddRecordsList);
    key.message = WM_KEYDOWN;
    key.wParam = VK_F12;
    // TRUE says that the key was used up and must not be dispatched further.
    EXPECT_TRUE(dialog->PreTranslateMessage(&key));
    Drain();
    Command(d, IDCANCEL);
  });
  EXPECT_EQ(0, Run("00", "EINS"));
  int asked = 0;
  // The request for the records dialog is in the same list, so it is left out of the count.
  for (const win::DialogRequest& request : driver_.dialogs())
    if (request.template_id != kStddRecordsTemplate) ++asked;
  EXPECT_EQ(1, asked) << "the save dialog of the export";
}

// The export's save dialog answered with a file of the test's temporary folder.
class ExportDriver : public gui::DialogDriver, public gui::FileDialogAnswers {
 public:
  // Answers as if the user had picked the file and pressed OK; answer has to be set before the
  // export starts.
  int FileDialog(const gui::FileDialogRequest&, CString& path) override {
    path = answer.c_str();
    return IDOK;
  }
  std::string answer;
};

// F12 writes the chosen protocol, Ctrl+S every protocol, into an exchange file that the restore reads back.
TEST_F(StddRecordsTest, F12AndCtrlSWriteExchangeFilesTheRestoreReadsBack) {
  struct Case {
    UINT key, modifiers;
    const char* file;
    std::vector<std::string> restored;
  };
  const Case cases[] = {{VK_F12, 0, "chosen.QL4", {"ZWEI"}}, {'S', MK_CONTROL, "all.QL4", {"EINS", "ZWEI"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    AddPlan("00", "EINS");
    AddPlan("00", "ZWEI");
    ExportDriver driver;
    // From here to the end of the case the dialogs go to this driver and not to the fixture's, so
    // the expectation is set on it too. It is declared after the driver and therefore goes first.
    win::ScopedInteractionSink scoped{driver};
    driver.answer = (std::filesystem::temp_directory_path() / c.file).string();
    driver.Expect(kStddRecordsTemplate).Then([&](HWND d) {
      ::ShowWindow(d, SW_SHOW);
      Drain();
      SelectLine(d, 1);
      ::SetFocus(::GetDlgItem(d, kStddRecordsList));
      EXPECT_TRUE(gui::input::KeyPress(d, c.key, c.modifiers));
      EXPECT_TRUE(gui::input::KeyRelease(d, c.key, 0));
      Drain();
      Command(d, IDCANCEL);
    });
    EXPECT_EQ(0, Run("00", "EINS"));
    ASSERT_TRUE(std::filesystem::exists(driver.answer));
    // Emptied before reading back, so that the names found can come from the file alone.
    RemoveEveryPlan();
    LONG version = 0;
    EXPECT_EQ(0, BrunokSerIn(0, 1, driver.answer.c_str(), 0, 0, 0, &version, nullptr)) << KTGetLastErrText();
    std::vector<std::string> names;
    CPointerArray* list = BrunokStddGetList(nullptr, nullptr);
    for (int i = 0; list && i < list->GetCount(); ++i) {
      // The stored name may be padded with blanks to its full width; they are cut before
      // comparing.
      CString name = static_cast<StddRecordEntry*>(list->GetAt(i))->StoredKey.GetLastPart();
      name.TrimRight();
      names.push_back(name.str());
    }
    BrunokStddRemoveList(list);
    EXPECT_EQ(c.restored, names);
    // The next case adds EINS and ZWEI again and needs them to be free.
    RemoveEveryPlan();
  }
}

}  // namespace
}  // namespace key_test

// The client data form's history on a test dialog with its edits, radios and undo buttons, driven by
// typing and clicks: what a focus, a typed text and a choice record, undo and redo writing the client and
// session rows back, and the begin after loading that never takes one field's text into another.

#include "clients/cd_undo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "brunok/clients.h"
#include "clients_support.h"
#include "controls/form_dlg.h"
#include "forms_fixture.h"
#include "gui/surface.h"
#include "gui_controls/control_messages.h"
#include "gui_display/input.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "undo/client_data_steps.h"
#include "window/message_loop.h"

namespace {

// The numbers are fixed by the dialog template; the form reaches its controls through them, so a
// changed template needs the same change here.
constexpr int kTemplate = 9358;
constexpr int kSalutation = 1079, kSurname = 1080, kFirstName = 1081, kClientText = 1150, kSessionText = 1098;
constexpr int kFemale = 1093, kMale = 1094, kUndo = 1381, kRedo = 1382;

// Lends its base fixture's row helpers to the fixture below, which has another base class. The
// using-declarations make them public, and they are called without an object.
struct Sessions : clients_test::ClientTest {
  using ClientTest::AddClient;
  using ClientTest::AddSession;
  // The test framework's base declares this pure virtual, so the struct needs a body to be a
  // complete type.
  void TestBody() override {}
};

// The form's side as the field handlers will run it: every edit reports focus, change and focus loss,
// and its loss writes the field; the radios write through their handlers; undo and redo put values back
// through the setters, which write the rows as the user's edits do.
class UndoForm : public CFormDlg, public CCDDlg {
 public:
  // The lambda asks for the focused edit each time the recorder calls it, so it can be handed over
  // before the window exists. It captures this, so the form must stay where it was built.
  UndoForm() : CFormDlg(kTemplate, nullptr), recorder(*this, [this] { return FocusedEdit(); }) {}
  int Refresh() override { return 0; }

  // Fills the controls from record, which has to be loaded before Create. The initialising_ flag
  // is up for the whole fill, because setting texts and moving the focus send the same
  // notifications as a user's edit. FALSE tells the dialog manager that the focus is already
  // placed.
  BOOL OnInitDialog() override {
    initialising_ = 1;
    CFormDlg::OnInitDialog();
    GetDlgItem(kSalutation)->SetWindowText(record.Salutation);
    GetDlgItem(kSurname)->SetWindowText(record.Surname);
    GetDlgItem(kFirstName)->SetWindowText(record.FirstName);
    CheckRadioButton(kFemale, kMale, record.Sex == 1 ? kMale : kFemale);
    // The stored level counts from 0 and the radios from 1101, so level 2 checks 1103.
    CheckRadioButton(1101, 1103, 1101 + record.OptimisationStrength);
    GetDlgItem(kSalutation)->SetFocus();
    initialising_ = 0;
    return FALSE;
  }

  // Notifications of the five edits end here whatever their code; commands that match none of the
  // branches go on to the base class.
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override {
    const int id = LOWORD(wparam);
    const UINT code = HIWORD(wparam);
    if (IsEdit(id)) {
      if (code == EN_SETFOCUS) recorder.EditFocus(id);
      if (code == EN_CHANGE) recorder.EditChanged(id);
      // The text goes into the record and its row before the recorder hears of the loss, so the
      // row is up to date when the step ends.
      if (code == EN_KILLFOCUS) {
        Store(id);
        recorder.EditLeft(id);
      }
      return TRUE;
    }
    // The handlers return nothing; the comma operator runs them and then yields TRUE for a handled
    // command.
    if (code == BN_CLICKED && (id == kFemale || id == kMale)) return ClickSex(id == kMale ? 1 : 0), TRUE;
    if (code == BN_CLICKED && id >= 1101 && id <= 1103) return ClickLevel(id - 1101), TRUE;
    if (code == BN_CLICKED && id == kUndo) return recorder.Undo(), TRUE;
    if (code == BN_CLICKED && id == kRedo) return recorder.Redo(), TRUE;
    return CFormDlg::OnCommand(wparam, lparam);
  }

  // CCDDlg
  gui::ControlLayer& Controls() const override { return controls_; }
  void FocusControl(int id) override { GetDlgItem(id)->SetFocus(); }
  ClientDataRecord& Record() override { return record; }
  CFK ClientKey() const override { return key; }
  bool HasWindow() const override { return m_hWnd != 0; }
  void ShowUndoInfo(const CString&) override {}
  // Both int arguments are ignored: whichever date is put back lands in Birthday, and the picker
  // itself is not touched.
  void SetDateValue(int, int, LONG value) override {
    record.Birthday = value;
    record.BirthdayChanged = 1;
    Put(1);
  }
  // Writes the row directly instead of going through ClickSex, so putting an old value back does
  // not enter RecordSex again.
  void SetGender(int kind, const char* salutation) override {
    CheckRadioButton(kFemale, kMale, kind == 1 ? kMale : kFemale);
    GetDlgItem(kSalutation)->SetWindowText(salutation);
    WriteSex(kind, salutation);
  }
  // The ids must be consecutive and ascending, since CheckRadioButton gets just the first and the
  // last of the range and the one to check.
  void SetChoice(const int* ids, int count, int index) override {
    CheckRadioButton(ids[0], ids[count - 1], ids[index]);
    record.OptimisationStrength = static_cast<SHORT>(index);
    record.OptimisationStrengthChanged = 1;
    Put(2);
  }

  // Gives 0 when nothing has the focus, when the focused window is not a direct child of this
  // form, or when it is a child other than the five edits, such as a radio.
  int FocusedEdit() const {
    const HWND focus = ::GetFocus();
    const int id = focus && ::GetParent(focus) == m_hWnd ? ::GetDlgCtrlID(focus) : 0;
    return IsEdit(id) ? id : 0;
  }
  HWND Control(int id) const { return ::GetDlgItem(m_hWnd, id); }
  // A missing history counts as 0 steps, so a test can ask before anything was recorded.
  int Steps() { return FindUndoSteps() ? FindUndoSteps()->Count() : 0; }

  ClientDataRecord record;
  // Names the rows that Put writes; SetUp assigns it before the dialog is created.
  CFK key;
  CDUndoRecorder recorder;

 private:
  // An edit added to the form has to be listed here and in Store: here for its notifications,
  // there for its record field.
  static bool IsEdit(int id) {
    return id == kSalutation || id == kSurname || id == kFirstName || id == kClientText || id == kSessionText;
  }
  // Mode 1 goes with the client's fields and mode 2 with the session's. A failed assertion leaves
  // just this function; the caller carries on.
  void Put(LONG mode) { ASSERT_EQ(1, BrunokClientPutData(&key, &record, mode)); }

  // What an undo or redo puts back is the field's value.
  class StoringControls : public gui::WindowControls {
   public:
    explicit StoringControls(UndoForm& form) : gui::WindowControls(static_cast<const CWnd&>(form)), form_(form) {}
    void SetText(int id, const char* text) override {
      // The control is set first because Store reads the text back from it. Outside an undo or
      // redo the row waits for the focus loss; during one, no such loss follows, so it is written
      // at once.
      gui::WindowControls::SetText(id, text);
      if (form_.executing_) form_.Store(id);
    }

   private:
    UndoForm& form_;
  };
  // Mutable because the const Controls() hands out a non-const reference.
  mutable StoringControls controls_{*this};

  // Copies the control's text into its record field and raises the matching Changed flag. The
  // session text returns with its own mode 2; the other four leave the switch for the shared mode
  // 1 write below, and an unknown id writes nothing.
  void Store(int id) {
    const CString text = Controls().Text(id);
    switch (id) {
      case kSalutation:
        record.Salutation = text, record.SalutationChanged = 1;
        break;
      case kSurname:
        record.Surname = text, record.SurnameChanged = 1;
        break;
      case kFirstName:
        record.FirstName = text, record.FirstNameChanged = 1;
        break;
      case kClientText:
        record.ClientMemo = text, record.ClientMemoChanged = 1;
        break;
      case kSessionText:
        record.SessionMemo = text, record.SessionMemoChanged = 1;
        return Put(2);
      default:
        return;
    }
    Put(1);
  }

  // Sex and salutation go out in one write, so the row does not hold a new sex beside an old
  // salutation.
  void WriteSex(LONG kind, const char* salutation) {
    record.Sex = kind;
    record.SexChanged = 1;
    record.Salutation = salutation;
    record.SalutationChanged = 1;
    Put(1);
  }

  // The salutation follows the sex: "Frau" and "Herr" swap at its start.
  void ClickSex(LONG kind) {
    // A click on the radio already chosen stops before the recorder and adds no step.
    if (kind == record.Sex) return;
    // The old values are taken as arguments before the callback runs. The callback makes the
    // change and reports the new pair through its pointers.
    recorder.RecordSex(record.Sex, Controls().Text(kSalutation), [&](LONG* value, CString* text) {
      std::string salutation = Controls().Text(kSalutation).str();
      // Just a match at position 0 is swapped: "Frau Dr." becomes "Herr Dr.", while a text that
      // starts otherwise stays as it is.
      const std::string from = kind == 1 ? "Frau" : "Herr", to = kind == 1 ? "Herr" : "Frau";
      if (salutation.rfind(from, 0) == 0) salutation.replace(0, from.size(), to);
      GetDlgItem(kSalutation)->SetWindowText(salutation.c_str());
      WriteSex(kind, salutation.c_str());
      *value = kind;
      *text = salutation.c_str();
    });
  }

  void ClickLevel(LONG level) {
    if (level == record.OptimisationStrength) return;
    static constexpr int kLevels[] = {1101, 1102, 1103};
    // The old level is passed in, the callback applies the new one and returns it, which gives the
    // recorder both ends of the step.
    recorder.RecordChoice(kLevels, 3, record.OptimisationStrength, [&] {
      record.OptimisationStrength = static_cast<SHORT>(level);
      record.OptimisationStrengthChanged = 1;
      Put(2);
      return level;
    });
  }
};

// Each test gets freshly created tables with one client and one session, and a shown dialog bound
// to that session.
class CDUndoTest : public FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    gui::input::ResetState();
    KTSetEndOnBDEError(0);
    ASSERT_EQ(1, CBDEDatabase::Instance().Open(1, 1, nullptr));
    for (LONG id : {kKundeTable, kSitzungTable}) ASSERT_EQ(1, CreateTableFromDefinition(id, true));
    Sessions::AddClient(client_, "Zander", "Eva", "Frau Dr.");
    Sessions::AddSession(client_, "0001", "Erster Termin");
    form_.key = session_;
    ASSERT_EQ(1, BrunokClientGetData(&session_, &form_.record));
    // Creating the dialog runs OnInitDialog, which reads record; the rows, the key and the loaded
    // record therefore come before it.
    ASSERT_TRUE(form_.Create(kTemplate));
    form_.ShowWindow(SW_SHOW);
    Pump();
  }
  void TearDown() override {
    // The window goes first, so that an edit losing its focus on the way out still finds an open
    // database to write to.
    form_.DestroyWindow();
    CBDEDatabase::Instance().Close();
    FormsTest::TearDown();
  }

  // Besides giving the focus, this makes the edit that had it report its loss, which stores its
  // text. Tests use it to end a typed text.
  void Focus(int id) {
    ::SetFocus(form_.Control(id));
    Pump();
  }
  // Types at the end of the field's text.
  void Type(int id, const char* text) {
    Focus(id);
    // Equal start and end make an empty selection, so typing adds to the text: in "Zander" the
    // caret goes to 6.
    const int end = static_cast<int>(Text(id).size());
    ::SendMessage(form_.Control(id), EM_SETSEL, end, end);
    gui::input::TypeText(form_.Control(id), text);
    Pump();
  }
  void Click(int id) {
    gui::input::Click(form_.Control(id), {4, 4});
    Pump();
  }
  std::string Text(int id) { return form_.Controls().Text(id).str(); }
  // Reads the rows afresh, so a test compares what was written and not what the form's record
  // holds.
  ClientDataRecord Stored() {
    ClientDataRecord stored;
    EXPECT_EQ(1, BrunokClientGetData(&session_, &stored));
    return stored;
  }

  CFK client_ = clients_test::Key('C', "A0", "00000004");
  CFK session_ = clients_test::Key('C', "A0", "00000004", "0001");
  UndoForm form_;
};

// Each loss does write the field, but the text is unchanged, so no step may come of it.
TEST_F(CDUndoTest, AFocusAndLeavingRecordsNothing) {
  for (int id : {kSurname, kClientText, kSessionText, kFirstName}) Focus(id);
  Focus(kSalutation);
  EXPECT_EQ(0, form_.Steps());
}

// The four snapshots are "", "a", "ab" and "abc": the text at the focus and one after each
// character.
TEST_F(CDUndoTest, ThreeCharactersAreOneStepOfFourSnapshotsAndUndoWalksBack) {
  Type(kClientText, "abc");
  Focus(kSurname);
  ASSERT_EQ(1, form_.Steps());
  const CUndoTextList* list = form_.FindUndoSteps()->Step(0).list.get();
  ASSERT_NE(nullptr, list);
  EXPECT_EQ(4, list->Count());
  EXPECT_EQ("abc", std::string(Stored().ClientMemo));

  // One click goes back one snapshot inside the single step, so "abc" takes three clicks to empty.
  for (const char* expected : {"ab", "a", ""}) {
    Click(kUndo);
    EXPECT_EQ(expected, Text(kClientText));
  }
  EXPECT_EQ("", std::string(Stored().ClientMemo));
  EXPECT_FALSE(::IsWindowEnabled(form_.Control(kUndo)));
}

// The surname's step lies before the text's. Two undos reach "a" without leaving the text's step,
// so the surname has to keep its "!" throughout.
TEST_F(CDUndoTest, RedoAfterAPartialUndoWalksForwardInTheSameText) {
  Type(kSurname, "!");
  Type(kClientText, "abc");
  Focus(kSurname);
  Click(kUndo);
  Click(kUndo);
  ASSERT_EQ("a", Text(kClientText));
  Click(kRedo);
  EXPECT_EQ("ab", Text(kClientText));
  Click(kRedo);
  EXPECT_EQ("abc", Text(kClientText));
  EXPECT_EQ("Zander!", Text(kSurname));
  EXPECT_EQ("abc", std::string(Stored().ClientMemo));
}

// After "xy" and one undo the text is "x"; the typed "z" makes "xz" and takes the place of the
// undone "xy".
TEST_F(CDUndoTest, TypingAfterAnUndoDropsTheLaterSnapshots) {
  Type(kSessionText, "xy");
  Focus(kSurname);
  Click(kUndo);
  ASSERT_EQ("x", Text(kSessionText));
  Type(kSessionText, "z");
  Focus(kSurname);
  EXPECT_EQ("xz", std::string(Stored().SessionMemo));

  // Back to the start and forward again: "xy" is gone from the history.
  std::string seen;
  // Six presses are more than this short history needs to reach its start, and the same holds for
  // the way forward. The texts seen are collected for the search below and for the failure
  // message.
  for (int i = 0; i < 6; ++i) {
    Click(kUndo);
    seen += "<" + Text(kSessionText);
  }
  EXPECT_EQ("", Text(kSessionText));
  for (int i = 0; i < 6; ++i) {
    Click(kRedo);
    seen += ">" + Text(kSessionText);
  }
  EXPECT_EQ("xz", Text(kSessionText)) << seen;
  EXPECT_EQ(std::string::npos, seen.find("xy")) << seen;
  EXPECT_EQ("xz", std::string(Stored().SessionMemo));
}

TEST_F(CDUndoTest, AnUndoneSexChangeBringsTheSalutationBack) {
  Click(kMale);
  EXPECT_EQ("Herr Dr.", Text(kSalutation));
  ASSERT_EQ(1, form_.Steps());
  EXPECT_EQ(1, Stored().Sex);

  Click(kUndo);
  EXPECT_EQ("Frau Dr.", Text(kSalutation));
  EXPECT_EQ(BST_CHECKED, form_.IsDlgButtonChecked(kFemale));
  const ClientDataRecord stored = Stored();
  EXPECT_EQ(0, stored.Sex);
  EXPECT_EQ("Frau Dr.", std::string(stored.Salutation));

  // The selected radio again records nothing.
  Click(kFemale);
  // The undone step stays in the history for redo, so the count is still 1.
  EXPECT_EQ(1, form_.Steps());
}

// The five steps are surname, client text, sex, level and first name, which between them touch
// both the client and the session row.
TEST_F(CDUndoTest, AllStepsUndoneThenRedoneLeaveTheRowsAsBeforeAndAfter) {
  const ClientDataRecord before = Stored();
  Type(kSurname, "-Berg");
  Type(kClientText, "ok");
  Click(kMale);
  Click(1103);
  Type(kFirstName, "a");
  // Leaving the first name stores it and ends its step, so the rows read next hold all five
  // changes.
  Focus(kSalutation);
  const ClientDataRecord after = Stored();
  ASSERT_EQ("Zander-Berg", std::string(after.Surname));
  ASSERT_EQ(5, form_.Steps());

  auto same = [](const ClientDataRecord& a, const ClientDataRecord& b) {
    EXPECT_EQ(std::string(a.Surname), std::string(b.Surname));
    EXPECT_EQ(std::string(a.FirstName), std::string(b.FirstName));
    EXPECT_EQ(std::string(a.Salutation), std::string(b.Salutation));
    EXPECT_EQ(std::string(a.ClientMemo), std::string(b.ClientMemo));
    EXPECT_EQ(a.Sex, b.Sex);
    EXPECT_EQ(a.OptimisationStrength, b.OptimisationStrength);
  };
  // The bound of 12 keeps a button that stays enabled from looping forever.
  for (int i = 0; i < 12 && ::IsWindowEnabled(form_.Control(kUndo)); ++i) Click(kUndo);
  {
    SCOPED_TRACE("all undone");
    same(before, Stored());
  }
  for (int i = 0; i < 12 && ::IsWindowEnabled(form_.Control(kRedo)); ++i) Click(kRedo);
  {
    SCOPED_TRACE("all redone");
    same(after, Stored());
  }
}

TEST_F(CDUndoTest, TheBeginAfterLoadingNeverMovesTheSalutationIntoAnotherField) {
  const struct Case {
    const char* what;
    int focused;
  } cases[] = {{"the salutation has the focus", kSalutation},
               {"the surname has the focus", kSurname},
               {"the first name has the focus", kFirstName}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts each case with an empty history, so that Step(0) below belongs to this case.
    form_.recorder.Reset();
    Focus(c.focused);
    // User messages 0 and 669 come while the focused edit may have its own text pending.
    form_.recorder.BeginAfterLoad();
    Type(c.focused, "X");
    form_.recorder.BeginAfterLoad();
    Focus(kClientText);
    ASSERT_EQ(1, form_.Steps());
    // A name field's step holds one pair of old and new text, where the client text's step above
    // holds a list of snapshots.
    const CUndoTextRecord2* text = form_.FindUndoSteps()->Step(0).text.get();
    ASSERT_NE(nullptr, text);
    EXPECT_EQ(c.focused, text->control);
    EXPECT_EQ(Text(c.focused), std::string(text->new_text));

    // With the salutation itself focused, undo has to restore its old text; in the other cases the
    // salutation must stay as it is now.
    const std::string salutation = c.focused == kSalutation ? std::string(text->old_text) : Text(kSalutation);
    Click(kUndo);
    EXPECT_EQ(std::string(text->old_text), Text(c.focused));
    EXPECT_EQ(salutation, Text(kSalutation));
    Click(kRedo);
    EXPECT_EQ(std::string(text->new_text), Text(c.focused));
  }
}

// Calls the recorder directly with day numbers, without using the picker. While
// birth_calendar_open_ is 1, losing the focus must not end the step, so the count is still 0.
TEST_F(CDUndoTest, ADateChangedInTheCalendarIsOneStepClosedAfterTheCalendar) {
  constexpr int kBirthday = 1385;
  form_.recorder.DateFocus(kBirthday, 2450000);
  form_.birth_calendar_open_ = 1;
  form_.recorder.DateChanged(kBirthday, 2450005, 2450000);
  form_.recorder.DateLeft(2450005);  // the calendar takes the focus
  EXPECT_EQ(0, form_.Steps());
  form_.birth_calendar_open_ = 0;
  // The picker comes back with the changed value, yet the step keeps 2450000 from the first focus
  // as its old value.
  form_.recorder.DateFocus(kBirthday, 2450005);  // back in the picker: the step goes on
  form_.recorder.DateLeft(2450005);
  ASSERT_EQ(1, form_.Steps());
  const CUndoDateValue* date = form_.FindUndoSteps()->Step(0).date.get();
  ASSERT_NE(nullptr, date);
  EXPECT_EQ(2450000, date->old_value);
  EXPECT_EQ(2450005, date->new_value);
  EXPECT_EQ(0, date->kind);
}

// The edit still has the focus, so closing has to end its open text first; the history is then
// gone while the control keeps its text.
TEST_F(CDUndoTest, ClosingWithAFocusedEditEndsItsTextAndTheHistory) {
  Type(kSurname, "s");
  form_.recorder.Closing();
  EXPECT_EQ(nullptr, form_.FindUndoSteps());
  EXPECT_EQ("Zanders", Text(kSurname));
}

TEST_F(CDUndoTest, ScreenshotOfTheTestForm) {
  Type(kClientText, "Notiz");
  Click(kMale);
  std::filesystem::create_directories(quillar_test::kArtifacts);
  EXPECT_TRUE(
      gui::SaveWindowImage(form_.m_hWnd, (std::string(quillar_test::kArtifacts) + "/cd_undo_form.png").c_str()));
}

}  // namespace

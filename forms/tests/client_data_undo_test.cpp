// The client data form's history over a fake form: one step per changed control, undone and redone
// through the form's setters, and an edit after an undo that stays with the field it was made in.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "brunok/clients.h"
#include "forms_fixture.h"
#include "gui_controls/fake_controls.h"
#include "undo/client_data_steps.h"
#include "undo_fakes.h"

namespace {

// These tests drive the undo history of the client data form through a fake whose controls and
// setters only record what they are given. An edit passes through a Begin, Update and Close call,
// which together leave at most one step, and RunUndo and RunRedo then move an index over the
// steps. An index of -1 means that everything is undone. The main subject is what happens to
// undone steps when a new change arrives: they are reused if the change is to the same field, and
// dropped otherwise.
constexpr int kSurname = 1080, kFirstName = 1081, kNotes = 1150;
const int kActivity[] = {1101, 1102, 1103};

class FakeClientDataForm : public CCDDlg {
 public:
  // Only the text fields get a starting text, which the tests expect back after an undo. The date,
  // choice and radio controls merely have to exist.
  FakeClientDataForm() {
    for (const auto& [id, text] :
         std::map<int, const char*>{{kSurname, "A"}, {kFirstName, "Eva"}, {kNotes, ""}, {1079, "Frau"}})
      controls.SetText(id, text);
    for (const int id : {1093, 1094, static_cast<int>(kBirthDate), 1101, 1102, 1103}) controls.Add(id);
  }
  gui::ControlLayer& Controls() const override { return controls; }
  void FocusControl(int id) override { focused = id; }
  ClientDataRecord& Record() override { return record; }
  CFK ClientKey() const override { return BlankKey(); }
  bool HasWindow() const override { return true; }
  void ShowUndoInfo(const CString& text) override { info = text; }
  void SetDateValue(int, int, LONG value) override { date = value; }
  void SetGender(int kind, const char*) override { gender = kind; }
  // The counter tells "never called" apart from "called with the index already set", which the
  // activity field alone could not show.
  void SetChoice(const int*, int, int index) override {
    ++choices;
    activity = index;
  }

  // The user types into a single-line field: focus, changes, focus away.
  void Edit(int id, const char* text) {
    // Begin has to run while the control still holds the old text, because that is the text an
    // undo brings back. Update and Close follow once the new text is in place.
    BeginTextUndo(id);
    controls.SetText(id, text);
    UpdateTextUndo(id);
    CloseTextUndo(id);
  }
  // Current and Count dereference the history without a check, so call them only once a history
  // exists. A test where none may have been created compares FindUndoSteps with nullptr first.
  int Current() { return FindUndoSteps()->m_iActualUndoRedoStep; }
  int Count() { return FindUndoSteps()->Count(); }

  std::string Text(int id) const { return controls.Text(id).c_str(); }

  ClientDataRecord record;
  // Mutable because Controls() is const in the base class and yet hands out a reference through
  // which texts and enabled states are changed.
  mutable gui::FakeControls controls;
  CString info;
  int focused = 0;
  LONG date = 0;
  int gender = 0;
  int activity = 1;
  int choices = 0;
};

class ClientDataUndo : public FormsTest {
 protected:
  FakeClientDataForm form_;
};

TEST_F(ClientDataUndo, AFocusWithoutAChangeRecordsNothing) {
  form_.BeginTextUndo(kSurname);
  form_.CloseTextUndo(kSurname);
  // The history object exists after the focus, but it holds no step, and Close has left no
  // half-finished text part behind.
  ASSERT_NE(nullptr, form_.FindUndoSteps());
  EXPECT_EQ(0, form_.Count());
  EXPECT_EQ(nullptr, form_.FindUndoSteps()->OpenParts().text);
}

TEST_F(ClientDataUndo, AnEditAfterAnUndoGoesOnInTheUndoneStep) {
  form_.Edit(kFirstName, "Eve");
  form_.Edit(kSurname, "B");
  form_.RunUndo();
  EXPECT_EQ("A", form_.Text(kSurname));
  EXPECT_TRUE(form_.controls.IsEnabled(CCDDlg::kRedoButton));
  // Step 1 was the surname going from A to B, and the undo moved the index to 0. Typing C in the
  // same field refills step 1 as A to C, so the count stays 2, the index returns to 1 and there is
  // nothing left to redo.
  form_.Edit(kSurname, "C");
  ASSERT_EQ(2, form_.Count()) << "no step added";
  EXPECT_EQ(1, form_.Current());
  EXPECT_EQ("C", std::string(form_.FindUndoSteps()->Step(1).text->new_text));
  EXPECT_FALSE(form_.controls.IsEnabled(CCDDlg::kRedoButton));
  form_.RunUndo();
  EXPECT_EQ("A", form_.Text(kSurname));
  form_.RunRedo();
  EXPECT_EQ("C", form_.Text(kSurname));
}

TEST_F(ClientDataUndo, AnEditOfAnotherFieldAfterAnUndoIsAStepOfItsOwn) {
  form_.Edit(1079, "Herr");
  form_.Edit(kSurname, "B");
  form_.RunUndo();
  // The undone step belongs to the surname, so the first name may not reuse it. It is dropped and
  // the new step takes position 1, which is why the count is again 2.
  form_.Edit(kFirstName, "Eve");
  ASSERT_EQ(2, form_.Count()) << "the undone step went with the redo tail";
  EXPECT_EQ(kFirstName, form_.FindUndoSteps()->Step(1).text->control);
  form_.RunUndo();
  form_.RunRedo();
  // The second redo finds no further step and has to leave both fields as they are.
  form_.RunRedo();
  EXPECT_EQ("A", form_.Text(kSurname)) << "never the other field's text";
  EXPECT_EQ("Eve", form_.Text(kFirstName));
}

TEST_F(ClientDataUndo, AnEditOfAnotherKindAfterAnUndoIsRecorded) {
  form_.Edit(kSurname, "B");
  form_.Edit(kFirstName, "Eve");
  form_.RunUndo();
  // The undone step at position 1 holds a text part. The radio change replaces it with a radio3
  // part instead of being merged into it or lost.
  form_.BeginRadio3Undo(kActivity, 1);
  form_.CloseRadio3Undo(2);
  ASSERT_EQ(2, form_.Count());
  EXPECT_NE(nullptr, form_.FindUndoSteps()->Step(1).radio3);
  EXPECT_EQ(1, form_.Current());
}

TEST_F(ClientDataUndo, AChangeAfterUndoingEverythingStartsANewHistory) {
  form_.Edit(kSurname, "B");
  form_.Edit(kFirstName, "Eve");
  form_.RunUndo();
  form_.RunUndo();
  ASSERT_EQ(-1, form_.Current());
  // With the index at -1 both old steps are dropped, including the one for this same field, so the
  // new edit becomes step 0 of a history of one.
  form_.Edit(kFirstName, "Ina");
  ASSERT_EQ(1, form_.Count());
  EXPECT_EQ(0, form_.Current());
  EXPECT_EQ("Ina", std::string(form_.FindUndoSteps()->Step(0).text->new_text));
}

TEST_F(ClientDataUndo, AnEditAfterAPartialRedoDropsTheStepsStillUndone) {
  form_.Edit(kSurname, "B");
  form_.Edit(kFirstName, "Eve");
  form_.Edit(kSurname, "C");
  // Three undos bring the index to -1 and one redo to 0. The radio change then drops steps 1 and 2
  // and becomes step 1 itself, giving a count of 2.
  for (int i = 0; i < 3; ++i) form_.RunUndo();
  form_.RunRedo();
  form_.BeginRadio3Undo(kActivity, 1);
  form_.CloseRadio3Undo(0);
  ASSERT_EQ(2, form_.Count());
  form_.RunUndo();
  form_.RunUndo();
  EXPECT_EQ("A", form_.Text(kSurname));
  EXPECT_EQ("Eva", form_.Text(kFirstName)) << "the undone second step is not undone again";
}

TEST_F(ClientDataUndo, TypedTextKeepsOneSnapshotPerChange) {
  form_.BeginTypedTextUndo(kNotes);
  for (const char* text : {"a", "ab", "abc"}) {
    form_.controls.SetText(kNotes, text);
    form_.UpdateTypedTextUndo(kNotes);
  }
  form_.CloseTypedTextUndo(kNotes);
  ASSERT_EQ(1, form_.Count());
  // Four snapshots are the empty starting text plus "a", "ab" and "abc". They share one step, so
  // each undo moves back one snapshot, and only after the third does the index reach -1.
  EXPECT_EQ(4, form_.FindUndoSteps()->Step(0).list->Count());
  for (const char* text : {"ab", "a", ""}) {
    form_.RunUndo();
    EXPECT_EQ(text, form_.Text(kNotes));
  }
  EXPECT_EQ(-1, form_.Current());
}

TEST_F(ClientDataUndo, ARadioIndexOutsideItsGroupRestoresNothing) {
  // The group has three buttons, so an old index of 7 matches none of them. Undo and redo then
  // skip the setter altogether, and the index does not move either.
  form_.BeginRadio3Undo(kActivity, 7);
  form_.CloseRadio3Undo(1);
  form_.RunUndo();
  EXPECT_EQ(0, form_.choices);
  EXPECT_EQ(0, form_.Current()) << "the index stays";
  form_.RunRedo();
  EXPECT_EQ(0, form_.choices);
}

TEST_F(ClientDataUndo, ChoicesAndDatesGoThroughTheFormsSetters) {
  form_.BeginRadio3Undo(kActivity, 1);
  form_.CloseRadio3Undo(2);
  form_.BeginDateUndo(CCDDlg::kBirthDate, 2440000, 0);
  form_.UpdateDateUndo(CCDDlg::kBirthDate, 2450000, 0, 2440000);
  form_.CloseDateUndo(2450000);
  form_.BeginChoiceTextUndo(1093, 1094, 1079, 0, "Frau");
  form_.CloseChoiceTextUndo(1, "Herr");
  ASSERT_EQ(3, form_.Count());
  form_.RunUndo();
  EXPECT_EQ(0, form_.gender);
  EXPECT_EQ("Frau", form_.Text(1079));
  form_.RunUndo();
  // The fake's date starts at 0, so 2440000 can only have arrived through SetDateValue.
  EXPECT_EQ(2440000, form_.date);
  form_.RunUndo();
  EXPECT_EQ(1, form_.activity);
  EXPECT_FALSE(form_.controls.IsEnabled(CCDDlg::kUndoButton));
  form_.RunRedo();
  EXPECT_EQ(2, form_.activity);
  // The first redo after undoing all three steps moves the index from -1 to 0, and the info text
  // handed to the form shows that position.
  EXPECT_NE(std::string::npos, std::string(form_.info).find("m_iActualUndoRedoStep    : 0"));
}

TEST_F(ClientDataUndo, NothingIsRecordedWhileTheFormFillsItsControls) {
  form_.filling_ = 1;
  form_.Edit(kSurname, "B");
  form_.filling_ = 0;
  form_.initialising_ = 1;
  form_.Edit(kSurname, "C");
  form_.initialising_ = 0;
  // Either flag alone suppresses recording. Both a missing history and an empty one are accepted,
  // and the null test comes first because Count dereferences the pointer.
  EXPECT_TRUE(form_.FindUndoSteps() == nullptr || form_.Count() == 0);
}

CFK NamedProtocol() {
  CFK key;
  key.SetFromText("WOCHE", 'S');
  return key;
}
CFK ProtocolOfParts() {
  CFK key;
  key.SetParts('S', "A0", "WOCHE", nullptr);
  return key;
}

// One word is taken as the text of a key of type S, and three words as type, provider and ident.
// Doubled and trailing blanks do not count as parts, while two or four words give the blank key.
TEST(StandardProtocolKeyText, OneOrThreePartsGiveAKeyAnythingElseNone) {
  const struct Case {
    const char* text;
    CFK key;
  } cases[] = {{"WOCHE", NamedProtocol()},
               {"S A0 WOCHE", ProtocolOfParts()},
               {"S  A0 WOCHE ", ProtocolOfParts()},
               {"S A0", BlankKey()},
               {"", BlankKey()},
               {"S A0 WOCHE X", BlankKey()}};
  for (const Case& c : cases) EXPECT_EQ(c.key, StandardProtocolKeyFromText(c.text)) << c.text;
}

}  // namespace

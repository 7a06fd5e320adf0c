// Changing one position of the consumption protocol: the food's name and equivalent portion size in the
// scripted change dialog, another portion from the unit cell's list and another name from the name cell's
// list; the table and the food's change record read after each step, undone and redone.

#include <cstdio>
#include <cstring>

#include "brunok/consumption.h"
#include "brunok/portions.h"
#include "consumption_editing_fixture.h"
#include "lists/protocol_drop_lists.h"

namespace {

using namespace consumption_test;

class ConsumptionPositionTest : public ConsumptionRowsTest {
 protected:
  // The qualification is needed: this member hides the namespace function of the same name, and an
  // unqualified call would find only the member with its single parameter.
  Change ChangeOf(const CFK& food) { return consumption_test::ChangeOf(anna_, food); }
  // Plays the part of a drop list that reports a chosen entry: the code travels in WPARAM and the
  // entry's address in LPARAM. SendMessage returns only after the list has handled it, so an entry
  // on the caller's stack lives long enough.
  void Choose(WPARAM code, void* entry) {
    ::SendMessage(List().m_hWnd, WM_USER, code, reinterpret_cast<LPARAM>(entry));
    Pump();
  }
  // Pumping after the step lets posted messages run before the test reads the cells and the table.
  void Undo() {
    form_->RunUndo();
    Pump();
  }
  void Redo() {
    form_->RunRedo();
    Pump();
  }
};

TEST_F(ConsumptionPositionTest, TheNameAndEquivalentSizeChangeIsStoredAndUndoneAndRedone) {
  List().SelectRow(1);
  List().MoveToCell(form_->NameColumn(), 1);
  // The change record is looked up by the food's key, so the key is taken from the row before
  // anything is edited.
  const CFK food = Record(1).Key;
  const CString own_name = Cell(*form_, form_->NameColumn(), 1);
  // The count before the change is also the index of the step that the change will add, which is
  // how Step(steps) finds it below.
  const int steps = form_->UndoSteps().Count();
  ChangeInDialog("Vollkornbrot", "45,5");
  EXPECT_EQ("Vollkornbrot", Cell(*form_, form_->NameColumn(), 1));
  Change changed = ChangeOf(food);
  EXPECT_EQ("Vollkornbrot", changed.name);
  EXPECT_EQ(1, changed.name_changed);
  // Name and portion size carry separate flags in the change record, and one OK in the dialog must
  // set both. The typed "45,5" uses a decimal comma and is stored as 45.5.
  EXPECT_EQ(1, changed.portion_changed);
  EXPECT_DOUBLE_EQ(45.5, changed.portion);
  ASSERT_EQ(steps + 1, form_->UndoSteps().Count());
  ASSERT_TRUE(form_->UndoSteps().Step(steps).bls);

  Undo();
  EXPECT_EQ(own_name, Cell(*form_, form_->NameColumn(), 1));
  // Undo is judged by the two flags, which must both be 0 again; the redo then has to restore the
  // flags together with the stored size.
  const Change undone = ChangeOf(food);
  EXPECT_EQ(0, undone.name_changed);
  EXPECT_EQ(0, undone.portion_changed);

  Redo();
  EXPECT_EQ("Vollkornbrot", Cell(*form_, form_->NameColumn(), 1));
  changed = ChangeOf(food);
  EXPECT_EQ(1, changed.name_changed);
  EXPECT_EQ(1, changed.portion_changed);
  EXPECT_DOUBLE_EQ(45.5, changed.portion);
}

TEST_F(ConsumptionPositionTest, ACancelledDialogChangesNothingAndRecordsNothing) {
  List().MoveToCell(form_->NameColumn(), 2);
  const std::vector<std::string> before = Verzehr(anna_);
  const int steps = form_->UndoSteps().Count();
  // The dialog is opened and cancelled. The whole stored table is compared, so a change to any
  // other row would show up as well.
  driver_.Expect(kBlsChangeTemplate).Command(IDCANCEL);
  form_->EditPosition();
  EXPECT_EQ(before, Verzehr(anna_));
  EXPECT_EQ(steps, form_->UndoSteps().Count());
  EXPECT_EQ(0, ChangeOf(Record(2).Key).name_changed);
}

TEST_F(ConsumptionPositionTest, AnEquivalentSizeTooSmallAndNotTheUsersOwnStartsAsThePortionSize) {
  List().MoveToCell(form_->NameColumn(), 0);
  CString shown;
  // Reads the edit field while the dialog is open, as its window no longer exists once
  // EditPosition has returned.
  driver_.Expect(kBlsChangeTemplate).Then([&](HWND dialog) { shown = ItemText(dialog, kEquivalentEdit); });
  form_->EditPosition();
  ConsumptionRecord record = Record(0);
  CString expected;
  expected.Format("%.1f", record.ServingWeight);
  // The dialog shows a decimal comma while Format writes a point, so the shown text is converted
  // before the two are compared.
  shown.Replace(',', '.');
  EXPECT_EQ(expected, shown);
}

// A household measure of 12.45 g shows as 12,5 in the list; the change dialog shows it by the same rule,
// and its OK with nothing changed leaves the stored size and the grams as they were.
TEST_F(ConsumptionPositionTest, ASizeOfTwoDecimalsShowsAsInTheListAndStaysThroughTheChangeDialog) {
  List().SelectRow(1);
  // 24.9 g is twice 12.45 g, so choosing the measure gives a count of exactly 2. If the dialog
  // wrote its rounded 12.5 back, the size would change and 24.9 g would be only 1.992 portions.
  StoreText(form_->AmountColumn(), 1, FormatGrams(24.9));
  SizingListEntry entry;
  entry.m_singular = "Essl\xF6"
                     "ffel";
  entry.m_plural = entry.m_singular;
  entry.m_grams = 12.45;
  entry.m_serving = 7;
  entry.m_unit_id = 1;
  Choose(KM_PORTION_CHOSEN, &entry);
  ASSERT_DOUBLE_EQ(12.45, Record(1).ServingWeight);
  ASSERT_EQ(FormatGrams(2), Cell(*form_, form_->CountColumn(), 1));
  // Taken after the portion was chosen, so the comparison at the end covers only what the dialog's
  // OK does.
  const std::vector<std::string> table = Verzehr(anna_);
  List().MoveToCell(form_->NameColumn(), 1);
  driver_.Expect(kBlsChangeTemplate).Command(IDOK);
  form_->EditPosition();
  EXPECT_DOUBLE_EQ(12.45, Record(1).ServingWeight);
  EXPECT_DOUBLE_EQ(24.9, Record(1).Amount);
  EXPECT_EQ(FormatGrams(24.9), Cell(*form_, form_->AmountColumn(), 1));
  EXPECT_EQ(FormatGrams(2), Cell(*form_, form_->CountColumn(), 1));
  EXPECT_EQ(table, Verzehr(anna_));
}

// The new count is the grams divided by the portion size. 4 / 100 = 0.04 is raised to 0.1, which
// makes the grams 10; 90 / 45 = 2 fits and leaves the grams alone; 1500 / 1 exceeds 999.9 and is
// refused.
TEST_F(ConsumptionPositionTest, APortionChoiceSetsCountAndGramsByItsCases) {
  struct Case {
    const char* what;
    double grams_before;
    double portion;
    double count_after;  // -1: refused
    double grams_after;
  } cases[] = {
      {"a count below 0.1 becomes 0.1 portions", 4, 100, 0.1, 10},
      {"the grams stay and the count follows", 90, 45, 2, 90},
      {"above 999.9 portions the choice is refused", 1500, 1, -1, 1500},
  };
  // The large amount before the choice is meant.
  driver_.AnswerBox("Ungew\xF6hnlich gro\xDF", IDYES);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    List().SelectRow(1);
    List().MoveToCell(form_->AmountColumn(), 1);
    StoreText(form_->AmountColumn(), 1, FormatGrams(c.grams_before));
    // The snapshots follow the storing of the grams, which keeps that edit out of the comparison:
    // only the portion choice may add a step, and undo must return to this record.
    const ConsumptionRecord before = Record(1);
    const std::vector<std::string> table = Verzehr(anna_);
    const int steps = form_->UndoSteps().Count();
    const int boxes = BoxesWith("cMax_VzAnzah");
    SizingListEntry entry;
    entry.m_singular =
        "St\xFC"
        "ck";
    entry.m_plural =
        "St\xFC"
        "cke";
    entry.m_grams = c.portion;
    entry.m_serving = 7;
    entry.m_unit_id = 1;
    Choose(KM_PORTION_CHOSEN, &entry);
    // A refusal shows one box with both numbers and leaves the table, the undo steps and the
    // portion size untouched. There is nothing to undo, so the case ends here.
    if (c.count_after < 0) {
      EXPECT_EQ(boxes + 1, BoxesWith("Anzahl > cMax_VzAnzah: 1500.00000000 > 999.90000000"));
      EXPECT_EQ(table, Verzehr(anna_));
      EXPECT_EQ(steps, form_->UndoSteps().Count());
      EXPECT_DOUBLE_EQ(before.ServingWeight, Record(1).ServingWeight);
      continue;
    }
    EXPECT_NEAR(c.count_after, Record(1).Count, 1e-9);
    EXPECT_NEAR(c.grams_after, Record(1).Amount, 1e-9);
    EXPECT_EQ(7, Record(1).ServingNumber);
    // The singular belongs to a count of exactly 1. Both accepted cases, 0.1 and 2, show the
    // plural.
    EXPECT_EQ(c.count_after == 1 ? "St\xFC"
                                   "ck"
                                 : "St\xFC"
                                   "cke",
              Cell(*form_, form_->UnitColumn(), 1));
    const std::vector<std::string> chosen = Verzehr(anna_);
    EXPECT_NE(std::string::npos, chosen[1].find("|7|")) << chosen[1];
    ASSERT_EQ(steps + 1, form_->UndoSteps().Count());
    EXPECT_TRUE(form_->UndoSteps().Step(steps).portion);
    // Choosing it again writes the row but records no step.
    SizingListEntry again = entry;
    Choose(KM_PORTION_CHOSEN, &again);
    EXPECT_EQ(steps + 1, form_->UndoSteps().Count());
    Undo();
    EXPECT_EQ(before.ServingNumber, Record(1).ServingNumber);
    // The serving and the portion size go back into the table with it.
    char serving_and_size[64];
    std::snprintf(serving_and_size, sizeof serving_and_size, "|%ld|%ld|%.4f", static_cast<long>(before.ServingNumber),
                  static_cast<long>(before.NameNumber), before.ServingWeight);
    const std::string undone = Verzehr(anna_)[1];
    // Checks that the row's text ends with the old serving, name number and size. If they are not
    // found, rfind gives npos, which does not equal the expected position either.
    EXPECT_EQ(undone.size() - std::strlen(serving_and_size), undone.rfind(serving_and_size)) << undone;
    Redo();
    EXPECT_EQ(chosen, Verzehr(anna_));
  }
}

TEST_F(ConsumptionPositionTest, ANameNumberZeroClearsTheNameChangeAndShowsTheEntrysText) {
  ASSERT_EQ(1, KTWriteNewFeatures(1));
  KTReadIniFiles();
  List().MoveToCell(form_->NameColumn(), 2);
  const CFK food = Record(2).Key;
  // Stores a name change first, so that the choice with number 0 has something to clear.
  ASSERT_NE(0, KLEditBLSDescAend(&food, 0x42, "Alter Name"));
  ASSERT_EQ(1, ChangeOf(food).name_changed);
  NamingListEntry entry;
  entry.m_name = "Eigener Text";
  entry.m_number = 0;
  entry.m_key = food;
  Choose(KM_NAME_CHOSEN, &entry);
  EXPECT_EQ(0, ChangeOf(food).name_changed);
  EXPECT_EQ("Eigener Text", Cell(*form_, form_->NameColumn(), 2));
  EXPECT_EQ(0, Record(2).NameNumber);
  // Switches the setting off again and rereads the files, so that later tests do not run with it.
  KTWriteNewFeatures(0);
  KTReadIniFiles();
}

TEST_F(ConsumptionFormTest, AProtectedProtocolOpensNoChangeDialog) {
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  const CFK client = NewClient('C', "ZZ", "Muster");
  ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(2)));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  // Makes sure the protocol really is protected; otherwise a dialog that stays away could have
  // some other cause.
  ASSERT_EQ(0, form->Editable());
  form->ListWindow()->SelectRow(1);
  // No script: a dialog that opened would count as unexpected.
  form->EditPosition();
  EXPECT_TRUE(driver.unexpected().empty());
}

}  // namespace

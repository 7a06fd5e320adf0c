// The search marks of the consumption list (marking, colours, stepping with the keys) and the plot mode's
// value ranges prepared from the protocol and edited in the scripted plot values dialog.

#include "brunok/plot_values.h"
#include "consumption/con_codes.h"
#include "consumption_fixture.h"
#include "gui/system_metrics.h"
#include "gui_controls/dialog_driver.h"
#include "gui_display/input.h"
#include "kulbra/kulbra.h"

namespace {

using namespace consumption_test;

constexpr int kPlotTemplate = 137;
// A COLORREF holds blue, green and red from the high byte down, so this is yellow.
constexpr COLORREF kMarkBack = 0x00FFFF;

class ConsumptionMarksTest : public ConsumptionFormTest {
 protected:
  // Eight foods with a heading in row 4.
  ConsumptionForm* OpenEight() {
    // The heading goes in at index 4, so foods 1 to 4 stand in rows 0 to 3 and foods 5 to 8 in
    // rows 5 to 8. Food 3 is therefore in row 2 and food 7 in row 7, the rows the tests use.
    client_ = NewClient('C', "A0", "Muster");
    std::vector<Row> rows = Foods(8);
    rows.insert(rows.begin() + 4, Row{Heading(), 0, 0});
    // The EXPECT form is needed because a fatal assertion returns without a value, which a
    // function with a result does not allow.
    EXPECT_NO_FATAL_FAILURE(AddRows(client_, rows));
    return Open(client_);
  }
  // Three foods with the plot columns.
  ConsumptionForm* OpenInVariationMode() {
    SetVariationMode(true);
    // Remembered so that TearDown switches the mode off again; otherwise it would carry over into
    // the next test.
    variation_ = true;
    client_ = NewClient('C', "A0", "Muster");
    EXPECT_NO_FATAL_FAILURE(AddRows(client_, Foods(3)));
    return Open(client_);
  }
  void TearDown() override {
    // Reset before the base class tears down, and just for tests that switched the mode on.
    if (variation_) SetVariationMode(false);
    ConsumptionFormTest::TearDown();
  }
  static COLORREF BackOf(ConsumptionForm& form, int row) {
    CGridCell cell;
    // Column 5 is the name while there are no plot columns. In variation mode two columns come
    // before it, so this helper suits forms from OpenEight.
    form.ListWindow()->GetCell(5, row, &cell);
    return cell.GetBackColor();
  }
  // Reads the flag in the row's record and not its colour, so it also tells marked rows while the
  // marks are hidden. A row without a record counts as unmarked.
  static bool Marked(ConsumptionForm& form, int row) {
    CGridCell cell;
    const ConsumptionRecord* record = form.ListWindow()->GetRowRecord(row, &cell);
    return record && record->WorkingValue;
  }
  // Marks the rows' foods as a search over the protocol would, and shows the marks.
  static void MarkRows(ConsumptionForm& form, const std::vector<int>& rows) {
    std::vector<CFK> keys;
    // The keys are complete before their addresses are taken below, because a growing vector moves
    // its elements and would leave the pointers dangling.
    for (const int row : rows) keys.push_back(form.ListWindow()->GetRowRecordKey(row));
    CPointerArray found;
    for (CFK& key : keys) found.Add(&key);
    const int first = ConsumptionForm::FindAndMarkRows(&found, &form);
    ConsumptionForm::MarkFoundRows(&form, 1, first);
    // Ends with the marks shown whatever the state before: from hidden, the first toggle shows
    // them; from shown, it hides them and the second brings them back.
    form.ToggleMarks();
    if (!form.MarksShown()) form.ToggleMarks();
  }
  void Press(ConsumptionForm& form, UINT key, UINT modifiers) {
    // The list gets the focus first, since the shortcuts are meant for the window that holds it.
    form.ListWindow()->SetFocus();
    gui::input::KeyPress(form.ListWindow()->m_hWnd, key, modifiers);
    gui::input::KeyRelease(form.ListWindow()->m_hWnd, key, modifiers);
    Pump();
  }
  CFK client_;
  bool variation_ = false;
};

TEST_F(ConsumptionMarksTest, TheFoundFoodsRowsAreMarkedButNeverAHeading) {
  ConsumptionForm* form = OpenEight();
  ASSERT_NE(nullptr, form);
  ASSERT_EQ(9, form->ListWindow()->GetRowCount());
  // The order is deliberately not that of the list: food 7 comes before food 3, and food 99 is in
  // no row. The result must still be row 2, the topmost match, and not row 7, the first key's row.
  std::vector<CFK> keys = {Food(7), Heading(), Food(3), Food(99)};
  CPointerArray found;
  for (CFK& key : keys) found.Add(&key);
  EXPECT_EQ(2, ConsumptionForm::FindAndMarkRows(&found, form));
  EXPECT_EQ(0, form->MarksShown());
  for (int row = 0; row < 9; ++row) EXPECT_EQ(row == 2 || row == 7, Marked(*form, row)) << row;
  ConsumptionForm::MarkFoundRows(form, 1, 2);
  EXPECT_EQ(kMarkBack, BackOf(*form, 2));
  EXPECT_EQ(kMarkBack, BackOf(*form, 7));
  EXPECT_NE(kMarkBack, BackOf(*form, 4));
  // Marking also makes the first found row, passed in as 2, the current one.
  EXPECT_EQ(2, form->ListWindow()->GetCurrentRow());
  form->ToggleMarks();
  Screenshot(form->m_hWnd, "consumption_marks.png");
  // Hidden marks keep their flags; nothing found marks nothing.
  form->ToggleMarks();
  EXPECT_NE(kMarkBack, BackOf(*form, 2));
  EXPECT_TRUE(Marked(*form, 7));
  std::vector<CFK> none = {Food(42)};
  CPointerArray missing;
  missing.Add(&none[0]);
  EXPECT_EQ(ConsumptionForm::kNoMarkedRow, ConsumptionForm::FindAndMarkRows(&missing, form));
  EXPECT_EQ(ConsumptionForm::kNoMarkedRow, ConsumptionForm::FindAndMarkRows(nullptr, form));
  // Searches without a hit also clear the flags that the earlier search left on rows 2 and 7.
  for (int row = 0; row < 9; ++row) EXPECT_FALSE(Marked(*form, row)) << row;
}

TEST_F(ConsumptionMarksTest, TheCurrentMarkedRowsNameStaysReadableWithMarksShownOrHidden) {
  ConsumptionForm* form = OpenEight();
  ASSERT_NE(nullptr, form);
  // This makes row 2 both marked and current, so its name is drawn in the highlight colours that
  // the cases compare.
  MarkRows(*form, {2, 7});
  const struct {
    bool shown;
    COLORREF text;
  } cases[] = {{true, 0x64FFE1}, {false, GetSysColor(COLOR_HIGHLIGHTTEXT)}};
  for (const auto& c : cases) {
    // Toggles just when the state differs from the wanted one, so the cases do not depend on how
    // the previous one ended.
    if ((form->MarksShown() != 0) != c.shown) form->ToggleMarks();
    ASSERT_EQ(2, form->ListWindow()->GetCurrentRow());
    CGridCell cell;
    form->ListWindow()->GetCell(5, 2, &cell);
    EXPECT_EQ(c.text, cell.GetHighlightTextColor()) << c.shown;
    EXPECT_NE(cell.GetHighlightTextColor(), cell.GetHighlightBackColor()) << c.shown;
  }
  Close(form);
}

TEST_F(ConsumptionMarksTest, TheKeysStepRoundTheMarksAndOnlyWhileTheyAreShown) {
  ConsumptionForm* form = OpenEight();
  ASSERT_NE(nullptr, form);
  CConList& list = *form->ListWindow();
  struct Case {
    std::vector<int> marks;
    int current;
    UINT key;
    int expected;
  } cases[] = {
      {{2, 7}, 7, 'N', 2}, {{2, 7}, 7, 'P', 2}, {{2, 7}, 3, 'N', 7},
      {{2, 7}, 3, 'P', 2}, {{5}, 5, 'N', 5},    {{5}, 5, 'P', 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.current) + static_cast<char>(c.key));
    MarkRows(*form, c.marks);
    // Has to follow MarkRows, which makes the first marked row current.
    list.MoveToRow(c.current);
    Press(*form, c.key, MK_CONTROL);
    EXPECT_EQ(c.expected, list.GetCurrentRow());
  }
  // Ctrl+F11 hides the marks; the keys then move nothing.
  Press(*form, VK_F11, MK_CONTROL);
  EXPECT_EQ(0, form->MarksShown());
  // Row 5 is the mark left by the last case of the loop.
  EXPECT_NE(kMarkBack, BackOf(*form, 5));
  list.MoveToRow(1);
  // With the marks shown this would go from row 1 to row 5, so staying put proves that the key was
  // ignored.
  Press(*form, 'N', MK_CONTROL);
  EXPECT_EQ(1, list.GetCurrentRow());
  Press(*form, VK_F11, MK_CONTROL);
  EXPECT_EQ(1, form->MarksShown());
  EXPECT_EQ(kMarkBack, BackOf(*form, 5));
}

TEST_F(ConsumptionMarksTest, FoundFoodsGoIntoAProtocolOnlyWhileItMayBeEdited) {
  struct Case {
    const char* provider;
    int rows_after;
  } cases[] = {{"A0", 3}, {"ZZ", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.provider);
    const CFK client = NewClient('C', c.provider, "Muster");
    // The two protocols start from different food numbers, and neither contains food 30, so one
    // more row can come from the insertion alone.
    ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(2, c.rows_after == 3 ? 1 : 11)));
    AddFood(Food(30));
    ConsumptionForm* form = Open(client);
    ASSERT_NE(nullptr, form);
    KulbraResetExtraInfo();
    std::vector<CFK> keys = {Food(30)};
    CPointerArray found;
    found.Add(&keys[0]);
    // The form travels through the callback's LPARAM and is cast back there, so it must still be
    // open at this point.
    ConsumptionForm::InsertCallback(&found, reinterpret_cast<LPARAM>(form));
    Pump();
    EXPECT_EQ(c.rows_after, form->ListWindow()->GetRowCount());
    Close(form);
  }
}

TEST_F(ConsumptionMarksTest, ThePlotRangesFollowTheLargestPortionUnlessTheUserFixedThem) {
  ConsumptionForm* form = OpenInVariationMode();
  ASSERT_NE(nullptr, form);
  CConList& list = *form->ListWindow();
  // Portion sizes 150, 80 and 0; the first two are ticked for 2-D, the last two for 3-D.
  const double sizes[] = {150, 80, 0};
  for (int row = 0; row < 3; ++row) {
    CGridCell cell;
    // The record is copied, changed and written back with SetRowRecord, because the list hands out
    // a pointer to its own record.
    ConsumptionRecord record = *list.GetRowRecord(row, &cell);
    record.ServingWeight = sizes[row];
    list.SetRowRecord(row, record);
    const CFK key = list.GetRowRecordKey(row);
    // Rows 0 and 1 are ticked for 2-D, rows 1 and 2 for 3-D, so LM1 and LM2 are the foods of 80
    // and 0.
    BrunokSetAOVDZPEClientMenu(BrunokGetAOVDZPEClientMenu(&key), &key, row<2, row> 0);
  }
  PlotValues values;
  values.Key = CFK(nullptr, 'b');
  ASSERT_NE(nullptr, BrunokGetActualPlotValues(&values));
  ASSERT_TRUE(values.LM1 && values.LM2);
  // Which of the two foods comes first is not assumed; the key of row 2 tells them apart.
  AOVDZPEFoodstuff* zero = values.LM1->Key == list.GetRowRecordKey(2) ? values.LM1 : values.LM2;
  AOVDZPEFoodstuff* eighty = zero == values.LM1 ? values.LM2 : values.LM1;
  eighty->End = 500;
  // The flag marks the end as set by the user, so 500 has to survive the preparation.
  eighty->EndGiven = 1;
  form->PreparePlotValues(&values);
  EXPECT_DOUBLE_EQ(0, values.Start);
  // This is 120 times 150, the larger of the two 2-D portions. The same factor gives 12000 for a
  // portion of 100, which is the range expected for the food whose size is 0.
  EXPECT_DOUBLE_EQ(18000, values.End);
  EXPECT_DOUBLE_EQ(20, values.Steps);
  EXPECT_DOUBLE_EQ(12000, zero->End);
  EXPECT_DOUBLE_EQ(20, zero->Steps);
  EXPECT_EQ(2, zero->Row);
  EXPECT_DOUBLE_EQ(500, eighty->End);
  // The names follow the slots: if the food of size 0 is LM1, the one of row 1 is LM2 and its name
  // stands in Name2.
  EXPECT_EQ(Cell(*form, form->NameColumn(), 1), zero == values.LM1 ? values.Name2 : values.Name1);
  // A food of another kind keeps its values and gets no name.
  values.Name1.Empty();
  values.LM1->Key.SetParts('U', "A0", "U000001", nullptr);
  values.LM1->End = 7;
  // With the end not given, a food's range would be computed anew; 7 stays because the key is now
  // of kind U.
  values.LM1->EndGiven = 0;
  form->PreparePlotValues(&values);
  EXPECT_DOUBLE_EQ(7, values.LM1->End);
  EXPECT_TRUE(values.Name1.IsEmpty());
  FreePlotValues(values);
  EXPECT_EQ(nullptr, values.LM1);
  Close(form);
}

TEST_F(ConsumptionMarksTest, ThePlotDialogShowsAndReadsTheDecimalCharacterAndMarksWhatChanged) {
  ConsumptionForm* form = OpenInVariationMode();
  ASSERT_NE(nullptr, form);
  CConList& list = *form->ListWindow();
  for (int row = 0; row < 3; ++row) {
    const CFK key = list.GetRowRecordKey(row);
    BrunokSetAOVDZPEClientMenu(BrunokGetAOVDZPEClientMenu(&key), &key, 1, row > 0);
  }
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  CString shown_end;
  driver.Expect(kPlotTemplate)
      .Then([&](HWND dialog) {
        shown_end = ItemText(dialog, 4435);
        // One value is written with a comma and one with a point; both have to be read as
        // decimals. The stored results show that 4433 is the start, 4435 the end and 4437 the
        // steps.
        SetItemText(dialog, 4433, "1,5");
        SetItemText(dialog, 4437, "25.5");
        // The same end in another written form is no change.
        CString same = shown_end + "0";
        SetItemText(dialog, 4435, same);
      })
      .Screenshot(std::string(quillar_test::kArtifacts) + "/consumption_plot_values.png")
      .Command(IDOK);
  // The expectation is set up beforehand because the dialog runs inside this call; the lambda
  // fills shown_end meanwhile.
  EXPECT_EQ(1, form->EditPlot(1));
  // Thirteen characters cover the 3600, the comma and eight decimals; later digits are not
  // compared.
  EXPECT_EQ(CString("3600,00000000"), shown_end.Left(13));
  PlotValues stored;
  stored.Key = CFK(nullptr, 'b');
  ASSERT_NE(nullptr, BrunokGetActualPlotValues(&stored));
  EXPECT_DOUBLE_EQ(1.5, stored.Start);
  EXPECT_DOUBLE_EQ(25.5, stored.Steps);
  EXPECT_EQ(1, stored.StartGiven);
  EXPECT_EQ(0, stored.EndGiven);
  EXPECT_EQ(1, stored.StepsGiven);
  FreePlotValues(stored);
  // Cancel keeps what is stored.
  driver.Expect(kPlotTemplate).Then([](HWND dialog) { SetItemText(dialog, 4433, "99"); }).Command(IDCANCEL);
  form->EditPlot(0);
  PlotValues again;
  again.Key = CFK(nullptr, 'b');
  ASSERT_NE(nullptr, BrunokGetActualPlotValues(&again));
  EXPECT_DOUBLE_EQ(1.5, again.Start);
  FreePlotValues(again);
  // Both expected dialogs must have opened, the cancelled one included.
  EXPECT_TRUE(driver.Unused().empty());
  Close(form);
}

TEST_F(ConsumptionMarksTest, WithoutThePlotStateNoDialogOpensAndEditPlotStillAnswersOne) {
  const CFK client = NewClient('C', "A0", "Muster");
  ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(1)));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  EXPECT_EQ(1, form->EditPlot(1));
  EXPECT_TRUE(driver.unexpected().empty());
  // A modal dialog disables its owner while it runs, so the form must be enabled after a call that
  // opened none.
  EXPECT_TRUE(::IsWindowEnabled(form->m_hWnd));
}

}  // namespace

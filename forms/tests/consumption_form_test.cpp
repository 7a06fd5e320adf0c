// The consumption form opened from the menu's button over sessions of 0, 16 and 17 positions: the columns,
// the cells of portions and grams, headings and minimum and maximum, the progress bar, the title, the command
// states by the edit permission, and what closing stores and reopening restores.

#include "brunok/clipboard.h"
#include "consumption/con_buttons.h"
#include "consumption_fixture.h"
#include "controls/form_button.h"
#include "gui_controls/control_messages.h"
#include "shown_texts.h"

namespace {

using namespace consumption_test;

TEST_F(ConsumptionFormTest, TheMenuButtonOpensTheProtocolWithItsCellsAndColumns) {
  const CFK client = NewClient('C', "A0", "Muster");
  // Three rows give portions only, one gives grams only, and one is a heading. The last two differ
  // in their minimum: a stored 5 with a formula against a blank one.
  std::vector<Row> rows = {
      {Food(1), 1.0, 0},          {Food(2), 0.5, 0}, {Food(3), 2.0, 0},
      {Food(4), 0, 150},          {Heading(), 0, 0}, {Food(5), 0, 0, "IST-3", 5, 0},
      {Food(6), 0, 40, "", 0, 1},
  };
  ASSERT_NO_FATAL_FAILURE(AddRows(client, rows));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  ConsumptionForm& f = *form;
  // 13 is the count with neither formula nor plot columns; each of these two pairs adds 2 in the
  // tests below.
  EXPECT_EQ(13, f.ListWindow()->GetColumnCount());
  EXPECT_EQ(0, f.PlotColumns());
  ASSERT_EQ(7, f.ListWindow()->GetRowCount());
  // The key parts, the name and the designation by the number of portions.
  EXPECT_EQ(CString("B"), Cell(f, 0, 0));
  EXPECT_EQ(CString("LS"), Cell(f, 1, 0));
  // Only exactly one portion takes the singular: 1.0 gives Scheibe, while 0.5 and 2.0 both give
  // Scheiben.
  EXPECT_EQ(CString("Scheibe"), Cell(f, f.UnitColumn(), 0));
  EXPECT_EQ(CString("Scheiben"), Cell(f, f.UnitColumn(), 1));
  EXPECT_EQ(CString("Scheiben"), Cell(f, f.UnitColumn(), 2));
  // Portions without grams: the amount from the portion size; grams: the portions from them.
  EXPECT_EQ(FormatGrams(2.0), Cell(f, f.CountColumn(), 2));
  // 2 portions of 30 g make 60 g; in the next row 150 g divided by 30 g make 5 portions.
  EXPECT_EQ(FormatGrams(60.0), Cell(f, f.AmountColumn(), 2));
  EXPECT_EQ(FormatGrams(30.0), Cell(f, f.CountColumn() + 2, 2));
  EXPECT_EQ(FormatGrams(150.0), Cell(f, f.AmountColumn(), 3));
  EXPECT_EQ(FormatGrams(5.0), Cell(f, f.CountColumn(), 3));
  // A heading shows no popularity and no designation.
  EXPECT_EQ(CString("U"), Cell(f, 0, 4));
  // The popularity column stands directly after the name, so it is addressed relative to it and
  // moves along when plot columns are shown.
  EXPECT_EQ(CString(), Cell(f, f.NameColumn() + 1, 4));
  EXPECT_EQ(CString(), Cell(f, f.UnitColumn(), 4));
  // A stored minimum shows; a blank one leaves its cell empty.
  EXPECT_EQ(FormatGrams(5.0), Cell(f, f.MinimumColumn(), 5));
  EXPECT_EQ(CString(), Cell(f, f.MinimumColumn(), 6));
  // The heading counts as a position, hence 7 and not 6.
  EXPECT_EQ(CString("1 / 7"), Text(f, IDC_CON_POSITION));
  EXPECT_NE(-1, Title(f).Find(" Tag, "));
  EXPECT_NE(-1, Title(f).Find(" Person"));
  EXPECT_EQ(0, bars_.opened);
  Screenshot(f.m_hWnd, "consumption_client.png");
}

// 16 is the last count without a bar and 17 the first with one. The empty protocol covers the
// other end, where there is no first position to stand on.
TEST_F(ConsumptionFormTest, OnlyMoreThanSixteenPositionsShowTheProgressBar) {
  const struct {
    int positions;
    int bars;
  } cases[] = {{0, 0}, {16, 0}, {17, 1}};
  for (const auto& c : cases) {
    const CFK client = NewClient('C', "A0", "Muster");
    // The first numbers are 1, 1601 and 1701, so the three protocols share no food.
    ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(c.positions, 100 * c.positions + 1)));
    // The fixture's presenter lives through all three cases, so its counts start again for each.
    bars_.opened = bars_.closed = 0;
    ConsumptionForm* form = Open(client);
    ASSERT_NE(nullptr, form) << c.positions;
    EXPECT_EQ(c.positions, form->ListWindow()->GetRowCount());
    EXPECT_EQ(c.bars, bars_.opened) << c.positions;
    EXPECT_EQ(c.bars, bars_.closed) << c.positions;
    CString position;
    // With rows the form starts at position 1, as in "1 / 16"; without rows it shows "0 / 0".
    position.Format("%d / %d", c.positions ? 1 : 0, c.positions);
    EXPECT_EQ(position, Text(*form, IDC_CON_POSITION));
    Close(form);
  }
}

// The rows are deleted in the table while the form still shows them, so only a fresh read by
// Refresh can notice that they are gone.
TEST_F(ConsumptionFormTest, AProtocolThatCannotBeReadAnyMoreShowsNoPositions) {
  const CFK client = NewClient('C', "A0", "Muster");
  ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(3)));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(CString("1 / 3"), Text(*form, IDC_CON_POSITION));
  CVerzehrRec rows(1);
  // Limits the record set to this client's session, so the loop below deletes no other rows. It
  // goes back to the first record each time until none is left.
  ASSERT_TRUE(ClientParts::Of(client).RangeOn(rows));
  while (rows.GetRecordCount() > 0 && rows.First()) ASSERT_TRUE(rows.Delete());
  form->Refresh();
  EXPECT_EQ(0, form->ListWindow()->GetRowCount());
  EXPECT_EQ(CString("0 / 0"), Text(*form, IDC_CON_POSITION));
}

TEST_F(ConsumptionFormTest, InTheVariationModeTwoPlotColumnsComeBeforeTheName) {
  SetVariationMode(true);
  const CFK client = NewClient('C', "A0", "Muster");
  ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(2)));
  for (const LONG formulas : {0, 1}) {
    // Setting 10163 is the one ShowFormulas follows. It is set before Open, so that the form is
    // built with the matching columns.
    KTSetIniInteger(10163, formulas);
    ConsumptionForm* form = Open(client);
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(2, form->PlotColumns());
    // The two plot columns make 15 of the 13, and the two formula columns make 17.
    EXPECT_EQ(formulas ? 17 : 15, form->ListWindow()->GetColumnCount());
    // Row -1 reads the header. The plot columns take 5 and 6, which puts the name at 7.
    EXPECT_EQ(CString("2D"), Cell(*form, 5, -1));
    EXPECT_EQ(CString("3D"), Cell(*form, 6, -1));
    EXPECT_EQ(7, form->NameColumn());
    EXPECT_EQ(CString("Brot B100001"), Cell(*form, 7, 0));
    // A food without a plot mark shows 0, not an empty cell.
    EXPECT_EQ(CString("0"), Cell(*form, 5, 0));
    Close(form);
  }
  // Both settings outlive the form, so they are switched off again for the tests that expect 13
  // columns.
  KTSetIniInteger(10163, 0);
  SetVariationMode(false);
}

// One day and one person take the singular, 2 and 3 the plural. The leading and trailing blanks
// and the comma in the searched texts keep " Tag, " from matching " Tage, ".
TEST_F(ConsumptionFormTest, TheTitleCountsDaysAndPersons) {
  const struct {
    LONG days, persons;
    const char* day_text;
    const char* person_text;
  } cases[] = {{1, 1, " Tag, ", " Person"}, {2, 3, " Tage, ", " Personen"}};
  for (const auto& c : cases) {
    const CFK client = NewClient('C', "A0", "Muster", c.days, c.persons);
    ConsumptionForm* form = Open(client);
    ASSERT_NE(nullptr, form);
    EXPECT_NE(-1, form->Title().Find(c.day_text)) << form->Title();
    EXPECT_NE(-1, form->Title().Find(c.person_text)) << form->Title();
    // Find gives 0 only when the title begins with this text; elsewhere in the title it would give
    // a higher number, and -1 if absent.
    EXPECT_EQ(0, form->Title().Find("Verzehrsprotokoll: Klient: "));
    Close(form);
  }
}

TEST_F(ConsumptionFormTest, ACateringGroupShowsItsHelperListWithItsTitle) {
  const CFK group = NewClient('F', "A0", "Kantine", 5, 40);
  // 17 rows are just enough to open the progress bar, whose title is checked below.
  ASSERT_NO_FATAL_FAILURE(AddRows(group, Foods(17)));
  ConsumptionForm* form = Open(group);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(0, form->Title().Find("GV-LM-Hilfsliste: Plan: "));
  // Fatal, because the next check reads the first title and needs it to exist.
  ASSERT_EQ(1u, bars_.titles.size());
  EXPECT_EQ("GV-LM-Hilfsliste laden", bars_.titles[0]);
  Screenshot(form->m_hWnd, "consumption_group.png");
}

// The provider of the client's key decides: a client of A0 may be edited, one of ZZ may not.
// Helper functions are on, so that the helper buttons are shown and their enabled state can be
// compared.
TEST_F(ConsumptionFormTest, TheEditPermissionDecidesPasteShiftAndTheHelperButtons) {
  SetHelpers(true);
  const struct {
    const char* provider;
    bool editable;
  } cases[] = {{"A0", true}, {"ZZ", false}};
  for (const auto& c : cases) {
    const CFK client = NewClient('C', c.provider, "Muster");
    // The second client gets foods 11 to 13, apart from foods 1 to 3 of the first.
    ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(3, c.editable ? 1 : 11)));
    // Set before the form opens, so that Paste is enabled for the editable client; after the loop
    // the mode goes back to 0.
    KLClipSetMode(1);
    ConsumptionForm* form = Open(client);
    ASSERT_NE(nullptr, form) << c.provider;
    EXPECT_EQ(c.editable ? 1 : 0, form->Editable());
    // These follow the permission, whereas the buttons in the next loop stay enabled for both
    // clients, Cut and Delete among them.
    for (const int id : {IDC_CON_PASTE, IDC_CON_SHIFT, IDC_CON_REMOVE_MIN, IDC_CON_TEST_RECALC})
      EXPECT_EQ(c.editable, Enabled(*form, id)) << c.provider << " " << id;
    for (const int id : {IDC_CON_CUT, IDC_CON_DELETE, IDC_CON_KEY_SEARCH, IDC_CON_STDD_ALL})
      EXPECT_TRUE(Enabled(*form, id)) << c.provider << " " << id;
    // The move buttons follow the shift mode, off here.
    EXPECT_FALSE(Enabled(*form, IDC_CON_TOP));
    EXPECT_TRUE(Visible(*form, IDC_CON_MIN_MAX));
    Close(form);
  }
  KLClipSetMode(0);
  SetHelpers(false);
}

// The current step is a zero-based index, with -1 before the first step. Undo needs a current step
// of at least 0, redo needs a step after the current one: with 3 steps, current 1 allows both and
// current 2 only undo.
TEST_F(ConsumptionFormTest, UndoAndRedoFollowTheCurrentStep) {
  const CFK client = NewClient('C', "A0", "Muster");
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  EXPECT_FALSE(Enabled(*form, IDC_CON_UNDO));
  EXPECT_FALSE(Enabled(*form, IDC_CON_REDO));
  const struct {
    int steps, current;
    bool undo, redo;
  } cases[] = {
      {1, 0, true, false}, {1, -1, false, true}, {3, 1, true, true}, {3, 2, true, false}, {0, -1, false, false}};
  for (const auto& c : cases) {
    CMyUndRedoStepsCon& steps = form->UndoSteps();
    // All cases use the same form, so the steps of the case before must go first.
    steps.Clear();
    for (int i = 0; i < c.steps; ++i) {
      CUndoStep step;
      // An empty text record is enough, since the buttons depend on the number of steps and the
      // current index, not on the contents.
      step.text = std::make_shared<CUndoTextRecord2>();
      steps.Push(std::move(step));
    }
    // Set after the pushes, so that the case's value stands whatever the pushes left there.
    steps.m_iActualUndoRedoStep = c.current;
    form->UpdateUndoRedoButtons();
    EXPECT_EQ(c.undo, Enabled(*form, IDC_CON_UNDO)) << c.steps << " " << c.current;
    EXPECT_EQ(c.redo, Enabled(*form, IDC_CON_REDO)) << c.steps << " " << c.current;
    // The container's own marks must agree with the buttons, as UpdateUndoRedoButtons is expected
    // to set both.
    EXPECT_EQ(c.undo ? 1 : 0, steps.undo_available_);
    EXPECT_EQ(c.redo ? 1 : 0, steps.redo_available_);
  }
}

// Hidden, not just disabled. The formula switch is no helper button and stays visible.
TEST_F(ConsumptionFormTest, WithoutHelperFunctionsTheHelperButtonsAreHidden) {
  SetHelpers(false);
  const CFK client = NewClient('C', "A0", "Muster");
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  for (const int id :
       {IDC_CON_MIN_MAX, IDC_CON_REMOVE_MIN, IDC_CON_REMOVE_MAX, IDC_CON_REMOVE_UNUSED, IDC_CON_TEST_ALL_MIN,
        IDC_CON_TEST_ALL_MAX, IDC_CON_TEST_SEL_MIN, IDC_CON_TEST_SEL_MAX, IDC_CON_TEST_RECALC, IDC_CON_TEST_ONLY_OPT})
    EXPECT_FALSE(Visible(*form, id)) << id;
  EXPECT_TRUE(Visible(*form, IDC_CON_FORMULAS));
}

// The template's texts are its developers' ("Insert Complete", "xUndo", "Buttom"); a screen reader reads
// the window texts, so each drawn button is named by what it shows, or in German where it shows a face.
TEST_F(ConsumptionFormTest, EveryShownControlIsNamedInGerman) {
  // Runs with and without helper functions, because the helper buttons are visible only with them.
  for (const bool helpers : {false, true}) {
    SCOPED_TRACE(helpers);
    SetHelpers(helpers);
    ConsumptionForm* form = Open(NewClient('C', "A0", "Muster"));
    ASSERT_NE(nullptr, form);
    // Compared with an empty list rather than by its size, so that a failure prints the texts
    // still untranslated.
    EXPECT_EQ(std::vector<std::string>{}, shown_texts::UntranslatedTexts(form->m_hWnd));
    // The literal is split after the escape because a hex escape takes in all hex digits that
    // follow, and the b and e of the next letters would count as such. The same holds for the c in
    // the undo text below; the s after \xF6 and the n after \xE4 are no hex digits and need no
    // split.
    EXPECT_EQ(CString("Standardprotokoll \xFC"
                      "bernehmen"),
              Text(*form, IDC_CON_STDD_ALL));
    EXPECT_EQ(CString("Position l\xF6schen"), Text(*form, IDC_CON_DELETE));
    EXPECT_EQ(CString("Zum Ende"), Text(*form, IDC_CON_BOTTOM));
    EXPECT_EQ(CString("R\xFC"
                      "ckg\xE4ngig"),
              Text(*form, IDC_CON_UNDO));
    Close(form);
  }
}

// Each drawn button shows its caption whole in its face, the three-line insertion buttons' too.
TEST_F(ConsumptionFormTest, EveryButtonsCaptionShowsWhole) {
  ConsumptionForm* form = Open(NewClient('C', "A0", "Muster"));
  ASSERT_NE(nullptr, form);
  // Goes through the form's own button table, so a button added there is checked without a change
  // here. Each button answers for its own face.
  for (const FormButtonRow& row : ConsumptionButtons())
    EXPECT_EQ(kCaptionFits, form->GetDlgItem(row.id)->SendMessage(kQueryCaptionFit, 0, 0)) << row.id;
  Close(form);
}

// With "with new features" on, the current row's name cell drops down the food's names and "Andere..." for
// the alternative names' dialog; without the setting it stays a text cell.
TEST_F(ConsumptionFormTest, TheNameCellOffersTheFoodsNamesWithNewFeatures) {
  // The setting is written and read again before each Open; the last pass leaves it on, so it is
  // switched off after the loop.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on);
    WritePrivateProfileString("input options", "with new features", on ? "yes" : "no", KTGetLocalProfileFile());
    KTReadIniFiles();
    const CFK client = NewClient('C', "A0", "Muster");
    ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(2)));
    ConsumptionForm* form = Open(client);
    ASSERT_NE(nullptr, form);
    // The raw cell is read because the test is about its type and choice list, not its text. Row 0
    // is the current row after opening, and only there is the list offered.
    CGridCell cell;
    form->ListWindow()->GetCellRaw(form->NameColumn(), 0, &cell);
    // A cell without a type of its own counts as a standard text cell, so both forms of "no list"
    // pass.
    EXPECT_EQ(on ? kCellTypeDropList : kCellTypeStandard,
              cell.GetCellType() == kGridUnset ? kCellTypeStandard : cell.GetCellType());
    // The test foods have no source rows, so "Andere..." alone stands for their names.
    if (on) {
      EXPECT_EQ(CString("Andere...\n"), cell.GetChoiceList());
    }
    Close(form);
  }
  WritePrivateProfileString("input options", "with new features", "no", KTGetLocalProfileFile());
  KTReadIniFiles();
}

TEST_F(ConsumptionFormTest, ClosingStoresRowsAndPositionAndReopeningSelectsIt) {
  const CFK anna = NewClient('C', "A0", "Anna");
  const CFK berta = NewClient('C', "A0", "Berta");
  ASSERT_NO_FATAL_FAILURE(AddRows(anna, Foods(5)));
  ASSERT_NO_FATAL_FAILURE(AddRows(berta, Foods(4, 21)));
  ConsumptionForm* form = Open(anna);
  ASSERT_NE(nullptr, form);
  // Rows count from 0 while Foods starts at food 1, so row 3 holds Food(4), the key expected
  // below.
  form->ListWindow()->SelectRow(3);
  form->ListWindow()->MoveToCell(4, 3);
  Close(form);
  EXPECT_FALSE(Slot(FormSlot::kConsumption).Occupied());
  CFK owner(nullptr, 'b'), position(nullptr, 'b');
  // Fills both keys: whose position was stored, and the food it stood on. The owner is what lets
  // the form ignore the position when another client opens.
  ASSERT_NE(0, KTGetCostumerFoodStuff(&owner, &position));
  EXPECT_EQ(anna, owner);
  EXPECT_EQ(Food(4), position);
  // The session counts its rows (stored one higher).
  CSitzungRec session(0);
  ASSERT_TRUE(ClientParts::Of(anna).FindSessionIn(session));
  EXPECT_EQ(6, session.AnzahlVerzehr);

  form = Open(anna);
  ASSERT_NE(nullptr, form);
  // The row comes back but the column does not: the form was left in column 4 and opens in column
  // 1.
  EXPECT_EQ(3, form->ListWindow()->GetCurrentRow());
  EXPECT_EQ(1, form->ListWindow()->GetCurrentColumn());
  Close(form);
  // Another client starts at the first row's portions.
  form = Open(berta);
  ASSERT_NE(nullptr, form);
  // The stored position belongs to Anna, so Berta's protocol opens at its first row although row 3
  // exists there too.
  EXPECT_EQ(0, form->ListWindow()->GetCurrentRow());
  EXPECT_EQ(form->CountColumn(), form->ListWindow()->GetCurrentColumn());
}

TEST_F(ConsumptionFormTest, TheFormulaSwitchSurvivesClosing) {
  const CFK client = NewClient('C', "A0", "Muster");
  // Ends with 0, so the switch is off again for later tests.
  for (const LONG value : {1, 0}) {
    KTSetIniInteger(10163, value);
    ConsumptionForm* form = Open(client);
    ASSERT_NE(nullptr, form);
    EXPECT_EQ(value, form->ShowFormulas());
    EXPECT_EQ(value ? 15 : 13, form->ListWindow()->GetColumnCount());
    Close(form);
    // Closing must leave the setting as the form showed it, in both directions.
    EXPECT_EQ(value, KTGetIniIntegerSimple(10163));
  }
}

TEST_F(ConsumptionFormTest, RecalculatingKeepsTypedValuesAndClampsNegativeResults) {
  const CFK client = NewClient('C', "A0", "Muster");
  // The first food has no portions and no grams, so IST-3 gives 0 - 3 = -3 and its stored 5 must
  // give way. The second has a minimum of 25 and no formula, so there is nothing to recalculate.
  std::vector<Row> rows = {{Food(1), 0, 0, "IST-3", 5, 0}, {Food(2), 0, 40, "", 25, 0}};
  ASSERT_NO_FATAL_FAILURE(AddRows(client, rows));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  EXPECT_EQ(1, form->RecalcAllFormulas());
  // -3 shows and stores 0; a minimum typed by hand without a formula stays.
  EXPECT_EQ(CString("0"), Cell(*form, form->MinimumColumn(), 0).Left(1));
  EXPECT_EQ(FormatGrams(25.0), Cell(*form, form->MinimumColumn(), 1));
  // Loads the rows again, so the checks after it see what was stored and not just what the cells
  // showed.
  form->LoadProtocol(nullptr, nullptr, 1);
  EXPECT_EQ(FormatGrams(0.0), Cell(*form, form->MinimumColumn(), 0));
  EXPECT_EQ(FormatGrams(25.0), Cell(*form, form->MinimumColumn(), 1));
}

}  // namespace

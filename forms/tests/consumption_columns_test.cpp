// The consumption form's switches: the shift mode, the minimum/maximum columns " M" and the formula
// columns " F", and the commands 1144 to 1146 that remove or compute again every minimum or maximum and
// remove the unused positions, each checked in the protocol's rows and in the session.

#include "brunok/clients.h"
#include "brunok/consumption.h"
#include "consumption_fixture.h"
#include "gui_controls/dialog_driver.h"
#include "library/km_codes.h"
#include "lintra/lintra.h"

namespace {

using namespace consumption_test;

// These tests click the consumption form's column switches and value commands on a client with
// three foods, and compare what the grid shows with what was stored. Cell and Columns look at the
// grid, while Minimums and Session load the protocol and the client record again, so a change that
// reached only one side is noticed. Helper functions are switched on before the form is opened,
// and the test that needs them off has to close and reopen it.
class ConsumptionColumnsTest : public ConsumptionFormTest {
 protected:
  void SetUp() override {
    ConsumptionFormTest::SetUp();
    SetHelpers(true);
    client_ = NewClient('C', "A0", "Muster");
    // Two foods with a minimum (one by formula), one without amount.
    std::vector<Row> rows = {{Food(1), 0, 100, "", 20, 0}, {Food(2), 0, 50, "IST-10", 40, 0}, {Food(3), 0, 0}};
    // AddRows contains assertions of its own, and a fatal one would only leave AddRows. The
    // wrapper stops the setup as well.
    ASSERT_NO_FATAL_FAILURE(AddRows(client_, rows));
    form_ = Open(client_);
    ASSERT_NE(nullptr, form_);
    ASSERT_EQ(1, form_->Editable());
  }
  void TearDown() override {
    SetHelpers(false);
    ConsumptionFormTest::TearDown();
  }
  void Click(int id) {
    form_->SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    Pump();
  }
  int Columns() { return form_->ListWindow()->GetColumnCount(); }
  // Loads the record by its key each time, so it shows what was saved and not what the open form
  // holds.
  ClientDataRecord Session() {
    ClientDataRecord record;
    EXPECT_EQ(1, BrunokClientGetData(&client_, &record));
    return record;
  }
  // The minimum of each row as the table holds it, "-" for a blank one.
  std::vector<std::string> Minimums() {
    std::vector<std::string> values;
    ConsumptionProtocol* protocol = BrunokGetVerzehrPtr();
    // If loading fails, the result is an empty list. The protocol object is given back in either
    // case.
    if (BrunokGetVerzehr(&client_, protocol))
      for (int i = 0; i < protocol->Positions.GetCount(); ++i) {
        const auto& p = *static_cast<ConsumptionPosition*>(protocol->Positions.GetAt(i));
        values.push_back(p.MinimumBlank ? "-" : FormatGrams(p.Minimum).str());
      }
    BrunokDeleteVerzehr(protocol);
    return values;
  }
  CFK client_;
  ConsumptionForm* form_ = nullptr;
};

TEST_F(ConsumptionColumnsTest, TheMinMaxSwitchTakesTheFormulaColumnsWithItAndGreysTheirSwitch) {
  // Eleven fixed columns plus minimum and maximum make 13, and the two formula columns raise this
  // to 15. The formula columns come last, so column 13 is the minimum's formula. Row -1 is the
  // heading.
  ASSERT_EQ(13, Columns());
  EXPECT_EQ(CString(FormatGrams(20)), Cell(*form_, form_->MinimumColumn(), 0));
  Click(IDC_CON_FORMULAS);
  EXPECT_EQ(1, form_->ShowFormulas());
  ASSERT_EQ(15, Columns());
  EXPECT_EQ(CString("Minimum"), form_->ListWindow()->GetCellText(13, -1));
  EXPECT_EQ(CString("IST-10"), Cell(*form_, 13, 1));
  // Hiding the minimum and maximum removes all four columns and greys " F".
  Click(IDC_CON_MIN_MAX);
  EXPECT_EQ(0, form_->ShowMinMax());
  EXPECT_EQ(11, Columns());
  EXPECT_FALSE(Enabled(*form_, IDC_CON_FORMULAS));
  Screenshot(form_->m_hWnd, "consumption_min_max_hidden.png");
  // Showing them again brings back all four, filled.
  Click(IDC_CON_MIN_MAX);
  // The count returns to 15 and not 13 because hiding the minimum and maximum left the formula
  // switch on.
  EXPECT_EQ(15, Columns());
  EXPECT_TRUE(Enabled(*form_, IDC_CON_FORMULAS));
  EXPECT_EQ(CString(FormatGrams(20)), Cell(*form_, form_->MinimumColumn(), 0));
  EXPECT_EQ(CString(T(15403008)), form_->ListWindow()->GetCellText(form_->MinimumColumn(), -1));
  EXPECT_EQ(CString("IST-10"), Cell(*form_, 13, 1));
  Click(IDC_CON_FORMULAS);
  EXPECT_EQ(13, Columns());
  EXPECT_EQ(0, form_->ShowFormulas());
}

TEST_F(ConsumptionColumnsTest, TheNameColumnTakesTheRoomTheValueColumnsLeave) {
  const int with_min_max = form_->GetNameColumnWidth();
  Click(IDC_CON_MIN_MAX);
  // The two hidden columns are 68 wide each, so the name column gains 136. With the formula
  // columns shown it loses 200, measured after the minimum and maximum are back, so that both
  // figures share one starting width.
  EXPECT_EQ(with_min_max + 2 * 68, form_->GetNameColumnWidth());
  Click(IDC_CON_MIN_MAX);
  Click(IDC_CON_FORMULAS);
  EXPECT_EQ(with_min_max - 2 * 100, form_->GetNameColumnWidth());
}

TEST_F(ConsumptionColumnsTest, TheShiftModeEnablesTheMovesAndIsStoredInTheSession) {
  EXPECT_EQ(0, form_->ShiftMode());
  EXPECT_FALSE(Enabled(*form_, IDC_CON_TOP));
  Click(IDC_CON_SHIFT);
  EXPECT_EQ(1, form_->ShiftMode());
  EXPECT_TRUE(Enabled(*form_, IDC_CON_BOTTOM));
  // Opening the form again is what proves the point: the new form can only know the shift mode
  // from the session.
  Close(form_);
  form_ = Open(client_);
  ASSERT_NE(nullptr, form_);
  EXPECT_EQ(1, form_->ShiftMode()) << "the session keeps the shift mode";
  EXPECT_TRUE(Enabled(*form_, IDC_CON_TOP));
  Click(IDC_CON_SHIFT);
  EXPECT_EQ(0, form_->ShiftMode());
  EXPECT_FALSE(Enabled(*form_, IDC_CON_TOP));
}

TEST_F(ConsumptionColumnsTest, RemovingTheMinimumsMarksTheSessionAndTheSecondPressComputesThemAgain) {
  const std::vector<std::string> before = Minimums();
  // Row 1 is made current first because removing the values refreshes the list, and the user's row
  // must survive that.
  form_->ListWindow()->MoveToCell(form_->CountColumn(), 1);
  Click(IDC_CON_REMOVE_MIN);
  EXPECT_EQ(std::vector<std::string>(3, "-"), Minimums());
  EXPECT_EQ(1, Session().MinMarksRemoved);
  // Minimum and maximum have separate marks, so removing one leaves the other at 0.
  EXPECT_EQ(0, Session().MaxMarksRemoved);
  EXPECT_EQ(CString(), Cell(*form_, form_->MinimumColumn(), 0));
  EXPECT_EQ(1, form_->ListWindow()->GetCurrentRow()) << "the row stays current";
  // Computed again: the formula's minimum comes back from the grams.
  Click(IDC_CON_REMOVE_MIN);
  EXPECT_EQ(0, Session().MinMarksRemoved);
  // The second food has 50 grams and the formula IST-10, which gives 50 - 10 = 40 again.
  EXPECT_EQ(FormatGrams(40).str(), Minimums()[1]);
  EXPECT_NE(CString(), Cell(*form_, form_->MinimumColumn(), 1));
  Click(IDC_CON_REMOVE_MAX);
  EXPECT_EQ(1, Session().MaxMarksRemoved);
}

TEST_F(ConsumptionColumnsTest, RemovingTheUnusedPositionsLeavesThoseWithAnAmount) {
  ASSERT_EQ(3, form_->ListWindow()->GetRowCount());
  // Only the third food has an amount of 0, so one of three rows goes, from the grid and from the
  // stored protocol alike. With nothing unused left, the button is disabled.
  Click(IDC_CON_REMOVE_UNUSED);
  EXPECT_EQ(2, form_->ListWindow()->GetRowCount());
  EXPECT_EQ(2u, Minimums().size());
  EXPECT_FALSE(Enabled(*form_, IDC_CON_REMOVE_UNUSED));
}

TEST_F(ConsumptionColumnsTest, WithoutHelperFunctionsTheValueCommandsDoNothing) {
  Close(form_);
  SetHelpers(false);
  form_ = Open(client_);
  ASSERT_NE(nullptr, form_);
  const std::vector<std::string> before = Minimums();
  // PressButton calls the form directly, without the message that Click sends, so it is the
  // command itself that must refuse to act.
  for (const int id : {IDC_CON_REMOVE_MIN, IDC_CON_REMOVE_MAX, IDC_CON_REMOVE_UNUSED}) form_->PressButton(id);
  Pump();
  EXPECT_EQ(before, Minimums());
  EXPECT_EQ(3, form_->ListWindow()->GetRowCount());
  EXPECT_EQ(0, Session().MinMarksRemoved);
}

TEST_F(ConsumptionColumnsTest, SetMinMaxRemovedWithoutAKeySaysSo) {
  // The driver collects the message boxes instead of showing them. It is declared before the sink
  // that refers to it, and so is destroyed after it.
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  // A missing key gives 0 and exactly one message box, while the valid call further down returns a
  // value other than 0.
  EXPECT_EQ(0, SetMinMaxRemoved(nullptr, 1, 0));
  ASSERT_EQ(1u, driver.boxes().size());
  EXPECT_EQ(CString("Fehler bei SetMinMaxRemoved"), driver.boxes()[0].text);
  EXPECT_NE(0, SetMinMaxRemoved(&client_, 1, 1));
  EXPECT_EQ(1, Session().MaxMarksRemoved);
}

TEST_F(ConsumptionColumnsTest, TheTestButtonsGoBesideTheBottomRowOnlyOnAFrameWiderThan1410) {
  // The limit is exclusive: at 1410 the test buttons still have their own place, and one pixel
  // more moves them beside the row.
  const struct {
    int width;
    bool beside_the_row;
    const char* screenshot;
  } cases[] = {{1410, false, "consumption_frame_1410.png"}, {1411, true, "consumption_frame_1411.png"}};
  for (const auto& c : cases) {
    frame_.MoveWindow(0, 0, c.width, 900);
    LintraDirectResizeControls(kKeepValue, kKeepValue, kKeepValue, kKeepValue);
    Pump();
    const CRect unused = form_->Controls().Place(IDC_CON_REMOVE_UNUSED);
    const CRect test = form_->Controls().Place(IDC_CON_TEST_SEL_MIN);
    EXPECT_EQ(c.beside_the_row, test.left > unused.right) << c.width;
    // Beside the row: at its height, the lower test row ending with its copy button.
    const CRect lower = form_->Controls().Place(IDC_CON_TEST_ALL_MIN);
    // Two ranges overlap in height when each begins before the other ends. On the narrow frame
    // this must be false, so the test buttons share no height with the bottom row.
    EXPECT_EQ(c.beside_the_row, test.top < unused.bottom && unused.top < test.bottom) << c.width;
    if (c.beside_the_row) {
      EXPECT_EQ(form_->Controls().Place(IDC_CON_COPY).bottom, lower.bottom) << c.width;
    }
    EXPECT_TRUE(Visible(*form_, IDC_CON_TEST_SEL_MIN)) << c.width;
    Screenshot(form_->m_hWnd, c.screenshot);
  }
}

}  // namespace

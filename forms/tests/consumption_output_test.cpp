// The consumption protocol printed to PDF with its headings and the printed column widths by page shape
// and columns; the heading menu of the search buttons.

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "brunok/headings.h"
#include "brunok/sessions.h"
#include "consumption/con_layout.h"
#include "consumption_fixture.h"
#include "gui/printing.h"
#include "gui_controls/dialog_driver.h"
#include "lists/protocol_list_style.h"
#include "pdf_text.h"
#include "searchable_food_table.h"
#include "shown_and_stored.h"
#include "zentor/zentor.h"

namespace {

using namespace consumption_test;

// Lists the .pdf files directly in the print folder. A folder that does not exist yet counts as
// empty, because directory_iterator would throw on it. The order is whatever the file system
// gives, so the print test compares counts and write times instead of positions.
std::vector<std::string> Pdfs() {
  std::vector<std::string> found;
  const std::string folder = gui::PrintFolder().str();
  if (!fs::exists(folder)) return found;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.path().extension() == ".pdf") found.push_back(entry.path().string());
  return found;
}

// Each case feeds on-screen widths to ConsumptionPrintColumnWidths and checks the result column by
// column. The name column is 400 wide on screen but prints at 466 when the page has room and at
// 300 when it has not. In the second case the zoom carries the excess: (646 + 300) / 700 is about
// 1.351.
TEST(ConsumptionPrintWidths, TheNameColumnTakesWhatIsLeftAndKeepsThreeHundred) {
  // Columns 0 to 4, plot 5 and 6, name, popularity, count, unit, portion size, amount, min, max, formulas.
  const std::vector<int> list = {20, 30, 20, 20, 60, 25, 25, 400, 40, 60, 80, 60, 70, 60, 60, 90, 90};
  struct Case {
    const char* what;
    ConsumptionPrintColumns columns;
    int name;
    double zoom;
  } cases[] = {
      {"upright, minimum and maximum",
       {.plot_columns = 2, .portion_columns = 1, .min_max = true, .printable_width = 1000, .widths = list},
       // 190 and what the others leave of 1000.
       466,
       1.0},
      {"upright with formulas shrinks to keep 300",
       {.plot_columns = 2,
        .portion_columns = 1,
        .min_max = true,
        .formulas = true,
        .printable_width = 700,
        .widths = list},
       300,
       // The others take 646 of 700.
       (646 + 300) / 700.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<int> widths = c.columns.widths;
    // Columns 15 and 16 are the formulas. Without them the list ends after the maximum column, so
    // the input is cut to 15 widths and the result must have that same length.
    if (!c.columns.formulas) widths.resize(15);
    ConsumptionPrintColumns columns = c.columns;
    columns.widths = widths;
    const ConsumptionPrintWidths printed = ConsumptionPrintColumnWidths(columns);
    ASSERT_EQ(widths.size(), printed.widths.size());
    // The two plot columns are 25 wide on screen but take no room on paper. They keep their places
    // with width 0, so the later column indexes stay valid.
    EXPECT_EQ(0, printed.widths[5]);
    EXPECT_EQ(0, printed.widths[6]);
    // Count and amount print at the same widths in both cases: the count goes from 60 to 30 and
    // the amount from 70 to 74. A page that is too narrow therefore changes the zoom and not these
    // columns.
    EXPECT_EQ(30, printed.widths[9]);
    EXPECT_EQ(74, printed.widths[12]);
    EXPECT_EQ(c.name, printed.widths[7]);
    EXPECT_NEAR(c.zoom, printed.zoom, 1e-9);
  }
}

// F6 shows the current row's food in the nutrient display, and the chosen rows side by side: the key is
// the one the row's five key columns show.
TEST_F(ConsumptionFormTest, TheNutrientButtonShowsTheCurrentFoodOrTheChosenRows) {
  // Presses the same button twice, first with one current row and then with all rows selected, and
  // collects what each display shows.
  ASSERT_NO_FATAL_FAILURE(InstallSearchableFoodTable());
  KNutSetFlagGlobal(1, 0);
  for (const char* code : {"ZE", "ZF"}) KNutSetFlagAt(code, 1, 1);
  const auto food = [](const char* code) {
    CFK key;
    key.SetParts('B', "LS", code, nullptr);
    return key;
  };
  const CFK client = NewClient('C', "A0", "Muster");
  ASSERT_NO_FATAL_FAILURE(AddRows(client, {{food("C100100"), 0, 60}, {food("C100200"), 0, 80}}));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  std::vector<std::string> shown;
  // Keeps the title and first line of each display as one text, so both presses can be compared in
  // a single vector at the end.
  const auto record = [&](HWND display) { shown.push_back(DisplayTitleAndFirstLine(display)); };
  // Rows count from zero, so row 1 is the second food, C100200, and its key must appear in the
  // title.
  form->ListWindow()->MoveToCell(form->NameColumn(), 1);
  driver.Expect(101).Then(record);
  form->PressButton(IDC_CON_NUTRIENTS_SINGLE);
  Pump();
  // Selecting all rows does not move the current one: the second display still has C100200 in its
  // title, but its first line now heads a column for each of the two foods.
  form->ListWindow()->SelectAll();
  driver.Expect(101).Then(record);
  form->PressButton(IDC_CON_NUTRIENTS_SINGLE);
  Pump();
  EXPECT_EQ((std::vector<std::string>{"B LS C100200 - Quinoa|Fett\t5,5 g",
                                      "B LS C100200 - Quinoa|BLS\tBLSC100100\tBLSC100200"}),
            shown);
  EXPECT_TRUE(driver.Unused().empty());
  // A message box is a failure here, and its text goes into the report.
  for (const win::MessageBoxRequest& box : driver.boxes()) ADD_FAILURE() << box.text;
}

TEST_F(ConsumptionFormTest, TheProtocolPrintsWithItsHeadingsAndTheSessionDate) {
  KTSetIniInteger(10163, 1);
  SetVariationMode(true);
  const CFK client = NewClient('C', "A0", "Muster");
  ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(12)));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  // The formula columns are a precondition: with them the page is so crowded that the name column
  // falls to its least width, which is checked after printing.
  ASSERT_EQ(1, form->ShowFormulas());
  // The folder may already hold earlier prints, so the test looks for exactly one more file
  // instead of a fixed number.
  const std::size_t before = Pdfs().size();
  form->OnPrint();
  Pump();
  EXPECT_EQ(kLeastPrintedNameWidth, form->PrintedNameWidth()) << "many columns on an upright page";
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(before + 1, pdfs.size());
  std::string pdf;
  // Picks the file written last. The check for an empty path comes first, because last_write_time
  // would throw on it in the first round.
  for (const std::string& p : pdfs)
    if (pdf.empty() || fs::last_write_time(p) > fs::last_write_time(pdf)) pdf = p;
  fs::create_directories(quillar_test::kArtifacts);
  fs::copy_file(pdf, std::string(quillar_test::kArtifacts) + "/consumption_print.pdf",
                fs::copy_options::overwrite_existing);
  const std::string text = PdfText(pdf);
  // Empty text is taken as a sign that the converter is missing, so the checks that need no text,
  // such as the printed width and the new file, come before this point.
  if (text.empty()) GTEST_SKIP() << "pdftotext is missing";
  // The extracted text is UTF-8, so the umlaut is the two bytes C3 BC here, not the single byte FC
  // used for texts given to the program.
  EXPECT_NE(std::string::npos, text.find("Verzehr f\xC3\xBCr Nr. ")) << text.substr(0, 400);
  char date[64] = {};
  // The expected date is read from the client's own session and formatted at run time, so the test
  // depends on no fixed day.
  ZentorSetGerCTimeString(BrunokGetDateFromSitzung(&client), date);
  EXPECT_NE(std::string::npos, text.find(date)) << date << "\n" << text.substr(0, 400);
  EXPECT_NE(std::string::npos, text.find("Brot B1"));
  // The list got its widths back.
  EXPECT_NE(kLeastPrintedNameWidth, form->GetNameColumnWidth());
  Close(form);
  SetVariationMode(false);
  KTSetIniInteger(10163, 0);
}

TEST_F(ConsumptionFormTest, OnlyTheTwoSearchButtonsOpenTheHeadingMenuAndItsTitleDoesNothing) {
  const CFK client = NewClient('C', "A0", "Muster");
  ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(2)));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  CPoint point(3, 4);
  UINT flags = 0;
  for (const int id : {IDC_CON_DELETE, IDC_CON_PRINT, IDC_CON_UNDO})
    EXPECT_EQ(0, form->OnCtrlRButtonUp(id, &flags, &point)) << id;
  // Only the difference counts, since opening the form may already have left boxes in the sink.
  const std::size_t boxes = sink_.boxes().size();
  form->SendMessage(WM_COMMAND, kHeadingMenuTitle, 0);
  Pump();
  EXPECT_EQ(boxes, sink_.boxes().size()) << "the title entry shows no box";
}

// The heading dialogs of the dialogs library: the choice, the editor, and their heading list.
constexpr int kHeadingEditTemplate = 138, kHeadingSelectTemplate = 139, kHeadingList = 4456;

CFK HeadingNumber(const char* code) {
  CFK key;
  key.SetParts('U', "A0", code, nullptr);
  return key;
}

// Takes the record keys in row order. The heading test calls it before and after a command to see
// whether a row was added and which key it has.
std::vector<CFK> RowKeys(ConsumptionForm& form) {
  std::vector<CFK> keys;
  for (int row = 0; row < form.ListWindow()->GetRowCount(); ++row)
    keys.push_back(form.ListWindow()->GetRowRecordKey(row));
  return keys;
}

TEST_F(ConsumptionFormTest, TheHeadingMenuInsertsTheHeadingChosenInItsDialogs) {
  const CFK breakfast = HeadingNumber("U000001"), lunch = HeadingNumber("U000002");
  // The literal is split because a hex escape takes every hex digit that follows: without the
  // break, the c of "ck" would be read as part of \xFC.
  ASSERT_EQ(1, BrunokUeTrUpdate(&breakfast,
                                "Fr\xFChst\xFC"
                                "ck"));
  ASSERT_EQ(1, BrunokUeTrUpdate(&lunch, "Mittag"));
  const CFK client = NewClient('C', "A0", "Muster");
  ASSERT_NO_FATAL_FAILURE(AddRows(client, Foods(2)));
  ConsumptionForm* form = Open(client);
  ASSERT_NE(nullptr, form);
  gui::DialogDriver driver;
  win::ScopedInteractionSink scoped{driver};
  struct Case {
    const char* what;
    UINT command;
    int dialog;
    int line;  // -1: cancelled
    CFK inserted;
  };
  // The cases run on one form and build on each other, each accepted heading staying in the list:
  // the row count changes by 0, 1, 1 and 0. The order matters, since the second case counts on a
  // protocol that has no heading yet.
  const Case cases[] = {
      {"the choice, cancelled", kHeadingMenuInsert, kHeadingSelectTemplate, -1, CFK()},
      // Of a protocol without headings every heading is offered.
      {"the choice's second line", kHeadingMenuInsert, kHeadingSelectTemplate, 1, lunch},
      {"the editor's first line", kHeadingMenuEdit, kHeadingEditTemplate, 0, breakfast},
      {"the editor, cancelled", kHeadingMenuEdit, kHeadingEditTemplate, -1, CFK()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<CFK> before = RowKeys(*form);
    // The script must be complete before the command is sent, because the dialog runs while the
    // command is being handled.
    gui::DialogScript& script = driver.Expect(c.dialog);
    if (c.line < 0) {
      script.Command(IDCANCEL);
    } else {
      script.Select(kHeadingList, c.line);
      if (c.dialog == kHeadingEditTemplate)
        script.Screenshot(std::string(quillar_test::kArtifacts) + "/consumption_heading_editor.png");
      script.Command(IDOK);
    }
    form->SendMessage(WM_COMMAND, c.command, 0);
    Pump();
    EXPECT_TRUE(driver.Unused().empty()) << "the dialog opened";
    const std::vector<CFK> after = RowKeys(*form);
    if (c.line < 0) {
      EXPECT_EQ(before.size(), after.size()) << "nothing inserted";
      continue;
    }
    ASSERT_EQ(before.size() + 1, after.size());
    EXPECT_NE(std::find(after.begin(), after.end(), c.inserted), after.end());
    // A modal dialog disables its owner while it is open, so a form left disabled would take no
    // further input.
    EXPECT_TRUE(::IsWindowEnabled(form->m_hWnd)) << "the windows are enabled again";
  }
  Close(form);
}

}  // namespace

/*
 * Prints a filled grid into a PDF file and checks the layout from the page list that the grid's
 * printing part keeps and from the text that Poppler's pdfinfo and pdftotext read back out of the
 * file. The helpers start those tools as child processes. The fixture fills the grid, sets the
 * process-wide print settings and names an output file per test; the recipe fixture builds on it
 * with a smaller grid and extra text blocks. Checks that need the tools stand behind HasPoppler,
 * so the printing itself is still checked where Poppler is missing.
 */
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "grid_edit_test_support.h"
#include "gui/printing.h"
#include "test_paths.h"

extern char** environ;

namespace {

// Runs a program with an argument list (no shell) and answers what it wrote to standard output.
std::string Run(const std::vector<std::string>& arguments, int* status) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  std::vector<char*> argv;
  // The argument strings are borrowed, not copied, so the list has to outlive the spawn call,
  // which it does as a parameter.
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent gives up its write end here: while a copy stays open, read does not answer 0 and
  // the loop below would not end.
  close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  // Reads to the end before waiting, because a child with more output than the pipe holds would
  // block on writing and not exit.
  for (ssize_t n; spawned == 0 && (n = read(pipe_ends[0], buffer, sizeof buffer)) > 0;)
    output.append(buffer, static_cast<std::size_t>(n));
  close(pipe_ends[0]);
  *status = -1;
  if (spawned == 0) waitpid(pid, status, 0);
  return output;
}

// A status of -1 means the program could not be started, and 127 is the exit status of a spawned
// child whose program could not be executed. Only pdfinfo is tried.
bool HasPoppler() {
  int status = 0;
  Run({"pdfinfo", "-v"}, &status);
  return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) != 127;
}

// Answers -1 when pdfinfo prints no page line. The 6 is the length of "Pages:", and atoi passes
// over the blanks before the number.
int PageCount(const std::string& pdf) {
  int status = 0;
  const std::string info = Run({"pdfinfo", pdf}, &status);
  const auto at = info.find("Pages:");
  return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// Equal -f and -l limit the output to one page, counted from 1 by its position in the file and not
// by the printed page number. The final "-" sends the text to standard output.
std::string PageText(const std::string& pdf, int page) {
  int status = 0;
  const std::string number = std::to_string(page);
  return Run({"pdftotext", "-layout", "-f", number, "-l", number, pdf, "-"}, &status);
}

// pdftotext closes up the narrow blanks of "1 / 6".
bool HasPageNumber(std::string text, int page, int count) {
  std::erase(text, ' ');
  return text.find(std::to_string(page) + "/" + std::to_string(count)) != std::string::npos;
}

// Row first, then column, both from 0, so Cell(1, 45) is "Z45S1"; the heading texts count from 1.
std::string Cell(int column, int row) { return "Z" + std::to_string(row) + "S" + std::to_string(column); }

// Six columns of 250 screen pixels and 80 rows of 20: on A4 with 25 mm margins two columns and 45 rows
// (with the headings repeated) fit on a page, so the grid needs 3 x 2 pages.
class GridPrinting : public EditingGridTest {
 protected:
  void SetUp() override {
    EditingGridTest::SetUp();
    Fill(6, 80);
    for (int column = 0; column < 6; ++column) {
      grid_.SetColumnWidth(column, 250);
      // Row -1 is the top heading, and column -1 further down is the side heading.
      grid_.SetCellText(column, -1, ("Spalte " + std::to_string(column + 1)).c_str());
      for (int row = 0; row < 80; ++row) grid_.SetCellText(column, row, Cell(column, row).c_str());
    }
    for (int row = 0; row < 80; ++row) grid_.SetCellText(-1, row, ("Zeile " + std::to_string(row + 1)).c_str());
    GridPrintSettings& settings = GridPrintSettingsOfProcess();
    // The settings belong to the process, so values left by another test are wiped before this
    // one's are set.
    settings = GridPrintSettings{};
    settings.printPageNumbers = 1;
    settings.printTitle = "Lebensmittelliste";
    pdf_ = std::string(quillar_test::kArtifacts) + "/grid_print_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pdf";
    std::filesystem::create_directories(quillar_test::kArtifacts);
    // With an old file left in place, a print that writes nothing could still pass.
    std::remove(pdf_.c_str());
    PrinterChoice choice;
    // The choice takes a plain pointer into pdf_, a member that lives as long as the test.
    choice.output_file = pdf_.c_str();
    grid_.Printer().OwnDialog().SetChoice(choice);
  }
  void TearDown() override { GridPrintSettingsOfProcess() = GridPrintSettings{}; }

  std::string pdf_;
};

TEST_F(GridPrinting, PagesRunAcrossThenDownAndEachRepeatsTheHeadings) {
  const int flags = kPrintRepeatTopHeadings | kPrintRepeatSideHeading;
  // The four numbers are the first column and row and the last column and row, both ends included;
  // the answer is the number of pages.
  ASSERT_EQ(grid_.PreparePrint(nullptr, flags, 0, 0, 5, 79), 6);
  EXPECT_EQ(grid_.Printer().PageColumns(), 3);
  EXPECT_EQ(grid_.Printer().PageRows(), 2);
  ASSERT_EQ(grid_.PrintRange(0, 0, 5, 79, flags), 0);
  if (!HasPoppler()) GTEST_SKIP() << "pdfinfo and pdftotext are missing";
  ASSERT_EQ(PageCount(pdf_), 6);

  const std::vector<CGridPrint::Page>& pages = grid_.Printer().Pages();
  ASSERT_EQ(pages.size(), 6u);
  // Pages run across first, so with three page columns index 3 is the first page of the second
  // page row.
  const int first_row_of_second_page_row = pages[3].first_row;
  EXPECT_GT(first_row_of_second_page_row, 30);
  for (int page = 1; page <= 6; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    const std::string text = PageText(pdf_, page);
    // Two columns per page: page 5 gives 2 * (4 % 3) = 2, so columns 2 and 3 must be there and the
    // other four must not.
    const int first_column = 2 * ((page - 1) % 3);
    const int first_row = page <= 3 ? 0 : first_row_of_second_page_row;
    for (int column = 0; column < 6; ++column) {
      const bool here = column == first_column || column == first_column + 1;
      EXPECT_EQ(text.find("Spalte " + std::to_string(column + 1)) != std::string::npos, here) << column;
      EXPECT_EQ(text.find(Cell(column, first_row) + " ") != std::string::npos ||
                    text.find(Cell(column, first_row) + "\n") != std::string::npos,
                here)
          << column;
    }
    EXPECT_NE(text.find("Zeile " + std::to_string(first_row + 1)), std::string::npos);
    // The other page row must not leak in: upper pages are searched for the first row below the
    // break, lower pages for the last row above it.
    EXPECT_EQ(text.find(Cell(first_column, page <= 3 ? first_row_of_second_page_row : first_row - 1)),
              std::string::npos);
    EXPECT_TRUE(HasPageNumber(text, page, 6));
    EXPECT_NE(text.find("Lebensmittelliste"), std::string::npos);
  }
}

TEST_F(GridPrinting, AJoinedRangeStartingOnAPagePrintsThereAndNotOnTheNext) {
  const int flags = kPrintRepeatTopHeadings | kPrintRepeatSideHeading;
  // Rows 0 to 44 fill the first page, so a join over rows 44 to 46 crosses the break. The next
  // page row still starts at row 45.
  ASSERT_EQ(grid_.JoinCells(0, 44, 0, 46), 0);
  ASSERT_EQ(grid_.PrintRange(0, 0, 5, 79, flags), 0);
  ASSERT_EQ(grid_.Printer().Pages()[3].first_row, 45);
  if (!HasPoppler()) GTEST_SKIP() << "pdfinfo and pdftotext are missing";
  ASSERT_EQ(PageCount(pdf_), 6);
  EXPECT_NE(PageText(pdf_, 1).find("Z44S0"), std::string::npos);
  const std::string fourth = PageText(pdf_, 4);
  // Column 0 shows no cell text on page 4 before row 47, while column 1 prints its row 45 as
  // usual.
  for (const char* hidden : {"Z44S0", "Z45S0", "Z46S0"}) EXPECT_EQ(fourth.find(hidden), std::string::npos) << hidden;
  EXPECT_NE(fourth.find("Z47S0"), std::string::npos);
  EXPECT_NE(fourth.find("Z45S1"), std::string::npos);
}

TEST_F(GridPrinting, ThePageChoiceOfTheDialogEndsAtTheLastPage) {
  CPrintDialog& dialog = grid_.Printer().OwnDialog();
  dialog.m_pd.Flags |= PD_PAGENUMS;
  // Pages 5 to 9 out of 6 leave pages 5 and 6. They become pages 1 and 2 of the file but keep
  // their printed numbers and the total of 6.
  dialog.m_pd.nFromPage = 5;
  dialog.m_pd.nToPage = 9;
  ASSERT_EQ(grid_.PrintRange(0, 0, 5, 79, kPrintRepeatTopHeadings | kPrintRepeatSideHeading), 0);
  if (!HasPoppler()) GTEST_SKIP() << "pdfinfo and pdftotext are missing";
  ASSERT_EQ(PageCount(pdf_), 2);
  EXPECT_TRUE(HasPageNumber(PageText(pdf_, 1), 5, 6));
  EXPECT_TRUE(HasPageNumber(PageText(pdf_, 2), 6, 6));
}

TEST_F(GridPrinting, AColumnWiderThanThePageEndsItsPageColumnAndMarginsShrinkThePage) {
  // Column 1 alone is wider than a page. It still shares the first page with column 0, and column
  // 2 starts the next; the ten rows fit on one page row, which makes three pages.
  grid_.SetColumnWidth(1, 2000);
  EXPECT_EQ(grid_.PreparePrint(nullptr, 0, 0, 0, 5, 9), 3);
  const std::vector<CGridPrint::Page>& pages = grid_.Printer().Pages();
  ASSERT_EQ(pages.size(), 3u);
  const std::pair<int, int> columns[] = {{0, 1}, {2, 3}, {4, 5}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(pages[i].number, static_cast<int>(i) + 1);
    EXPECT_EQ(std::make_pair(pages[i].first_column, pages[i].last_column), columns[i]);
  }

  // A4 less 2 x 25 mm is 160 mm across, 604 screen pixels at 96 dpi; 2 x 10 mm margins leave 190 mm.
  EXPECT_NEAR(grid_.GetPrintInfo(kPrintInfoPrintableWidth), 604, 1);
  // 297 - 50 = 247 mm of height make about 933 pixels at 96 dpi.
  EXPECT_NEAR(grid_.GetPrintInfo(kPrintInfoPrintableHeight), 933, 1);
  EXPECT_NEAR(grid_.GetPrintInfo(kPrintInfoLeftEdge), 590, 1);  // printer pixels at 600 dpi
  grid_.SetPrintOption(kPrintMarginLeft, 10);
  grid_.SetPrintOption(kPrintMarginRight, 10);
  grid_.PreparePrint(nullptr, 0, 0, 0, 5, 9);
  EXPECT_NEAR(grid_.GetPrintInfo(kPrintInfoPrintableWidth), 718, 1);
  EXPECT_EQ(grid_.GetPrintInfo(99), 0);
}

class RecipePrinting : public GridPrinting {
 protected:
  void SetUp() override {
    // The base SetUp resets the process-wide settings, so the recipe values have to follow it.
    // With 5 rows and 2 columns the last cell is Z4S1.
    GridPrinting::SetUp();
    grid_.SetRowCount(5);
    grid_.SetColumnCount(2);
    GridPrintSettings& settings = GridPrintSettingsOfProcess();
    settings.recipeMode = 1;
    settings.nutrientNames = {"Energie,kcal", "Fett"};
    settings.nutrientValues = {"250", "12,5"};
    grid_.Printer().SetAllergenText("Gluten\r\nSellerie");
  }
};

TEST_F(RecipePrinting, ShortBlocksFollowTheCellsOnTheSamePage) {
  GridPrintSettingsOfProcess().preparationText = "Teig kneten.\r\nBacken.";
  ASSERT_EQ(grid_.PrintRange(0, 0, 1, 4, kPrintRepeatTopHeadings), 0);
  if (!HasPoppler()) GTEST_SKIP() << "pdfinfo and pdftotext are missing";
  ASSERT_EQ(PageCount(pdf_), 1);
  const std::string text = PageText(pdf_, 1);
  for (const char* part : {"Inhaltsstoffe pro Portion", "Energie", "kcal", "Fett", "250", "12,5", "Allergene:", "Gluten", "Sellerie",
                           "Zubereitung:", "Teig kneten.", "Backen.", "Z4S1"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  EXPECT_LT(text.find("Z4S1"), text.find("Inhaltsstoffe"));
  EXPECT_LT(text.find("Inhaltsstoffe"), text.find("Zubereitung:"));
  EXPECT_LT(text.find("Allergene:"), text.find("Gluten")) << "the heading stands over the allergen text";
  EXPECT_TRUE(HasPageNumber(text, 1, 1));
}

TEST_F(RecipePrinting, ALongPreparationTextGoesOnToFurtherPagesWithoutLosingALine) {
  CString preparation;
  for (int step = 1; step <= 120; ++step) preparation += ("Schritt " + std::to_string(step) + ".\r\n").c_str();
  GridPrintSettingsOfProcess().preparationText = preparation;
  ASSERT_EQ(grid_.PrintRange(0, 0, 1, 4, kPrintRepeatTopHeadings), 0);
  if (!HasPoppler()) GTEST_SKIP() << "pdfinfo and pdftotext are missing";
  const int pages = PageCount(pdf_);
  ASSERT_GE(pages, 3);
  std::string all;
  for (int page = 1; page <= pages; ++page) {
    const std::string text = PageText(pdf_, page);
    EXPECT_TRUE(HasPageNumber(text, page, pages)) << page;
    all += text;
  }
  // The cells, the table and the allergen text stay on the first page; the preparation text follows.
  EXPECT_NE(PageText(pdf_, 1).find("Sellerie"), std::string::npos);
  EXPECT_EQ(PageText(pdf_, 1).find("Schritt 1."), std::string::npos);
  for (int step = 1; step <= 120; ++step) {
    // The full stop ends the number, so "Schritt 1." is not found inside "Schritt 12.".
    const std::string line = "Schritt " + std::to_string(step) + ".";
    const auto at = all.find(line);
    EXPECT_NE(at, std::string::npos) << line;
    // A second hit would mean a line printed twice, for example on both sides of a page break. If
    // the first search failed, npos + 1 wraps to 0 and this one searches the whole text again.
    EXPECT_EQ(all.find(line, at + 1), std::string::npos) << line;
  }
}

}  // namespace

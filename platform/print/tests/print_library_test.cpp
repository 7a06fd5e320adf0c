// The print library's stand-in: the text's lines and columns, the ingredient marks and their level
// colours, and the PDF it prints without a display, over as many pages as the list needs.

#include "print/print_library.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/printing.h"
#include "pdf_text.h"

namespace {

// Lists the PDFs in no particular order, since a directory iterator promises none; a test with
// several PDFs can't tell by index which call made which.
std::vector<std::string> Pdfs() {
  std::vector<std::string> pdfs;
  for (const auto& entry : std::filesystem::directory_iterator(gui::PrintFolder().str()))
    if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
  return pdfs;
}

// Whether the text holds the cells one after another, each after a gap of two spaces or more.
bool InColumns(const std::string& text, const std::vector<std::string>& cells) {
  // Each occurrence of the first cell is tried, because the word may stand in several tables: with
  // "Energie" in two joined PDFs, the first hit can be followed by the other table's values. The
  // list of cells must not be empty.
  for (std::size_t at = text.find(cells[0]); at != std::string::npos; at = text.find(cells[0], at + 1)) {
    std::size_t end = at + cells[0].size();
    bool found = true;
    for (std::size_t n = 1; found && n < cells.size(); ++n) {
      const std::size_t gap = text.find_first_not_of(' ', end);
      // Only spaces are skipped, so a line break ends the match and the cells must share a line.
      // In "Energie  660 kJ" the first cell ends at 7 and the next begins at 9, a gap of 2, which
      // is just enough. The npos test comes first because compare would throw on that position.
      found = gap != std::string::npos && gap - end >= 2 && text.compare(gap, cells[n].size(), cells[n]) == 0;
      end = gap + cells[n].size();
    }
    if (found) return true;
  }
  return false;
}

class PrintLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // PDFs left by an earlier test would upset the exact counts below.
    for (const std::string& pdf : Pdfs()) std::filesystem::remove(pdf);
  }
  // The rules outlive the call that sets them, so they are emptied here to keep one test's colours
  // out of the next.
  void TearDown() override { KPrintSetTListColorRules(0, nullptr); }
};

TEST_F(PrintLibrary, ReadsLinesColumnsAndTheIngredientMarks) {
  struct Case {
    const char* text;
    std::vector<std::vector<std::string>> cells;
    std::vector<int> levels;
  };
  // A final line break adds no empty line, the carriage return is dropped, and a cell keeps its
  // leading spaces. The mark "$1s$" gives level 1 despite the letter after the digit.
  const Case cases[] = {
      {"Titel\nEnergie\t660 kJ\r\n", {{"Titel"}, {"Energie", "660 kJ"}}, {-1, -1}},
      {"B LS C100100\t   Gerste\t100 g[{\xA7$0$\xA7]}\nR A0 0100002\t Suppe\t50 g[{\xA7$1s$\xA7]}\n",
       {{"B LS C100100", "   Gerste", "100 g"}, {"R A0 0100002", " Suppe", "50 g"}},
       {0, 1}},
      {"", {}, {}},
  };
  for (const Case& c : cases) {
    const std::vector<print::TableLine> lines = print::ParseTable(c.text);
    // Stops the test on a mismatch, as the loop indexes the expected vectors by the parsed lines.
    ASSERT_EQ(lines.size(), c.cells.size()) << c.text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(lines[i].cells, c.cells[i]) << c.text;
      EXPECT_EQ(lines[i].level, c.levels[i]) << c.text;
    }
  }
}

TEST_F(PrintLibrary, TheColourRulesGiveEachLevelItsBackgroundAndText) {
  // Two records of eight values; the fourth and fifth of each are the background and text checked
  // below.
  const LONG records[] = {0, 1, 1, 0xFFFFFF, 0x000000, 0xFFFF80, 0x808080, 0x808080,
                          1, 1, 1, 0xFF8080, 0x00FFFF, 0xE16262, 0x00FFFF, 0x808080};
  EXPECT_EQ(KPrintSetTListColorRules(2, records), 1);
  EXPECT_EQ(print::ColoursOf(1).background, 0xFF8080u);
  EXPECT_EQ(print::ColoursOf(1).text, 0x00FFFFu);
  EXPECT_EQ(print::ColoursOf(0).background, 0xFFFFFFu);
  EXPECT_EQ(print::ColoursOf(4).background, RGB(255, 255, 255)) << "a level without a rule";
}

TEST_F(PrintLibrary, EachCallPrintsItsTableToAPdf) {
  ASSERT_EQ(KPrintNutrienListString("Gerstensuppe\nStoffname\tMenge\nEnergie\t660 kJ\nFett\t650 mg", 0), 1);
  ASSERT_EQ(KPrintMultiNutrientDisplay("Vergleich\nStoffname\tGerste\tQuinoa\nEnergie\t1340 kJ\t1500 kJ", 0), 1);
  std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 2u);
  // The texts are joined so that the checks don't depend on the order of the files.
  std::string all;
  for (const std::string& pdf : pdfs) {
    EXPECT_EQ(quillar_test::PdfPageCount(pdf), 1);
    all += quillar_test::PdfText(pdf);
  }
  // The columns stand side by side on their lines.
  EXPECT_NE(all.find("Gerstensuppe"), std::string::npos) << all;
  EXPECT_NE(all.find("Energie"), std::string::npos);
  EXPECT_NE(all.find("660 kJ"), std::string::npos);
  EXPECT_TRUE(InColumns(all, {"Energie", "660 kJ"})) << "a gap between the columns\n" << all;
  EXPECT_TRUE(InColumns(all, {"Energie", "1340 kJ", "1500 kJ"})) << all;
  EXPECT_NE(all.find("Quinoa"), std::string::npos);
  EXPECT_EQ(KPrintNutrienListString(nullptr, 0), 0);
}

TEST_F(PrintLibrary, ALongListGoesOverSeveralPagesInOrder) {
  std::string text = "Zutaten\n";
  for (int i = 1; i <= 200; ++i) text += "Zeile " + std::to_string(i) + "\t" + std::to_string(i * 10) + " g\n";
  ASSERT_EQ(KPrintNutrienListString(text.c_str(), 0), 1);
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  const int pages = quillar_test::PdfPageCount(pdfs[0]);
  EXPECT_GE(pages, 3);
  // The space after the 1 keeps "Zeile 10" or "Zeile 100" from matching. Pages count from 1, so
  // the page count itself names the last page.
  EXPECT_NE(quillar_test::PdfText(pdfs[0], 1).find("Zeile 1 "), std::string::npos);
  EXPECT_NE(quillar_test::PdfText(pdfs[0], pages).find("Zeile 200"), std::string::npos);
  EXPECT_EQ(quillar_test::PdfText(pdfs[0], 1).find("Zeile 200"), std::string::npos);
}

}  // namespace

// The relation window on paper: its own print job (one page with the title and the six legends, a failed
// job that leaves no file), the drawing into the nutrient display's job without title, and the traces.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gui/printing.h"
#include "pdf_text.h"
#include "relation_fixture.h"

namespace {

using namespace display_test;

// Collects the paths ending in .pdf from the print folder in the iterator's unspecified order, so
// pdfs[0] is meaningful just after a check that there is exactly one. The folder has to exist,
// because this form of directory_iterator throws otherwise.
std::vector<std::string> Pdfs() {
  std::vector<std::string> pdfs;
  const std::filesystem::path folder(gui::PrintFolder().str());
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
  return pdfs;
}

// Pdfs has finished its iteration and returned a list before the first removal, so no file
// disappears under a live directory iterator.
void ClearPrints() {
  for (const std::string& pdf : Pdfs()) std::filesystem::remove(pdf);
}

class RelationPrint : public RelationPanelTest {};

TEST_F(RelationPrint, ThePanelPrintsOnePageWithItsTitleAndTheSixLegends) {
  ClearPrints();
  CKDRelaDlg2& panel = OpenPanel(Recipe("0100001"));
  EXPECT_EQ(panel.MyPrint(&panel), 1);
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(pdfs.size(), 1u);
  EXPECT_EQ(quillar_test::PdfPageCount(pdfs[0]), 1);
  const std::string text = quillar_test::PdfText(pdfs[0]);
  EXPECT_NE(text.find("Rezept: 0100001 - Gerstensuppe"), std::string::npos) << text;
  // "Eiwei" stops before the sharp s, so the match does not depend on how the extracted PDF text
  // encodes that letter.
  for (const char* legend : {"Fett:", "Kohlenhydrate:", "Eiwei", "Org. S", "Zuckeralkohole:", "Alkohol:"})
    EXPECT_NE(text.find(legend), std::string::npos) << legend << "\n" << text;
  EXPECT_NE(text.find("78,9 %"), std::string::npos) << "the carbohydrates' share";
}

TEST_F(RelationPrint, AJobThatCannotStartEndsWithoutAFile) {
  CKDRelaDlg2& panel = OpenPanel(Recipe("0100001"));
  const std::filesystem::path folder(gui::PrintFolder().str());
  // The folder has to go with its contents before a regular file can take its name.
  std::filesystem::remove_all(folder);
  { std::ofstream blocker(folder); }  // a file where the print folder should be
  EXPECT_EQ(panel.MyPrint(&panel), -7);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder));
  // Left behind, the blocker would make the directory iteration in Pdfs throw for a later test
  // using the same folder.
  std::filesystem::remove(folder);
}

TEST_F(RelationPrint, TheNutrientDisplaysJobGetsTheCircleWithoutTitle) {
  ClearPrints();
  const CFK key = Own("2000004");
  const std::string path = (std::filesystem::path(gui::PrintFolder().str()) / "display.pdf").string();
  // The handler runs inside the modal call below, so the captured path is still alive. A failed
  // ASSERT leaves just this lambda; the test then goes on to the text checks.
  driver_.Expect(kRelationTemplate).Then([&](HWND dialog) {
    ::ShowWindow(dialog, SW_SHOW);
    CDC dc;
    ASSERT_TRUE(dc.CreateDC(nullptr, kPdfPrinterName, nullptr, nullptr));
    DOCINFO document{};
    document.lpszDocName = "Inhaltsstoffe";
    document.lpszOutput = path.c_str();
    ASSERT_GT(dc.StartDoc(&document), 0);
    ASSERT_GT(dc.StartPage(), 0);
    // The page is already open here and is ended by the test, so the circle goes into a job whose
    // start and end belong to the caller.
    KDRelPrintForNutDlg(&dc);
    dc.EndPage();
    dc.EndDoc();
  });
  ShowRelationNutDisplay(0, &key, 0);
  KDRelPrintForNutDlg(nullptr);  // no modal window: nothing
  const std::string text = quillar_test::PdfText(path);
  EXPECT_NE(text.find("Fett:"), std::string::npos) << text;
  EXPECT_NE(text.find("Alkohol:"), std::string::npos) << text;
  EXPECT_NE(text.find("Angaben pro 100 g"), std::string::npos) << "mode 2's amount line";
  EXPECT_EQ(text.find("Reines Fett"), std::string::npos) << "no title";
}

// Run by the test pelgra_relation_trace_lines, with the trace in a file.
TEST_F(RelationPrint, TheJobTracesItsSteps) {
  const char* trace = std::getenv("QUILLAR_TRACE");
  if (!trace || std::string(trace) == "-") GTEST_SKIP() << "needs a trace file";
  CKDRelaDlg2& panel = OpenPanel(Recipe("0100001"));
  ASSERT_EQ(panel.MyPrint(&panel), 1);
  const std::string text = ReadTrace(trace);
  std::size_t at = 0;
  for (const char* line : {"CKDRelaDlg2::MyPrint():begin", "CKDRelaDlg2::FPStartPrintJob:begin",
                           "CKDRelaDlg2::FPStartPrintJob:end", "CKDRelaDlg2::FPStopPrintJob:begin",
                           "CKDRelaDlg2::FPStopPrintJob:end", "CKDRelaDlg2::FPExitPrint:begin",
                           "CKDRelaDlg2::FPExitPrint:end", "CKDRelaDlg2::MyPrint():end"}) {
    // The search resumes at the previous hit, which turns a test for presence into a test for
    // order. The eight lines differ, so the old hit cannot match again.
    at = text.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << " in order";
  }
}

}  // namespace

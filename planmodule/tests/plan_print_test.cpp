// The plan printed from its frame: command 57607 goes through the print dialog (without a display the
// PDF in the print folder) and prints the plan's rows, foods with their amounts, under the plan's title;
// the preview (57609) draws the same pages, and the plan window's close ends the preview, not the plan.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/printing.h"
#include "gui_controls/dialog.h"
#include "gui_display/scroll_bar.h"
#include "pdf_text.h"
#include "velmo_fixture.h"
#include "velmo_view.h"

namespace velmo_test {
namespace {

std::vector<std::string> Pdfs() {
  std::vector<std::string> pdfs;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(gui::PrintFolder().str(), error))
    if (entry.path().extension() == ".pdf") pdfs.push_back(entry.path().string());
  return pdfs;
}

class PlanPrintTest : public VelmoTest {
 protected:
  void SetUp() override {
    VelmoTest::SetUp();
    for (const std::string& pdf : Pdfs()) std::filesystem::remove(pdf);
  }
  // The first client's stored plan, a headline and two foods of the table, opened.
  void OpenPlan() {
    auto plan = std::make_unique<CVelmoMain>();
    plan->AppendChain(new CPlanHeadlineItem(1, "Montag", 0, 1));
    for (const auto& [number, grams] : {std::pair{1, 175.0}, std::pair{2, 60.0}}) {
      auto* food = new CPlanFoodItem(Food(number));
      food->m_dAmount = grams;
      plan->AppendChain(food);
    }
    Store(clients_[0], *plan);
    Start();
    ChooseInDialog(clients_[0]);
    Command(ID_FILE_OPEN);
  }
  CVelmoView& View() { return *app_->m_pView; }
};

TEST_F(PlanPrintTest, PrintWritesThePlansRowsWithTheirAmountsUnderItsTitle) {
  OpenPlan();
  ASSERT_TRUE(Frame().IsCommandEnabled(ID_FILE_PRINT));
  Command(ID_FILE_PRINT);
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(1u, pdfs.size());
  EXPECT_EQ(1, quillar_test::PdfPageCount(pdfs[0]));
  const std::string text = quillar_test::PdfText(pdfs[0]);
  for (const char* shown : {"Montag", "Gerste", "Quinoa", "60", "Klient-Nr.:"})
    EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n" << text;
  EXPECT_FALSE(View().IsPrinting());
  EXPECT_NE(nullptr, app_->m_pMainWnd) << "the plan stays";
}

TEST_F(PlanPrintTest, ThePreviewsCloseEndsItAndItsPrintButtonPrints) {
  OpenPlan();
  ASSERT_TRUE(Frame().IsCommandEnabled(ID_FILE_PRINT_PREVIEW));
  Command(ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(nullptr, View().preview());
  EXPECT_EQ(1, Frame().m_bPreviewRunning);
  EXPECT_TRUE(View().IsPrinting());
  EXPECT_TRUE(Pdfs().empty()) << "the preview prints nothing";

  // The close button of the plan window ends the preview and leaves the plan open.
  Frame().SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  Drain();
  EXPECT_EQ(nullptr, View().preview());
  EXPECT_EQ(0, Frame().m_bPreviewRunning);
  EXPECT_FALSE(View().IsPrinting());
  ASSERT_NE(nullptr, app_->m_pMainWnd);

  // "Drucken" of the preview prints the plan and ends the preview.
  Command(ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(nullptr, View().preview());
  View().preview()->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
  Drain();
  EXPECT_EQ(nullptr, View().preview());
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(1u, pdfs.size());
  EXPECT_NE(std::string::npos, quillar_test::PdfText(pdfs[0]).find("Gerste"));
}

// A plan window closed while its preview is open takes the preview with it.
TEST_F(PlanPrintTest, ThePlanClosedWithItsPreviewOpenEndsThePreviewFirst) {
  OpenPlan();
  Command(ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(nullptr, View().preview());
  Command(ID_APP_EXIT);
  EXPECT_EQ(nullptr, app_->m_pMainWnd);
  EXPECT_EQ(nullptr, app_->m_pView);
}

// "Druck &Layout..." edits the plan's layout: the own heading printed, page numbers off, a wider top
// margin; Cancel leaves what the last OK set.
TEST_F(PlanPrintTest, ThePrintLayoutsHeadingAndSwitchesReachThePrint) {
  OpenPlan();
  ASSERT_TRUE(Frame().IsCommandEnabled(kPrintLayoutCommand));
  driver_.Expect(109)
      .Then([](HWND dialog) {
        EXPECT_EQ(20, ::GetScrollPos(::GetDlgItem(dialog, 4220), SB_CTL));
        ::SetWindowText(::GetDlgItem(dialog, 1043), "Wochenplan Familie Muster");
        ::SendMessage(dialog, WM_VSCROLL, MAKEWPARAM(SB_PAGEUP, 0), static_cast<LPARAM>(::GetDlgItem(dialog, 4220)));
      })
      .Click(1042)
      .Click(1040)
      .Click(IDOK);
  Command(kPrintLayoutCommand);
  const PrintLayoutRecord& layout = app_->Document()->m_plan.m_printLayout;
  EXPECT_STREQ("Wochenplan Familie Muster", layout.HeaderText);
  EXPECT_EQ(1, layout.CustomHeader);
  EXPECT_EQ(0, layout.PageNumbers);
  EXPECT_EQ(30, layout.TopMargin);

  driver_.Expect(109).Click(1042).Click(IDCANCEL);
  Command(kPrintLayoutCommand);
  EXPECT_EQ(1, layout.CustomHeader);

  Command(ID_FILE_PRINT);
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(1u, pdfs.size());
  const std::string text = quillar_test::PdfText(pdfs[0]);
  EXPECT_NE(std::string::npos, text.find("Wochenplan Familie Muster")) << text;
  EXPECT_NE(std::string::npos, text.find("Klient-Nr.:")) << "the standard heading stays";
  EXPECT_EQ(std::string::npos, text.find("1 / 1")) << "no page numbers";
}

// A plan two and a half pages wide is printed at the page width: every column heading on the first page,
// and the print as many pages as the preview.
TEST_F(PlanPrintTest, AWidePlanPrintsAtThePageWidth) {
  OpenPlan();
  MyCug& grid = app_->Document()->m_plan.Grid();
  // A4 portrait at 96 pixels an inch less the margins is about 640 pixels wide.
  const int columns = grid.GetColumnCount();
  ASSERT_GT(columns, 2);
  for (int column = 0; column < columns; ++column) grid.SetColumnWidth(column, 1600 / columns + 1);
  std::vector<std::string> headings;
  for (int column = 0; column < columns; ++column) {
    CGridCell cell;
    grid.GetCell(column, -1, &cell);
    CString heading = cell.GetText();
    heading.Trim();
    // The PDF's text is UTF-8: the headings in plain ASCII are compared.
    const std::string text = heading.c_str();
    const bool ascii = std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; });
    if (text.size() >= 2 && ascii) headings.push_back(text);
  }
  ASSERT_GE(headings.size(), 2u);

  Command(ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(nullptr, View().preview());
  const UINT preview_pages = View().preview()->info().GetMaxPage();
  View().EndPreview();
  Drain();

  Command(ID_FILE_PRINT);
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(1u, pdfs.size());
  EXPECT_EQ(static_cast<int>(preview_pages), quillar_test::PdfPageCount(pdfs[0]));
  const std::string first_page = quillar_test::PdfText(pdfs[0], 1);
  for (const std::string& heading : headings)
    EXPECT_NE(std::string::npos, first_page.find(heading)) << heading << "\n" << first_page;
}

}  // namespace
}  // namespace velmo_test

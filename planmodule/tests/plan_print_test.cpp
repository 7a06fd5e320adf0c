// The plan printed from its frame: command 57607 goes through the print dialog (without a display the
// PDF in the print folder) and prints the plan's rows, foods with their amounts, under the plan's title;
// the preview (57609) draws the same pages, and the plan window's close ends the preview, not the plan.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/printing.h"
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

}  // namespace
}  // namespace velmo_test

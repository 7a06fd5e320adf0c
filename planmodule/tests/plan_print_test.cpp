// The plan printed from its frame: command 57607 goes through the print dialog (without a display the
// PDF in the print folder) and prints the plan's rows, foods with their amounts, under the plan's title;
// the preview (57609) draws the same pages, and the plan window's close ends the preview, not the plan.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "brunok/sessions.h"
#include "gui/printing.h"
#include "gui_controls/dialog.h"
#include "gui_display/scroll_bar.h"
#include "office_text.h"
#include "pdf_text.h"
#include "test_paths.h"
#include "velmo_fixture.h"
#include "velmo_view.h"
#include "win/codepage.h"
#include "win/profile.h"
#include "zentor/zentor.h"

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
  for (const char* shown : {"Montag", "Gerste", "Quinoa", "60", "Klient: C A0"})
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

  // "Drucken" of the preview ends the preview, then prints the plan: the grid is back from its print
  // state (the name column as wide as for the page) before the print dialog comes over it.
  constexpr int kNameColumn = 1, kNarrow = 20;  // "Gerste" is wider: the page widens the column
  MyCug& grid = View().Document()->m_plan.Grid();
  grid.SetColumnWidth(kNameColumn, kNarrow);
  Command(ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(nullptr, View().preview());
  View().preview()->SendMessage(WM_COMMAND, AFX_ID_PREVIEW_PRINT, 0);
  EXPECT_EQ(nullptr, View().preview());
  EXPECT_FALSE(View().IsPrinting());
  EXPECT_TRUE(Pdfs().empty()) << "printed before the preview ended";
  int shown_width = 0;
  grid.GetColumnWidth(kNameColumn, &shown_width);
  EXPECT_EQ(kNarrow, shown_width);
  Drain();
  EXPECT_EQ(nullptr, View().preview());
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(1u, pdfs.size());
  EXPECT_NE(std::string::npos, quillar_test::PdfText(pdfs[0]).find("Gerste"));
}

// "PreviewPages" of the plan module's settings ("Settings" of Velmo.INI) gives the pages the preview shows
// side by side.
TEST_F(PlanPrintTest, PreviewPagesOfThePlanSettingsGoesToThePreview) {
  ASSERT_TRUE(::WritePrivateProfileString("Settings", "PreviewPages", "2", KTGetLocalProfilePlan()));
  OpenPlan();
  EXPECT_EQ(2u, app_->m_nNumPreviewPages);
  Command(ID_FILE_PRINT_PREVIEW);
  ASSERT_NE(nullptr, View().preview());
  EXPECT_EQ(2u, View().preview()->info().m_nNumPreviewPages);
  View().preview()->Close();
  Drain();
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
  EXPECT_NE(std::string::npos, text.find("Klient: C A0")) << "the standard heading stays";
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

namespace velmo_test {
namespace {

// The plan of a client as she takes it home: the heading names her, the plan's period and the session's
// date; every column heading stands legible and whole, every food's name ends before the next column; the
// numbers are German. The PDF is named after the plan and the client, as the letters are.
TEST_F(PlanPrintTest, TheClientsPlanPrintsUnderHerNamePeriodAndDateWithEveryNameWhole) {
  ClientDataRecord record;
  record.Salutation = "Frau";
  record.SalutationChanged = 1;
  record.FirstName = "Erika";
  record.FirstNameChanged = 1;
  record.Surname = "Muster";
  record.SurnameChanged = 1;
  ASSERT_EQ(1, BrunokClientPutData(&clients_[0], &record, 3));
  // A week under one headline, the demonstration table's longest names among its foods.
  auto plan = std::make_unique<CVelmoMain>();
  plan->AppendChain(new CPlanHeadlineItem(1, "Woche", 0, 7));
  for (const auto& [ident, hundredths] : {std::pair{"C100100", 250}, {"F700100", 100}, {"G101000", 150}}) {
    CFK food;
    food.SetParts('B', "LS", ident, nullptr);
    auto* item = new CPlanFoodItem(food);
    item->m_nNumber = hundredths;
    item->m_dAmount = item->m_dBasePortion * hundredths / 100;
    plan->AppendChain(item);
  }
  Store(clients_[0], *plan);
  Start();
  ChooseInDialog(clients_[0]);
  Command(ID_FILE_OPEN);
  Command(ID_FILE_PRINT);
  const std::vector<std::string> pdfs = Pdfs();
  ASSERT_EQ(1u, pdfs.size());
  EXPECT_EQ("Plan Erika Muster.pdf", std::filesystem::path(pdfs[0]).filename().string());
  EXPECT_FALSE(quillar_test::KeepPage(pdfs[0], "prints/plan").empty());
  const std::string text = quillar_test::PdfText(pdfs[0]);
  char date[32] = {};
  ZentorSetGerCTimeString(BrunokGetDateFromSitzung(&clients_[0]), date);
  for (const std::string& shown :
       {std::string("Plan f\xC3\xBCr Frau Erika Muster"), std::string("Zeitraum: 7 Tage, 1 Person"), std::string(date)})
    EXPECT_NE(std::string::npos, text.find(shown)) << shown << "\n" << text;

  // The grid's headings in the order of its columns, and the foods' names.
  MyCug& grid = Doc().m_plan.Grid();
  std::vector<std::string> headings;
  for (int column = 0; column < grid.GetColumnCount(); ++column) {
    CGridCell cell;
    grid.GetCell(column, -1, &cell);
    CString heading = cell.GetText();
    heading.Trim();
    headings.push_back(win::AnsiToUtf8(heading.view()));
  }
  std::vector<std::string> names;
  for (int row = 0; row < grid.GetRowCount(); ++row)
    if (grid.GetFoodOfRow(row)) {
      CGridCell cell;
      grid.GetCell(1, row, &cell);
      names.push_back(win::AnsiToUtf8(cell.GetText().view()));
    }
  ASSERT_EQ(3u, names.size());
  ASSERT_EQ("Bezeichnung", headings[1]);
  const std::vector<quillar_test::PdfWord> words = quillar_test::PdfWords(pdfs[0]);
  const auto word = [&](const std::string& text) {
    for (const quillar_test::PdfWord& w : words)
      if (w.text == text) return w;
    return quillar_test::PdfWord{};
  };
  const quillar_test::PdfWord name_heading = word("Bezeichnung"), next_heading = word(headings[2]);
  ASSERT_GT(next_heading.left, name_heading.right) << headings[2];
  for (const std::string& name : names) {
    EXPECT_NE(std::string::npos, text.find(name)) << name;
    const std::string last = name.substr(name.rfind(' ') + 1);
    const quillar_test::PdfWord end = word(last);
    EXPECT_GT(end.Height(), 0.8 * name_heading.Height()) << last;
    EXPECT_LT(end.right, next_heading.left) << name << " runs into " << headings[2];
  }
  for (const std::string& heading : headings) {
    if (heading.empty()) continue;
    const std::string first = heading.substr(0, heading.find_first_of(" \r\n"));
    EXPECT_GT(word(first).Height(), 0.6 * name_heading.Height()) << heading;
  }
  EXPECT_NE(std::string::npos, text.find("2,5")) << "Gerste's portions\n" << text;
  EXPECT_EQ(std::vector<std::string>{}, quillar_test::PointNumbers(words)) << "German numbers";
}

}  // namespace
}  // namespace velmo_test

// The colour settings of the plan (3020): the bars change the chosen entry, which the plan shows at once;
// Cancel restores every table and remembers the entry and modes; "Standardfarben" then OK stores the
// default tables.

#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "gui/surface.h"
#include "gui_display/display_host.h"
#include "gui_display/scroll_bar.h"
#include "plan_colour_dialog.h"
#include "tamsil/tamsil.h"
#include "velmo_fixture.h"
#include "velmo_view.h"

namespace velmo_test {
namespace {

using Dlg = CPlanColorDlg;

// The message goes to the control itself and the text lands in a zeroed buffer, so at most 63
// characters come back. Numbers are compared as text, and trailing spaces count.
std::string ColourText(HWND dialog, int id) {
  char buffer[64] = {};
  ::SendMessage(::GetDlgItem(dialog, id), WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer));
  return buffer;
}

bool ColourChecked(HWND dialog, int id) {
  return ::SendMessage(::GetDlgItem(dialog, id), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// Gives the dialog the notification a clicked button would send to its parent. The button itself
// gets no click, so a check mark read afterwards is the dialog's doing. SendMessage returns only
// when the handler is done, so results can be read on the next line.
void ColourClick(HWND dialog, int id) {
  ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), static_cast<LPARAM>(::GetDlgItem(dialog, id)));
}

// The position in the high word is always 0, so this suits codes that need none, such as SB_TOP,
// SB_LINEUP and SB_PAGEDOWN; a thumb code would mean position 0.
void ColourScroll(HWND dialog, int bar, UINT code) {
  ::SendMessage(dialog, WM_VSCROLL, MAKEWPARAM(code, 0), static_cast<LPARAM>(::GetDlgItem(dialog, bar)));
}

// Each entry's pointer value is the colour itself, not an address, and must not be dereferenced. A
// failed read or a null list gives an empty vector, so check the size before indexing.
std::vector<COLORREF> StoredColours(LONG list) {
  std::vector<COLORREF> colours;
  CPointerArray* entries = nullptr;
  if (KTGetIniRGBList(list, &entries) == 0 && entries)
    for (int i = 0; i < entries->GetCount(); ++i)
      colours.push_back(static_cast<COLORREF>(reinterpret_cast<UINT_PTR>(entries->GetAt(i))));
  return colours;
}

class PlanColourTest : public VelmoTest {
 protected:
  void SetUp() override {
    VelmoTest::SetUp();
    // The remembered choice lives outside any dialog object; without this reset a choice left by
    // an earlier test would decide which entry the dialog opens on.
    Dlg::Remembered() = {};
    CPointerArray back;
    // Three different components, so that a mix-up of red, green and blue would show. The list has
    // this one entry only, which the count checked after Cancel relies on.
    back.Add(reinterpret_cast<void*>(UINT_PTR{RGB(10, 240, 30)}));
    ASSERT_EQ(0, KTSetIniRGBList(21002, &back));
    auto plan = std::make_unique<CVelmoMain>();
    plan->AppendChain(new CPlanHeadlineItem(1, "Montag", 0, 1));
    auto* food = new CPlanFoodItem(Food(1));
    food->m_dAmount = 100;
    plan->AppendChain(food);
    // The plan is stored first and then opened by command, with the client's choice arranged
    // before the command that asks for it. Row 0 is then the headline and row 1 the food.
    Store(clients_[0], *plan);
    Start();
    ChooseInDialog(clients_[0]);
    Command(ID_FILE_OPEN);
  }
  MyCug& Grid() { return Doc().m_plan.Grid(); }
  // Column 1 of row 0, read from the cell the grid delivers and not from painted pixels, so no
  // repaint is needed before a check.
  COLORREF HeadlineBack() {
    CGridCell cell;
    Grid().GetCell(1, 0, &cell);
    return cell.GetBackColor();
  }
};

TEST_F(PlanColourTest, ABarChangesTheEntryAtOnceAndCancelRestoresItButKeepsTheChoice) {
  ASSERT_EQ(RGB(10, 240, 30), HeadlineBack());
  ASSERT_TRUE(Frame().IsCommandEnabled(kColourSettingsCommand));
  // The steps are set up before the command, because they run while the dialog is open; the
  // expectations after the command see the state left by Cancel.
  driver_.Expect(kPlanColourTemplate)
      .Then([this](HWND dialog) {
        EXPECT_TRUE(ColourChecked(dialog, Dlg::kLevels));
        EXPECT_TRUE(ColourChecked(dialog, Dlg::kBack));
        EXPECT_TRUE(ColourChecked(dialog, Dlg::kFirstLevel));
        EXPECT_EQ("Hintergrund", ColourText(dialog, Dlg::kTableLabel));
        EXPECT_EQ("Wochen (Ebene 2)", ColourText(dialog, 3083));
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, 3078)));
        EXPECT_EQ("10", ColourText(dialog, Dlg::kRedValue));
        EXPECT_EQ("240", ColourText(dialog, Dlg::kGreenValue));
        EXPECT_EQ(240, ::GetScrollPos(::GetDlgItem(dialog, Dlg::kGreen), SB_CTL));
        // Page down on green at 240: 255, the plan's headline at once.
        ColourScroll(dialog, Dlg::kGreen, SB_PAGEDOWN);
        EXPECT_EQ("255", ColourText(dialog, Dlg::kGreenValue));
        EXPECT_EQ(255, ::GetScrollPos(::GetDlgItem(dialog, Dlg::kGreen), SB_CTL));
        EXPECT_EQ(RGB(10, 255, 30), HeadlineBack());
        // The top of a bar is 0, and only red moves: green keeps the 255 of the step before,
        // giving (0, 255, 30).
        ColourScroll(dialog, Dlg::kRed, SB_TOP);
        EXPECT_EQ(RGB(0, 255, 30), HeadlineBack());
        // The analysis text table, its per-cent entry.
        ColourClick(dialog, Dlg::kAnalysis);
        EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(dialog, Dlg::kFirstLevel)));
        ColourClick(dialog, Dlg::kText);
        ColourClick(dialog, 3079);
        EXPECT_EQ("255", ColourText(dialog, Dlg::kRedValue)) << "the per-cent lines' white text";
        // One line up lowers the value by one, 255 to 254. Only blue changes, which also shows
        // that button 3079 edits index 3 of the analysis text table.
        ColourScroll(dialog, Dlg::kBlue, SB_LINEUP);
        EXPECT_EQ("254", ColourText(dialog, Dlg::kBlueValue));
        EXPECT_EQ(RGB(255, 255, 254), Grid().AnalysisColours().text[3]);
      })
      .Click(IDCANCEL);
  Command(kColourSettingsCommand);
  // Both tables were changed in one session, so Cancel has to restore the level backgrounds too,
  // though the analysis table was the last one chosen.
  EXPECT_EQ(RGB(10, 240, 30), HeadlineBack());
  EXPECT_EQ(RGB(255, 255, 255), Grid().AnalysisColours().text[3]);
  EXPECT_EQ(1, Grid().m_nHeadlineBack) << "the table's count restored too";

  // A second opening finds the table, mode and entry chosen before Cancel, not those the first
  // opening started with.
  driver_.Expect(kPlanColourTemplate)
      .Then([](HWND dialog) {
        EXPECT_TRUE(ColourChecked(dialog, Dlg::kAnalysis));
        EXPECT_TRUE(ColourChecked(dialog, Dlg::kText));
        EXPECT_TRUE(ColourChecked(dialog, 3079));
        EXPECT_EQ("Text              ", ColourText(dialog, Dlg::kTableLabel));
      })
      .Click(IDCANCEL);
  Command(kColourSettingsCommand);
}

TEST_F(PlanColourTest, DefaultColoursThenOkStoresTheDefaultTables) {
  driver_.Expect(kPlanColourTemplate)
      .Then([this](HWND dialog) {
        ColourClick(dialog, Dlg::kDefaults);
        EXPECT_EQ("180", ColourText(dialog, Dlg::kRedValue)) << "level 1's default background";
        EXPECT_EQ(RGB(180, 180, 180), HeadlineBack());
        // Every level's text is black after the defaults.
        ColourClick(dialog, Dlg::kText);
        // Relies on the level buttons having consecutive ids. Each click makes its level the
        // current entry, whose three values are then read.
        for (int button = Dlg::kFirstLevel; button <= Dlg::kLastLevel; ++button) {
          ColourClick(dialog, button);
          for (const int value : {Dlg::kRedValue, Dlg::kGreenValue, Dlg::kBlueValue})
            EXPECT_EQ("0", ColourText(dialog, value)) << button;
        }
      })
      .Click(IDOK);
  Command(kColourSettingsCommand);
  const std::vector<COLORREF> back = StoredColours(21002);
  // One entry was stored in SetUp; OK writes the full table of nine, index 0 being level 1.
  ASSERT_EQ(9u, back.size());
  EXPECT_EQ(RGB(180, 180, 180), back[0]);
  EXPECT_EQ(RGB(0, 0, 255), back[8]);
  EXPECT_EQ(std::vector<COLORREF>(9, RGB(0, 0, 0)), StoredColours(21003));
  const std::vector<COLORREF> analysis = StoredColours(21000);
  ASSERT_EQ(6u, analysis.size());
  EXPECT_EQ(RGB(255, 82, 128), analysis[0]);
  EXPECT_EQ(RGB(192, 192, 255), analysis[5]);
  // Index 3 is the per-cent entry again; at() throws if the stored list is shorter, instead of
  // reading past its end.
  EXPECT_EQ(RGB(255, 255, 255), StoredColours(21001).at(3));
}

// "&Hilfe" opens the help at the topic of its contents; the dialog stays open.
TEST_F(PlanColourTest, HelpOpensTheHelpsContentsPage) {
  const RecordingHelpViewer viewer(Dlg::kHelpTopic);
  bool enabled = false;
  // The second click can only reach the dialog if Help has left it open.
  driver_.Expect(kPlanColourTemplate)
      .Then([&](HWND dialog) { enabled = ::IsWindowEnabled(::GetDlgItem(dialog, Dlg::kHelp)); })
      .Click(Dlg::kHelp)
      .Click(IDCANCEL);
  Command(kColourSettingsCommand);
  Drain();
  EXPECT_TRUE(enabled);
  EXPECT_EQ(std::vector<std::string>{viewer.Page()}, viewer.Opened(1));
  EXPECT_TRUE(driver_.boxes().empty());
}

// While the settings are open the current row is no highlighted row: its cells keep their own colours,
// and the food's name stays readable (white on white before); afterwards the whole row is highlighted.
TEST_F(PlanColourTest, WhileTheSettingsAreOpenTheCurrentRowShowsItsOwnColours) {
  MyCug& grid = Grid();
  // The current cell is in column 7 while the checks look at column 1, so they see the
  // highlighting of the row and not of the current cell alone.
  grid.MoveToCell(7, 1);
  Drain();
  // Counts the dark pixels inside a cell after bringing its painting up to date, leaving out a
  // one-pixel border and anything beyond the image. qGray weighs blue at 5/32, so even full blue
  // gives 39, below 96: a blue background counts as dark just as black letters do.
  const auto dark_pixels = [&grid](int column, int row) {
    gui::SyncDisplay();
    ::UpdateWindow(grid.Area().m_hWnd);
    const QImage image = gui::ComposeWindow(grid.Area().m_hWnd);
    RECT cell{};
    grid.GetCellRect(column, row, &cell);
    int dark = 0;
    for (int y = cell.top + 1; y < cell.bottom - 1 && y < image.height(); ++y)
      for (int x = cell.left + 1; x < cell.right - 1 && x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 96;
    return dark;
  };
  // Both starting values fail the checks below if the dialog step never runs: -1 is not above 20,
  // and 0 is black, not white.
  int dark_while_open = -1;
  COLORREF back_while_open = 0;
  driver_.Expect(kPlanColourTemplate)
      .Then([&](HWND) {
        dark_while_open = dark_pixels(1, 1);
        CGridCell cell;
        grid.GetCell(1, 1, &cell);
        back_while_open = cell.GetBackColor();
      })
      .Click(IDCANCEL);
  Command(kColourSettingsCommand);
  EXPECT_GT(dark_while_open, 20) << "the name's letters";
  EXPECT_EQ(RGB(255, 255, 255), back_while_open);
  EXPECT_EQ(1, grid.GetCurrentRow());
  // Letters alone pass the limit of 20; more than 1000 takes a filled background.
  EXPECT_GT(dark_pixels(1, 1), 1000) << "the whole row highlighted again, dark blue";
}

// The headline's popup opens the same dialog.
TEST_F(PlanColourTest, TheHeadlinesPopupOpensTheColourSettings) {
  driver_.Expect(kPlanColourTemplate).Click(IDCANCEL);
  // Hands the grid the popup's command directly, without showing a menu; row 0 is the headline.
  Grid().OnPopupMenuCommand(1, 0, 1, static_cast<int>(kColourSettingsCommand));
  Drain();
}

}  // namespace
}  // namespace velmo_test

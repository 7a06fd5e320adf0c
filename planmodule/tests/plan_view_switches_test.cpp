// The view menu's display switches and the headline menu's commands on the current headline: where they
// sit in the menu, their update rules over headlines of 0, 1, 5 and 7 days, food rows, folded headlines,
// persons and the edit flag, their check marks and captions, their keys, and what each does. A disabled
// command reaches nothing, also posted; the "ENGLISH" buttons post their pictures' commands.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "grid/analysis_cells.h"
#include "main_frame.h"
#include "plan_grid_input.h"
#include "velmo_app.h"

namespace velmo_test {
namespace {

constexpr UINT kFlags[] = {3026, 3027, 3028, 3029, 3030, 3031, 3032, 3066};
constexpr UINT kDailyAverages[] = {3112, 3124};
constexpr UINT kHeadlineValues[] = {3054, 3050, 3051, 3052, 3043, 3044, 3045, 3046, 3047, 3048};
constexpr UINT kSwitches[] = {3016, 1117, 3006, 3007, 3037, 3009, 3005, 3113, 3114, 3003, 3039};
constexpr UINT kKeypadPlus = 0x6B;
constexpr UINT kKeypadMinus = 0x6D;

class PlanViewSwitchesTest : public PlanInputTest {
 protected:
  void SetUp() override {
    PlanInputTest::SetUp();
    Show(FixturePlan());
  }
  CVelmoApp& App() { return *app_; }
  bool Enabled(UINT id) { return App().IsCommandEnabled(id) != 0; }
  void Post(UINT id) {
    Frame().PostMessage(WM_COMMAND, id, 0);
    Pump();
    Drain();
  }
  LONG Options(int row) { return HeadlineAt(row).m_wFlags; }
};

// The text of the item in the menu, searched through every sub-menu; empty when it is missing.
std::string ItemPath(HMENU menu, UINT id, const std::string& path = "") {
  for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
    char text[128] = {};
    ::GetMenuString(menu, static_cast<UINT>(i), text, sizeof text, MF_BYPOSITION);
    if (const HMENU sub = ::GetSubMenu(menu, i)) {
      if (std::string found = ItemPath(sub, id, path + text + " > "); !found.empty()) return found;
    } else if (::GetMenuItemID(menu, i) == id) {
      return path + text;
    }
  }
  return "";
}

TEST(VelmoViewMenu, TheHeadlineAndViewItemsSitInTheirMenus) {
  gui::EnsureApplication();
  const HMENU menu = BuildPlanMenu(false, false, false);
  const std::string view = "&Ansicht > ";
  const std::string headlines =
      "&\xDC"
      "berschriften > ";
  const std::string levels = headlines + "Die unbeliebten Ebenen > ";
  const std::string recommended = headlines + "&Anzeige f\xFCr Empfehlung > ";
  const struct {
    UINT id;
    std::string path;
  } cases[] = {
      {1117, view + "&Ebenen verdecken"},
      {3016, view + "Spinbuttons bei Anzahl &Tage verdecken"},
      {3006, view + "Spaltenbreite normal"},
      {3007, view + "Spaltenbreite optimal\tF11"},
      {3037, view + "&Nullwerte anzeigen"},
      {3009, view + "Anzeige pro 100 g"},
      {3005, view + "Anzeige pro Menge"},
      {3113, view + "Anzeige in gleicher Ma\xDF"
                    "einheit\tShift+F11"},
      {3114, view + "Bewertung f\xFCr Energietr\xE4ger"},
      {3124, view + "Tagesdurchschnitt anzeigen"},
      {3012, view + "&Inhaltsstoffe einer Position anzeigen...\tF6"},
      {3061, view + "Inhaltsstoffe des Plans ausw\xE4hlen...\tAlt+F11"},
      {3038, view + "Alle &\xDC"
                    "berschriften neuberechnen\tStrg+R"},
      {3003, view + "&Alles neuberechnen\tStrg+F5"},
      {3039, "&Bearbeiten > Vor aktueller Zeile einf\xFCgen\tStrg+B"},
      // Ctrl+O belongs to Open: the Word options name no key.
      {57601,
       "&Datei > &\xD6"
       "ffnen...\tStrg+O"},
      {3161,
       "&Datei > Optionen f\xFCr Plan in die Textverarbeitung..."},
      {3026, recommended + "Hesk-&Empfehlung"},
      {3066, recommended + "Fuzzybalken 2000"},
      {3112, recommended + "Tagesdurchschnitt anzeigen"},
      {3056, levels + "A&nsicht Ebene > &einblenden\t+"},
      {3057, levels + "A&nsicht Ebene > &ausblenden\t-"},
      {3054, levels + "Anzahl &Tage f\xFCr Empfehlung > &0, z. B. Mahlzeit"},
      {3051, levels + "Anzahl &Tage f\xFCr Empfehlung > &2"},
      {3052, levels + "Anzahl &Tage f\xFCr Empfehlung > &Woche"},
      {3053, levels + "Anzahl &Tage f\xFCr Empfehlung > &individuell..."},
      {3043, levels + "&Ebene > &1"},
      {3048, levels + "&Ebene > &6"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.path, ItemPath(menu, c.id)) << c.id;
  // Alt and the letter: "&Datei", "&Bearbeiten", "&Ansicht", "&Hilfe"; no menu for other letters.
  const std::pair<UINT, int> mnemonics[] = {{'D', 0}, {'B', 1}, {'A', 3}, {'H', 4}, {'Q', -1}, {VK_F4, -1}};
  for (const auto& [key, position] : mnemonics) EXPECT_EQ(position, MenuMnemonicPosition(menu, key)) << key;
  ::DestroyMenu(menu);
}

// The rules by the current row: a food row, headlines of 0, 1, 5 and 7 days, one for two persons, a folded
// one, and a protected plan.
TEST_F(PlanViewSwitchesTest, TheRulesFollowTheCurrentHeadlineItsDaysThePersonsAndTheEditFlag) {
  struct Case {
    const char* what;
    int row, days, persons, can_edit;
    bool fold;
    bool flags, averages, values, unfold, folds;
  };
  const Case cases[] = {
      {"food row", 2, -1, 1, 1, false, false, false, false, false, false},
      {"0 days", 0, 0, 1, 1, false, false, false, true, false, true},
      {"1 day", 0, 1, 1, 1, false, true, false, true, false, true},
      {"1 day, 2 persons", 0, 1, 2, 1, false, true, true, true, false, true},
      {"5 days", 0, 5, 1, 1, false, true, true, true, false, true},
      {"7 days", 0, 7, 1, 1, false, true, true, true, false, true},
      {"7 days, protected", 0, 7, 1, 0, false, false, false, false, false, true},
      {"folded", 1, -1, 1, 1, true, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    App().m_bCanEdit = 1;
    if (c.days >= 0) Grid().SetDaysOfRow(c.row, c.days);
    if (c.fold) Grid().ToggleFold(c.row);
    Plan().m_header.m_nValue1 = c.persons;
    App().m_bCanEdit = c.can_edit;
    Go(1, c.row);
    for (const UINT id : kFlags) EXPECT_EQ(c.flags, Enabled(id)) << c.what << " " << id;
    for (const UINT id : kDailyAverages) EXPECT_EQ(c.averages, Enabled(id)) << c.what << " " << id;
    for (const UINT id : kHeadlineValues) EXPECT_EQ(c.values, Enabled(id)) << c.what << " " << id;
    EXPECT_EQ(c.unfold, Enabled(3056)) << c.what;
    EXPECT_EQ(c.folds, Enabled(3057)) << c.what;
    for (const UINT id : kSwitches) EXPECT_TRUE(Enabled(id)) << c.what << " " << id;
    if (c.fold) Grid().ToggleFold(c.row);
  }
}

// "5, &individuell..." with its check on a headline of 5 days; the days' and levels' checks.
TEST_F(PlanViewSwitchesTest, TheDaysAndLevelItemsShowTheCurrentHeadlinesValues) {
  struct Case {
    int row, days;
    std::string caption;
    std::vector<UINT> checked;
  };
  const std::string plain = "&individuell...";
  const Case cases[] = {
      {0, 5, "5, " + plain, {3053, 3043}}, {0, 7, plain, {3052, 3043}}, {0, 0, plain, {3054, 3043}},
      {0, 2, plain, {3051, 3043}},         {1, 1, plain, {3050, 3045}},
  };
  const std::vector<UINT> items = {3054, 3050, 3051, 3052, 3053, 3043, 3044, 3045, 3046, 3047, 3048};
  for (const Case& c : cases) {
    Grid().SetDaysOfRow(c.row, c.days);
    Go(1, c.row);
    EXPECT_EQ(c.caption, App().PlanCommandCaption(3053).str()) << c.days;
    for (const UINT id : items) {
      const bool checked = std::find(c.checked.begin(), c.checked.end(), id) != c.checked.end();
      EXPECT_EQ(checked ? 1 : 0, App().PlanCommandCheck(id)) << c.days << " item " << id;
    }
  }
  // A food row takes the level of the headline above it.
  Go(1, 3);
  EXPECT_EQ(1, App().PlanCommandCheck(3045));
  EXPECT_EQ(0, App().PlanCommandCheck(3043));
}

// Days and levels from the menu change the headline as one undo step; a display flag toggles the analysis
// line; none of them on a protected plan, not even posted.
TEST_F(PlanViewSwitchesTest, TheHeadlineCommandsChangeTheHeadlineOnlyOnAPlanThatMayBeEdited) {
  Go(1, 0);
  App().m_bCanEdit = 0;
  const std::vector<BYTE> before = Archived(Plan());
  for (const UINT id : {3052u, 3046u, 3030u, 3124u}) Post(id);
  EXPECT_EQ(before, Archived(Plan()));
  EXPECT_FALSE(Doc().IsModified());

  App().m_bCanEdit = 1;
  const int steps = StepCount();
  Command(3052);
  EXPECT_EQ(7, HeadlineAt(0).m_wDays);
  Command(3045);
  EXPECT_EQ(5, HeadlineAt(0).m_nLevel);
  EXPECT_EQ(steps + 2, StepCount());
  EXPECT_TRUE(Doc().IsModified());
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(3, HeadlineAt(0).m_nLevel);
  Command(ID_EDIT_UNDO);
  EXPECT_EQ(1, HeadlineAt(0).m_wDays);

  Command(3052);
  const int percent = App().PlanCommandCheck(3030);
  const int average = App().PlanCommandCheck(3112);
  Command(3030);
  EXPECT_EQ(1 - percent, App().PlanCommandCheck(3030));
  EXPECT_EQ(1 - percent, (Options(0) & kBeamPercentValue) ? 1 : 0) << "the headline keeps the flag";
  // The view's "Tagesdurchschnitt anzeigen" is the popup's.
  Command(3124);
  EXPECT_EQ(1 - average, App().PlanCommandCheck(3112));
  EXPECT_EQ(App().PlanCommandCheck(3112), App().PlanCommandCheck(3124));
}

// The switches change how the plan is shown, also on a protected plan, and keep their settings.
TEST_F(PlanViewSwitchesTest, TheDisplaySwitchesToggleTheGridAndStoreTheirSettings) {
  App().m_bCanEdit = 0;
  MyCug& grid = Grid();
  // Each toggle twice: the flag flips, the item's check and the setting follow it.
  struct Case {
    UINT command;
    int MyCug::*flag;
    LONG setting;  // 0 none
  };
  const Case cases[] = {
      {3037, &MyCug::m_bShowZeroValues, 10082}, {3114, &MyCug::m_bEnergySourceValuation, 10086},
      {3113, &MyCug::m_bSameUnits, 10084},      {3016, &MyCug::m_bHideDaysColumn, 0},
      {1117, &MyCug::m_bHideLevel, 0},
  };
  for (const Case& c : cases)
    for (int twice = 0; twice < 2; ++twice) {
      const int before = grid.*c.flag;
      Command(c.command);
      EXPECT_EQ(!before, grid.*c.flag != 0) << c.command;
      EXPECT_EQ(grid.*c.flag, App().PlanCommandCheck(c.command)) << c.command;
      if (c.setting) {
        EXPECT_EQ(grid.*c.flag, KTGetIniIntegerSimple(c.setting)) << c.command;
      }
    }
  // Per 100 g (setting 10083 on) or per amount, the two items checked as radio buttons.
  for (const bool per_100g : {true, false, true}) {
    Command(per_100g ? 3009 : 3005);
    EXPECT_EQ(per_100g ? 0 : 1, grid.m_bPerAmount);
    EXPECT_EQ(per_100g ? 1 : 0, KTGetIniIntegerSimple(10083));
    EXPECT_EQ(per_100g ? 1 : 0, App().PlanCommandCheck(3009));
    EXPECT_EQ(per_100g ? 0 : 1, App().PlanCommandCheck(3005));
  }
  // Hidden levels show no level text, shown ones the level.
  ASSERT_EQ(1, grid.m_bHideLevel);
  EXPECT_TRUE(CellTextOf(grid, 0, 0).IsEmpty());
  Command(1117);
  EXPECT_FALSE(CellTextOf(grid, 0, 0).IsEmpty());
  Command(1117);
  // The analysis painter follows the per-amount switch with each same-unit toggle.
  Command(3113);
  EXPECT_EQ(grid.m_bPerAmount != 0, CAnalysisPainter::Instance().m_unitSwitch);
  Command(3113);
  // The widths: normal, then optimal; a plan with a column layout of its own checks neither.
  Command(3006);
  EXPECT_EQ((std::vector<int>{1, 0}), (std::vector<int>{App().PlanCommandCheck(3006), App().PlanCommandCheck(3007)}));
  Command(3007);
  EXPECT_EQ((std::vector<int>{0, 1}), (std::vector<int>{App().PlanCommandCheck(3006), App().PlanCommandCheck(3007)}));
  Plan().m_header.m_strVersion = "7";
  EXPECT_EQ((std::vector<int>{0, 0}), (std::vector<int>{App().PlanCommandCheck(3006), App().PlanCommandCheck(3007)}));
  EXPECT_FALSE(Doc().IsModified());
}

// F11, Shift+F11, Ctrl+B, Ctrl+F5 and the keypad's + and - reach their commands.
TEST_F(PlanViewSwitchesTest, TheKeysReachTheirCommands) {
  MyCug& grid = Grid();
  Go(1, 1);
  Key(kKeypadMinus);
  ASSERT_TRUE(HeadlineAt(1).IsFolded()) << "keypad - folds";
  Key(kKeypadPlus);
  EXPECT_FALSE(HeadlineAt(1).IsFolded()) << "keypad + unfolds";
  const int rows = grid.GetRowCount();
  Go(1, 5);
  Key(kKeypadMinus);
  Go(1, 1);
  Key(kKeypadMinus);
  ASSERT_EQ(rows - 4, grid.GetRowCount());
  Key(VK_F5, MK_CONTROL);
  EXPECT_EQ(rows, grid.GetRowCount()) << "Ctrl+F5 unfolds every headline";
  EXPECT_FALSE(HeadlineAt(1).IsFolded());
  EXPECT_FALSE(HeadlineAt(5).IsFolded());

  App().m_bCanEdit = 0;  // none of them changes the plan
  Key(VK_F11);
  EXPECT_EQ(1, grid.m_bOptimalWidths);
  const int same_units = grid.m_bSameUnits;
  Key(VK_F11, MK_SHIFT);
  EXPECT_NE(same_units, grid.m_bSameUnits);
  Key('B', MK_CONTROL);
  EXPECT_EQ(1, grid.m_bInsertBeforeRow);
  EXPECT_EQ(1, App().PlanCommandCheck(3039));
  Key('B', MK_CONTROL);
  EXPECT_EQ(0, grid.m_bInsertBeforeRow);
  // Folding a food row's headline: the keypad's - on a food does nothing.
  Go(1, 2);
  Key(kKeypadMinus);
  EXPECT_EQ(rows, grid.GetRowCount());
}

// The plan window's keys: every one of the table a counsellor knows, with its command; Ctrl+O opens the
// client choice as Alt+O does (the Word options keep their menu item).
TEST(VelmoKeys, EveryKeyStandsForItsCommand) {
  const struct {
    BYTE modifiers;
    UINT key, command;
  } keys[] = {
      {FCONTROL, 'A', 3019},
      {FCONTROL, 'B', 3039},
      {FCONTROL, 'C', 57634},
      {FCONTROL, 'K', 3072},
      {FCONTROL, 'N', 57600},
      {FALT, 'N', 3130},
      {FCONTROL, 'O', 57601},
      {FALT, 'O', 57601},
      {FCONTROL, 'P', 57607},
      {FCONTROL, 'S', 57603},
      {FCONTROL, 'V', 57637},
      {FALT, 'V', 3131},
      {FCONTROL, 'W', 3111},
      {FALT, 'W', 3128},
      {FCONTROL, 'X', 57635},
      {FCONTROL, 'Y', 57644},
      {FCONTROL, 'Z', 57643},
      {FALT, VK_BACK, 57643},
      {FCONTROL, VK_DELETE, 1106},
      {FSHIFT, VK_DELETE, 57635},
      {FCONTROL, VK_INSERT, 57634},
      {FSHIFT, VK_INSERT, 57637},
      {FCONTROL, VK_UP, 1107},
      {FCONTROL, VK_DOWN, 1108},
      {FCONTROL, VK_PRIOR, 1112},
      {FCONTROL, VK_NEXT, 1113},
      {FALT, 'X', 3014},
      {0, VK_F2, 3004},
      {FCONTROL, VK_F2, 3155},
      {FALT, VK_F2, 1115},
      {0, VK_F3, 1105},
      {0, VK_F4, 1110},
      {0, VK_F5, 1111},
      {FCONTROL, VK_F5, 3003},
      {0, VK_F6, 3012},
      {FSHIFT, VK_F6, 3119},
      {FCONTROL | FALT, VK_F6, 3176},
      {0, VK_F7, 3154},
      {0, VK_F8, 3142},
      {0, VK_F9, 1109},
      {0, VK_F11, 3007},
      {FALT, VK_F11, 3061},
      {FSHIFT, VK_F11, 3113},
      {FCONTROL | FALT, VK_F11, 3110},
      {0, VK_F12, 57666},
      {0, VK_F1, 57670},
      {FSHIFT, VK_F1, 57666},
      {0, kKeypadPlus, 3056},
      {0, kKeypadMinus, 3057},
      {FALT, VK_F4, 57665},
      {FCONTROL | FSHIFT, VK_F6, 57681},
      {FCONTROL, VK_F12, 1116},
      {FCONTROL, VK_F1, 57669},
  };
  const std::vector<Accelerator> table = PlanAccelerators();
  for (const auto& k : keys) {
    const auto found = std::find_if(table.begin(), table.end(), [&k](const Accelerator& a) {
      return a.modifiers == k.modifiers && a.key == k.key;
    });
    ASSERT_NE(table.end(), found) << k.key << " with " << int(k.modifiers);
    EXPECT_EQ(k.command, found->command) << k.key << " with " << int(k.modifiers);
  }
}

// "ENGLISH" buttons post the command of their picture under its rule, the context help's too.
TEST_F(PlanViewSwitchesTest, TheEnglishButtonsPostTheirPicturesCommands) {
  const std::vector<UINT> slots = ToolBarButtons(false);
  for (std::size_t i = 0; i < slots.size(); ++i)
    EXPECT_EQ(slots[i], EnglishButtonCommand(57000 + static_cast<UINT>(i))) << i;
  EXPECT_EQ(0u, EnglishButtonCommand(57000 + static_cast<UINT>(slots.size())));
  EXPECT_TRUE(Frame().IsCommandEnabled(57011));
  EXPECT_FALSE(Frame().IsCommandEnabled(57006)) << "nothing copied";
  EXPECT_TRUE(Frame().IsCommandEnabled(57000));
  App().m_hMenuDialog = Frame().GetSafeHwnd();
  EXPECT_FALSE(Frame().IsCommandEnabled(57000)) << "New and Open belong to the menu dialog then";
  EXPECT_FALSE(Frame().IsCommandEnabled(57001));
  App().m_hMenuDialog = 0;
  Go(1, 0);
  const int rows = Grid().GetRowCount();
  Post(57015);  // F9's button
  EXPECT_EQ(rows + 1, Grid().GetRowCount());
  App().m_bCanEdit = 0;
  Post(57015);
  EXPECT_EQ(rows + 1, Grid().GetRowCount()) << "the menu command's own rule holds";
}

}  // namespace
}  // namespace velmo_test

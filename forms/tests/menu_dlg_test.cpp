// The menu dialog in a shell frame: its start section, section switches with the working mode, the enabling
// rules, hints, the keyboard walk, the mouse, the layout at three frame widths, exit, and backup and restore
// run from its buttons.

#include "menu/menu_dlg.h"

#include <QImage>
#include <ctime>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "backup/restore_driver.h"
#include "brunok/backup.h"
#include "brunok/startup.h"
#include "common/arrays/growable_arrays.h"
#include "common/text/import_options.h"
#include "forms_fixture.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "gui/surface.h"
#include "gui/system_metrics.h"
#include "gui/window_placement.h"
#include "gui_controls/dialog_driver.h"
#include "gui_dialogs/file_dialog_answers.h"
#include "gui_display/input.h"
#include "gui_frame/frame.h"
#include "library/km_codes.h"
#include "lintra/lintra.h"
#include "tamsil/tamsil.h"
#include "test_paths.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

// The last test scripts the dialog with this id. The id below it names the list whose row 0 the
// script selects.
constexpr int kBackupDialog = 102;
constexpr int kBackupList = 1002;

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// Opened in binary so that no line end is translated and two files compare byte for byte. A file
// that cannot be opened reads as an empty string, so a caller that compares two files has to check
// first that they exist.
std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The ids of the run commands in the order they ran, shared by the Record functions and the tests.
// TearDown empties it, so a test finds just its own runs.
std::vector<int>& Ran() {
  static std::vector<int> ran;
  return ran;
}

// The buttons whose forms and runs come later.
constexpr int kLaterButtons[] = {1234, 1248, 1233, 1235, 1238, 1239, 1240, 1249, 1241, 1242, 1243, 1244, 1245};

// A command is called with the menu alone and is not told which button ran it. The id is therefore
// a template argument, which gives each button a function of its own.
template <int id>
void Record(CMenuDlg&) {
  Ran().push_back(id);
}

// The ids are template arguments and must be constants, so a loop over kLaterButtons cannot do
// this. The thirteen ids here have to match that array, because TearDown unregisters by the array:
// an id added only here would stay registered for the next test.
void RegisterLaterCommands() {
  SetMenuCommand(1234, Record<1234>), SetMenuCommand(1248, Record<1248>), SetMenuCommand(1233, Record<1233>);
  SetMenuCommand(1235, Record<1235>), SetMenuCommand(1238, Record<1238>), SetMenuCommand(1239, Record<1239>);
  SetMenuCommand(1240, Record<1240>), SetMenuCommand(1249, Record<1249>), SetMenuCommand(1241, Record<1241>);
  SetMenuCommand(1242, Record<1242>), SetMenuCommand(1243, Record<1243>), SetMenuCommand(1244, Record<1244>);
  SetMenuCommand(1245, Record<1245>);
}

// Opens the real menu in a test frame, with recording commands in place of the forms. Tests
// usually store the section in setting 10074, call Open, send messages to the menu and then read
// the menu's state, frame_'s records and Ran().
class MenuDialogTest : public ShellFormsTest {
 protected:
  // Commands and menu are installed before a test can call Open. The frame's place and size are
  // the base of numbers expected later, such as the menu's corner at 103, 51 and the size 1024 by
  // 600 that stays when the plan window moves.
  void SetUp() override {
    ShellFormsTest::SetUp();
    // An ASSERT inside a called function leaves only that function. The wrapper makes SetUp stop
    // as well instead of going on without a database.
    ASSERT_NO_FATAL_FAILURE(OpenDatabase());
    // The layout's branch for versions below 6, as this platform answers.
    ASSERT_LT(KTGetIniIntegerSimple(10066), 6);
    RegisterLaterCommands();
    InstallMenuDialog();
    frame_.keep_system_commands = true;
    ASSERT_NO_FATAL_FAILURE(ShowShellFrame(100, 50, 1024, 600));
  }
  // Commands, restore run and name clock are set through free functions and outlive the menu, so
  // they are taken back here; otherwise the next test would start with this one's. The shell is
  // closed last.
  void TearDown() override {
    for (const int id : kLaterButtons) SetMenuCommand(id, nullptr);
    SetMenuRestoreRun(nullptr);
    SetBackupNameClock(nullptr);
    Ran().clear();
    CloseShell();
  }
  // The menu is found through Forms().menu, which OpenMenu fills. The check is an EXPECT because
  // an ASSERT cannot be used in a function that returns a value. Messages are pumped before the
  // return, so posted work of the opening is done. The reference ends with LintraCloseMenuDlg, so
  // loops that close the menu call Open again.
  CMenuDlg& Open() {
    OpenMenu();
    auto* menu = dynamic_cast<CMenuDlg*>(Forms().menu);
    EXPECT_NE(nullptr, menu);
    Pump();
    return *menu;
  }
  static int Focused() { return ::GetDlgCtrlID(::GetFocus()); }
  static bool Enabled(CMenuDlg& menu, int id) { return ::IsWindowEnabled(::GetDlgItem(menu.m_hWnd, id)); }
  static bool Visible(CMenuDlg& menu, int id) { return ::IsWindowVisible(::GetDlgItem(menu.m_hWnd, id)); }
  // Both rectangles come in screen coordinates; taking off the menu's corner makes the result
  // relative to the menu. With the menu at 103, 51, a caption at 113, 57 gives 10, 6. Tests use
  // these values together with Band() and mouse points, which works while the client area starts
  // at the window's corner.
  static CRect Place(CMenuDlg& menu, int id) {
    CRect rect;
    ::GetWindowRect(::GetDlgItem(menu.m_hWnd, id), &rect);
    CRect origin;
    ::GetWindowRect(menu.m_hWnd, &origin);
    rect.OffsetRect(-origin.left, -origin.top);
    return rect;
  }
  // Each line ends with a bar, so the comparison covers where a caption breaks as well as its
  // words: two lines give "Klienten-|daten|".
  static CString Captions(CMenuDlg& menu, int id) {
    CString text;
    for (const char* line : menu.Button(id)->CaptionLines()) text += CString(line) + "|";
    return text;
  }
  // A point inside the caption of the tab, in the menu's client coordinates.
  static CPoint InTab(CMenuDlg& menu, int section) {
    // Indexed by section. The ids are not in rising order: section 0 has 1348 and section 1 has
    // 1347.
    const int captions[] = {1348, 1347, 1349, 1350};
    const CRect rect = Place(menu, captions[section]);
    // Two pixels below the top is inside the caption whether the tab is active or not, although an
    // active one starts one pixel lower.
    return CPoint(rect.left + rect.Width() / 2, rect.top + 2);
  }
};

}  // namespace

TEST_F(MenuDialogTest, TheLastSectionAndButtonComeBackOnlyFromAValidSetting) {
  struct Case {
    LONG section;
    LONG button;
    int expected_section;
    int expected_focus;
  };
  // Section 4 is one past the last and -7 lies below the first. Both open section 0, and the
  // stored button is dropped too: focus goes to 1234 although 1235 is in that section. In section
  // 3 the button -1 names none, so the section's first button 1245 gets the focus.
  for (const Case& c : {Case{0, 1235, 0, 1235}, Case{1, 1233, 1, 1233}, Case{2, 1243, 2, 1243}, Case{3, -1, 3, 1245},
                        Case{4, 1235, 0, 1234}, Case{-7, 1235, 0, 1234}, Case{-1, 1235, 0, 1234}}) {
    SCOPED_TRACE(c.section);
    // Both settings have to be stored before Open, since the opening menu takes its section and
    // button from them.
    KTSetIniInteger(10074, c.section);
    KTSetIniInteger(10063, c.button);
    CMenuDlg& menu = Open();
    EXPECT_EQ(c.expected_section, menu.ActiveSection());
    EXPECT_EQ(c.expected_focus, Focused());
    LintraCloseMenuDlg();
    // Closing keeps the section for the next start, unless the setting says -1.
    EXPECT_EQ(c.section == -1 ? -1 : c.expected_section, KTGetIniIntegerSimple(10074));
  }
}

TEST_F(MenuDialogTest, TheClientAndPlanSectionsSwitchTheWorkingModeAndCaptions) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  // These three buttons stand in the rows of both sections 0 and 1, and their captions tell which
  // of the two is shown.
  const CString client = Captions(menu, 1233) + Captions(menu, 1235) + Captions(menu, 1238);
  EXPECT_EQ(CString("Klienten-|daten|Verzehrs-|protokoll|Plan f\xFCr|Klient|"), client);
  EXPECT_EQ(0, KTGetGV());
  struct Step {
    int section;
    LONG mode;
    const char* captions;
  };
  // The order matters: section 2 is entered from section 1 and must leave the mode at 1, and only
  // the return to section 0 sets it back. Section 2 has no captions to compare because the three
  // buttons are not in its row.
  for (const Step& step : {Step{1, 1, "Plan, GV-|daten|GV-LM-|Hilfsliste|Plan f\xFCr|GV|"}, Step{2, 1, nullptr},
                           Step{0, 0, "Klienten-|daten|Verzehrs-|protokoll|Plan f\xFCr|Klient|"}}) {
    SCOPED_TRACE(step.section);
    menu.SelectSection(step.section);
    EXPECT_EQ(step.mode, KTGetGV());
    KTReReadGV();
    EXPECT_EQ(step.mode, KTGetGV()) << "the mode reaches the settings file";
    if (step.captions) {
      EXPECT_EQ(CString(step.captions), Captions(menu, 1233) + Captions(menu, 1235) + Captions(menu, 1238));
    }
  }
  // The consumption hint follows the caption set.
  for (const auto& [section, hint] : {std::pair{1, 15200033}, {0, 15200003}}) {
    menu.SelectSection(section);
    // Hints given during the section switch must not count, since the check below wants exactly
    // one.
    frame_.hints.clear();
    ::SendMessage(::GetDlgItem(menu.m_hWnd, 1235), WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(std::vector<int>{hint}, frame_.hints);
  }
}

TEST_F(MenuDialogTest, ButtonsWithoutTheirFormStayDisabled) {
  // SetUp has registered a command for each of these, so they are removed before the menu opens.
  for (const int id : kLaterButtons) SetMenuCommand(id, nullptr);
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  // Even the request to enable everything must leave a button without a command disabled, while
  // the seven others below come on.
  menu.EnableAll(1);
  for (const int id : kLaterButtons) EXPECT_FALSE(Enabled(menu, id)) << id;
  for (const int id : {1246, 1247, 1237, 1236, 1344, 1345, 1346}) EXPECT_TRUE(Enabled(menu, id)) << id;
  // The backup and restore buttons belong to section 3's row, so their visibility can only be
  // checked after this switch.
  menu.SelectSection(3);
  for (const int id : {1246, 1247}) EXPECT_TRUE(Visible(menu, id) && Enabled(menu, id)) << id;
}

TEST_F(MenuDialogTest, ThePlanStateKeepsTheOptimisationButtonsOff) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  struct Case {
    const char* name;
    void (*act)(CMenuDlg&);
    bool optimisation_on;
  };
  // The first four actions must leave the plan state in force, each by a different way that
  // enables buttons. The last one, a form's button, ends it. The lambdas capture nothing and so
  // convert to the plain function pointer.
  const Case cases[] = {
      {"EnableAll", [](CMenuDlg& m) { m.EnableAll(1); }, false},
      {"EnableButtons", [](CMenuDlg& m) { m.EnableButtons(1); }, false},
      {"a planner run's end", [](CMenuDlg& m) { m.EnableForPlannerRun(1); }, false},
      {"the analysis button", [](CMenuDlg& m) { m.SendMessage(WM_COMMAND, 1239, 0); }, false},
      {"a form button", [](CMenuDlg& m) { m.SendMessage(WM_COMMAND, 1233, 0); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Entered anew for each case, so that no case depends on the state the one before it left.
    menu.EnterPlanState();
    c.act(menu);
    EXPECT_EQ(c.optimisation_on, Enabled(menu, 1240));
    EXPECT_EQ(c.optimisation_on, Enabled(menu, 1249));
    // The plan state reads 2 while it lasts and 0 once the form's button has ended it.
    EXPECT_EQ(c.optimisation_on ? 0 : 2, menu.PlanState());
    EXPECT_TRUE(Enabled(menu, 1239));
  }
  // Just the two cases that send WM_COMMAND reach a registered command, in the table's order; the
  // three direct calls run none.
  EXPECT_EQ((std::vector<int>{1239, 1233}), Ran());
}

TEST_F(MenuDialogTest, EveryButtonNamesItsHint) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  // Two hints are shared: 1240 and 1249 give the same one, and so do 1236 and 1346. The move is
  // sent straight to the control, so buttons of sections that are hidden now are checked too.
  const std::pair<int, int> hints[] = {
      {1234, 15200000}, {1248, 15200112}, {1233, 15200001}, {1235, 15200003}, {1238, 15200002},
      {1239, 15200004}, {1240, 15200005}, {1249, 15200005}, {1241, 15200010}, {1242, 15200011},
      {1243, 15200012}, {1244, 15200013}, {1245, 15200014}, {1246, 15200015}, {1247, 15200016},
      {1237, 15200091}, {1236, 15200090}, {1344, 15200098}, {1345, 15200111}, {1346, 15200090},
  };
  for (const auto& [id, hint] : hints) {
    frame_.hints.clear();
    ::SendMessage(::GetDlgItem(menu.m_hWnd, id), WM_MOUSEMOVE, 0, 0);
    EXPECT_EQ(std::vector<int>{hint}, frame_.hints) << id;
  }
}

TEST_F(MenuDialogTest, TheMouseHintsTabsOnceAndTheBackgroundEveryTime) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  // Two pixels under the band and two from the left edge, which is left of the first button at x
  // 6.
  const CPoint background(menu.Band().left + 2, menu.Band().bottom + 2);
  struct Move {
    CPoint point;
    std::vector<int> hints;
    int hover;
  };
  // Each move starts from the hover the one before it left, so the order is part of the test. The
  // second move stays in tab 0 and gives no hint, whereas the second one on the background gives
  // its hint again. Hover 4 stands for the background, 0 to 3 for the tabs.
  const Move moves[] = {
      {InTab(menu, 0), {15200211}, 0},
      {CPoint(InTab(menu, 0).x + 3, InTab(menu, 0).y), {}, 0},
      {InTab(menu, 3), {15200204}, 3},
      {background, {15200200}, 4},
      {CPoint(background.x + 1, background.y), {15200200}, 4},
      {InTab(menu, 1), {15200222}, 1},
      {InTab(menu, 2), {15200213}, 2},
  };
  for (const Move& move : moves) {
    frame_.hints.clear();
    menu.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(move.point.x, move.point.y));
    EXPECT_EQ(move.hints, frame_.hints) << move.point.x << "," << move.point.y;
    EXPECT_EQ(move.hover, menu.HoverSection());
  }
  // A press on a tab selects its section.
  menu.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(InTab(menu, 2).x, InTab(menu, 2).y));
  EXPECT_EQ(2, menu.ActiveSection());
  EXPECT_EQ(1241, Focused());
}

TEST_F(MenuDialogTest, DraggingTheMenuMovesTheFrameUnlessItIsMaximised) {
  // Section 3's row starts at x 528 in a frame of 1024, which leaves bare background under the
  // point where the drag begins.
  KTSetIniInteger(10074, 3);
  struct Case {
    bool maximised;
    int distance;
    bool moves;
  };
  // The distances lie on both sides of the threshold: 3 pixels are still a click and 5 are a drag.
  // In the maximised frame even 10 pixels move nothing, as the press does not start a drag there.
  for (const Case& c : {Case{false, 3, false}, Case{false, 5, true}, Case{true, 10, false}}) {
    SCOPED_TRACE(c.distance);
    frame_.ShowWindow(c.maximised ? SW_MAXIMIZE : SW_RESTORE);
    CMenuDlg& menu = Open();
    frame_.system_commands.clear();
    const CPoint start(menu.Band().left + 20, menu.Band().bottom + 2);
    menu.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(start.x, start.y));
    EXPECT_EQ(!c.maximised, menu.Dragging());
    menu.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(start.x, start.y + c.distance));
    Pump();
    const std::vector<std::pair<UINT, LPARAM>> expected =
        c.moves ? std::vector<std::pair<UINT, LPARAM>>{{SC_MOVE, 0x006D0062}} : std::vector<std::pair<UINT, LPARAM>>{};
    EXPECT_EQ(expected, frame_.system_commands);
    menu.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(start.x, start.y));
    EXPECT_FALSE(menu.Dragging());
    LintraCloseMenuDlg();
  }
}

TEST_F(MenuDialogTest, TheKeyboardWalksTheSectionsButtons) {
  struct Case {
    const char* name;
    int section;
    int from;
    UINT key;
    UINT keys;
    bool plan_state;
    int section_after;
    int focus_after;
  };
  // The walk goes through the section's buttons, then Exit (1236), then Help (1237), and on to the
  // next section's first button; after section 3 comes section 0. Backwards from 1234 it therefore
  // ends on Help in section 3. In the plan state 1240 is disabled, so Tab from 1239 goes straight
  // to 1236. 1249 is not part of this order.
  const Case cases[] = {
      {"Ctrl+Tab in section 3", 3, 1245, VK_TAB, MK_CONTROL, false, 0, 1234},
      {"Shift+Tab on the first button", 0, 1234, VK_TAB, MK_SHIFT, false, 3, 1237},
      {"Tab on Analyse", 0, 1239, VK_TAB, 0, false, 0, 1240},
      {"Tab on Analyse in the plan state", 0, 1239, VK_TAB, 0, true, 0, 1236},
      {"Shift+Tab on Exit", 1, 1236, VK_TAB, MK_SHIFT, false, 1, 1240},
      {"Shift+Tab on Exit in the plan state", 1, 1236, VK_TAB, MK_SHIFT, true, 1, 1239},
      {"Tab on Help", 2, 1237, VK_TAB, 0, false, 3, 1245},
      {"Right", 2, 1241, VK_RIGHT, 0, false, 2, 1242},
      {"Left", 2, 1242, VK_LEFT, 0, false, 2, 1241},
      {"Ctrl+Left", 2, 1242, VK_LEFT, MK_CONTROL, false, 1, 1248},
      {"a button off the order is left to the dialog", 0, 1249, VK_TAB, 0, false, 0, 1237},
  };
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // One menu serves all cases, so each sets its own start. The section comes first because the
    // switch moves the focus and, as the case after a plan-state one shows, makes 1240 reachable
    // again. The plan state and the focus follow it.
    menu.SelectSection(c.section);
    if (c.plan_state) menu.EnterPlanState();
    ::SetFocus(::GetDlgItem(menu.m_hWnd, c.from));
    // A hidden or disabled button would not take the focus, and the key would then test another
    // button than the case names.
    ASSERT_EQ(c.from, Focused());
    ASSERT_TRUE(gui::input::KeyPress(menu.m_hWnd, c.key, c.keys));
    gui::input::KeyRelease(menu.m_hWnd, c.key, c.keys);
    Pump();
    EXPECT_EQ(c.section_after, menu.ActiveSection());
    EXPECT_EQ(c.focus_after, Focused());
    // True for one case, plain Tab on 1239 in the plan state: the button the menu remembers must
    // be the one reached past the disabled 1240.
    if (c.plan_state && c.key == VK_TAB && !c.keys) {
      EXPECT_EQ(1236, menu.LastButton());
    }
  }
  // Enter runs the focused button's command.
  menu.SelectSection(2);
  ::SetFocus(::GetDlgItem(menu.m_hWnd, 1242));
  // The check below wants 1242 alone, so it also shows that none of the walking keys before ran a
  // command.
  gui::input::KeyPress(menu.m_hWnd, VK_RETURN);
  EXPECT_EQ(std::vector<int>{1242}, Ran());
}

TEST_F(MenuDialogTest, AMoveToTheScreenEdgeLaysTheMenuOutAgain) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  const CRect home = [&] {
    CRect rect;
    menu.GetWindowRect(&rect);
    return rect;
  }();
  struct Case {
    int x;
    int y;
    bool relaid;
  };
  // Touching the left edge or the top edge is enough to send the menu back to where it was laid
  // out. Away from both it stays where it was put, so the case that leaves it displaced comes
  // last.
  for (const Case& c : {Case{0, 70, true}, Case{40, 0, true}, Case{40, 70, false}}) {
    SCOPED_TRACE(c.x * 1000 + c.y);
    ::SetWindowPos(menu.m_hWnd, 0, c.x, c.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Pump();
    CRect now;
    menu.GetWindowRect(&now);
    EXPECT_EQ(c.relaid ? home.TopLeft() : CPoint(c.x, c.y), now.TopLeft());
  }
}

TEST_F(MenuDialogTest, TheLayoutFollowsTheFrameWidth) {
  // Button widths: 88 (large), 116 (extra large), 72 (help), 96 (import), 18 (window buttons); height 40.
  // The frame is normal: B 4, E 0 (below version 6), tab height 22, caption height 15.
  struct Case {
    int frame_width;
    int menu_width;
    // The width of a tab: tab n starts at 6 + n * q. The close button starts at 4 * q + 44 and is
    // 18 wide, so the menu's width is 4 * q + 62, for example 4 * 239 + 62 = 1018.
    int q;
    std::vector<std::pair<int, int>> section_rows[4];  // id, x
    // Help ends 6 pixels before the menu's right edge: 1018 - 6 - 72 = 940. Exit lies one gap of 6
    // and its own width further left: 940 - 6 - 88 = 846.
    int help;
    int exit;
  };
  // Within a row the next x is the last one plus the button's width and a gap of 6: 6 + 88 + 6 =
  // 100, and after the wider 1240 it is 476 + 116 + 6 = 598. Section 0 starts at 6 in all three
  // frames, section 1 at 100 except in the narrowest, and the rows of sections 2 and 3 move right
  // as the tabs widen.
  const Case cases[] = {
      {800,
       794,
       183,
       {{{1234, 6}, {1233, 100}, {1235, 194}, {1238, 288}, {1239, 382}, {1240, 476}, {1249, 598}},
        {{1248, 6}, {1233, 100}, {1235, 194}, {1238, 288}, {1239, 382}, {1240, 476}, {1249, 598}},
        {{1241, 208}, {1242, 302}, {1243, 396}, {1244, 490}},
        {{1245, 304}, {1246, 426}, {1247, 520}}},
       716,
       622},
      {1024,
       1018,
       239,
       {{{1234, 6}, {1233, 100}, {1235, 194}, {1238, 288}, {1239, 382}, {1240, 476}, {1249, 598}},
        {{1248, 100}, {1233, 194}, {1235, 288}, {1238, 382}, {1239, 476}, {1240, 570}, {1249, 692}},
        {{1241, 348}, {1242, 442}, {1243, 536}, {1244, 630}},
        {{1245, 528}, {1246, 650}, {1247, 744}}},
       940,
       846},
      {1920,
       1914,
       463,
       {{{1234, 6}, {1233, 100}, {1235, 194}, {1238, 288}, {1239, 382}, {1240, 476}, {1249, 598}},
        {{1248, 100}, {1233, 194}, {1235, 288}, {1238, 382}, {1239, 476}, {1240, 570}, {1249, 692}},
        {{1241, 908}, {1242, 1002}, {1243, 1096}, {1244, 1190}},
        {{1245, 1424}, {1246, 1546}, {1247, 1640}}},
       1836,
       1742},
  };
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frame_width);
    frame_.MoveWindow(100, 50, c.frame_width, 600);
    for (int section = 0; section < 4; ++section) {
      menu.SelectSection(section);
      CRect window;
      menu.GetWindowRect(&window);
      // The menu lies 3 pixels inside the frame on both sides and 1 below its top, so a frame of
      // 1024 leaves 1018.
      EXPECT_EQ(CRect(103, 51, 103 + c.menu_width, 51 + 76), window);
      EXPECT_EQ(c.menu_width, menu.Width());
      EXPECT_EQ(22, menu.SectionTabHeight());
      for (const auto& [id, x] : c.section_rows[section]) {
        EXPECT_EQ(CPoint(x, 28), Place(menu, id).TopLeft()) << "section " << section << " button " << id;
        EXPECT_TRUE(Visible(menu, id)) << id;
      }
      EXPECT_EQ(CPoint(c.help, 28), Place(menu, 1237).TopLeft());
      EXPECT_EQ(CPoint(c.exit, 28), Place(menu, 1236).TopLeft());
      // The tab width's rounding would put the close button 2 pixels past the menu: the three move left.
      EXPECT_EQ(CPoint(4 * c.q + 10, 2), Place(menu, 1344).TopLeft());
      EXPECT_EQ(CPoint(4 * c.q + 27, 2), Place(menu, 1345).TopLeft());
      EXPECT_EQ(CPoint(4 * c.q + 44, 2), Place(menu, 1346).TopLeft());
      EXPECT_EQ(c.menu_width, Place(menu, 1346).right);
      const int captions[] = {1348, 1347, 1349, 1350};
      for (int tab = 0; tab < 4; ++tab) {
        const int x0 = 6 + tab * c.q;
        // For tab 1 at a tab width of 239, x0 is 245 and the caption runs from 249 to 478. The
        // active tab's caption starts one pixel lower and is one pixel taller.
        const CRect expected = tab == section ? CRect(x0 + 4, 6, x0 + c.q - 6, 21) : CRect(x0 + 4, 5, x0 + c.q - 6, 19);
        EXPECT_EQ(expected, Place(menu, captions[tab])) << "tab " << tab;
      }
      EXPECT_EQ(CRect(0, 23, c.menu_width, 43), menu.Band());
    }
  }
  menu.SelectSection(1);
  frame_.MoveWindow(100, 50, 1024, 600);
  Pump();
  fs::create_directories(quillar_test::kArtifacts);
  gui::SaveWindowImage(menu.m_hWnd, (std::string(quillar_test::kArtifacts) + "/menu_section1.png").c_str());
  menu.SelectSection(0);
  // With section 0 active and the pointer on tab 2, one picture holds the three states checked
  // below: 1348 active, 1349 hovered and 1347 neither.
  menu.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(InTab(menu, 2).x, InTab(menu, 2).y));
  Pump();
  EXPECT_TRUE(gui::SaveWindowImage(menu.m_hWnd, (std::string(quillar_test::kArtifacts) + "/menu.png").c_str()));
  // The active tab in the band's grey, the hovered one in its own colour, the others in the normal grey.
  const QImage image = gui::ComposeWindow(menu.m_hWnd);
  // Qt keeps red in the high byte and RGB() puts it in the low one, so the expected values read
  // blue, green, red: 0xC2D4E0 is red E0, green D4, blue C2.
  auto pixel = [&](CPoint point) {
    const QRgb c = image.pixel(point.x, point.y);
    return RGB(qRed(c), qGreen(c), qBlue(c));
  };
  // One pixel inside the caption's corner, so that the tab's ground is sampled and not its text.
  auto corner = [&](int id) { return Place(menu, id).TopLeft() + CSize(1, 1); };
  EXPECT_EQ(0xA0A0A0u, pixel(corner(1348)));
  EXPECT_EQ(0xC0C0C0u, pixel(corner(1347)));
  EXPECT_EQ(0xC2D4E0u, pixel(corner(1349)));
  EXPECT_EQ(0xA0A0A0u, pixel(CPoint(2, menu.Band().top + 1)));
  EXPECT_EQ(0xC0C0C0u, pixel(CPoint(2, menu.Band().bottom + 1)));
}

// At the widths of a laptop's and a full HD screen, no section's row has two
// visible buttons over each other, and every tab's caption fits its static in the static's font.
TEST_F(MenuDialogTest, NoSectionsButtonsOverlapAndEveryTabCaptionFits) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  const int captions[] = {1348, 1347, 1349, 1350};
  // The three window buttons share their one-pixel edges by their placement; every other pair stays apart.
  auto window_button = [](int id) { return id >= 1344 && id <= 1346; };
  for (const int frame_width : {1366, 1920}) {
    {
      SCOPED_TRACE(frame_width);
      frame_.MoveWindow(0, 0, frame_width, 700);
      Pump();
      for (int section = 0; section < 4; ++section) {
        menu.SelectSection(section);
        Pump();
        std::vector<std::pair<int, CRect>> shown;
        // The range ends before the tab captions, which are checked separately below. Ids without
        // a button give null and are passed over.
        for (int id = 1231; id <= 1346; ++id)
          if (menu.Button(id) && Visible(menu, id)) shown.emplace_back(id, Place(menu, id));
        for (size_t i = 0; i < shown.size(); ++i)
          for (size_t j = i + 1; j < shown.size(); ++j) {
            // With a width of 18, 1344 runs from 4 * q + 10 to 4 * q + 28 while 1345 starts at 4 *
            // q + 27, so these neighbours do intersect by a pixel.
            if (window_button(shown[i].first) && window_button(shown[j].first)) continue;
            CRect both;
            EXPECT_FALSE(both.IntersectRect(shown[i].second, shown[j].second))
                << "section " << section << ": " << shown[i].first << " and " << shown[j].first;
          }
        for (const int id : captions) {
          const HWND caption = ::GetDlgItem(menu.m_hWnd, id);
          CClientDC dc(caption);
          const HFONT font = reinterpret_cast<HFONT>(::SendMessage(caption, WM_GETFONT, 0, 0));
          // A new device context holds the default font, and the text would be measured in that.
          // The caption's own font is selected for the measurement and the old one put back before
          // the context goes.
          CFont* old = font ? dc.SelectObject(CFont::FromHandle(font)) : nullptr;
          CString text;
          menu.GetDlgItemText(id, text);
          const CSize extent = dc.GetTextExtent(text);
          if (old) dc.SelectObject(old);
          const CRect rect = Place(menu, id);
          EXPECT_LE(extent.cx, rect.Width()) << "section " << section << " tab " << id << " \"" << text << "\"";
          EXPECT_LE(extent.cy, rect.Height() + 1) << "tab " << id;
        }
        if (frame_width == 1366) {
          fs::create_directories(quillar_test::kArtifacts);
          gui::SaveWindowImage(menu.m_hWnd, (std::string(quillar_test::kArtifacts) + "/menu_1366_section" +
                                             std::to_string(section) + ".png")
                                                .c_str());
        }
      }
    }
  }
}

// The frame reports its size with its client width, which is its window's width here: the menu stays
// inside the frame, restored and maximised, as when it takes its width from the frame itself.
TEST_F(MenuDialogTest, TheMenuStaysInsideTheFrameThatReportsItsSize) {
  CMenuDlg& menu = Open();
  // The second restored round shows that nothing of the maximised width stays behind.
  for (const bool maximised : {false, true, false}) {
    SCOPED_TRACE(maximised);
    frame_.ShowWindow(maximised ? SW_SHOWMAXIMIZED : SW_RESTORE);
    CRect frame;
    frame_.GetWindowRect(&frame);
    LintraSizeMenuDlg(frame.Width(), frame.Height());
    CRect reported;
    menu.GetWindowRect(&reported);
    // With neither position given, the menu takes its width from the frame itself. This second
    // layout is the measure for the first, which used the size handed in.
    LintraMoveMenuDlg(kKeepValue, kKeepValue);
    CRect derived;
    menu.GetWindowRect(&derived);
    EXPECT_EQ(derived, reported);
    EXPECT_LE(reported.right, frame.right);
    EXPECT_GE(reported.left, frame.left);
  }
}

TEST_F(MenuDialogTest, ExitEndsAtOnceOrAfterThePlanModuleWasToldToClose) {
  KTSetIniInteger(10074, 0);
  window::ManualClock clock;
  // The clock is set for the whole program but lives in this test, so the previous one is put back
  // before the test ends; otherwise a dead pointer would stay set.
  window::Clock* previous = window::SetClock(&clock);
  for (const bool plan : {false, true}) {
    SCOPED_TRACE(plan);
    CMenuDlg& menu = Open();
    FakePlanWindow plan_window;
    if (plan) Forms().plan_window = plan_window.handle;
    frame_.commands.clear();
    menu.SendMessage(WM_COMMAND, 1236, 0);
    Pump();
    // Without a plan window the frame's exit command comes at once. With one, only the plan window
    // has been told so far, and the frame's command waits for the clock.
    EXPECT_EQ(plan ? std::vector<UINT>{} : std::vector<UINT>{57665}, frame_.commands);
    EXPECT_EQ(plan, plan_window.Got(WM_COMMAND, kPlanCommandCloseAndExit));
    clock.Advance(200);
    Pump();
    // Exactly one command in both rounds: the waiting exit has now come, and the immediate one was
    // not sent a second time.
    EXPECT_EQ(std::vector<UINT>{57665}, frame_.commands);
    LintraCloseMenuDlg();
  }
  window::SetClock(previous);
}

TEST_F(MenuDialogTest, MinimiseAndMaximiseActOnTheShellFrame) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  TestForm form;
  form.Create(9301, nullptr);
  // Entered in the slot by hand, so that the menu finds an open form to disable during the change
  // of size.
  Slot(FormSlot::kRecipes) = OpenForm{&form, form.m_hWnd};
  window::ManualClock clock;
  window::Clock* previous = window::SetClock(&clock);
  struct Step {
    int button;
    bool zoomed;
  };
  // The same button is pressed twice: it maximises the frame first and restores it the second
  // time.
  for (const Step& step : {Step{1345, true}, Step{1345, false}}) {
    SCOPED_TRACE(step.zoomed);
    menu.SendMessage(WM_COMMAND, static_cast<WPARAM>(step.button), 0);
    Pump();
    EXPECT_EQ(step.zoomed, ::IsZoomed(frame_.m_hWnd) != 0);
    EXPECT_FALSE(form.IsWindowEnabled()) << "the open form waits for the frame";
    clock.Advance(100);
    Pump();
    EXPECT_TRUE(form.IsWindowEnabled());
    // The form hands the focus on to its control.
    EXPECT_EQ(form.m_hWnd, gui::DialogOf(::GetFocus()));
  }
  window::SetClock(previous);
  // The slot is emptied while the form still exists, so it does not hold the handle of a destroyed
  // window later.
  Slot(FormSlot::kRecipes) = OpenForm{};
  // A double click on the background maximises too; in the plan state not over an optimisation button.
  menu.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(2, menu.Band().bottom + 2));
  EXPECT_TRUE(::IsZoomed(frame_.m_hWnd));
  menu.EnterPlanState();
  const CRect optimisation = Place(menu, 1240);
  // The point lies on a disabled button but the message goes to the menu itself. The frame is
  // already maximised here, so what counts is that it stays so.
  menu.SendMessage(WM_LBUTTONDBLCLK, 0, MAKELPARAM(optimisation.left + 2, optimisation.top + 2));
  EXPECT_TRUE(::IsZoomed(frame_.m_hWnd));
  frame_.system_commands.clear();
  menu.SendMessage(WM_COMMAND, 1344, 0);
  Pump();
  EXPECT_FALSE(menu.IsWindowVisible());
  EXPECT_EQ((std::vector<std::pair<UINT, LPARAM>>{{SC_MINIMIZE, 0}}), frame_.system_commands);
  form.DestroyWindow();
}

TEST_F(MenuDialogTest, FrameAndMenuFollowThePlanWindow) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int frame_x = GetSystemMetrics(SM_CXFRAME);
  const int frame_y = GetSystemMetrics(SM_CYFRAME);
  menu.OnPlanMoved(60, 400);
  CRect frame;
  frame_.GetWindowRect(&frame);
  CRect window;
  menu.GetWindowRect(&window);
  // The menu goes above the plan window: 400 less its height of 76 and two captions, plus 6, and 4
  // pixels to the left of it. The frame's corner lies one frame border further out in both
  // directions.
  EXPECT_EQ(CPoint(60 - frame_x - 4, 400 - 76 - 2 * caption + 6 - frame_y), frame.TopLeft());
  EXPECT_EQ(CPoint(60 - 4, 400 - 76 - 2 * caption + 6), window.TopLeft());
  EXPECT_EQ(CSize(1024, 600), frame.Size()) << "sizes stay";
  EXPECT_EQ((std::vector<int>{0, 1}), frame_.follow) << "the frame does not follow the menu meanwhile";

  menu.OnPlanResized(900, 500);
  frame_.GetWindowRect(&frame);
  // A plan width of 900 gives a frame of 916 and, less 3 pixels on each side, a menu of 910. The
  // plan's height of 500 is not taken over.
  EXPECT_EQ(CSize(916, 600), frame.Size());
  EXPECT_EQ(910, menu.Width()) << "laid out again to the frame";
}

// The plan window's width with Windows' borders added would put frame and menu beyond the plan window
// where a window manager draws thinner ones; at the screen's full width their right edges stay on it.
TEST_F(MenuDialogTest, APlanWindowAsWideAsTheScreenLeavesFrameAndMenuInsideTheWorkArea) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  const RECT work = gui::WorkArea();
  // The frame goes to x less the border less 4, so this x puts its left edge exactly on the work
  // area's.
  menu.OnPlanMoved(work.left + GetSystemMetrics(SM_CXFRAME) + 4, 400);
  // By the 16 pixels added in the test before, a width of the work area less 2 would end 14 pixels
  // past the right edge. The frame has to be cut back to that edge.
  menu.OnPlanResized(work.right - work.left - 2, 500);
  CRect frame, window;
  frame_.GetWindowRect(&frame);
  menu.GetWindowRect(&window);
  EXPECT_EQ(work.left, frame.left);
  EXPECT_EQ(work.right, frame.right) << "as wide as the plan window's notice asks, as far as the screen goes";
  EXPECT_LE(window.right, work.right);
  EXPECT_GE(window.left, work.left);
}

// The plan module's notices of its moves and sizes move and size the frame while the frame knows that the
// plan window drives it: it then leaves the plan window alone, and the two never size each other anew.
TEST_F(MenuDialogTest, ThePlanWindowsNoticesDriveTheFrameWithoutItSizingThePlanBack) {
  KTSetIniInteger(10074, 0);
  CMenuDlg& menu = Open();
  for (const WPARAM code : {KM_PLAN_MOVED, KM_PLAN_SIZED}) {
    SCOPED_TRACE(code);
    frame_.plan_drives.clear();
    frame_.follow.clear();
    menu.SendMessage(WM_USER, code, MAKELPARAM(300, 400));
    // The mark is set before the frame changes and taken back afterwards, and following is
    // switched off and on in the opposite sense. A notice that left either one switched would show
    // here as a missing second entry.
    EXPECT_EQ((std::vector<int>{1, 0}), frame_.plan_drives);
    EXPECT_EQ((std::vector<int>{0, 1}), frame_.follow);
  }
}

namespace {

// The results a scripted restore gives in turn, and how often it was called.
struct RestoreCall {
  std::vector<LONG> results;
  int calls = 0;
};
RestoreCall& Restores() {
  static RestoreCall call;
  return call;
}
LONG ScriptedRestore(HWND, HWND, LONG) {
  // As a restore's start does: no detail or line of an earlier restore stays.
  SetRestoreFailureDetail("", 0);
  RestoreCall& call = Restores();
  // Calls past the end repeat the last result: with {30015, 0} the first call gives 30015, the
  // second and later ones 0. The list must not be empty, since the index would be -1 and at()
  // would throw.
  const LONG result = call.results.at(static_cast<std::size_t>(std::min<int>(call.calls, call.results.size() - 1)));
  ++call.calls;
  return result;
}

}  // namespace

TEST_F(MenuDialogTest, EveryRestoreResultGetsItsAnswer) {
  struct Case {
    LONG result;
    int answer;  // to the recipe-group question
    std::vector<std::string> boxes;
    int runs;
  };
  // The first four results are answered without a box, and 4711, which has no text, with its bare
  // number. 30007 adds a second box with line and element. 30015 alone asks a question, and only
  // Yes starts the restore a second time.
  const Case cases[] = {
      {0, 0, {}, 1},
      {-1, 0, {}, 1},
      {111, 0, {}, 1},
      {99999999, 0, {}, 1},
      {4711, 0, {"4711"}, 1},
      {30007, 0, {"30007", "Fehler in Zeile: 0, bei Element: "}, 1},
      {30011, 0, {"30011: Die Sicherung enth\xE4lt eine Kopfzeile, die sich nicht lesen l\xE4sst."}, 1},
      {30016, 0, {"30016: F\xFCr einen Eintrag der Sicherung ist in seiner Kategorie keine Nummer mehr frei."}, 1},
      {30907, 0, {"30907: Die Datei mit den Auslieferungsfiltern wurde nicht gefunden."}, 1},
      {89000022,
       0,
       {"89000022: Die Datei ist keine Sicherung dieses Programms; es wurde nichts zur\xFC"
        "ckgesichert."},
       1},
      {30015,
       IDNO,
       {"Rezeptgruppe \xE4"
        "ndern, Fehler-Nr.: 30015\nKeine weiteren Rezeptgruppen verf\xFC"
        "gbar.\n\n"},
       1},
      {30015,
       IDYES,
       {"Rezeptgruppe \xE4"
        "ndern, Fehler-Nr.: 30015\nKeine weiteren Rezeptgruppen verf\xFC"
        "gbar.\n\n"},
       2},
  };
  KTSetIniInteger(10074, 3);
  CMenuDlg& menu = Open();
  SetMenuRestoreRun(ScriptedRestore);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.result * 10 + c.answer);
    win::RecordingSink sink;
    win::ScopedInteractionSink scope(sink);
    sink.AnswerBox("", c.answer ? c.answer : IDOK);
    // Set up anew for each case, because Yes changes the stored options and the next case would
    // otherwise start with that change.
    ImportOptions options;
    options.SetDefaults(FALSE, 1, 1, 1, 1, 1, 1, 1, 1, "", "", nullptr, nullptr);
    KTSetImportOptions(&options);
    // The second run of a restarted restore succeeds.
    Restores() = RestoreCall{{c.result, 0}, 0};
    menu.SendMessage(WM_COMMAND, 1247, 0);
    Pump();
    EXPECT_EQ(c.runs, Restores().calls);
    // An ASSERT, because the loop below reads both lists with the same index.
    ASSERT_EQ(c.boxes.size(), sink.boxes().size());
    for (std::size_t i = 0; i < c.boxes.size(); ++i) {
      EXPECT_EQ(c.boxes[i], sink.boxes()[i].text.str());
      EXPECT_EQ("Fehler", sink.boxes()[i].caption.str());
    }
    KTGetImportOptions(&options);
    // Yes sets the recipe group's mode from 1 to 0 before the second run; with the other answers
    // it stays as it was.
    EXPECT_EQ(c.answer == IDYES ? 0 : 1, options.import_mode_recipe_group);
    EXPECT_TRUE(Enabled(menu, 1247)) << "the menu is enabled again";
  }
}

namespace {

// The file dialogs answered with their proposal, the backup dialog by its script.
class MenuSink : public gui::DialogDriver, public gui::FileDialogAnswers {
 public:
  // Keeps the request for the test to look at and accepts the path the program proposes, so the
  // backup goes on as if the user had just confirmed.
  int FileDialog(const gui::FileDialogRequest& request, CString& path) override {
    file_dialogs.push_back(request);
    path = gui::ProposedPath(request);
    return IDOK;
  }
  std::vector<gui::FileDialogRequest> file_dialogs;
};

}  // namespace

TEST_F(MenuDialogTest, AFullBackupAndItsRestoreRunFromTheMenu) {
  LONG handed_on = 0x7FFFFFFF;
  Brunok_MakeDatabaseGood(0, 0, 0, 0, &handed_on);
  win::SetHeadless(false);
  KTSetIniInteger(10074, 3);
  // Each backup name a minute of its own: the restore's own backup, taken first, would otherwise wait for
  // the minute after the menu's backup.
  SetBackupNameClock([minute = 0]() mutable {
    std::tm time{};
    // tm_year counts from 1900 and tm_mon from 0. The minute moves on with each call, and the
    // remainder keeps it in the valid range from 0 to 59.
    time.tm_year = 126, time.tm_mon = 11, time.tm_mday = 15, time.tm_hour = 9, time.tm_min = minute++ % 60;
    return time;
  });
  CMenuDlg& menu = Open();
  MenuSink sink;
  win::ScopedInteractionSink scope(sink);
  sink.AnswerBox("Bilder", IDNO);
  sink.AnswerBox("Sicherung erfolgreich beendet", IDOK);

  // What the automatic backup writes of the same data is what the menu's backup must hold.
  const fs::path reference = fs::path(Root()) / "reference.QLS";
  CFK all;
  CPointerArray keys;
  keys.Add(&all);
  // Written before the menu's backup and with no change to the data in between, so the two files
  // can be compared byte for byte.
  ASSERT_EQ(0, KLSerOutCFK(0, reference.c_str(), -1, &keys, 0));
  keys.RemoveAll();

  menu.SendMessage(WM_COMMAND, 1246, 0);
  Pump();
  ASSERT_EQ(1u, sink.file_dialogs.size());
  const gui::FileDialogRequest& request = sink.file_dialogs.front();
  EXPECT_STREQ("Pemdra Sicherung", request.filters.at(0).description);
  // The dialog's path is in the program's form and has to be turned into one of the host before
  // std::filesystem can look for it.
  const fs::path backup = framework::HostPath(gui::ProposedPath(request).c_str());
  ASSERT_TRUE(fs::exists(backup)) << backup;
  EXPECT_EQ(Contents(reference), Contents(backup));
  fs::remove(reference);
  EXPECT_TRUE(Enabled(menu, 1246));

  // The script is laid down before the command is sent, because the dialog is answered while the
  // command is still running.
  gui::DialogScript& script = sink.Expect(kBackupDialog);
  script.Select(kBackupList, 0);
  script.Click(IDOK);
  frame_.status.clear();
  menu.SendMessage(WM_COMMAND, 1247, 0);
  Pump();
  EXPECT_NE(frame_.status.end(), std::find(frame_.status.begin(), frame_.status.end(),
                                           "R\xFC"
                                           "cksicherung erfolgreich beendet"));
  // The two checks cover both directions: no box or dialog came that the test had not planned for,
  // and no planned answer was left over.
  for (const std::string& what : sink.unexpected()) ADD_FAILURE() << what;
  EXPECT_TRUE(sink.Unused().empty());
}

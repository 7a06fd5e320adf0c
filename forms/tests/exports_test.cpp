// The exports between the shell and the forms side, with a fake menu and a fake plan window.

#include <array>

#include "forms_fixture.h"
#include "gui/system_metrics.h"
#include "library/form_app.h"
#include "library/form_colors.h"
#include "lintra/lintra.h"
#include "tamsil/tamsil.h"
#include "win/profile.h"

namespace {

// Drives the Lintra exports against the shared state behind Forms() and Slot(), with a fake menu
// and a fake plan window in place of real ones. The fixture tests put handles and forms into that
// state, call an export and check its answer, the resulting window rectangles or what the fakes
// recorded. The layout tests build their expected rectangles from the system metrics, so they hold
// for whatever frame and caption sizes the platform reports. The colour and application tests at
// the end need no fixture.
int g_menus_made = 0;
// Counts its calls, so that a test can tell a second LintraInitMenuDlg that reuses the menu from
// one that makes another. The three window handles are ignored.
FakeMenu* MakeFakeMenu(HWND, HWND, HWND) {
  ++g_menus_made;
  return new FakeMenu;
}

}  // namespace

TEST_F(FormsTest, TheHelpIdFollowsTheOpenFormAndIsOneWithOnlyTheMenu) {
  InstallMenu();
  EXPECT_EQ(1, LintraGetHelpID());
  EXPECT_EQ(0, LintraAnyIsForm());
  Slot(FormSlot::kOptimisation).form = new TestForm;
  EXPECT_EQ(7, LintraGetHelpID());
  EXPECT_EQ(1, LintraIsFormWindow());
  EXPECT_EQ(Slot(FormSlot::kOptimisation).form, LintraGetDlgCWnd());
  EXPECT_EQ(0, LintraIsClientOrMenuData());
  LintraCloseAllFormsButMenu();
  EXPECT_EQ(1, LintraGetHelpID());
  EXPECT_EQ(nullptr, LintraGetDlgCWnd());
}

TEST_F(FormsTest, InitMenuDlgWithAMenuClosesTheFormsAndOnlyFocusesIt) {
  // MakeFakeMenu returns a FakeMenu*, and a function pointer does not convert to one with a base
  // class as its return type, so the lambda converts the result.
  SetMenuDialogFactory([](HWND a, HWND b, HWND c) -> MenuDialog* { return MakeFakeMenu(a, b, c); });
  g_menus_made = 0;
  LintraInitMenuDlg(0, 0, 0, 5);
  ASSERT_EQ(1, g_menus_made);
  MenuDialog* menu = Forms().menu;
  ASSERT_NE(nullptr, menu);
  // The test enters the fake's window itself, because the focus check below compares GetFocus()
  // with this field.
  Forms().menu_window = static_cast<FakeMenu*>(menu)->window;
  Slot(FormSlot::kConsumption).form = new TestForm;
  LintraInitMenuDlg(0, 0, 0, 9);
  EXPECT_EQ(1, g_menus_made);
  EXPECT_EQ(menu, Forms().menu);
  EXPECT_EQ(5, Forms().menu_start_value);
  EXPECT_EQ(0, LintraAnyIsForm());
  EXPECT_EQ(Forms().menu_window, GetFocus());
  // The factory is global; taking it out keeps later tests from getting this one's fake menu.
  SetMenuDialogFactory(nullptr);
}

TEST_F(FormsTest, SizeAndMoveOfTheMenuWaitWhileTheActivePlanIsMinimised) {
  FakeMenu* menu = InstallMenu();
  FakePlanWindow plan;
  Forms().plan_window = plan.handle;
  Forms().plan_active = 1;
  ShowWindow(plan.handle, SW_MINIMIZE);
  LintraSizeMenuDlg(800, 600);
  EXPECT_EQ(0, LintraMoveMenuDlg(5, 5));
  EXPECT_TRUE(menu->sizes.empty());
  EXPECT_TRUE(menu->moves.empty());
  Forms().plan_active = 0;  // a minimised plan that is not the working window does not hold the menu
  LintraSizeMenuDlg(800, 600);
  EXPECT_EQ(1, LintraMoveMenuDlg(static_cast<LONG>(0x80000000u), 7));
  // Two calls asked for 800 but only one entry is there: the size asked for while the plan was
  // minimised is dropped, not replayed later.
  EXPECT_EQ(std::vector<LONG>{800}, menu->sizes);
  ASSERT_EQ(1u, menu->moves.size());
  EXPECT_EQ(7, menu->moves[0].second);
}

TEST_F(FormsTest, ThePlanWindowIsPlacedUnderTheMenu) {
  FakeMenu* menu = InstallMenu();
  // The frame belongs to the test and has to be destroyed at its end.
  menu->frame = window::CreateWindowModel({"Afx:400000:8", "Quillar", 0, 0, WS_VISIBLE, {0, 0, 1000, 700}}, nullptr);
  FakePlanWindow plan;
  Forms().plan_window = plan.handle;
  const int frame = GetSystemMetrics(SM_CYFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  RECT rect{};
  // A height of 0 moves the plan window without sizing it.
  LintraDirectSizePlanModul(500, 0);
  GetWindowRect(plan.handle, &rect);
  // With a frame of 4 this is 10, 396, 410, 696: the plan is still 400 wide and 300 high.
  EXPECT_EQ(CRect(10, 400 - frame, 410, 700 - frame), CRect(rect));
  EXPECT_TRUE(plan.Got(WM_USER, 191));
  LintraDirectSizePlanModul(500, 300);  // setting 10066 defaults to 1: below 6
  GetWindowRect(plan.handle, &rect);
  // With frames of 4 and a caption of 19 the right edge is 10 + 500 + 4 - 3 = 511 and the bottom
  // 396 + 300 - 19 + 9 = 686, since caption / 2 rounds down.
  EXPECT_EQ(
      CRect(10, 400 - frame, 10 + 500 + GetSystemMetrics(SM_CXFRAME) - 3, 400 - frame + 300 - caption + caption / 2),
      CRect(rect));
  // Following the frame keeps the size (the section tabs are 20 high); hidden afterwards when asked.
  // The menu went along with the frame, its bottom edge above the plan.
  const CRect before(rect);
  MoveWindow(menu->window, 100, 0, 200, 20, TRUE);
  LintraDirectMovePlanModul(100, 50, 1);
  GetWindowRect(plan.handle, &rect);
  EXPECT_EQ(100, rect.left);
  // With a caption of 19 and a frame of 4 this is 50 + 19 + 20 - 12 - 3 = 74, well below the
  // menu's bottom edge at 20.
  EXPECT_EQ(50 + caption + 20 - 3 * frame - 3, rect.top);
  EXPECT_EQ(before.Size(), CRect(rect).Size());
  EXPECT_EQ(0, LintraIsPlanModulVisible());
  // A menu reaching below that place keeps its buttons: the plan comes under it.
  MoveWindow(menu->window, 100, 0, 200, 120, TRUE);
  LintraDirectMovePlanModul(100, 50, 1);
  GetWindowRect(plan.handle, &rect);
  EXPECT_EQ(100, rect.left);
  // With a frame of 4 this is 116, which is lower than the 74 the frame alone would give, so the
  // menu's bottom edge decides.
  EXPECT_EQ(120 - frame, rect.top);
  EXPECT_EQ(before.Size(), CRect(rect).Size());
  DestroyWindow(menu->frame);
}

// From Windows version 6 on (setting 10066) the plan window sits 4 pixels lower, 4 more under a maximised
// frame, and keeps the menu's width.
TEST_F(FormsTest, FromVersionSixThePlanWindowSitsLowerUnderTheMenu) {
  FakeMenu* menu = InstallMenu();
  menu->frame = window::CreateWindowModel({"Afx:400000:8", "Quillar", 0, 0, WS_VISIBLE, {0, 0, 1000, 700}}, nullptr);
  FakePlanWindow plan;
  Forms().plan_window = plan.handle;
  // The setting is read from the file only.
  ASSERT_TRUE(WritePrivateProfileString("general", "win32", "6", KTGetLocalProfileFile()));
  KTReadIniFiles();
  const int frame = GetSystemMetrics(SM_CYFRAME);
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  for (const bool maximised : {false, true}) {
    ShowWindow(menu->frame, maximised ? SW_SHOWMAXIMIZED : SW_RESTORE);
    LintraDirectSizePlanModul(500, 300);
    RECT rect{};
    GetWindowRect(plan.handle, &rect);
    const int lower = maximised ? 8 : 4;
    // The bottom edge is the same in both passes, because what is added to the top is taken off
    // the height: with a frame of 4 and a caption of 19 it is 677 both times.
    EXPECT_EQ(CRect(10, 400 - frame + lower, 510, 400 - frame + lower + 300 - caption - lower), CRect(rect))
        << (maximised ? "maximised" : "normal");
  }
  DestroyWindow(menu->frame);
}

TEST_F(FormsTest, WithoutMenuFormOrPlanTheExportsDoNothing) {
  EXPECT_EQ(0, LintraIsPlanSaving());
  EXPECT_EQ(HWND{0}, LintraGetActualForm());
  EXPECT_EQ(HWND{0}, LintraGetMenuWindow());
  EXPECT_EQ(HWND{0}, LintraGetPlanModul());
  EXPECT_EQ(nullptr, LintraGetMenuDlgWnd());
  EXPECT_EQ(0, LintraMoveMenuDlg(1, 2));
  EXPECT_EQ(0, LintraDirectResizeControls(1, 2, 3, 4));
  UINT key = VK_TAB;
  EXPECT_EQ(0, LintraMakeTabActionInClientOrMenuData(&key));
  LintraDirectSizePlanModul(10, 10);
  LintraCloseAllForms();
  LintraCloseMenuDlg();
  EXPECT_EQ(0, LintraIsPlanActive());
}

TEST_F(FormsTest, PlanSavingAsksThePlanWindowAndClosingEndsThePlanModule) {
  FakePlanWindow plan;
  Forms().plan_window = plan.handle;
  plan.busy = 1;
  EXPECT_EQ(1, LintraIsPlanSaving());
  plan.busy = 0;
  EXPECT_EQ(0, LintraIsPlanSaving());
  // Set to 1 first, so that the 0 at the end can only come from the closing.
  Forms().plan_active = 1;
  LintraCloseAllForms();
  EXPECT_TRUE(plan.Got(WM_USER, 97));
  EXPECT_TRUE(plan.Got(WM_COMMAND, 3014));
  EXPECT_EQ(HWND{0}, LintraGetPlanModul());
  EXPECT_EQ(0, LintraIsPlanActive());
}

TEST(FormColors, EachSchemeFillsTheTableAndOthersLeaveIt) {
  struct Case {
    int scheme;
    std::array<COLORREF, 6> colours;
  };
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  // The order matters: scheme 7 runs right after scheme 1 and must still show that scheme's greys.
  const Case cases[] = {
      {1, {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0}},
      {7, {0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0, 0xC0C0C0}},  // unknown: unchanged
      {0, {0xC0FFC0, 0xFFC0C0, 0xFFC0FF, 0xCD9BFF, 0xA4A480, 0xFFE4E4}},
      {2, {window, window, window, window, window, window}},
  };
  for (const Case& c : cases) {
    SetFormColorScheme(c.scheme);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(c.colours[static_cast<std::size_t>(i)], FormColor(i)) << c.scheme << " " << i;
  }
  // The colour table is global, so the test leaves it on scheme 0.
  SetFormColorScheme(0);
}

TEST(FormApp, LoadsItsIconsAndLeavesThoseItHasNotNull) {
  CFormApp app;
  app.InitInstance();
  for (std::size_t i = 0; i < CFormApp::kIconIds.size(); ++i) {
    const UINT id = CFormApp::kIconIds[i];
    if (id == 223 || id == 407)
      EXPECT_EQ(nullptr, app.m_hIcons[i]) << id;
    else
      EXPECT_NE(nullptr, app.m_hIcons[i]) << id;
  }
  // Both sides are wrapped in CString to compare the texts and not the pointers.
  EXPECT_EQ(CString("Lintra.DLL"), CString(app.m_pszAppName));
}

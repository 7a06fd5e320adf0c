// The plan module hosted, in the test's process: stand-in windows of the window model play the shell's
// frame, its view and the menu dialog, and the menu dialog's stand-in records what the plan frame sends
// and posts it.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "brunok/clients.h"
#include "brunok/plans.h"
#include "common/plan/plan_header.h"
#include "gui/surface.h"
#include "test_paths.h"
#include "velmo_fixture.h"
#include "velmo_view.h"

namespace velmo_test {
namespace {

// A stand-in window; the menu dialog's notes every WM_USER and WM_COMMAND it gets, in order.
class StandIn : public CWnd {
 public:
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    if (message == WM_USER) got.push_back("user " + std::to_string(wparam));
    if (message == WM_COMMAND) got.push_back("command " + std::to_string(LOWORD(wparam)));
    return CWnd::WindowProc(message, wparam, lparam);
  }
  std::vector<std::string> got;
};

class HostedTest : public VelmoTest {
 protected:
  void SetUp() override {
    VelmoTest::SetUp();
    for (StandIn* window : {&shell_, &view_, &menu_})
      ASSERT_TRUE(window->CreateEx(0, nullptr, "Stand-in", WS_OVERLAPPEDWINDOW, CRect(0, 0, 800, 600), nullptr, 0));
    shell_.ShowWindow(SW_SHOW);
  }
  void TearDown() override {
    VelmoTest::TearDown();
    for (StandIn* window : {&shell_, &view_, &menu_}) window->DestroyWindow();
  }
  void StartHosted() {
    Start("False Xx 10 20 700 500 " + std::to_string(shell_.m_hWnd) + " " + std::to_string(view_.m_hWnd) + " " +
          std::to_string(menu_.m_hWnd) + " QUILCLIPPIPE");
  }
  bool Got(const std::string& what) const {
    for (const std::string& g : menu_.got)
      if (g == what) return true;
    return false;
  }
  StandIn shell_, view_, menu_;
};

TEST_F(HostedTest, TheFrameReportsItsHandleBeforeReadyAndTheEndLast) {
  StartHosted();
  ASSERT_GE(menu_.got.size(), 2u);
  EXPECT_EQ("user 6", menu_.got[0]);
  EXPECT_EQ("user 5", menu_.got[1]);
  CRect rect;
  Frame().GetWindowRect(&rect);
  EXPECT_EQ(CRect(10, 20, 710, 520), rect);
  // Hosted the menu has no New and no recent files.
  EXPECT_EQ(0xFFFFFFFFu, ::GetMenuState(Frame().GetMenu(), ID_FILE_NEW, MF_BYCOMMAND));
  const std::string artifacts = std::string(quillar_test::kArtifacts) + "/velmo";
  std::filesystem::create_directories(artifacts);
  EXPECT_TRUE(gui::SaveWindowImage(Frame().m_hWnd, (artifacts + "/hosted-frame.png").c_str()));
  app_->ExitInstance();
  Drain();
  EXPECT_EQ("user 7", menu_.got.back());
}

TEST_F(HostedTest, MovesTellTheMenuDialogExceptTheOneItAskedFor) {
  StartHosted();
  menu_.got.clear();
  Frame().MoveWindow(30, 40, 700, 500);
  Drain();
  EXPECT_TRUE(Got("user 191"));
  menu_.got.clear();
  Frame().SendMessage(WM_USER, KM_PLAN_MOVED, 0);
  Frame().MoveWindow(50, 60, 700, 500);
  Drain();
  EXPECT_FALSE(Got("user 191")) << "a move after 191 sends nothing";
  Frame().MoveWindow(70, 80, 700, 500);
  Drain();
  EXPECT_TRUE(Got("user 191"));
}

TEST_F(HostedTest, SystemCommandsGoThroughTheMenuDialog) {
  StartHosted();
  menu_.got.clear();
  Frame().SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
  Drain();
  EXPECT_TRUE(Got("command 1345"));
  EXPECT_FALSE(::IsZoomed(Frame().m_hWnd));
  Frame().SendMessage(WM_SYSCOMMAND, SC_MINIMIZE, 0);
  Drain();
  EXPECT_TRUE(Got("user 10"));
}

TEST_F(HostedTest, CloseGoesThroughExitWhichSavesTheClientsPlan) {
  Store(clients_[0], *SomePlan(1, 1));
  KTSetClient2(&clients_[0]);
  KTWriteIniClient2();
  KTSetGV(0);
  KTWriteIniWasGV();
  Start("False Nr 10 20 700 500 " + std::to_string(shell_.m_hWnd) + " " + std::to_string(view_.m_hWnd) + " " +
        std::to_string(menu_.m_hWnd) + " QUILCLIPPIPE");
  ASSERT_EQ(clients_[0], app_->m_currentKey);
  Doc().m_plan.Plan()->AppendChain(new CPlanHeadlineItem(1, "Neu", 0, 1));
  const std::vector<BYTE> edited = Archived(*Doc().m_plan.Plan());
  Frame().SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
  Drain();
  EXPECT_EQ(nullptr, app_->m_pMainWnd);
  EXPECT_EQ(edited, StoredBytes(clients_[0]));
}

// The menu dialog ends a running preview of the plan (a sub-window, 97) and so does the plan's
// deactivation (300); the plan stays.
TEST_F(HostedTest, TheMenuDialogEndsAPreviewOfThePlan) {
  Store(clients_[0], *SomePlan(1, 2));
  KTSetClient2(&clients_[0]);
  KTWriteIniClient2();
  KTSetGV(0);
  KTWriteIniWasGV();
  StartHosted();
  for (const WPARAM code : {WPARAM{97}, WPARAM{300}}) {
    SCOPED_TRACE(code);
    Frame().ShowPlan();
    Frame().EnableWindow(TRUE);
    Command(ID_FILE_PRINT_PREVIEW);
    ASSERT_NE(nullptr, app_->m_pView->preview());
    ASSERT_EQ(1, Frame().m_bPreviewRunning);
    Frame().SendMessage(WM_USER, code, 0);
    Drain();
    EXPECT_EQ(nullptr, app_->m_pView->preview());
    EXPECT_EQ(0, Frame().m_bPreviewRunning);
    EXPECT_NE(nullptr, app_->m_pMainWnd);
  }
}

TEST_F(HostedTest, TheSizeEntryFollowsTheShellFramesState) {
  StartHosted();
  const HMENU system = ::GetSystemMenu(Frame().m_hWnd, FALSE);
  WINDOWPOS position;
  position.hwnd = Frame().m_hWnd;
  shell_.ShowWindow(SW_MAXIMIZE);
  ASSERT_TRUE(::IsZoomed(shell_.m_hWnd));
  Frame().SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  Drain();
  EXPECT_EQ(0xFFFFFFFFu, ::GetMenuState(system, SC_SIZE, MF_BYCOMMAND));
  shell_.ShowWindow(SW_RESTORE);
  Frame().SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  Drain();
  EXPECT_EQ(SC_SIZE, ::GetMenuItemID(system, 2));
}

// A double click on the frame's caption toggles the shell frame (maximised, else back to normal) and
// hides it, shows the plan frame and gives the grid the focus; stand-alone it is the frame's own.
TEST_F(HostedTest, ADoubleClickOnTheCaptionTogglesTheShellFrameAndFocusesTheGrid) {
  StartHosted();
  for (const bool maximised_before : {false, true}) {
    SCOPED_TRACE(maximised_before);
    shell_.ShowWindow(maximised_before ? SW_MAXIMIZE : SW_RESTORE);
    Frame().ShowWindow(SW_HIDE);
    ::SetFocus(0);
    Frame().SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
    Drain();
    EXPECT_EQ(!maximised_before, ::IsZoomed(shell_.m_hWnd) != 0);
    EXPECT_FALSE(shell_.IsWindowVisible());
    EXPECT_TRUE(Frame().IsWindowVisible());
    EXPECT_EQ(Doc().m_plan.Grid().Area().m_hWnd, ::GetFocus());
  }
  EXPECT_TRUE(Frame().ToggleShellFrame());
}

// A press on the caption gives the grid the focus back. While the shell frame is maximised a move that
// the menu dialog did not announce (the window manager's drag) is taken back once the frame rests, an
// announced one stays; a place the window system insists on is kept after three take-backs.
TEST_F(HostedTest, APressOnTheCaptionFocusesTheGridAndTheFrameStaysWhileTheShellIsMaximised) {
  StartHosted();
  ::SetFocus(0);
  Frame().SendMessage(WM_NCLBUTTONDOWN, HTCAPTION, 0);
  EXPECT_EQ(Doc().m_plan.Grid().Area().m_hWnd, ::GetFocus());
  CRect placed;
  Frame().GetWindowRect(&placed);
  const auto place = [this] {
    CRect now;
    Frame().GetWindowRect(&now);
    return now.TopLeft();
  };
  // Until the frame stands there, five seconds at most; where it stays, longer than a take-back takes.
  const auto wait_for = [&](CPoint where, int ms = 5000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (place() != where && std::chrono::steady_clock::now() < deadline) {
      Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return place();
  };
  const CPoint dragged(placed.left + 40, placed.top + 30);
  shell_.ShowWindow(SW_MAXIMIZE);
  Frame().MoveWindow(dragged.x, dragged.y, placed.Width(), placed.Height());
  Drain();
  EXPECT_EQ(dragged, place()) << "nothing while the drag goes on";
  EXPECT_EQ(placed.TopLeft(), wait_for(placed.TopLeft())) << "taken back once it rests";

  Frame().SendMessage(WM_USER, KM_PLAN_MOVED, 0);
  const CPoint announced(placed.left + 5, placed.top + 6);
  Frame().MoveWindow(announced.x, announced.y, placed.Width(), placed.Height());
  Drain();
  EXPECT_EQ(announced, wait_for(placed.TopLeft(), 1000)) << "the menu's move stays";

  for (int take_back = 0; take_back < 3; ++take_back) {
    Frame().MoveWindow(dragged.x, dragged.y, placed.Width(), placed.Height());
    EXPECT_EQ(announced, wait_for(announced)) << take_back;
  }
  Frame().MoveWindow(dragged.x, dragged.y, placed.Width(), placed.Height());
  EXPECT_EQ(dragged, wait_for(announced, 1000)) << "the fourth time the place is kept";

  shell_.ShowWindow(SW_RESTORE);
  Frame().MoveWindow(placed.left, placed.top, placed.Width(), placed.Height());
  Drain();
  EXPECT_EQ(placed.TopLeft(), wait_for(dragged, 1000)) << "the shell frame normal: the frame moves";
}

// Under a window manager a click on the caption of the plan frame reaches the program as its activation:
// the grid has the focus back, on its current cell.
TEST_F(HostedTest, TheWindowManagersActivationGivesTheGridTheFocusBack) {
  StartHosted();
  MyCug& grid = Doc().m_plan.Grid();
  ::SetForegroundWindow(menu_.m_hWnd);
  ::SetFocus(menu_.m_hWnd);
  ASSERT_EQ(menu_.m_hWnd, ::GetFocus());
  ::SetForegroundWindow(Frame().m_hWnd);
  Drain();
  EXPECT_EQ(grid.Area().m_hWnd, ::GetFocus());
}

// Stand-alone the caption's clicks are the frame's own.
TEST_F(VelmoTest, StandAloneTheCaptionsClicksAreTheFramesOwn) {
  Start();
  EXPECT_FALSE(Frame().ToggleShellFrame());
  Frame().SendMessage(WM_NCLBUTTONDBLCLK, HTCAPTION, 0);
  Drain();
  EXPECT_TRUE(Frame().IsWindowVisible());
}

TEST_F(HostedTest, AnActivationStartsTimer1000WhichPosts71) {
  StartHosted();
  menu_.got.clear();
  WINDOWPOS position;
  position.hwnd = Frame().m_hWnd;
  position.flags = 0x1813;
  Frame().SendMessage(WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&position));
  EXPECT_EQ(1, Frame().m_bActivationTimer);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Got("user 71") && std::chrono::steady_clock::now() < deadline) {
    Drain();
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(Got("user 71"));
  EXPECT_EQ(0, Frame().m_bActivationTimer);
}

}  // namespace
}  // namespace velmo_test

namespace velmo_test {
namespace {

// Switching from a client to a catering group tells the menu dialog (32); between clients nothing.
TEST_F(HostedTest, SwitchingToACateringGroupTellsTheMenuDialog) {
  CFK group;
  group.SetParts('F', "A0", "", nullptr);
  ASSERT_EQ(1, BrunokNewClient(&group, 1));
  StartHosted();
  struct Step {
    CFK key;
    const char* posted;  // null: nothing
  };
  const Step steps[] = {{clients_[0], "user 31"}, {clients_[1], nullptr}, {group, "user 32"}};
  for (const Step& step : steps) {
    menu_.got.clear();
    ChooseInDialog(step.key);
    Command(ID_FILE_OPEN);
    EXPECT_EQ(step.key, app_->m_currentKey);
    const bool told = Got("user 31") || Got("user 32");
    EXPECT_EQ(step.posted != nullptr, told);
    if (step.posted) {
      EXPECT_TRUE(Got(step.posted)) << step.posted;
    }
  }
}

}  // namespace
}  // namespace velmo_test

namespace velmo_test {
namespace {

// Going to a recipe row's form: the recipe becomes the current one of the settings, the modified plan
// is stored first and the menu dialog asked (22); without a client the store fails and nothing is asked
// for, the plan stays marked modified.
TEST_F(HostedTest, ARecipeRowGoesToItsFormOnlyOnceThePlanIsStored) {
  CFK recipe;
  recipe.SetParts('R', "01", "0100009", nullptr);
  auto plan = SomePlan(1, 1);
  plan->AppendChain(new CPlanFoodItem(recipe));
  Store(clients_[0], *plan);
  for (const bool client : {false, true}) {
    SCOPED_TRACE(client ? "a client's plan" : "no client");
    if (client) {
      KTSetClient2(&clients_[0]);
      KTWriteIniClient2();
      KTSetGV(0);
      KTWriteIniWasGV();
    }
    Start(std::string("False ") + (client ? "Nr" : "Xx") + " 10 20 700 500 " + std::to_string(shell_.m_hWnd) + " " +
          std::to_string(view_.m_hWnd) + " " + std::to_string(menu_.m_hWnd) + " QUILCLIPPIPE");
    MyCug& grid = Doc().m_plan.Grid();
    if (!client) {
      auto shown = SomePlan(1, 1);
      shown->AppendChain(new CPlanFoodItem(recipe));
      Doc().m_plan.Attach(std::move(shown));
    }
    Drain();
    const int row = grid.GetRowCount() - 1;
    ASSERT_TRUE(grid.IsRecipeRow(row));
    grid.MoveToCell(1, row);
    Doc().m_plan.Plan()->AppendChain(new CPlanHeadlineItem(1, "Neu", 0, 1));
    Doc().SetModifiedFlag(TRUE);
    const std::vector<BYTE> edited = Archived(*Doc().m_plan.Plan());
    menu_.got.clear();
    Command(3139);
    EXPECT_EQ(client, Got("user 22"));
    EXPECT_EQ(!client, Doc().IsModified() != FALSE);
    if (client) {
      EXPECT_EQ(edited, StoredBytes(clients_[0]));
      CFK current(nullptr, 'b');
      KTGetIniRecipe2(&current);
      EXPECT_EQ(recipe.GetKeyText(), current.GetKeyText());
    }
    Doc().SetModifiedFlag(FALSE);
    Frame().DestroyWindow();
    Drain();
    app_->ExitInstance();
    app_.reset();
  }
}

}  // namespace
}  // namespace velmo_test

namespace velmo_test {
namespace {

// Hosted, what the reference data dialog takes goes into the client's session too.
TEST_F(HostedTest, TheReferenceDataTakenGoIntoTheClientsSession) {
  constexpr int kReferenceDialog = 104, kHeight = 1014;
  StartHosted();
  ChooseInDialog(clients_[0]);
  Command(ID_FILE_OPEN);
  driver_.Expect(kReferenceDialog).Then([](HWND dialog) {
    const HWND edit = ::GetDlgItem(dialog, kHeight);
    ::SetFocus(edit);
    ::SetWindowText(edit, "");
    for (const char c : std::string("1,68")) ::SendMessage(edit, WM_CHAR, static_cast<unsigned char>(c), 1);
    ::PostMessage(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    window::DoModal(dialog);
  });
  Command(ID_EDIT_CLIENT_DATA_F2);
  CPlanHeader stored;
  ASSERT_EQ(1, KLClientDataGetFromDB(&stored, &app_->m_currentKey));
  EXPECT_EQ(168, stored.m_person.m_height);
  EXPECT_EQ(168, Doc().m_plan.Plan()->m_header.m_person.m_height);
}

}  // namespace
}  // namespace velmo_test

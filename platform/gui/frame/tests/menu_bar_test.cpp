// The frame's menu bar, its update rules and accelerators: a command the rule refuses is greyed in its
// pop-up and not carried out, whether it comes from the bar, a key or another window.

#include "gui_frame/menu_bar.h"

#include <gtest/gtest.h>

#include <vector>

#include "gui_display/application.h"
#include "gui_display/input.h"
#include "gui_frame/frame.h"
#include "window/message_loop.h"

namespace {

constexpr UINT kAllowed = 100;
constexpr UINT kRefused = 101;

class RoutedFrame : public CFrameWnd {
 public:
  // The single rule the tests lean on: pop-up items, accelerator keys and posted commands are all
  // expected to follow this answer, so 101 is refused whichever way it arrives.
  BOOL IsCommandEnabled(UINT id) override { return id != kRefused; }
  // What the route lets through reaches the window's own command handling.
  LRESULT WindowProc(UINT message, WPARAM wparam, LPARAM lparam) override {
    // The rule is asked again here because this override sees the message before the base class
    // does; without the check a posted kRefused would be recorded although the frame never acts on
    // it.
    if (message == WM_COMMAND && IsCommandEnabled(LOWORD(wparam))) carried.push_back(LOWORD(wparam));
    return CFrameWnd::WindowProc(message, wparam, lparam);
  }
  std::vector<UINT> carried;
};

// Runs until a round finds no work, so a command that was posted rather than sent has arrived
// before the expectations look at it.
void Drain() {
  while (window::ProcessPendingWork() > 0) {
  }
}

class MenuBarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    frame_ = new RoutedFrame;  // deletes itself with its window
    ASSERT_TRUE(frame_->LoadFrame(0));
    // Position 0 of the bar holds one allowed and one refused command, position 1 only the allowed
    // one; the tests address the pop-ups by these positions.
    const HMENU bar = ::CreateMenu();
    const HMENU file = ::CreatePopupMenu();
    ::AppendMenu(file, MF_STRING, kAllowed, "&Erlaubt");
    ::AppendMenu(file, MF_STRING, kRefused, "&Verboten");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "&Datei");
    const HMENU help = ::CreatePopupMenu();
    ::AppendMenu(help, MF_STRING, kAllowed, "Inf&o");
    ::AppendMenu(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(help), "&Hilfe");
    ASSERT_TRUE(frame_->SetMenuBar(bar));
  }
  void TearDown() override {
    if (frame_) frame_->DestroyWindow();
  }
  RoutedFrame* frame_ = nullptr;
};

TEST_F(MenuBarTest, TheBarLiesAtTheTopAndOffersOnlyWhatTheRulesAllow) {
  CMenuBar* bar = frame_->GetMenuBar();
  ASSERT_NE(nullptr, bar);
  CRect rect;
  bar->GetWindowRect(&rect);
  CRect client;
  frame_->GetClientRect(&client);
  frame_->ClientToScreen(&client);
  EXPECT_EQ(client.top, rect.top);
  EXPECT_EQ(client.Width(), rect.Width());
  // Both edges are integers, so this means right <= left: neighbouring items may touch but not
  // overlap.
  EXPECT_LT(bar->ItemRect(0).right, bar->ItemRect(1).left + 1);

  std::vector<UINT> offered;
  // Answers in place of a user and records which ids the pop-up put forward.
  const gui::ScopedPopupMenuChooser chooser([&](const gui::PopupMenuRequest& request) {
    for (const gui::PopupMenuItem& item : request.items) offered.push_back(item.id);
    return kRefused;  // not offered: counts as none
  });
  EXPECT_FALSE(bar->OpenItem(0));
  EXPECT_EQ(std::vector<UINT>{kAllowed}, offered);
  // The refused item is missing from the offered ones, yet it stays in the menu itself with its
  // greyed state set.
  EXPECT_EQ(MF_GRAYED, ::GetMenuState(frame_->GetMenu(), kRefused, MF_BYCOMMAND) & MF_GRAYED);
  Drain();
  EXPECT_TRUE(frame_->carried.empty());
}

TEST_F(MenuBarTest, AChosenCommandReachesTheFrameAndAGreyedMenuDoesNotOpen) {
  const gui::ScopedPopupMenuChooser chooser([](const gui::PopupMenuRequest&) { return kAllowed; });
  EXPECT_TRUE(frame_->GetMenuBar()->OpenItem(1));
  Drain();
  EXPECT_EQ(std::vector<UINT>{kAllowed}, frame_->carried);
  ::EnableMenuItem(frame_->GetMenu(), 1, MF_BYPOSITION | MF_GRAYED);
  EXPECT_FALSE(frame_->GetMenuBar()->OpenItem(1));
}

TEST_F(MenuBarTest, AcceleratorsAndPostedCommandsGoThroughTheRules) {
  frame_->SetAccelerators({{FCONTROL, 'E', kAllowed}, {FCONTROL, 'V', kRefused}});
  EXPECT_FALSE(frame_->TranslateAccelerator('E')) << "without Ctrl held";
  frame_->ShowWindow(SW_SHOW);
  ASSERT_TRUE(gui::input::KeyPress(frame_->m_hWnd, VK_CONTROL, MK_CONTROL));
  Drain();
  EXPECT_TRUE(frame_->TranslateAccelerator('E'));
  // A refused key still counts as translated, so it is not passed on as typing; only its command
  // is withheld.
  EXPECT_TRUE(frame_->TranslateAccelerator('V'));
  gui::input::KeyRelease(frame_->m_hWnd, VK_CONTROL, 0);
  Drain();
  frame_->PostMessage(WM_COMMAND, kRefused, 0);
  Drain();
  // Three commands were tried, E, V and the posted 101, and only the one from E may remain.
  EXPECT_EQ(std::vector<UINT>{kAllowed}, frame_->carried);
}

}  // namespace

/*
 * Checks menus through the CMenu class and through the plain menu functions working on the same
 * handles, then the showing of a pop-up menu and its conversion to a QMenu. Every test starts from
 * the small grid menu built by FillGridMenu, so positions and counts in the checks refer to that
 * layout until a test changes it. The showing tests use a window that logs its messages, with a
 * chooser callback in the user's place. A chosen command is posted, so it reaches the log only
 * after DispatchPostedMessages.
 */
#include "gui_display/menu.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include "display_test_support.h"
#include "framework/ansi_literal.h"
#include "src/popup_menu.h"
#include "win/interaction.h"

namespace {

// The ids differ across the menu and its pop-up, because a search with MF_BYCOMMAND goes through
// both.
constexpr UINT kCopy = 1001;
constexpr UINT kPaste = 1002;
constexpr UINT kSortUp = 1010;
constexpr UINT kSortDown = 1011;

// "Kopieren", "Einfügen" (grayed), a separator and "Sortieren" with two commands.
void FillGridMenu(CMenu& menu) {
  // The ASSERT_ macros return from the function they stand in and therefore need one that returns
  // void.
  ASSERT_TRUE(menu.CreatePopupMenu());
  CMenu sort;
  ASSERT_TRUE(sort.CreatePopupMenu());
  sort.AppendMenu(MF_STRING, kSortUp, "&Aufsteigend");
  sort.AppendMenu(MF_STRING | MF_CHECKED, kSortDown, "A&bsteigend");
  menu.AppendMenu(MF_STRING, kCopy, "&Kopieren\tStrg+C");
  menu.AppendMenu(MF_STRING | MF_GRAYED, kPaste, "&Einfügen"_ansi);
  menu.AppendMenu(MF_SEPARATOR);
  // Detach gives up the handle, so the end of the local object does not take the pop-up along;
  // from here on it belongs to the parent menu.
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(sort.Detach()), "&Sortieren");
}

TEST(Menu, ItemsAreFoundByPositionAndByCommandThroughThePopUps) {
  CMenu menu;
  FillGridMenu(menu);
  EXPECT_EQ(menu.GetMenuItemCount(), 4u);
  EXPECT_EQ(menu.GetMenuItemID(0), kCopy);
  EXPECT_EQ(menu.GetMenuItemID(2), 0u);           // separator
  EXPECT_EQ(menu.GetMenuItemID(3), 0xFFFFFFFFu);  // pop-up
  // A position past the end answers the same value as a pop-up, so the id alone does not tell the
  // two apart.
  EXPECT_EQ(menu.GetMenuItemID(9), 0xFFFFFFFFu);
  CString text;
  menu.GetMenuString(1, text, MF_BYPOSITION);
  EXPECT_EQ(text, CString("&Einfügen"_ansi));
  // Room for four characters and the terminator: the text is cut to "&Kop", and the result counts
  // 4 without the terminator.
  char buffer[5];
  EXPECT_EQ(menu.GetMenuString(kCopy, buffer, sizeof buffer, MF_BYCOMMAND), 4);
  EXPECT_STREQ(buffer, "&Kop");

  EXPECT_EQ(menu.GetMenuState(kPaste, MF_BYCOMMAND), MF_GRAYED);
  EXPECT_EQ(menu.GetMenuState(kSortDown, MF_BYCOMMAND), MF_CHECKED);
  // A pop-up's state carries its item count in the high byte, here 2 commands, beside the flags in
  // the low byte.
  EXPECT_EQ(menu.GetMenuState(3, MF_BYPOSITION), MF_POPUP | (2u << 8));
  EXPECT_EQ(menu.GetMenuState(4711, MF_BYCOMMAND), 0xFFFFFFFFu);

  // Enabling and checking return the state before the change, which is why the grayed item answers
  // MF_GRAYED and reads 0 only afterwards.
  EXPECT_EQ(menu.EnableMenuItem(kPaste, MF_BYCOMMAND | MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(menu.GetMenuState(kPaste, MF_BYCOMMAND), 0u);
  EXPECT_EQ(menu.CheckMenuItem(kSortDown, MF_BYCOMMAND | MF_UNCHECKED), MF_CHECKED);
  EXPECT_EQ(menu.CheckMenuItem(kSortUp, MF_BYCOMMAND | MF_CHECKED), MF_UNCHECKED);
  EXPECT_EQ(menu.EnableMenuItem(4711, MF_BYCOMMAND | MF_GRAYED), 0xFFFFFFFFu);

  CMenu* sort = menu.GetSubMenu(3);
  ASSERT_NE(sort, nullptr);
  EXPECT_EQ(sort->GetMenuItemID(1), kSortDown);
  // The handle maps back to the very object GetSubMenu returned, not to a second wrapper.
  EXPECT_EQ(CMenu::FromHandle(sort->m_hMenu), sort);
  EXPECT_EQ(CMenu::FromHandle(menu.m_hMenu), &menu);
  EXPECT_EQ(menu.GetSubMenu(0), nullptr);

  // Inserting before a command puts the item into the pop-up holding the command.
  ASSERT_TRUE(menu.InsertMenu(kSortDown, MF_BYCOMMAND | MF_STRING, 1012, "&Mittig"));
  EXPECT_EQ(sort->GetMenuItemCount(), 3u);
  EXPECT_EQ(sort->GetMenuItemID(1), 1012u);
  // This shifts the other items down by one, until the removal of 1003 below puts "&Sortieren"
  // back at position 3, where DeleteMenu expects it.
  ASSERT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 1000, "&Neu"));
  EXPECT_EQ(menu.GetMenuItemID(0), 1000u);
  ASSERT_TRUE(menu.ModifyMenu(1000, MF_BYCOMMAND | MF_STRING | MF_GRAYED, 1003, "&Alles"));
  EXPECT_EQ(menu.GetMenuItemID(0), 1003u);
  EXPECT_EQ(menu.GetMenuState(0, MF_BYPOSITION), MF_GRAYED);
  ASSERT_TRUE(menu.RemoveMenu(1003, MF_BYCOMMAND));
  EXPECT_EQ(menu.GetMenuItemCount(), 4u);
  EXPECT_FALSE(menu.RemoveMenu(1003, MF_BYCOMMAND));

  // Deleting the pop-up's item destroys the pop-up; removing it would have kept it.
  const HMENU sort_handle = sort->m_hMenu;
  ASSERT_TRUE(menu.DeleteMenu(3, MF_BYPOSITION));
  EXPECT_FALSE(IsMenu(sort_handle));
  EXPECT_EQ(menu.GetMenuItemCount(), 3u);
}

TEST(Menu, DestroyingAMenuDestroysItsPopUpsAndDetachesItsObject) {
  CMenu menu;
  FillGridMenu(menu);
  // Both handles are taken before DestroyMenu, which sets m_hMenu to null.
  const HMENU sort = menu.GetSubMenu(3)->m_hMenu;
  const HMENU handle = menu.m_hMenu;
  EXPECT_TRUE(menu.DestroyMenu());
  EXPECT_EQ(menu.m_hMenu, nullptr);
  EXPECT_FALSE(IsMenu(handle));
  EXPECT_FALSE(IsMenu(sort));
  EXPECT_EQ(CMenu::FromHandle(handle), nullptr);
  EXPECT_FALSE(AppendMenu(handle, MF_STRING, 1, "x"));
  EXPECT_EQ(GetMenuItemCount(handle), -1);

  HMENU loose = CreatePopupMenu();
  CMenu attached;
  EXPECT_TRUE(attached.Attach(loose));
  // A refused handle stays with the caller, so this menu is destroyed by hand; likewise loose
  // after Detach has given it back.
  const HMENU other = CreateMenu();
  EXPECT_FALSE(attached.Attach(other));  // it holds a menu already
  DestroyMenu(other);
  EXPECT_EQ(attached.Detach(), loose);
  EXPECT_TRUE(DestroyMenu(loose));
}

// Gives each test a filled menu and a logging owner window. owner is declared before owner_wnd,
// which is initialised from its handle.
class PopupMenu : public DisplayTest {
 protected:
  LoggingWindow owner{"Liste", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 200}};
  StandInWnd owner_wnd{owner.hwnd};
  CMenu menu;
  void SetUp() override {
    DisplayTest::SetUp();
    FillGridMenu(menu);
    // Messages still queued from making the window are delivered first and then cleared, so the
    // log holds just what the test causes.
    window::DispatchPostedMessages();
    owner.Clear();
  }
};

TEST_F(PopupMenu, WithoutDisplayNothingIsChosen) {
  EXPECT_FALSE(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 50, 60, &owner_wnd));
  EXPECT_FALSE(TrackPopupMenu(menu, TPM_RETURNCMD, 50, 60, 0, owner.hwnd, nullptr));
  window::DispatchPostedMessages();
  EXPECT_TRUE(owner.Only(WM_COMMAND).empty());
  // The window prepared the menu and its pop-up before each showing.
  const auto inits = owner.Only(WM_INITMENUPOPUP);
  // Two showings with two messages each: the menu itself, then its pop-up with position 3 in the
  // low word of lParam.
  ASSERT_EQ(inits.size(), 4u);
  EXPECT_EQ(inits[0].wparam, reinterpret_cast<WPARAM>(menu.m_hMenu));
  EXPECT_EQ(inits[1].wparam, reinterpret_cast<WPARAM>(menu.GetSubMenu(3)->m_hMenu));
  EXPECT_EQ(LOWORD(static_cast<UINT_PTR>(inits[1].lparam)), 3);
}

TEST_F(PopupMenu, AChosenCommandGoesToTheWindowAsCommandOrComesBack) {
  gui::PopupMenuRequest seen;
  UINT answer = kSortUp;
  // The callback holds answer by reference, so assigning it later steers the next showing; seen is
  // overwritten each time and is checked before that.
  gui::ScopedPopupMenuChooser chooser([&](const gui::PopupMenuRequest& request) {
    seen = request;
    return answer;
  });
  EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON, 50, 60, &owner_wnd));
  EXPECT_TRUE(owner.Only(WM_COMMAND).empty());  // posted, as after the menu closes
  window::DispatchPostedMessages();
  ASSERT_EQ(owner.Only(WM_COMMAND).size(), 1u);
  EXPECT_EQ(owner.Only(WM_COMMAND)[0].wparam, MAKEWPARAM(kSortUp, 0));
  EXPECT_EQ(owner.Only(WM_COMMAND)[0].lparam, 0);

  EXPECT_EQ(seen.window, owner.hwnd);
  EXPECT_EQ(seen.point.x, 50);
  // The list is flat: "&Kopieren" and the two sort commands, without the separator or an entry for
  // the pop-up itself.
  ASSERT_EQ(seen.items.size(), 3u);  // the grayed command is not offered
  EXPECT_EQ(seen.items[0].id, kCopy);
  EXPECT_EQ(seen.items[0].text, CString("&Kopieren\tStrg+C"));
  EXPECT_EQ(seen.items[2].id, kSortDown);
  EXPECT_TRUE(seen.items[2].checked);

  owner.Clear();
  answer = kCopy;
  // With TPM_RETURNCMD the result is the command's id, 1001 here, and nothing is posted to the
  // window.
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY, 0, 0, 0, owner.hwnd, nullptr), static_cast<BOOL>(kCopy));
  answer = kPaste;  // grayed: nothing
  EXPECT_EQ(TrackPopupMenu(menu, TPM_RETURNCMD, 0, 0, 0, owner.hwnd, nullptr), 0);
  answer = kCopy;
  // TPM_NONOTIFY without TPM_RETURNCMD still reports success, but the choice reaches nobody: the
  // log stays free of WM_COMMAND.
  EXPECT_TRUE(TrackPopupMenu(menu, TPM_NONOTIFY, 0, 0, 0, owner.hwnd, nullptr));
  window::DispatchPostedMessages();
  EXPECT_TRUE(owner.Only(WM_COMMAND).empty());
}

TEST_F(PopupMenu, TheQtMenuShowsTheItemsWithTheirMnemonicsAndStates) {
  QMenu qt_menu;
  gui::detail::FillQtMenu(menu, qt_menu);
  const QList<QAction*> actions = qt_menu.actions();
  ASSERT_EQ(actions.size(), 4);
  EXPECT_EQ(actions[0]->text(), QString("&Kopieren\tStrg+C"));
  // The action's data carries the command id, which links a Qt action back to its menu item.
  EXPECT_EQ(actions[0]->data().toUInt(), kCopy);
  EXPECT_TRUE(actions[0]->isEnabled());
  EXPECT_EQ(actions[1]->text(), QString::fromUtf8("&Einfügen"));
  EXPECT_FALSE(actions[1]->isEnabled());
  EXPECT_TRUE(actions[2]->isSeparator());
  // A fatal check, because the pop-up's menu is dereferenced below.
  ASSERT_NE(actions[3]->menu<QMenu*>(), nullptr);
  EXPECT_EQ(actions[3]->text(), QString("&Sortieren"));
  const QList<QAction*> sort = actions[3]->menu<QMenu*>()->actions();
  ASSERT_EQ(sort.size(), 2);
  EXPECT_TRUE(sort[1]->isChecked());
  EXPECT_EQ(sort[1]->data().toUInt(), kSortDown);
}

}  // namespace

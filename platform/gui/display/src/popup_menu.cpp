/*
 * Runs a pop-up menu from the call to the chosen command. TrackPopupMenu lets the window prepare
 * the menus, gathers the items that can be chosen, and then asks either the installed chooser or a
 * QMenu built from the same data. Preparation has to come first, because the window may change
 * items while it handles the message. The answer is checked against the gathered items and then
 * returned or posted to the window.
 */
#include "popup_menu.h"

#include <QAction>
#include <QList>
#include <QMenu>

#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "menu_model.h"
#include "win/codepage.h"
#include "win/interaction.h"
#include "win/trace.h"
#include "window/messages.h"

namespace {

// Bounds the walks through nested pop-ups, so menus that contain each other do not recurse without
// end.
constexpr int kMaxDepth = 16;

gui::PopupMenuChooser& Chooser() {
  static gui::PopupMenuChooser chooser;
  return chooser;
}

// Flattens the tree into one list in display order. An item marked MF_POPUP whose menu is gone has
// no command to offer and is left out.
void Collect(HMENU handle, std::vector<gui::PopupMenuItem>& items, int depth) {
  const MenuHandle* menu = gui::detail::MenuOf(handle);
  if (!menu || depth > kMaxDepth) return;
  for (const MenuItem& item : menu->items) {
    if (item.flags & MF_SEPARATOR) continue;
    if (item.popup) {
      Collect(item.popup, items, depth + 1);
    } else if (!(item.flags & (MF_GRAYED | MF_DISABLED)) && !(item.flags & MF_POPUP)) {
      items.push_back({item.id, item.text, (item.flags & MF_CHECKED) != 0});
    }
  }
}

// The window prepares each menu before it shows (check marks, enabling), the pop-ups by their position.
void Prepare(HWND window, HMENU handle, int position, int depth) {
  const MenuHandle* menu = gui::detail::MenuOf(handle);
  if (!window || !menu || depth > kMaxDepth) return;
  ::SendMessage(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(handle), MAKELPARAM(position, FALSE));
  menu = gui::detail::MenuOf(handle);  // the window may have changed it
  if (!menu) return;
  // Works on a copy because the messages sent for the pop-ups may change this menu during the
  // loop. A handle in the copy that has gone stale is caught by the lookup in Prepare.
  const std::vector<MenuItem> items = menu->items;
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].popup) Prepare(window, items[i].popup, static_cast<int>(i), depth + 1);
}

void Fill(HMENU handle, QMenu& qt_menu, int depth) {
  const MenuHandle* menu = gui::detail::MenuOf(handle);
  if (!menu || depth > kMaxDepth) return;
  for (const MenuItem& item : menu->items) {
    if (item.flags & MF_SEPARATOR) {
      qt_menu.addSeparator();
      continue;
    }
    const QString text = QString::fromStdString(win::AnsiToUtf8(item.text.view()));
    const bool enabled = !(item.flags & (MF_GRAYED | MF_DISABLED));
    // Goes by the flag, so a pop-up whose menu was destroyed still shows, as an empty submenu.
    if (item.flags & MF_POPUP) {
      QMenu* sub = qt_menu.addMenu(text);
      sub->setEnabled(enabled);
      Fill(item.popup, *sub, depth + 1);
      continue;
    }
    QAction* action = qt_menu.addAction(text);
    action->setData(item.id);
    action->setEnabled(enabled);
    if (item.flags & MF_CHECKED) {
      // Qt ignores setChecked on an action that is not checkable, so this comes first.
      action->setCheckable(true);
      action->setChecked(true);
    }
  }
}

// The window hears of each item the menu highlights, as a status line shows its prompt, and of the close.
void TellHighlights(QMenu& top, HMENU menu, HWND window) {
  // Finds the submenus that exist at this moment, nested ones included, so the menu must be filled
  // before. The top menu is not its own child and is added by hand.
  QList<QMenu*> menus = top.findChildren<QMenu*>();
  menus.push_back(&top);
  for (QMenu* shown : menus)
    QObject::connect(shown, &QMenu::hovered, [window, menu](QAction* action) {
      UINT flags = MF_HILITE;
      if (!action->isEnabled()) flags |= MF_GRAYED;
      UINT id = action->data().toUInt();
      if (action->menu()) {
        flags |= MF_POPUP;
        id = 0;
      }
      if (IsWindow(window)) ::SendMessage(window, WM_MENUSELECT, MAKEWPARAM(id, flags), reinterpret_cast<LPARAM>(menu));
    });
  QObject::connect(&top, &QMenu::aboutToHide, [window] {
    // Flags of 0xFFFF with a null menu are the Windows sign for a closed menu.
    if (IsWindow(window)) ::SendMessage(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
  });
}

UINT ShowQtMenu(HMENU menu, UINT flags, int x, int y, HWND window) {
  QMenu qt_menu(gui::WidgetOf(window));
  gui::detail::FillQtMenu(menu, qt_menu);
  if (!(flags & TPM_NONOTIFY)) TellHighlights(qt_menu, menu, window);
  QPoint at(x, y);
  // The size is needed before the menu shows, to turn the anchor into a left upper corner:
  // right-aligned at x 500 with width 120 it opens at 380.
  const QSize size = qt_menu.sizeHint();
  if (flags & TPM_RIGHTALIGN)
    at.rx() -= size.width();
  else if (flags & TPM_CENTERALIGN)
    at.rx() -= size.width() / 2;
  if (flags & TPM_BOTTOMALIGN)
    at.ry() -= size.height();
  else if (flags & TPM_VCENTERALIGN)
    at.ry() -= size.height() / 2;
  // exec runs its own event loop until the menu closes and gives null when it was dismissed.
  const QAction* chosen = qt_menu.exec(at);
  return chosen ? chosen->data().toUInt() : 0;
}

}  // namespace

namespace gui {

// Hands back the former chooser so that a caller can restore it; an empty one brings back the Qt
// menu.
PopupMenuChooser SetPopupMenuChooser(PopupMenuChooser chooser) { return std::exchange(Chooser(), std::move(chooser)); }

namespace detail {

void FillQtMenu(HMENU menu, QMenu& qt_menu) { Fill(menu, qt_menu, 0); }

}  // namespace detail
}  // namespace gui

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int /*reserved*/, HWND window, const RECT* /*rect*/) {
  if (!gui::detail::MenuOf(menu)) return FALSE;
  Prepare(window, menu, 0, 0);
  gui::PopupMenuRequest request;
  request.window = window;
  request.point = POINT{x, y};
  request.flags = flags;
  Collect(menu, request.items, 0);

  UINT chosen = 0;
  // An installed chooser goes before the display, so a menu can be answered without being shown.
  if (Chooser()) {
    chosen = Chooser()(request);
  } else if (gui::HasDisplay() && !win::IsHeadless()) {
    chosen = ShowQtMenu(menu, flags, x, y, window);
  } else {
    win::Trace("menu", "popup menu without display -> nothing chosen");
  }
  // Only what the menu offers enabled counts as chosen.
  bool offered = false;
  // Id 0 means nothing chosen, so an item with that id does not count even if it is offered.
  for (const gui::PopupMenuItem& item : request.items) offered = offered || (chosen != 0 && item.id == chosen);
  if (!offered) chosen = 0;

  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
  // Posted and not sent, so the command arrives after this call has returned. With TPM_RETURNCMD
  // the id is the result and no command follows.
  if (chosen && window && !(flags & TPM_NONOTIFY))
    PostMessage(window, WM_COMMAND, MAKEWPARAM(static_cast<int>(chosen), 0), 0);
  return chosen ? TRUE : FALSE;
}

/*
 * Keeps menus as plain data in one registry and serves both the handle functions and the CMenu
 * class from it. A handle is the address of its MenuHandle, but it is looked up in the registry
 * before use, so a destroyed menu's handle is refused instead of followed. Calls that work on an
 * item find it by position or command first and then read or change it in place. CMenu methods
 * mostly forward to the functions, while the registry remembers which object speaks for which
 * handle. Destroying a menu has to clear its entries in the registry's three maps together.
 */
#include "gui_display/menu.h"

#include <cstring>
#include <map>
#include <memory>

#include "framework/ansi_literal.h"
#include "menu_model.h"

namespace {

// MakeItem and GetMenuState let through just these bits and the type bits, so MF_BYPOSITION, which
// describes the call and not the item, is not stored.
constexpr UINT kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_DEFAULT;
constexpr UINT kTypeBits = MF_SEPARATOR | MF_POPUP | MF_MENUBREAK | MF_MENUBARBREAK;
// Serves both as the failure answer and as the id stored for an item that opens a pop-up.
constexpr UINT kNoItem = 0xFFFFFFFFu;

// menus owns the data and stand_ins its objects; attached holds plain pointers to objects that
// belong to their creators.
struct MenuState {
  std::map<MenuHandle*, std::unique_ptr<MenuHandle>> menus;
  std::map<HMENU, CMenu*> attached;
  // The objects FromHandle gives for menus without one; they live as long as their menu.
  std::map<HMENU, std::unique_ptr<CMenu>> stand_ins;
};

MenuState& State() {
  static MenuState state;
  return state;
}

// The address is taken before the move; moving the unique_ptr leaves the MenuHandle where it is,
// so the handle stays valid as key and as value.
HMENU Make(bool popup) {
  auto menu = std::make_unique<MenuHandle>();
  menu->popup = popup;
  const HMENU handle = menu.get();
  State().menus[handle] = std::move(menu);
  return handle;
}

// Refers to an item by menu and index, good until that menu's items are inserted or erased. An
// empty result has a null menu, which callers test before item().
struct Found {
  MenuHandle* menu = nullptr;
  std::size_t index = 0;
  MenuItem* item() const { return menu ? &menu->items[index] : nullptr; }
};

// By command the pop-ups are searched too, as the original does.
Found FindByCommand(MenuHandle* menu, UINT id, int depth = 0) {
  // The depth limit ends the search if menus contain each other in a circle.
  if (!menu || depth > 16) return {};
  for (std::size_t i = 0; i < menu->items.size(); ++i) {
    MenuItem& item = menu->items[i];
    // A pop-up is searched at its place in the order, so a command inside it wins over the same id
    // further down in the outer menu. The item that opens the pop-up is not itself a match.
    if (item.popup) {
      if (const Found inner = FindByCommand(gui::detail::MenuOf(item.popup), id, depth + 1); inner.menu) return inner;
    } else if (!(item.flags & MF_SEPARATOR) && item.id == id) {
      return {menu, i};
    }
  }
  return {};
}

Found Find(HMENU handle, UINT item, UINT flags) {
  MenuHandle* menu = gui::detail::MenuOf(handle);
  if (!menu) return {};
  // item is unsigned, so a position of -1 arrives as a huge number and fails the bound.
  if (flags & MF_BYPOSITION) return item < menu->items.size() ? Found{menu, item} : Found{};
  return FindByCommand(menu, item);
}

// Builds the item apart from the menu, so a false answer leaves the menu as it was. A separator
// wins over MF_POPUP and keeps neither text nor id.
bool MakeItem(UINT flags, UINT_PTR id, LPCSTR text, MenuItem* item) {
  item->flags = flags & (kStateBits | kTypeBits);
  item->text = (flags & MF_SEPARATOR) || !text ? CString() : CString(text);
  item->popup = nullptr;
  item->id = 0;
  if (flags & MF_SEPARATOR) return true;
  if (flags & MF_POPUP) {
    // With MF_POPUP the id argument carries the handle of the pop-up, which must exist already.
    item->popup = reinterpret_cast<HMENU>(id);
    if (!gui::detail::MenuOf(item->popup)) return false;
    item->id = kNoItem;
    return true;
  }
  item->id = static_cast<UINT>(id);
  return true;
}

void Destroy(HMENU handle, int depth = 0) {
  MenuState& state = State();
  const auto it = state.menus.find(handle);
  if (it == state.menus.end() || depth > 16) return;
  // The menu leaves the registry before anything else happens but stays alive here for the last
  // loop. A pop-up that leads back to it then finds no entry, and the recursion ends.
  std::unique_ptr<MenuHandle> menu = std::move(it->second);
  state.menus.erase(it);
  // An item of another menu that still names this pop-up loses it rather than point nowhere.
  for (auto& [other, data] : state.menus)
    for (MenuItem& item : data->items)
      if (item.popup == handle) item.popup = nullptr;
  if (const auto attached = state.attached.find(handle); attached != state.attached.end()) {
    // The attached object belongs to someone else, so it just loses its handle and can take
    // another menu later.
    attached->second->m_hMenu = nullptr;
    state.attached.erase(attached);
  }
  if (const auto stand_in = state.stand_ins.find(handle); stand_in != state.stand_ins.end()) {
    stand_in->second->m_hMenu = nullptr;
    state.stand_ins.erase(stand_in);
  }
  for (const MenuItem& item : menu->items)
    if (item.popup) Destroy(item.popup, depth + 1);
}

}  // namespace

namespace gui::detail {

MenuHandle* MenuOf(HMENU menu) {
  const auto& menus = State().menus;
  const auto it = menus.find(menu);
  return it == menus.end() ? nullptr : it->second.get();
}

}  // namespace gui::detail

HMENU CreateMenu() { return Make(false); }
HMENU CreatePopupMenu() { return Make(true); }

BOOL DestroyMenu(HMENU menu) {
  if (!gui::detail::MenuOf(menu)) return FALSE;
  Destroy(menu);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return gui::detail::MenuOf(menu) ? TRUE : FALSE; }

BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text) {
  MenuHandle* data = gui::detail::MenuOf(menu);
  MenuItem item;
  if (!data || !MakeItem(flags, id, text, &item)) return FALSE;
  data->items.push_back(item);
  return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  MenuHandle* data = gui::detail::MenuOf(menu);
  MenuItem item;
  if (!data || !MakeItem(flags, id, text, &item)) return FALSE;
  if (flags & MF_BYPOSITION) {
    // Beyond the end (or -1) appends.
    const std::size_t at = position < data->items.size() ? position : data->items.size();
    data->items.insert(data->items.begin() + static_cast<std::ptrdiff_t>(at), item);
    return TRUE;
  }
  // By command the new item goes before the found one in the menu that holds it, which may be a
  // nested pop-up and not the menu passed in.
  const Found found = FindByCommand(data, position);
  if (!found.menu) return FALSE;
  found.menu->items.insert(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index), item);
  return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  const Found found = Find(menu, position, flags);
  MenuItem item;
  if (!found.menu || !MakeItem(flags, id, text, &item)) return FALSE;
  // A pop-up replaced by another item is destroyed with the old item, as the original does.
  const HMENU old_popup = found.item()->popup;
  *found.item() = item;
  // Passing the same pop-up again keeps it, so the text or state of its item can change without
  // losing the submenu.
  if (old_popup && old_popup != item.popup) Destroy(old_popup);
  return TRUE;
}

// Takes out the item but leaves its pop-up alive for use elsewhere, whereas DeleteMenu destroys
// the pop-up too.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  const Found found = Find(menu, position, flags);
  if (!found.menu) return FALSE;
  found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  const Found found = Find(menu, position, flags);
  if (!found.menu) return FALSE;
  // The pop-up's handle is read before the erase, which ends the item it stands in.
  const HMENU popup = found.item()->popup;
  found.menu->items.erase(found.menu->items.begin() + static_cast<std::ptrdiff_t>(found.index));
  if (popup) Destroy(popup);
  return TRUE;
}

// enable carries the new state together with MF_BYPOSITION for the search. MF_ENABLED is 0, so it
// clears both bits: an item with MF_CHECKED | MF_GRAYED keeps its check mark, and the answer is
// MF_GRAYED.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  const Found found = Find(menu, item, enable);
  if (!found.menu) return kNoItem;
  MenuItem& entry = *found.item();
  const UINT previous = entry.flags & (MF_GRAYED | MF_DISABLED);
  entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  const Found found = Find(menu, item, check);
  if (!found.menu) return kNoItem;
  MenuItem& entry = *found.item();
  const UINT previous = entry.flags & MF_CHECKED;
  entry.flags = (entry.flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

namespace {

std::map<HWND, HMENU>& SystemMenus() {
  static std::map<HWND, HMENU> menus;
  return menus;
}

HMENU MakeSystemMenu() {
  const HMENU menu = CreatePopupMenu();
  AppendMenu(menu, MF_STRING, SC_RESTORE, "&Wiederherstellen");
  AppendMenu(menu, MF_STRING, SC_MOVE, "&Verschieben");
  // Labels with letters outside ASCII take the _ansi suffix because menu texts are held in the
  // ANSI code page; the others read the same in both encodings.
  AppendMenu(menu, MF_STRING, SC_SIZE, "&Größe ändern"_ansi);
  AppendMenu(menu, MF_STRING, SC_MINIMIZE, "Mi&nimieren");
  AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "Ma&ximieren");
  AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenu(menu, MF_STRING, SC_CLOSE, "&Schließen\tAlt+F4"_ansi);
  return menu;
}

}  // namespace

// Without revert the window gets the same menu at each call, so changes made to it last. With
// revert the old menu is destroyed, its handle goes stale, and the answer is 0.
HMENU GetSystemMenu(HWND window, BOOL revert) {
  if (!IsWindow(window)) return 0;
  auto& menus = SystemMenus();
  // A destroyed window's menu goes at the next call.
  for (auto it = menus.begin(); it != menus.end();) {
    if (!IsWindow(it->first)) {
      DestroyMenu(it->second);
      it = menus.erase(it);
    } else {
      ++it;
    }
  }
  // The lookup adds an empty entry for a new window; both ways on from here fill it.
  HMENU& menu = menus[window];
  if (revert) {
    if (menu) DestroyMenu(menu);
    menu = MakeSystemMenu();
    return 0;
  }
  if (!menu) menu = MakeSystemMenu();
  return menu;
}

int GetMenuItemCount(HMENU menu) {
  const MenuHandle* data = gui::detail::MenuOf(menu);
  return data ? static_cast<int>(data->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  const Found found = Find(menu, static_cast<UINT>(position), MF_BYPOSITION);
  if (!found.menu || position < 0) return kNoItem;
  // The flag is tested and not the handle, so an item whose pop-up was destroyed still answers
  // kNoItem.
  return found.item()->flags & MF_POPUP ? kNoItem : found.item()->id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR text, int max_count, UINT flags) {
  const Found found = Find(menu, item, flags);
  if (!found.menu) {
    if (text && max_count > 0) text[0] = '\0';
    return 0;
  }
  const CString& label = found.item()->text;
  const int length = label.GetLength();
  // Without a buffer the answer is the full length, which lets a caller size one first.
  if (!text || max_count <= 0) return length;
  // One place is kept for the end mark: a label of 10 characters with max_count 5 copies 4 and
  // returns 4.
  const int n = std::min(length, max_count - 1);
  std::memcpy(text, static_cast<LPCSTR>(label), static_cast<std::size_t>(n));
  text[n] = '\0';
  return n;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  const Found found = Find(menu, item, flags);
  if (!found.menu) return kNoItem;
  const MenuItem& entry = *found.item();
  UINT state = entry.flags & (kStateBits | kTypeBits);
  if (entry.flags & MF_POPUP) {
    const MenuHandle* popup = gui::detail::MenuOf(entry.popup);
    // For a pop-up the low byte holds the flags and the next one the item count: MF_POPUP (0x10)
    // with 3 items gives 0x0310.
    state = (state & 0xFF) | (static_cast<UINT>(popup ? popup->items.size() : 0) & 0xFF) << 8;
  }
  return state;
}

HMENU GetSubMenu(HMENU menu, int position) {
  if (position < 0) return nullptr;
  const Found found = Find(menu, static_cast<UINT>(position), MF_BYPOSITION);
  // The pop-up must still exist, so an item whose menu has gone answers nullptr.
  return found.menu && gui::detail::MenuOf(found.item()->popup) ? found.item()->popup : nullptr;
}

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() {
  if (m_hMenu) DestroyMenu();
}

CMenu* CMenu::FromHandle(HMENU menu) {
  if (!menu || !gui::detail::MenuOf(menu)) return nullptr;
  MenuState& state = State();
  if (const auto it = state.attached.find(menu); it != state.attached.end()) return it->second;
  auto& stand_in = state.stand_ins[menu];
  if (!stand_in) {
    stand_in = std::make_unique<CMenu>();
    // The handle is set directly and not through Attach, so the menu does not count as attached
    // and a real object can still take it.
    stand_in->m_hMenu = menu;
  }
  return stand_in.get();
}

BOOL CMenu::Attach(HMENU menu) {
  // One object holds one menu, and a menu has one attached object; either being taken refuses the
  // call.
  if (m_hMenu || !gui::detail::MenuOf(menu)) return FALSE;
  MenuState& state = State();
  // A stand-in given out before stays valid; FromHandle answers the attached object from now on.
  if (state.attached.count(menu)) return FALSE;
  m_hMenu = menu;
  state.attached[menu] = this;
  return TRUE;
}

// Gives up ownership: the menu lives on and the object's destructor will no longer destroy it.
HMENU CMenu::Detach() {
  const HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  if (menu) State().attached.erase(menu);
  return menu;
}

BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }

BOOL CMenu::DestroyMenu() {
  if (!m_hMenu) return FALSE;
  // Detaching first empties the object and its registry entry before the menu goes.
  return ::DestroyMenu(Detach());
}

BOOL CMenu::AppendMenu(UINT flags, UINT_PTR id, LPCSTR text) { return ::AppendMenu(m_hMenu, flags, id, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  return ::InsertMenu(m_hMenu, position, flags, id, text);
}
BOOL CMenu::ModifyMenu(UINT position, UINT flags, UINT_PTR id, LPCSTR text) {
  return ::ModifyMenu(m_hMenu, position, flags, id, text);
}
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return ::CheckMenuItem(m_hMenu, item, check); }
// An unknown menu's -1 becomes 0xFFFFFFFF here.
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
int CMenu::GetMenuString(UINT item, LPSTR text, int max_count, UINT flags) const {
  return ::GetMenuString(m_hMenu, item, text, max_count, flags);
}
// Copies the label whole, with no buffer limit; a missing item gives an empty text and 0.
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  const Found found = Find(m_hMenu, item, flags);
  text = found.menu ? found.item()->text : CString();
  return text.GetLength();
}
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* window, const RECT* rect) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, window ? window->GetSafeHwnd() : 0, rect);
}

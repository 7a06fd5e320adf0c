#pragma once
// Menus: the framework's menu handles with their items (strings, separators, pop-ups; grayed, checked) and
// the popup menu tracked at a screen point. With a display the popup is a QMenu; without one, or in the
// system's headless mode, the installed chooser answers it, and nothing is chosen when none is installed.

#include <functional>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "framework/gdi_types.h"
#include "framework/object.h"
#include "framework/types.h"
#include "gui/wnd.h"
#include "gui_display/api.h"

struct MenuHandle;
using HMENU = MenuHandle*;

inline constexpr UINT MF_INSERT = 0x0000;
inline constexpr UINT MF_CHANGE = 0x0080;
inline constexpr UINT MF_APPEND = 0x0100;
inline constexpr UINT MF_DELETE = 0x0200;
inline constexpr UINT MF_REMOVE = 0x1000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_UNCHECKED = 0x0000;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_MENUBARBREAK = 0x0020;
inline constexpr UINT MF_MENUBREAK = 0x0040;
inline constexpr UINT MF_DEFAULT = 0x1000;
inline constexpr UINT MF_HILITE = 0x0080;

// The item highlighted in a menu the window tracks: wParam the item's id (a pop-up's position) in the low
// word and its MF_ flags in the high word, lParam the menu; 0xFFFF as flags and 0 as menu when it closed.
inline constexpr UINT WM_MENUSELECT = 0x011F;

inline constexpr UINT TPM_LEFTBUTTON = 0x0000;
inline constexpr UINT TPM_RIGHTBUTTON = 0x0002;
inline constexpr UINT TPM_LEFTALIGN = 0x0000;
inline constexpr UINT TPM_CENTERALIGN = 0x0004;
inline constexpr UINT TPM_RIGHTALIGN = 0x0008;
inline constexpr UINT TPM_TOPALIGN = 0x0000;
inline constexpr UINT TPM_VCENTERALIGN = 0x0010;
inline constexpr UINT TPM_BOTTOMALIGN = 0x0020;
inline constexpr UINT TPM_NONOTIFY = 0x0080;
inline constexpr UINT TPM_RETURNCMD = 0x0100;

// Win32 functions over the handles. Positions count from 0; a state query of an unknown item answers
// 0xFFFFFFFF, as do EnableMenuItem and CheckMenuItem (which otherwise answer the previous state).
GUI_DISPLAY_API HMENU CreateMenu();
GUI_DISPLAY_API HMENU CreatePopupMenu();
// Destroys the menu and the pop-ups it holds.
GUI_DISPLAY_API BOOL DestroyMenu(HMENU menu);
GUI_DISPLAY_API BOOL IsMenu(HMENU menu);
// With MF_POPUP the id is the pop-up's HMENU, which then belongs to the menu.
GUI_DISPLAY_API BOOL AppendMenu(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text);
GUI_DISPLAY_API BOOL InsertMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
GUI_DISPLAY_API BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, UINT_PTR id, LPCSTR text);
// Removes the item; a pop-up of it stays (RemoveMenu) or is destroyed (DeleteMenu).
GUI_DISPLAY_API BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
GUI_DISPLAY_API BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
GUI_DISPLAY_API UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
GUI_DISPLAY_API DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
GUI_DISPLAY_API int GetMenuItemCount(HMENU menu);
// The window's system menu, made on first use with the system's entries ("Wiederherstellen", "Verschieben",
// "Größe ändern", "Minimieren", "Maximieren", a separator, "Schließen"); revert TRUE puts those back and
// answers 0, as the system does. It goes with the window.
GUI_DISPLAY_API HMENU GetSystemMenu(HWND window, BOOL revert);
// 0xFFFFFFFF for a pop-up or an unknown position; 0 for a separator.
GUI_DISPLAY_API UINT GetMenuItemID(HMENU menu, int position);
// Copies at most max_count - 1 bytes and a zero into text (text may be nullptr to ask the length); answers
// the bytes copied.
GUI_DISPLAY_API int GetMenuString(HMENU menu, UINT item, LPSTR text, int max_count, UINT flags);
// The MF_ flags of the item; for a pop-up the item count in the high byte of the low word, as Windows does.
GUI_DISPLAY_API UINT GetMenuState(HMENU menu, UINT item, UINT flags);
GUI_DISPLAY_API HMENU GetSubMenu(HMENU menu, int position);
// Shows the pop-up at the screen point. With TPM_RETURNCMD answers the chosen command id (0 for none);
// otherwise answers nonzero when one was chosen and sends it to the window as WM_COMMAND (posted, as the
// system does after the menu closes), unless TPM_NONOTIFY. The window gets WM_INITMENUPOPUP first, and,
// unless TPM_NONOTIFY, WM_MENUSELECT for each item the mouse or the keys highlight and when the menu closes.
GUI_DISPLAY_API BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND window, const RECT* rect);

class GUI_DISPLAY_API CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  CMenu() = default;
  // Destroys an attached menu.
  ~CMenu() override;
  CMenu(const CMenu&) = delete;
  CMenu& operator=(const CMenu&) = delete;

  HMENU m_hMenu = nullptr;
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }

  // The object attached to the handle, else an object the layer keeps for the menu's lifetime; nullptr for
  // a null handle.
  static CMenu* FromHandle(HMENU menu);
  BOOL Attach(HMENU menu);
  HMENU Detach();

  BOOL CreateMenu();
  BOOL CreatePopupMenu();
  BOOL DestroyMenu();

  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
  BOOL ModifyMenu(UINT position, UINT flags, UINT_PTR id = 0, LPCSTR text = nullptr);
  BOOL RemoveMenu(UINT position, UINT flags);
  BOOL DeleteMenu(UINT position, UINT flags);
  UINT EnableMenuItem(UINT item, UINT enable);
  UINT CheckMenuItem(UINT item, UINT check);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  int GetMenuString(UINT item, LPSTR text, int max_count, UINT flags) const;
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  CMenu* GetSubMenu(int position) const;
  // With TPM_RETURNCMD the command id; otherwise nonzero when a command was chosen (see ::TrackPopupMenu).
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* window, const RECT* rect = nullptr);
};

namespace gui {

// What a chooser sees of a tracked popup menu: its enabled commands in order (pop-ups flattened), with texts
// as the items hold them ("&" mnemonics included, Windows-1252).
struct PopupMenuItem {
  UINT id = 0;
  CString text;
  bool checked = false;
};
struct PopupMenuRequest {
  HWND window = 0;
  POINT point;
  UINT flags = 0;
  std::vector<PopupMenuItem> items;
};
// Answers the command chosen, 0 for none; a command the menu does not offer enabled counts as none.
using PopupMenuChooser = std::function<UINT(const PopupMenuRequest&)>;

// The chooser that answers popup menus instead of the display (tests; the headless mode). Answers the
// previous one; an empty chooser puts back the default: a QMenu with a display, else nothing chosen.
GUI_DISPLAY_API PopupMenuChooser SetPopupMenuChooser(PopupMenuChooser chooser);

class ScopedPopupMenuChooser {
 public:
  explicit ScopedPopupMenuChooser(PopupMenuChooser chooser) : previous_(SetPopupMenuChooser(std::move(chooser))) {}
  ~ScopedPopupMenuChooser() { SetPopupMenuChooser(std::move(previous_)); }
  ScopedPopupMenuChooser(const ScopedPopupMenuChooser&) = delete;
  ScopedPopupMenuChooser& operator=(const ScopedPopupMenuChooser&) = delete;

 private:
  PopupMenuChooser previous_;
};

}  // namespace gui

// The dialog manager's keyboard interface: Tab and Shift+Tab over the tab stops, the arrow keys inside a
// group, Enter for the default button, Escape for Cancel and the "&" mnemonics with Alt.

#include <algorithm>
#include <vector>

#include "control_support.h"
#include "gui_controls/dialog.h"
#include "text_case.h"

namespace gui {
namespace {

bool IsDialog(HWND window) { return GetWindowClassName(window) == kDialogClass; }

// The dialog's own child that holds the window (a combo box for its edit field).
HWND DirectChild(HWND dialog, HWND window) {
  while (window && ::GetParent(window) != dialog) window = ::GetParent(window);
  // Null when the walk runs off the top, as it does for the dialog itself or for a window outside
  // it.
  return window;
}

// Its own visible style counts, not its parents': the focus is placed while the dialog is still hidden.
bool Usable(HWND window) { return (::GetWindowStyle(window) & WS_VISIBLE) && ::IsWindowEnabled(window); }

// The control's own statement of which keys it wants; passing the key lets it answer for that key
// alone, and 0 asks in general.
UINT DlgCode(HWND window, WPARAM key) { return static_cast<UINT>(::SendMessage(window, WM_GETDLGCODE, key, 0)); }

bool IsButtonOfType(HWND window, DWORD mask_type) {
  // The button kind is a number within the masked bits, not a set of flags, so it is compared as a
  // whole.
  return GetWindowClassName(window) == "BUTTON" && (::GetWindowStyle(window) & BS_TYPEMASK) == mask_type;
}

// A group runs from a child with WS_GROUP up to the next such child. With A(group) B C D(group) E,
// asking for B collects A, B, C; asking for E drops those at D and gives D, E. A control that is
// not among the children forms a group of its own.
std::vector<HWND> GroupAround(HWND dialog, HWND control) {
  const std::vector<HWND> children = window::ChildrenOf(dialog);
  std::vector<HWND> group;
  bool found = false;
  for (const HWND child : children) {
    if (::GetWindowStyle(child) & WS_GROUP) {
      if (found) break;
      group.clear();
    }
    group.push_back(child);
    if (child == control) found = true;
  }
  return found ? group : std::vector<HWND>{control};
}

// Tabbing into a radio group lands on its checked button.
HWND CheckedRadioOfGroup(HWND dialog, HWND radio) {
  if (!(DlgCode(radio, 0) & DLGC_RADIOBUTTON)) return radio;
  for (const HWND member : GroupAround(dialog, radio))
    if (Usable(member) && (DlgCode(member, 0) & DLGC_RADIOBUTTON) && ::SendMessage(member, BM_GETCHECK, 0, 0))
      return member;
  // With no usable checked button in the group, the focus goes to the radio button that Tab
  // reached.
  return radio;
}

HWND DefaultButton(HWND dialog) {
  const LRESULT packed = ::SendMessage(dialog, DM_GETDEFID, 0, 0);
  // The low word is a valid id only when the high word carries DC_HASDEFID; otherwise IDOK is
  // assumed. The result is null if the dialog has no such child.
  const int id = HIWORD(static_cast<UINT_PTR>(packed)) == DC_HASDEFID ? LOWORD(static_cast<UINT_PTR>(packed)) : IDOK;
  return ::GetDlgItem(dialog, id);
}

void Command(HWND dialog, int id, HWND control) {
  ::SendMessage(dialog, WM_COMMAND, MakeCommandWparam(static_cast<UINT>(id), BN_CLICKED), static_cast<LPARAM>(control));
}

// The mnemonic letter of a text: the character after a single '&'.
int MnemonicOf(const std::string& text) {
  // Stopping one short of the end means a trailing '&' has no letter and is ignored.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    // A doubled '&' is a literal ampersand, so both are passed over: "A && &B" yields B.
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    return controls::UpperAnsi(static_cast<unsigned char>(text[i + 1]));
  }
  return -1;
}

// Returns true when the character has been used up, even if no control could act on it.
bool Mnemonic(HWND dialog, HWND focus, unsigned char character) {
  const int wanted = controls::UpperAnsi(character);
  const std::vector<HWND> children = window::ChildrenOf(dialog);
  if (children.empty()) return false;
  const auto at = std::find(children.begin(), children.end(), DirectChild(dialog, focus));
  // The search begins behind the focused child and wraps round to it last, so controls sharing a
  // letter are reached in turn. With the focus on child 2 of 5 the order is 3, 4, 0, 1, 2.
  const std::size_t start = at == children.end() ? 0 : static_cast<std::size_t>(at - children.begin()) + 1;
  for (std::size_t n = 0; n < children.size(); ++n) {
    const HWND child = children[(start + n) % children.size()];
    if (!(::GetWindowStyle(child) & WS_VISIBLE)) continue;
    const std::string cls = GetWindowClassName(child);
    // Other classes are left out because their text can be content, such as what was typed into an
    // edit field, where '&' means nothing.
    if (cls != "BUTTON" && cls != "STATIC") continue;
    if (cls == "STATIC" && (::GetWindowStyle(child) & SS_NOPREFIX)) continue;
    if (MnemonicOf(GetWindowTitle(child)) != wanted) continue;
    if (cls == "BUTTON" && !IsButtonOfType(child, BS_GROUPBOX)) {
      // A disabled button still claims its letter: the search does not go on to another control
      // with the same one.
      if (!::IsWindowEnabled(child)) return true;
      GotoDlgCtrl(dialog, child);
      ::SendMessage(child, BM_CLICK, 0, 0);
      return true;
    }
    // A label or a group box leads to the next control that can take the focus.
    const auto self = std::find(children.begin(), children.end(), child);
    // This search does not wrap: a label that has no usable control after it consumes the key and
    // leaves the focus alone.
    for (auto it = self + 1; it != children.end(); ++it) {
      const std::string next_class = GetWindowClassName(*it);
      if (next_class == "STATIC" || IsButtonOfType(*it, BS_GROUPBOX)) continue;
      if (Usable(*it)) {
        GotoDlgCtrl(dialog, *it);
        return true;
      }
    }
    return true;
  }
  return false;
}

}  // namespace

// The window itself is tested first, so a dialog is its own answer and the innermost of nested
// dialogs wins.
HWND DialogOf(HWND window) {
  for (HWND w = window; w; w = ::GetParent(w))
    if (IsDialog(w)) return w;
  return 0;
}

HWND NextDlgTabItem(HWND dialog, HWND control, bool previous) {
  const std::vector<HWND> children = window::ChildrenOf(dialog);
  if (children.empty()) return 0;
  const auto at = std::find(children.begin(), children.end(), DirectChild(dialog, control));
  const int count = static_cast<int>(children.size());
  // Without a starting control the index is placed so that the first step lands on an end: with 4
  // children, forward goes from 3 to 0 and backward from 0 to 3.
  int index = at == children.end() ? (previous ? 0 : count - 1) : static_cast<int>(at - children.begin());
  for (int n = 0; n < count; ++n) {
    // Adding count - 1 steps back without going negative: from 0 with 4 children, (0 + 3) % 4 is
    // 3.
    index = (index + (previous ? count - 1 : 1)) % count;
    const HWND candidate = children[static_cast<std::size_t>(index)];
    if ((::GetWindowStyle(candidate) & WS_TABSTOP) && Usable(candidate)) return CheckedRadioOfGroup(dialog, candidate);
  }
  // No tab stop was usable, so the focus stays where it is.
  return at == children.end() ? 0 : *at;
}

HWND NextDlgGroupItem(HWND dialog, HWND control, bool previous) {
  const HWND own = DirectChild(dialog, control);
  const std::vector<HWND> group = GroupAround(dialog, own);
  const auto at = std::find(group.begin(), group.end(), own);
  if (at == group.end()) return own;
  const int count = static_cast<int>(group.size());
  int index = static_cast<int>(at - group.begin());
  // Counting from 1 leaves out the starting control, which is the fallback when no other member
  // can take the focus.
  for (int n = 1; n < count; ++n) {
    index = (index + (previous ? count - 1 : 1)) % count;
    const HWND candidate = group[static_cast<std::size_t>(index)];
    if (Usable(candidate) && GetWindowClassName(candidate) != "STATIC") return candidate;
  }
  return own;
}

void GotoDlgCtrl(HWND, HWND control) {
  if (!control) return;
  ::SetFocus(control);
  // Controls with a text selection get their whole text selected, so that typing replaces it.
  if (DlgCode(control, 0) & DLGC_HASSETSEL) ::SendMessage(control, EM_SETSEL, 0, -1);
}

// TRUE means the key was used up here; FALSE leaves it to the window it was meant for.
BOOL IsDialogMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  (void)lparam;
  const HWND dialog = DialogOf(window);
  if (!dialog) return FALSE;
  // The dialog window makes no claim on keys, so with the focus on it every key is open to the
  // handling below.
  const UINT code = window == dialog ? 0 : DlgCode(window, wparam);
  switch (message) {
    case WM_KEYDOWN:
      switch (wparam) {
        case VK_TAB: {
          if (code & (DLGC_WANTTAB | DLGC_WANTALLKEYS)) return FALSE;
          const HWND next = NextDlgTabItem(dialog, window == dialog ? 0 : window, controls::KeyDown(VK_SHIFT));
          if (next) GotoDlgCtrl(dialog, next);
          return TRUE;
        }
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN: {
          if (code & (DLGC_WANTARROWS | DLGC_WANTALLKEYS)) return FALSE;
          if (window == dialog) return FALSE;
          const HWND next = NextDlgGroupItem(dialog, window, wparam == VK_LEFT || wparam == VK_UP);
          if (next && next != DirectChild(dialog, window)) {
            ::SetFocus(next);
            // Moving onto an automatic radio button also checks it; other controls merely receive
            // the focus.
            if (IsButtonOfType(next, BS_AUTORADIOBUTTON)) ::SendMessage(next, BM_CLICK, 0, 0);
          }
          return TRUE;
        }
        case VK_RETURN: {
          if (code & DLGC_WANTALLKEYS) return FALSE;
          // A push button with the focus takes Enter for itself; from elsewhere the key goes to
          // the default button.
          HWND button = (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) ? window : DefaultButton(dialog);
          // Enter on a disabled button is swallowed, not turned into a command. With no button at
          // all, IDOK is sent with a null control.
          if (button && !::IsWindowEnabled(button)) return TRUE;
          const int id = button ? ::GetDlgCtrlID(button) : IDOK;
          Command(dialog, id, button);
          return TRUE;
        }
        case VK_ESCAPE:
          if (code & DLGC_WANTALLKEYS) return FALSE;
          // The command goes out even if the dialog has no Cancel button; the control handle is
          // then null.
          Command(dialog, IDCANCEL, ::GetDlgItem(dialog, IDCANCEL));
          return TRUE;
        default:
          return FALSE;
      }
    case WM_CHAR:
      // The key-down of Tab, Enter or Escape was dealt with above, so the character that follows
      // it is swallowed too, unless the control wants all keys.
      if (wparam == '\t' || wparam == '\r' || wparam == 0x1B) return (code & DLGC_WANTALLKEYS) ? FALSE : TRUE;
      // Without Alt a letter works as a mnemonic only where the focused control does not take
      // characters, as on a button.
      if (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_HASSETSEL)) return FALSE;
      if (wparam < 0x20) return FALSE;
      return Mnemonic(dialog, window, static_cast<unsigned char>(wparam)) ? TRUE : FALSE;
    // With Alt held the control's wishes are not asked, so mnemonics work from inside an edit
    // field as well.
    case WM_SYSCHAR:
      return Mnemonic(dialog, window, static_cast<unsigned char>(wparam)) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

}  // namespace gui

/*
 * Reads and changes the controls of a window by their ids, through window messages and calls. Item
 * looks the handle up anew on each call, starting from the owner object's window or else the plain
 * handle, so no control handle is kept between calls. Where the control does not exist, the
 * setters do nothing and the getters give an empty, false, zero or -1 result.
 */
#include "gui_controls/control_layer.h"

#include <string>

#include "gui/wnd.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/date_time.h"

namespace gui {

namespace {

DWORD Style(HWND item) { return item ? ::GetWindowStyle(item) : 0; }

}  // namespace

// An owner takes precedence, and its handle is read at the time of the call, so a window created
// after this object is still found.
HWND WindowControls::Window() const { return owner_ ? owner_->GetSafeHwnd() : window_; }

HWND WindowControls::Item(int id) const {
  const HWND window = Window();
  return window ? ::GetDlgItem(window, id) : 0;
}

bool WindowControls::Has(int id) const { return Item(id) != 0; }

CString WindowControls::Text(int id) const {
  const HWND item = Item(id);
  if (!item) return CString();
  const LRESULT length = ::SendMessage(item, WM_GETTEXTLENGTH, 0, 0);
  // One more byte than the length makes room for the terminator: 5 characters need 6 bytes. A
  // negative length counts as 0.
  std::string buffer(static_cast<std::size_t>(length < 0 ? 0 : length) + 1, '\0');
  const LRESULT n = ::SendMessage(item, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str(), static_cast<int>(n < 0 ? 0 : n));
}

void WindowControls::SetText(int id, const char* text) {
  if (const HWND item = Item(id)) ::SetWindowText(item, text);
}

void WindowControls::LimitText(int id, int length) {
  if (const HWND item = Item(id)) ::SendMessage(item, EM_LIMITTEXT, static_cast<WPARAM>(length), 0);
}

void WindowControls::Selection(int id, int* start, int* end) const {
  const HWND item = Item(id);
  // The answer packs both ends into one value: 0x00050002 means start 2 and end 5. A missing
  // control gives 0 for both.
  const DWORD range = item ? static_cast<DWORD>(::SendMessage(item, EM_GETSEL, 0, 0)) : 0;
  if (start) *start = LOWORD(range);
  if (end) *end = HIWORD(range);
}

void WindowControls::SetSelection(int id, int start, int end) {
  if (const HWND item = Item(id)) {
    ::SendMessage(item, EM_SETSEL, start, end);
    ::SendMessage(item, EM_SCROLLCARET, 0, 0);
  }
}

bool WindowControls::IsChecked(int id) const {
  const HWND item = Item(id);
  // A three-state button in its indeterminate state counts as not checked.
  return item && ::SendMessage(item, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

void WindowControls::SetChecked(int id, bool on) {
  if (const HWND item = Item(id)) ::SendMessage(item, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
}

void WindowControls::Show(int id, bool show) {
  if (const HWND item = Item(id)) ::ShowWindow(item, show ? SW_SHOW : SW_HIDE);
}

// Tests the control's own style bit, so a control shown on a hidden parent still counts as
// visible.
bool WindowControls::IsVisible(int id) const { return (Style(Item(id)) & WS_VISIBLE) != 0; }

void WindowControls::Enable(int id, bool on) {
  if (const HWND item = Item(id)) ::EnableWindow(item, on ? TRUE : FALSE);
}

bool WindowControls::IsEnabled(int id) const {
  const HWND item = Item(id);
  return item && ::IsWindowEnabled(item);
}

void WindowControls::Focus(int id) {
  if (const HWND item = Item(id)) ::SetFocus(item);
}

int WindowControls::Focused() const {
  const HWND window = Window();
  const HWND focus = ::GetFocus();
  // Focus on the window itself or outside it gives 0, as if no control had it.
  if (!window || !focus || focus == window || !IsWithin(focus, window)) return 0;
  return ::GetDlgCtrlID(focus);
}

CRect WindowControls::Place(int id) const {
  CRect rect(0, 0, 0, 0);
  const HWND item = Item(id);
  if (!item) return rect;
  ::GetWindowRect(item, &rect);
  POINT corner{rect.left, rect.top};
  ::ScreenToClient(Window(), &corner);
  // Shifts the rectangle from screen to client coordinates and keeps its size: left 130 with a
  // client origin at 100 gives a corner at 30 and a shift of -100.
  rect.OffsetRect(corner.x - rect.left, corner.y - rect.top);
  return rect;
}

void WindowControls::Move(int id, int x, int y, int width, int height, bool repaint) {
  const HWND item = Item(id);
  if (!item) return;
  const CSize size = Size(id);
  ::MoveWindow(item, x, y, width == kKeepSize ? size.cx : width, height == kKeepSize ? size.cy : height,
               repaint ? TRUE : FALSE);
}

int WindowControls::ComboSelection(int id) const {
  const HWND item = Item(id);
  return item ? static_cast<int>(::SendMessage(item, CB_GETCURSEL, 0, 0)) : -1;
}

CString WindowControls::ComboItemText(int id, int index) const {
  const HWND item = Item(id);
  if (!item || index < 0) return CString();
  const LRESULT length = ::SendMessage(item, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  // An index past the last item answers with a negative length.
  if (length < 0) return CString();
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  ::SendMessage(item, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
  return CString(buffer.c_str());
}

INT_PTR WindowControls::ComboItemData(int id, int index) const {
  const HWND item = Item(id);
  if (!item || index < 0) return 0;
  return static_cast<INT_PTR>(::SendMessage(item, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}

void WindowControls::ShowDropDown(int id, bool show) {
  if (const HWND item = Item(id)) ::SendMessage(item, CB_SHOWDROPDOWN, show ? TRUE : FALSE, 0);
}

bool WindowControls::IsDroppedDown(int id) const {
  const HWND item = Item(id);
  return item && ::SendMessage(item, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

bool WindowControls::PickerTime(int id, SYSTEMTIME* time) const {
  const HWND item = Item(id);
  return item && ::SendMessage(item, DTM_GETSYSTEMTIME, 0, reinterpret_cast<LPARAM>(time)) == GDT_VALID;
}

void WindowControls::SetPickerTime(int id, const SYSTEMTIME& time) {
  if (const HWND item = Item(id)) ::SendMessage(item, DTM_SETSYSTEMTIME, GDT_VALID, reinterpret_cast<LPARAM>(&time));
}

bool IsWithin(HWND window, HWND outer) {
  // The walk begins with the window itself, so a window is within itself; a null window is within
  // nothing.
  for (; window; window = ::GetParent(window))
    if (window == outer) return true;
  return false;
}

}  // namespace gui

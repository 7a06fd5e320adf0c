// CComboBox: each member sends the control its message.

#include "gui_controls/combo_box.h"

#include "wrapper_support.h"

using gui::controls::CreateControl;
using gui::controls::ItemText;
using gui::controls::TextParam;

IMPLEMENT_DYNAMIC(CComboBox, CWnd)

CComboBox::CComboBox() = default;
CComboBox::~CComboBox() = default;

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(*this, "COMBOBOX", "", style, rect, parent, id);
}
int CComboBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCOUNT, 0, 0)); }
int CComboBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETCURSEL, 0, 0)); }
int CComboBox::SetCurSel(int select) {
  // An index of -1 clears the selection, and CB_ERR is then the normal answer, not a failure.
  return static_cast<int>(::SendMessage(m_hWnd, CB_SETCURSEL, static_cast<WPARAM>(select), 0));
}
// The start is in the low word and the end in the high word. A drop-down list has no edit field
// and gives CB_ERR, here 0xFFFFFFFF.
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, CB_GETEDITSEL, 0, 0)); }
BOOL CComboBox::SetEditSel(int start_char, int end_char) {
  // Both positions travel as 16-bit halves of one lParam and are read back as signed, so an end of
  // -1 survives and selects up to the end of the text.
  return static_cast<BOOL>(::SendMessage(m_hWnd, CB_SETEDITSEL, 0, MAKELPARAM(start_char, end_char)));
}
BOOL CComboBox::LimitText(int max_chars) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, CB_LIMITTEXT, static_cast<WPARAM>(max_chars), 0));
}
// CB_ERR comes back through the same return value, so a stored value of -1 cannot be told from a
// bad index.
DWORD_PTR CComboBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(::SendMessage(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
// A bad index gives the address -1, not null, so a test against null does not catch it.
void* CComboBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
// Just the address is handed over: the caller keeps ownership, and what it points to must outlive
// its use through the item.
int CComboBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
// No buffer size is passed, so text must have room for GetLBTextLen(index) characters and the
// terminator.
int CComboBox::GetLBText(int index, LPTSTR text) const {
  return static_cast<int>(
      ::SendMessage(m_hWnd, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text)));
}
void CComboBox::GetLBText(int index, CString& text) const {
  // The helper gets both the length message and the text message, so the caller supplies no buffer
  // here.
  text = ItemText(*this, CB_GETLBTEXTLEN, CB_GETLBTEXT, index);
}
int CComboBox::GetLBTextLen(int index) const {
  return static_cast<int>(::SendMessage(m_hWnd, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0));
}
void CComboBox::ShowDropDown(BOOL show) { ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(show), 0); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(::SendMessage(m_hWnd, CB_GETDROPPEDSTATE, 0, 0)); }
void CComboBox::GetDroppedControlRect(LPRECT rect) const {
  ::SendMessage(m_hWnd, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect));
}
int CComboBox::GetTopIndex() const { return static_cast<int>(::SendMessage(m_hWnd, CB_GETTOPINDEX, 0, 0)); }
int CComboBox::SetTopIndex(int index) {
  return static_cast<int>(::SendMessage(m_hWnd, CB_SETTOPINDEX, static_cast<WPARAM>(index), 0));
}
int CComboBox::AddString(LPCTSTR text) {
  return static_cast<int>(::SendMessage(m_hWnd, CB_ADDSTRING, 0, TextParam(text)));
}
int CComboBox::DeleteString(UINT index) { return static_cast<int>(::SendMessage(m_hWnd, CB_DELETESTRING, index, 0)); }
// Puts the text at the given index even in a sorted list, where AddString would look for the
// sorted place; -1 appends.
int CComboBox::InsertString(int index, LPCTSTR text) {
  return static_cast<int>(::SendMessage(m_hWnd, CB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text)));
}
void CComboBox::ResetContent() { ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0); }
// Matches the beginning of an item, starting behind start_after and wrapping round to the top; -1
// searches from the first item. FindStringExact compares the whole item.
int CComboBox::FindString(int start_after, LPCTSTR text) const {
  return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRING, static_cast<WPARAM>(start_after), TextParam(text)));
}
int CComboBox::FindStringExact(int start_after, LPCTSTR text) const {
  return static_cast<int>(::SendMessage(m_hWnd, CB_FINDSTRINGEXACT, static_cast<WPARAM>(start_after), TextParam(text)));
}
// Searches like FindString and selects the hit. Without a hit the old selection stays and CB_ERR
// is returned.
int CComboBox::SelectString(int start_after, LPCTSTR text) {
  return static_cast<int>(::SendMessage(m_hWnd, CB_SELECTSTRING, static_cast<WPARAM>(start_after), TextParam(text)));
}
// This and the three clipboard calls below act on the edit field, so they do nothing in a
// drop-down list.
void CComboBox::Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
void CComboBox::Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
void CComboBox::Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
void CComboBox::Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }

void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}

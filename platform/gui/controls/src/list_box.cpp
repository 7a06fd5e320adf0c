// CListBox: each member sends the control its message.

#include "gui_controls/list_box.h"

#include "wrapper_support.h"

using gui::controls::CreateControl;
using gui::controls::ItemText;
using gui::controls::TextParam;

IMPLEMENT_DYNAMIC(CListBox, CWnd)

CListBox::CListBox() = default;
CListBox::~CListBox() = default;

// The class name selects the window procedure that answers the messages below.
BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(*this, "LISTBOX", "", style, rect, parent, id);
}
int CListBox::GetCount() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCOUNT, 0, 0)); }
int CListBox::GetTopIndex() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETTOPINDEX, 0, 0)); }
// An index outside a filled list gives LB_ERR; an empty list accepts any index.
int CListBox::SetTopIndex(int index) {
  return static_cast<int>(::SendMessage(m_hWnd, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0));
}
// An invalid index gives LB_ERR, which is -1 and so looks the same as stored data of -1.
DWORD_PTR CListBox::GetItemData(int index) const {
  return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
}
int CListBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(::SendMessage(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}
// The pointer lives in the same slot as the item data, so setting one overwrites the other.
void* CListBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
int CListBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
int CListBox::GetItemRect(int index, LPRECT rect) const {
  return static_cast<int>(
      ::SendMessage(m_hWnd, LB_GETITEMRECT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(rect)));
}
int CListBox::GetItemHeight(int index) const {
  return static_cast<int>(::SendMessage(m_hWnd, LB_GETITEMHEIGHT, static_cast<WPARAM>(index), 0));
}
// The height travels in the low word. A height of 0 is refused with LB_ERR, and the control keeps
// one height for the whole list, whatever the index.
int CListBox::SetItemHeight(int index, UINT height) {
  return static_cast<int>(
      ::SendMessage(m_hWnd, LB_SETITEMHEIGHT, static_cast<WPARAM>(index), MAKELPARAM(static_cast<int>(height), 0)));
}
// The control packs the nearest item into the low word and the outside flag into the high word. In
// an empty list the index is 0 and outside is TRUE.
UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
  const LRESULT packed = ::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  outside = HIWORD(static_cast<UINT_PTR>(packed)) != 0;
  return LOWORD(static_cast<UINT_PTR>(packed));
}
// An invalid index gives LB_ERR, which is nonzero, so test for a value above 0 and not just for
// truth.
int CListBox::GetSel(int index) const {
  return static_cast<int>(::SendMessage(m_hWnd, LB_GETSEL, static_cast<WPARAM>(index), 0));
}
// No buffer size is sent: the buffer must hold GetTextLen characters plus the terminating zero.
int CListBox::GetText(int index, LPTSTR buffer) const {
  return static_cast<int>(
      ::SendMessage(m_hWnd, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
void CListBox::GetText(int index, CString& text) const { text = ItemText(*this, LB_GETTEXTLEN, LB_GETTEXT, index); }
int CListBox::GetTextLen(int index) const {
  return static_cast<int>(::SendMessage(m_hWnd, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0));
}
// In a multiple-selection list this answers the caret item, selected or not.
int CListBox::GetCurSel() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCURSEL, 0, 0)); }
// Passing -1 clears the selection and still answers LB_ERR, so that result is no failure there.
int CListBox::SetCurSel(int select) {
  return static_cast<int>(::SendMessage(m_hWnd, LB_SETCURSEL, static_cast<WPARAM>(select), 0));
}
// This message takes its arguments the other way round: the state goes in WPARAM and the index in
// LPARAM.
int CListBox::SetSel(int index, BOOL select) {
  return static_cast<int>(::SendMessage(m_hWnd, LB_SETSEL, static_cast<WPARAM>(select), index));
}
int CListBox::GetSelCount() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETSELCOUNT, 0, 0)); }
// Writes at most max_items indices and returns how many; a single-selection list answers LB_ERR.
int CListBox::GetSelItems(int max_items, LPINT items) const {
  return static_cast<int>(
      ::SendMessage(m_hWnd, LB_GETSELITEMS, static_cast<WPARAM>(max_items), reinterpret_cast<LPARAM>(items)));
}
int CListBox::GetCaretIndex() const { return static_cast<int>(::SendMessage(m_hWnd, LB_GETCARETINDEX, 0, 0)); }
int CListBox::SetCaretIndex(int index, BOOL scroll) {
  return static_cast<int>(::SendMessage(m_hWnd, LB_SETCARETINDEX, static_cast<WPARAM>(index), scroll));
}
void CListBox::SetHorizontalExtent(int extent) {
  ::SendMessage(m_hWnd, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(extent), 0);
}
int CListBox::GetHorizontalExtent() const {
  return static_cast<int>(::SendMessage(m_hWnd, LB_GETHORIZONTALEXTENT, 0, 0));
}

// No stops means the default spacing; one value is a repeating distance, several are positions.
// They are given in dialog units.
void CListBox::SetTabStops() { ::SendMessage(m_hWnd, LB_SETTABSTOPS, 0, 0); }
// The address need only be valid during the call, since the control converts and stores the value
// before SendMessage returns.
BOOL CListBox::SetTabStops(const int& each_stop) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, LB_SETTABSTOPS, 1, reinterpret_cast<LPARAM>(&each_stop)));
}
BOOL CListBox::SetTabStops(int count, LPINT stops) {
  return static_cast<BOOL>(
      ::SendMessage(m_hWnd, LB_SETTABSTOPS, static_cast<WPARAM>(count), reinterpret_cast<LPARAM>(stops)));
}
// Returns the index at which the item landed, which in a sorted list need not be the last. In an
// owner-drawn list without strings the pointer itself is stored as the item's data.
int CListBox::AddString(LPCTSTR text) {
  return static_cast<int>(::SendMessage(m_hWnd, LB_ADDSTRING, 0, TextParam(text)));
}
int CListBox::DeleteString(UINT index) { return static_cast<int>(::SendMessage(m_hWnd, LB_DELETESTRING, index, 0)); }
int CListBox::InsertString(int index, LPCTSTR text) {
  return static_cast<int>(::SendMessage(m_hWnd, LB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text)));
}
void CListBox::ResetContent() { ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0); }
int CListBox::FindString(int start_after, LPCTSTR text) const {
  return static_cast<int>(::SendMessage(m_hWnd, LB_FINDSTRING, static_cast<WPARAM>(start_after), TextParam(text)));
}
int CListBox::FindStringExact(int start_after, LPCTSTR text) const {
  return static_cast<int>(::SendMessage(m_hWnd, LB_FINDSTRINGEXACT, static_cast<WPARAM>(start_after), TextParam(text)));
}
// Matches as FindString does, not exactly, and in a multiple-selection list moves only the caret.
int CListBox::SelectString(int start_after, LPCTSTR text) {
  return static_cast<int>(::SendMessage(m_hWnd, LB_SELECTSTRING, static_cast<WPARAM>(start_after), TextParam(text)));
}

// The control calls these three when the parent leaves the owner-draw message unanswered; a
// derived class overrides them.
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// A positive answer sorts the new item behind the one compared, so without an override items keep
// their order of insertion.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 1; }

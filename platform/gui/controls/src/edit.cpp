// CEdit: each member sends the control its message.

#include "gui_controls/edit.h"

#include <algorithm>
#include <cstring>

#include "wrapper_support.h"

using gui::controls::CreateControl;
using gui::controls::TextParam;

// Turns calls on a CEdit into messages for the window in m_hWnd, so the text, the selection and
// the undo step stay in the control and no copy is kept here. Create makes that window; the other
// calls need m_hWnd to name one. Answers come back as an LRESULT that is narrowed to the return
// type, or unpacked where two numbers share it.
IMPLEMENT_DYNAMIC(CEdit, CWnd)

CEdit::CEdit() = default;
CEdit::~CEdit() = default;

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(*this, "EDIT", "", style, rect, parent, id);
}
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_CANUNDO, 0, 0)); }
void CEdit::EmptyUndoBuffer() { ::SendMessage(m_hWnd, EM_EMPTYUNDOBUFFER, 0, 0); }
BOOL CEdit::Undo() { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_UNDO, 0, 0)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(::SendMessage(m_hWnd, EM_GETMODIFY, 0, 0)); }
void CEdit::SetModify(BOOL modified) { ::SendMessage(m_hWnd, EM_SETMODIFY, static_cast<WPARAM>(modified), 0); }
BOOL CEdit::SetReadOnly(BOOL read_only) {
  return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(read_only), 0));
}
DWORD CEdit::GetSel() const { return static_cast<DWORD>(::SendMessage(m_hWnd, EM_GETSEL, 0, 0)); }
// The control writes through the two pointers in full 32 bits, so positions above 65535 survive
// here, unlike in the packed form.
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0, e = 0;
  ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
void CEdit::SetSel(DWORD selection, BOOL no_scroll) {
  // The casts to SHORT keep the sign: 0xFFFF0000 gives start 0 and end -1, the edit messages' mark
  // for the end of the text, where a plain HIWORD would give 65535. Positions above 32767 need the
  // int overload.
  SetSel(static_cast<SHORT>(LOWORD(selection)), static_cast<SHORT>(HIWORD(selection)), no_scroll);
}
void CEdit::SetSel(int start, int end, BOOL no_scroll) {
  ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(start), end);
  // EM_SETSEL is sent first, because EM_SCROLLCARET brings the caret of the new selection into
  // view.
  if (!no_scroll) ::SendMessage(m_hWnd, EM_SCROLLCARET, 0, 0);
}
void CEdit::ReplaceSel(LPCTSTR text, BOOL can_undo) {
  ::SendMessage(m_hWnd, EM_REPLACESEL, static_cast<WPARAM>(can_undo), TextParam(text));
}
void CEdit::LimitText(int max_chars) { ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(max_chars), 0); }
void CEdit::SetLimitText(UINT max_chars) { ::SendMessage(m_hWnd, EM_SETLIMITTEXT, max_chars, 0); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0)); }
TCHAR CEdit::GetPasswordChar() const { return static_cast<TCHAR>(::SendMessage(m_hWnd, EM_GETPASSWORDCHAR, 0, 0)); }
// Going through unsigned char keeps a character such as 0xE9 from being sign-extended in the
// WPARAM.
void CEdit::SetPasswordChar(TCHAR character) {
  ::SendMessage(m_hWnd, EM_SETPASSWORDCHAR, static_cast<unsigned char>(character), 0);
}
void CEdit::GetRect(LPRECT rect) const { ::SendMessage(m_hWnd, EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
void CEdit::SetRect(LPCRECT rect) { ::SendMessage(m_hWnd, EM_SETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
void CEdit::SetRectNP(LPCRECT rect) { ::SendMessage(m_hWnd, EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(rect)); }
int CEdit::GetLineCount() const { return static_cast<int>(::SendMessage(m_hWnd, EM_GETLINECOUNT, 0, 0)); }
int CEdit::LineIndex(int line) const {
  return static_cast<int>(::SendMessage(m_hWnd, EM_LINEINDEX, static_cast<WPARAM>(line), 0));
}
// EM_LINELENGTH reads its argument as a character index and answers for the line holding it; pass
// LineIndex(n) to ask about line n.
int CEdit::LineLength(int line) const {
  return static_cast<int>(::SendMessage(m_hWnd, EM_LINELENGTH, static_cast<WPARAM>(line), 0));
}
int CEdit::LineFromChar(int index) const {
  return static_cast<int>(::SendMessage(m_hWnd, EM_LINEFROMCHAR, static_cast<WPARAM>(index), 0));
}
int CEdit::GetLine(int index, LPTSTR buffer, int max_chars) const {
  // The buffer must hold at least the WORD written below.
  if (!buffer || max_chars < static_cast<int>(sizeof(WORD))) return 0;
  // EM_GETLINE takes the buffer's capacity from its first WORD, so larger sizes are cut to 65535.
  // The text then overwrites that WORD and gets no terminator; use the returned count as its
  // length.
  const WORD size = static_cast<WORD>(std::min(max_chars, 0xFFFF));
  std::memcpy(buffer, &size, sizeof size);
  return static_cast<int>(
      ::SendMessage(m_hWnd, EM_GETLINE, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer)));
}
int CEdit::GetFirstVisibleLine() const { return static_cast<int>(::SendMessage(m_hWnd, EM_GETFIRSTVISIBLELINE, 0, 0)); }
CPoint CEdit::PosFromChar(UINT index) const {
  const LRESULT packed = ::SendMessage(m_hWnd, EM_POSFROMCHAR, index, 0);
  // The signed macros matter: a character scrolled off to the left or above has negative
  // coordinates.
  return CPoint(GET_X_LPARAM(packed), GET_Y_LPARAM(packed));
}
// The result stays packed, with the character index in the low word and the line number in the
// high word.
int CEdit::CharFromPos(CPoint point) const {
  return static_cast<int>(::SendMessage(m_hWnd, EM_CHARFROMPOS, 0, MAKELPARAM(point.x, point.y)));
}
void CEdit::Clear() { ::SendMessage(m_hWnd, WM_CLEAR, 0, 0); }
void CEdit::Copy() { ::SendMessage(m_hWnd, WM_COPY, 0, 0); }
void CEdit::Cut() { ::SendMessage(m_hWnd, WM_CUT, 0, 0); }
void CEdit::Paste() { ::SendMessage(m_hWnd, WM_PASTE, 0, 0); }

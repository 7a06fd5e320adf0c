// CButton: each member sends the control its message.

#include "gui_controls/button.h"

#include "wrapper_support.h"

using gui::controls::CreateControl;

IMPLEMENT_DYNAMIC(CButton, CWnd)

CButton::CButton() = default;
CButton::~CButton() = default;

BOOL CButton::Create(LPCTSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateControl(*this, "BUTTON", caption, style, rect, parent, id);
}
int CButton::GetCheck() const { return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0)); }
void CButton::SetCheck(int check) { ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(check), 0); }
UINT CButton::GetState() const { return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0)); }
// Changes the pressed look alone: no click is reported to the parent, in contrast to Click.
void CButton::SetState(BOOL highlight) { ::SendMessage(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(highlight), 0); }
// Read from the window style, whose low 16 bits hold the button's part, without a message.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFFu; }
void CButton::SetButtonStyle(UINT style, BOOL redraw) {
  ::SendMessage(m_hWnd, BM_SETSTYLE, style, MAKELPARAM(redraw, 0));
}
void CButton::Click() { ::SendMessage(m_hWnd, BM_CLICK, 0, 0); }
// Empty for derived classes to override; the BUTTON control calls it for an owner-drawn button
// when the parent answers WM_DRAWITEM with zero.
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

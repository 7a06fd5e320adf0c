/*
 * Registers a modeless dialog with the window services once it exists and takes that back in the
 * destructor, steered by registered_ and role_. The control hooks do nothing and answer 0, which
 * lets a control carry on with its own processing.
 */
#include "controls/form_dlg.h"

#include "framework/exceptions.h"
#include "zentor/zentor.h"

namespace {

void RegisterWindow(FormRole role, HWND window) {
  if (role == FormRole::kMenu)
    KASetMenuWnd(window);
  else
    KASetFormWnd(window);
}

}  // namespace

CFormDlg::CFormDlg(UINT template_id, CWnd* parent) : CDialog(template_id, parent), template_id_(template_id) {}

CFormDlg::~CFormDlg() {
  // A form that was never made, or whose creation failed, must not pop another window's entry.
  if (!registered_) return;
  KAPopPARADOXWnd();
  RegisterWindow(role_, 0);
}

BOOL CFormDlg::CreateModeless(CWnd* parent, FormRole role) {
  try {
    if (!Create(template_id_, parent) || !GetSafeHwnd()) return FALSE;
  } catch (const CResourceException&) {
    // The exception can come after the window exists, so a half-made window is destroyed here.
    if (GetSafeHwnd()) DestroyWindow();
    return FALSE;
  }
  KAPushPARADOXWnd(m_hWnd);
  RegisterWindow(role, m_hWnd);
  registered_ = true;
  role_ = role;
  return TRUE;
}

void CFormDlg::OnCtrlSetFocus(int) {}
int CFormDlg::OnCtrlKeyDown(int, UINT*, UINT*, UINT*) { return 0; }
int CFormDlg::OnCtrlChar(int, UINT*, UINT*, UINT*) { return 0; }
int CFormDlg::OnCtrlKeyUp(int, UINT*, UINT*, UINT*) { return 0; }
int CFormDlg::OnCtrlRButtonUp(int, UINT*, CPoint*) { return 0; }
void CFormDlg::TakeFocusBack() {
  if (const HWND control = current_control_ ? ::GetDlgItem(m_hWnd, current_control_) : 0) ::SetFocus(control);
}

void CFormDlg::MoveWithShellFrame(int, int, int) {}
LONG CFormDlg::LayOut(int, int, int, int) { return 0; }

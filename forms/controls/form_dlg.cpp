#include "controls/form_dlg.h"

CFormDlg::CFormDlg(UINT template_id, CWnd* parent) : CDialog(template_id, parent) {}

CFormDlg::~CFormDlg() = default;

void CFormDlg::OnCtrlSetFocus(int) {}
int CFormDlg::OnCtrlKeyDown(int, UINT*, UINT*, UINT*) { return 0; }
int CFormDlg::OnCtrlChar(int, UINT*, UINT*, UINT*) { return 0; }
int CFormDlg::OnCtrlKeyUp(int, UINT*, UINT*, UINT*) { return 0; }
int CFormDlg::OnCtrlRButtonUp(int, UINT*, CPoint*) { return 0; }
void CFormDlg::MoveWithShellFrame(int, int, int) {}
LONG CFormDlg::LayOut(int, int, int, int) { return 0; }

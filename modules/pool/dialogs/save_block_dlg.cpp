/*
 * Asks for the name of a block and ends with IDOK only when the exchange succeeds, the name is not
 * empty and IsValidBlockName accepts it; otherwise the dialog stays open.
 */
#include "modules/pool/dialogs/save_block_dlg.h"

#include "modules/pool/save_block.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

void CSaveBlockDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Text(dx, kNameEdit, m_name);
  DDV_MaxChars(dx, m_name, kMaxName);
}

BOOL CSaveBlockDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  gui::GotoDlgCtrl(m_hWnd, ::GetDlgItem(m_hWnd, kNameEdit));
  // FALSE tells the dialog manager that the focus is already placed, so it does not move it.
  return FALSE;
}

void CSaveBlockDlg::OnOK() {
  if (!UpdateData(TRUE) || m_name.IsEmpty()) return;
  // A ";", "'", "{" or "#" would end or hide the name when the block is read back.
  if (!IsValidBlockName(m_name)) {
    KAMsgStop(T(2200000), "Der Blockname darf nur Buchstaben ohne Umlaute, Ziffern, Leerzeichen und \"_\" enthalten.");
    gui::GotoDlgCtrl(m_hWnd, ::GetDlgItem(m_hWnd, kNameEdit));
    return;
  }
  EndDialog(IDOK);
}

void CSaveBlockDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

/*
 * Sorts the kinds read from the database into an on list and an off list by the caller's flags,
 * and lets the user move them across. OnInitDialog turns the flags into the mask's text to decide
 * each kind's list; OnOK goes the other way, from the first characters of the on list to the
 * flags. Moves touch only the list boxes, so Cancel needs nothing undone.
 */
#include "dialogs/code_filter_dialog.h"

#include <vector>

#include "common/filter/kind_mask.h"
#include "dialogs/database_reads.h"
#include "kulbra_dialog_ids.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

CKDSavenoCodeFilter::CKDSavenoCodeFilter(LONG* kind_flags, CWnd* parent)
    : CDialog(IDD_SAVENO_CODE_FILTER, parent), m_flags(kind_flags) {}

void CKDSavenoCodeFilter::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_CODE_ON, m_on);
  DDX_Control(dx, IDC_CODE_OFF, m_off);
}

BOOL CKDSavenoCodeFilter::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(T(5348300));
  SetDlgItemText(IDC_CODE_ON_LABEL, T(5048301));
  SetDlgItemText(IDC_CODE_OFF_LABEL, T(5048302));
  SetDlgItemText(IDC_CODE_SWITCH_ON, T(5148301));
  SetDlgItemText(IDC_CODE_SWITCH_OFF, T(5148302));
  SetDlgItemText(IDC_CODE_ALL, T(5148303));
  SetDlgItemText(IDC_CODE_NONE, T(5148304));
  SetDlgItemText(IDCANCEL, T(5148399));

  CKLFKindMask mask;
  // Without flags the mask is filled with zeros.
  for (int i = 0; i < CKLFKindMask::kKinds; ++i) mask.m_flags[i] = m_flags ? m_flags[i] : 0;
  const CString on = mask.GetText();
  // The kinds and the mask's characters are both ascending: walk them side by side.
  int position = 0;
  const std::vector<CString> kinds = DatabaseReads().kinds ? DatabaseReads().kinds() : std::vector<CString>();
  // With "BF" switched on and the kinds B, C and F, B matches and goes on, C is below F and goes
  // off, and F matches. A mask character without a kind is stepped over in the last branch. An
  // empty kind has code 0 and goes off.
  for (std::size_t k = 0; k < kinds.size();) {
    const CString& kind = kinds[k];
    const char code = kind.IsEmpty() ? '\0' : kind[0];
    if (position >= on.GetLength() || code < on[position]) {
      m_off.AddString(kind);
      ++k;
    } else if (code == on[position]) {
      m_on.AddString(kind);
      ++position;
      ++k;
    } else {
      ++position;
    }
  }
  return TRUE;
}

void CKDSavenoCodeFilter::Move(CListBox& from, CListBox& to, bool all) {
  // Walking from the end keeps the numbers of the lines still to come valid while lines are
  // deleted.
  for (int i = from.GetCount() - 1; i >= 0; --i) {
    if (!all && from.GetSel(i) <= 0) continue;
    CString text;
    from.GetText(i, text);
    to.AddString(text);
    from.DeleteString(UINT(i));
  }
}

BOOL CKDSavenoCodeFilter::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  if ((id == IDC_CODE_SWITCH_OFF && code == BN_CLICKED) || (id == IDC_CODE_ON && code == LBN_DBLCLK))
    Move(m_on, m_off, false);
  else if ((id == IDC_CODE_SWITCH_ON && code == BN_CLICKED) || (id == IDC_CODE_OFF && code == LBN_DBLCLK))
    Move(m_off, m_on, false);
  else if (id == IDC_CODE_ALL && code == BN_CLICKED)
    Move(m_off, m_on, true);
  else if (id == IDC_CODE_NONE && code == BN_CLICKED)
    Move(m_on, m_off, true);
  return CDialog::OnCommand(wparam, lparam);
}

void CKDSavenoCodeFilter::OnOK() {
  CString text;
  for (int i = 0; i < m_on.GetCount(); ++i) {
    CString kind;
    m_on.GetText(i, kind);
    if (!kind.IsEmpty()) text += kind.Left(1);
  }
  // With no kinds at all both lists are empty, and the first text is the one shown.
  const char* refusal = text.IsEmpty() ? T(9448300) : m_off.GetCount() == 0 ? T(9448301) : nullptr;
  if (refusal) {
    win::ShowMessageBox(m_hWnd, refusal, T(9000000), MB_OK | MB_ICONERROR);
    return;
  }
  CKLFKindMask mask;
  mask.SetFromText(text);
  // The caller's flags are written only after both refusals are passed.
  for (int i = 0; m_flags && i < CKLFKindMask::kKinds; ++i) m_flags[i] = mask.m_flags[i];
  EndDialog(IDOK);
}

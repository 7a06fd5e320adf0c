/*
 * Lets the user edit a packed sort word through radio buttons and check boxes. The constructor
 * copies the caller's word, OnInitDialog unpacks the copy into the controls, and ReadControls
 * packs their state back into it. The caller's word is written only in OnOK.
 */
#include "dialogs/sort_dialog.h"

#include "kulbra_dialog_ids.h"
#include "model/filter.h"
#include "tamsil/tamsil.h"

namespace {

// The position in this array is the key stored in the word, so reordering the entries changes what
// a saved word means.
constexpr int kKeyRadios[] = {IDC_SORT_NONE, IDC_SORT_BLS, IDC_SORT_NAME, IDC_SORT_VALUE};

}  // namespace

CKDSavenoSort::CKDSavenoSort(DWORD* sort_word, CWnd* parent)
    : CDialog(IDD_SAVENO_SORT, parent), m_sort_word(sort_word), m_word(sort_word ? *sort_word : 0) {}

BOOL CKDSavenoSort::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText(T(5348500));
  SetDlgItemText(IDC_SORT_LABEL, T(5048509));
  SetDlgItemText(IDC_SORT_NONE, T(5048500));
  SetDlgItemText(IDC_SORT_BLS, T(5048501));
  SetDlgItemText(IDC_SORT_NAME, T(5048502));
  SetDlgItemText(IDC_SORT_VALUE, T(5048503));
  SetDlgItemText(IDC_SORT_DESCENDING, T(5048507));
  SetDlgItemText(IDC_SORT_SUMMARY, T(5048504));
  SetDlgItemText(IDC_SORT_SUMMARY_BLS, T(5048505));
  SetDlgItemText(IDC_SORT_SUMMARY_NAME, T(5048506));
  SetDlgItemText(IDCANCEL, T(5148599));
  m_key = int(m_word & sort_word::kKeyMask);
  for (int key = 0; key < 4; ++key) CheckDlgButton(kKeyRadios[key], key == m_key);
  CheckDlgButton(IDC_SORT_DESCENDING, (m_word & sort_word::kDescending) != 0);
  CheckDlgButton(IDC_SORT_SUMMARY, (m_word & sort_word::kSummaryGiven) != 0);
  CheckDlgButton(IDC_SORT_SUMMARY_BLS, (m_word & sort_word::kSummariseByBls) != 0);
  CheckDlgButton(IDC_SORT_SUMMARY_NAME, (m_word & sort_word::kSummariseByName) != 0);
  ReadControls();
  UpdateEnabling();
  return TRUE;
}

// If no radio is checked, m_key keeps its earlier value.
void CKDSavenoSort::ReadControls() {
  for (int key = 0; key < 4; ++key)
    if (IsDlgButtonChecked(kKeyRadios[key])) m_key = key;
  m_descending = IsDlgButtonChecked(IDC_SORT_DESCENDING) != 0;
  m_summary = IsDlgButtonChecked(IDC_SORT_SUMMARY) != 0;
  m_by_bls = IsDlgButtonChecked(IDC_SORT_SUMMARY_BLS) != 0;
  m_by_name = IsDlgButtonChecked(IDC_SORT_SUMMARY_NAME) != 0;
  // Key 3, descending, with summary by name gives 3 + 4 = 7 below and 1 + 4 = 5 above, so
  // 0x00050007.
  m_word = DWORD(m_key + 4 * m_descending) | (DWORD(m_summary + 2 * m_by_bls + 4 * m_by_name) << 16);
}

// Disabling a box does not uncheck it, so its bit still goes into the word.
void CKDSavenoSort::UpdateEnabling() {
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SORT_SUMMARY_BLS), m_summary);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SORT_SUMMARY_NAME), m_summary);
  ::EnableWindow(::GetDlgItem(m_hWnd, IDC_SORT_DESCENDING), m_key != 0);
}

BOOL CKDSavenoSort::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  if (HIWORD(wparam) == BN_CLICKED && (id == IDC_SORT_NONE || id == IDC_SORT_BLS || id == IDC_SORT_NAME ||
                                       id == IDC_SORT_VALUE || id == IDC_SORT_SUMMARY)) {
    // The fields must be refreshed first, because UpdateEnabling reads them and not the controls.
    ReadControls();
    UpdateEnabling();
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CKDSavenoSort::OnOK() {
  // Clicks on the descending and the two grouping boxes are not handled in OnCommand, so their
  // state is picked up here.
  ReadControls();
  if (m_sort_word) *m_sort_word = m_word;
  EndDialog(IDOK);
}

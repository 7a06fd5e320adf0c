/*
 * Fills the chart options dialog and moves its six values between controls and members.
 * OnInitDialog pushes the window, and OnDestroy pops it again through pushed_.
 */
#include "modules/last/dialogs/last_options_dlg.h"

#include "gui_controls/combo_box.h"
#include "modules/pool/dialogs/centred.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

BOOL CLastOptionsDlg::OnInitDialog() {
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  CentreOnParent(m_hWnd, m_pParentWnd);
  SetWindowText(T(2900020));
  SetDlgItemText(IDCANCEL, T(2900001));
  SetDlgItemText(kCrosshairs, T(2900021));
  SetDlgItemText(kCoordinates, T(2900022));
  SetDlgItemText(kDigitsLabel, T(2900023));
  SetDlgItemText(kNames, T(2900024));
  SetDlgItemText(kAutoZoom, T(2900026));
  // The list index is the stored value, so "2" is index 0 and "4" is index 2. The items go in
  // before the base class call, whose first data exchange selects m_digits.
  for (const char* item : {"2", "3", "4"})
    SendDlgItemMessage(kDigits, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
  return CDialog::OnInitDialog();
}

void CLastOptionsDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Check(dx, kCrosshairs, m_crosshairs);
  DDX_Check(dx, kCoordinates, m_coordinates);
  DDX_CBIndex(dx, kDigits, m_digits);
  DDX_Check(dx, kNames, m_names);
  DDX_Check(dx, kAutoZoom, m_autoZoom);
  DDX_Check(dx, kBeam, m_beam);
}

void CLastOptionsDlg::OnDestroy() {
  CDialog::OnDestroy();
  // Pops only what OnInitDialog pushed, so push and pop stay paired.
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

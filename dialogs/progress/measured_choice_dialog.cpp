/*
 * Shows eight check boxes for an array that belongs to the caller and writes the ticks back when
 * the user confirms. OnInitDialog copies the array into the boxes and OnOK copies the boxes into
 * the array, so a cancelled dialog changes nothing. A ninth element is only read: it tells whether
 * the nutrient rating may be changed.
 */
#include "progress/measured_choice_dialog.h"

#include "tamsil/tamsil.h"

namespace {

// The place in this list is the index in choice_, so the order matters: 4382 stands sixth and
// belongs to choice_[5].
constexpr int kBoxes[] = {4426, 4378, 4377, 4376, 4379, 4382, 4380, 4381};
constexpr int kNumberOfDaysBox = 4382;
constexpr int kNutrientRatingBox = 4381;
constexpr int kNutrientRatingAllowed = 8;
constexpr int kNutrientChoice = 4427;
constexpr WPARAM kOwnersNutrientChoice = 4;

}  // namespace

CDlgMesswerte::CDlgMesswerte(CWnd* owner, LONG* choice)
    : CDialog(static_cast<UINT>(kMeasuredChoiceTemplate), owner), owner_(owner), choice_(choice) {}

BOOL CDlgMesswerte::OnInitDialog() {
  CDialog::OnInitDialog();
  SetWindowText("Messwerte ausw\xE4hlen");
  const CString captions[] = {T(15002033), T(15002035), T(15002037), T(15002130), T(15002043),
                              "Anzahl Tage", "Hesk-Bewertung", "Bewertung f\xFCr die Inhaltsstoffe"};
  for (int i = 0; i < 8; ++i) {
    SetDlgItemText(kBoxes[i], captions[i]);
    if (choice_) CheckDlgButton(kBoxes[i], choice_[i] ? BST_CHECKED : BST_UNCHECKED);
  }
  SetDlgItemText(kNutrientChoice, "Inhaltsstoffe ausw\xE4hlen");
  SetDlgItemText(IDOK, T(15134000));
  SetDlgItemText(IDCANCEL, T(15134001));
  if (choice_ && !choice_[kNutrientRatingAllowed]) ::EnableWindow(::GetDlgItem(m_hWnd, kNutrientRatingBox), FALSE);
  for (const int id : {kNumberOfDaysBox, kNutrientRatingBox}) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
  if (!owner_) ::ShowWindow(::GetDlgItem(m_hWnd, kNutrientChoice), SW_HIDE);
  return TRUE;
}

void CDlgMesswerte::OnOK() {
  if (choice_)
    for (int i = 0; i < 8; ++i) {
      // The box was disabled, so the caller's value is kept.
      if (kBoxes[i] == kNutrientRatingBox && !choice_[kNutrientRatingAllowed]) continue;
      choice_[i] = IsDlgButtonChecked(kBoxes[i]) == BST_CHECKED ? 1 : 0;
    }
  EndDialog(IDOK);
}

BOOL CDlgMesswerte::OnCommand(WPARAM wparam, LPARAM lparam) {
  if (LOWORD(wparam) == kNutrientChoice && HIWORD(wparam) == BN_CLICKED) {
    // Posted rather than sent, so the owner handles it only after OnOK has stored the ticks.
    if (owner_) ::PostMessage(owner_->m_hWnd, WM_COMMAND, kOwnersNutrientChoice, 0);
    OnOK();
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

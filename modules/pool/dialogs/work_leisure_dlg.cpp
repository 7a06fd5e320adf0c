/*
 * Keeps one PAL value, m_pal, that can be typed, stepped by the bar or shifted by the sport box,
 * and rewrites the dependent texts after each of these. Typed text is parsed into m_pal and only
 * WriteInfo follows, so the edit is left as the user typed it. The bar and the sport box change
 * m_pal first and then call WritePal as well. The flag writing_ keeps that write from coming back
 * as input.
 */
#include "modules/pool/dialogs/work_leisure_dlg.h"

#include <cstdlib>

#include "common/numbers/quantity.h"
#include "gui_display/scroll_bar.h"
#include "modules/pool/dialogs/centred.h"
#include "modules/pool/pool_data.h"
#include "modules/pool/work_leisure.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kDecimalSetting = 0;

CString QuantityText(double value, const char* unit, char decimal, DWORD prefixes = kPrefixAll) {
  CQuantity quantity(decimal, 3, 0);
  quantity.m_allowed = prefixes;
  quantity.m_value = value;
  quantity.SetUnit(unit);
  char text[40] = {};
  return quantity.Format(text, sizeof text);
}

}  // namespace

// The activity is held in hundredths, so 140 gives a PAL of 1.4, the same value used without a
// person.
CWorkLeisureDlg::CWorkLeisureDlg(CWnd* parent, const CKDPersonInfo* person, double reference_energy)
    : CDialog(kTemplate, parent), m_pal(person ? person->m_activity * 0.01 : 1.4), person_(person),
      reference_(reference_energy) {}

CWorkLeisureDlg::~CWorkLeisureDlg() = default;

void CWorkLeisureDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kPalEdit, edit_);
  // The exchange goes through an int because m_sport is a WORD; the value is reduced to 0 or 1 in
  // both directions.
  int sport = m_sport != 0 ? 1 : 0;
  DDX_Check(dx, kSport, sport);
  m_sport = sport ? 1 : 0;
}

BOOL CWorkLeisureDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CentreOnParent(m_hWnd, m_pParentWnd);
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  char decimal[16] = {};
  KTGetIniString(kDecimalSetting, decimal, sizeof decimal);
  // An empty setting leaves the comma as the decimal sign.
  if (decimal[0]) decimal_ = decimal[0];
  format_.SetIntDec(1, 2);
  // The checker holds the address of edit_, which is a member and so lives as long as the dialog
  // does.
  check_ = std::make_unique<CNumberEdit>(&edit_, nullptr, NumberInputRule(format_));
  SetWindowText(T(2600001));
  for (int k = 0; k < 7; ++k) controls_.SetText(kFirstLabel + k, T(2600002 + k));
  controls_.SetText(IDCANCEL, T(2600009));
  WriteInfo();
  WritePal();
  return TRUE;
}

void CWorkLeisureDlg::WriteInfo() {
  controls_.SetText(kSex, T(person_ && person_->m_sex == 0 ? 2600010 : 2600011));
  controls_.SetText(kWeight, QuantityText(person_ ? person_->m_weight : 0, "g", decimal_));
  // A reference of 8000 kJ and a PAL of 1.5 give 12000 kJ.
  const double energy = reference_ * m_pal;
  // A day's energy reads best in MJ; kcal keep their unit.
  controls_.SetText(kEnergy, QuantityText(energy, "kJ", decimal_, kPrefixKilo | kPrefixMega) + " / " +
                                 QuantityText(KJToKcal(energy), "kcal", decimal_));
  const PalBand band = PalBandOf(m_pal, m_sport != 0);
  controls_.SetText(kDescription, T(band.description));
  controls_.SetText(kExamples, T(band.examples));
}

void CWorkLeisureDlg::WritePal() {
  char text[32] = {};
  FormatQuantity(text, m_pal, decimal_, 3, 0);
  // Setting the text sends EN_UPDATE before the call returns. Without the flag, OnCommand would
  // parse the formatted text back into m_pal.
  writing_ = true;
  controls_.SetText(kPalEdit, text);
  writing_ = false;
}

BOOL CWorkLeisureDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (id == kPalEdit && code == EN_UPDATE) {
    if (writing_) return TRUE;
    if (check_) check_->OnUpdate();
    CString text = controls_.Text(kPalEdit);
    // A typed "1,75" has to become "1.75", since strtod would otherwise stop at the comma and give
    // 1. An empty edit gives 0.
    text.Replace(",", ".");
    m_pal = std::strtod(text.c_str(), nullptr);
    WriteInfo();
    return TRUE;
  }
  if (id == kSport && code == BN_CLICKED) {
    // The box has to be read into m_sport first, because its new state decides whether the
    // allowance is added or taken off.
    UpdateData(TRUE);
    m_pal += m_sport ? kSportAllowance : -kSportAllowance;
    WriteInfo();
    WritePal();
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CWorkLeisureDlg::OnVScroll(UINT code, UINT position, HWND scroll_bar) {
  // Only single steps of the dialog's own bar change the PAL; other bars and codes go to the base
  // class.
  if (scroll_bar != ::GetDlgItem(m_hWnd, kBar) || (code != SB_LINEUP && code != SB_LINEDOWN))
    return CDialog::OnVScroll(code, position, scroll_bar);
  m_pal = code == SB_LINEUP ? PalUp(m_pal) : PalDown(m_pal);
  WriteInfo();
  WritePal();
}

void CWorkLeisureDlg::OnDestroy() {
  CDialog::OnDestroy();
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

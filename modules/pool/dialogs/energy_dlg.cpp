/*
 * Lets the user keep the default energy requirement or type an own value in kJ or kcal.
 * OnInitDialog fills the controls from the public members the caller set before DoModal, OnCommand
 * opens or closes the value field with the radio choice, and OnOK writes the choice and value back
 * once they pass the range check.
 */
#include "modules/pool/dialogs/energy_dlg.h"

#include <cmath>
#include <cstdlib>

#include "modules/pool/pool_data.h"
#include "tamsil/tamsil.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kDecimalSetting = 0;
constexpr LONG kDigitsSetting = 10010;

}  // namespace

CEnergyChangeDlg::CEnergyChangeDlg(CWnd* parent) : CDialog(kTemplate, parent) {}

CEnergyChangeDlg::~CEnergyChangeDlg() = default;

void CEnergyChangeDlg::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kValueEdit, edit_);
  DDX_Radio(dx, kDefault, m_choice);
}

BOOL CEnergyChangeDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  KAPushPARADOXWnd(m_hWnd);
  pushed_ = true;
  char decimal[16] = {};
  KTGetIniString(kDecimalSetting, decimal, sizeof decimal);
  const LONG digits = KTGetIniIntegerSimple(kDigitsSetting);
  // A negative setting counts as 0, since the cast to UINT would turn -1 into 4294967295.
  format_.SetIntDec(10, static_cast<UINT>(digits > 0 ? digits : 0));
  check_ = std::make_unique<CNumberEdit>(&edit_, nullptr, NumberInputRule(format_));
  SetWindowText(T(2901002));
  controls_.SetText(IDCANCEL, T(2901003));
  controls_.SetText(kHelp, T(2900025));
  controls_.SetText(kDefault, T(2901004));
  controls_.SetText(kChanged, T(2901005));
  controls_.SetText(kUnit, m_calories ? "kcal" : "kJ");
  controls_.SetText(kRequirement, m_requirement);
  CString value;
  value.Format("%ld", static_cast<long>(m_value));
  controls_.SetText(kValueEdit, value);
  controls_.Enable(kValueEdit, m_choice == 1);
  return TRUE;
}

BOOL CEnergyChangeDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (id == kDefault && code == BN_CLICKED) {
    controls_.Enable(kValueEdit, false);
    return TRUE;
  }
  if (id == kChanged && code == BN_CLICKED) {
    controls_.Enable(kValueEdit, true);
    controls_.Focus(kValueEdit);
    return TRUE;
  }
  if (id == kValueEdit && code == EN_CHANGE) {
    // EN_CHANGE can arrive before OnInitDialog has made check_, so the pointer is tested first.
    if (check_) check_->OnChange(FALSE);
    return TRUE;
  }
  if (id == kHelp && code == BN_CLICKED) {
    KTAufrufHilfe(m_hWnd, kHelpTopic);
    return TRUE;
  }
  return CDialog::OnCommand(wparam, lparam);
}

void CEnergyChangeDlg::OnOK() {
  CString text = controls_.Text(kValueEdit);
  text.Replace(",", ".");
  // The leading digits: a fraction is dropped.
  const double read = std::trunc(std::strtod(text.c_str(), nullptr));
  // Brings the radio choice into m_choice (0 for kDefault, 1 for kChanged), so the tests of
  // m_choice must come after it.
  if (!UpdateData(TRUE)) return;
  const LONG limit = EnergyChangeLimit(m_calories);
  // Written as a negation so that NaN, which strtod can return, is refused too. Both bounds are
  // allowed, an empty field reads as 0, and under the default the field is not checked.
  if (m_choice == 1 && !(read >= 0 && read <= limit)) {
    CString message;
    message.Format("Der Energiebedarf muss zwischen 0 und %ld %s liegen.", static_cast<long>(limit),
                   m_calories ? "kcal" : "kJ");
    KAMsgStop(T(2901002), message);
    controls_.Focus(kValueEdit);
    return;
  }
  if (m_choice == 1) m_value = static_cast<LONG>(read);
  EndDialog(IDOK);
}

void CEnergyChangeDlg::OnDestroy() {
  CDialog::OnDestroy();
  // pushed_ keeps the pop paired with the push in OnInitDialog.
  if (pushed_) KAPopPARADOXWnd();
  pushed_ = false;
}

/*
 * Edits one nutrient condition: a nutrient, the reference its amount is counted against, and a
 * lower and an upper bound. The dialog works on m_work, a copy of the caller's condition, and OnOK
 * copies it back once nothing is refused. Changes in the controls lead to UpdateInnerData, which
 * reads the whole dialog into m_work again and refreshes the units and the text line. Bounds are
 * stored in the condition's own unit and converted by m_unit_factor for display and reading, so
 * UnitStep must run before either.
 */
#include "dialogs/nut_filter_dialog.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/numbers/quantity.h"
#include "framework/ansi_literal.h"
#include "kulbra_dialog_ids.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

// The radio buttons of the reference choices 0 to 4, in this order.
constexpr int kReferenceRadios[] = {IDC_NUT_PER_100G, IDC_NUT_PER_PORTION, IDC_NUT_PER_CONSUMED, IDC_NUT_PER_ENERGY,
                                    IDC_NUT_PER_NUTRIENT};
// Indexed by reference choice. Choice 4 has no entry, because its code is the nutrient picked in
// the reference list.
constexpr const char* kReferenceCodes[] = {"", "GP", "*", "GJ"};

// Codes that are never offered: parts of other values and internal ones.
constexpr const char* kNeverOffered[] = {"F2P", "FXP", "F2S",  "F3S",  "FAS",  "FXS", "F2U",
                                         "FPU", "FXU", "GGJJ", "NULL", "FAUP", "FUPS"};
// Energy shares, like the portion size, are counted per 100 g only.
constexpr const char* kPer100gOnly[] = {"GP", "PBF", "PBK", "PBO", "PBE", "PBA", "PBKA"};

template <std::size_t N>
bool OneOf(const CString& code, const char* const (&codes)[N]) {
  return std::any_of(std::begin(codes), std::end(codes), [&](const char* c) { return code == c; });
}

// Unpacks the code from the id, lowest byte first: 0x5047 gives 'G' (0x47), then 'P' (0x50), so
// "GP". An id of 0, as the group headings carry, gives an empty code.
CString CodeOfId(DWORD id) {
  char code[5] = {};
  for (int i = 0; i < 4; ++i) code[i] = char((id >> (8 * i)) & 0xFF);
  return code;
}

// Whether the settings leave the nutrient out of the lists.
bool HiddenBySettings(const CString& code) {
  if (code == "MSE") return !KTGetMSE();
  // SI01 has a setting of its own, so it is decided before the range SI02 to SI30 below.
  if (code == "SI01") return !KTGetACOF();
  if (code.GetLength() == 4 && code.Left(2) == "SI") {
    const int number = std::atoi(code.Mid(2).c_str());
    if (number >= 2 && number <= 30) return !KTGetSI30();
  }
  if (code.GetLength() == 4 && code.Left(3) == "OEK" && code[3] >= '1' && code[3] <= '5') return !KTGetOekozahlen();
  if (code == "OCO2") return !KTGetCO2Aequivalent();
  if (code == "HCO3") return !KTGetHCO3();
  return false;
}

// Every nutrient code of the table in sort order, then the portion size.
std::vector<CString> CodesInSortOrder() {
  const char* table = nullptr;
  const int count = int(KNutList(&table));
  std::vector<CString> codes;
  // The table is a run of 5-byte records. strnlen stops at the end of a record even if no NUL
  // stands in it.
  for (int i = 0; i < count && table; ++i) codes.emplace_back(CString(table + 5 * i, int(strnlen(table + 5 * i, 5))));
  // The stable sort keeps the table order for codes with equal sort numbers. "GP" is appended
  // afterwards, so it stays last whatever its own number would be.
  std::stable_sort(codes.begin(), codes.end(), [](const CString& a, const CString& b) {
    return KNutSortLong(KNutMakeId(a)) < KNutSortLong(KNutMakeId(b));
  });
  codes.emplace_back("GP");
  return codes;
}

}  // namespace

// Any code outside the four fixed ones counts as choice 4. An empty reference gives 0, which OnOK
// uses to notice that choice 4 was made without picking a nutrient.
int ReferenceChoiceOf(const CString& reference) {
  for (int choice = 0; choice < 4; ++choice)
    if (reference == kReferenceCodes[choice]) return choice;
  return 4;
}

CKDSavenoNutFilter::CKDSavenoNutFilter(CKLFCompareValue* condition, CWnd* parent)
    : CDialog(IDD_SAVENO_NUT_FILTER, parent), m_condition(condition) {
  // Without a condition m_work keeps its defaults, and OnOK has nothing to write back to.
  if (m_condition) std::memcpy(&m_work, m_condition, sizeof m_work);
  m_reference_choice = ReferenceChoiceOf(m_work.GetReference());
  m_kcal = (KTGetCalories() & 0xFFFF) != 0;
  m_decimal = char(KTGetIniDecimalChar());
  m_digits = int(KTGetIniIntegerSimple(10010));
  lower_format_.SetIntDec(9, 9);
  upper_format_.SetIntDec(9, 9);
}

void CKDSavenoNutFilter::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, IDC_NUT_LOWER, m_lower_field);
  DDX_Control(dx, IDC_NUT_UPPER, m_upper_field);
  DDX_Control(dx, IDC_NUT_REFERENCE, m_reference_list);
  DDX_Control(dx, IDC_NUT_NUTRIENT, m_nutrient_list);
}

BOOL CKDSavenoNutFilter::OnInitDialog() {
  CDialog::OnInitDialog();
  m_lower_checker = std::make_unique<CNumberEdit>(&m_lower_field, nullptr, NumberInputRule(lower_format_));
  // The upper field also takes its list's "unendlich".
  m_upper_checker =
      std::make_unique<CNumberEdit>(nullptr, &m_upper_field, [this](CString& text, int caret, BOOL sign_allowed) {
        return text == T(8048000) ? -1 : CheckNumberInput(upper_format_, text, caret, sign_allowed);
      });
  SetWindowText(T(5348400));
  SetDlgItemText(IDC_NUT_PER_PORTION, T(5048401));
  SetDlgItemText(IDC_NUT_PER_ENERGY, T(5048402));
  SetDlgItemText(IDC_NUT_VALUE_GROUP, T(5048403));
  SetDlgItemText(IDC_NUT_LOWER_GROUP, T(5048404));
  SetDlgItemText(IDC_NUT_UPPER_GROUP, T(5048405));
  SetDlgItemText(IDC_NUT_PER_CONSUMED, T(5048406));
  SetDlgItemText(IDCANCEL, T(5148499));
  // The radio ids are not in ascending order, so each is set by itself.
  for (int id : kReferenceRadios) CheckDlgButton(id, id == kReferenceRadios[m_reference_choice]);

  // The nutrient list comes first, because filling the reference list reads the nutrient selected
  // in it.
  FillNutrientList(m_nutrient_list, false, m_work.GetNutrient());
  FillNutrientList(m_reference_list, true, m_work.GetReference());
  SetDlgItemText(IDC_NUT_LINE, m_work.GetText());
  UnitStep();
  SetDlgItemText(IDC_NUT_LOWER, ShownBound(m_work.m_lower));
  m_upper_field.AddString(T(8048000));
  SetDlgItemText(IDC_NUT_UPPER,
                 m_work.m_upper >= CKLFCompareValue::kNoUpperLimit ? CString(T(8048000)) : ShownBound(m_work.m_upper));
  // Set last: filling the lower field already raises EN_UPDATE, and UpdateInnerData would then
  // read the still empty upper field into m_work.
  m_ready = 1;
  return TRUE;
}

CString CKDSavenoNutFilter::ShownBound(double value) const {
  char text[64] = {};
  FormatQuantity(text, value * m_unit_factor, m_decimal, m_digits, 1);
  return text;
}

void CKDSavenoNutFilter::FillNutrientList(CComboBox& list, bool reference, const CString& selected) {
  list.ResetContent();
  // The chosen nutrient is left out of the reference list, since an amount relative to itself says
  // nothing. When the nutrient list itself is filled, it has just been emptied and this finds no
  // selection.
  const int chosen = m_nutrient_list.GetCurSel();
  const CString chosen_nutrient = chosen >= 0 ? CodeOfId(DWORD(m_nutrient_list.GetItemData(chosen))) : CString();
  LONG previous_group = -1;
  for (const CString& code : CodesInSortOrder()) {
    if (OneOf(code, kNeverOffered) || HiddenBySettings(code)) continue;
    if (reference && (code == "GJ" || (!chosen_nutrient.IsEmpty() && code == chosen_nutrient))) continue;
    const DWORD id = KNutMakeId(code);
    const LONG group = KNutGroupLong(id);
    // A heading is added whenever the group changes, which relies on the sort order keeping a
    // group together. Its item data 0 makes a picked heading read as no nutrient.
    if (group != previous_group) {
      const char* group_name = KNutGroupName(group);
      const CString dashes('-', 60);
      const int heading = list.AddString(group_name ? CString("---") + group_name + dashes : dashes);
      list.SetItemData(heading, 0);
      previous_group = group;
    }
    const char* name = code == "GP" ? nullptr : KNutNameLong(id);
    // The literal is split because "e" is a hex digit and would otherwise be read as part of the
    // \xDF code.
    const int item = list.AddString(code == "GP" ? CString("Portionsgr\xF6\xDF"
                                                           "e")
                                    : name       ? CString(name)
                                                 : code);
    list.SetItemData(item, id);
    // If the wanted code is not offered, nothing gets selected, and the next UpdateInnerData reads
    // an empty code.
    if (code == selected) list.SetCurSel(item);
  }
  if (reference) list.EnableWindow(m_reference_choice == 4);
}

// The unit comes from m_work, so nutrient and reference must be set there first. The conversion
// rewrites the unit text and returns the factor for the bounds; without calories the factor is 1.
void CKDSavenoNutFilter::UnitStep() {
  char unit[CQuantity::kUnitLength + 1] = {};
  std::strncpy(unit, m_work.GetUnitText(), CQuantity::kUnitLength);
  m_unit_factor = m_kcal ? ConvertJouleUnitToCal(unit, sizeof unit) : 1.0;
  SetDlgItemText(IDC_NUT_LOWER_UNIT, unit);
  SetDlgItemText(IDC_NUT_UPPER_UNIT, unit);
}

// The portion size and the energy shares are counted per 100 g only.
void CKDSavenoNutFilter::FixReferenceToPer100g() {
  m_reference_list.EnableWindow(FALSE);
  for (int id : kReferenceRadios) CheckDlgButton(id, id == IDC_NUT_PER_100G);
  // The emptied list is filled again when the nutrient list loses the focus, see OnCommand.
  m_reference_list.ResetContent();
  m_reference_choice = 0;
  m_work.SetReference("");
  UnitStep();
  for (int id : kReferenceRadios) ::EnableWindow(::GetDlgItem(m_hWnd, id), FALSE);
}

// Reverses ShownBound. With a factor of 0.25 a stored 400 is shown as 100, and 100 is read back as
// 400. A decimal comma is turned into a point for strtod, and unreadable text gives 0.
double CKDSavenoNutFilter::ReadBound(int id) const {
  CString text;
  GetDlgItemText(id, text);
  text.Replace(",", ".");
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  // The checkers keep letters out; should a "nan" or "inf" still come, it counts as unreadable text does.
  return end && end != text.c_str() && std::isfinite(value) ? value / m_unit_factor : 0.0;
}

// The order matters: nutrient and reference determine the unit, and the unit determines the factor
// with which the bounds are read. The numbers in the fields are not rewritten, so after a change
// of unit the same number yields a different stored bound.
void CKDSavenoNutFilter::UpdateInnerData() {
  UpdateData(TRUE);
  m_reference_choice = 0;
  for (int choice = 0; choice < 5; ++choice)
    if (IsDlgButtonChecked(kReferenceRadios[choice])) m_reference_choice = choice;
  const int nutrient = m_nutrient_list.GetCurSel();
  m_work.SetNutrient(nutrient >= 0 ? CodeOfId(DWORD(m_nutrient_list.GetItemData(nutrient))) : CString());
  if (m_reference_choice < 4) {
    m_work.SetReference(kReferenceCodes[m_reference_choice]);
  } else {
    const int reference = m_reference_list.GetCurSel();
    m_work.SetReference(reference >= 0 ? CodeOfId(DWORD(m_reference_list.GetItemData(reference))) : CString());
  }
  m_reference_list.EnableWindow(m_reference_choice == 4);
  UnitStep();
  if (OneOf(m_work.GetNutrient(), kPer100gOnly)) {
    FixReferenceToPer100g();
  } else {
    for (int id : kReferenceRadios) ::EnableWindow(::GetDlgItem(m_hWnd, id), TRUE);
  }
  m_work.m_lower = ReadBound(IDC_NUT_LOWER);
  CString upper;
  GetDlgItemText(IDC_NUT_UPPER, upper);
  m_work.m_upper = upper == T(8048000) ? DBL_MAX : ReadBound(IDC_NUT_UPPER);
  // Read after both bounds, so that a corrected range counts again.
  m_work.m_empty_range = m_work.m_lower > m_work.m_upper ? 1 : 0;
  SetDlgItemText(IDC_NUT_LINE, m_work.GetText());
}

// Reads the controls once more before judging. If choice 4 is checked but nothing is selected in
// the list, the empty reference yields choice 0, and 0 against 4 leads to the second refusal. The
// caller's condition stays untouched until all three tests pass.
void CKDSavenoNutFilter::OnOK() {
  UpdateInnerData();
  const char* refusal = nullptr;
  if (m_work.GetNutrient().IsEmpty())
    refusal = T(9448400);
  else if (ReferenceChoiceOf(m_work.GetReference()) != m_reference_choice)
    refusal = T(9448401);
  else if (m_work.m_empty_range)
    refusal = T(9448402);
  if (refusal) {
    win::ShowMessageBox(m_hWnd, refusal, T(9000000), MB_OK | MB_ICONERROR);
    return;
  }
  if (m_condition) std::memcpy(m_condition, &m_work, sizeof m_work);
  EndDialog(IDOK);
}

BOOL CKDSavenoNutFilter::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const int code = HIWORD(wparam);
  switch (id) {
    case IDC_NUT_PER_100G:
    case IDC_NUT_PER_PORTION:
    case IDC_NUT_PER_CONSUMED:
    case IDC_NUT_PER_ENERGY:
    case IDC_NUT_PER_NUTRIENT:
      if (code == BN_CLICKED) {
        // Auto radios of one group with ids out of order: the clicked one alone stays checked.
        for (int radio : kReferenceRadios) CheckDlgButton(radio, radio == id);
        UpdateInnerData();
      }
      break;
    case IDC_NUT_NUTRIENT:
      if (code == CBN_SELCHANGE) UpdateInnerData();
      // Refilled on leaving the nutrient list, so that the reference list follows the new
      // nutrient. If that nutrient was the reference, it is no longer offered and nothing is
      // selected there.
      if (code == CBN_KILLFOCUS) FillNutrientList(m_reference_list, true, m_work.GetReference());
      break;
    case IDC_NUT_REFERENCE:
      if (code == CBN_SELCHANGE) UpdateInnerData();
      break;
    case IDC_NUT_LOWER:
      if (code == EN_UPDATE && m_lower_checker) {
        // The checker goes first, so that UpdateInnerData reads the text it has corrected.
        m_lower_checker->OnUpdate();
        if (m_ready) UpdateInnerData();
      }
      break;
    case IDC_NUT_UPPER:
      if ((code == CBN_EDITUPDATE || code == CBN_EDITCHANGE) && m_upper_checker) {
        m_upper_checker->OnChange(FALSE);
        if (m_ready) UpdateInnerData();
      }
      // Picking "unendlich" from the list raises neither of the two edit notifications, so the
      // bound is read again on leaving the field.
      if (code == CBN_KILLFOCUS) UpdateInnerData();
      break;
    default:
      break;
  }
  return CDialog::OnCommand(wparam, lparam);
}

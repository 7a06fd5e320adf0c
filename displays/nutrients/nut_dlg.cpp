// The nutrient display's object: construction from the opening exports' arguments, destruction, the
// controls it binds, its commands and the relay of mouse messages to its tool tips.

#include "nutrients/nut_dlg.h"

#include "common/key/foodstuff_key.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "frame/library.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/ddx.h"
#include "tamsil/tamsil.h"

namespace {

constexpr LONG kZeroValuesSetting = 10062;
constexpr LONG kUnitsSetting = 10156;
constexpr LONG kResolveSetting = 10157;
constexpr UINT kRelayEvent = 1031;  // TTM_RELAYEVENT

bool IsMouseMessage(UINT message) { return message >= 0x200 && message <= 0x209; }

}  // namespace

CKDNutDlg::CKDNutDlg(CWnd* parent, const CFK* key, LONG serving, CWnd* partner, LONG partner_kind, CWnd* hide,
                     LONG view, LONG start_index, const char* title)
    : CDialog(kNutDisplayTemplate, parent),
      parent_(parent),
      partner_(partner),
      hide_(hide),
      key_(key),
      zero_values_(KTGetIniIntegerSimple(kZeroValuesSetting)),
      any_ingredients_(AnyItemHasIngredients()),
      any_source_(AnyItemHasSource()),
      units_choice_(KTGetIniIntegerFromIniSimple(kUnitsSetting)),
      resolve_state_(KTGetIniIntegerFromIniSimple(kResolveSetting)),
      view_kind_(view),
      partner_kind_(partner_kind),
      item_index_(start_index),
      serving_(serving),
      partner_title_(title ? title : "") {
  custom_grams_format_.SetIntDec(6, 1);
  custom_grams_filter_ =
      std::make_unique<CNumberEdit>(&custom_grams_edit_, nullptr, NumberInputRule(custom_grams_format_));
  if (view_kind_ == kIngredientView && !any_ingredients_ && !any_source_) view_kind_ = kOwnValuesView;
}

CKDNutDlg::~CKDNutDlg() {
  // A window that an exception left standing goes with its object; it is no longer the active display.
  if (m_hWnd) RemoveDisplayWindow(m_hWnd);
  custom_grams_filter_.reset();
  KTSetIniInteger(kZeroValuesSetting, zero_values_);
  KTSetIniInteger(kUnitsSetting, units_choice_);
  KTSetIniInteger(kResolveSetting, resolve_state_);
}

void CKDNutDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, kComparisonList, comparison_list_);
  DDX_Control(dx, kIngredientList, ingredient_list_);
  DDX_Control(dx, IDOK, ok_button_);
  DDX_Control(dx, kPrintButton, print_button_);
  DDX_Control(dx, kHelpButton, help_button_);
  DDX_Control(dx, kNutrientList, nutrient_list_);
  DDX_Control(dx, kCopyButton, copy_button_);
  DDX_Control(dx, IDCANCEL, cancel_button_);
}

BOOL CKDNutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (IsClientKey())
    SetupPerPortion();
  else
    SetupPer100g();
  return TRUE;
}

void CKDNutDlg::OnOK() {}

BOOL CKDNutDlg::PreTranslateMessage(MSG* message) {
  if (tool_tip_ && message && IsMouseMessage(message->message))
    ::SendMessage(tool_tip_, kRelayEvent, 0, reinterpret_cast<LPARAM>(message));
  return CDialog::PreTranslateMessage(message);
}

BOOL CKDNutDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  switch (id) {
    case kPer100gRadio:
    case kPerPortionRadio:
    case kPerConsumedRadio:
    case kPerCustomRadio:
    case kPerDayRadio:
    case kPerPersonRadio:
    case kPerPersonDayRadio:
      if (code != BN_CLICKED) break;
      OnModeButton(id);
      return TRUE;
    default:
      break;
  }
  return CDialog::OnCommand(wparam, lparam);
}

int CKDNutDlg::OnCreate() {
  PushDisplayWindow(m_hWnd);
  return 0;
}

void CKDNutDlg::OnDestroy() {
  if (closer_ && parent_ && parent_->m_hWnd) {
    ::SendMessage(parent_->m_hWnd, WM_USER, 10099, 0);
    closer_ = 0;
  }
  RemoveDisplayWindow(m_hWnd);
  CDialog::OnDestroy();
}

void CKDNutDlg::SetPartner(CWnd* partner) {
  partner_ = partner;
  if (!partner) partner_kind_ = 0;
}

bool CKDNutDlg::IsClientKey() const {
  if (!key_) return false;
  const char type = key_->GetTypeChar();
  return (type >= 'C' && type <= 'H') || type == 'd';
}

CKDNutItem* CKDNutDlg::ShownItem() const { return ItemAt(item_index_); }

void CKDNutDlg::SetItemText(int id, const CString& text) { ::SetWindowText(::GetDlgItem(m_hWnd, id), text.c_str()); }

void CKDNutDlg::ShowItem(int id, bool shown) { ::ShowWindow(::GetDlgItem(m_hWnd, id), shown ? SW_SHOW : SW_HIDE); }

void CKDNutDlg::CheckItem(int id, bool checked) {
  ::SendMessage(::GetDlgItem(m_hWnd, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

bool CKDNutDlg::AnyItemHasIngredients() const {
  if (IsClientListCurrent()) return false;
  const CPointerArray& items = CurrentItems();
  for (int i = 0; i < items.GetCount(); ++i) {
    const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
    if (item && item->m_ingredients[0]) return true;
  }
  return false;
}

bool CKDNutDlg::AnyItemHasSource() const {
  if (IsClientListCurrent()) return false;
  const CPointerArray& items = CurrentItems();
  for (int i = 0; i < items.GetCount(); ++i) {
    const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
    if (item && item->m_source) return true;
  }
  return false;
}

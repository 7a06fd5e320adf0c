// The nutrient display's object: construction from the opening exports' arguments, destruction, the
// controls it binds, its command routing, its window messages and the relay of mouse messages to its tool
// tips.

#include "nutrients/nut_dlg.h"

#include "common/key/foodstuff_key.h"
#include "common/lists/shop_list_item.h"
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

// The range runs from WM_MOUSEMOVE to WM_MBUTTONDBLCLK; the wheel messages come after it and are
// not relayed.
bool IsMouseMessage(UINT message) { return message >= 0x200 && message <= 0x209; }

}  // namespace

// AnyItemHasIngredients and AnyItemHasSource run here while later members are not set yet. They
// may therefore read only the current item list and no state of this object. The key pointer has
// to stay valid as long as the window, since IsClientKey and Initialise read through it.
CKDNutDlg::CKDNutDlg(CWnd* parent, const CFK* key, LONG serving, CWnd* partner, LONG partner_kind, CWnd* hide,
                     LONG view, LONG start_index, const char* title)
    : CDialog(kNutDisplayTemplate, parent),
      parent_(parent),
      partner_link_(*this, KD_PARTNER_NUTRIENT, parent, partner, partner_kind, hide),
      key_(key),
      zero_values_(KTGetIniIntegerSimple(kZeroValuesSetting)),
      any_ingredients_(AnyItemHasIngredients()),
      any_source_(AnyItemHasSource()),
      units_choice_(KTGetIniIntegerFromIniSimple(kUnitsSetting)),
      resolve_state_(KTGetIniIntegerFromIniSimple(kResolveSetting)),
      view_kind_(view),
      item_index_(start_index),
      serving_(serving),
      partner_title_(title ? title : "") {
  // The format has to be set before the input rule is built from it in the next statement.
  custom_grams_format_.SetIntDec(6, 1);
  custom_grams_filter_ =
      std::make_unique<CNumberEdit>(&custom_grams_edit_, nullptr, NumberInputRule(custom_grams_format_));
  if (view_kind_ == kIngredientView && !any_ingredients_ && !any_source_) view_kind_ = kOwnValuesView;
}

CKDNutDlg::~CKDNutDlg() {
  // A window that an exception left standing goes with its object; it is no longer the active display.
  if (m_hWnd) RemoveDisplayWindow(m_hWnd);
  // The filter holds a pointer to the grams edit, so it goes first. OnCustomGramsChanged checks
  // for a missing filter.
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

void CKDNutDlg::OnOK() { Recalculate(); }

// Relays mouse messages to the tool tip before the dialog handles them. The tip window exists only
// after OnInitDialog has made it, hence the check of its handle.
BOOL CKDNutDlg::PreTranslateMessage(MSG* message) {
  if (tool_tip_.m_hWnd && message && IsMouseMessage(message->message)) tool_tip_.RelayEvent(message);
  return CDialog::PreTranslateMessage(message);
}

// Sorts the notifications by control and code. The two lists of cases before the switch come first
// because their codes are not BN_CLICKED; the buttons follow, and whatever remains goes to the
// base class, including IDOK and IDCANCEL.
BOOL CKDNutDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (id == kComparisonList) {
    if (code == LBN_SELCHANGE) OnSelectItem();
    // OnRemoveItem works on the selected line, which the first click of the double click has
    // already chosen.
    if (code == LBN_DBLCLK) OnRemoveItem();
    return TRUE;
  }
  if (id == kCustomGramsEdit) {
    if (code == EN_CHANGE) OnCustomGramsChanged();
    // Notifications of the edit other than a change also end here and do not reach the base class.
    return TRUE;
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wparam, lparam);
  switch (id) {
    case kPer100gRadio:
    case kPerPortionRadio:
    case kPerConsumedRadio:
    case kPerCustomRadio:
    case kPerDayRadio:
    case kPerPersonRadio:
    case kPerPersonDayRadio:
      OnModeButton(id);
      return TRUE;
    case kOwnValuesButton:
      OnOwnValues();
      return TRUE;
    case kSwitchViewButton:
      OnSwitchView();
      return TRUE;
    case kIngredientsButton:
      OnIngredients();
      return TRUE;
    case kAllergiesButton:
      OnAllergies();
      return TRUE;
    case kEnergyCircleButton:
      OnEnergyCircle();
      return TRUE;
    case kHidePartnerButton:
      partner_link_.HidePartner();
      return TRUE;
    case kCloserButton:
      partner_link_.SetCloser();
      return TRUE;
    case kFocusHelperButton:
      OnFocusHelper();
      return TRUE;
    case kRepaintButton:
      OnRepaint();
      return TRUE;
    case kZeroValuesCheck:
      OnZeroValues();
      return TRUE;
    case kConfigurationButton:
      OnConfiguration();
      return TRUE;
    case kNutrientInfoButton:
      OnNutrientInfo();
      return TRUE;
    case kHelpButton:
      OnHelp();
      return TRUE;
    case kAddSourceButton:
      OnAddSource();
      return TRUE;
    case kAddIngredientButton:
      OnAddIngredient();
      return TRUE;
    case kCopyButton:
      OnCopy();
      return TRUE;
    case kPrintButton:
      OnPrint();
      return TRUE;
    case kUnitsMatchingRadio:
    case kUnitsKgRadio:
    case kUnitsGRadio:
      // Relies on the three radios having consecutive ids: 1101 - 1100 + 1 = 2 stands for kg. The
      // result is the 1 to 3 that Initialise checks.
      OnUnits(id - kUnitsMatchingRadio + 1);
      return TRUE;
    case kResolveCheck:
      OnResolve();
      return TRUE;
    default:
      return CDialog::OnCommand(wparam, lparam);
  }
}

LRESULT CKDNutDlg::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  // Taken out ahead of the dialog's own handling, because a partner window expects the answer of
  // OnPartnerMessage as the result.
  if (message == kPartnerMessage) return OnPartnerMessage(wparam, lparam);
  return CDialog::WindowProc(message, wparam, lparam);
}

// Enters the window among the open displays; OnDestroy takes it out again. The answer 0 lets the
// creation go on.
int CKDNutDlg::OnCreate() {
  PushDisplayWindow(m_hWnd);
  return 0;
}

void CKDNutDlg::OnCancel() {
  // The partner link is told while the window still exists; the base call then ends the dialog.
  partner_link_.OnCancelOrOk();
  CDialog::OnCancel();
}

// The partner link calls this through its host interface. The stored numbers are not the view
// numbers: view 5 is stored as 6 and view 2 as 3. Views 3 and 4 leave the setting as it was.
void CKDNutDlg::WriteStartSetting() {
  switch (view_kind_) {
    case kAlternativeView:
      KTSetIniInteger(kStartWindowSetting, 3);
      break;
    case kIngredientView:
      KTSetIniInteger(kStartWindowSetting, 6);
      break;
    case 3:
    case 4:
      break;
    default:
      KTSetIniInteger(kStartWindowSetting, 0);
      break;
  }
}

void CKDNutDlg::OnDestroy() {
  partner_link_.OnDestroyed();
  // Needs the handle, so it runs before the base class finishes the destruction.
  RemoveDisplayWindow(m_hWnd);
  CDialog::OnDestroy();
}

void CKDNutDlg::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  // Hiding the window is not reported to the link.
  if (show) partner_link_.OnShown();
}

void CKDNutDlg::OnMove(int x, int y) {
  CDialog::OnMove(x, y);
  partner_link_.OnMoved(initialised_ != 0);
}

void CKDNutDlg::OnClose() {
  partner_link_.OnClosing();
  CDialog::OnClose();
}

void CKDNutDlg::SetPartner(CWnd* partner) { partner_link_.SetPartner(partner); }

// The types 'C' to 'H' and the small 'd' are clients. Without a key the window behaves as for a
// food, which decides the starting mode and whether the person and day radios appear.
bool CKDNutDlg::IsClientKey() const {
  if (!key_) return false;
  const char type = key_->GetTypeChar();
  return (type >= 'C' && type <= 'H') || type == 'd';
}

CKDNutItem* CKDNutDlg::ShownItem() const { return ItemAt(item_index_); }

// A negative index names no particular item, so the amount falls back to that of item 0.
double CKDNutDlg::ShownReferenceAmount() const {
  return item_index_ >= 0 ? GetItemReferenceAmount(item_index_) : GetReferenceAmount();
}

// An id the window does not have gives a null handle, and the Windows call then fails without
// effect. The same holds for the three helpers that follow.
void CKDNutDlg::SetItemText(int id, const CString& text) { ::SetWindowText(::GetDlgItem(m_hWnd, id), text.c_str()); }

void CKDNutDlg::ShowItem(int id, bool shown) { ::ShowWindow(::GetDlgItem(m_hWnd, id), shown ? SW_SHOW : SW_HIDE); }

void CKDNutDlg::EnableItem(int id, bool enabled) { ::EnableWindow(::GetDlgItem(m_hWnd, id), enabled ? TRUE : FALSE); }

// Sets one button and sends no BN_CLICKED, so a mode can be marked without starting another mode
// switch.
void CKDNutDlg::CheckItem(int id, bool checked) {
  ::SendMessage(::GetDlgItem(m_hWnd, id), BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// A place in the window's client area; a size below 0 keeps the control's own.
void CKDNutDlg::PlaceControl(int id, int x, int y, int width, int height) {
  const HWND control = ::GetDlgItem(m_hWnd, id);
  if (!control) return;
  // The rectangle is in screen coordinates, but only its width and height are used, so it needs no
  // conversion.
  RECT rect{};
  ::GetWindowRect(control, &rect);
  ::MoveWindow(control, x, y, width >= 0 ? width : rect.right - rect.left,
               height >= 0 ? height : rect.bottom - rect.top, TRUE);
}

void CKDNutDlg::WindowRect(RECT& rect) const { ::GetWindowRect(m_hWnd, &rect); }

// With a single item the comparison list is hidden, so the focus goes to the grams edit, provided
// it has been made.
void CKDNutDlg::FocusListOrEdit() {
  if (comparison_list_.GetCount() > 1)
    gui::GotoDlgCtrl(m_hWnd, comparison_list_.m_hWnd);
  else if (custom_grams_edit_.m_hWnd)
    gui::GotoDlgCtrl(m_hWnd, custom_grams_edit_.m_hWnd);
}

// A client list answers false without a look at its items. For foods the first ingredient list of
// an item decides, whatever the resolve state is.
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

// The type 'X' marks a food of one's own. A missing item or amount counts as not own.
bool CKDNutDlg::IsShownItemOwnFood() const {
  const CKDNutItem* item = ShownItem();
  return item && item->m_amount && item->m_amount->m_key.GetTypeChar() == 'X';
}

// Compares by key and not by pointer, so the source is also found when it was added as a separate
// item.
bool CKDNutDlg::IsSourceInList() const {
  const CKDNutItem* item = ShownItem();
  if (!item || !item->m_source) return false;
  const CPointerArray& items = CurrentItems();
  for (int i = 0; i < items.GetCount(); ++i) {
    const auto* other = static_cast<const CKDNutItem*>(items.GetAt(i));
    if (other && other->m_amount && other->m_amount->m_key == item->m_source->m_key) return true;
  }
  return false;
}

// The nutrient display's initialisation and layout, its commands of the lower rows (recalculation for
// typed grams, nutrient configuration and information, zero values, focus, help), the remembered amount
// basis, the two control groups of the nutrient view and the comparison list 1410 (choosing, removing and
// adding items).

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <string>

#include "common/key/foodstuff_key.h"
#include "common/lists/shop_list_item.h"
#include "common/numbers/quantity.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "frame/library.h"
#include "frame/module_tag.h"
#include "gui/system_metrics.h"
#include "morvax/morvax.h"
#include "nutrients/display_texts.h"
#include "nutrients/nut_dlg.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

using display_texts::Text;

// In pixels. The button rows start at x = 10 and step by 110 with buttons 100 wide, so the fourth
// button ends at 440, inside this width.
constexpr int kWindowWidth = 520;
// The headings and the units row move down by this much when the food label is shown. The label
// itself gets 4 pixels less, which leaves a gap above the headings.
constexpr int kFoodLabelHeight = 60;
constexpr LONG kLanguageText = 5000000;
constexpr LONG kEditStyleSetting = 10015;
constexpr LONG kErrorTitle = 19000000;
constexpr LONG kIngredientsText = 5125025;   // "&Zutaten"
constexpr LONG kSourceButtonText = 5125026;  // "&Herkunft"
constexpr LONG kIngredientsForText = 5125300;
constexpr LONG kProText = 5125008;
constexpr LONG kHelpTopic = 105;  // context 1008 of the help file of text 11200000

// Pairs a control with the number of its caption in the display texts.
struct ControlText {
  int id;
  LONG text;
};
// Initialise sets these captions on every run, so a caption changed since the last run falls back
// to the one here. That is why the special caption of the ingredients button is put on after this
// table has been applied.
constexpr ControlText kControlTexts[] = {
    {kNameHeading, 5425000},
    {IDOK, 5125009},
    {IDCANCEL, 5125001},
    {kCopyButton, 15132013},
    {kPrintButton, 5125000},
    {kHelpButton, 5125002},
    {kOwnValuesButton, 5125103},
    {kEnergyCircleButton, 5125012},
    {kIngredientsButton, 5125025},
    {kAllergiesButton, 5125011},
    {kSwitchViewButton, 5125020},
    {kNutrientInfoButton, 5125021},
    {kAddIngredientButton, 5125028},
    {kConfigurationButton, 5125022},
    {kZeroValuesCheck, 5125024},
    {kAlternativeText, 5125023},
    {kAddSourceButton, 5125403},
    {kUnitsMatchingRadio, 5125320},
    {kUnitsKgRadio, 5125321},
    {kUnitsGRadio, 5125322},
    {kResolveCheck, 5125323},
};

// RestoreSizeMode clears all seven before it checks one, because checking a radio through
// CheckItem does not clear its neighbours.
constexpr int kModeRadios[] = {kPer100gRadio,   kPerPortionRadio,   kPerConsumedRadio, kPerDayRadio,
                               kPerPersonRadio, kPerPersonDayRadio, kPerCustomRadio};

// Answers 0 for a mode outside 1 to 7, which RestoreSizeMode reads as "check no radio".
int RadioOfMode(int mode) {
  switch (mode) {
    case kPer100g:
      return kPer100gRadio;
    case kPerPortion:
      return kPerPortionRadio;
    case kPerConsumed:
      return kPerConsumedRadio;
    case kPerDay:
      return kPerDayRadio;
    case kPerPerson:
      return kPerPersonRadio;
    case kPerPersonAndDay:
      return kPerPersonDayRadio;
    case kPerCustomGrams:
      return kPerCustomRadio;
    default:
      return 0;
  }
}

// The letters are case-sensitive: 'B' and 'b' are both listed, but 'r', 'u' and 'x' do not count.
bool HasFoodLabelType(char type) {
  return type == '?' || type == 'B' || type == 'R' || type == 'U' || type == 'X' || type == 'b';
}

// SM_CYFULLSCREEN is the client height of a maximised window, without its caption. Initialise
// therefore adds CaptionHeight for the outer height of the window but places the lower rows by
// this value alone.
int ScreenHeight() { return GetSystemMetrics(SM_CYFULLSCREEN); }
int CaptionHeight() { return GetSystemMetrics(SM_CYCAPTION); }

// Rounds halves up to whole grams without a decimal part: 12.5 gives "13" and 12.4 gives "12".
CString Rounded(double grams) { return CString(std::to_string(static_cast<long long>(std::floor(grams + 0.5)))); }

// A null item or an item without an amount counts as 0 g, so callers can pass the result of an
// item lookup without checking it first.
double ConsumedOf(const CKDNutItem* item) { return item && item->m_amount ? item->m_amount->m_consumed : 0.0; }

}  // namespace

// Initialise runs before the ingredient list gets its level styles and before the tool tip exists.
// The answer FALSE tells Windows to leave the focus alone, since Initialise has already put it on
// the comparison list or the grams edit.
BOOL CKDNutDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  KTSetDlgHwndForPlan(m_hWnd);
  Initialise(TRUE);
  // Six levels of eight values each make the 48 numbers.
  const std::array<LONG, 48> levels = IngredientLevelRecords();
  ingredient_list_.SetLevelStyles(6, levels.data());
  LONG indents[18] = {};
  // Each level has a record of three numbers: the level and twice its indent of 8 per level. Level
  // 2, for instance, gives 2, 16, 16.
  for (LONG k = 0; k < 6; ++k) indents[3 * k] = k, indents[3 * k + 1] = indents[3 * k + 2] = 8 * k;
  ingredient_list_.SetIndentRecords(6, indents);
  ingredient_list_.SetOwnerWindow(this);
  // If the tip window cannot be made, the display works on without tips; PreTranslateMessage
  // checks its handle before it relays anything.
  if (tool_tip_.Create(this)) {
    tool_tip_.SetDelayTime(100);
    tool_tip_.AddTool(this, "");
    tool_tip_.AddTool(&ingredient_list_, "Lebensmittel");
    tool_tip_.Activate(TRUE);
  }
  return FALSE;
}

// Runs with TRUE from OnInitDialog and with FALSE after an item was added to the list. Only the
// making of the grams edit depends on the flag; the layout, captions, switches and selection are
// set up again each time. The steps build on one another: the item flags come before the buttons
// they enable, and the set-up of the mode comes before the view and the selection.
int CKDNutDlg::Initialise(BOOL first) {
  // A partner registers this window with itself; the display cannot be its own partner.
  if (partner_link_.partner()) {
    const LONG kind = partner_link_.partner_kind();
    if (kind == KD_PARTNER_NUTRIENT)
      win::ShowMessageBox(m_hWnd, "Partner Fehler", kPelgraModule, MB_OK);
    else if (kind == KD_PARTNER_ENERGY)
      RegisterWithPartnerKind(KD_PARTNER_ENERGY, m_hWnd);
    else if (kind != KD_PARTNER_NONE)
      RegisterWithPartnerKind(KD_PARTNER_ALLERGY, m_hWnd);
  }

  // Made upper case so that the comparison with "ENGLISH" does not depend on how the text is
  // written. The label needs a key of a listed type, an 'A' at position 8 of the key and this
  // language; otherwise its height is 0 and the rows below move up.
  CString language = Text(kLanguageText);
  language.MakeUpper();
  food_label_height_ = key_ && HasFoodLabelType(key_->GetTypeChar()) && key_->m_text[8] == 'A' && language == "ENGLISH"
                           ? kFoodLabelHeight
                           : 0;
  const int height = ScreenHeight() + CaptionHeight();
  // The grams edit is made here by code, and a second one must not appear when the layout is
  // repeated. Its rectangle, 65 by 18 pixels, is the one PlaceControl gives it again below.
  if (first) {
    DWORD style = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_TABSTOP;
    if (KTGetIniIntegerSimple(kEditStyleSetting) >= 2) style |= ES_MULTILINE | ES_RIGHT;
    custom_grams_edit_.Create(style, CRect(250, ScreenHeight() - 96, 315, ScreenHeight() - 78), this, kCustomGramsEdit);
    custom_grams_edit_.SetFont(GetFontHandle());
  }
  // Centred over the parent (or the screen) at the top of the screen.
  RECT over{0, 0, GetSystemMetrics(SM_CXSCREEN), 0};
  if (parent_ && parent_->m_hWnd) ::GetWindowRect(parent_->m_hWnd, &over);
  // Half of left plus right minus the width centres the window: a parent from 100 to 900 gives
  // (1000 - 520) / 2 = 240. Without a parent window a screen 1920 wide gives 700.
  MoveWindow((over.left + over.right - kWindowWidth) / 2, 0, kWindowWidth, height);

  // Hidden while the layout changes; it comes back further down if there is more than one item to
  // compare.
  ShowItem(kComparisonList, false);
  const int H = ScreenHeight(), L = food_label_height_;
  RECT client{};
  GetClientRect(&client);
  const int W = kWindowWidth;
  const int top_row[] = {kOwnValuesButton, kEnergyCircleButton, kIngredientsButton, kAllergiesButton};
  for (int i = 0; i < 4; ++i) PlaceControl(top_row[i], 10 + 110 * i, 0, 100, 24);
  PlaceControl(kSwitchViewButton, 10, 30, 100, 24);
  if (L > 0) PlaceControl(kFoodLabel, 10, 64, W - 30, L - 4);
  ShowItem(kFoodLabel, L > 0);
  PlaceControl(kNameHeading, 10, L + 64);
  PlaceControl(kValueHeading, 290, L + 64);
  // The unit controls lie in the same row as the two headings, so they are hidden again below
  // before the view is chosen.
  const int unit_x[] = {10, 190, 250, 300};
  const int units[] = {kUnitsMatchingRadio, kUnitsKgRadio, kUnitsGRadio, kResolveCheck};
  for (int i = 0; i < 4; ++i) PlaceControl(units[i], unit_x[i], L + 64);
  PlaceControl(kAlternativeText, 30, height / 3, W - 60, height / 3);
  PlaceControl(kPerPersonRadio, 10, H - 126, 110, 16);
  PlaceControl(kPerDayRadio, 120, H - 126, 100, 16);
  PlaceControl(kPerPersonDayRadio, 230, H - 126, 200, 16);
  PlaceControl(kPer100gRadio, 10, H - 94, 100, 16);
  PlaceControl(kPerPortionRadio, 120, H - 94, 100, 16);
  PlaceControl(kPerCustomRadio, 230, H - 94, 15, 16);
  PlaceControl(kCustomGramsEdit, 250, H - 96, 65, 18);
  PlaceControl(kGramsLabel, 320, H - 94, 10, 16);
  PlaceControl(IDOK, 340, H - 98, 100, 24);
  PlaceControl(kPerConsumedRadio, 10, H - 66, 110, 16);
  PlaceControl(kZeroValuesCheck, 120, H - 66, 110, 16);
  PlaceControl(kConfigurationButton, 230, H - 66, 100, 24);
  PlaceControl(kNutrientInfoButton, 340, H - 66, 100, 24);
  // Takes the same place as the nutrient information button. ShowNutrientListControls shows at
  // most one of the two, and a change there must keep it so.
  PlaceControl(kAddIngredientButton, 340, H - 66, 100, 24);
  const int bottom_row[] = {IDCANCEL, kCopyButton, kPrintButton, kHelpButton};
  for (int i = 0; i < 4; ++i) PlaceControl(bottom_row[i], 10 + 110 * i, H - 35, 100, 24);

  // The low word is the horizontal base unit, and a dialog unit is a quarter of it. Dividing by it
  // first keeps the stops at about the same pixels for other unit sizes: with 8, 1520 / 8 = 190
  // units, and 190 * 8 / 4 = 380 pixels.
  const int bx = LOWORD(static_cast<DWORD>(GetDialogBaseUnits()));
  int nutrient_stop = 1520 / bx;
  nutrient_list_.SetTabStops(1, &nutrient_stop);
  int ingredient_stops[2] = {480 / bx, 1312 / bx};
  ingredient_list_.SetTabStops(2, ingredient_stops);
  // The same stops in pixels, for the items the list draws. With a base unit of 8 the stops 60 and
  // 164 become 120 and 328.
  for (int i = 0; i < 2; ++i) ingredient_tab_pixels_[i] = bx * ingredient_stops[i] / 4;
  ingredient_list_.SetItemTabStops(2, new int[2]{ingredient_tab_pixels_[0], ingredient_tab_pixels_[1]});
  // In dialog units, not pixels: with stops 60 and 164 the width is 164 - 60 + 16 = 120.
  name_column_width_ = ingredient_stops[1] - ingredient_stops[0] + 16;

  for (const ControlText& entry : kControlTexts) SetItemText(entry.id, Text(entry.text));
  SetItemText(kValueHeading, Text(5425001) + "100 " + Text(5425002));

  if (view_kind_ == kOwnValuesView) ShowItem(kAlternativeText, false);
  ShowItem(kOwnValuesButton, true);
  EnableItem(kOwnValuesButton, false);
  CheckItem(kZeroValuesCheck, zero_values_ != 0);
  // Determined again although the constructor has done so, because an item added since then may be
  // the first with ingredients or a source.
  any_ingredients_ = AnyItemHasIngredients();
  any_source_ = AnyItemHasSource();
  EnableItem(kIngredientsButton, any_ingredients_ != 0);
  // For a food of one's own the button leads to its source, so it is enabled here even when no
  // item in the list has ingredients.
  if (any_source_ && IsShownItemOwnFood()) {
    SetItemText(kIngredientsButton, "Herkunft");
    EnableItem(kIngredientsButton, true);
  }
  ShowItem(kPerConsumedRadio, false);
  // The partner windows open through the windows that install their openers.
  EnableItem(kAllergiesButton, Statics().allergy_opener != nullptr);
  EnableItem(kEnergyCircleButton, Statics().relation_opener != nullptr);

  // A client starts with the total, a food with the values per 100 g. A remembered mode replaces
  // this only where RestoreSizeMode runs later.
  if (IsClientKey())
    SetupPerPortion();
  else
    SetupPer100g();

  // A stored choice outside 1 to 3 falls back to the matching units, so that exactly one of the
  // three radios is checked.
  if (units_choice_ < 1 || units_choice_ > 3) units_choice_ = 1;
  CheckItem(kUnitsMatchingRadio, units_choice_ == 1);
  CheckItem(kUnitsKgRadio, units_choice_ == 2);
  CheckItem(kUnitsGRadio, units_choice_ == 3);
  ::SendMessage(::GetDlgItem(m_hWnd, kResolveCheck), BM_SETCHECK,
                resolve_state_ == 1   ? BST_CHECKED
                : resolve_state_ == 2 ? BST_INDETERMINATE
                                      : BST_UNCHECKED,
                0);
  for (const int id : units) ShowItem(id, false);

  FillIngredientList(GetReferenceAmount());

  // The source text and its button hang below the comparison list. Its rectangle comes in screen
  // coordinates and has to be converted before it can serve for placing child controls; the button
  // starts 4 pixels below the text, at 64 + 4 = 68.
  RECT list{};
  ::GetWindowRect(comparison_list_.m_hWnd, &list);
  POINT lower{list.left, list.bottom};
  ScreenToClient(&lower);
  PlaceControl(kSourceText, 24, lower.y, W - 48, 64);
  PlaceControl(kAddSourceButton, 24, lower.y + 68, W - 48, 48);
  ShowItem(kSourceText, false);
  ShowItem(kAddSourceButton, false);

  // An existing partner window decides place and size, so this replaces the centred position from
  // above. With an energy partner the remembered amount mode is taken over as well.
  if (CWnd* partner = partner_link_.partner(); partner && partner->m_hWnd) {
    RECT rect{};
    partner->GetWindowRect(&rect);
    MoveWindow(rect);
    if (partner_link_.partner_kind() == KD_PARTNER_ENERGY) RestoreSizeMode();
  }

  const int count = ItemCount();
  // With six or more items the print button stays visible but cannot be pressed.
  if (count > 5) {
    ShowItem(kPrintButton, true);
    EnableItem(kPrintButton, false);
  }
  ShowItem(1211, false);
  if (count > 1) ShowItem(kComparisonList, true);

  if (view_kind_ == kOwnValuesView)
    ShowItem(kNutrientList, true);
  else
    SetView(view_kind_);

  // Selects the item whose key the window was opened with. If the key is in the list twice, the
  // search stops at the lower index.
  if (key_ && count > 1) {
    const CPointerArray& items = CurrentItems();
    int index = -1;
    for (int i = 0; i < items.GetCount() && index < 0; ++i) {
      const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
      if (item && item->m_amount && item->m_amount->m_key == *key_) index = i;
    }
    if (index >= 0) {
      const int line = count - index - 1;
      if (line != comparison_list_.GetCurSel()) {
        // Selecting by code sends no LBN_SELCHANGE, so OnSelectItem has to be called by hand to
        // bring the rest of the window into line.
        comparison_list_.SetCurSel(line);
        OnSelectItem();
      }
    }
  }

  // OnMove hands this flag to the partner link, so the moves of the first layout are reported as
  // coming from a window that is not ready yet.
  initialised_ = TRUE;
  ShowItem(kAddIngredientButton, view_kind_ == kIngredientView);
  FocusListOrEdit();
  return 0;
}

// Reads the grams edit and switches to the custom mode. The value must be in custom_grams_ before
// ShowCustomGramsMode runs, since that mode computes with it, and SetSizeMode then remembers it.
// The focus returns to the edit whether or not the mode changed.
void CKDNutDlg::Recalculate() {
  CString text;
  if (custom_grams_edit_.m_hWnd) custom_grams_edit_.GetWindowText(text);
  std::string number = text.str();
  // The number is parsed with a point, so "12,5" becomes 12.5. An empty or non-numeric text gives
  // 0, which lies below the limit of 0.1 and leaves the shown mode as it is.
  if (const auto comma = number.find(','); comma != std::string::npos) number[comma] = '.';
  custom_grams_ = std::atof(number.c_str());
  if (custom_grams_ >= 0.1) {
    ShowCustomGramsMode(FALSE);
    for (const int radio :
         {kPerDayRadio, kPerPersonRadio, kPerPersonDayRadio, kPer100gRadio, kPerPortionRadio, kPerConsumedRadio})
      CheckItem(radio, false);
    CheckItem(kPerCustomRadio, true);
    SetSizeMode(kPerCustomGrams, custom_grams_, ConsumedOf(ShownItem()), item_index_);
  }
  if (custom_grams_edit_.m_hWnd) gui::GotoDlgCtrl(m_hWnd, custom_grams_edit_.m_hWnd);
}

// Overwrites the window's own grams and item index with the remembered ones, so a caller that has
// changed them must call SetSizeMode first. Because ShowMode fills the nutrient list anew, the
// method also serves as a refresh after zero values, items or the configuration changed.
void CKDNutDlg::RestoreSizeMode() {
  KDSizeMode remembered;  // mode 1, index -1
  KDGetSizeMode(&remembered);
  custom_grams_ = remembered.m_custom_grams;
  const int mode = remembered.m_mode;
  item_index_ = remembered.m_index;
  const int count = ItemCount();
  const int index = item_index_ >= 0 && item_index_ < count ? item_index_ : count - 1;
  if (count > 0) comparison_list_.SetCurSel(count - index - 1);
  CString grams;
  if (custom_grams_ > 0) {
    char text[41] = {};
    grams = FormatQuantity(text, custom_grams_, static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, 1);
  }
  if (custom_grams_edit_.m_hWnd) custom_grams_edit_.SetWindowText(grams.c_str());
  if (view_kind_ == kOwnValuesView)
    UpdateConsumedButton(kPerConsumedRadio, TRUE);
  else
    SetItemText(kPerConsumedRadio, Text(kProText) + " " + Rounded(remembered.m_consumed) + " g");
  for (const int radio : kModeRadios) CheckItem(radio, false);
  if (const int radio = RadioOfMode(mode)) CheckItem(radio, true);
  // Mode 7 has a switch of its own, 1 to 6 share ShowMode, and any other number leaves the list
  // untouched.
  if (mode == kPerCustomGrams)
    ShowCustomGramsMode(FALSE);
  else if (mode >= kPer100g && mode < kPerCustomGrams)
    ShowMode(mode, FALSE);
}

// Shows or hides the controls around the nutrient list. The loop treats the consumed radio like
// the others; the branches after it correct its caption and visibility and so must follow it.
void CKDNutDlg::ShowNutrientControls(BOOL show) {
  const int amount_controls[] = {IDOK,        kPer100gRadio,    kPerPortionRadio, kPerCustomRadio, kCustomGramsEdit,
                                 kGramsLabel, kPerConsumedRadio};
  for (const int id : amount_controls) ShowItem(id, show != 0);
  if (view_kind_ == kOwnValuesView) {
    UpdateConsumedButton(kPerConsumedRadio, show);
  } else {
    const int count = ItemCount();
    const CKDNutItem* item = count == 1 || item_index_ == -1 ? ItemAt(-1) : ShownItem();
    const double consumed = ConsumedOf(item);
    SetItemText(kPerConsumedRadio, Text(kProText) + " " + Rounded(consumed) + " g");
    // Tested with the same rounding as the caption, so the radio does not offer "0 g": 0.4 is
    // hidden, while 0.5 rounds to 1 and stays.
    if (std::floor(consumed + 0.5) == 0) ShowItem(kPerConsumedRadio, false);
  }
  if (IsClientKey())
    for (const int id : {kPerPersonRadio, kPerDayRadio, kPerPersonDayRadio}) ShowItem(id, show != 0);
  if (food_label_height_ > 0) ShowItem(kFoodLabel, show != 0);
  // Depends on the number of items and not on the flag, so the list stays in place for choosing an
  // item while the other controls are hidden.
  ShowItem(kComparisonList, ItemCount() >= 2);
  for (const int id : {kValueHeading, kNameHeading, kCopyButton, kPrintButton, kHelpButton}) ShowItem(id, show != 0);
}

void CKDNutDlg::ShowNutrientListControls(BOOL show) {
  ShowItem(kNutrientList, show != 0);
  if (IsClientKey())
    for (const int id : {kPerPersonRadio, kPerDayRadio, kPerPersonDayRadio}) ShowItem(id, show != 0);
  if (food_label_height_ > 0) ShowItem(kFoodLabel, show != 0);
  ShowItem(kComparisonList, ItemCount() >= 2);
  for (const int id : {kConfigurationButton, kNutrientInfoButton, kZeroValuesCheck}) ShowItem(id, show != 0);
  ShowItem(kAddIngredientButton, view_kind_ == kIngredientView && !show);
}

// Empty when no line is selected; the text goes into the window title and the question before
// removing.
CString CKDNutDlg::ShownItemLineText() const {
  const int line = comparison_list_.GetCurSel();
  CString text;
  if (line >= 0) comparison_list_.GetText(line, text);
  return text;
}

// item_index_ has to be set before anything else, because ShownItem and the checks built on it
// read that member. The amount mode stays the same; the new index and its consumed amount are
// remembered with it.
void CKDNutDlg::OnSelectItem() {
  const int line = comparison_list_.GetCurSel();
  if (line < 0) return;
  item_index_ = comparison_list_.GetCount() - line - 1;
  SetSizeMode(amount_mode_, custom_grams_, ConsumedOf(ItemAt(item_index_)), item_index_);
  FillIngredientList(GetItemReferenceAmount(item_index_));
  ShowSourceText();
  // The normal caption is set first, so that it replaces the source caption left by an item chosen
  // earlier.
  SetItemText(kIngredientsButton, Text(kIngredientsText));
  const bool own_with_source = any_source_ && IsShownItemOwnFood();
  if (own_with_source) {
    SetItemText(kIngredientsButton, Text(kSourceButtonText));
    EnableItem(kIngredientsButton, true);
  }
  if (!IsClientListCurrent() && view_kind_ == kIngredientView) {
    // In the ingredient view a food of one's own with a source gets the comparison with that
    // source; any other item gets the ingredient list back.
    if (own_with_source && ShownItem() && ShownItem()->m_source) {
      ShowItem(kIngredientList, false);
      PlaceUnitButtons(TRUE);
      ShowCompareControls(SW_SHOW);
    } else {
      ShowItem(kAddSourceButton, false);
      ShowItem(kSourceText, false);
      ShowItem(kIngredientList, true);
      PlaceUnitButtons(FALSE);
    }
    SetWindowText((Text(kIngredientsForText) + ShownItemLineText()).c_str());
    UpdateConsumedLabel();
  }
  ShowItemIngredientButton();
}

// Asks before removing the selected item. At least two items are required, so the list cannot
// become empty here.
void CKDNutDlg::OnRemoveItem() {
  const int count = ItemCount();
  const int line = comparison_list_.GetCurSel();
  if (count < 2 || line < 0) return;
  const CString title = IsClientListCurrent() ? "Klient aus Liste entfernen" : "Lebensmittel aus Liste entfernen";
  const CString text = "Eintrag " + ShownItemLineText() + " wirklich l\xF6schen?";
  // The push must be matched by the pop, which is why the pop stands directly after the question
  // and ahead of the return for a refusal.
  KAPushPARADOXWnd(m_hWnd);
  const SHORT answer = KAMsgQuestion0(title.c_str(), text.c_str());
  KAPopPARADOXWnd();
  // 6 is the value of IDYES.
  if (answer != 6) return;
  const int index = count - line - 1;
  CPointerArray& items = CurrentItems();
  // The array holds plain pointers, so the item is freed and its entry removed together. Nothing
  // between the two may read the list.
  FreeItem(static_cast<CKDNutItem*>(items.GetAt(index)));
  items.RemoveAt(index);
  // The item that moved up takes the place of the removed one; at the end of the list it is the
  // new last one. Removing index 2 of three items gives 1, removing index 0 keeps 0.
  item_index_ = std::min(index, items.GetCount() - 1);
  SetSizeMode(amount_mode_, custom_grams_, ConsumedOf(ItemAt(item_index_)), item_index_);
  RECT rect{};
  WindowRect(rect);
  PlaceLists(rect, 152, amount_mode_);
  FillItemList(comparison_list_, &CKDNutDlg::GetClientTitle, amount_mode_);
  comparison_list_.SetCurSel(items.GetCount() - item_index_ - 1);
  // The ingredient lines point into the removed item's list: they show the new item's ingredients.
  FillIngredientList(ShownReferenceAmount());
  RestoreSizeMode();
  UpdateCaption();
  gui::GotoDlgCtrl(m_hWnd, comparison_list_.m_hWnd);
}

void CKDNutDlg::OnAddSource() {
  const CKDNutItem* item = ShownItem();
  if (!(any_source_ && IsShownItemOwnFood() && item && item->m_source)) return;
  EnableItem(kAddSourceButton, false);
  // The key is copied before the list changes, so that it does not depend on the item it came
  // from. Adding is followed by a new layout and then by the own values, where the new item has
  // its column.
  const CFK source = item->m_source->m_key;
  AddItemToList(source, 0, 1, 0.0);
  Initialise(FALSE);
  OnOwnValues();
}

void CKDNutDlg::OnAddIngredient() {
  const CPointerArray* list = GetShownIngredientList();
  const int line = ingredient_list_.GetCurSel();
  if (!list || line < 0) return;
  // The line's data is the pointer to its ingredient; a line without one adds nothing. The key is
  // copied because Initialise fills this list again.
  const auto* element = reinterpret_cast<const ShopListItem*>(ingredient_list_.GetItemData(line));
  if (!element) return;
  const CFK key = element->m_key;
  AddItemToList(key, 0, 1, 0.0);
  Initialise(FALSE);
  OnOwnValues();
}

void CKDNutDlg::OnConfiguration() {
  const LONG result = K0NutCfgDisplay(0, m_hWnd);
  // 0 and 2 leave the display as it is, 1 means the rows must be read again, and any other result
  // is reported as an error with its number.
  if (result == 0 || result == 2) return;
  if (result != 1) {
    KAMsgStop(T(kErrorTitle), ("K0NutCfgDisplay Nr.: " + std::to_string(result)).c_str());
    return;
  }
  ReloadAllItems();
  if (IsClientKey())
    SetupPerPortion();
  else
    SetupPer100g();
  // Comes after the basic set-up, so that the display returns to the remembered mode and item.
  RestoreSizeMode();
  FillIngredientList(ShownReferenceAmount());
}

void CKDNutDlg::OnNutrientInfo() {
  CString text =
      "Hier k\xF6nnte man einen Infotext zum gew\xE4hlten Inhaltsstoff anzeigen, \xE4hnlich wie bei den "
      "Allergien.\n\n";
  const int line = nutrient_list_.GetCurSel();
  const CKDNutItem* first = ItemAt(0);
  const CKDNutRow* row = first && line >= 0 ? first->Row(line) : nullptr;
  if (line < 0 || !row) {
    text += "Es wurde kein Inhaltsstoff ausgew\xE4hlt";
  } else {
    const char* name = KNutNameLong(static_cast<DWORD>(row->m_nutrient_id));
    text += "Es wurde der Inhaltsstoff \"" + row->Code() + " - " + CString(name ? name : "") + "\" ausgew\xE4hlt.";
  }
  win::ShowMessageBox(m_hWnd, text.c_str(), nullptr, MB_OK);
}

void CKDNutDlg::OnRepaint() {
  Invalidate(TRUE);
  // Paints at once and does not wait for the next paint message.
  UpdateWindow();
}

void CKDNutDlg::OnZeroValues() {
  // The member is the state, not the check box; the destructor stores it in the settings.
  zero_values_ = !zero_values_;
  RestoreSizeMode();
}

void CKDNutDlg::OnFocusHelper() { FocusListOrEdit(); }

void CKDNutDlg::OnCustomGramsChanged() {
  if (custom_grams_filter_) custom_grams_filter_->OnChange(FALSE);
}

// The button stays visible for every item and is greyed out when the shown item has no ingredient
// list of the first kind.
void CKDNutDlg::ShowItemIngredientButton() {
  const CKDNutItem* item = ShownItem();
  const bool has = item && item->m_ingredients[0];
  ShowItem(kIngredientsButton, true);
  EnableItem(kIngredientsButton, has);
}

// The caption is set in any case, but the radio is shown only for an amount above 0.0001; a radio
// already visible is not hidden here.
void CKDNutDlg::UpdateConsumedLabel() {
  const double consumed = ConsumedOf(ShownItem());
  SetItemText(kPerConsumedRadio, Text(kProText) + " " + Rounded(consumed) + " g");
  if (consumed > 0.0001) ShowItem(kPerConsumedRadio, true);
}

void CKDNutDlg::OnHelp() { KTAufrufHilfe(m_hWnd, kHelpTopic); }

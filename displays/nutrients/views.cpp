// The nutrient display's three views (own values, the alternative view, the ingredients or the source of an
// own food), the source text, the placement of the lists and headings by the number of compared items, the
// opening of the two partner windows with the display's own arguments and the display's partner codes.

#include <algorithm>
#include <cstring>

#include "common/key/foodstuff_key.h"
#include "common/lists/shop_list_item.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "frame/library.h"
#include "gui/system_metrics.h"
#include "nutrients/display_texts.h"
#include "nutrients/nut_dlg.h"
#include "tamsil/tamsil.h"

namespace {

using display_texts::Text;

constexpr LONG kIngredientsText = 5125025;   // "&Zutaten"
constexpr LONG kSourceButtonText = 5125026;  // "&Herkunft"
constexpr LONG kNutrientWordText = 5425000;  // "Inhaltsstoff"
constexpr LONG kIngredientsForText = 5125300;
constexpr LONG kSourceOfText = 5125402;     // "Herkunft von "
constexpr LONG kSourceFoundText = 5125401;  // "Herkunft (Abstammung) für BLS-Erweiterung gefunden:\n\n"
constexpr LONG kForText = 8025001;          // " für "
constexpr int kMostListedLines = 10;

// Whether a key names something: the parts its type fills.
bool IsKeyFilled(const CFK& key) {
  // Which part of the text counts depends on the type letter. ShowSourceText prints a source's key
  // and name only when this test passes.
  const char* text = key.m_text;
  const auto blank_or_nul = [](char c) { return c == ' ' || c == '\0'; };
  switch (key.GetTypeChar()) {
    case 'C':
    case 'F': {
      const CString ident = key.GetVersionedIdent();
      CString trimmed = ident;
      trimmed.Trim();
      // The emptiness test comes first, so the index GetLength() - 1 is never -1. The last
      // character is read from the untrimmed ident: one that ends in a blank counts as not filled,
      // even though trimming it leaves text.
      return !trimmed.IsEmpty() && ident[ident.GetLength() - 1] != ' ';
    }
    case 'D':
    case 'E':
    case 'G':
    case 'H': {
      const int length = static_cast<int>(strnlen(text, CFK::kTextSize));
      // At least twelve characters are needed, and the last one before the terminator must not be
      // blank. With exactly twelve, that is text[11].
      return length > 11 && !blank_or_nul(text[length - 1]);
    }
    default:
      // Every other type is judged by its fifteenth character alone.
      return !blank_or_nul(text[14]);
  }
}

}  // namespace

// The button of the view being entered is disabled and the others are set up again, so the three
// handlers can be called from one another's state in any order. Each handler must therefore also
// hide what the other two show.
void CKDNutDlg::OnOwnValues() {
  ShowItem(kOwnValuesButton, true);
  EnableItem(kOwnValuesButton, false);
  ShowItem(kSwitchViewButton, true);
  EnableItem(kSwitchViewButton, true);
  ShowItem(kIngredientsButton, true);
  EnableItem(kIngredientsButton, any_ingredients_ != 0);
  SetItemText(kIngredientsButton, Text(kIngredientsText));
  // For an own food with a source the third button leads to the source, and it is enabled even
  // when there are no ingredients. Here the source wins over existing ingredients; in OnSwitchView
  // the ingredients win.
  if (any_source_ && IsShownItemOwnFood()) {
    SetItemText(kIngredientsButton, Text(kSourceButtonText));
    EnableItem(kIngredientsButton, true);
    ShowCompareControls(SW_HIDE);
  }
  UpdateCaption();
  // PlaceLists takes its vertical offset from view_kind_, and SwitchMode compares against it to
  // skip a view that is already on.
  view_kind_ = kOwnValuesView;
  ShowItem(kAlternativeText, false);
  SetItemText(kNameHeading, Text(kNutrientWordText));
  ShowItem(kIngredientList, false);
  PlaceUnitButtons(TRUE);
  ShowItem(kAddSourceButton, false);
  ShowItem(kSourceText, false);
  ShowNutrientControls(TRUE);
  ShowNutrientListControls(TRUE);
  FormatAmountHeading(ShownReferenceAmount(), TRUE, amount_mode_, TRUE);
  FocusListOrEdit();
  // Done after ShowNutrientControls(TRUE), so that for these key types the radio button ends up
  // hidden whatever that call did with it.
  if (key_) {
    const char type = key_->GetTypeChar();
    if (type == 'A' || type == 'B' || type == 'R' || type == 'X') ShowItem(kPerConsumedRadio, false);
  }
}

void CKDNutDlg::OnSwitchView() {
  ShowItem(kOwnValuesButton, true);
  EnableItem(kOwnValuesButton, true);
  ShowItem(kIngredientsButton, true);
  EnableItem(kIngredientsButton, any_ingredients_ != 0);
  SetItemText(kIngredientsButton, Text(kIngredientsText));
  // The source label appears only when there are no ingredients. With both present the button
  // keeps the ingredients text.
  if (!any_ingredients_ && any_source_ && IsShownItemOwnFood()) {
    SetItemText(kIngredientsButton, Text(kSourceButtonText));
    EnableItem(kIngredientsButton, true);
  }
  ShowItemIngredientButton();
  ShowItem(kSwitchViewButton, true);
  EnableItem(kSwitchViewButton, false);
  view_kind_ = kAlternativeView;
  ShowItem(kAlternativeText, true);
  ShowItem(kIngredientList, false);
  PlaceUnitButtons(TRUE);
  ShowItem(kAddSourceButton, false);
  ShowItem(kSourceText, false);
  ShowNutrientControls(FALSE);
  ShowNutrientListControls(FALSE);
}

// Two screens share kIngredientView: the source text for an own food with a source, otherwise the
// ingredient list. The choice is made anew on each call from any_source_ and the shown item.
void CKDNutDlg::OnIngredients() {
  const bool source_view = any_source_ && IsShownItemOwnFood();
  ShowItem(kOwnValuesButton, true);
  EnableItem(kOwnValuesButton, true);
  ShowItem(kSwitchViewButton, true);
  EnableItem(kSwitchViewButton, true);
  ShowItem(kIngredientsButton, true);
  EnableItem(kIngredientsButton, false);
  SetItemText(kIngredientsButton, Text(source_view ? kSourceButtonText : kIngredientsText));

  const CKDNutItem* item = ShownItem();
  CString title;
  // Stays empty without a shown item or without its amount. The source screen then gets its bare
  // prefix as caption, while the ingredient screen leaves the caption as it was.
  if (item && item->m_amount) title = item->m_amount->m_key.GetDisplayText() + " - " + item->m_amount->m_name;

  view_kind_ = kIngredientView;
  ShowNutrientListControls(FALSE);
  FormatAmountHeading(ShownReferenceAmount(), TRUE, amount_mode_, TRUE);
  UpdateConsumedLabel();
  ShowItem(kAlternativeText, false);
  ShowItem(kPerConsumedRadio, false);
  if (source_view) {
    SetWindowText((Text(kSourceOfText) + title).c_str());
    // The source screen is text only, so the headings, the amount choice and IDOK disappear.
    // kPerConsumedRadio is not in the list because it was hidden above for both screens.
    const int amount_controls[] = {kNameHeading,    kValueHeading,    kPer100gRadio, kPerPortionRadio,
                                   kPerCustomRadio, kCustomGramsEdit, kGramsLabel,   IDOK};
    for (const int id : amount_controls) ShowItem(id, false);
    ShowCompareControls(SW_SHOW);
    ShowSourceText();
  } else {
    ShowItem(kIngredientList, true);
    // FALSE shows the unit buttons and moves the headings down by 20 pixels, which matches the
    // offset PlaceLists uses in this view.
    PlaceUnitButtons(FALSE);
    ShowNutrientControls(TRUE);
    SetItemText(kNameHeading, "Zutat");
    if (!title.IsEmpty()) SetWindowText((Text(kIngredientsForText) + title).c_str());
    FocusListOrEdit();
  }
}

// Calls the handler directly, so the view is built again even if it is already shown, unlike
// SwitchMode. An unknown value changes nothing.
void CKDNutDlg::SetView(int view) {
  switch (view) {
    case kOwnValuesView:
      OnOwnValues();
      break;
    case kAlternativeView:
      OnSwitchView();
      break;
    case kIngredientView:
      OnIngredients();
      break;
    default:
      break;
  }
}

void CKDNutDlg::ShowSourceText() {
  CString text = Text(kSourceFoundText);
  const CKDNutItem* item = ShownItem();
  const ShopListItem* source = item ? item->m_source : nullptr;
  if (source) {
    if (IsKeyFilled(source->m_key))
      text += source->m_key.GetDisplayText() + " " + source->m_name;
    else
      text += "No source availible";
  } else if (key_) {
    switch (key_->GetTypeChar()) {
      case 'X':
        text += "No source availible";
        break;
      case 'R':
        text += "recipe";
        break;
      case 'B':
        text += key_->GetArt() == "9" ? "Brand diet foodstuff" : "Original BLS Foodstuff";
        break;
      default:
        text += "?";
        break;
    }
  } else {
    text += "???";
  }
  SetItemText(kSourceText, text);
}

void CKDNutDlg::ShowCompareControls(int show_command) {
  const bool shown = show_command != SW_HIDE;
  ShowItem(kSourceText, shown);
  ShowItem(kAddSourceButton, shown);
  // Worked out on hiding too, so the button's enabled state is current when it is next shown.
  EnableItem(kAddSourceButton, !IsSourceInList());
}

// Hides or shows the four unit controls and moves the headings to suit. The headings stay 22
// pixels below the unit row in both layouts.
void CKDNutDlg::PlaceUnitButtons(BOOL hide) {
  const int units[] = {kUnitsMatchingRadio, kUnitsKgRadio, kUnitsGRadio, kResolveCheck};
  const int unit_x[] = {10, 190, 250, 300};
  for (const int id : units) ShowItem(id, false);
  // A visible unit row needs 20 pixels, which push everything below it down.
  const int s = hide ? 0 : 20, H = food_label_height_;
  const int n = std::min(ItemCount(), kMostListedLines);
  int heading_y = H + s + 64, units_y = H + s + 42;
  // From two items on, a comparison list with 16 pixels per line stands above. With H = 100, three
  // items and the units visible, the units go to 100 + 48 + 20 + 42 = 210 and the headings to 100
  // + 30 + 48 + 20 + 34 = 232. PlaceLists computes the same 232, so a change here must be made
  // there as well.
  if (ItemCount() >= 2) {
    heading_y = H + 30 + 16 * n + s + 34;
    units_y = H + 16 * n + s + 42;
  }
  PlaceControl(kNameHeading, 10, heading_y);
  PlaceControl(kValueHeading, 290, heading_y);
  // Moved while hidden and shown only afterwards, so they do not appear at the old place first.
  for (int i = 0; i < 4; ++i) PlaceControl(units[i], unit_x[i], units_y);
  if (!hide)
    for (const int id : units) ShowItem(id, true);
}

// Stacks the comparison list, the headings and the nutrient or ingredient list. The last two share
// one area: the ingredient list starts 20 pixels lower and is 20 pixels shorter, so both end at
// the same bottom edge.
void CKDNutDlg::PlaceLists(const RECT& window_rect, int amount_area_height, int mode) {
  const int width = window_rect.right - window_rect.left;
  const int H = food_label_height_, A = amount_area_height;
  const int f = view_kind_ == kIngredientView ? 20 : 0;
  const int caption = GetSystemMetrics(SM_CYCAPTION);
  const int Y = GetSystemMetrics(SM_CYFULLSCREEN) + caption;
  // Beyond ten items the comparison list stops growing: 12 items get the height of 10 lines, 16 *
  // 10 + 4 = 164 pixels.
  const int n = std::min(ItemCount(), kMostListedLines);
  // A hidden list goes to the bottom and stays hidden; the shown ones keep their order.
  const auto place = [&](int id, int x, int y, int w, int h) {
    const HWND list = ::GetDlgItem(m_hWnd, id);
    if (!list) return;
    // Reads the control's own style bit, which is set even while the dialog itself is hidden.
    // IsWindowVisible would report false then, and the lists would be sent to the bottom.
    if (::GetWindowStyle(list) & WS_VISIBLE)
      ::SetWindowPos(list, 0, x, y, w, h, SWP_NOZORDER);
    else
      ::SetWindowPos(list, HWND_BOTTOM, x, y, w, h, SWP_HIDEWINDOW);
  };
  // With fewer than two items there is nothing to compare: the list is hidden, the lower lists
  // move up, and mode is not used.
  if (ItemCount() < 2) {
    ShowItem(kComparisonList, false);
    PlaceControl(kNameHeading, 10, H + f + 64);
    PlaceControl(kValueHeading, 290, H + f + 64);
    place(kNutrientList, 10, H + 84, width - 30, Y - H - A - caption - 64);
    place(kIngredientList, 10, H + 104, width - 30, Y - H - A - caption - 84);
    return;
  }
  const int listed = 16 * n + 30;
  // Must precede place, which reads the visible bit and would otherwise keep the list hidden.
  ShowItem(kComparisonList, true);
  place(kComparisonList, 10, H + 58, width - 30, 16 * n + 4);
  // Without the offset f this is 2 pixels below the comparison list: with three items the list
  // ends at H + 58 + 52 = H + 110 and the headings start at H + 78 + 34 = H + 112.
  PlaceControl(kNameHeading, 10, H + listed + f + 34);
  PlaceControl(kValueHeading, 290, H + listed + f + 34);
  place(kNutrientList, 10, H + listed + 54, width - 30, Y - H - listed - A - 62);
  place(kIngredientList, 10, H + listed + 74, width - 30, Y - H - listed - A - 82);
  if (IsClientKey())
    FillClientItemList(mode);
  else
    FillItemList(comparison_list_, nullptr, mode);
}

LONG CKDNutDlg::OpenAllergyPartner(HWND parent, HWND partner, HWND hide, LONG partner_kind) {
  KTSetIniInteger(kStartWindowSetting, StartSettingFor(KD_PARTNER_ALLERGY));
  // Built on the first call and kept, so later calls reuse the title even if the items have
  // changed. A key text "ABC" after the eighth character and a first item "Apfel" give " für ABC -
  // Apfel".
  if (partner_title_.IsEmpty()) {
    partner_title_ = Text(kForText);
    if (key_ && (key_->GetTypeChar() == '?' || key_->GetTypeChar() == 'B' || key_->GetTypeChar() == 'R' ||
                 key_->GetTypeChar() == 'U' || key_->GetTypeChar() == 'X' || key_->GetTypeChar() == 'b'))
      partner_title_ += CString(key_->m_text + 8, static_cast<int>(strnlen(key_->m_text + 8, CFK::kTextSize - 8)));
    // The title names the first item of the comparison, whereas the flags and the consumed amount
    // passed below come from the shown one.
    const CKDNutItem* first = ItemAt(0);
    partner_title_ += " - " + (first && first->m_amount ? first->m_amount->m_name : CString());
  }
  CKDNutItem* item = ShownItem();
  LONG result = 0;
  // Without a registered opener no window opens and the result stays 0. The partner link is
  // cleared in either case.
  if (const AllergyDialogOpener open = Statics().allergy_opener)
    result = open(parent, partner_title_.c_str(), item ? &item->m_flags : nullptr, key_, serving_,
                  partner ? partner : m_hWnd, -1, partner_kind, hide, 0, 0,
                  item && item->m_amount ? item->m_amount->m_consumed : 0.0, item_index_);
  partner_link_.SetPartner(nullptr);
  return result;
}

LONG CKDNutDlg::OpenEnergyPartner(HWND parent, HWND partner, HWND hide, LONG partner_kind) {
  KTSetIniInteger(kStartWindowSetting, StartSettingFor(KD_PARTNER_ENERGY));
  const CKDNutItem* item = ShownItem();
  LONG result = 0;
  if (const RelationDisplayOpener open = Statics().relation_opener)
    result = open(parent, key_, serving_, partner ? partner : m_hWnd, partner_kind, hide, 0, 0,
                  item && item->m_amount ? item->m_amount->m_consumed : 0.0, item_index_, partner_title_.c_str());
  partner_link_.SetPartner(nullptr);
  // Only the low 16 bits are returned, so a result of -1 comes back as 65535. OpenAllergyPartner
  // returns its result whole.
  return result & 0xFFFF;
}

void CKDNutDlg::OpenPartnerWindow(LONG kind, LONG /*view*/, HWND parent, HWND partner, HWND hide, LONG partner_kind) {
  if (kind == KD_PARTNER_ALLERGY) OpenAllergyPartner(parent, partner, hide, partner_kind);
  if (kind == KD_PARTNER_ENERGY) OpenEnergyPartner(parent, partner, hide, partner_kind);
}

void CKDNutDlg::OnAllergies() { partner_link_.Request(KD_PARTNER_ALLERGY, 0); }

void CKDNutDlg::OnEnergyCircle() {
  const CKDNutItem* item = ShownItem();
  // The current amount choice is stored before the request; code 10199 in OnPartnerMessage calls
  // RestoreSizeMode.
  SetSizeMode(amount_mode_, custom_grams_, item && item->m_amount ? item->m_amount->m_consumed : 0.0, item_index_);
  partner_link_.Request(KD_PARTNER_ENERGY, 0);
}

void CKDNutDlg::SwitchMode(LPARAM view) {
  if (view != view_kind_) {
    const int command = view == kOwnValuesView     ? kOwnValuesButton
                        : view == kAlternativeView ? kSwitchViewButton
                        : view == kIngredientView  ? kIngredientsButton
                                                   : 0;
    // SendMessage returns only after the click has been handled, so the button update below
    // already sees the new view. An unknown view sends nothing but still gets that update.
    if (command) SendMessage(WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
  }
  ShowItemIngredientButton();
}

LRESULT CKDNutDlg::OnPartnerMessage(WPARAM code, LPARAM value) {
  // UpdateWindow paints the invalidated area at once, before the headings are rebuilt.
  if (code == 10199) {
    RestoreSizeMode();
    Invalidate(TRUE);
    UpdateWindow();
    RebuildHeadings();
    return 0;
  }
  if (code == 10200) {
    // Cleared first, so a key that matches no ingredient leaves an empty tip instead of the
    // previous one. The first match wins.
    ingredient_tip_text_.Empty();
    if (const CPointerArray* list = GetShownIngredientList()) {
      for (int i = 0; i < list->GetCount(); ++i) {
        const auto* entry = static_cast<const ShopListItem*>(list->GetAt(i));
        if (entry && entry->m_key.GetDisplayText() == Statics().tip_key) {
          ingredient_tip_text_ = entry->m_name;
          break;
        }
      }
    }
    if (tool_tip_.m_hWnd) {
      tool_tip_.Activate(value != 0);
      tool_tip_.UpdateTipText(ingredient_tip_text_.c_str(), &ingredient_list_);
    }
    return 0;
  }
  partner_link_.OnPartnerMessage(code, value);
  return 0;
}

CPointerArray* CKDNutDlg::GetShownIngredientList() const {
  const CKDNutItem* item = ShownItem();
  if (!item) return nullptr;
  // Every state other than 1 and 2 maps to 0, which keeps the index within 0 to 2. The list
  // returned is the item's own pointer, so callers only read it and must expect null.
  const int kind = resolve_state_ == 1 ? 1 : resolve_state_ == 2 ? 2 : 0;
  return item->m_ingredients[kind];
}

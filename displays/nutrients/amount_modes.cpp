// The amount modes of the nutrient display: what the values refer to (100 g, the portion or total, the
// consumed amount, a day, a person, a person and day, typed grams), the grams each refers to, the mode
// radios and their labels, the two set-ups and the test that there is anything to show.

#include <algorithm>
#include <cmath>

#include "common/key/foodstuff_key.h"
#include "common/numbers/quantity.h"
#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "frame/library.h"
#include "nutrients/display_texts.h"
#include "nutrients/nut_dlg.h"
#include "tamsil/tamsil.h"
#include "win/interaction.h"

namespace {

using display_texts::Count;
using display_texts::GramsText;
using display_texts::Text;

constexpr LONG kProText = 5125008;            // "pro"
constexpr LONG kHundredGramsText = 5125004;   // "&100 g"
constexpr LONG kPerPortionText = 5125005;     // "pro &Portion"
constexpr LONG kPersonText = 5125006;         // " Person"
constexpr LONG kTotalText = 5125013;          // "Gesamt"
constexpr LONG kOneFemininText = 5125014;     // "Eine"
constexpr LONG kOneMasculineText = 5125015;   // "Ein"
constexpr LONG kDayText = 5125016;            // "Tag"
constexpr LONG kAndOneText = 5125017;         // " und ein "
constexpr LONG kAmountPrefixText = 5425001;   // "Menge / "
constexpr LONG kNutrientWordText = 5425000;   // "Inhaltsstoff"
constexpr LONG kNoticeTitle = 9100000;        // "Hinweis"
constexpr LONG kNothingToShowText = 9525000;  // "Keine relevanten Inhaltsstoffe."
constexpr LONG kSeparatorBarText = 9525001;   // "... weil ein Trennbalken markiert ist."

struct ModeRadio {
  int mode;
  int control;
};
constexpr ModeRadio kModeRadios[] = {{kPer100g, kPer100gRadio},         {kPerPortion, kPerPortionRadio},
                                     {kPerConsumed, kPerConsumedRadio}, {kPerDay, kPerDayRadio},
                                     {kPerPerson, kPerPersonRadio},     {kPerPersonAndDay, kPerPersonDayRadio},
                                     {kPerCustomGrams, kPerCustomRadio}};

int ModeOfRadio(int control) {
  for (const ModeRadio& radio : kModeRadios)
    if (radio.control == control) return radio.mode;
  // 0 is no mode, so OnModeButton has to be given a control from the table.
  return 0;
}

// The grams an item's values refer to in a mode; the consumed amount of mode 3 is another item's.
double ReferenceOf(const CKDNutItem* item, const CKDNutItem* consumed_from, int mode, double custom_grams) {
  // Without an item or its amount the portion and daily modes give 0.0; 100 g and typed grams need
  // no item.
  const CKDNutAmount* amount = item ? item->m_amount : nullptr;
  switch (mode) {
    case kPer100g:
      return 100.0;
    case kPerPortion:
      return amount ? amount->m_amount : 0.0;
    case kPerConsumed:
      return consumed_from && consumed_from->m_amount ? consumed_from->m_amount->m_consumed : 0.0;
    case kPerDay:
      return amount ? amount->m_amount / Count(amount->m_days) : 0.0;
    case kPerPerson:
      return amount ? amount->m_amount / Count(amount->m_persons) : 0.0;
    case kPerPersonAndDay:
      // With Count giving both numbers back unchanged, 1200 g for 2 persons and 3 days is 1200 / 2
      // / 3 = 200 g.
      return amount ? amount->m_amount / Count(amount->m_persons) / Count(amount->m_days) : 0.0;
    case kPerCustomGrams:
      return custom_grams;
    default:
      return 0.0;
  }
}

// The positions count from 0, so the ninth and tenth characters of the key text decide; a key of a
// type not listed is no separator bar, whatever its text.
bool IsSeparatorBar(const CFK& key) {
  switch (key.GetTypeChar()) {
    case 'b':
    case 'B':
    case 'R':
    case 'X':
    case '?':
    case 'U':
      return key.m_text[8] == '4' && key.m_text[9] == '9';
    default:
      return false;
  }
}

}  // namespace

// 0.0 means that the mode has no divisor or the item no amount, so a caller must test the result
// before dividing by it.
double CKDNutDlg::Divisor(const CKDNutItem& item, int mode) {
  const CKDNutAmount* amount = item.m_amount;
  if (!amount) return 0.0;
  switch (mode) {
    case kPerDay:
      return amount->m_days;
    case kPerPerson:
      return amount->m_persons;
    case kPerPersonAndDay:
      return static_cast<double>(amount->m_persons * amount->m_days);
    case kPerCustomGrams:
      // Typed grams count in units of 100 g: 250 g give 2.5. This reads the item's own copy, which
      // PrepareMode writes.
      return item.m_custom_grams * 0.01;
    default:
      return 0.0;
  }
}

// The portion and the daily amounts come from the first item, but the consumed amount from the
// last; GetItemReferenceAmount takes both from the same item.
double CKDNutDlg::GetReferenceAmount() const { return ReferenceOf(ItemAt(0), ItemAt(-1), amount_mode_, custom_grams_); }

double CKDNutDlg::GetItemReferenceAmount(int index) const {
  const CKDNutItem* item = ItemAt(index);
  return ReferenceOf(item, item, amount_mode_, custom_grams_);
}

// The first half of a mode change: it writes the headings, empties the nutrient list and answers
// the selection the list had. The caller must fill the list again and, to keep the selection,
// restore it from the result, as ShowMode does.
int CKDNutDlg::PrepareMode(int mode, BOOL no_redraw) {
  // The daily modes use the client headings even for a food. A food otherwise gets heading kind 2
  // for the portion, 3 for the consumed amount and 1 for 100 g or typed grams.
  const bool daily = mode == kPerDay || mode == kPerPerson || mode == kPerPersonAndDay;
  if (daily || IsClientKey())
    BuildClientHeadings(TRUE, mode);
  else
    BuildFoodHeadings(FALSE, mode == kPerPortion ? 2 : mode == kPerConsumed ? 3 : 1);

  const CKDNutItem* shown = ShownItem();
  double value = 0.0;
  switch (mode) {
    case kPer100g:
      value = 100.0;
      break;
    case kPerPortion:
    case kPerConsumed:
      value = ReferenceOf(shown, shown, mode, custom_grams_);
      break;
    case kPerDay:
    case kPerPerson:
    case kPerPersonAndDay:
      // The first item stands for the list here, whichever item is shown; the consumed amount
      // plays no part in these modes, hence the null.
      value = ReferenceOf(ItemAt(0), nullptr, mode, custom_grams_);
      break;
    case kPerCustomGrams: {
      value = custom_grams_;
      CPointerArray& items = CurrentItems();
      // The typed grams go into each item of the list before it is filled, because Divisor reads
      // them from the item and not from the dialog.
      for (int i = items.GetCount() - 1; i >= 0; --i)
        if (auto* item = static_cast<CKDNutItem*>(items.GetAt(i))) item->m_custom_grams = custom_grams_;
      break;
    }
    default:
      break;
  }
  AppendColumnHeading(FormatAmountHeading(value, TRUE, mode, TRUE));
  // Drawing stays off when this function returns; nothing here turns it on again.
  if (no_redraw) SendMessage(WM_SETREDRAW, FALSE);
  // Read before ResetContent, which drops the selection along with the rows.
  const int selection = nutrient_list_.GetCurSel();
  nutrient_list_.ResetContent();
  return selection;
}

void CKDNutDlg::ShowMode(int mode, BOOL no_redraw) {
  const int selection = PrepareMode(mode, no_redraw);
  const CKDNutItem* first = ItemAt(0);
  // The first item's row count serves for the whole list; with no items it is 0.
  FillNutrientList(first ? first->RowCount() : 0, mode);
  RestoreNutrientSelection(selection, no_redraw);
  // The daily modes leave the ingredient list as it is.
  if (mode == kPer100g || mode == kPerPortion || mode == kPerConsumed || mode == kPerCustomGrams)
    FillIngredientList(ShownReferenceAmount());
}

void CKDNutDlg::ShowCustomGramsMode(BOOL no_redraw) {
  // Returns before anything is rebuilt, so the previous mode stays complete on screen and
  // OnModeButton can see that the mode didn't change.
  if (custom_grams_ < 0.1) return;
  ShowMode(kPerCustomGrams, no_redraw);
  FillIngredientList(ShownReferenceAmount());
}

void CKDNutDlg::OnModeButton(int control) {
  const int mode = ModeOfRadio(control);
  // A click on the current mode's radio rebuilds nothing but still stores the size mode below.
  if (mode != amount_mode_) {
    if (mode == kPerCustomGrams)
      ShowCustomGramsMode(FALSE);
    else
      ShowMode(mode, FALSE);
  }
  // Too few typed grams leave the previous mode: its radio is checked again, and it is what is kept.
  if (amount_mode_ != mode)
    for (const ModeRadio& radio : kModeRadios) CheckItem(radio.control, radio.mode == amount_mode_);
  const CKDNutItem* shown = ShownItem();
  // Comes after the fallback, so the next window is handed the mode really in force, not the one
  // clicked.
  SetSizeMode(amount_mode_, custom_grams_, shown && shown->m_amount ? shown->m_amount->m_consumed : 0.0, item_index_);
}

void CKDNutDlg::SetupPer100g() {
  const int rows = CheckRelevantNutrients();
  // CheckRelevantNutrients has already shown its box and ended the dialog, so nothing may be set
  // up any more.
  if (rows <= 0) return;
  BuildFoodHeadings(TRUE, 1);
  PrepareMode(kPer100g, FALSE);
  FillNutrientList(rows, kPer100g);
  CheckItem(kPer100gRadio, true);
  CheckItem(kPerPortionRadio, false);
  CheckItem(kPerConsumedRadio, false);
  SetItemText(kPer100gRadio, Text(kProText) + " " + Text(kHundredGramsText));
  // A serving name fits the radio only when there is a single item; several items, or one without
  // a name, get the general portion label.
  const CKDNutItem* only = ItemCount() == 1 ? ItemAt(0) : nullptr;
  SetItemText(kPerPortionRadio,
              only && !only->m_serving_name.IsEmpty() ? "pro " + only->m_serving_name : Text(kPerPortionText));
  UpdateConsumedButton(kPerConsumedRadio, TRUE);
  for (const int radio : {kPerDayRadio, kPerPersonRadio, kPerPersonDayRadio}) ShowItem(radio, false);
  amount_area_height_ = 122;
  RECT rect{};
  WindowRect(rect);
  PlaceLists(rect, amount_area_height_, kPer100g);
}

void CKDNutDlg::SetupPerPortion() {
  const int rows = CheckRelevantNutrients();
  if (rows <= 0) return;
  PrepareMode(kPerPortion, FALSE);
  FillNutrientList(rows, kPerPortion);
  CheckItem(kPerPortionRadio, true);
  CheckItem(kPer100gRadio, false);
  CheckItem(kPerConsumedRadio, false);
  // The blank comes from the second text: "Eine" and " Person" make "Eine Person", and the
  // combined radio reads "Eine Person und ein Tag".
  const CString one_person = Text(kOneFemininText) + Text(kPersonText);
  SetItemText(kPer100gRadio, Text(kProText) + " " + Text(kHundredGramsText));
  SetItemText(kPerPortionRadio, Text(kProText) + " " + Text(kTotalText));
  SetItemText(kPerPersonRadio, one_person);
  SetItemText(kPerDayRadio, Text(kOneMasculineText) + " " + Text(kDayText));
  SetItemText(kPerPersonDayRadio, one_person + Text(kAndOneText) + Text(kDayText));
  ShowItem(kPerConsumedRadio, false);

  // The maxima are taken separately: an item for 4 persons and 1 day beside one for 1 person and 7
  // days gives 4 and 7, which enables all three daily radios although neither item has both.
  LONG persons = 0, days = 0;
  const CPointerArray& items = CurrentItems();
  for (int i = 0; i < items.GetCount(); ++i) {
    const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
    if (!item || !item->m_amount) continue;
    persons = std::max(persons, item->m_amount->m_persons);
    days = std::max(days, item->m_amount->m_days);
  }
  // The three radios appear together as soon as one number exceeds 1, and each is then enabled by
  // itself: 4 persons and 1 day leave only the person radio usable.
  const bool shown = days > 1 || persons > 1;
  for (const int radio : {kPerDayRadio, kPerPersonRadio, kPerPersonDayRadio}) ShowItem(radio, shown);
  ::EnableWindow(::GetDlgItem(m_hWnd, kPerDayRadio), days > 1);
  ::EnableWindow(::GetDlgItem(m_hWnd, kPerPersonRadio), persons > 1);
  ::EnableWindow(::GetDlgItem(m_hWnd, kPerPersonDayRadio), days > 1 && persons > 1);
  // The taller area makes room for the daily radios; PlaceLists gets the height, so it must be set
  // first.
  amount_area_height_ = shown ? 152 : 122;
  RECT rect{};
  WindowRect(rect);
  PlaceLists(rect, amount_area_height_, kPerPortion);

  // SetSizeMode replaces all four values, so the grams typed earlier are read back and passed on;
  // otherwise this set-up would lose them.
  const KDSizeMode remembered = Statics().size_mode;
  const CKDNutItem* item = ShownItem();
  SetSizeMode(kPerPortion, remembered.m_custom_grams, item && item->m_amount ? item->m_amount->m_consumed : 0.0,
              item_index_);
}

void CKDNutDlg::UpdateConsumedButton(int control, BOOL show) {
  if (ItemCount() == 1) {
    const CKDNutItem* last = ItemAt(-1);
    const double consumed = last && last->m_amount ? last->m_amount->m_consumed : 0.0;
    // Rounded half up to whole grams: 149.5 becomes "pro 150 g", while 0.3 reads "pro 0 g" and is
    // still shown, because the test below uses the unrounded amount.
    SetItemText(control, Text(kProText) + " " +
                             CString(std::to_string(static_cast<long long>(std::floor(consumed + 0.5)))) + " g");
    if (show && consumed > 0) ShowItem(control, true);
    return;
  }
  // With several items one number can't stand for them all, so the label is general. The radio is
  // hidden when no item has a consumed amount, whatever show says.
  if (AnyItemHasConsumedAmount()) {
    if (show) ShowItem(control, true);
    SetItemText(control, Text(kProText) + " verz.");
  } else {
    ShowItem(control, false);
  }
}

bool CKDNutDlg::AnyItemHasConsumedAmount() const {
  // Amounts in the client list don't count as consumed amounts here.
  if (IsClientListCurrent()) return false;
  const CPointerArray& items = CurrentItems();
  for (int i = 0; i < items.GetCount(); ++i) {
    const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
    if (item && item->m_amount && item->m_amount->m_consumed != 0.0) return true;
  }
  return false;
}

// Answers the first item's row count, or 0 after telling the user why and ending the dialog. Both
// set-ups call it first and stop on 0.
int CKDNutDlg::CheckRelevantNutrients() {
  const auto nothing = [&](LONG text) {
    win::ShowMessageBox(parent_ ? parent_->m_hWnd : 0, T(text), T(kNoticeTitle), MB_ICONINFORMATION | MB_TASKMODAL);
    EndDialog(0);
    return 0;
  };
  if (key_ && IsSeparatorBar(*key_)) return nothing(kSeparatorBarText);
  const CKDNutItem* first = ItemAt(0);
  const int rows = first ? first->RowCount() : 0;
  // With zero_values_ set, a single row is enough, even if its value is 0.
  if (zero_values_ && rows >= 1) return rows;
  // Without zero_values_ one value other than 0 is needed, and only the first item is searched. A
  // missing first item gives 0 rows, so the loop never touches the null pointer.
  for (int i = 0; i < rows; ++i)
    if (first->Row(i)->m_per_100g != 0.0) return rows;
  return nothing(kNothingToShowText);
}

// Items without an amount are skipped. The list controls aren't refilled here; that is left to the
// caller.
void CKDNutDlg::ReloadAllItems() {
  CPointerArray& items = CurrentItems();
  for (int i = items.GetCount() - 1; i >= 0; --i) {
    auto* item = static_cast<CKDNutItem*>(items.GetAt(i));
    if (item && item->m_amount) item->ReloadValues();
  }
}

CString CKDNutDlg::FormatAmountHeading(double value, BOOL to_static, int mode, BOOL prefix) {
  const CString quantity = GramsText(value);
  CString text = quantity;
  if (prefix) {
    text = Text(kAmountPrefixText);
    // A single item shows its quantity in every mode. With several items, whose amounts may
    // differ, the own-values view names the portion instead: "Menge / Portion", or "Menge /
    // Gesamt" for a client key.
    if (ItemCount() < 2) {
      text += quantity;
    } else {
      switch (mode) {
        case kPerPortion:
          text += view_kind_ == kOwnValuesView ? CString(IsClientKey() ? "Gesamt" : "Portion") : quantity;
          break;
        case kPerConsumed:
          text += view_kind_ == kOwnValuesView ? CString("Verzehr") : quantity;
          break;
        case kPerDay:
          text += "Tag";
          break;
        case kPerPerson:
          text += "Person";
          break;
        case kPerPersonAndDay:
          text += "1 d u. 1 P";
          break;
        case kPer100g:
        case kPerCustomGrams:
          text += quantity;
          break;
        default:
          break;
      }
    }
  }
  // The unit is added before the text is returned, so in the ingredient view PrepareMode's column
  // heading carries it too; without to_static neither gets it.
  if (to_static) {
    if (view_kind_ == kIngredientView && units_choice_ == 2) text += " [ kg ]";
    if (view_kind_ == kIngredientView && units_choice_ == 3) text += " [ g ]";
    SetItemText(kValueHeading, text);
  }
  return text;
}

// Adds to the text already there, so PrepareMode calls it after the heading builders; the tab
// separates the nutrient column from the amount column.
void CKDNutDlg::AppendColumnHeading(const CString& text) {
  heading_text_ += "\n\n" + Text(kNutrientWordText) + "\t" + text + "\n";
}

CString CKDNutDlg::GetModeName(int mode, const char* quantity) const {
  // Null and an empty string both count as no quantity.
  const bool given = quantity && *quantity;
  switch (mode) {
    case kPer100g:
      return given ? CString(quantity) : CString("100 g");
    case kPerPortion:
      // A given quantity gives way to the word in the own-values view, the same choice
      // FormatAmountHeading makes for several items; the daily modes ignore the quantity
      // altogether.
      if (given && view_kind_ != kOwnValuesView) return quantity;
      return IsClientKey() ? "Gesamt" : "Portion";
    case kPerConsumed:
      if (given && view_kind_ != kOwnValuesView) return quantity;
      return "verzehrte Menge";
    case kPerDay:
      return "Tag";
    case kPerPerson:
      return "Person";
    case kPerPersonAndDay:
      return "1 d u. 1 P";
    case kPerCustomGrams:
      return given ? CString(quantity) : CString("benutzerdefinierte Menge");
    default:
      return CString();
  }
}

// The relation window's amount modes, custom grams, item list and the two text lines under the circle,
// which it shares with the nutrient display through the library's size mode.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "frame/display_item.h"
#include "frame/item_lists.h"
#include "frame/library.h"
#include "nutrients/display_texts.h"
#include "nutrients/nut_dlg.h"
#include "relation/rela_dlg.h"
#include "zentor/zentor.h"

using display_texts::GramsText;
using display_texts::Text;

namespace {

constexpr LONG kProText = 5125008;          // "pro"
constexpr LONG kPersonText = 5125006;       // " Person"
constexpr LONG kFeminineOneText = 5125019;  // "eine"
constexpr LONG kDetailsText = 5125220;      // "Angaben pro "
constexpr LONG kOneDayAndText = 5125213;    // "einen Tag und "
constexpr LONG kDaysAndText = 5125211;      // " Tage und "
constexpr LONG kPersonsText = 5125210;      // " Personen)"
constexpr LONG kOverText = 5125214;         // " (über "
constexpr LONG kOneDayText = 5125215;       // "einen Tag)"
constexpr LONG kDaysText = 5125212;         // " Tage)"

// The order must follow the amount modes from kPer100g to kPerCustomGrams, since SyncSizeMode
// picks the radio at mode - 1.
constexpr int kModeRadios[] = {kRelPer100gRadio,   kRelPerPortionRadio,   kRelPerConsumedRadio, kRelPerDayRadio,
                               kRelPerPersonRadio, kRelPerPersonDayRadio, kRelPerCustomRadio};

CString Number(long long value) { return CString(std::to_string(value)); }

CString ListLine(const CKDNutItem& item) {
  return item.m_amount->m_key.GetDisplayText() + " - " + item.m_amount->m_name;
}

}  // namespace

// Works out the grams the labels refer to and stores them in the first split. A missing split, a
// zero divisor or an unknown mode returns before anything is stored, so the former mode and amount
// stay. With 1200 g for 3 days and 2 persons, the modes give 400 g per day, 600 g per person and
// 200 g per person and day.
void CKDRelaDlg2::SetAmountMode(int mode) {
  if (!split_[0]) return;
  const double list_amount = food_list_ ? food_list_->m_reference_amount : split_[0]->amount;
  // Without a food list days and persons are 0, which makes the modes that divide by them return
  // unchanged.
  const double days = food_list_ ? food_list_->m_days : 0;
  const double persons = food_list_ ? food_list_->m_persons : 0;
  double amount = 0;
  switch (mode) {
    case kPer100g:
      amount = list_amount;
      break;
    case kPerPortion:
      amount = serving_size_ > 0 ? serving_size_ : list_amount;
      break;
    case kPerConsumed:
      amount = amount_;
      break;
    case kPerDay:
      if (days == 0) return;
      amount = list_amount / days;
      break;
    case kPerPerson:
      if (persons == 0) return;
      amount = list_amount / persons;
      break;
    case kPerPersonAndDay:
      if (persons * days == 0) return;
      amount = list_amount / (persons * days);
      break;
    case kPerCustomGrams:
      amount = custom_grams_;
      break;
    default:
      return;
  }
  amount_based_ = mode == kPer100g ? 0 : 1;
  split_[0]->amount = amount;
  amount_mode_ = mode;
  UpdateTexts();
}

// Takes the grams from the edit field, not from a parameter, so the field has to be filled before
// the call. An empty field reads as 0, and below 0.1 the mode and the radios stay as they are.
void CKDRelaDlg2::SetAmountCustom(BOOL focus_edit) {
  CString text;
  if (custom_grams_edit_.m_hWnd) custom_grams_edit_.GetWindowText(text);
  // atof expects a point in the C locale; with a comma it would stop there and read 12,5 as 12.
  if (const int comma = text.Find(','); comma >= 0) text.SetAt(comma, '.');
  custom_grams_ = std::atof(text.c_str());
  if (custom_grams_ >= 0.1) {
    for (const int id :
         {kRelPerDayRadio, kRelPerPersonRadio, kRelPerPersonDayRadio, kRelPer100gRadio, kRelPerPortionRadio})
      CheckItem(id, false);
    if (const HWND radio = ::GetDlgItem(m_hWnd, kRelPerCustomRadio)) ::SetFocus(radio);
    CheckItem(kRelPerCustomRadio, true);
    SetAmountMode(kPerCustomGrams);
    KDSetSizeMode2(kPerCustomGrams, custom_grams_, amount_, item_index_);
  }
  // Comes last because the branch above moves the focus to the radio.
  if (focus_edit && custom_grams_edit_.m_hWnd) ::SetFocus(custom_grams_edit_.m_hWnd);
}

// Brings the window in line with the library's size mode: first the amounts and the item, then the
// edit field, then the radio and the mode. The mode comes last because the custom mode reads the
// edit field back.
void CKDRelaDlg2::SyncSizeMode() {
  KDSizeMode size{};
  KDGetSizeMode(&size);
  custom_grams_ = size.m_custom_grams;
  amount_ = size.m_consumed;
  if (size.m_index != item_index_) {
    item_index_ = size.m_index;
    if (const CKDNutItem* item = ItemAt(item_index_); item && item->m_amount) {
      const CFK key = item->m_amount->m_key;
      SetServing(key, item->m_amount->m_serving);
      SetFood(&key);
      LoadData(0);
      ApplySizeMargin();
      if (serving_size_ > 0 && split_[0]) split_[0]->amount = serving_size_;
    }
    const int count = item_list_.m_hWnd ? item_list_.GetCount() : 0;
    // The list shows the items in reverse, as FillItemList adds them: with five items, index 0 is
    // row 4.
    const int row = count - BoundedIndex(item_index_) - 1;
    if (count > 0 && row >= 0 && row < count) {
      item_list_.SetCurSel(row);
      // Remembering the row's text makes SelectItem treat this item as already shown.
      item_list_.GetText(row, last_list_text_);
    }
  }
  if (custom_grams_edit_.m_hWnd) {
    CString grams;
    if (custom_grams_ > 0) {
      char text[32] = {};
      // Six significant digits: 123.4567 becomes 123.457, and SetAmountCustom then reads that
      // rounded value back.
      std::snprintf(text, sizeof text, "%g", custom_grams_);
      grams = text;
      if (const int point = grams.Find('.'); point >= 0)
        grams.SetAt(point, static_cast<char>(KTGetIniDecimalChar() & 0xFF));
    }
    custom_grams_edit_.SetWindowText(grams.c_str());
  }
  for (const int id : kModeRadios) CheckItem(id, false);
  if (size.m_mode >= kPer100g && size.m_mode <= kPerCustomGrams) {
    CheckItem(kModeRadios[size.m_mode - 1], true);
    if (size.m_mode == kPerCustomGrams)
      SetAmountCustom(FALSE);
    else
      SetAmountMode(size.m_mode);
  }
}

// The answer counts from the end of the array, as the list's rows do: with four items, a match at
// position 0 gives 3. The first match wins, and a key that is not found gives the item count, one
// past the last row.
int CKDRelaDlg2::FindItemIndex(const CFK& key) const {
  const CPointerArray& items = CurrentItems();
  const int count = items.GetCount();
  for (int i = 0; i < count; ++i) {
    const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
    if (item && item->m_amount && item->m_amount->m_key == key) return count - i - 1;
  }
  return count;
}

// The row serves to detect a change and to move the selection; the item loaded is the one at
// item_index_, so callers set that first. False means that the text is the one already shown or
// that the item has no amount.
bool CKDRelaDlg2::SelectItem(int row) {
  const int count = item_list_.GetCount();
  // Row -1 becomes a row past the end, which leaves the text empty.
  if (row == -1) row = count;
  CString text;
  if (row >= 0 && row < count) item_list_.GetText(row, text);
  if (text == last_list_text_) return false;
  last_list_text_ = text;
  const CKDNutItem* item = ItemAt(item_index_);
  if (!item || !item->m_amount) return false;
  const CFK key = item->m_amount->m_key;
  amount_ = item->m_amount->m_consumed;
  if (!IsClientListCurrent()) {
    SetItemText(kRelPerConsumedRadio, Text(kProText) + " " + Number(std::lround(amount_)) + " g");
    ShowItem(kRelPerConsumedRadio, amount_ > 0);
  } else {
    ShowItem(kRelPerConsumedRadio, false);
  }
  SetServing(key, item->m_amount->m_serving);
  SetFood(&key);
  LoadData(0);
  if (serving_size_ > 0 && split_[0]) split_[0]->amount = serving_size_;
  ApplySizeMargin();
  if (row >= 0 && row < count) item_list_.SetCurSel(row);
  return true;
}

void CKDRelaDlg2::OnItemSelected() {
  const int row = item_list_.GetCurSel();
  if (row < 0) return;
  // Turns the row back into an array index, the reverse of the step in SyncSizeMode.
  item_index_ = item_list_.GetCount() - row - 1;
  if (!SelectItem(row)) return;
  SetSizeMode(amount_mode_, custom_grams_, amount_, item_index_);
  SyncSizeMode();
}

void CKDRelaDlg2::OnItemRemove() {
  const int count = item_list_.GetCount();
  const int row = item_list_.GetCurSel();
  // The last remaining item cannot be removed.
  if (count < 2 || row < 0) return;
  CString text;
  item_list_.GetText(row, text);
  const CString caption = IsClientListCurrent() ? "Klient aus Liste entfernen" : "Lebensmittel aus Liste entfernen";
  KAPushPARADOXWnd(m_hWnd);
  // The escape ends after F6 because "s" is not a hexadecimal digit.
  const SHORT answer = KAMsgQuestion0(caption.c_str(), ("Eintrag " + text + " wirklich l\xF6schen?").c_str());
  KAPopPARADOXWnd();
  if (answer != IDYES) return;
  CPointerArray& items = CurrentItems();
  const int index = count - row - 1;
  FreeItem(static_cast<CKDNutItem*>(items.GetAt(index)));
  items.RemoveAt(index);
  // The index stays and now means the following item, unless the end was removed: index 3 of four
  // items becomes 2.
  item_index_ = std::min(index, items.GetCount() - 1);
  SetSizeMode(amount_mode_, custom_grams_, amount_, item_index_);
  PlaceItemList();
  FillItemList();
  SyncSizeMode();
  // The shown item may be the one that went: the one now at its index is loaded and shown.
  last_list_text_.Empty();
  const int new_row = item_list_.GetCount() - item_index_ - 1;
  SelectItem(new_row);
  ::SetFocus(item_list_.m_hWnd);
  item_list_.SetCurSel(new_row);
}

// Adding from the last item to the first is what the formula count - index - 1 relies on
// elsewhere. Items without an amount get no row.
void CKDRelaDlg2::FillItemList() {
  if (!item_list_.m_hWnd) return;
  item_list_.ResetContent();
  const CPointerArray& items = CurrentItems();
  for (int i = items.GetCount() - 1; i >= 0; --i) {
    const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
    if (item && item->m_amount) item_list_.AddString(ListLine(*item).c_str());
  }
}

void CKDRelaDlg2::PlaceItemList() {
  if (!item_list_.m_hWnd) return;
  const int count = ItemCount();
  // A list shown once stays shown when removals leave it one item.
  const bool was_shown = (::GetWindowStyle(item_list_.m_hWnd) & WS_VISIBLE) != 0;
  if (count < 1 || (count == 1 && !was_shown)) {
    item_list_.ShowWindow(SW_HIDE);
    item_list_height_ = 0;
    return;
  }
  RECT window{};
  GetWindowRect(&window);
  // Sixteen pixels a row for at most ten rows: three items give 52, ten or more give 164.
  const int height = 16 * std::min(count, 10) + 4;
  item_list_.MoveWindow(CRect(10, 58, 10 + (window.right - window.left) - 30, 58 + height));
  item_list_.ShowWindow(SW_SHOW);
  // The strip layout in test mode subtracts this height, so it is 0 while the list is hidden.
  item_list_height_ = height + 28;
}

// Builds the line from a prefix, the grams and, for groups and for keys of type 'd' or 'h', the
// span they cover. Three days and two persons in portion mode add " (3 Tage und 2 Personen)".
void CKDRelaDlg2::UpdateAmountText() {
  if (!split_[0]) return;
  CString text = Text(kDetailsText);
  const double amount = split_[0]->amount;
  text += amount_based_ && amount != 0 ? GramsText(amount) : CString("100 g");
  const long long days = food_list_ ? food_list_->m_days : 0;
  const long long persons = food_list_ ? food_list_->m_persons : 0;
  const CString days_part = days == 1 ? Text(kOneDayAndText) : Number(days) + Text(kDaysAndText);
  const CString one_person = Text(kFeminineOneText) + Text(kPersonText);
  // The plural text brings its own closing bracket; the singular is put together from two texts
  // and needs one added.
  const CString persons_part = persons == 1 ? " " + one_person + ")" : Number(persons) + Text(kPersonsText);
  const char type = key_.GetTypeChar();
  if (IsGroup()) {
    switch (amount_mode_) {
      case kPerPortion:
        text += " (" + days_part + persons_part;
        break;
      case kPerDay:
        text += " (" + Text(kOneDayAndText) + persons_part;
        break;
      case kPerPerson:
        text += " (" + days_part + " " + one_person + ")";
        break;
      case kPerPersonAndDay:
        text += " (" + Text(kOneDayAndText) + " " + one_person + ")";
        break;
      default:
        break;
    }
  } else if (type == 'd' || type == 'h') {
    // These types name days without persons: three days give " (über 3 Tage)".
    if (amount_mode_ == kPerPortion)
      text += Text(kOverText) + (days == 1 ? Text(kOneDayText) : Number(days) + Text(kDaysText));
    if (amount_mode_ == kPerDay) text += Text(kOverText) + Text(kOneDayText);
  }
  SetItemText(kRelAmountText, text);
}

void CKDRelaDlg2::UpdateSizeText() { SetItemText(kRelSizeText, SizeText(size_margin_)); }

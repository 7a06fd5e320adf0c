/*
 * Keeps display items in two lists behind one selector; counting, reading, resetting and adding
 * work on the current list only, so the list has to be chosen before any of them. ResetItemList
 * frees the current items and leaves one empty item for an export to load, and AddItemToList
 * appends further loaded items behind it. The arrays hold plain pointers, so an item lives until
 * it is deleted through FreeItem or FreeItems.
 */
#include "frame/item_lists.h"

#include <cstring>
#include <memory>

#include "frame/display_item.h"
#include "frame/library.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool IsLower(char c) { return c >= 'a' && c <= 'z'; }

// Characters 1 to 7 of a food-table code, counted from 1: the second may be a lower-case letter only
// after a "0" or "1"; the third is a digit (for type B also a capital); the last four are digits.
bool IsCodedPart(const char* part, char type) {
  // The length test keeps the indexes 0 to 6 inside the text. "01X2345" passes for type B, but not
  // for type R, whose third character must be a digit.
  if (!part || std::strlen(part) != 7) return false;
  const char first = part[0], second = part[1], third = part[2];
  if (!IsDigit(first) && !IsUpper(first)) return false;
  if (!IsDigit(second) && !IsUpper(second) && !(IsLower(second) && (first == '0' || first == '1'))) return false;
  if (!IsDigit(third) && !(type == 'B' && IsUpper(third))) return false;
  for (int i = 3; i < 7; ++i)
    if (!IsDigit(part[i])) return false;
  return true;
}

}  // namespace

CPointerArray& ClientItems() { return Statics().client_items; }
CPointerArray& FoodstuffItems() { return Statics().foodstuff_items; }
CPointerArray& CurrentItems() { return IsClientListCurrent() ? ClientItems() : FoodstuffItems(); }
bool IsClientListCurrent() { return Statics().list_selector == 0; }
void SelectClientList() { Statics().list_selector = 0; }
void SelectFoodstuffList() { Statics().list_selector = 1; }
void SelectListForKey(const CFK& key) {
  if (key.GetTypeChar() == 'd')
    SelectClientList();
  else
    SelectFoodstuffList();
}

int ItemCount() { return CurrentItems().GetCount(); }

// With three items, 1 stays 1, while 5 and -1 both become 2.
int BoundedIndex(int index) {
  const int count = ItemCount();
  return index >= 0 && index < count ? index : count - 1;
}

CKDNutItem* ItemAt(int index) {
  const int at = BoundedIndex(index);
  return at < 0 ? nullptr : static_cast<CKDNutItem*>(CurrentItems().GetAt(at));
}

CKDNutItem* NewItem() { return new CKDNutItem; }

void FreeItem(CKDNutItem* item) { delete item; }

void FreeItems(CPointerArray& items) {
  for (int i = 0; i < items.GetCount(); ++i) FreeItem(static_cast<CKDNutItem*>(items.GetAt(i)));
  items.RemoveAll();
}

void ResetItemList() {
  CPointerArray& items = CurrentItems();
  FreeItems(items);
  items.Add(NewItem());
}

bool IsKeyAcceptedForList(const CFK& key) {
  const char type = key.GetTypeChar();
  switch (type) {
    case 'B':
    case 'R':
    case 'X':
    case 'b':
      return IsCodedPart(key.GetLastPart(), type);
    case 'C':
    case 'F':
    case 'd':
      return key.IsIdentAlnum(8) != 0;
    default:
      return false;
  }
}

int AddItemToList(const CFK& key, LONG serving, LONG option, double consumed) {
  if (!IsKeyAcceptedForList(key)) return 0;
  CPointerArray& items = CurrentItems();
  for (int i = 0; i < items.GetCount(); ++i) {
    // An empty item has no amount record and never counts as a duplicate. A duplicate keeps the
    // serving and consumed amount it was loaded with.
    const auto* item = static_cast<const CKDNutItem*>(items.GetAt(i));
    if (item && item->m_amount && CompareKeyTexts(item->m_amount->m_key, key) == 0) return 1;
  }
  // The list takes ownership only after loading, so an exception from Load frees the item.
  auto item = std::unique_ptr<CKDNutItem>(NewItem());
  item->Load(key, serving, option, nullptr, consumed);
  items.Add(item.release());
  return 1;
}

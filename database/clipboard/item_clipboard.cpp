/*
 * Keeps one in-memory list of clip items and offers it through plain exported functions. The
 * exports reach the single ItemClipboard inside win::GuardExport; it owns the items, and callers
 * get indexes or raw pointers back. Find halves the list, so Sort has to run after the last Add
 * and before a lookup. First and Next share one cursor, so two iterations cannot run side by side.
 * KLClipCopyTo turns the list into text for the Windows clipboard.
 */
#include "clipboard/item_clipboard.h"

#include <algorithm>
#include <cstring>

#include "brunok/clipboard.h"
#include "core/module_tag.h"
#include "gui_display/clipboard.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// Puts the text on the system clipboard; the block belongs to the clipboard once it is set.
void PutOnSystemClipboard(HWND owner, const CString& text) {
  // The extra byte is for the terminating zero that marks the end of CF_TEXT data.
  // SetClipboardData asks for movable memory, hence GMEM_MOVEABLE.
  const HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, static_cast<std::size_t>(text.GetLength()) + 1);
  if (!block) {
    if (owner)
      win::ShowMessageBox(owner, "Kopieren zur Zwischenablage.", "Kein Speicher mehr vorhanden.", MB_OK);
    else
      win::ShowMessageBox(0, "Kein Speicher mehr vorhanden.", "", MB_OK);
    return;
  }
  std::memcpy(GlobalLock(block), text.c_str(), static_cast<std::size_t>(text.GetLength()) + 1);
  GlobalUnlock(block);
  if (!OpenClipboard(owner)) {
    GlobalFree(block);
    return;
  }
  EmptyClipboard();
  // Only a successful call passes ownership on; freeing the block after that would pull it away
  // from the system.
  if (!SetClipboardData(CF_TEXT, block)) GlobalFree(block);
  CloseClipboard();
}

std::unique_ptr<CClipItem> ItemOf(const CFK& key, const char* name, LONG extra) {
  auto item = std::make_unique<CClipItem>();
  item->Key = key;
  item->Name = name ? name : "";
  item->Extra = extra;
  return item;
}

ItemClipboard& Clip() { return ItemClipboard::Instance(); }

}  // namespace

ItemClipboard& ItemClipboard::Instance() {
  static ItemClipboard clipboard;
  return clipboard;
}

// New items go to the end, whatever their key, and the returned index holds until Sort or a
// removal moves the item. The list holds pointers, so a CClipItem* handed out earlier survives
// growth and sorting.
LONG ItemClipboard::Add(std::unique_ptr<CClipItem> item) {
  items_.push_back(std::move(item));
  return Size() - 1;
}

void ItemClipboard::Sort() {
  // Stable, so items with equal key text keep the order they had before the sort.
  std::stable_sort(items_.begin(), items_.end(),
                   [](const auto& a, const auto& b) { return CompareKeyTexts(a->Key, b->Key) < 0; });
}

// With the sorted texts A, C, E, G and a search for F, middle goes 1, 2, 3; then high drops to 2,
// below low, and the answer is -1. Among equal keys it returns the one the halving meets first:
// for B in A, B, B, B, C that is index 2, not 1.
LONG ItemClipboard::Find(const CFK& key) const {
  LONG low = 0;
  LONG high = Size() - 1;
  while (low <= high) {
    const LONG middle = low + (high - low) / 2;
    const int r = CompareKeyTexts(items_[middle]->Key, key);
    if (r == 0) return middle;
    if (r < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

CClipItem* ItemClipboard::At(LONG index) const { return index >= 0 && index < Size() ? items_[index].get() : nullptr; }

CClipItem* ItemClipboard::First() {
  if (items_.empty()) return nullptr;
  cursor_ = 0;
  return items_.front().get();
}

// With three items, First gives index 0 and two calls here give 1 and 2; the next call sets the
// cursor to -1 and returns null, as do further calls until First starts again.
CClipItem* ItemClipboard::Next() {
  if (cursor_ < 0) return nullptr;
  if (++cursor_ >= Size()) {
    cursor_ = -1;
    return nullptr;
  }
  return items_[cursor_].get();
}

void ItemClipboard::RemoveAt(LONG index) {
  if (index < 0 || index >= Size()) return;
  // Erasing destroys the item, so pointers to it die, and the items behind it move down by one
  // index.
  items_.erase(items_.begin() + index);
}

void ItemClipboard::FreeItems() {
  items_.clear();
  items_.shrink_to_fit();
  cursor_ = -1;
}

// Resets cut_mode and plan_module too; mode, changed_for_plan_module and owner keep their values.
void ItemClipboard::RemoveAll() {
  FreeItems();
  cut_mode = 0;
  plan_module = 0;
}

void FreeItemClipboard() { ItemClipboard::Instance().FreeItems(); }

CString ItemClipboard::Text() const {
  if (items_.empty()) return CString();
  CString text;
  for (const auto& item : items_) text += item->Key.GetKeyText() + "\t" + item->Name + "\r\n";
  text += "\r\n";
  return text;
}

BRUNOK_API LONG KLClipAdd(const CFK* key, const char* name) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return key ? Clip().Add(ItemOf(*key, name, 0)) : -1; });
}

BRUNOK_API LONG KLClipAdd2(const CFK* key, const char* name, LONG extra) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1},
                          [&] { return key ? Clip().Add(ItemOf(*key, name, extra)) : -1; });
}

// The new item starts as a copy of the row, or with default values without one; the key passed in
// then replaces the row's own.
BRUNOK_API LONG KLClipAddI(const CFK* key, const CClipItem* row) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&]() -> LONG {
    if (!key) return -1;
    auto item = row ? std::make_unique<CClipItem>(*row) : std::make_unique<CClipItem>();
    item->Key = *key;
    return Clip().Add(std::move(item));
  });
}

BRUNOK_API void KLClipSort() {
  win::GuardExport(kBrunokModule, __func__, [] { Clip().Sort(); });
}

BRUNOK_API LONG KLClipFindIndex(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&] { return key ? Clip().Find(*key) : -1; });
}

BRUNOK_API LONG KLClipFind(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return key && Clip().Find(*key) >= 0 ? 1 : 0; });
}

// A failed search needs no test of its own, since At answers null for Find's -1. The list keeps
// ownership, so the caller must not delete the item.
BRUNOK_API CClipItem* KLFindItem(const CFK* key) {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CClipItem*>(nullptr),
                          [&] { return key ? Clip().At(Clip().Find(*key)) : nullptr; });
}

BRUNOK_API CClipItem* KLClipFindFirst() {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CClipItem*>(nullptr), [] { return Clip().First(); });
}

// The same iteration under its second name.
BRUNOK_API CClipItem* KLClipFindFirstItem() { return KLClipFindFirst(); }

BRUNOK_API CClipItem* KLClipFindNext() {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CClipItem*>(nullptr), [] { return Clip().Next(); });
}

BRUNOK_API CClipItem* KLClipFindNextItem() { return KLClipFindNext(); }

BRUNOK_API void KLClipRemoveAt(LONG index) {
  win::GuardExport(kBrunokModule, __func__, [&] { Clip().RemoveAt(index); });
}

BRUNOK_API void KLClipRemoveAll() {
  win::GuardExport(kBrunokModule, __func__, [] { Clip().RemoveAll(); });
}

BRUNOK_API LONG KLClipGetSize() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] { return Clip().Size(); });
}
// The assignment is the result, so the caller gets the new mode back, not the previous one.
BRUNOK_API LONG KLClipSetMode(LONG mode) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return Clip().mode = mode; });
}
BRUNOK_API LONG KLClipGetMode() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] { return Clip().mode; });
}
BRUNOK_API LONG KLSetCutMode(LONG mode) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&] { return Clip().cut_mode = mode; });
}
BRUNOK_API LONG KLGetCutMode() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] { return Clip().cut_mode; });
}
BRUNOK_API void KLClipSetChangeForPlanmodul() {
  win::GuardExport(kBrunokModule, __func__, [] { Clip().changed_for_plan_module = 1; });
}
BRUNOK_API void KLClipResetChangeForPlanmodul() {
  win::GuardExport(kBrunokModule, __func__, [] { Clip().changed_for_plan_module = 0; });
}
BRUNOK_API LONG KLClipChangedForPlanmodul() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] { return Clip().changed_for_plan_module; });
}
BRUNOK_API void KLSetPlanModul() {
  win::GuardExport(kBrunokModule, __func__, [] { Clip().plan_module = 1; });
}
BRUNOK_API LONG KLGetPlanModul() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] { return Clip().plan_module; });
}
BRUNOK_API HWND KLClipSetHwnd(HWND window) {
  return win::GuardExport(kBrunokModule, __func__, HWND{0}, [&] { return Clip().owner = window; });
}

BRUNOK_API LONG KLClipCopyTo() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, []() -> LONG {
    const ItemClipboard& clipboard = Clip();
    // An empty list leaves the system clipboard as it was.
    if (clipboard.Size() == 0) return 0;
    PutOnSystemClipboard(clipboard.owner, clipboard.Text());
    return 1;
  });
}

#pragma once
// The item clipboard of the process: the rows the forms copy and paste, owned here, in the order added
// (or sorted by key text), with the values the forms and the menu dialog keep beside them.

#include <memory>
#include <vector>

#include "brunok/clipboard.h"

class ItemClipboard {
 public:
  static ItemClipboard& Instance();

  LONG Add(std::unique_ptr<CClipItem> item);
  void Sort();
  // The index of the item with the key's text by halving the sorted list; -1 when absent.
  LONG Find(const CFK& key) const;
  CClipItem* At(LONG index) const;
  CClipItem* First();
  CClipItem* Next();
  void RemoveAt(LONG index);
  // Deletes every item and ends the iteration; the values beside the list stay.
  void FreeItems();
  void RemoveAll();
  LONG Size() const { return static_cast<LONG>(items_.size()); }
  // Key text, tab and name per item, CR LF each, and one CR LF more; empty for no items.
  CString Text() const;

  LONG mode = 0;
  LONG cut_mode = 0;
  LONG plan_module = 0;
  LONG changed_for_plan_module = 0;
  HWND owner = 0;

 private:
  std::vector<std::unique_ptr<CClipItem>> items_;
  LONG cursor_ = -1;  // the item the iteration returned last
};

// The library's end: the items go, the modes and the window stay. Idempotent, so that the end and the
// engine's exit may both call it.
void FreeItemClipboard();

#include "menu/list_helpers.h"

#include "brunok/clipboard.h"
#include "common/grid/cell_grid.h"
#include "common/grid/grid_cell.h"

// The clipboard holds items in the order they came, and the plan module's items come unsorted, so items
// are found by walking the list rather than by the sorted-list finds.
void MarkClipItem(const CFK* key, LONG value) {
  const LONG mode = KLClipGetMode();
  if (!key || (mode != 6 && mode != 4)) return;
  for (CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext()) {
    if (item->Key == *key) {
      item->Extra = value;
      return;
    }
  }
}

void RemoveUnmarkedClipItems() {
  const LONG mode = KLClipGetMode();
  if (mode != 1 && mode != 4) return;
  std::vector<LONG> unmarked;
  LONG index = 0;
  for (CClipItem* item = KLClipFindFirst(); item; item = KLClipFindNext(), ++index)
    if (item->Extra == 0) unmarked.push_back(index);
  // From the last to the first, so the earlier indexes stay valid.
  for (auto it = unmarked.rbegin(); it != unmarked.rend(); ++it) KLClipRemoveAt(*it);
  if (KLClipGetSize() == 0) KLClipSetMode(0);
}

void StashHeadingRows(HeadingRowStashList& stash, CCellGrid& list) {
  const int rows = list.GetRowCount();
  for (int row = 0; row < rows; ++row) {
    CGridCell cell;
    list.GetCellRaw(0, row, &cell);
    if (cell.GetText() != "U") continue;
    HeadingRowStash entry;
    entry.row = row;
    for (int column = 0; column < 5; ++column) {
      CGridCell text;
      list.GetCellRaw(column, row, &text);
      entry.texts[static_cast<std::size_t>(column)] = text.GetText();
      list.SetCellText(column, row, "");
    }
    stash.push_back(entry);
  }
}

void RestoreHeadingRows(HeadingRowStashList& stash, CCellGrid& list) {
  for (const HeadingRowStash& entry : stash)
    for (int column = 0; column < 5; ++column)
      list.SetCellText(column, entry.row, entry.texts[static_cast<std::size_t>(column)].c_str());
  stash.clear();
}

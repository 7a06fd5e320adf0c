#pragma once
// Small services the forms share over the item clipboard and their lists: marking the items a paste used
// and pruning the others, and blanking the heading rows of a protocol list while it is printed.

#include <array>
#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

class CCellGrid;

// Sets the extra value of the first clipboard item with the key, in the clipboard's modes 4 and 6 only.
void MarkClipItem(const CFK* key, LONG value);
// In modes 1 and 4: removes the items whose extra value is 0; an emptied clipboard gets mode 0.
void RemoveUnmarkedClipItems();

struct HeadingRowStash {
  int row = 0;
  std::array<CString, 5> texts;
};
using HeadingRowStashList = std::vector<HeadingRowStash>;

// Rows whose column-0 text is "U" are headings: their columns 0 to 4 are emptied and kept in the stash.
void StashHeadingRows(HeadingRowStashList& stash, CCellGrid& list);
// Writes the kept texts back and empties the stash.
void RestoreHeadingRows(HeadingRowStashList& stash, CCellGrid& list);

#pragma once
// The item clipboard the forms copy to and paste from.

#include "brunok/api.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Item clipboard ----
// The rows the forms copy and paste (foodstuffs, recipes, groups, clients, sessions), one list per
// process, with the kind of rows it holds (mode), the cut mode, an iteration and the plan module's flags.
// Items stay the clipboard's; pointers to them stay valid until they are removed.

struct CClipItemInfo {
  CString Text1, Text2, Text3, Text4, Text5;
  double Value1 = 0, Value2 = 0;
};

struct CClipItem {
  CFK Key{nullptr, 'b'};
  CString Name;  // shown, copied to the system clipboard and sent to the plan module
  CString Text2, Text3;
  double Value1 = 0, Value2 = 0, Value3 = 0;
  LONG Extra = 0;  // the forms' mark on single items
  CClipItemInfo Info;
};

// Appends an item: its index, -1 for a null key.
BRUNOK_API LONG KLClipAdd(const CFK* key, const char* name);
BRUNOK_API LONG KLClipAdd2(const CFK* key, const char* name, LONG extra);
// A copy of the row record with the key; without a record an item of the key alone.
BRUNOK_API LONG KLClipAddI(const CFK* key, const CClipItem* row);
// Sorts by key text (bytes, unsigned); the finds below search the sorted list by halves.
BRUNOK_API void KLClipSort();
BRUNOK_API LONG KLClipFindIndex(const CFK* key);
BRUNOK_API LONG KLClipFind(const CFK* key);
BRUNOK_API CClipItem* KLFindItem(const CFK* key);
// The iteration in list order: the first item (null when empty), then the next ones, then null.
BRUNOK_API CClipItem* KLClipFindFirst();
BRUNOK_API CClipItem* KLClipFindFirstItem();
BRUNOK_API CClipItem* KLClipFindNext();
BRUNOK_API CClipItem* KLClipFindNextItem();
// An index outside the list does nothing.
BRUNOK_API void KLClipRemoveAt(LONG index);
// Empties the list and clears the cut mode and the plan-module flag; mode, changed flag and window stay.
BRUNOK_API void KLClipRemoveAll();
BRUNOK_API LONG KLClipGetSize();
BRUNOK_API LONG KLClipSetMode(LONG mode);
BRUNOK_API LONG KLClipGetMode();
BRUNOK_API LONG KLSetCutMode(LONG mode);
BRUNOK_API LONG KLGetCutMode();
BRUNOK_API void KLClipSetChangeForPlanmodul();
BRUNOK_API void KLClipResetChangeForPlanmodul();
BRUNOK_API LONG KLClipChangedForPlanmodul();
BRUNOK_API void KLSetPlanModul();
BRUNOK_API LONG KLGetPlanModul();
BRUNOK_API HWND KLClipSetHwnd(HWND window);
// Puts the items on the system clipboard as text: per item the key text, a tab, the name and CR LF, then
// one more CR LF. 0 for an empty list.
BRUNOK_API LONG KLClipCopyTo();

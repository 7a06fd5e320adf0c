/*
 * Empties the item clipboard, refills it with each key and the item at the same index, then works
 * out the final mode from the key types it counted.
 */
#include "lists/item_clipboard.h"

#include "brunok/clipboard.h"
#include "common/arrays/growable_arrays.h"

int FillItemClipboard(const CPointerArray& keys, const CPointerArray& items) {
  if (keys.GetCount() == 0) return 0;
  KLClipRemoveAll();
  KLClipSetMode(0);
  int foods = 0, recipes = 0, extensions = 0;
  for (int i = 0; i < keys.GetCount(); ++i) {
    const auto* key = static_cast<const CFK*>(keys.GetAt(i));
    KLClipAddI(key, i < items.GetCount() ? static_cast<const CClipItem*>(items.GetAt(i)) : nullptr);
    const char type = key->GetTypeChar();
    foods += type == 'B';
    recipes += type == 'R';
    extensions += type == 'X';
  }
  // Two R keys give 1 and X keys alone 4; one R with one X gives 6.
  const LONG mode = recipes && !foods && !extensions ? 1 : extensions && !foods && !recipes ? 4 : 6;
  KLClipSetMode(mode);
  KLClipSetChangeForPlanmodul();
  KLClipCopyTo();
  return 1;
}

// The ingredient form's editing commands on the list: the copy to the shared clipboard.

#include "brunok/clipboard.h"
#include "forms_dialog_ids.h"
#include "recipes/ingredient_form.h"

namespace {

constexpr int kNameColumn = 1;

}  // namespace

void IngredientForm::CopyToSharedClipboard(const CPointerArray& keys, const CPointerArray& items) {
  if (keys.GetCount() == 0) return;
  KLClipRemoveAll();
  KLClipSetMode(0);
  bool foods = false;
  for (int i = 0; i < keys.GetCount(); ++i) {
    const auto* key = static_cast<const CFK*>(keys.GetAt(i));
    KLClipAddI(key, i < items.GetCount() ? static_cast<const CClipItem*>(items.GetAt(i)) : nullptr);
    // Foods of type b paste as well as the others.
    const char type = key->GetTypeChar();
    foods = foods || type == 'B' || type == 'R' || type == 'X' || type == 'b';
  }
  if (foods) KLClipSetMode(6);
  KLClipSetChangeForPlanmodul();
  KLClipCopyTo();
  Controls().Enable(IDC_ING_PASTE, can_edit_);
}

void IngredientForm::CopySelected() {
  if (!list_ || list_->GetRowCount() == 0) return;
  CPointerArray keys, items;
  list_->GetSelectedItems(keys, kNameColumn, &items, 1, nullptr);
  CopyToSharedClipboard(keys, items);
  KLSetCutMode(0);
  for (int i = 0; i < keys.GetCount(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  for (int i = 0; i < items.GetCount(); ++i) delete static_cast<CClipItem*>(items.GetAt(i));
  RestoreFocus(-1);
}

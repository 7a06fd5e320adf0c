#pragma once
// Disables the filter dialog together with its open companions for a scope (a sub-dialog or a long
// action started from any of them) and enables them again at its end.

#include "dialogs/admin_dialog.h"

class GroupDisabled {
 public:
  explicit GroupDisabled(FilterDialogGroup* group) : group_(group) {
    if (group_) group_->EnableDialogs(0);
  }
  ~GroupDisabled() {
    if (group_) group_->EnableDialogs(1);
  }
  GroupDisabled(const GroupDisabled&) = delete;
  GroupDisabled& operator=(const GroupDisabled&) = delete;

 private:
  FilterDialogGroup* group_;
};

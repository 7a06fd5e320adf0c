#pragma once
// The deletion of chosen recipes, own foods, clients and plans in four calls: prepare (split the keys into
// those in use and those free), the count of what cannot go, ask (show the one, confirm the other), and
// do it (delete what was confirmed with everything that hangs on it). The state lives between the calls.

#include <memory>
#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

class CDeleteProtocol {
 public:
  void Prepare(HWND window, const CPointerArray& keys, const CPointerArray* names, CFK* user);
  LONG Ask();
  void DeleteRecipes(HWND window);
  void DeleteOwnFoods(HWND window, bool tidy_kinds);

  LONG NotDeletableCount() const { return not_deletable_count_; }
  CPointerArray* DeletableKeys() { return &deletable_list_; }
  const CString& DeletableText() const { return deletable_text_; }
  const CString& NotDeletableText() const { return not_deletable_text_; }

 private:
  void DeleteClients(HWND window);
  // The deletions, within the unit of work the callers above hold.
  void WriteRecipeDeletions(HWND window);
  void WriteOwnFoodDeletions(HWND window, bool tidy_kinds);

  CString deletable_text_;
  CString not_deletable_text_;
  std::vector<std::unique_ptr<CFK>> deletable_;
  CPointerArray deletable_list_;  // the caller's view of deletable_
  LONG confirmed_ = 0;
  LONG progress_shown_ = 0;
  LONG deletable_count_ = 0;
  LONG not_deletable_count_ = 0;
  LONG first_type_ = 0;
};

// Drops a pending deletion without deleting anything.
void FreeDeleteProtocol();

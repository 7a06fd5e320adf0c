#pragma once
// CDlgDelPortions: deletes the servings (designation and size) of one food one at a time, while at least
// one remains and as long as no row outside the caller's protocol holds the serving. The dialog stays
// open after a deletion; the caller learns from its result record what changed.

#include "brunok/portions.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "gui_controls/dialog.h"
#include "portions/naming_dialogs.h"
#include "saveno/saveno.h"

inline constexpr int kDeletePortionsTemplate = 142;
inline constexpr int kDeletePortionsHeader = 4474;
inline constexpr int kDeletePortionsLabel = 4465;
inline constexpr int kServingList = 4475;
inline constexpr int kDeletePortionsHelp = 4291;

// By designation text in byte order, then by size, smaller first.
int CompareSizingEntries(void* a, void* b);

class CDlgDelPortions : public FoodDialog {
 public:
  CDlgDelPortions(CWnd* parent, DialogPlacement placement, const CFK* key, LONG* serving, const LONG* name_number,
                  const CFK* context, PortionDeleteResult* result);
  ~CDlgDelPortions() override;

  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

 private:
  // The line of the current serving, -1 when it is not listed.
  int FillList();
  const SizingListEntry* EntryOf(int line) const;
  int LineCount() const;

  LONG* serving_out_;
  CFK context_;
  PortionDeleteResult* result_;
  double original_size_ = 10.0;
  LONG unit_id_ = -1;
  CPointerArray* sizes_ = nullptr;
};

#pragma once
// The parts of an undo step: what one user action changed in a form, with the old values to undo it and
// the new values to repeat it. A step holds its parts through counted pointers, because a step being built
// may share the parts of a recorded one; a part lives as long as any step that holds it.

#include <array>
#include <memory>
#include <vector>

#include "brunok/consumption.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

inline CFK BlankKey() { return CFK(nullptr, 'b'); }

// One item moved in the order of its protocol or recipe.
struct CUndoMoveItem {
  LONG distance = 0;
  CFK owner = BlankKey();
  CFK item = BlankKey();
  LONG direction = 0;  // 0 up, towards the start; 1 down
  LONG requested = 0;  // 1, 10, or -1 for the start or end
};

// One inserted or deleted item, with the data record the form's list held for it.
struct CUndoKeyItem {
  CUndoKeyItem() = default;
  CUndoKeyItem(const CFK& k, LONG pos, const VerzehrDatenSatz* saved) : key(k), position(pos) {
    if (saved) record = std::make_unique<VerzehrDatenSatz>(*saved);
  }
  CFK key = BlankKey();
  LONG position = -1;
  LONG flag = 0;
  std::unique_ptr<VerzehrDatenSatz> record;
};
using UndoEntries = std::vector<std::unique_ptr<CUndoKeyItem>>;

// Copies of the entries: item key, position -1, flag 0 and a copy of the saved record.
UndoEntries CopyEntries(const UndoEntries& entries);
// Entries for a new insertion: a new record that carries only the saved serving, unit and name numbers.
UndoEntries NumbersOnlyEntries(const UndoEntries& entries);

struct CUndoInsertList {
  UndoEntries entries;
  int selected_row = -1;
  std::unique_ptr<CFK> key1, key2;  // the insertion's key arguments as the form passed them
  LONG mode = 0;
  CFK key = BlankKey();
};

struct CUndoItemList {
  UndoEntries entries;
  int selected_row = -1;
  std::unique_ptr<CFK> position;  // where the deleted items go back in
};

// The place of an edited cell: the list's value columns count from the base column the form kept when
// the step was recorded.
struct UndoCellPlace {
  CFK owner = BlankKey();
  CFK food = BlankKey();
  int offset = 0;
  int base = 0;
  int row = 0;
  int extra_flag = 0;
  int extra_count = 0;
};

struct CUndoCellEdit : UndoCellPlace {
  double new_value = 0, old_value = 0;
  LONG new_mark = 0, old_mark = 0;
};

struct CUndoPortionEdit : UndoCellPlace {
  LONG old_serving = 0, new_serving = 0;
  LONG old_unit = 0, new_unit = 0;
  double old_portion = 0, new_portion = 0;
};

struct CUndoTextRecord4 : UndoCellPlace {
  CString old_min, old_max, new_min, new_max;
};

struct CUndoTextRecord3 : UndoCellPlace {
  CString unchanged_name;
  CString old_name, new_name;
  LONG old_name_flag = 0, new_name_flag = 0;
  double old_portion = 0, new_portion = 0;
  LONG old_portion_flag = 0, new_portion_flag = 0;
  LONG old_bls_flags = 0, new_bls_flags = 0;
};

// The whole protocol before and after a rewrite.
struct CUndoPairList {
  CFK client = BlankKey();
  int row_before = -1, row_after = -1;
  std::vector<OrderedVerzehrDatenSatz> before, after;
};

struct CUndoTextRecord2 {
  int control = -1;
  CString old_text, new_text;
};

struct CUndoTextSnapshot {
  CString text;
  int selection_start = 0, selection_end = 0;
};

// A text field edited keystroke by keystroke: one snapshot per change.
struct CUndoTextList {
  int control = -1;
  CString first_text, last_text;
  int current = -1;
  std::vector<CUndoTextSnapshot> snapshots;

  void Reset() {
    snapshots.clear();
    control = -1;
    current = -1;
    first_text.Empty();
    last_text.Empty();
  }
  // Drops the snapshots above the current one, then appends the new one and makes it current.
  void Append(const CUndoTextSnapshot& snapshot);
  int Count() const { return static_cast<int>(snapshots.size()); }
};

// One recorded action: normally exactly one slot is filled, and which one says what kind of action it is.
struct CUndoStep {
  int index = -1;
  std::shared_ptr<CUndoInsertList> inserted;   // slot 1
  std::shared_ptr<CUndoItemList> deleted;      // slot 2
  std::shared_ptr<CUndoMoveItem> move;         // slot 3
  std::shared_ptr<CUndoCellEdit> cell;         // slot 4
  std::shared_ptr<CUndoPortionEdit> portion;   // slot 5
  std::shared_ptr<CUndoTextRecord4> formulas;  // slot 6
  std::shared_ptr<CUndoTextRecord3> bls;       // slot 7
  std::shared_ptr<CUndoPairList> snapshot;     // slot 8
  std::shared_ptr<CUndoTextRecord2> text;      // slot 9
  std::shared_ptr<CUndoTextList> text_list;    // slot 10

  // Lets go of every part; a part another step still holds lives on.
  void FreeParts() {
    const int keep = index;
    *this = CUndoStep();
    index = keep;
  }
  bool IsEmpty() const {
    return !inserted && !deleted && !move && !cell && !portion && !formulas && !bls && !snapshot && !text && !text_list;
  }
};

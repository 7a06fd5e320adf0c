/*
 * Splits a set of columns into those switched on, in the order the user gives them, and those
 * switched off, sorted by their own order value. Both lists hold column indexes, and once Load has
 * run each column is in exactly one of them, because switching moves an index from one list to the
 * other. Load and Store carry the choice, the orientation and the option bits to and from the
 * settings, so the columns must be set up before Load.
 */
#include "copy/copy_definition.h"

#include <algorithm>

#include "common/arrays/growable_arrays.h"
#include "tamsil/tamsil.h"

namespace morvax {

// The position of a name is also its bit in option_bits_. Names beyond kMaxOptions are dropped.
void CCopyDefinition::AddOptionName(const CString& name) {
  if (option_names_.size() < kMaxOptions) option_names_.push_back(name);
}

void CCopyDefinition::SortOff() {
  // Stable, so columns with equal order values keep their sequence.
  std::stable_sort(off_.begin(), off_.end(), [this](int a, int b) { return Column(a).order < Column(b).order; });
}

void CCopyDefinition::Load() {
  option_bits_ = 0;
  if (option_id_ != 0) {
    LONG bits = 0;
    if (KTGetIniInteger(option_id_, &bits) == 0) option_bits_ = static_cast<DWORD>(bits);
  }
  LONG horizontal = 0;
  if (KTGetIniInteger(orientation_id_, &horizontal) == 0) horizontal_ = horizontal != 0 ? 1 : 0;
  CPointerArray* stored = nullptr;
  if (KTGetIniList(list_id_, &stored) != 0) stored = nullptr;
  on_.clear();
  off_.clear();
  // An empty stored list counts as none and leads to the defaults below.
  if (stored && stored->GetCount() > 0) {
    for (int i = 0; i < static_cast<int>(columns_.size()); ++i) off_.push_back(i);
    SortOff();
    // With -1 the first column goes to position 0, and each later one follows it, which rebuilds
    // the stored order.
    insertion_ = -1;
    for (int k = 0; k < stored->GetCount(); ++k) {
      const auto* name = static_cast<const CString*>(stored->GetAt(k));
      if (!name) continue;
      // Names without a column, and repeated ones, find nothing left in the off-list.
      const auto found = std::find_if(off_.begin(), off_.end(),
                                      [&](int column) { return Column(column).name.CompareNoCase(*name) == 0; });
      if (found != off_.end()) SwitchOn(static_cast<int>(found - off_.begin()));
    }
    return;
  }
  // Without a stored list the orientation read above is dropped as well, so the defaults apply as
  // a whole.
  horizontal_ = horizontal_default_;
  for (int i = 0; i < static_cast<int>(columns_.size()); ++i) (Column(i).on_by_default ? on_ : off_).push_back(i);
  SortOff();
}

void CCopyDefinition::Store() const {
  if (option_id_ != 0) KTSetIniInteger(option_id_, static_cast<LONG>(option_bits_));
  CPointerArray names;
  // Columns are stored by name, so the list still fits when their indexes change. The array only
  // borrows the names; the cast is needed because it takes non-const pointers.
  for (const int column : on_) names.Add(const_cast<CString*>(&Column(column).name));
  KTSetIniList(list_id_, &names);
  KTSetIniInteger(orientation_id_, horizontal_);
}

// Inserts behind the last insertion point and moves that point along. With A, B, C on and
// insertion_ 0, the new column lands at 1 and the next one at 2. The clamp keeps the position
// inside the list.
void CCopyDefinition::SwitchOn(int off_index) {
  if (off_index < 0 || off_index >= static_cast<int>(off_.size())) return;
  const int column = off_[static_cast<std::size_t>(off_index)];
  const int at = std::clamp(insertion_ + 1, 0, static_cast<int>(on_.size()));
  on_.insert(on_.begin() + at, column);
  insertion_ = at;
  off_.erase(off_.begin() + off_index);
}

void CCopyDefinition::SwitchOff(int on_index) {
  if (on_index < 0 || on_index >= static_cast<int>(on_.size())) return;
  // Keeps the insertion point on the same column when one before it goes: 2 becomes 1. If the
  // column at the point itself goes, the point falls back to the one before, or to -1 at the
  // front.
  if (insertion_ >= on_index) --insertion_;
  off_.push_back(on_[static_cast<std::size_t>(on_index)]);
  on_.erase(on_.begin() + on_index);
  SortOff();
}

void CCopyDefinition::MoveUp(int on_index) {
  if (on_index <= 0 || on_index >= static_cast<int>(on_.size())) return;
  std::swap(on_[static_cast<std::size_t>(on_index)], on_[static_cast<std::size_t>(on_index - 1)]);
}

void CCopyDefinition::MoveDown(int on_index) {
  if (on_index < 0 || on_index + 1 >= static_cast<int>(on_.size())) return;
  std::swap(on_[static_cast<std::size_t>(on_index)], on_[static_cast<std::size_t>(on_index + 1)]);
}

// Null past the end lets a caller count up from 0 until no column is left.
const CopyColumn* CCopyDefinition::ColumnOn(LONG index) const {
  if (index < 0 || index >= static_cast<LONG>(on_.size())) return nullptr;
  return &Column(on_[static_cast<std::size_t>(index)]);
}

// Bits 5 (binary 101) switch on options 0 and 2. An index without a name gives FALSE even if its
// bit is set in the settings.
BOOL CCopyDefinition::Option(LONG index) const {
  if (index < 0 || index >= static_cast<LONG>(option_names_.size())) return FALSE;
  return (option_bits_ >> index) & 1U ? TRUE : FALSE;
}

}  // namespace morvax

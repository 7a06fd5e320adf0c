/*
 * Keeps the result list and up to four lists derived from it, and builds, sorts and groups them on
 * demand. ApplyDescriptor is the usual way in: it builds a missing list through BuildList and then
 * sorts it if the wanted order differs from the recorded one. Grouping relies on sorting, since
 * GroupRuns only joins neighbours, and building a summary therefore reorders the list it starts
 * from. Groups and the zoom list point to entries of other lists, which governs the order of
 * deletion.
 */
#include "view/result_view.h"

#include <cstring>

#include "common/filter/column_window.h"
#include "common/filter/result_list_entry.h"
#include "win/codepage.h"

namespace {

using Entry = CKLFResultListEntry;

struct SortOrder {
  LONG column;
  bool descending;
};

// Reduces a comparison to -1, 0 or 1, so that the comparators can negate it for descending order
// without overflow.
int Sign(int value) { return (value > 0) - (value < 0); }

// Null slots sort first.
int CompareSlots(void* a, void* b) { return (a != nullptr) - (b != nullptr); }

// Compares the full kTextSize bytes, so bytes behind a terminating zero count too.
int CompareKeyTexts(const Entry& a, const Entry& b) {
  return Sign(std::memcmp(a.m_key.m_text, b.m_key.m_text, CFK::kTextSize));
}

// Null slots are handled before the direction is applied, so they stay in front in descending
// order as well. Equal keys are decided by name, and descending reverses that too.
int CompareByKey(void* a, void* b, INT_PTR data) {
  if (a == nullptr || b == nullptr) return CompareSlots(a, b);
  const auto& x = *static_cast<const Entry*>(a);
  const auto& y = *static_cast<const Entry*>(b);
  int result = CompareKeyTexts(x, y);
  if (result == 0) result = Sign(x.m_name.Compare(y.m_name));
  return reinterpret_cast<const SortOrder*>(data)->descending ? -result : result;
}

int CompareByName(void* a, void* b, INT_PTR data) {
  if (a == nullptr || b == nullptr) return CompareSlots(a, b);
  const auto& x = *static_cast<const Entry*>(a);
  const auto& y = *static_cast<const Entry*>(b);
  int result = Sign(win::CompareNoCaseAnsi(x.m_name.view(), y.m_name.view()));
  if (result == 0) result = CompareKeyTexts(x, y);
  return reinterpret_cast<const SortOrder*>(data)->descending ? -result : result;
}

// Ascending, a group of several members counts with its smallest value; descending with its largest.
double SortValue(const Entry& entry, LONG column, bool descending) {
  // A column outside the entry's values counts as 0, so such entries sort among the real zeros.
  if (column < 0 || column >= entry.m_value_count || entry.m_values == nullptr) return 0;
  if (!descending && entry.GetMemberCount() >= 2 && entry.m_lower_values) return entry.m_lower_values[column];
  return entry.m_values[column];
}

int CompareByValue(void* a, void* b, INT_PTR data) {
  if (a == nullptr || b == nullptr) return CompareSlots(a, b);
  const auto& order = *reinterpret_cast<const SortOrder*>(data);
  const auto& x = *static_cast<const Entry*>(a);
  const auto& y = *static_cast<const Entry*>(b);
  const double vx = SortValue(x, order.column, order.descending);
  const double vy = SortValue(y, order.column, order.descending);
  // With 2 and 5 ascending, (2 < 5) == false gives -1 and 2 comes first; descending gives 1. Equal
  // values fall back to the key, which stays ascending in both directions.
  if (vx != vy) return (vx < vy) == order.descending ? 1 : -1;
  return CompareKeyTexts(x, y);
}

Entry* EntryAt(const CPointerArray& list, int index) { return static_cast<Entry*>(list.GetAt(index)); }

// The first four characters of the key's code part; a "?" among them makes a group of its own.
bool SameCodeStart(const Entry& entry, const Entry& group_start) {
  const CString a = entry.m_key.GetKeyTail();
  const CString b = group_start.m_key.GetKeyTail();
  for (int i = 0; i < 4; ++i) {
    // A short code is padded with zero characters, so it matches another code of the same length
    // but not a longer one.
    const char ca = i < a.GetLength() ? a[i] : '\0';
    const char cb = i < b.GetLength() ? b[i] : '\0';
    if (ca == '?' || ca != cb) return false;
  }
  return true;
}

// Any common leading words are enough. The comparison is with the first entry of the run, not with
// the neighbour.
bool SameLeadingWords(const Entry& entry, const Entry& group_start) {
  return !Entry::EqualWords(entry.m_name, group_start.m_name).IsEmpty();
}

void DeleteEntries(CPointerArray& list) {
  for (int i = 0; i < list.GetCount(); ++i) Entry::Delete(EntryAt(list, i));
  list.RemoveAll();
}

}  // namespace

CKLFResultView::~CKLFResultView() {
  // The zoom list only borrows its entries, so its array goes without deleting them. Lists 3, 1
  // and 2 own their groups, and these are deleted before the results they point to.
  built_[4].reset();
  for (int list : {3, 1, 2})
    if (built_[list]) DeleteEntries(*built_[list]);
  if (results_ != nullptr) DeleteEntries(*results_);
}

void CKLFResultView::SetLists(CKLFColumnWindow* window, const CPointerArray* columns, CPointerArray* result_list) {
  window_ = window;
  columns_ = columns;
  results_ = result_list;
  const int count = columns ? columns->GetCount() : 0;
  if (window_ != nullptr && window_->m_column_count != count) window_->Init(count);
  BuildLines(0, 0);
}

// Null means not built yet or out of range; ApplyDescriptor takes it as the sign to build.
CPointerArray* CKLFResultView::GetList(int list) const {
  if (list == 0) return results_;
  return list > 0 && list < kLists ? built_[list].get() : nullptr;
}

CPointerArray& CKLFResultView::EnsureList(int list) {
  if (list == 0) {
    // Without a list from the caller, the view makes an empty one of its own, held in built_[0].
    if (results_ == nullptr) {
      built_[0] = std::make_unique<CPointerArray>();
      results_ = built_[0].get();
    }
    return *results_;
  }
  if (!built_[list]) built_[list] = std::make_unique<CPointerArray>();
  return *built_[list];
}

// Needed before zooming into another entry: while the list exists, ApplyDescriptor would sort the
// old members and not collect new ones.
void CKLFResultView::DeleteZoomList() { built_[4].reset(); }

LONG CKLFResultView::ApplyDescriptor(const CKLFViewDescriptor& descriptor) {
  const int list = descriptor.ListNumber();
  if (GetList(list) == nullptr) {
    EnsureList(list);
    if (list == 4) {
      // Stored first because BuildList takes the zoomed entry from here. The sort fields are
      // cleared afterwards, so that a wanted order still counts as a change.
      descriptors_[4] = descriptor;
      BuildList(4);
      descriptors_[4].sort_kind = descriptors_[4].value_column = 0;
    } else {
      BuildList(list);
      // Building a summary sorts the result list anew.
      descriptors_[0].sort_kind = descriptors_[0].value_column = 0;
      descriptors_[list].sort_kind = descriptors_[list].value_column = 0;
      // The list number holds both flags as bits: 2 gives by_bls 0 and by_name 1, and 3 sets both.
      descriptors_[list].by_bls = list & 1;
      descriptors_[list].by_name = (list >> 1) & 1;
    }
  }
  if (descriptor == descriptors_[list]) return list;
  Sort(descriptor);
  descriptors_[list] = descriptor;
  return list;
}

void CKLFResultView::SortList(CPointerArray& list, const CKLFViewDescriptor& descriptor) {
  // Lives on the stack and is passed by address, which is enough because the sort ends before this
  // method returns.
  SortOrder order{descriptor.value_column, descriptor.descending != 0};
  const auto data = reinterpret_cast<INT_PTR>(&order);
  switch (SortKind(descriptor.sort_kind)) {
    case SortKind::key:
      list.ShellSortWithData(CompareByKey, data);
      break;
    case SortKind::name:
      list.ShellSortWithData(CompareByName, data);
      break;
    case SortKind::value:
      list.ShellSortWithData(CompareByValue, data);
      break;
    case SortKind::none:
      break;
  }
}

void CKLFResultView::Sort(const CKLFViewDescriptor& descriptor) {
  const int list = descriptor.ListNumber();
  CPointerArray* entries = GetList(list);
  if (entries == nullptr) return;
  SortList(*entries, descriptor);
  if (list >= 1 && list <= 3) {
    // Set before the lines are rebuilt, since BuildLine is handed the window. The order itself is
    // recorded by ApplyDescriptor, not here.
    if (window_ != nullptr) window_->m_descending = descriptor.descending;
    BuildLines(list, 1);
  }
}

int CKLFResultView::MakeGroup(CPointerArray& source, CPointerArray& target, int first, int end, int level) {
  Entry* group = Entry::New(CFK(), "");
  group->m_key.SetFromText(nullptr, 'b');
  group->MakeGroupMembers(level);
  for (int i = first; i < end; ++i) {
    Entry* entry = EntryAt(source, i);
    if (entry == nullptr) continue;
    // A food group is replaced by its members: two single foods and a food group of three give a
    // group of five.
    if (entry->m_food_group) {
      for (int m = 0; m < entry->GetMemberCount(); ++m) group->m_members->Add(entry->GetMember(m));
    } else {
      group->m_members->Add(entry);
    }
  }
  return target.Add(group);
}

// The source must be sorted so that matching entries are neighbours. Codes starting B123, B123,
// C100 give the runs 0 to 1 and 2 to 2, each a group even with one entry. A null slot ends a run
// and stands alone.
void CKLFResultView::GroupRuns(CPointerArray& source, CPointerArray& target, int level,
                               bool (*same_group)(const Entry&, const Entry&)) {
  const int count = source.GetCount();
  if (count == 0) return;
  auto close_run = [&](int first, int end) {
    const int index = MakeGroup(source, target, first, end, level);
    EntryAt(target, index)->Summarise(level);
  };
  int start = 0;
  for (int i = 1; i < count; ++i) {
    const Entry* entry = EntryAt(source, i);
    const Entry* first = EntryAt(source, start);
    if (entry == nullptr || first == nullptr || !same_group(*entry, *first)) {
      close_run(start, i);
      start = i;
    }
  }
  // The loop closes a run when the next one starts, so the last is still open here.
  close_run(start, count);
}

// Appends to the target, so the list must be empty beforehand.
void CKLFResultView::BuildList(int list) {
  CPointerArray& results = EnsureList(0);
  CPointerArray& target = EnsureList(list);
  switch (list) {
    case 1: {
      SortList(results, CKLFViewDescriptor{.sort_kind = LONG(SortKind::key)});
      GroupRuns(results, target, 0, SameCodeStart);
      break;
    }
    case 2: {
      SortList(results, CKLFViewDescriptor{.sort_kind = LONG(SortKind::name)});
      GroupRuns(results, target, 0, SameLeadingWords);
      break;
    }
    case 3: {
      // List 3 groups the name groups of list 2, which this call builds if needed. It also leaves
      // list 2 recorded as ascending, which fits the key sort noted below.
      ApplyDescriptor(CKLFViewDescriptor{.by_name = 1});
      BuildLines(2, 0);
      CPointerArray& by_name = *built_[2];
      SortList(by_name, CKLFViewDescriptor{.sort_kind = LONG(SortKind::key)});
      descriptors_[2].sort_kind = LONG(SortKind::key);
      descriptors_[2].value_column = 0;
      GroupRuns(by_name, target, 1, SameCodeStart);
      break;
    }
    case 4: {
      const Entry* zoomed = descriptors_[4].zoom_entry;
      for (int m = 0; zoomed != nullptr && m < zoomed->GetMemberCount(); ++m) {
        Entry* member = zoomed->GetMember(m);
        if (member == nullptr) continue;
        // Unfolds one level: a food and a group of three give four rows, while a group with one
        // member stays as it is.
        if (!member->IsGroup() || member->GetMemberCount() < 2) {
          target.Add(member);
        } else {
          for (int k = 0; k < member->GetMemberCount(); ++k) target.Add(member->GetMember(k));
        }
      }
      break;
    }
    default:
      break;
  }
}

void CKLFResultView::BuildLines(int list, BOOL force) {
  const CPointerArray* entries = GetList(list);
  if (entries == nullptr || window_ == nullptr || list == 4) return;
  for (int i = 0; i < entries->GetCount(); ++i) {
    Entry* entry = EntryAt(*entries, i);
    if (entry == nullptr) continue;
    // Lists 1 and 2 build lines for food groups, list 3 for whatever is a group, and list 0 for
    // each entry.
    const bool has_line = list == 0 || (list == 3 ? entry->IsGroup() : entry->m_food_group != 0);
    if (has_line) entry->BuildLine(*window_, columns_, force);
  }
}

void CKLFResultView::RefreshLines() {
  // Lists not built yet are passed over by BuildLines, and the zoom list is left out.
  for (int list = 0; list < 4; ++list) BuildLines(list, 1);
}

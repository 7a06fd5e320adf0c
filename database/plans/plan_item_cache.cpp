/*
 * Remembers for each food item which plans contain it, in one state shared by the functions below.
 * Add fills the entries unsorted; Complete sorts them and notes the session table's change mark,
 * and only then does Find answer. IsComplete compares the mark again and drops the cache when it
 * has moved. Saved, copied, moved and removed sessions are worked into the entries, and Delete
 * passes on the waiting key changes before it frees the state.
 */
#include "plans/plan_item_cache.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "common/arrays/growable_arrays.h"
#include "common/plan/velmo_main.h"
#include "core/write_unit.h"
#include "dbengine/cursor.h"
#include "frame/library_frame.h"
#include "framework/host_path.h"
#include "records/client_key.h"
#include "tamsil/tamsil.h"

namespace {

struct CacheState {
  bool present = false;  // the entry list exists (the first Add made it)
  // Set once the entries are sorted by item; from then on Add does nothing and the binary searches
  // may be used.
  bool complete = false;
  std::uint64_t mark = 0;  // the session table's change mark when the cache became complete
  std::vector<RBCacheEntry> entries;
  std::vector<PendingKeyChange> pending;
  // Set while Delete runs, so that a call coming back from the pending changes does not start a
  // second one.
  bool deleting = false;
};

CacheState& State() {
  static CacheState state;
  return state;
}

bool KeyLess(const CFK& a, const CFK& b) { return CompareKeyTexts(a, b) < 0; }

bool EntryLess(const RBCacheEntry& a, const RBCacheEntry& b) { return KeyLess(a.item, b.item); }

void SortEntries() { std::sort(State().entries.begin(), State().entries.end(), EntryLess); }

std::vector<RBCacheEntry>::iterator FindSorted(const CFK& item) {
  auto& entries = State().entries;
  auto it = std::lower_bound(entries.begin(), entries.end(), item,
                             [](const RBCacheEntry& e, const CFK& key) { return KeyLess(e.item, key); });
  return it != entries.end() && CompareKeyTexts(it->item, item) == 0 ? it : entries.end();
}

// The session table's change mark; a mark that cannot be read differs from every other.
bool SessionMark(std::uint64_t& mark) {
  char path[261] = {};
  KTGetTrueTableName(kSitzungTable, path);
  return dbengine::ForeignWriteCount(framework::HostPath(path), mark) == 0;
}

bool StillTrue() {
  std::uint64_t mark = 0;
  return SessionMark(mark) && mark == State().mark;
}

void FreeAll() {
  CacheState& state = State();
  state.entries.clear();
  state.pending.clear();
  state.present = false;
  state.complete = false;
}

// Erasing keeps the order of what remains, so the sorted flags and the entry order stay valid. One
// erase per entry is enough, because Add, CopySession and NotePlanSaved do not list a plan twice.
void RemoveFromEntries(const CFK& session) {
  auto& entries = State().entries;
  for (RBCacheEntry& entry : entries) {
    auto it = std::find(entry.plans.begin(), entry.plans.end(), session);
    if (it != entry.plans.end()) entry.plans.erase(it);
  }
  std::erase_if(entries, [](const RBCacheEntry& e) { return e.plans.empty(); });
}

// The cache goes with the library's end; its waiting changes reach the plans first.
[[maybe_unused]] const bool kHooked = [] {
  SetFrameHook(FrameHook::kFreePlanItemCache, [] { plan_cache::Delete(); });
  return true;
}();

}  // namespace

bool KeyInKindClass(LONG kind_class, const CFK& key) {
  if (kind_class == 0) return true;
  const char type = key.GetTypeChar();
  // The null character is tested separately because strchr would also find the end of the string.
  if (kind_class < 1 || kind_class > 3 || type == '\0' || !std::strchr("?BRUXb", type)) return false;
  const char art = key.GetArtChar();
  const bool recipe = art == '0', own = art == '2' || art == '3' || art == '4';
  // Class 1 takes art '0', class 2 the arts '2' to '4', class 3 either: type 'B' with art '3'
  // fails class 1 and passes 2 and 3.
  return kind_class == 1 ? recipe : kind_class == 2 ? own : recipe || own;
}

BOOL GetPlanItemFoodKey(LONG kind_class, const CPlanNode* node, CFK& key) {
  const auto* item = dynamic_cast<const CPlanFoodItem*>(node);
  if (!item || !KeyInKindClass(kind_class, item->m_key)) return 0;
  key = item->m_key;
  return 1;
}

namespace plan_cache {

bool Exists() { return State().present; }

// More than a query: when the mark has moved, the whole cache is dropped, and pointers got from
// Find are no longer valid.
bool IsComplete() {
  CacheState& state = State();
  if (!state.complete) return false;
  if (StillTrue()) return true;
  if (!state.deleting) Delete();
  return false;
}

void Add(const CFK& plan, const CFK& item) {
  CacheState& state = State();
  if (state.complete) return;
  state.present = true;
  for (RBCacheEntry& entry : state.entries) {
    if (CompareKeyTexts(entry.item, item) != 0) continue;
    if (std::find(entry.plans.begin(), entry.plans.end(), plan) == entry.plans.end()) entry.plans.push_back(plan);
    return;
  }
  state.entries.push_back(RBCacheEntry{item, {plan}, false});
}

void Complete() {
  CacheState& state = State();
  SortEntries();
  state.complete = true;
  // An unreadable mark is replaced by all ones, so that the next comparison with a real count
  // fails and the cache is dropped.
  if (!SessionMark(state.mark)) state.mark = ~std::uint64_t{0};
}

// Does not check the mark, so IsComplete has to be asked first. Null means an unfinished cache or
// an unlisted item, and the pointer lasts only until the entries next change.
const RBCacheEntry* Find(const CFK& item) {
  if (!State().complete) return nullptr;
  auto it = FindSorted(item);
  return it == State().entries.end() ? nullptr : &*it;
}

int EntryCount() { return static_cast<int>(State().entries.size()); }

std::vector<RBCacheEntry>& Entries() { return State().entries; }

void RemovePlanFromItem(const CFK& plan, const CFK& item) {
  CacheState& state = State();
  if (!state.present) return;
  if (!state.complete) Complete();
  auto it = FindSorted(item);
  if (it == state.entries.end()) return;
  // Plans are sorted only when a removal needs it; CopySession and NotePlanSaved clear the flag
  // when they append.
  if (!it->sorted) {
    std::sort(it->plans.begin(), it->plans.end(), KeyLess);
    it->sorted = true;
  }
  auto plan_it = std::lower_bound(it->plans.begin(), it->plans.end(), plan, KeyLess);
  if (plan_it == it->plans.end() || CompareKeyTexts(*plan_it, plan) != 0) return;
  it->plans.erase(plan_it);
  if (it->plans.empty()) state.entries.erase(it);
}

void RemoveSession(const CFK& session) {
  if (State().present) RemoveFromEntries(session);
}

void CopySession(const CFK& from, const CFK& to) {
  if (!State().present || from == to) return;
  RemoveFromEntries(to);
  for (RBCacheEntry& entry : State().entries)
    if (std::find(entry.plans.begin(), entry.plans.end(), from) != entry.plans.end()) {
      entry.plans.push_back(to);
      entry.sorted = false;
    }
}

void MoveSession(const CFK& from, const CFK& to) {
  // Without this test a move onto itself would skip the copy and then remove the session.
  if (from == to) return;
  CopySession(from, to);
  RemoveSession(from);
}

// The key is captured by value, because the callback can run after the caller's reference is gone.
void RemoveSessionOnCommit(const CFK& session) {
  CWriteUnit::AfterCommit([session] { RemoveSession(session); });
}

void CopySessionOnCommit(const CFK& from, const CFK& to) {
  CWriteUnit::AfterCommit([from, to] { CopySession(from, to); });
}

void MoveSessionOnCommit(const CFK& from, const CFK& to) {
  CWriteUnit::AfterCommit([from, to] { MoveSession(from, to); });
}

void NotePlanSaved(const CFK& session, const CVelmoMain& plan) {
  CacheState& state = State();
  if (!state.complete) return;  // a cache still filling learns the plan from its walk
  RemoveFromEntries(session);
  CPointerArray rows;
  const_cast<CVelmoMain&>(plan).CollectFoodRows(&rows, plan.GetFirst());
  for (int i = 0; i < rows.GetCount(); ++i) {
    CFK key;
    if (!GetPlanItemFoodKey(3, static_cast<const CPlanNode*>(rows.GetAt(i)), key)) continue;
    auto& entries = state.entries;
    // Finds the place as well as the key: with entries A and C, B lands on C and is inserted
    // before it, which keeps the order FindSorted relies on.
    auto it = std::lower_bound(entries.begin(), entries.end(), key,
                               [](const RBCacheEntry& e, const CFK& k) { return KeyLess(e.item, k); });
    if (it == entries.end() || CompareKeyTexts(it->item, key) != 0)
      it = entries.insert(it, RBCacheEntry{key, {}, false});
    if (std::find(it->plans.begin(), it->plans.end(), session) == it->plans.end()) {
      it->plans.push_back(session);
      it->sorted = false;
    }
  }
  state.present = !state.entries.empty() || state.present;
}

std::vector<PendingKeyChange>& Pending() { return State().pending; }

void AddPending(const CFK& old_key, const CFK& new_key) { State().pending.push_back({old_key, new_key}); }

void Delete() {
  CacheState& state = State();
  if (state.deleting) return;
  state.deleting = true;
  // Has to come before FreeAll, which clears the pending list along with the entries.
  if (!state.pending.empty()) ApplyPendingKeyChanges(0);
  FreeAll();
  state.deleting = false;
}

}  // namespace plan_cache

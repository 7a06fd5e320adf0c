// The plan open in the plan module as a search space of the filter: the plan module hands its foodstuff
// rows over before the filter opens, the search spaces read keys and amounts from them, and a search marks
// the rows it found. The foods of a plan stored with a session serve the allergy test the same way.

#include <cstring>

#include "brunok/food_search.h"
#include "common/filter/result_list_entry.h"
#include "common/plan/plan_items.h"
#include "common/plan/velmo_main.h"
#include "core/module_tag.h"
#include "plans/session_key.h"
#include "plans/stored_plan.h"
#include "records/client_recs.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// Borrowed from the plan module and not freed here. It must be replaced or set to null before the
// plan goes away, since the exports below read through it.
QPlan* g_quick_plan = nullptr;

const CFK& KeyOfResult(void* entry) { return static_cast<const CKLFResultListEntry*>(entry)->m_key; }
int CompareResultKeys(void* a, void* b) { return CompareKeyTexts(KeyOfResult(a), KeyOfResult(b)); }
// Uses the same order as CompareResultKeys, which the binary search in MarkFoundRows relies on.
int FindResultKey(void* element, void* key) {
  return CompareKeyTexts(KeyOfResult(element), *static_cast<const CFK*>(key));
}

void Append(CPointerArray& list, const CFK& key, double amount) {
  auto* entry = new FoodAmountEntry;
  entry->key = key;
  entry->amount = amount;
  list.Add(entry);
}

// The food of a plan row as the search spaces name it: its code as a key of type b.
CFK SpaceKeyOf(const CFK& key) {
  // strchr also finds the terminating zero, so a key without a type character would pass the first
  // test; the second one catches it.
  if (!std::strchr("bBRX?U", key.GetTypeChar()) || !key.GetTypeChar()) return CFK(nullptr, 'b');
  return CFK(key.RawText() + 8, 'b');
}

// Null both for a missing entry and for an entry without an item, so callers need one check.
CPlanFoodItem* ItemOf(void* entry) { return entry ? static_cast<QPlanEntry*>(entry)->item : nullptr; }

bool HasEntries(const QPlan* plan) { return plan && plan->entries; }

// Appends to the list and returns its whole count, including entries it held before the call. When
// no session or plan is found, that count comes back unchanged.
LONG StoredPlanFoods(HWND window, const CFK& key, CPointerArray& list, LONG positive_only) {
  CString last = std::strchr("CDEFGH", key.GetTypeChar()) && key.GetTypeChar() ? CString(key.RawText() + 11) : "";
  last.TrimRight(" \t\r\n").TrimLeft(" \t\r\n");
  if (last.IsEmpty()) win::ShowMessageBox(0, CString("Fehler bei KLGetQPLANbyFK: '") + key.RawText() + "'", "", MB_OK);
  CSitzungRec session;
  if (!session.IsOpen() || !SessionPartsOf(key).FindSessionIn(session)) return list.GetCount();
  CStoredPlan stored(window);
  CVelmoMain* plan = stored.Load(session);
  if (!plan) return list.GetCount();
  stored.ExpandAll();
  CPointerArray rows;
  plan->CollectFoodRows(&rows, plan->GetFirst());
  for (int i = 0; i < rows.GetCount(); ++i) {
    const auto* item = static_cast<const CPlanFoodItem*>(rows.GetAt(i));
    // Written as a negated comparison, so zero, negative and NaN amounts are all left out.
    if (positive_only && !(item->m_dAmount > 0)) continue;
    Append(list, SpaceKeyOf(item->m_key), item->m_dAmount);
  }
  return list.GetCount();
}

// Marks, for each result, the first row with its key and the rows directly after it with the same
// key. For rows A, B, B, C and the result B, the search stops at index 1, marks 1 and 2 and ends
// at C. Rows of the same food therefore have to stand together.
void MarkFoundRows(QPlan& plan, CPointerArray& found, LONG positive_only, CPointerArray* within) {
  CPointerArray& entries = *plan.entries;
  // Clears the marks of the previous search first, as the loop below visits only rows whose key
  // was found.
  for (int i = 0; i < entries.GetCount(); ++i)
    if (CPlanFoodItem* item = ItemOf(entries.GetAt(i))) item->m_nFilterMark = 0;
  // Sorts the caller's own list in place, because the binary search below needs it in key order.
  if (within) within->ShellSort(CompareResultKeys);
  int marked = 0;
  for (int r = 0; r < found.GetCount(); ++r) {
    const auto* result = static_cast<const CKLFResultListEntry*>(found.GetAt(r));
    if (!result) continue;
    int i = 0;
    while (i < entries.GetCount() &&
           !(ItemOf(entries.GetAt(i)) && CompareKeyTexts(ItemOf(entries.GetAt(i))->m_key, result->m_key) == 0))
      ++i;
    for (; i < entries.GetCount(); ++i) {
      CPlanFoodItem* item = ItemOf(entries.GetAt(i));
      if (!item || CompareKeyTexts(item->m_key, result->m_key) != 0) break;
      // The cast only satisfies the untyped parameter; FindResultKey does not change the key.
      const bool outside = within && within->BinarySearch(FindResultKey, const_cast<CFK*>(&item->m_key)) < 0;
      const bool empty = positive_only && !(item->m_dAmount > 0);
      item->m_nFilterMark = outside || empty ? 0 : 1;
      if (item->m_nFilterMark) ++marked;
    }
  }
  // A flag, not a count: several marked rows still give 1.
  plan.found = marked > 0 ? 1 : 0;
}

}  // namespace

// Returns the plan just set, not the one it replaces. Null leaves the other exports without an
// open plan.
BRUNOK_API QPlan* KLFoodstuffFilterSetQPlan(QPlan* plan) {
  return win::GuardExport(kBrunokModule, __func__, plan, [&] { return g_quick_plan = plan; });
}

BRUNOK_API QPlan* KLFoodstuffFilterGetQPlan() {
  return win::GuardExport(kBrunokModule, __func__, static_cast<QPlan*>(nullptr), [] { return g_quick_plan; });
}

// Without a session nothing is added and the present count is returned; 0 comes back for a missing
// list.
BRUNOK_API LONG KLGetQPLANbyFK(HWND window, const CFK* session, CPointerArray* list, LONG positive_only) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!list) return 0;
    return session ? StoredPlanFoods(window, *session, *list, positive_only) : list->GetCount();
  });
}

BRUNOK_API void KLGetQPLAN(CPointerArray* list, LONG positive_only) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!list || !HasEntries(g_quick_plan)) return;
    const CPointerArray& entries = *g_quick_plan->entries;
    for (int i = 0; i < entries.GetCount(); ++i) {
      const CPlanFoodItem* item = ItemOf(entries.GetAt(i));
      if (!item || (positive_only && !(item->m_dAmount > 0))) continue;
      // Only keys of type b are rebuilt from their code; other types go in unchanged, whereas
      // SpaceKeyOf turns every key into type b.
      Append(*list, item->m_key.GetTypeChar() == 'b' ? CFK(item->m_key.RawText() + 8, 'b') : item->m_key,
             item->m_dAmount);
    }
  });
}

BRUNOK_API void KLGetQPLANRemoveList(CPointerArray* list) { KLDeleteResultList(list); }

// An empty result list returns before anything is reset, so the marks and the found flag of an
// earlier search stay in place.
BRUNOK_API void KLFilterResultInQPlan(CPointerArray* result_list, LONG positive_only, CPointerArray* within) {
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (!result_list || result_list->GetCount() == 0 || !HasEntries(g_quick_plan)) return;
    MarkFoundRows(*g_quick_plan, *result_list, positive_only, within);
  });
}

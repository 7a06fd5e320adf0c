/*
 * Walks the stored plans to tell which foodstuff keys they use, and reads sessions for key lists,
 * step counts and amounts. A walk goes from AppendSessionKeys, which lists the sessions, to
 * ScanStoredPlan, which loads and expands one plan and hands its nodes on through ForEachPlanItem.
 * Keys found go into a caller's collection or into the shared plan-item cache. TestAllPlanItems
 * visits the whole list even after a hit, since the cache may be marked complete only after that;
 * later questions are then answered from it. The exports wrap these functions in win::GuardExport
 * and skip null keys and lists.
 */
#include "plans/plan_item_tests.h"

#include <climits>
#include <cstring>
#include <memory>

#include "brunok/key_maintenance.h"
#include "brunok/nutrients.h"
#include "clients/session_operations.h"
#include "common/plan/velmo_main.h"
#include "core/export_frame.h"
#include "core/module_tag.h"
#include "plans/plan_item_cache.h"
#include "plans/session_key.h"
#include "plans/stored_plan.h"
#include "progress/progress.h"
#include "records/client_recs.h"
#include "records/protocol_recs.h"
#include "win/export_guard.h"

namespace {

constexpr int kOwnBarAbovePlans = 10;
constexpr int kPlanBarAboveItems = 64;

bool IsSessionType(char type) { return type >= 'C' && type <= 'H'; }

// Type, provider, ident and (for sessions) the session number, separated by blanks.
CString PlanText(const CFK& key) {
  CString text;
  text += key.GetTypeChar();
  text += " " + key.GetProvider() + " " + key.GetIdentTrimmed() + " ";
  if (IsSessionType(key.GetTypeChar())) text += key.GetVersion();
  return text;
}

// Ends the scan's foodstuff reader and its own bar on every way out.
struct ScanResources {
  bool bar = false;
  ScanResources() { KLFoodstuffOpenReader(); }
  ~ScanResources() {
    KLFoodstuffCloseReader();
    if (bar) KDProgressBarDestroy();
  }
};

}  // namespace

CFK SessionKeyOfRow(const CSitzungRec& row) {
  CFK key;
  key.SetPartsChecked(row.FKType.c_str(), row.FKProvider.c_str(), row.Kunden_Nr.c_str(), row.Sitzungs_Nr.c_str());
  return key;
}

// The plan must be expanded before, as the callers do, and visit must not move the current item,
// because each step starts from it. A false from visit ends the walk. The loop visits before it
// moves, so a plan with one item gets one visit and an empty plan none.
void ForEachPlanItem(CVelmoMain& plan, const std::function<bool(CPlanNode*)>& visit) {
  plan.MoveCurrent(TRUE, INT_MAX, FALSE);
  if (!plan.GetCurrent()) return;
  do {
    if (!visit(plan.GetCurrent())) return;
  } while (plan.MoveCurrent(FALSE, 1, FALSE));
}

LONG ScanStoredPlan(HWND window, const CFK& plan_key, CPointerArray* collection, LONG kind_class, const CFK* search_key,
                    BOOL continue_after_hit) {
  // A collection needs the keys of this very plan, which the cache does not list by plan, so that
  // case goes on to load it. Without a search key a complete cache gives 0 at once: there is
  // nothing left to feed.
  if (!collection && plan_cache::IsComplete()) return search_key && plan_cache::Find(*search_key) ? 1 : 0;
  CSitzungRec session(0);
  if (!session.IsOpen() || !SessionPartsOf(plan_key).FindSessionIn(session)) return collection ? 1 : 0;
  CStoredPlan stored(window);
  CVelmoMain* plan = stored.Load(session);
  LONG found = 0;
  if (plan) {
    const int count = plan->CountItems(plan->GetFirst());
    const bool bar = count > kPlanBarAboveItems;
    if (bar) KDProgressBarInit(window, 0, ("Plan " + plan_key.GetKeyText() + " laden").c_str(), "");
    stored.ExpandAll();
    int steps = 0;
    ForEachPlanItem(*plan, [&](CPlanNode* node) {
      CFK key;
      bool go_on = true;
      if (node->GetKind() == CPlanNode::kItem && GetPlanItemFoodKey(kind_class, node, key)) {
        if (!collection) {
          // Noted before the comparison, so the hit itself is in the cache too. When
          // continue_after_hit is 0 the walk ends at the hit and the plan's later keys stay
          // unnoted, which is why TestAllPlanItems passes 1.
          plan_cache::Add(plan_key, key);
          if (search_key && CompareKeyTexts(key, *search_key) == 0) {
            found = 1;
            go_on = continue_after_hit;
          }
        } else {
          bool known = false;
          for (int i = 0; i < collection->GetCount() && !known; ++i)
            known = CompareKeyTexts(*static_cast<CFK*>(collection->GetAt(i)), key) == 0;
          if (!known) collection->Add(new CFK(key));
        }
      }
      ++steps;
      if (bar) {
        CString text;
        text.Format("%ld von %ld", static_cast<LONG>(steps), static_cast<LONG>(count));
        // Item 50 of 200 gives 25 percent; in whole numbers 50 / 200 would be 0. The count is
        // above 64 here, so it cannot be a zero divisor.
        KDProgressBarSet(static_cast<LONG>(double(steps) / count * 100), text.c_str());
      }
      return go_on;
    });
    if (bar) KDProgressBarDestroy();
  }
  return collection ? 1 : found;
}

LONG ScanStoredPlanForKey(HWND window, const CFK& plan_key, const CFK& search_key, LONG kind_class,
                          BOOL continue_after_hit) {
  return ScanStoredPlan(window, plan_key, nullptr, kind_class, &search_key, continue_after_hit);
}

LONG TestAllPlanItems(const PlanScanRequest& request) {
  LONG found = 0;
  CFK first_plan;
  bool have_first = false;
  if (plan_cache::IsComplete()) {
    if (const RBCacheEntry* entry = request.search_key ? plan_cache::Find(*request.search_key) : nullptr) {
      found = 1;
      first_plan = entry->plans.front();
      have_first = true;
    }
  } else {
    CPointerArray sessions;
    AppendSessionKeys(sessions, true);
    const int n = sessions.GetCount();
    ScanResources resources;
    const bool own_bar = request.progress_mode == -1 && n > kOwnBarAbovePlans;
    if (own_bar) {
      KDProgressBarInit(request.progress_parent, 0,
                        "Die Pl\xE4ne werden \xFC"
                        "berpr\xFC"
                        "ft...",
                        "Teste Lebensmittel...");
      resources.bar = true;
    }
    // The bar's share of one plan: with 40 plans an own bar moves 2.5 per plan, and progress_mode
    // 20 moves the caller's bar 0.5 per plan, up to 19 at the last one.
    const double step = own_bar ? 100.0 / n : request.progress_mode >= 1 ? double(request.progress_mode) / n : 0.0;
    for (int i = 0; i < n; ++i) {
      const CFK& plan = *static_cast<CFK*>(sessions.GetAt(i));
      const LONG hit =
          request.search_key
              ? ScanStoredPlanForKey(request.progress_parent, plan, *request.search_key, request.kind_class, 1)
              : ScanStoredPlan(request.progress_parent, plan, nullptr, request.kind_class, nullptr, 1);
      const LONG position = static_cast<LONG>(step * i);
      if (position > 0) KDProgressBarSet(position, plan.GetKeyText().c_str());
      if (hit == 1) {
        found = 1;
        if (!have_first) first_plan = plan, have_first = true;
      }
    }
    if (plan_cache::Exists()) plan_cache::Complete();
    FreeSessionKeys(sessions);
  }
  if (found && request.found_plan && have_first) *request.found_plan = first_plan;
  if (found && request.text) {
    const CString text = request.found_plan ? PlanText(first_plan) : CString("?");
    // The caller's text must come in filled to its capacity: its strlen is the room. A plan text
    // of 20 characters is written over 20 or more blanks and left out entirely when there are 19.
    if (std::strlen(request.text) >= static_cast<size_t>(text.GetLength())) std::strcpy(request.text, text.c_str());
  }
  return found;
}

void AppendSessionKeys(CPointerArray& list, bool plans_only) {
  CSitzungRec rows(0);
  if (!rows.IsOpen() || rows.IsEmpty() || !rows.First()) return;
  do {
    // In a do loop, continue goes to the condition, so a skipped row still moves on to the next
    // one.
    if (plans_only && rows.Plan.GetSize() == 0) continue;
    list.Add(new CFK(SessionKeyOfRow(rows)));
  } while (rows.Next());
}

// Deletes the blocks before the pointers are dropped; the emptied list can be filled again or
// passed here twice.
void FreeSessionKeys(CPointerArray& list) {
  for (int i = 0; i < list.GetCount(); ++i) delete static_cast<CFK*>(list.GetAt(i));
  list.RemoveAll();
}

LONG EstimatePlanItemCount(const CSitzungRec& row) { return EstimatePlanItems(row); }

LONG CountSessionWorkSteps() {
  CSitzungRec rows(0);
  if (!rows.IsOpen() || rows.IsEmpty() || !rows.First()) return 0;
  CVerzehrRec entries(0);
  LONG sum = 0;
  do {
    // The counts stored in the row are the starting values and are passed by address, so what
    // RefillSessionCounters puts there enters the sum.
    LONG consumption = rows.AnzahlVerzehr, plan = rows.AnzahlPlan;
    RefillSessionCounters(&consumption, &plan, entries.IsOpen() ? &entries : nullptr, rows);
    sum += consumption + plan;
  } while (rows.Next());
  return sum;
}

void CheckStoredPlanAmounts(HWND window, CSitzungRec& row, StoredPlanAmounts& check) {
  CStoredPlan stored(window);
  CVelmoMain* plan = stored.Load(row);
  if (!plan) return;
  check.persons = static_cast<SHORT>(plan->m_header.m_nValue1);
  // The caller must have filled in days beforehand: 7 days and 4 persons give 28 person days.
  check.person_days = double(check.days) * plan->m_header.m_nValue1;
  stored.ExpandAll();
  int with_amount = 0;
  ForEachPlanItem(*plan, [&](CPlanNode* node) {
    const auto* item = dynamic_cast<const CPlanFoodItem*>(node);
    // Rows without a positive amount are passed over. The second row with one settles both flags,
    // so the walk stops there.
    if (!item || !(item->m_dAmount > 0)) return true;
    check.has_amounts = 1;
    if (++with_amount < 2) return true;
    check.has_two_amounts = 1;
    return false;
  });
}

// ---- exports ----

BRUNOK_API void BrunokDeleteRBCache() {
  const ExportTrace trace(__func__);
  win::GuardExport(kBrunokModule, __func__, [&] { plan_cache::Delete(); });
}

BRUNOK_API void BrunokRemoveRecipeFromPlan(const CFK* plan, const CFK* item) {
  const ExportTrace trace(__func__);
  win::GuardExport(kBrunokModule, __func__, [&] {
    if (plan && item) plan_cache::RemovePlanFromItem(*plan, *item);
  });
}

BRUNOK_API LONG BrunokTestAllPlanItem(HWND window, LONG progress_mode, const CFK* key) {
  const ExportTrace trace(__func__);
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key) return 0;
    return TestAllPlanItems({window, progress_mode, key, 3, nullptr, nullptr});
  });
}

BRUNOK_API LONG BrunokTestAllPlanItemInfo(HWND window, LONG progress_mode, const CFK* key, char* text) {
  const ExportTrace trace(__func__);
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!key) return 0;
    // The plan found is asked for only so that the text can name it; without found_plan the text
    // would be "?".
    CFK found;
    return TestAllPlanItems({window, progress_mode, key, 3, &found, text});
  });
}

BRUNOK_API LONG BrunokGetRBPAllItemNumber() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] { return LONG{plan_cache::EntryCount()}; });
}

BRUNOK_API LONG BrunokGetAllSitzungNumber() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] {
    CSitzungRec rows(0);
    return rows.IsOpen() ? rows.GetRecordCount() : LONG{0};
  });
}

BRUNOK_API LONG KLGetNumberSitzung() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] {
    // Writable, so that the multi-user lock applies as for the key change that sizes its bar by it.
    CSitzungRec rows(1);
    return rows.IsOpen() ? rows.GetRecordCount() : LONG{0};
  });
}

BRUNOK_API LONG KLGetClientList2_All(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&] {
    // A null list is passed over and still gives 1. The appended blocks belong to the caller, who
    // frees them with KLRemoveClientList2.
    if (list) AppendSessionKeys(*list, false);
    return LONG{1};
  });
}

BRUNOK_API LONG KLGetClientList2(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&] {
    if (list) AppendSessionKeys(*list, true);
    return LONG{1};
  });
}

BRUNOK_API LONG KLGetClientList2_PlanOnly(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&] {
    if (list) AppendSessionKeys(*list, true);
    return LONG{1};
  });
}

BRUNOK_API LONG KLRemoveClientList2(CPointerArray* list) {
  return win::GuardExport(kBrunokModule, __func__, LONG{1}, [&] {
    if (list) FreeSessionKeys(*list);
    return LONG{1};
  });
}

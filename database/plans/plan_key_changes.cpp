/*
 * Loads stored plans, replaces foodstuff keys in their rows and saves a plan once when a row
 * changed. ChangeKeyInAllPlans chooses the way by the state of the plan-item cache: while it is
 * complete the change is only queued, otherwise the sessions are rewritten at once and the cache
 * is filled on the way. Queued changes leave the stored plans under their old keys until
 * ChangeAllPlanItemsFromCache or ApplyPendingKeyChanges runs; both go session by session through
 * ChangeKeysInStoredPlan, which applies the whole queue to one plan. A failed save is shown to the
 * user in a message.
 */
#include "plans/plan_key_changes.h"

#include <algorithm>
#include <vector>

#include "brunok/key_maintenance.h"
#include "brunok/nutrients.h"
#include "common/plan/velmo_main.h"
#include "core/export_frame.h"
#include "core/module_tag.h"
#include "core/rename_progress.h"
#include "plans/plan_item_cache.h"
#include "plans/plan_item_tests.h"
#include "plans/session_key.h"
#include "plans/stored_plan.h"
#include "progress/progress.h"
#include "records/client_recs.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

constexpr int kOwnBarAboveSessions = 10;

bool PendingLess(const PendingKeyChange& a, const PendingKeyChange& b) {
  return CompareKeyTexts(a.old_key, b.old_key) < 0;
}

// The list must be sorted by PendingLess. Of several changes with the same old key the first is
// found, and stable_sort keeps the one queued earliest in front: with A to B and then A to C
// waiting, A becomes B.
const PendingKeyChange* FindPending(const std::vector<PendingKeyChange>& sorted, const CFK& key) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), PendingKeyChange{key, CFK()}, PendingLess);
  return it != sorted.end() && CompareKeyTexts(it->old_key, key) == 0 ? &*it : nullptr;
}

CString SessionFields(const CSitzungRec& row) {
  return " in Plan " + row.FKType + "  " + row.FKProvider + "  " + row.Kunden_Nr + "  " + row.Sitzungs_Nr;
}

// Renames the foodstuff rows of the session's plan the rename accepts and saves the plan once when one
// changed: 1, or 0 after the message when the save failed.
BOOL RewriteRowKeys(HWND window, CSitzungRec& session, const std::function<bool(CPlanFoodItem&)>& rename,
                    const CString& failure) {
  CStoredPlan stored(window);
  CVelmoMain* plan = stored.Load(session);
  if (!plan) return 1;
  stored.ExpandAll();
  bool changed = false;
  ForEachPlanItem(*plan, [&](CPlanNode* node) {
    // rename has to stand before changed: the other way round, || would skip the remaining rows
    // after the first change.
    if (auto* item = dynamic_cast<CPlanFoodItem*>(node)) changed = rename(*item) || changed;
    return true;
  });
  if (!changed || stored.Save(session)) return 1;
  win::ShowMessageBox(window, failure.c_str(), kBrunokModule, MB_OK);
  return 0;
}

}  // namespace

BOOL ChangeKeyInStoredPlan(const KeyChangeRequest& request) {
  CSitzungRec& row = *request.session;
  CStoredPlan stored(request.window);
  CVelmoMain* plan = stored.Load(row);
  if (!plan) return 1;
  stored.ExpandAll();
  const CFK plan_key = SessionKeyOfRow(row);
  std::vector<CFK> noted;  // the rows' keys as the plan holds them before the change
  bool renamed = false;
  ForEachPlanItem(*plan, [&](CPlanNode* node) {
    auto* item = dynamic_cast<CPlanFoodItem*>(node);
    if (!item) return true;
    CFK key;
    // Taken before the renaming below, so that after a failed save the old key is still at hand.
    // Rows with the same key add it again.
    if (GetPlanItemFoodKey(3, item, key)) noted.push_back(key);
    if (CompareKeyTexts(item->m_key, *request.old_key) == 0) {
      item->m_key = *request.new_key;
      renamed = true;
    }
    return true;
  });
  BOOL result = 1;
  if (renamed) {
    result = stored.Save(row);
    if (!result) {
      win::ShowMessageBox(request.window,
                          ("Fehler beim \xC4ndern von Schl\xFCssel " + request.old_key->GetKeyTail() + " nach " +
                           request.new_key->GetKeyTail() + SessionFields(row))
                              .c_str(),
                          kBrunokModule, MB_OK);
    }
  }
  if (!plan_cache::IsComplete()) {
    // The cache learns what the plan holds now: the new key once saved, the old one when the save failed.
    for (CFK key : noted) {
      if (result && CompareKeyTexts(key, *request.old_key) == 0) {
        if (!KeyInKindClass(3, *request.new_key)) continue;
        key = *request.new_key;
      }
      plan_cache::Add(plan_key, key);
      if (request.counter && plan_cache::Exists()) ++*request.counter;
    }
  }
  return result;
}

BOOL ChangeKeysInStoredPlan(HWND window, CSitzungRec& session) {
  std::vector<PendingKeyChange> pending = plan_cache::Pending();
  if (pending.empty()) return 1;
  std::stable_sort(pending.begin(), pending.end(), PendingLess);
  return RewriteRowKeys(
      window, session,
      [&](CPlanFoodItem& item) {
        // A row is looked up once, by the key it had: with A to B and B to A waiting, the two keys
        // change places. Rows outside class 3 are left alone.
        const PendingKeyChange* change = KeyInKindClass(3, item.m_key) ? FindPending(pending, item.m_key) : nullptr;
        if (change) item.m_key = change->new_key;
        return change != nullptr;
      },
      "Fehler beim \xC4ndern von mehreren Schl\xFCssel II" + SessionFields(session));
}

LONG ChangeAllPlanItemsFromCache(HWND window, LONG progress, LONG* total, LONG* counter) {
  if (!plan_cache::IsComplete() || plan_cache::Pending().empty()) return 0;
  std::stable_sort(plan_cache::Pending().begin(), plan_cache::Pending().end(), PendingLess);
  const std::vector<PendingKeyChange> pending = plan_cache::Pending();
  KLFoodstuffOpenReader();
  const LONG shown_total = total ? *total : 0;
  std::vector<CFK> affected;
  // The plans are gathered before one is saved, because a save relists its plan in the very
  // entries this loop walks. A plan named by several changed items is gathered once; one pass over
  // it applies them all.
  for (const RBCacheEntry& entry : plan_cache::Entries()) {
    if (FindPending(pending, entry.item)) {
      for (const CFK& plan : entry.plans) {
        if (std::find(affected.begin(), affected.end(), plan) == affected.end()) affected.push_back(plan);
        if (progress && counter)
          ShowRenameProgress(1, ++*counter, shown_total, "Umnummern in Plan von LM: ", &plan, nullptr);
      }
    }
    if (progress && counter) {
      const char type = entry.item.GetTypeChar();
      const CString prefix = CString("Teste ") +
                             (type == 'R'   ? "Rezept"
                              : type == 'X' ? "BLS-Erweiterung"
                                            : "Lebensmittel") +
                             ": ";
      ShowRenameProgress(1, ++*counter, shown_total, prefix.c_str(), &entry.item, nullptr);
    }
  }
  LONG failed = 0;
  if (!affected.empty()) {
    CSitzungRec sessions(1);
    if (sessions.IsOpen() && !sessions.IsEmpty()) {
      for (const CFK& plan : affected) {
        // A session that is no longer found is passed over and does not count as failed.
        if (SessionPartsOf(plan).FindSessionIn(sessions) && !ChangeKeysInStoredPlan(window, sessions)) ++failed;
        if (counter) ++*counter;
        if (progress && counter) ShowRenameProgress(1, *counter, shown_total, "Im Plan x ", &plan, nullptr);
      }
    }
    // Each rewritten plan is listed under its new keys by its save; a plan that could not be rewritten
    // stays listed under the old ones, which it still holds.
    plan_cache::Pending().clear();
    // The saves may have added entries for new keys; Find's binary search needs them in key order
    // again.
    std::sort(plan_cache::Entries().begin(), plan_cache::Entries().end(),
              [](const RBCacheEntry& a, const RBCacheEntry& b) { return CompareKeyTexts(a.item, b.item) < 0; });
  }
  KLFoodstuffCloseReader();
  return failed;
}

void ApplyPendingKeyChanges(HWND window) {
  if (plan_cache::Pending().empty()) return;
  if (plan_cache::IsComplete()) {
    ChangeAllPlanItemsFromCache(window, 0, nullptr, nullptr);
    // When the cache named no plan for the old keys, the queue was left as it is, and the walk
    // below asks every session.
    if (plan_cache::Pending().empty()) return;
  }
  // The cache no longer tells which plans hold the old keys: every plan is asked.
  CSitzungRec sessions(1);
  if (sessions.IsOpen() && !sessions.IsEmpty() && sessions.First()) {
    do {
      // The queue is read anew for each session, so it may be cleared only after the last one. The
      // result can be dropped, because a failed save has shown its message.
      ChangeKeysInStoredPlan(window, sessions);
    } while (sessions.Next());
  }
  plan_cache::Pending().clear();
}

LONG ChangeKeyInAllPlans(HWND window, const CFK& old_key, const CFK& new_key, LONG batch, LONG* total, LONG* done) {
  // Queuing changes neither total nor done. Otherwise plan_cache::Delete below first applies
  // changes still waiting, so earlier renumberings reach the plans before this one.
  if (plan_cache::IsComplete()) {
    plan_cache::AddPending(old_key, new_key);
    return 0;
  }
  // A cache still filling may name plans under keys this walk changes: it is rebuilt by the walk.
  plan_cache::Delete();
  KLFoodstuffOpenReader();
  LONG failed = 0;
  bool bar = false;
  {
    // The block ends the writable session object before plan_cache::Complete below takes the state
    // of the session table.
    CSitzungRec sessions(1);
    if (sessions.IsOpen() && !sessions.IsEmpty()) {
      const LONG n = sessions.GetRecordCount();
      LONG c = done ? *done : 0;
      LONG counted = 0;
      LONG progress_total = n;
      if (batch) {
        // In a batch the sessions are added to the caller's total: 500 steps and 120 sessions give
        // 620. total is also the counter of noted keys and grows on during the walk, while
        // progress_total keeps the value taken here.
        if (total) *total += n;
        progress_total = total ? *total : n;
      } else if (n > kOwnBarAboveSessions) {
        KDProgressBarInit(window, 0, "Ident \xE4ndern", (old_key.GetKeyText() + " -> " + new_key.GetKeyText()).c_str());
        LastProgressPercent() = -1;
        bar = true;
        c = 0;
      }
      if (sessions.First()) {
        do {
          if (!ChangeKeyInStoredPlan({window, &sessions, &old_key, &new_key, total})) ++failed;
          if (batch || bar) {
            // Sessions are counted only in a batch or under the own bar; a small single run leaves
            // done as it was.
            ++counted;
            const CFK session = SessionKeyOfRow(sessions);
            ShowRenameProgress(1, ++c, progress_total, "in ", &session, nullptr);
          }
        } while (sessions.Next());
      }
      if (done) *done += counted;
    }
  }
  if (bar) KDProgressBarDestroy();
  if (plan_cache::Exists()) plan_cache::Complete();
  KLFoodstuffCloseReader();
  return failed;
}

// The lookup goes by the raw key text, so the map's entries must be written in that same form.
void MapChangedFoodKey(const CMapStringToString& map, CFK& out, const CFK& key) {
  CString mapped;
  if (map.Lookup(key.RawText(), mapped))
    out.SetFromText(mapped.c_str(), 0);
  else
    out = key;
}

BOOL MapChangedKeysInPlan(HWND window, CSitzungRec& session, const std::function<CFK(const CFK&)>& map) {
  return RewriteRowKeys(
      window, session,
      [&](CPlanFoodItem& item) {
        const CFK mapped = map(item.m_key);
        // A key mapped to itself is no change, so a plan without a real one is not saved.
        if (CompareKeyTexts(mapped, item.m_key) == 0) return false;
        item.m_key = mapped;
        return true;
      },
      "Fehler beim \xC4ndern von mehreren Schl\xFCssel  in Plan " + session.FKType + " " + session.FKProvider + " " +
          session.Kunden_Nr + " " + session.Sitzungs_Nr);
}

// ---- exports ----

BRUNOK_API LONG KLChangeKeyInAllPlanItems(HWND window, const char* old_code, const char* new_code, LONG batch,
                                          LONG* total, LONG* done) {
  const ExportTrace trace(__func__);
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    if (!old_code || !new_code) return 0;
    return ChangeKeyInAllPlans(window, CFK(old_code, 'b'), CFK(new_code, 'b'), batch, total, done);
  });
}

BRUNOK_API LONG KLChangeAllPlanItemsFromCache(HWND window, LONG progress, LONG* total, LONG* counter) {
  const ExportTrace trace(__func__);
  return win::GuardExport(kBrunokModule, __func__, LONG{0},
                          [&] { return ChangeAllPlanItemsFromCache(window, progress, total, counter); });
}

#pragma once
// The plan-item cache: for every foodstuff key the stored plans (session keys) that use it, filled as a
// by-product of walks over all stored plans and, once complete, answering without loading a plan. Beside
// it the key changes that wait for one pass over the plans the cache names. One cache per process; it
// is dropped (its waiting changes applied first) when another process wrote the session table since it
// became complete; a save of a stored plan in this process updates it for that plan, and so do this
// process's copies, moves and deletions of sessions.

#include <vector>

#include "common/key/foodstuff_key.h"
#include "framework/types.h"

class CPlanNode;
class CVelmoMain;

struct RBCacheEntry {
  CFK item;
  std::vector<CFK> plans;  // in the order added, without duplicates
  bool sorted = false;
};

struct PendingKeyChange {
  CFK old_key;
  CFK new_key;
};

// 1 and the node's key when it is a foodstuff row whose key the class accepts: 0 every key; 1 the key
// types ?, B, R, U, X and b with a code beginning with "0"; 2 the same with "2", "3" or "4"; 3 with any
// of these; other classes accept nothing.
BOOL GetPlanItemFoodKey(LONG kind_class, const CPlanNode* node, CFK& key);
bool KeyInKindClass(LONG kind_class, const CFK& key);

namespace plan_cache {

bool Exists();
// Complete and still true: a cache another process may have outdated is dropped here.
bool IsComplete();
// Notes that the plan uses the item; nothing once the cache is complete (AddToRBCache).
void Add(const CFK& plan, const CFK& item);
// Sorts the entries by item key and marks the cache complete, from this state of the session table.
void Complete();
// The entry of the item by binary search over a complete cache; null when there is none.
const RBCacheEntry* Find(const CFK& item);
int EntryCount();
std::vector<RBCacheEntry>& Entries();

// The plan no longer uses the item (a row deleted in the plan module); seals a cache still filling.
void RemovePlanFromItem(const CFK& plan, const CFK& item);
// The session and its plan are gone.
void RemoveSession(const CFK& session);
// The session's plan was copied over another session's (a copy of a session or client): what names the
// source names the copy now, and the copy's old plan is forgotten.
void CopySession(const CFK& from, const CFK& to);
// The session's plan stands under another key now (a move or a renumbering).
void MoveSession(const CFK& from, const CFK& to);
// Each of these, when the writes that made it are kept (CWriteUnit::AfterCommit).
void RemoveSessionOnCommit(const CFK& session);
void CopySessionOnCommit(const CFK& from, const CFK& to);
void MoveSessionOnCommit(const CFK& from, const CFK& to);
// The plan of the session was just saved as it stands: a complete cache names it for its keys now.
void NotePlanSaved(const CFK& session, const CVelmoMain& plan);

std::vector<PendingKeyChange>& Pending();
void AddPending(const CFK& old_key, const CFK& new_key);

// Applies the waiting key changes to the stored plans, then frees the cache and the changes.
void Delete();

}  // namespace plan_cache

// The waiting key changes applied to every stored plan that may hold an old key: through the cache when
// it is still true, else by walking every session (plan_key_changes.cpp).
void ApplyPendingKeyChanges(HWND window);

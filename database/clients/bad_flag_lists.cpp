// The foods of a client's protocol, optimisation result or stored plan that carry an allergen the client
// is flagged for: a test before an analysis or the planner's files, keeping the keys found in one of two
// library-wide lists until the next clearing.

#include <memory>

#include "brunok/allergy.h"
#include "brunok/food_search.h"
#include "brunok/nutrients.h"
#include "common/filter/allergen_part.h"
#include "common/filter/result_list_entry.h"
#include "core/module_tag.h"
#include "frame/library_frame.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"

namespace {

// Tests a client's foods against the allergen flags last set and keeps a copy of the key of each
// food found. TestClient loads the foods, sends them through the food filter with one allergen
// condition and fills one of the two lists, which the getters then hand out. The flags must be set
// before the test; only their address is kept, so the caller's object has to live until another
// address or null is set. A test replaces its own list and leaves the other one as it is.
const CAlFlags* g_client_allergy = nullptr;
CPointerArray* g_bad_list = nullptr;
CPointerArray* g_bad_opt_list = nullptr;

// The array holds plain pointers, so the keys are deleted one by one before it. Setting the
// caller's pointer to null makes a second call do nothing.
void FreeKeys(CPointerArray*& list) {
  if (!list) return;
  for (int i = 0; i < list->GetCount(); ++i) delete static_cast<CFK*>(list->GetAt(i));
  delete list;
  list = nullptr;
}

void FreeBadFlagLists() {
  FreeKeys(g_bad_list);
  FreeKeys(g_bad_opt_list);
}

// The initialiser runs while the library's static objects are set up and registers the freeing
// with the frame; the variable itself is never read.
[[maybe_unused]] const bool g_hook_set = [] {
  SetFrameHook(FrameHook::kFreeBadFlagLists, &FreeBadFlagLists);
  return true;
}();

bool HasAllergen(const CAlFlags& flags) {
  CAlFlags empty;
  empty.Clear();
  for (int k = 0; k < 4; ++k)
    if (flags.m_contains[k] != empty.m_contains[k] || flags.m_traces[k] != empty.m_traces[k]) return true;
  return false;
}

// Case counts: 'H' and 'h' are both stored plans, while 'e' is not one.
bool IsStoredPlanKey(const CFK& key) {
  const char type = key.GetTypeChar();
  return type == 'E' || type == 'H' || type == 'h';
}

// Returns 0 without a key or without a flagged allergen, 1 when the foods were tested and none was
// found, 2 when the list holds keys.
SHORT TestClient(HWND window, const CFK* key, SHORT list_choice, const CString* client_nutrients, LONG consumption_flag,
                 LONG* count) {
  if (!key) return 0;
  const bool optimisation = list_choice != 0 && client_nutrients;
  // A list of an earlier test that nobody cleared goes now rather than staying behind unreachable.
  CPointerArray*& target = optimisation ? g_bad_opt_list : g_bad_list;
  // This comes before the look at the flags, so a client without allergens ends with an empty list
  // instead of an earlier client's keys. A pointer fetched from the getter before this is no
  // longer valid.
  FreeKeys(target);
  target = new CPointerArray;
  if (count) *count = 0;
  if (!g_client_allergy || !HasAllergen(*g_client_allergy)) return 0;

  CKLFAllergenPart part;
  for (int k = 0; k < 4; ++k) {
    part.m_flags.m_contains[k] = g_client_allergy->m_contains[k];
    part.m_flags.m_traces[k] = g_client_allergy->m_traces[k];
  }
  part.m_flags.SetSelectorBits();
  part.m_mode = CKLFAllergenPart::kContaining;

  CPointerArray foods;
  LONG loaded = 0;
  // The key's type goes first: a stored plan is loaded as such even when client_nutrients is
  // given.
  if (IsStoredPlanKey(*key))
    loaded = KLGetQPLANbyFK(window, key, &foods, consumption_flag);
  else if (client_nutrients)
    loaded = KLGetERGVERZ(key, &foods, consumption_flag);
  else
    loaded = KLGetVERZEHR(key, &foods, consumption_flag);

  KLFoodstuffFilterSetKundeNut(client_nutrients ? client_nutrients->c_str() : nullptr);
  CPointerArray flag_conditions, hits;
  flag_conditions.Add(&part);
  CPointerArray words;
  KLFoodstuffFilter(static_cast<HWND>(-1), &foods, nullptr, &words, nullptr, &flag_conditions, key, 0, 0, 1, &hits);
  // The release has to follow the same test as the loading above, since plan foods have their own
  // release function.
  if (IsStoredPlanKey(*key))
    KLGetQPLANRemoveList(&foods);
  else
    KLDeleteResultList(&foods);
  // The number of foods loaded, not of hits: 20 foods with 3 hits give 20.
  if (count) *count = loaded;

  if (hits.GetCount() == 0) {
    BrunokFlagFilterRemoveAll(&flag_conditions);
    return 1;
  }
  // Leads to the same list as target: the optimisation list needs both a choice other than 0 and
  // client_nutrients.
  CPointerArray* receiving = list_choice == 0 ? g_bad_list : client_nutrients ? g_bad_opt_list : g_bad_list;
  for (int i = 0; i < hits.GetCount(); ++i) {
    const auto* hit = static_cast<const CKLFResultListEntry*>(hits.GetAt(i));
    if (!hit) continue;
    // The key is copied because the hit is released below; FreeKeys deletes the copy later.
    if (receiving)
      receiving->Add(new CFK(hit->m_key));
    else
      win::ShowMessageBox(0, "g_pafkBadList ist NULL", "", MB_OK);
    BrunokDeleteParle(&hits, i);
  }
  BrunokParleRemoveAll(&hits);
  BrunokFlagFilterRemoveAll(&flag_conditions);
  return 2;
}

}  // namespace

BRUNOK_API const CAlFlags* BrunokSetClientAllergie(const CAlFlags* flags) {
  // Setting null switches the test off: TestClient then returns 0 with an empty list.
  return win::GuardExport(kBrunokModule, __func__, flags, [&] { return g_client_allergy = flags; });
}

BRUNOK_API SHORT BrunokAlTestClientAndInitBadList(HWND window, const CFK* key, SHORT list_choice,
                                                  const CString* client_nutrients, LONG consumption_flag, LONG* count) {
  J(kBrunokModule, "BrunokAlTestClientAndInitBadList:begin");
  const SHORT result = win::GuardExport(kBrunokModule, __func__, SHORT{0}, [&] {
    return TestClient(window, key, list_choice, client_nutrients, consumption_flag, count);
  });
  J(kBrunokModule, "BrunokAlTestClientAndInitBadList:end");
  return result;
}

// Hands out the library's own array, null before the first test and after a clearing. The caller
// must not delete it, and the next test that uses this list frees it.
BRUNOK_API CPointerArray* BrunokAlGetBadFlaggedFoodStuffList() {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr), [] { return g_bad_list; });
}

BRUNOK_API CPointerArray* BrunokAlGetBadFlaggedFoodStuffOptList() {
  return win::GuardExport(kBrunokModule, __func__, static_cast<CPointerArray*>(nullptr), [] { return g_bad_opt_list; });
}

// Frees both lists, whichever test filled them; the frame's hook runs the same function.
BRUNOK_API void BrunokAlClearBadFlagList() {
  J(kBrunokModule, "BrunokAlClearBadFlagList:begin");
  win::GuardExport(kBrunokModule, __func__, [] { FreeBadFlagLists(); });
  J(kBrunokModule, "BrunokAlClearBadFlagList:end");
}

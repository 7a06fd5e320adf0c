/*
 * Gathers the foods of a session's stored plan in two walks over the loaded plan tree. The first
 * walk only counts the nodes, so that the second, which collects the keys, can show its progress
 * as a share of the total. The variant that takes a session key looks up the session's row and
 * passes it to the variant that takes a record.
 */
#include "protocols/planned_foods.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "common/plan/plan_headline.h"
#include "common/plan/plan_items.h"
#include "common/plan/velmo_main.h"
#include "plans/stored_plan.h"
#include "progress/progress.h"
#include "records/client_key.h"
#include "records/client_recs.h"

namespace {

constexpr int kNodesWithoutProgress = 64;

bool IsPlannedFood(const CFK& key) {
  const char type = key.GetTypeChar();
  const char art = key.GetArtChar();
  return std::string_view("?BRUXb").find(type) != std::string_view::npos &&
         (art == '0' || art == '2' || art == '3' || art == '4');
}

// Every node of the chain and of the folded children, in plan order.
template <typename Visit>
void Walk(CPlanNode* chain, Visit& visit) {
  for (CPlanNode* node = chain; node; node = node->GetNext()) {
    visit(node);
    if (auto* headline = dynamic_cast<CPlanHeadline*>(node)) Walk(headline->GetChildren(), visit);
  }
}

}  // namespace

BOOL CollectPlanFoodKeys(HWND owner, CSitzungRec& session, std::vector<CFK>& keys) {
  // A session without plan data is a success that adds nothing, unlike a plan that fails to load.
  if (session.Plan.GetSize() == 0) return 1;
  CStoredPlan stored(owner);
  CVelmoMain* plan = stored.Load(session);
  if (!plan) return 0;
  long count = 0;
  auto counter = [&](CPlanNode*) { ++count; };
  Walk(plan->GetFirst(), counter);
  const bool progress = count > kNodesWithoutProgress;
  if (progress) {
    const CFK key =
        ClientParts{session.FKType, session.FKProvider, session.Kunden_Nr, {}}.SessionKey(session.Sitzungs_Nr);
    KDProgressBarInit(owner, 0, ("Plan " + key.GetKeyText().str() + " laden").c_str(), "");
  }
  long done = 0;
  auto collect = [&](CPlanNode* node) {
    // The search covers the caller's whole vector, so keys from earlier calls are not added again
    // either.
    if (auto* food = dynamic_cast<CPlanFoodItem*>(node))
      if (IsPlannedFood(food->m_key) && std::find(keys.begin(), keys.end(), food->m_key) == keys.end())
        keys.push_back(food->m_key);
    if (progress) {
      ++done;
      // Headlines count as well as foods: with 130 nodes, the 65th sets the bar to 50. The count
      // exceeds 64 here, so the division never meets a zero.
      KDProgressBarSet(static_cast<LONG>(done * 100 / count),
                       (std::to_string(done) + " von " + std::to_string(count)).c_str());
    }
  };
  Walk(plan->GetFirst(), collect);
  if (progress) KDProgressBarDestroy();
  return 1;
}

BOOL CollectPlanFoodKeys(HWND owner, const CFK& session, std::vector<CFK>& keys) {
  CSitzungRec row(0);
  if (!row.IsOpen() || !ClientParts::Of(session).FindSessionIn(row)) return 0;
  return CollectPlanFoodKeys(owner, row, keys);
}

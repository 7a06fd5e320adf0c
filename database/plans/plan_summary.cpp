/*
 * Reduces a stored meal plan to component amounts and display lines, so that a plan can be read
 * like a single foodstuff. PreparePlanNutrients decides from the key type, the cache row and the
 * caller's wish whether a summary is needed; BuildPlanSummary then loads the plan, unfolds it and
 * walks its nodes once. The request owns the result through a raw pointer until FreePlanSummary
 * deletes it. CopyPlanLines pairs lines and amounts by position, and the walk also leaves its
 * highest headline value in the shared headline level.
 */
#include "plans/plan_summary.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "brunok/nutrients.h"
#include "brunok/plans.h"
#include "common/plan/velmo_main.h"
#include "plans/session_key.h"
#include "plans/stored_plan.h"
#include "progress/progress.h"
#include "recipes/amount_ranges.h"
#include "records/client_recs.h"
#include "records/lm_cache_rec.h"

namespace {

constexpr int kSumBarAbove = 128;

bool IsPlanType(char type) { return type == 'E' || type == 'H'; }

// The amounts must stay sorted by this comparison, or the binary search in AddItem would miss an
// existing key and insert it twice.
bool ByKeyText(const std::unique_ptr<CAmountEntry>& entry, const CFK& key) {
  return std::strncmp(entry->m_key.RawText(), key.RawText(), CFK::kTextSize) < 0;
}

std::unique_ptr<CAmountEntry> NewAmount(const CFK& key, double amount) {
  auto entry = std::make_unique<CAmountEntry>();
  entry->m_key = key;
  entry->m_amount = amount;
  entry->m_flags.Clear();
  return entry;
}

std::unique_ptr<PlanLine> NewLine(const CFK& key, LONG headline, const CString& text) {
  return std::make_unique<PlanLine>(key, headline, text, nullptr);
}

// The progress of the walk over a large plan.
class SumBar {
 public:
  SumBar(HWND window, int count) : count_(count), open_(count > kSumBarAbove) {
    if (open_) KDProgressBarInit(window, 0, "Inhaltsstoffe aufrechnen", "");
  }
  ~SumBar() {
    if (open_) KDProgressBarDestroy();
  }
  SumBar(const SumBar&) = delete;
  SumBar& operator=(const SumBar&) = delete;
  // An open bar has more than 128 items, so the division never meets a zero count; 50 of 200 gives
  // 25 percent.
  void Step(int walked) {
    if (!open_) return;
    CString text;
    text.Format("%d / %d", walked, count_);
    KDProgressBarSet(static_cast<LONG>(double(walked) / count_ * 100), text.c_str());
  }

 private:
  int count_;
  bool open_;
};

// With merge, the keys K1 100, K2 50 and K1 20 give two amounts (120 and 50), three lines and a
// total of 170; without it, three amounts stand beside the three lines.
void AddItem(PlanSummary& summary, const CPlanFoodItem& item, LONG merge) {
  const double amount = item.m_dAmount;
  if (merge) {
    auto at = std::lower_bound(summary.amounts.begin(), summary.amounts.end(), item.m_key, ByKeyText);
    if (at != summary.amounts.end() && (*at)->m_key == item.m_key)
      (*at)->m_amount += amount;
    else
      summary.amounts.insert(at, NewAmount(item.m_key, amount));
  } else {
    summary.amounts.push_back(NewAmount(item.m_key, amount));
  }
  summary.total += amount;
  summary.lines.push_back(NewLine(item.m_key, 0, item.ShownName()));
}

void AddHeadline(PlanSummary& summary, const CPlanHeadlineItem& headline, int place, LONG merge) {
  summary.lines.push_back(NewLine(CFK(nullptr, 'b'), 1, headline.m_strTitle));
  if (!merge) {
    // A heading key that names no food, so that both lists keep one element per row.
    CString label;
    label.Format("%.2d", place);
    CFK key;
    key.SetParts('U', label.c_str(), nullptr, nullptr);
    summary.amounts.push_back(NewAmount(key, 0.0));
  }
  // Keeps the maximum: headlines with 3, 1 and 5 days leave the level at 5.
  if (static_cast<SHORT>(headline.m_wDays) >= PlanHeadlineLevel())
    SetPlanHeadlineLevel(static_cast<SHORT>(headline.m_wDays));
}

}  // namespace

int IsPlanCacheRowStale(const CFK& key) {
  if (!IsPlanType(key.GetTypeChar())) return 1;
  // The entry is stored under the whole key text, an E key's as much as an H key's.
  CLmCacheRec entries(0);
  if (!entries.IsOpen() || !entries.Find(key)) return 1;
  return entries.Dirty ? 1 : 0;
}

std::unique_ptr<PlanSummary> BuildPlanSummary(HWND window, const CFK& session_key, LONG merge) {
  auto summary = std::make_unique<PlanSummary>();
  CSitzungRec session(0);
  if (!session.IsOpen() || !ClientParts::Of(session_key).FindSessionIn(session)) return summary;
  CStoredPlan stored(window);
  CVelmoMain* plan = stored.Load(session);
  if (!plan) return summary;
  summary->persons = plan->m_header.m_nValue1;
  stored.ExpandAll();
  plan->MoveCurrent(TRUE, INT_MAX, FALSE);
  // AddHeadline never lowers the level, so a value left by an earlier plan must go before the
  // walk.
  SetPlanHeadlineLevel(0);
  // Counted after unfolding, so that the bar's total includes the rows that came out of folded
  // headlines.
  const int count = plan->CountItems(plan->GetFirst());
  SumBar bar(window, count);
  int place = 0;
  for (CPlanNode* node = plan->GetFirst(); node; node = node->GetNext(), ++place) {
    if (const auto* item = dynamic_cast<const CPlanFoodItem*>(node))
      AddItem(*summary, *item, merge);
    else if (const auto* headline = dynamic_cast<const CPlanHeadlineItem*>(node))
      AddHeadline(*summary, *headline, place, merge);
    bar.Step(place + 1);
  }
  return summary;
}

int PreparePlanNutrients(HWND window, FoodstuffNutrients* request, LONG merge, bool lines_wanted) {
  // Only plans have a summary: any other key would cost a session search for nothing.
  if (!request || !IsPlanType(request->m_key.GetTypeChar())) return 0;
  const CFK& key = request->m_key;
  // Set before the early return below, so that a request without a new summary carries one person
  // as well.
  request->m_persons = 1;
  // The plan's lines come only from a summary: a caller who asks for them gets one for a clean entry too.
  if (!lines_wanted && !IsPlanCacheRowStale(key)) return 0;
  const ClientParts session = SessionPartsOf(key);
  // A missing session or plan gives an empty summary, not null: it is attached like any other,
  // with one person.
  std::unique_ptr<PlanSummary> summary = BuildPlanSummary(window, session.SessionKey(session.session), merge);
  if (!summary) return 0;
  // An earlier summary goes first; overwriting the pointer would lose it.
  FreePlanSummary(request);
  request->m_persons = summary->persons;
  request->m_plan_summary = summary.release();
  return 1;
}

int CopyPlanLines(CPointerArray* list, const FoodstuffNutrients* request) {
  if (!list || !request || !request->m_plan_summary) return 0;
  const PlanSummary& summary = *request->m_plan_summary;
  // After a merge the lists can differ in length; the shorter one bounds the walk.
  const std::size_t n = std::min(summary.amounts.size(), summary.lines.size());
  for (std::size_t i = 0; i < n; ++i) {
    const PlanLine& line = *summary.lines[i];
    const CAlFlags& flags = summary.amounts[i]->m_flags;
    DWORD words[8];
    std::copy(std::begin(flags.m_contains), std::end(flags.m_contains), words);
    std::copy(std::begin(flags.m_traces), std::end(flags.m_traces), words + 4);
    list->Add(new PlanLine(line.m_key, line.m_headline, line.m_text, words));
  }
  return 1;
}

void FreePlanSummary(FoodstuffNutrients* request) {
  if (!request) return;
  delete request->m_plan_summary;
  request->m_plan_summary = nullptr;
}

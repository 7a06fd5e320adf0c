#pragma once
// The smallest and largest amount seen per food while the planner hand-off walks a plan, each with the
// two texts (unit names) that came with it. The gram conversions of the planner's result read it; the
// planner path creates the one library-wide table and the batch reader frees it.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"

struct AmountRange {
  // The key text: "T PP CODE" when type and provider are given and neither begins with a blank, else the
  // code alone.
  static CString KeyText(const CString& type, const CString& provider, const CString& code);

  void Init(const CString& type, const CString& provider, const CString& code, double amount, const CString& text_a,
            const CString& text_b);
  void CopyFrom(const AmountRange& other) { *this = other; }

  CString m_key;
  CString m_smallest_a, m_smallest_b;
  CString m_largest_a, m_largest_b;
  double m_smallest = 0;
  double m_largest = 0;
  LONG m_count = 0;
};

class AmountRangeMap {
 public:
  // 1 when the key was new; else the entry is merged into the stored one (0).
  LONG Add(const AmountRange& entry);
  // 1 and a copy of the entry when the key is present, else 0.
  LONG Lookup(const CString& key, AmountRange& entry) const;
  const AmountRange* Find(const CString& key) const;
  int GetCount() const { return static_cast<int>(entries_.size()); }

 private:
  std::vector<std::unique_ptr<AmountRange>> entries_;
  std::unordered_map<std::string, AmountRange*> by_key_;
};

// The library-wide table of the planner path: null while no hand-off is open.
AmountRangeMap* PlanPortionList();
AmountRangeMap& CreatePlanPortionList();
void FreePlanPortionList();

// The deepest headline level of the last plan read, which the planner hand-off and the plan code keep.
SHORT PlanHeadlineLevel();
void SetPlanHeadlineLevel(SHORT level);

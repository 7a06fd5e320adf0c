/*
 * Merges the amounts of a food into one entry that keeps the smallest and the largest with their
 * texts, and holds one shared table of such entries. Init makes an entry for a single amount, Add
 * files it under its key text, and Find and Lookup read it back. CreatePlanPortionList has to run
 * before PlanPortionList gives a table.
 */
#include "recipes/amount_ranges.h"

namespace {

std::unique_ptr<AmountRangeMap> g_plan_portions;
SHORT g_headline_level = 0;

bool GivenWithoutLeadingBlank(const CString& text) { return !text.IsEmpty() && text[0] != ' '; }

}  // namespace

CString AmountRange::KeyText(const CString& type, const CString& provider, const CString& code) {
  if (GivenWithoutLeadingBlank(type) && GivenWithoutLeadingBlank(provider)) return type + " " + provider + " " + code;
  return code;
}

void AmountRange::Init(const CString& type, const CString& provider, const CString& code, double amount,
                       const CString& text_a, const CString& text_b) {
  m_key = KeyText(type, provider, code);
  m_smallest_a = m_largest_a = text_a;
  m_smallest_b = m_largest_b = text_b;
  m_smallest = m_largest = amount;
  m_count = 0;
}

LONG AmountRangeMap::Add(const AmountRange& entry) {
  const auto found = by_key_.find(entry.m_key.c_str());
  if (found == by_key_.end()) {
    // Entries are allocated singly, so the pointers in by_key_ stay valid when the vector grows.
    entries_.push_back(std::make_unique<AmountRange>(entry));
    by_key_.emplace(entry.m_key.c_str(), entries_.back().get());
    return 1;
  }
  AmountRange& stored = *found->second;
  // Only the new entry's m_smallest is compared, which fits an entry fresh from Init, where both
  // ends are equal.
  if (entry.m_smallest < stored.m_smallest) {
    stored.m_smallest = entry.m_smallest;
    stored.m_smallest_a = entry.m_smallest_a;
    stored.m_smallest_b = entry.m_smallest_b;
  }
  if (entry.m_smallest > stored.m_largest) {
    stored.m_largest = entry.m_smallest;
    stored.m_largest_a = entry.m_smallest_a;
    stored.m_largest_b = entry.m_smallest_b;
  }
  // Counts merges, not amounts: adding 50, 30 and 80 under one key leaves smallest 30, largest 80
  // and count 2.
  ++stored.m_count;
  return 0;
}

const AmountRange* AmountRangeMap::Find(const CString& key) const {
  const auto found = by_key_.find(key.c_str());
  return found == by_key_.end() ? nullptr : found->second;
}

LONG AmountRangeMap::Lookup(const CString& key, AmountRange& entry) const {
  const AmountRange* found = Find(key);
  if (!found) return 0;
  entry.CopyFrom(*found);
  return 1;
}

AmountRangeMap* PlanPortionList() { return g_plan_portions.get(); }

AmountRangeMap& CreatePlanPortionList() {
  // A second call drops the earlier table, and pointers got from it end with it.
  g_plan_portions = std::make_unique<AmountRangeMap>();
  return *g_plan_portions;
}

void FreePlanPortionList() { g_plan_portions.reset(); }

SHORT PlanHeadlineLevel() { return g_headline_level; }
void SetPlanHeadlineLevel(SHORT level) { g_headline_level = level; }

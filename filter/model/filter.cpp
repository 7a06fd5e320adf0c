/*
 * Copies filters, links them and merges a filter with everything it links to into one set of
 * search criteria. Combine prepares the merged filter, and MergeInto then walks the links depth
 * first, each filter adding its own parts before those of its links. Patterns and allergen sets
 * are gathered without duplicates, equal conditions are narrowed to their common range, and the
 * first sort key and the first summary found win. AddLink uses the same walk as a trial to reject
 * links that nest too deep.
 */
#include "model/filter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "model/merged_filter.h"
#include "win/codepage.h"

namespace {

template <typename Part>
std::unique_ptr<Part> CopyOf(const std::unique_ptr<Part>& part) {
  return part ? std::make_unique<Part>(*part) : nullptr;
}

bool HasPatternIgnoringCase(const CPointerArray& patterns, const CString& pattern) {
  for (int i = 0; i < patterns.GetCount(); ++i)
    if (win::CompareNoCaseAnsi(static_cast<const CString*>(patterns.GetAt(i))->view(), pattern.view()) == 0)
      return true;
  return false;
}

CKLFCompareValue* FindCondition(const CPointerArray& conditions, const CKLFCompareValue& condition) {
  for (int i = 0; i < conditions.GetCount(); ++i) {
    auto* known = static_cast<CKLFCompareValue*>(conditions.GetAt(i));
    if (known->IsSameCondition(condition)) return known;
  }
  return nullptr;
}

bool HasAllergenSet(const CPointerArray& parts, const CKLFAllergenPart& part) {
  for (int i = 0; i < parts.GetCount(); ++i)
    if (static_cast<const CKLFAllergenPart*>(parts.GetAt(i))->SameWords(part)) return true;
  return false;
}

}  // namespace

CKLFFilter::CKLFFilter(const CString& name) : m_name(name) {}

// Defined here because the header only declares CKLFMergedFilter, and its unique_ptr needs the
// complete type to delete it.
CKLFFilter::~CKLFFilter() = default;

void CKLFFilter::Assign(const CKLFFilter& source) {
  // Without this check, assigning a filter to itself would free its allergen part before it could
  // be copied.
  if (this == &source) return;
  m_name = source.m_name;
  m_has_pattern = source.m_has_pattern;
  m_has_kind_mask = source.m_has_kind_mask;
  m_has_condition = source.m_has_condition;
  m_has_allergen_part = source.m_has_allergen_part;
  m_has_sort_word = source.m_has_sort_word;
  m_sort_word = source.m_sort_word;
  m_links = source.m_links;
  m_pattern = CopyOf(source.m_pattern);
  m_kind_mask = CopyOf(source.m_kind_mask);
  m_condition = CopyOf(source.m_condition);
  m_allergen_part.reset();
  if (source.m_allergen_part) {
    m_allergen_part = std::make_unique<CKLFAllergenPart>();
    m_allergen_part->Assign(*source.m_allergen_part);
  }
}

void CKLFFilter::Clear() {
  m_pattern.reset();
  m_kind_mask.reset();
  m_condition.reset();
  m_allergen_part.reset();
  m_link_names.clear();
  merged_.reset();
  m_links.clear();
  m_has_pattern = m_has_kind_mask = m_has_condition = m_has_allergen_part = m_has_sort_word = 0;
  m_sort_word = 0;
}

void CKLFFilter::DeleteMergedFilter() { merged_.reset(); }

BOOL CKLFFilter::Combine(BOOL patterns_and_masks, BOOL conditions_and_sort, BOOL allergen_parts, BOOL collect_filters) {
  // An existing merged filter is reused, so pointers from GetMergedFilter stay valid while its
  // content changes. After a failure it is left partly filled.
  if (merged_)
    merged_->Reset();
  else
    merged_ = std::make_unique<CKLFMergedFilter>();
  merged_->m_use_patterns_and_masks = patterns_and_masks;
  merged_->m_use_conditions_and_sort = conditions_and_sort;
  merged_->m_use_allergen_parts = allergen_parts;
  merged_->m_collect_filters = collect_filters;
  return MergeInto(*merged_);
}

BOOL CKLFFilter::MergeInto(CKLFMergedFilter& merged) {
  // The depth is not lowered on failure: the whole combination fails.
  if (++merged.m_depth > kMaxDepth) return 0;

  if (merged.m_use_patterns_and_masks) {
    // The list gets the filter's own pattern, not a copy, so the merged result must not be used
    // once that pattern is replaced or freed.
    if (UsesPattern() && !HasPatternIgnoringCase(merged.m_patterns, *m_pattern)) merged.m_patterns.Add(m_pattern.get());
    if (UsesKindMask()) merged.m_kind_mask.NarrowBy(*m_kind_mask);
  }
  if (merged.m_use_conditions_and_sort && UsesCondition()) {
    if (CKLFCompareValue* known = FindCondition(merged.m_conditions, *m_condition)) {
      known->m_spare = 0;
      // Ranges are intersected: 5 to 20 with 10 to 30 leaves 10 to 20. A further 25 to 40 gives
      // lower 25 and upper 20, which marks the range as empty; equal limits do not.
      known->m_lower = std::max(known->m_lower, m_condition->m_lower);
      known->m_upper = std::min(known->m_upper, m_condition->m_upper);
      known->m_empty_range = known->m_lower > known->m_upper ? 1 : 0;
    } else {
      // A copy, because later filters narrow it and the filter's own condition must not change.
      merged.m_conditions.Add(new CKLFCompareValue(*m_condition));
    }
  }
  if (merged.m_use_allergen_parts && UsesAllergenPart() && !HasAllergenSet(merged.m_allergen_parts, *m_allergen_part)) {
    auto* copy = new CKLFAllergenPart;
    copy->Assign(*m_allergen_part);
    merged.m_owned_allergen_parts.Add(copy);
    merged.m_allergen_parts.Add(copy);
  }
  if (merged.m_use_conditions_and_sort && m_has_sort_word) {
    const DWORD key = m_sort_word & sort_word::kKeyMask;
    // The two halves of the word are settled separately. A filter with 0x2 that links to one with
    // 0x30001 keeps its key 2 and takes over the summary, giving 0x30002.
    if (key != 0 && (merged.m_sort_word & sort_word::kKeyMask) == 0) {
      if (key != sort_word::kByOwnValue) {
        merged.m_sort_word = (merged.m_sort_word & sort_word::kHighHalf) | (m_sort_word & sort_word::kLowHalf);
      } else if (UsesCondition()) {
        merged.m_sort_word = (merged.m_sort_word & sort_word::kHighHalf) | (m_sort_word & sort_word::kLowHalf);
        std::memcpy(merged.m_sort_nutrient, m_condition->m_nutrient, 8);
        std::memcpy(merged.m_sort_nutrient + 8, m_condition->m_reference, 8);
      }
    }
    if ((m_sort_word & sort_word::kSummaryGiven) && !(merged.m_sort_word & sort_word::kSummaryGiven))
      merged.m_sort_word = (merged.m_sort_word & sort_word::kLowHalf) | (m_sort_word & sort_word::kHighHalf);
  }
  // A filter reached over two paths is listed twice.
  if (merged.m_collect_filters) merged.m_filters.push_back(this);

  for (CKLFFilter* link : m_links)
    if (!link->MergeInto(merged)) return 0;
  // Lowered again so that sibling links start at the same depth: the limit is on nesting, not on
  // the number of filters.
  --merged.m_depth;
  return 1;
}

BOOL CKLFFilter::AddLink(CKLFFilter* filter) {
  if (filter == nullptr || std::find(m_links.begin(), m_links.end(), filter) != m_links.end()) return 0;
  m_links.push_back(filter);
  // A trial with every part switched off, which only tests the depth. It resets the merged filter,
  // so an earlier Combine must be repeated before its result is used.
  if (Combine(0, 0, 0, 0)) return 1;
  m_links.pop_back();
  return 0;
}

bool FitsOneWord(const CString& text) { return text.str().find_first_of("\t\r\n") == std::string::npos; }

// "Low_fat" and "Low fat" are the same name, "low fat" is another because case counts, and an
// empty name equals a single blank.
bool SameFilterName(const CString& a, const CString& b) {
  const auto file_form = [](const CString& name) {
    std::string form = name.str();
    for (char& c : form)
      if (c == ' ' || c == '_' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return form.empty() ? std::string(" ") : form;
  };
  return file_form(a) == file_form(b);
}

bool CKLFFilter::FitsTheTextFile() const {
  // Parts that are present are checked even when their flag is off.
  if (!FitsOneWord(m_name) || (m_pattern && !FitsOneWord(*m_pattern))) return false;
  if (m_condition && (std::isnan(m_condition->m_lower) || std::isnan(m_condition->m_upper))) return false;
  return std::all_of(m_link_names.begin(), m_link_names.end(), FitsOneWord) &&
         std::all_of(m_links.begin(), m_links.end(), [](const CKLFFilter* link) { return FitsOneWord(link->m_name); });
}

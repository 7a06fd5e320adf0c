#pragma once
// CKLFMergedFilter: a filter combined with everything it links to, as the search runs it - the narrowed
// kind mask, each pattern once, one condition per nutrient and reference, each allergen set once, and the
// sort and summary word of the first filter that gives one. Owned by the filter it was built for.

#include <vector>

#include "common/arrays/growable_arrays.h"
#include "common/filter/kind_mask.h"
#include "framework/types.h"

class CKLFFilter;

class CKLFMergedFilter {
 public:
  CKLFMergedFilter();
  ~CKLFMergedFilter();
  CKLFMergedFilter(const CKLFMergedFilter&) = delete;
  CKLFMergedFilter& operator=(const CKLFMergedFilter&) = delete;

  // Empties every list for a new combination; the sort nutrient keeps its last value.
  void Reset();

  BOOL m_use_patterns_and_masks = 0;
  BOOL m_use_conditions_and_sort = 0;
  BOOL m_use_allergen_parts = 0;
  BOOL m_collect_filters = 0;
  LONG m_depth = 0;
  CKLFKindMask m_kind_mask;
  // CString pointers into the filters' own patterns.
  CPointerArray m_patterns;
  // CKLFCompareValue copies, owned.
  CPointerArray m_conditions;
  // CKLFAllergenPart copies as the search takes them; m_owned_allergen_parts frees them.
  CPointerArray m_allergen_parts;
  std::vector<CKLFFilter*> m_filters;
  CPointerArray m_owned_allergen_parts;
  DWORD m_sort_word = 0;
  // Nutrient code and reference code of the condition that "s-own" sorts by.
  char m_sort_nutrient[16] = {};

 private:
  void FreeCopies();
};

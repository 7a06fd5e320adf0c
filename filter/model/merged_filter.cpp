/*
 * Manages the lifetime of a combination's lists: the copies are deleted, while patterns and
 * filters are merely forgotten.
 */
#include "model/merged_filter.h"

#include <cstring>

#include "common/filter/allergen_part.h"
#include "common/filter/compare_value.h"

CKLFMergedFilter::CKLFMergedFilter() { std::memcpy(m_sort_nutrient, "VC", 2); }

CKLFMergedFilter::~CKLFMergedFilter() { FreeCopies(); }

void CKLFMergedFilter::FreeCopies() {
  for (int i = 0; i < m_conditions.GetCount(); ++i) delete static_cast<CKLFCompareValue*>(m_conditions.GetAt(i));
  for (int i = 0; i < m_owned_allergen_parts.GetCount(); ++i)
    delete static_cast<CKLFAllergenPart*>(m_owned_allergen_parts.GetAt(i));
  // Emptied after the deletes, so that a later Reset or the destructor does not free the same
  // copies twice.
  m_conditions.RemoveAll();
  m_owned_allergen_parts.RemoveAll();
}

void CKLFMergedFilter::Reset() {
  FreeCopies();
  m_patterns.RemoveAll();
  m_allergen_parts.RemoveAll();
  m_filters.clear();
  m_depth = 0;
  m_sort_word = 0;
  m_kind_mask = CKLFKindMask();
}

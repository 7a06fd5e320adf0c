/*
 * Builds test data on two sides: byte strings read from or written to disk, and filter objects put
 * together from optional parts. Each setter raises the filter's flag for a part and stores the
 * part itself in the same call, so a filter does not end up with a raised flag and an empty
 * pointer. The streams are opened in binary mode and not checked, so a file that cannot be opened
 * reads as an empty string.
 */
#pragma once
// Small helpers of the filter library's tests: files in the test's data root, fixtures, and filters
// made part by part.

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "common/filter/compare_value.h"
#include "model/filter.h"
#include "model/filter_pool.h"
#include "test_paths.h"

namespace filter_test {

inline std::string PathOf(const std::string& name) {
  const char* root = std::getenv("QUILLAR_ROOT");
  // Without QUILLAR_ROOT in the environment the name "a.bin" becomes "/tmp/a.bin".
  return std::string(root != nullptr ? root : "/tmp") + "/" + name;
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

inline std::string Fixture(const char* name) { return ReadBytes(std::string(quillar_test::kFixtures) + "/" + name); }

inline CKLFCompareValue Condition(const char* nutrient, const char* reference, double lower, double upper) {
  CKLFCompareValue condition;
  condition.SetNutrient(nutrient);
  condition.SetReference(reference);
  condition.m_lower = lower;
  condition.m_upper = upper;
  return condition;
}

inline void SetCondition(CKLFFilter& filter, const CKLFCompareValue& condition) {
  filter.m_has_condition = 1;
  // The filter gets its own copy, so one condition can serve several filters.
  filter.m_condition = std::make_unique<CKLFCompareValue>(condition);
}

inline void SetPattern(CKLFFilter& filter, const char* pattern) {
  filter.m_has_pattern = 1;
  filter.m_pattern = std::make_unique<CString>(pattern);
}

inline void SetKindMask(CKLFFilter& filter, const char* kinds) {
  filter.m_has_kind_mask = 1;
  filter.m_kind_mask = std::make_unique<CKLFKindMask>();
  filter.m_kind_mask->SetFromText(kinds);
}

inline void SetSortWord(CKLFFilter& filter, DWORD word) {
  filter.m_has_sort_word = 1;
  filter.m_sort_word = word;
}

// Appends a filter of that name (made unique) and answers it.
inline CKLFFilter& Add(CKLFFilterPool& pool, const char* name) {
  // The pool takes ownership, so the filter is reached again through the index Insert returns.
  return *pool.GetAt(pool.Insert(std::make_unique<CKLFFilter>(name)));
}

}  // namespace filter_test

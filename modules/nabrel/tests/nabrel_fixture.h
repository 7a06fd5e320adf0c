/*
 * Turns short tables of numbers into the profiles and presentation records that the listing and
 * export code read. Profile fills fuzzy definitions from Set entries, while Presentation makes one
 * finished record without a profile. ExpectGolden then checks the text made from them against what
 * Golden reads.
 */
#pragma once
// What the recommendation module's tests share: a small profile and person, reference groups built by
// hand, and golden files compared byte by byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "common/fuzzy/esser.h"
#include "common/fuzzy/reference_values.h"

namespace nabrel_test {

// The reference value comes before the low one here, unlike in Presentation: {"VC", 100, 30, 200,
// 300} has ref 100 and low 30.
struct Set {
  const char* code;
  double ref, low, upper, bad;
  WORD kind = kLimitNorm;
  const char* label = "";
  WORD count = 4;
};

inline std::unique_ptr<CKDEsser> Profile(std::initializer_list<Set> sets, LONG group = 20001) {
  auto profile = std::make_unique<CKDEsser>();
  profile->m_group = group;
  for (const Set& s : sets) {
    auto definition = std::make_unique<CKDFuzzy>();
    definition->m_code = s.code;
    definition->m_ref = s.ref, definition->m_low = s.low, definition->m_upper = s.upper, definition->m_bad = s.bad;
    definition->m_kind = s.kind;
    definition->m_count = s.count;
    definition->m_label = s.label;
    // A plain back pointer; it stays valid when the unique_ptr is returned, since the profile
    // itself does not move.
    definition->m_owner = profile.get();
    definition->EnsurePresentation();
    profile->m_definitions.push_back(std::move(definition));
  }
  return profile;
}

// A file that cannot be opened gives an empty string, so the comparison fails unless the made text
// is empty too.
inline std::string Golden(const std::string& name) {
  std::ifstream in(std::filesystem::path(NABREL_FIXTURES) / name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compares with the golden file; QUILLAR_WRITE_GOLDEN=1 writes it anew from what was made.
inline void ExpectGolden(const std::string& name, const std::string& made) {
  // Being set is enough: even the value 0 makes it write.
  if (std::getenv("QUILLAR_WRITE_GOLDEN")) {
    std::ofstream(std::filesystem::path(NABREL_FIXTURES) / name, std::ios::binary) << made;
    return;
  }
  EXPECT_EQ(made, Golden(name)) << name;
}

inline CKDReferencePresentation Presentation(const char* code, const char* name, const char* unit, double low,
                                             double ref, double upper, double bad, int mode = 1, LONG kind = 0,
                                             const char* recommendation = "") {
  CKDReferencePresentation p;
  // Copies at most four bytes without the closing zero; "GJ" fills two and leaves the rest of
  // m_code as constructed.
  std::memcpy(&p.m_code, code, std::min<size_t>(4, std::strlen(code)));
  p.m_name = name;
  p.m_unit = unit;
  p.m_count = 4;
  p.m_mode = mode;
  p.m_kind = kind;
  // The mode is an index into this order: the default 1 points at ref, 2 at upper.
  p.m_values[0] = low, p.m_values[1] = ref, p.m_values[2] = upper, p.m_values[3] = bad;
  p.m_recommendation = recommendation;
  return p;
}

}  // namespace nabrel_test

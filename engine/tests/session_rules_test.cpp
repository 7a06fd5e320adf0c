// The rules a session sends by: the units the engine gets, value texts, and the expansion of derived
// nutrients into their components.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/library.h"
#include "session/planning_session.h"

namespace {

TEST(SessionRules, UnitsAsTheEngineGetsThem) {
  const struct {
    const char* unit;
    bool sent;
    const char* as;
  } kCases[] = {{"\xB5g", true, "myg"}, {"mg", true, "mg"}, {"kJ", true, "kJ"},   {"kcal", true, "kcal"},
                {"%", false, ""},       {"kj", false, ""},  {"BE", false, ""},   {"BE BLS", false, ""},
                {"", false, ""},        {nullptr, false, ""}};
  for (const auto& c : kCases) {
    CString sent;
    EXPECT_EQ(c.sent, EngineUnit(c.unit, sent)) << (c.unit ? c.unit : "null");
    if (c.sent) {
      EXPECT_STREQ(c.as, sent) << c.unit;
    }
  }
}

TEST(SessionRules, ValueTexts) {
  const struct {
    const char* text;
    float value;
  } kCases[] = {{"12,5", 12.5f}, {"12.5", 12.5f}, {"abc", 0}, {"3,5,7", 3.5f}, {"7 g", 7}, {"", 0}, {nullptr, 0}};
  for (const auto& c : kCases) EXPECT_FLOAT_EQ(c.value, ValueOfText(c.text)) << (c.text ? c.text : "null");
}

// A formula table where a component sorts before the code it belongs to and is derived itself.
const char* NestedFormula(const char* code) {
  if (std::strcmp(code, "ZZ") == 0) return "AB+ZY";
  if (std::strcmp(code, "AB") == 0) return "AA+ZX";
  if (std::strcmp(code, "AA") == 0) return "A1";
  return nullptr;
}

std::vector<LONG> ExpandedIds(CPointerArray& ids) {
  std::vector<LONG> result;
  for (int i = 0; i < ids.GetCount(); ++i) result.push_back(static_cast<LONG>(reinterpret_cast<INT_PTR>(ids[i])));
  return result;
}

TEST(SessionRules, DerivedNutrientsExpandUntilNothingIsAdded) {
  CPointerArray ids;
  ids.Add(reinterpret_cast<void*>(static_cast<INT_PTR>(PackNutrientId("ZZ"))));
  ExpandDerivedNutrients(ids, NestedFormula);
  // AB and AA sort before ZZ, the one that named them: both are expanded all the same.
  std::vector<LONG> expected;
  for (const char* code : {"A1", "AA", "AB", "ZX", "ZY", "ZZ"}) expected.push_back(PackNutrientId(code));
  const std::vector<LONG> got = ExpandedIds(ids);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected, got);
  for (const char* code : {"A1", "AA", "AB", "ZX", "ZY", "ZZ"})
    EXPECT_TRUE(HasNutrientId(ids, PackNutrientId(code))) << code;
}

}  // namespace

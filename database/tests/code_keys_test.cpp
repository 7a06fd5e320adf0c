#include "nutrients/code_keys.h"

#include <gtest/gtest.h>

#include <cstdint>

// Equal keys exactly where the case-blind comparison of texts finds the codes equal; 0 sends a code to
// that comparison.
TEST(FoldedCodeKey, CodesMeetButForTheCaseOfTheirLettersOnly) {
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"GJZB", "gjzb", true},  {"F182", "f182", true},    {"ZE", "ZE", true},       {"ZE", "ZEE", false},
      {"ZE", "ZF", false},     {"_FPS", "_fps", true},    {"ABCDEFGH", "abcdefgh", true},
      {"GP", "GP\0X", true},   {"@E", "`E", false},       {"[E", "{E", false},
  };
  for (const Case& c : cases) {
    EXPECT_NE(0u, FoldedCodeKey(c.a)) << c.a;
    EXPECT_EQ(c.same, FoldedCodeKey(c.a) == FoldedCodeKey(c.b)) << c.a << " " << c.b;
  }
  for (const char* compared_as_text : {"", "ABCDEFGHI", "Z\xC4", static_cast<const char*>(nullptr)})
    EXPECT_EQ(0u, FoldedCodeKey(compared_as_text)) << (compared_as_text ? compared_as_text : "null");
}

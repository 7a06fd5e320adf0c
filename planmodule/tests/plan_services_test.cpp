// The key under which the displays see the whole plan: a client's plan is its E key, a catering group's
// its H key, any other key a key of type b of its ident.

#include <gtest/gtest.h>

#include <string>

#include "velmo_doc.h"

namespace velmo_test {
namespace {

TEST(PlanDisplayKeyTest, AClientsPlanIsShownAsItsEKeyAndACateringGroupsAsItsHKey) {
  struct Case {
    char type;
    const char* provider;
    const char* ident;
    const char* version;
    char shown_type;
    const char* shown;
  };
  const Case cases[] = {
      {'C', "01", "00000007", "    ", 'E', "E 01 00000007     "},
      {'F', "02", "00000003", "0001", 'H', "H 02 00000003 0001"},
      {'B', "LS", "C100001", nullptr, 'b', "C100001"},
  };
  for (const Case& c : cases) {
    CFK plan_key;
    plan_key.SetParts(c.type, c.provider, c.ident, c.version);
    const CFK shown = PlanDisplayKey(plan_key);
    EXPECT_EQ(c.shown_type, shown.GetTypeChar()) << c.type;
    EXPECT_EQ(std::string(c.shown), shown.GetDisplayText().str()) << c.type;
  }
}

}  // namespace
}  // namespace velmo_test

// The exports that tell the user of a failure themselves: a failing allocation inside their work shows
// their box and gives their failure result; the next call works as before.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "brunok/own_foods.h"
#include "brunok/search_tables.h"
#include "failing_allocations.h"
#include "framework/ansi_literal.h"
#include "search_fixture.h"

namespace {

class FailureBoxes : public search_test::SearchTest {
 protected:
  void TearDown() override {
    KLRemoveLMList(&request_);
    SearchTest::TearDown();
  }
  CategoryListRequest request_;
};

TEST_F(FailureBoxes, AFailedAllocationShowsTheExportsBoxAndGivesItsFailure) {
  CFK clients;
  clients.SetParts('C', "A0", "", "    ");
  struct Case {
    const char* name;
    std::function<LONG()> call;
    LONG failure;
    std::string box;
  };
  const Case cases[] = {
      {"category list", [&] { return KLGetLMListFK(&clients, &request_); }, -1,
       "Fehler bei Brunok::KLFoodstuffGetLMListFK"},
      {"fatty acids of one own food", [] { return KLBLSExtRepairF182F183("X", "A0", "2000001"); }, 0,
       "Fehler bei Brunok::KLBLSExtRepairF182F183\n\nSchlüssel: 2000001"_ansi},
      {"fatty acids of all own foods", [] { return KLBLSExtRepairF182F183("X", "A0", nullptr); }, 0,
       "Fehler bei Brunok::KLBLSExtRepairF182F183\n\nSchlüssel: "_ansi},
  };
  // Each allocation of the call fails in turn until one fails where the export itself meets it (the
  // engine answers its own with a table that did not open).
  for (const Case& c : cases) {
    const size_t before = boxes_.boxes().size();
    LONG result = 0;
    for (int skip = 0; skip < 5000 && boxes_.boxes().size() == before; ++skip) {
      KLRemoveLMList(&request_);
      failing_allocations::FailOnce(skip);
      result = c.call();
      failing_allocations::FailOnce(-1);
    }
    ASSERT_EQ(before + 1, boxes_.boxes().size()) << c.name;
    EXPECT_EQ(c.failure, result) << c.name;
    EXPECT_EQ(c.box, boxes_.boxes().back().text.c_str()) << c.name;
  }
  KLRemoveLMList(&request_);
  EXPECT_EQ(2, KLGetLMListFK(&clients, &request_)) << "the fixture's two clients";
}

}  // namespace

#include <gtest/gtest.h>

#include "nutrients/foodstuff_search.h"
#include "records/search_recs.h"
#include "search_fixture.h"

namespace {

class SearchVersion : public records_test::RecordTest {};

}  // namespace

// A row written without a food table version reads back blank and passes the version test as such.
TEST_F(SearchVersion, ARowWrittenWithABlankVersionReadsBackBlank) {
  ASSERT_TRUE(CreateEveryTable());
  ASSERT_TRUE(search_test::AddShortRow('B', "B101001", "Weizenmehl", 0, true));
  ASSERT_TRUE(search_test::AddShortRow('B', "B101002", "Roggenmehl", 0, false));
  const struct {
    const char* ident;
    BOOL blank;
    BOOL passes;
  } cases[] = {{"01001", 1, 1}, {"01002", 0, 0}};
  for (const auto& c : cases) {
    CBlsKurzRec row(0);
    ASSERT_TRUE(row.FindKey5("B", "LS", "B", "1", c.ident)) << c.ident;
    EXPECT_EQ(c.blank, row.VersionBlank) << c.ident;
    EXPECT_EQ(c.passes, PassesVersionTest(row, 0)) << c.ident;
  }
}

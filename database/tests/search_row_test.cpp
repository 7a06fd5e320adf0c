/*
 * Checks how a food's key, name and version become a row of the search table, first through
 * WriteSearchRow with the rows read back, then through ComposeSearchRow on a record in memory. The
 * writing test runs the newer layout before the older, and closes the writing record before it
 * opens another to read.
 */
#include "search/search_row.h"

#include "nutrient_fixture.h"
#include "records/search_recs.h"
#include "records_support.h"

namespace {

class SearchRow : public records_test::RecordTest {};

}  // namespace

TEST_F(SearchRow, WritesOneRowPerFoodInBothLayouts) {
  for (int layout : {2, 1}) {  // the older shape replaces the newer
    SCOPED_TRACE(layout);
    ASSERT_TRUE(CreateEveryTable());
    if (layout == 1) {
      // Keeping only fields 3 to 7 drops the type and provider columns, which makes the table
      // report layout 1.
      ASSERT_TRUE(nutrient_fixture::MakeOlder(103002, nutrient_fixture::Fields({{3, 7}}), {1, 2, 3}));
    }
    const CFK own = nutrient_fixture::Own(layout, "2000001");
    {
      CBlsKurzRec table(1);
      ASSERT_EQ(layout, table.GetLayoutMode());
      ASSERT_EQ(1, WriteSearchRow(table, own, "Apfelmus"));
      ASSERT_EQ(1, WriteSearchRow(table, nutrient_fixture::Recipe(layout, "0100001"), "Teig"));
      ASSERT_EQ(1, WriteSearchRow(table, own, "Apfelmus, neu", 2)) << "the second write modifies";
    }
    CBlsKurzRec table(0);
    // Three writes leave two rows, since two of them had the same key.
    EXPECT_EQ(2, table.GetRecordCount());
    // Rows come in key order, so the recipe of kind "0" precedes the own food, although it was
    // written second.
    ASSERT_EQ(1, table.First());
    EXPECT_EQ(CString("0"), table.Art);
    ASSERT_EQ(1, table.Next());
    EXPECT_EQ(CString(layout == 2 ? "X" : ""), table.FKType);
    EXPECT_EQ(CString(layout == 2 ? "A0" : ""), table.FKProvider);
    EXPECT_EQ(CString("2"), table.Art);
    EXPECT_EQ(CString("0"), table.Gruppe);
    EXPECT_EQ(CString("00001"), table.Ident);
    EXPECT_EQ(CString("Apfelmus, neu"), table.ST);
    EXPECT_EQ(2, table.Version);
  }
}

TEST_F(SearchRow, ComposingLeavesNoStaleColumnsOfAnotherFood) {
  ASSERT_TRUE(CreateEveryTable());
  CBlsKurzRec row(1);
  ComposeSearchRow(row, nutrient_fixture::FoodKey(2, "B101001"), "Weizenmehl");
  EXPECT_EQ(CString("B"), row.FKType);
  EXPECT_EQ(CString("LS"), row.FKProvider);
  EXPECT_EQ(kSearchRowVersion, row.Version);
  CFK older;
  older.SetFromText("S101001", 'b');
  // Same record as before: "B" and "LS" must be cleared, not merely left unset. "S101001" splits
  // into kind "S", group "1" and ident "01001".
  ComposeSearchRow(row, older, "Zucker", 1);
  EXPECT_EQ(CString(""), row.FKType) << "a key of the older layout has no type column";
  EXPECT_EQ(CString("S"), row.Art);
  EXPECT_EQ(CString("01001"), row.Ident);
  EXPECT_EQ(1, row.Version);
}

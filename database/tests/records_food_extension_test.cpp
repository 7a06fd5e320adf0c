/*
 * Stores and reads rows of the food extension, change and ingredient tables in their older and
 * newer shapes. The field count of a table decides the layout a record picks on opening, and the
 * layout decides which members reach the table. A member without a column is handled in two ways:
 * flag groups and the optional ingredient fields read as empty, whereas the key type of a change
 * row keeps what it held before.
 */
#include "records/food_extension_recs.h"
#include "records/recipe_recs.h"
#include "records_support.h"

using records_test::Join;
using records_test::MakeFirst;
using records_test::MakeShaped;
using records_test::Range;

namespace {

constexpr LONG kBlsExtS = 100000;
constexpr LONG kBlsAend = 10100004;
constexpr LONG kRezZut = 100004;
constexpr LONG kRezRez = 100003;

class FoodExtensionRecords : public records_test::RecordTest {};

}  // namespace

TEST_F(FoodExtensionRecords, BothFlagGroupsRoundTripInTheNewerLayout) {
  MakeFirst(kBlsExtS, 12);
  {
    CBlsExtSRec rec(1);
    ASSERT_EQ(2, rec.GetLayoutMode());
    EXPECT_TRUE(rec.StoresContains() && rec.StoresTraces());
    rec.Code = "2000001";
    rec.FoodName = "Apfelmus";
    // The selector bit of word 1 is added on writing, so 0x10 reads back as 0x12.
    rec.Flags.m_contains[1] = 0x10;
    rec.Flags.m_traces_text = "ignored";  // the words count, not the text
    ASSERT_EQ(1, rec.Insert());
    rec.Code = "2000002";
    // The record object is used again, so without clearing it the second row would carry the first
    // row's flags.
    rec.Flags.Clear();
    ASSERT_EQ(1, rec.Insert());
  }
  CBlsExtSRec rec(0);
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(0x12u, rec.Flags.m_contains[1]);
  EXPECT_EQ(CAlFlags().m_traces_text, rec.Flags.m_traces_text);
  ASSERT_EQ(1, rec.Next());
  EXPECT_EQ(CAlFlags().m_contains_text, rec.Flags.m_contains_text) << "a cleared set stores the empty groups";
}

TEST_F(FoodExtensionRecords, GroupsWithoutAColumnReadAsEmptyOnEveryRow) {
  for (int fields : {5, 6}) {
    SCOPED_TRACE(fields);
    // The 6 counts the known columns; four unknown ones follow, so that table is ten wide. For 5
    // it is made again without field 11, the column of the contains group.
    MakeShaped(kBlsExtS, Join({{3, 4, 8, 9, 10, 11}, {0, 0, 0, 0}}));
    if (fields == 5) MakeShaped(kBlsExtS, {3, 4, 8, 9, 10});
    CBlsExtSRec rec(1);
    ASSERT_EQ(1, rec.GetLayoutMode());
    EXPECT_EQ(fields == 6, rec.StoresContains());
    EXPECT_FALSE(rec.StoresTraces());
    rec.Code = "2000001";
    rec.Flags.m_contains[0] = 0x21;
    rec.Flags.m_traces[2] = 0x44;  // the layout has no column for it
    ASSERT_EQ(1, rec.Insert());
    // Reads into the object that was just written. The 0x44 in word 2 must give way to the bare
    // selector bit 4, because there is no traces column to read it from.
    ASSERT_EQ(1, rec.First());
    EXPECT_EQ(4u, rec.Flags.m_traces[2]) << "no traces of the text built for writing";
    EXPECT_EQ(fields == 6 ? 0x21u : 1u, rec.Flags.m_contains[0]);
  }
}

// Eleven fields already select the newer layout, but that one needs the twelfth for the traces
// group, so the insert fails.
TEST_F(FoodExtensionRecords, AnElevenFieldExtensionTableCannotBeWritten) {
  MakeFirst(kBlsExtS, 11);
  CBlsExtSRec rec(1);
  EXPECT_EQ(2, rec.GetLayoutMode());
  rec.Code = "2000001";
  EXPECT_EQ(0, rec.Insert());
}

TEST_F(FoodExtensionRecords, ChangeRowsKeepTheirCopiesAndTheKeyInTheOlderLayout) {
  for (int fields : {11, 13}) {
    SCOPED_TRACE(fields);
    if (fields == 11)
      MakeShaped(kBlsAend, Range(3, 13));
    else
      MakeFirst(kBlsAend, 13);
    {
      CBlsAendRec rec(1);
      rec.FKType = "B";
      rec.Art = "B";
      rec.Ident = "01011";
      rec.NameChanged = 1;
      rec.UserName = "Mein Apfel";
      rec.ThirdFlag = -2;
      rec.UnitPlural = "Scheiben";
      ASSERT_EQ(1, rec.Insert());
    }
    CBlsAendRec rec(0);
    // Set before reading to tell "read as empty" from "not touched": with 11 fields the value
    // survives First().
    rec.FKType = "vorher";
    ASSERT_EQ(1, rec.First());
    EXPECT_EQ(fields == 13 ? CString("B") : CString("vorher"), rec.FKType);
    EXPECT_EQ(1, rec.NameChanged);
    EXPECT_EQ(-2, rec.ThirdFlag);
    EXPECT_EQ(CString("Scheiben"), rec.UnitPlural);
  }
}

TEST_F(FoodExtensionRecords, IngredientsCarryTheOptionalGroupOnlyWithEighteenFields) {
  for (int fields : {12, 17, 18}) {
    SCOPED_TRACE(fields);
    // no
    if (fields == 12)
      MakeShaped(kRezZut, Join({Range(3, 6), Range(9, 12), {0, 0, 0, 0}}));
    else
      MakeFirst(kRezZut, fields);
    {
      CRezZutRec rec(1);
      ASSERT_EQ(fields == 12 ? 1 : 2, rec.GetLayoutMode());
      rec.Art = "0";
      rec.Ident = "R1";
      rec.Sequence = 1;
      rec.ZIdent = "01011";
      // The amount is marked blank and Wert16 is never set, so both blank marks have to come back
      // as 1 in all three shapes.
      rec.m_blank_amount = 1;
      rec.Wert15 = 3;
      rec.SvlNumber = 9;
      ASSERT_EQ(1, rec.Insert());
    }
    CRezZutRec rec(0);
    ASSERT_EQ(1, rec.First());
    EXPECT_EQ(CString("01011"), rec.ZIdent);
    EXPECT_EQ(1, rec.m_blank_amount);
    EXPECT_EQ(1, rec.m_wert16_blank);
    // Seventeen fields are the newer layout too, but without the optional group, so its values are
    // dropped and read as 0.
    EXPECT_DOUBLE_EQ(fields == 18 ? 3.0 : 0.0, rec.Wert15);
    EXPECT_EQ(fields == 18 ? 9 : 0, rec.SvlNumber);
  }
  // For recipe rows the border between the layouts lies between 13 and 14 fields.
  for (int fields : {13, 14}) {
    MakeFirst(kRezRez, fields);
    CRezRezRec rec(1);
    EXPECT_EQ(fields == 14 ? 2 : 1, rec.GetLayoutMode()) << fields;
  }
}

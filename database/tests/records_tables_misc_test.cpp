/*
 * Checks how small record classes treat tables of different field counts, blank values and
 * read-only opening. Each test makes its table with MakeFirst or MakeShaped, mostly writes a row
 * through a record constructed with 1, and reads it through a second one constructed with 0. Some
 * reading records get a wrong value first, so that a result can only come from First.
 */
#include "records/indicator_recs.h"
#include "records/result_recs.h"
#include "records/search_recs.h"
#include "records/unit_recs.h"
#include "records_support.h"

using records_test::MakeFirst;
using records_test::MakeShaped;

namespace {

class SmallRecords : public records_test::RecordTest {};

}  // namespace

TEST_F(SmallRecords, UnitRowsAreInterchangeableBetweenMassAndVolume) {
  MakeFirst(10100007, 5);
  MakeFirst(10100008, 5);
  {
    CBlsVuRec rec(1);
    rec.UnitId = 4;
    rec.ShortName = "ml";
    rec.Singular = "Milliliter";
    rec.Grams = 1.25;
    ASSERT_EQ(1, rec.Insert());
  }
  CBlsVuRec rec(0);
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(4, rec.UnitId);
  EXPECT_EQ(CString("ml"), rec.ShortName);
  EXPECT_DOUBLE_EQ(1.25, rec.Grams);
}

TEST_F(SmallRecords, AServingTableOfSevenFieldsCannotBeRead) {
  MakeFirst(10100009, 8);
  {
    CBlsSrvlRec rec(1);
    EXPECT_EQ(-1, rec.UnitId);
    EXPECT_DOUBLE_EQ(11.1, rec.Grams);
    ASSERT_EQ(1, rec.Insert());
  }
  // The table is made anew with one field fewer once the first record has gone out of scope. The
  // same kind of insert that succeeded with eight fields now returns 0.
  MakeFirst(10100009, 7);
  CBlsSrvlRec rec(1);
  EXPECT_EQ(0, rec.Insert());
}

TEST_F(SmallRecords, AKitchenUnitWithABlankIdReadsAsZero) {
  MakeFirst(10100006, 3);
  {
    CBlsKuRec rec(1);
    rec.UnitId = 0;
    rec.Singular = "Tasse";
    ASSERT_EQ(1, rec.Insert());
  }
  CBlsKuRec rec(0);
  // Were the field skipped on reading, this 5 would still be there instead of the stored 0.
  rec.UnitId = 5;
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(0, rec.UnitId);
  EXPECT_EQ(CString("Tasse"), rec.Singular);
}

TEST_F(SmallRecords, ResultRowsReadTheOptionalFieldsByFieldCount) {
  for (int fields : {16, 17, 18}) {
    SCOPED_TRACE(fields);
    MakeFirst(10102002, fields);
    {
      CErgVerzRec rec(1);
      ASSERT_EQ(2, rec.GetLayoutMode());
      rec.KeyText = "B601011";
      rec.Amount2 = 12.5;
      rec.Wert15 = 1;
      rec.Text16 = "neu";
      rec.SvlNumber = 3;
      rec.NameNumber = 4;
      ASSERT_EQ(1, rec.Insert());
    }
    CErgVerzRec rec(0);
    rec.Text16 = "alt";
    ASSERT_EQ(1, rec.First());
    EXPECT_DOUBLE_EQ(12.5, rec.Amount2);
    EXPECT_DOUBLE_EQ(fields > 16 ? 1.0 : 0.0, rec.Wert15);
    // With 16 fields the text keeps what the record held before, "alt", whereas the numbers
    // without a field come back as 0. Code that reuses a record across tables has to reckon with
    // this difference.
    EXPECT_EQ(fields > 16 ? CString("neu") : CString("alt"), rec.Text16);
    EXPECT_EQ(fields > 16 ? 3 : 0, rec.SvlNumber);
    EXPECT_EQ(fields > 17 ? 4 : 0, rec.NameNumber);
  }
}

TEST_F(SmallRecords, ANewMeasuredValueIsStoredBlank) {
  MakeFirst(10100016, 7);
  {
    CZIndiDatRec rec(1);
    EXPECT_EQ(-1, rec.Unit);
    rec.Category = "RR";
    ASSERT_EQ(1, rec.Insert());
  }
  CZIndiDatRec rec(0);
  // InitNew is not called here: the blank state comes from the new record itself. Clearing the
  // flag first proves that the 1 is read from the row.
  rec.m_blank_value = 0;
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(1, rec.m_blank_value);
  EXPECT_EQ(-1, rec.Unit);
}

TEST_F(SmallRecords, AShortListOfFiveFieldsIsReadInTheOlderLayout) {
  MakeShaped(103002, {3, 4, 5, 6, 7});
  {
    CBlsKurzRec rec(1);
    ASSERT_EQ(1, rec.GetLayoutMode());
    rec.Art = "B";
    rec.Gruppe = "6";
    rec.Ident = "01011";
    rec.Version = 2;
    rec.ST = "Apfel roh";
    ASSERT_EQ(1, rec.Insert());
  }
  CBlsKurzRec rec(0);
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(2, rec.Version);
  EXPECT_EQ(CString("Apfel roh"), rec.ST);
  EXPECT_EQ(CString("01011"), rec.Ident);
}

TEST_F(SmallRecords, ASearchTableRecordOpenedReadOnlyWritesNothing) {
  MakeFirst(103000, 7);
  // Constructed with 0 the record still opens, but Insert returns 0 and the table stays empty.
  CArtenRec rec(0);
  ASSERT_TRUE(rec.IsOpen());
  rec.Art = "B";
  EXPECT_EQ(0, rec.Insert());
  EXPECT_EQ(1, rec.IsEmpty());
}

/*
 * Writes one row into a table of a given shape, reads it back through a fresh record and checks
 * which fields survived. MakeFirst builds the current layout cut to a number of fields, MakeShaped
 * an older one with filler columns. GetLayoutMode is checked before values are set, since the
 * layout decides which of them have a column to go to.
 */
#include "records/protocol_recs.h"
#include "records_support.h"

using records_test::Join;
using records_test::MakeFirst;
using records_test::MakeShaped;
using records_test::Range;

namespace {

constexpr LONG kVerzehr = 10100001;
constexpr LONG kStddPlan = 10100002;
constexpr LONG kStddPos = 10100003;

class ProtocolRecords : public records_test::RecordTest {};

}  // namespace

TEST_F(ProtocolRecords, ConsumptionRowsRoundTripInEveryFieldCount) {
  struct Case {
    int fields;
    LONG layout;
    bool portion;  // the trailing group 22, 23, 26, 27
  };
  // The 16-field case is the older shape: field 3, the eleven fields 7 to 17 and four fillers. The
  // other counts cut the current layout short, and only 27 fields reach the whole trailing group.
  for (const Case& c : {Case{16, 1, false}, Case{17, 2, false}, Case{26, 2, false}, Case{27, 2, true}}) {
    SCOPED_TRACE(c.fields);
    if (c.layout == 1)
      MakeShaped(kVerzehr, Join({{3}, Range(7, 17), {0, 0, 0, 0}}));
    else
      MakeFirst(kVerzehr, c.fields);
    {
      CVerzehrRec rec(1);
      ASSERT_EQ(c.layout, rec.GetLayoutMode());
      rec.OwnerType = "C";
      rec.OwnerNumber = "0000042";
      rec.FKType = "B";
      rec.FKProvider = "LS";
      rec.Art = "B";
      rec.Gruppe = "6";
      rec.Ident = "01011";
      rec.Amount = 150;
      rec.LimitA = 0;
      rec.m_blankA = 1;
      rec.LimitB = 80;
      rec.Position = 3;
      rec.FormulaA = "IST*2";
      rec.Text22 = "Zusatz";
      rec.SvlNumber = 20000001;
      rec.NameNumber = 2;
      ASSERT_EQ(1, rec.Insert());
    }
    CVerzehrRec rec(0);
    // A leftover value: where the table has no such field, First has to reset it to 0 rather than
    // leave the 5.
    rec.SvlNumber = 5;
    ASSERT_EQ(1, rec.First());
    EXPECT_DOUBLE_EQ(150, rec.Amount);
    EXPECT_EQ(1, rec.m_blankA);
    EXPECT_EQ(0, rec.m_blankB);
    EXPECT_DOUBLE_EQ(80, rec.LimitB);
    EXPECT_EQ(3, rec.Position);
    EXPECT_EQ(CString("IST*2"), rec.FormulaA);
    EXPECT_EQ(1, rec.m_wert23_blank) << "field 23 stays blank";
    EXPECT_EQ(c.portion ? 20000001 : 0, rec.SvlNumber);
    EXPECT_EQ(c.portion ? 2 : 0, rec.NameNumber);
    EXPECT_EQ(c.portion ? CString("Zusatz") : CString(), rec.Text22);
    // The older shape has no columns for type and provider, so the key text consists of art,
    // gruppe and ident alone.
    EXPECT_EQ(c.layout == 2 ? CString("B LS B601011") : CString("B601011"), rec.GetFoodKeyText());
  }
}

TEST_F(ProtocolRecords, StandardPositionsRoundTripInBothLayouts) {
  for (int fields : {10, 17}) {
    SCOPED_TRACE(fields);
    if (fields == 10)
      MakeShaped(kStddPos, Join({{3, 4}, Range(7, 11), {0, 0, 0}}));
    else
      MakeFirst(kStddPos, 17);
    {
      CStddPosRec rec(1);
      ASSERT_EQ(fields == 17 ? 2 : 1, rec.GetLayoutMode());
      rec.PlanType = "S";
      rec.PlanIdent = "Basis";
      rec.Position = 2;
      rec.Ident = "01011";
      rec.FormulaB = "100";
      rec.Wert13 = 4.5;
      rec.m_wert13_blank = 0;
      rec.SvlNumber = 7;
      ASSERT_EQ(1, rec.Insert());
    }
    CStddPosRec rec(0);
    ASSERT_EQ(1, rec.First());
    EXPECT_EQ(CString("Basis"), rec.PlanIdent);
    EXPECT_EQ(fields == 17 ? CString("S") : CString(), rec.PlanType);
    EXPECT_EQ(2, rec.Position);
    EXPECT_EQ(CString("100"), rec.FormulaB);
    // A column the table lacks comes back blank with the value 0, although the writing record held
    // 4.5.
    EXPECT_EQ(fields == 17 ? 0 : 1, rec.m_wert13_blank);
    EXPECT_DOUBLE_EQ(fields == 17 ? 4.5 : 0.0, rec.Wert13);
    EXPECT_EQ(fields == 17 ? 7 : 0, rec.SvlNumber);
  }
}

TEST_F(ProtocolRecords, AStandardProtocolOfThreeFieldsKeepsOnlyItsIdent) {
  MakeShaped(kStddPlan, {3, 0, 0});
  {
    CStddPlanRec rec(1);
    EXPECT_EQ(1, rec.GetLayoutMode());
    rec.FKType = "S";
    rec.Ident = "Basis";
    ASSERT_EQ(1, rec.Insert());
  }
  CStddPlanRec rec(0);
  // The table is made without a key, so the row may come from either call; First runs only when
  // FindKey1 finds nothing.
  ASSERT_EQ(1, rec.FindKey1("Basis") || rec.First());
  EXPECT_EQ(CString("Basis"), rec.Ident);
  EXPECT_TRUE(rec.FKType.IsEmpty());
}

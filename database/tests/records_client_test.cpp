/*
 * Writes client and session rows into tables of different widths and reads them back, to fix which
 * fields each layout stores and what a missing or blank one reads as. A test shapes the table,
 * inserts through one record object and reads through another, so that the values come from the
 * table and not from memory. Blank dates differ by table: a client's birthday stays blank in
 * storage, while a session's date is replaced by the earliest one and written back that way.
 */
#include "records/client_recs.h"
#include "records_support.h"

using records_test::Join;
using records_test::MakeFirst;
using records_test::MakeShaped;
using records_test::Range;

namespace {

constexpr LONG kKunde = 10100000;
constexpr LONG kSitzung = 10100005;

// The older client layout: no key type and provider, no birthday (a column of its own at 10 instead),
// none of the fields 21, 22, 32 to 38.
std::vector<int> OlderClient(int fields) {
  std::vector<int> all = Join({Range(3, 11), {0}, Range(13, 20), Range(23, 31)});
  all.resize(fields);
  return all;
}

class ClientRecords : public records_test::RecordTest {};

}  // namespace

TEST_F(ClientRecords, ClientRowsRoundTripInEveryFieldCount) {
  struct Case {
    int fields;
    LONG layout;
    bool sex;          // the sex field is stored
    bool texts32;      // the texts 32 to 36
    bool phones;       // fields 37 and 38
    bool blank_stays;  // a blank number of field 14 is written back blank
  };
  // Each wider table adds one group. The step from 25 to 26 brings field 30, the sex; 36 and 38
  // bring the texts and the phones.
  const Case cases[] = {{25, 1, false, false, false, true},
                        {26, 1, true, false, false, true},
                        {31, 2, true, false, false, false},
                        {36, 2, true, true, false, false},
                        {38, 2, true, true, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fields);
    if (c.layout == 1)
      MakeShaped(kKunde, OlderClient(c.fields));
    else
      MakeFirst(kKunde, c.fields);
    {
      CKundeRec rec(1);
      ASSERT_TRUE(rec.IsOpen());
      EXPECT_EQ(c.layout, rec.GetLayoutMode());
      rec.FKType = "C";
      rec.FKProvider = "A0";
      rec.Kunden_Nr = "0000042";
      rec.Name =
          "M\xFC"
          "ller";
      rec.Kennung = -7;    // travels through the 16-bit field
      // 70000 - 65536 = 4464 is what comes back.
      rec.Wert24 = 70000;  // keeps only the low 16 bits
      rec.Wert14 = 0;
      rec.m_wert14_blank = 1;
      rec.Wert15 = 2.5;
      rec.Notiz = "Notiz";
      rec.Sex = 1;
      rec.EMail = "T32";
      rec.Mobil = "0171";
      ASSERT_EQ(1, rec.Insert());
    }
    CKundeRec rec(0);
    ASSERT_EQ(1, rec.First());
    EXPECT_EQ(CString("M\xFC"
                      "ller"),
              rec.Name);
    EXPECT_EQ(CString("0000042"), rec.Kunden_Nr);
    // The older layout has no column for the key type, so a fresh record keeps it empty.
    EXPECT_EQ(c.layout == 2 ? CString("C") : CString(), rec.FKType);
    EXPECT_EQ(-7, rec.Kennung);
    EXPECT_EQ(static_cast<SHORT>(70000 & 0xFFFF), rec.Wert24);
    EXPECT_DOUBLE_EQ(2.5, rec.Wert15);
    // The newer layout stores the 0 itself, so the blank mark is lost on the way.
    EXPECT_EQ(c.blank_stays ? 1 : 0, rec.m_wert14_blank);
    EXPECT_EQ(CString("Notiz"), rec.Notiz);
    // -1 means the table has no sex field, which keeps it apart from a stored value.
    EXPECT_EQ(c.sex ? 1 : -1, rec.Sex);
    EXPECT_EQ(c.texts32 ? CString("T32") : CString(), rec.EMail);
    EXPECT_EQ(c.phones ? CString("0171") : CString(), rec.Mobil);
  }
}

TEST_F(ClientRecords, ABlankBirthdayStaysBlankAndCountsAs1900) {
  MakeFirst(kKunde, 38);
  {
    // The birthday is left unset, which is enough for the row to store a blank one.
    CKundeRec rec(1);
    rec.Kunden_Nr = "1";
    ASSERT_EQ(1, rec.Insert());
  }
  {
    CKundeRec rec(1);
    ASSERT_EQ(1, rec.First());
    EXPECT_EQ(0, rec.Birthday);
    EXPECT_EQ(1, rec.m_birthday_blank);
    // The replacement day is handed out by this call alone; the Birthday member stays 0, so the
    // Modify() below cannot store it.
    EXPECT_EQ(CKundeRec::kEarliestBirthday, rec.BirthdayForUse());
    rec.Name = "Neu";
    ASSERT_EQ(1, rec.Modify());
  }
  {
    CKundeRec rec(1);
    ASSERT_EQ(1, rec.First());
    EXPECT_EQ(0, rec.Birthday) << "a modify must not store the clamped day";
    EXPECT_EQ(1, rec.m_birthday_blank);
    // The blank mark read from the row is still 1 here; a day other than 0 is stored all the same.
    rec.Birthday = 2440000;
    ASSERT_EQ(1, rec.Modify());
  }
  CKundeRec rec(0);
  ASSERT_EQ(1, rec.First());
  EXPECT_EQ(2440000, rec.Birthday);
  EXPECT_EQ(0, rec.m_birthday_blank);
  EXPECT_EQ(2440000, rec.BirthdayForUse());
}

TEST_F(ClientRecords, SessionRowsRoundTripWithAndWithoutTheOptionalFields) {
  for (int fields : {37, 45}) {
    SCOPED_TRACE(fields);
    MakeFirst(kSitzung, fields);
    {
      CSitzungRec rec(1);
      ASSERT_TRUE(rec.IsOpen());
      rec.FKType = "C";
      rec.Kunden_Nr = "0000042";
      rec.Sitzungs_Nr = "1";
      rec.Wert18 = -3;
      rec.Wert19 = 0;
      rec.m_wert19_blank = 1;
      rec.Groesse = 0;
      rec.m_groesse_blank = 1;  // written as its value
      rec.Planname = "Woche";
      rec.KestilWert1 = 1.5;
      rec.KestilWert2 = 2.0;
      rec.MaxMarke = 4;
      rec.KestilWert4 = 9.25;
      ASSERT_EQ(1, rec.Insert());
    }
    CSitzungRec rec(0);
    // A value left over from before must not survive: in the table of 37 fields First() sets it to
    // 0.
    rec.KestilWert4 = 77;
    ASSERT_EQ(1, rec.First());
    EXPECT_EQ(-3, rec.Wert18);
    EXPECT_EQ(1, rec.m_wert19_blank);
    EXPECT_EQ(0, rec.m_groesse_blank);
    EXPECT_EQ(CString("Woche"), rec.Planname);
    EXPECT_EQ(CSitzungRec::kEarliestDate, rec.Datum) << "a blank date reads as the earliest";
    EXPECT_EQ(CSitzungRec::kEarliestDate, rec.DateForUse());
    // Without the optional fields the record falls back to 10 and 8 for the first two values and
    // to 0 for the others.
    EXPECT_DOUBLE_EQ(fields == 45 ? 1.5 : 10.0, rec.KestilWert1);
    EXPECT_DOUBLE_EQ(fields == 45 ? 2.0 : 8.0, rec.KestilWert2);
    EXPECT_EQ(fields == 45 ? 4 : 0, rec.MaxMarke);
    EXPECT_DOUBLE_EQ(fields == 45 ? 9.25 : 0.0, rec.KestilWert4);
  }
}

// An undated session (or one dated before 2000) is written back with the earliest date, never with the
// 1 January 1970 a blank date stands for.
TEST_F(ClientRecords, ABlankOrEarlySessionDateIsWrittenAsTheEarliestAcrossAModify) {
  // Dates count seconds from 1970, so 86400 * 365 is 1 January 1971, a real date that still lies
  // before the earliest.
  for (LONG stored : {0, 86400 * 365}) {
    SCOPED_TRACE(stored);
    MakeFirst(kSitzung, 45);
    {
      CSitzungRec rec(1);
      rec.Sitzungs_Nr = "1";
      rec.Datum = stored;
      ASSERT_EQ(1, rec.Insert());
    }
    {
      CSitzungRec rec(1);
      ASSERT_EQ(1, rec.First());
      EXPECT_EQ(CSitzungRec::kEarliestDate, rec.Datum);
      rec.Planname = "anders";
      // Only the plan name was changed, yet the date replaced on reading is stored with it, so the
      // row is no longer blank.
      ASSERT_EQ(1, rec.Modify());
    }
    CSitzungRec rec(0);
    ASSERT_EQ(1, rec.First());
    EXPECT_EQ(CSitzungRec::kEarliestDate, rec.Datum);
    EXPECT_EQ(0, rec.m_datum_blank);
    EXPECT_EQ(CString("anders"), rec.Planname);
  }
}

TEST_F(ClientRecords, AClientTableShortOfAMandatoryFieldCannotBeRead) {
  // Twenty columns end with field 24 of the newer numbering, too few even for the older layout.
  MakeShaped(kKunde, OlderClient(20));
  {
    CKundeRec rec(1);
    rec.Name = "x";
    EXPECT_EQ(0, rec.Insert()) << "field 21 is beyond the table";
  }
  // The 37 fields used above are enough for a session row; 30 are not, and the insert returns 0.
  MakeFirst(kSitzung, 30);
  CSitzungRec rec(1);
  EXPECT_EQ(0, rec.Insert());
}

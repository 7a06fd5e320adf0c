/*
 * Checks CTime between local calendar fields and UTC seconds, at the edges of its range, in
 * formatted text and in differences. The expected numbers hold only for the Berlin time zone, one
 * hour ahead of UTC in winter and two in summer.
 */
#include "framework/time.h"

#include <gtest/gtest.h>

namespace {

// The tests run with TZ=Europe/Berlin.
TEST(CTime, LocalFieldsRoundTripInWinterAndSummer) {
  struct Case {
    int year, month, day, hour, minute, second;
    std::int64_t utc;
  };
  // The first and last rows are the ends of the range, 0 and 0x7FFFFFFF. Noon on 1 July is 10:00
  // UTC, noon on 1 January 11:00 UTC.
  const Case cases[] = {
      {1970, 1, 1, 1, 0, 0, 0},
      {2024, 7, 1, 12, 0, 0, 1719828000},
      {2024, 1, 1, 12, 0, 0, 1704106800},
      {2038, 1, 19, 4, 14, 7, 0x7FFFFFFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.year);
    const CTime t(c.year, c.month, c.day, c.hour, c.minute, c.second);
    EXPECT_EQ(c.utc, t.GetTime());
    EXPECT_EQ(c.year, t.GetYear());
    EXPECT_EQ(c.month, t.GetMonth());
    EXPECT_EQ(c.day, t.GetDay());
    EXPECT_EQ(c.hour, t.GetHour());
    EXPECT_EQ(c.minute, t.GetMinute());
    EXPECT_EQ(c.second, t.GetSecond());
  }
}

TEST(CTime, RefusesTimesOutsideTheThirtyTwoBitRange) {
  // One second before the first valid time, and below it one second after the last.
  EXPECT_THROW(CTime(1970, 1, 1, 0, 59, 59), CInvalidArgException);
  EXPECT_THROW(CTime(2038, 1, 19, 4, 14, 8), CInvalidArgException);
  EXPECT_THROW(CTime(std::int64_t(-1)), CInvalidArgException);
  EXPECT_THROW(CTime(std::int64_t(0x80000000LL)), CInvalidArgException);
  // Month 13 and day 0 must be refused, not carried over into a neighbouring month as mktime would
  // do.
  EXPECT_THROW(CTime(2024, 13, 1, 0, 0, 0), CInvalidArgException);
  EXPECT_THROW(CTime(2024, 1, 0, 0, 0, 0), CInvalidArgException);
  EXPECT_THROW(CTime(0x7FFFFFFF) + CTimeSpan(1), CInvalidArgException);
}

TEST(CTime, FormatsWithTheCRules) {
  const CTime t(2038, 1, 19, 4, 14, 7);
  EXPECT_EQ(CString("19.01.2038 04:14:07 Tue Jan"), t.Format("%d.%m.%Y %H:%M:%S %a %b"));
  EXPECT_EQ(CString("03:14"), t.FormatGmt("%H:%M"));
  EXPECT_EQ(3, t.GetDayOfWeek());  // Tuesday, counted from Sunday as 1
  EXPECT_EQ(CString(), t.Format(""));
}

TEST(CTime, DifferencesAreSpans) {
  const CTime a(2024, 3, 30, 12, 0, 0);
  const CTime b(2024, 3, 31, 12, 0, 0);  // summer time begins in between
  const CTimeSpan span = b - a;
  // The clocks skip an hour that night, so noon to noon is 23 hours; a span counts elapsed
  // seconds, not calendar days.
  EXPECT_EQ(23 * 3600, span.GetTotalSeconds());
  EXPECT_EQ(CTime(2024, 3, 31, 13, 0, 0), b + CTimeSpan(0, 1, 0, 0));
  EXPECT_LT(a, b);
}

}  // namespace

/*
 * Pins the date functions to known days, with the Julian day number as the common form between
 * calendar dates, texts, C times and SYSTEMTIME records. Many checks convert a date one way and
 * back, often 13.12.2026 with day number 2461388. The tests use local variables and leave nothing
 * behind for one another. Null pointers and values out of range are covered too, since callers
 * depend on what is left unchanged then.
 */
#include <gtest/gtest.h>

#include <string>

#include "zentor/zentor.h"

TEST(JulianDate, FromCalendarDates) {
  struct Case {
    LONG day, month, year, julian;
  };
  // The neighbours test the leap-year rule: 28.2.1900 and 1.3.1900 are consecutive numbers because
  // 1900 had no 29 February, while 2000 had one.
  const Case cases[] = {
      {1, 1, 2000, 2451545}, {1, 3, 2000, 2451605}, {29, 2, 2000, 2451604}, {1, 1, 1970, 2440588},
      {13, 12, 2026, 2461388}, {28, 2, 1900, 2415079}, {1, 3, 1900, 2415080}, {29, 2, 2024, 2460370},
      {31, 12, 2099, 2488069},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.julian, ZentorGetJulianDate(c.day, c.month, c.year, 0)) << c.day << "." << c.month << "." << c.year;
    LONG day = 0, month = 0, year = 0;
    // The last argument must be 1 to get the same date back; with 0 the Julian calendar date comes
    // out, as the next test shows.
    ZentorSetJulianDate(c.julian, &day, &month, &year, 1);
    EXPECT_EQ(c.day, day);
    EXPECT_EQ(c.month, month);
    EXPECT_EQ(c.year, year);
  }
}

TEST(JulianDate, GregorianFlagChoosesTheCalendar) {
  struct Case {
    LONG julian, gregorian, day, month, year;
  };
  // The same day number read in both calendars: ten days apart at the change of 1582 and thirteen
  // in 2000, where 1.1.2000 is 19.12.1999.
  const Case cases[] = {
      {2299161, 1, 15, 10, 1582}, {2299161, 0, 5, 10, 1582}, {2451545, 1, 1, 1, 2000}, {2451545, 0, 19, 12, 1999}};
  for (const Case& c : cases) {
    LONG day = 0, month = 0, year = 0;
    ZentorSetJulianDate(c.julian, &day, &month, &year, c.gregorian);
    EXPECT_EQ(c.day, day);
    EXPECT_EQ(c.month, month);
    EXPECT_EQ(c.year, year);
  }
  LONG day = 7, month = 7;
  ZentorSetJulianDate(2451545, &day, &month, nullptr, 1);
  // One null pointer stops the whole call, so the valid day is not written either.
  EXPECT_EQ(7, day);
}

TEST(DayOfWeek, MondayIsZeroSundaySix) {
  struct Case {
    LONG day, month, year, gregorian, expected;
  };
  // With flag 0, 13.12.2026 is read as a Julian calendar date. That is 26.12.2026 in the Gregorian
  // calendar, a Saturday, hence 6 when Sunday is 0.
  const Case cases[] = {
      {13, 12, 2026, 1, 6}, {1, 1, 2000, 1, 5}, {14, 12, 2026, 1, 0}, {29, 2, 2024, 1, 3},
      {13, 12, 2026, 0, 6},  // the Julian-calendar day of that name, counted from Sunday 0
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, ZentorCalculateDayOfWeek(c.day, c.month, c.year, c.gregorian));
}

TEST(DateTexts, WriteAndRead) {
  // Ten characters and the terminating null, the least a caller has to offer.
  char text[11];
  ZentorSetGerJulianString(2461388, text);
  EXPECT_STREQ("13.12.2026", text);
  ZentorSetEngJulianString(2461388, text);
  EXPECT_STREQ("12/13/2026", text);
  EXPECT_EQ(2461388, ZentorGetGerJulianString("13.12.2026"));
  // English texts are month first, both ways.
  EXPECT_EQ(2461388, ZentorGetEngJulianString("12/13/2026"));
  EXPECT_EQ(0, ZentorGetGerJulianString(nullptr));
  // Numbers too large for the pattern are cut at the 11 bytes a caller offers.
  char small[12] = "xxxxxxxxxxx";
  ZentorSetGerJulianString(99999999, small);
  EXPECT_EQ(10u, std::string(small).size());
}

TEST(CDate, LocalMidnightRoundTrips) {
  const LONG t = ZentorGetCDate(13, 12, 2026, 0);
  // Stops here on failure, because the checks below are built on t. They compare with t and not
  // with a fixed number, which would hold in one time zone alone.
  ASSERT_GT(t, 0);
  LONG day = 0, month = 0, year = 0;
  ZentorSetCDate(t, &day, &month, &year);
  EXPECT_EQ(13, day);
  EXPECT_EQ(12, month);
  EXPECT_EQ(2026, year);
  EXPECT_STREQ("13.12.2026", ZentorGetGerDateFromCTime(t));
  EXPECT_EQ(t, ZentorGetGerCTimeString("13.12.2026"));
  EXPECT_EQ(t, ZentorGetEngCTimeString("12/13/2026"));
  EXPECT_EQ(2461388, ZentorMakeJulianDateFromCDate(t, 0));
}

TEST(CDate, OutsideTheRunTimeRange) {
  EXPECT_EQ(-1, ZentorGetCDate(1, 1, 1969, 0));
  EXPECT_EQ(-1, ZentorGetCDate(1, 1, 2039, 0));
  LONG day = 0, month = 0, year = 0;
  // A negative time is read as 1.1.1970 and not as a moment in 1969.
  ZentorSetCDate(-5, &day, &month, &year);
  EXPECT_EQ(1, day);
  EXPECT_EQ(1, month);
  EXPECT_EQ(1970, year);
}

TEST(SystemDate, FilledFromJulianDate) {
  SYSTEMTIME record;
  // The one field set beforehand: the 9 must be gone afterwards, which shows that the call clears
  // the time.
  record.wHour = 9;
  ASSERT_EQ(1, ZentorMakeSysDateFromJulianDate(2451545, 1, &record));
  EXPECT_EQ(2000, record.wYear);
  EXPECT_EQ(1, record.wMonth);
  EXPECT_EQ(1, record.wDay);
  // The fields are unsigned, so a sum of 0 means that each is 0. This includes wDayOfWeek,
  // although 1.1.2000 was a Saturday: the weekday is not filled in.
  EXPECT_EQ(0, record.wDayOfWeek + record.wHour + record.wMinute + record.wSecond + record.wMilliseconds);
  EXPECT_EQ(2451545, ZentorMakeJulianDateFromSysDate(&record, 0));
  EXPECT_EQ(0, ZentorMakeSysDateFromJulianDate(2451545, 1, nullptr));
  EXPECT_EQ(0, ZentorMakeJulianDateFromSysDate(nullptr, 0));
}

TEST(DayType, NewYearAndSundaysAreTwoFridaysOne) {
  struct Case {
    LONG day, month, year;
    BYTE type;
  };
  // The first row fixes the precedence: 1.1.2027 would be 1 as a Friday, but New Year makes it 2.
  const Case cases[] = {
      {1, 1, 2027, 2},   // a Friday, but New Year
      {2, 1, 2022, 2},   // a Sunday
      {18, 12, 2026, 1}, // a Friday
      {15, 12, 2026, 0}, // a Tuesday
      {13, 12, 2026, 2}, // a Sunday
      {1, 1, 2026, 2},   // a Thursday, New Year
  };
  for (const Case& c : cases) {
    const LONG t = ZentorGetCDate(c.day, c.month, c.year, 0);
    EXPECT_EQ(c.type, ZentorGetDayType(&t)) << c.day << "." << c.month << "." << c.year;
  }
}

TEST(MealTimes, DefaultsAndUnknownMeals) {
  // Seconds since midnight, by meal number: 25200 is 7:00 and 45000 is 12:30. The numbers do not
  // follow the clock, as meal 3 at 34200 is 9:30.
  const LONG expected[] = {25200, 45000, 68400, 34200, 55800, 61200, 75600};
  for (LONG meal = 0; meal < 7; ++meal) {
    LONG seconds = -1;
    ZentorGetDefaultMealTime(meal, &seconds);
    EXPECT_EQ(expected[meal], seconds);
  }
  LONG untouched = 42;
  // 7 and -1 lie just outside the known meals 0 to 6 and must leave the caller's value as it was.
  ZentorGetDefaultMealTime(7, &untouched);
  ZentorGetDefaultMealTime(-1, &untouched);
  EXPECT_EQ(42, untouched);
}

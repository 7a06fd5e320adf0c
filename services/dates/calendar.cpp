// Julian day numbers, days of the week and the date texts, with the arithmetic of the stored data.

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

#include "library/module_tag.h"
#include "win/export_guard.h"
#include "zentor/zentor.h"

namespace {

constexpr std::size_t kDateTextSize = 11;  // "dd.mm.yyyy" and its terminator

LONG Trunc(double value) { return static_cast<LONG>(std::trunc(value)); }

// Local calendar date of a 32-bit C time; false where the run-time could not convert it.
bool LocalDate(LONG c_time, std::tm& out) {
  // Times before 1970 are refused here, and with them the -1 that ZentorGetCDate gives for a
  // failed conversion.
  if (c_time < 0) return false;
  const std::time_t t = c_time;
  return localtime_r(&t, &out) != nullptr;
}

// Reads "a<sep>b<sep>c" as three decimal numbers; a missing piece is 0.
std::array<LONG, 3> SplitNumbers(const char* text, char separator) {
  // The zeros stand for pieces the text lacks: "24.12." gives 24, 12 and 0. Anything after the
  // third piece is ignored, and a piece that does not begin with a number counts as 0.
  std::array<LONG, 3> numbers{};
  const std::string copy(text);
  std::size_t start = 0;
  for (std::size_t i = 0; i < numbers.size() && start <= copy.size(); ++i) {
    std::size_t end = copy.find(separator, start);
    if (end == std::string::npos) end = copy.size();
    numbers[i] = static_cast<LONG>(std::atol(copy.substr(start, end - start).c_str()));
    if (end == copy.size()) break;
    start = end + 1;
  }
  return numbers;
}

void WriteDate(char* text, const char* format, LONG first, LONG second, LONG year) {
  if (!text) return;
  // Out-of-range numbers would make a longer text than the 11 bytes a caller must offer: cut it there.
  std::snprintf(text, kDateTextSize, format, static_cast<int>(first), static_cast<int>(second), static_cast<int>(year));
}

}  // namespace

// January and February are counted as months 11 and 12 of the year before, so that a leap day
// falls at the year's end. The Gregorian answer runs from 0 for Monday to 6 for Sunday. For 1
// January 2000: a = 1, y = 1999, m = 11, d = 28, the sum is 2512, r is 6 and the answer 5, a
// Saturday.
LONG ZentorCalculateDayOfWeek(LONG day, LONG month, LONG year, LONG gregorian) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    const LONG a = (14 - month) / 12;
    const LONG y = year - a;
    const LONG m = month + 12 * a - 2;
    const LONG d = (31 * m) / 12;
    if (gregorian == 0) return (day + y + y / 4 + d + 5) % 7;
    const LONG r = (day + y + y / 4 - y / 100 + y / 400 + d) % 7;
    return r >= 1 ? r - 1 : 6;
  });
}

LONG ZentorGetJulianDate(LONG day, LONG month, LONG year, LONG /*unused*/) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    // The offset 2.85 puts January and February below the year's whole number, so they count with
    // the year before. For 1 January 2000, x is about 1999.846, t1 = 733943, t2 = 1999, t3 =
    // 730445, t4 = 19, and the result is 2451545. Each cut is part of the formula; joining steps
    // would shift some dates by a day.
    const double x = (month - 2.85) * 0.08333333333333333 + year;
    const double t1 = std::trunc(367.0 * x);
    const double t2 = std::trunc(x);
    const double t3 = std::trunc(t1 - 1.75 * t2 + day);
    const double t4 = std::trunc(0.01 * x);
    return Trunc(t3 - 0.75 * t4) + 1721115;
  });
}

void ZentorSetJulianDate(LONG julian, LONG* day, LONG* month, LONG* year, LONG gregorian) {
  win::GuardExport(kZentorModule, __func__, [&] {
    if (!day || !month || !year) return;
    const LONG z = Trunc(julian + 0.5);
    LONG a = z;
    if (gregorian != 0) {
      // alpha counts the centuries, and alpha - alpha / 4 the leap days the Gregorian calendar
      // drops in them. For day 2451545 alpha is 15, so 1 + 15 - 3 = 13 days are added; without the
      // flag the day is read in the Julian calendar.
      const LONG alpha = Trunc((z - 1867216.25) * (1.0 / 36524.25));
      a = z + 1 + alpha - alpha / 4;
    }
    const LONG b = a + 1524;
    const LONG c = Trunc((b - 122.1) * (1.0 / 365.25));
    const LONG d = Trunc(365.25 * c);
    // e numbers the months from 4 for March to 15 for February, which is why 14 and 15 wrap to
    // January and February and take the later year. Day 2451545 gives c = 6715, b - d = 429 and e
    // = 14, hence 1 January 2000.
    const LONG e = Trunc((b - d) * (1.0 / 30.6001));
    *day = b - d - Trunc(30.6001 * e);
    *month = e < 14 ? e - 1 : e - 13;
    *year = *month > 2 ? c - 4716 : c - 4715;
  });
}

// Gives local midnight in standard time, or -1 for dates before 1970 or beyond the range of LONG.
// mktime normalises the numbers, so 30 February 2001 is not refused but becomes 2 March.
LONG ZentorGetCDate(LONG day, LONG month, LONG year, LONG /*unused*/) {
  return win::GuardExport(kZentorModule, __func__, LONG{-1}, [&]() -> LONG {
    std::tm record{};
    record.tm_year = year - 1900;
    record.tm_mon = month - 1;
    record.tm_mday = day;
    record.tm_wday = ZentorCalculateDayOfWeek(day, month, year, 1);
    record.tm_isdst = 0;  // standard time, as the stored C times were made
    const std::time_t t = std::mktime(&record);
    if (t == static_cast<std::time_t>(-1) || t < 0 || t > std::numeric_limits<LONG>::max()) return -1;
    return static_cast<LONG>(t);
  });
}

void ZentorSetCDate(LONG c_time, LONG* day, LONG* month, LONG* year) {
  win::GuardExport(kZentorModule, __func__, [&] {
    if (!day || !month || !year) return;
    std::tm local{};
    // A time that cannot be converted yields 1 January 1970, so callers always get a printable
    // date and cannot tell the failure from that day itself.
    if (!LocalDate(c_time, local)) {
      *day = 1, *month = 1, *year = 1970;
      return;
    }
    *day = local.tm_mday;
    *month = local.tm_mon + 1;
    *year = local.tm_year + 1900;
  });
}

// Answers 1 when the record was filled and 0 without a record. The time of day and the weekday
// stay 0.
LONG ZentorMakeSysDateFromJulianDate(LONG julian, LONG gregorian, SYSTEMTIME* record) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    if (!record) return 0;
    LONG day = 0, month = 0, year = 0;
    ZentorSetJulianDate(julian, &day, &month, &year, gregorian);
    *record = SYSTEMTIME{};
    record->wYear = static_cast<WORD>(year);
    record->wMonth = static_cast<WORD>(month);
    record->wDay = static_cast<WORD>(day);
    return 1;
  });
}

LONG ZentorMakeJulianDateFromSysDate(const SYSTEMTIME* record, LONG unused) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    if (!record) return 0;
    return ZentorGetJulianDate(record->wDay, record->wMonth, record->wYear, unused);
  });
}

// Goes through the local calendar date, so the time of day has no effect. A negative time gives
// 2440588, the day number of 1 January 1970.
LONG ZentorMakeJulianDateFromCDate(LONG c_time, LONG unused) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    LONG day = 0, month = 0, year = 0;
    ZentorSetCDate(c_time, &day, &month, &year);
    return ZentorGetJulianDate(day, month, year, unused);
  });
}

// The buffer must hold 11 bytes, the ten characters and the zero; the same holds for the three
// text functions that follow.
void ZentorSetGerCTimeString(LONG c_time, char* text) {
  win::GuardExport(kZentorModule, __func__, [&] {
    if (!text) return;
    LONG day = 0, month = 0, year = 0;
    ZentorSetCDate(c_time, &day, &month, &year);
    WriteDate(text, "%02d.%02d.%04d", day, month, year);
  });
}

void ZentorSetEngCTimeString(LONG c_time, char* text) {
  win::GuardExport(kZentorModule, __func__, [&] {
    if (!text) return;
    LONG day = 0, month = 0, year = 0;
    ZentorSetCDate(c_time, &day, &month, &year);
    WriteDate(text, "%02d/%02d/%04d", month, day, year);
  });
}

void ZentorSetGerJulianString(LONG julian, char* text) {
  win::GuardExport(kZentorModule, __func__, [&] {
    if (!text) return;
    LONG day = 0, month = 0, year = 0;
    // The texts are always Gregorian, in step with ZentorGetJulianDate, which has the century
    // correction built in.
    ZentorSetJulianDate(julian, &day, &month, &year, 1);
    WriteDate(text, "%02d.%02d.%04d", day, month, year);
  });
}

void ZentorSetEngJulianString(LONG julian, char* text) {
  win::GuardExport(kZentorModule, __func__, [&] {
    if (!text) return;
    LONG day = 0, month = 0, year = 0;
    ZentorSetJulianDate(julian, &day, &month, &year, 1);
    WriteDate(text, "%02d/%02d/%04d", month, day, year);
  });
}

// Without a text the answer is 0, but an empty text reads as 0.0.0 and ends in -1. The year is
// taken as written: "24.12.24" means the year 24 and also gives -1.
LONG ZentorGetGerCTimeString(const char* text) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    if (!text) return 0;
    const auto [day, month, year] = SplitNumbers(text, '.');
    return ZentorGetCDate(day, month, year, 1);
  });
}

// The English texts are written month first, and read so.
LONG ZentorGetEngCTimeString(const char* text) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    if (!text) return 0;
    const auto [month, day, year] = SplitNumbers(text, '/');
    return ZentorGetCDate(day, month, year, 1);
  });
}

// The numbers go into the formula unchecked, so a text that is no date still yields some day
// number.
LONG ZentorGetGerJulianString(const char* text) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    if (!text) return 0;
    const auto [day, month, year] = SplitNumbers(text, '.');
    return ZentorGetJulianDate(day, month, year, 1);
  });
}

LONG ZentorGetEngJulianString(const char* text) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    if (!text) return 0;
    const auto [month, day, year] = SplitNumbers(text, '/');
    return ZentorGetJulianDate(day, month, year, 1);
  });
}

const char* ZentorGetGerDateFromCTime(LONG c_time) {
  return win::GuardExport(kZentorModule, __func__, "", [&]() -> const char* {
    // One buffer serves all calls: the next call overwrites the text, so a caller that needs it
    // longer must copy it.
    static std::array<char, 128> text{};
    ZentorSetGerCTimeString(c_time, text.data());
    return text.data();
  });
}

BYTE ZentorGetDayType(const LONG* c_time) {
  return win::GuardExport(kZentorModule, __func__, BYTE{0}, [&]() -> BYTE {
    if (!c_time) return 0;
    std::tm local{};
    if (!LocalDate(*c_time, local)) return 0;
    // Tested before the weekday, so that a 1 January on a Friday gives 2 and not 1.
    if (local.tm_mon == 0 && local.tm_mday == 1) return 2;
    if (local.tm_wday == 0) return 2;
    return local.tm_wday == 5 ? 1 : 0;
  });
}

void ZentorGetDefaultMealTime(LONG meal, LONG* seconds) {
  win::GuardExport(kZentorModule, __func__, [&] {
    // Seconds of the day: 25200 is 7:00 and 45000 is 12:30. The index does not follow the clock,
    // as entry 3 (9:30) lies between entries 0 and 1. An unknown meal leaves the caller's value as
    // it was.
    static constexpr std::array<LONG, 7> kMealSeconds = {25200, 45000, 68400, 34200, 55800, 61200, 75600};
    if (!seconds || meal < 0 || meal >= static_cast<LONG>(kMealSeconds.size())) return;
    *seconds = kMealSeconds[static_cast<std::size_t>(meal)];
  });
}

#pragma once
// CTime: a point in time in whole seconds, read in the local time zone. The system stores times in 32 bits,
// so a CTime lies between 1970-01-01 00:00:00 UTC and 2038-01-19 03:14:07 UTC; outside that range
// construction throws CInvalidArgException. Format uses the C rules, never the person's locale.

#include <cstdint>
#include <ctime>

#include "framework/api.h"
#include "framework/cstring.h"
#include "framework/exceptions.h"

class FRAMEWORK_API CTimeSpan {
 public:
  CTimeSpan() = default;
  explicit CTimeSpan(std::int64_t seconds) : seconds_(seconds) {}
  CTimeSpan(LONG days, int hours, int minutes, int seconds)
      : seconds_(((std::int64_t(days) * 24 + hours) * 60 + minutes) * 60 + seconds) {}
  std::int64_t GetTimeSpan() const { return seconds_; }
  std::int64_t GetDays() const { return seconds_ / 86400; }
  std::int64_t GetTotalHours() const { return seconds_ / 3600; }
  std::int64_t GetTotalMinutes() const { return seconds_ / 60; }
  std::int64_t GetTotalSeconds() const { return seconds_; }
  int GetHours() const { return int(seconds_ / 3600 % 24); }
  int GetMinutes() const { return int(seconds_ / 60 % 60); }
  int GetSeconds() const { return int(seconds_ % 60); }
  auto operator<=>(const CTimeSpan&) const = default;

 private:
  std::int64_t seconds_ = 0;
};

class FRAMEWORK_API CTime {
 public:
  static constexpr std::int64_t kMinTime = 0;
  static constexpr std::int64_t kMaxTime = 0x7FFFFFFF;

  CTime() = default;
  explicit CTime(std::int64_t time);
  // Local time; dst -1 lets the time zone decide, 0 standard time, 1 summer time. Fields outside their
  // range (month 13, day 0) or a result outside the 32-bit range throw CInvalidArgException.
  CTime(int year, int month, int day, int hour, int minute, int second, int dst = -1);
  static CTime GetCurrentTime();
  static bool IsValidTime(std::int64_t time) { return time >= kMinTime && time <= kMaxTime; }

  std::int64_t GetTime() const { return time_; }
  int GetYear() const { return Local().tm_year + 1900; }
  int GetMonth() const { return Local().tm_mon + 1; }
  int GetDay() const { return Local().tm_mday; }
  int GetHour() const { return Local().tm_hour; }
  int GetMinute() const { return Local().tm_min; }
  int GetSecond() const { return Local().tm_sec; }
  int GetDayOfWeek() const { return Local().tm_wday + 1; }  // 1 = Sunday
  std::tm GetLocalTm() const { return Local(); }
  std::tm GetGmtTm() const;

  // strftime codes in the C locale ("%d.%m.%Y %H:%M"); "%a" and "%b" give English names.
  CString Format(const char* format) const;
  CString FormatGmt(const char* format) const;

  CTimeSpan operator-(const CTime& other) const { return CTimeSpan(time_ - other.time_); }
  CTime operator+(const CTimeSpan& span) const { return CTime(time_ + span.GetTimeSpan()); }
  CTime operator-(const CTimeSpan& span) const { return CTime(time_ - span.GetTimeSpan()); }
  CTime& operator+=(const CTimeSpan& span) { return *this = *this + span; }
  CTime& operator-=(const CTimeSpan& span) { return *this = *this - span; }
  auto operator<=>(const CTime&) const = default;

 private:
  std::tm Local() const;
  std::int64_t time_ = 0;
};

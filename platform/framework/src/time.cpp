/*
 * Builds, checks and formats points in time held as seconds in a 64-bit integer. Constructors
 * refuse values outside the valid range with an exception, and both Format methods break the time
 * down first, as local or as GMT, before sharing FormatTm.
 */
#include "framework/time.h"

#include <locale.h>

#include <cerrno>
#include <chrono>
#include <string>

namespace {

CString FormatTm(const char* format, const std::tm& when) {
  if (!format || !*format) return CString();
  // The fixed "C" locale keeps day and month names independent of the program's locale; it is
  // created once and kept.
  static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t(0));
  std::string out(64, '\0');
  // strftime gives 0 both for "too small" and for an empty result; the limit ends the search.
  for (; out.size() <= 65536; out.resize(out.size() * 2)) {
    // The buffer doubles from 64 to 65536 bytes, so a format with an empty result ends after
    // eleven tries.
    const std::size_t n = strftime_l(out.data(), out.size(), format, &when, c_locale);
    if (n > 0) return CString(out.data(), int(n));
  }
  return CString();
}

}  // namespace

CTime::CTime(std::int64_t time) : time_(time) {
  if (!IsValidTime(time)) AfxThrowInvalidArgException();
}

CTime::CTime(int year, int month, int day, int hour, int minute, int second, int dst) {
  // mktime would silently normalize such values. It still does so for days a month lacks: 31
  // February 2023 becomes 3 March.
  if (year < 1900 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 61)
    AfxThrowInvalidArgException();
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  when.tm_hour = hour;
  when.tm_min = minute;
  when.tm_sec = second;
  when.tm_isdst = dst;
  errno = 0;
  const std::time_t t = std::mktime(&when);
  // -1 is also the valid second before the epoch, so errno must confirm the failure.
  if (t == std::time_t(-1) && errno != 0) AfxThrowInvalidArgException();
  if (!IsValidTime(t)) AfxThrowInvalidArgException();
  time_ = t;
}

CTime CTime::GetCurrentTime() {
  const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  return CTime(std::int64_t(now) > kMaxTime ? kMaxTime : std::int64_t(now));
}

std::tm CTime::Local() const {
  const std::time_t t = std::time_t(time_);
  std::tm when{};
  localtime_r(&t, &when);
  return when;
}

std::tm CTime::GetGmtTm() const {
  const std::time_t t = std::time_t(time_);
  std::tm when{};
  gmtime_r(&t, &when);
  return when;
}

CString CTime::Format(const char* format) const { return FormatTm(format, Local()); }

CString CTime::FormatGmt(const char* format) const { return FormatTm(format, GetGmtTm()); }

/*
 * Computes what the sports dialogs do with a click, a spin step or a speed, without touching a
 * window. Clock functions take a time and return a new one, which Limited brings back into 0:00 to
 * 12:00 after a change. Speed functions map between a speed, a bar position and a pixel on the
 * scale, and all of them fall back to a fixed result when the sport's range has no usable steps.
 * Nothing is kept between calls.
 */
#include "modules/sport/sport_dialog_rules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/numbers/quantity.h"
#include "tamsil/tamsil.h"

namespace {

// The clock's angles turn with this value of pi, so that its degrees match the dialog's drawing.
constexpr double kPi = 3.14;

ClockTime Limited(ClockTime time) {
  time.hours = std::clamp(time.hours, 0, kMaxClockHours);
  time.minutes = std::clamp(time.minutes, 0, 59);
  // At 12 hours the minutes are dropped, so the total never exceeds 720.
  if (time.hours == kMaxClockHours) time.minutes = 0;
  return time;
}

}  // namespace

ClockRing ClockRingAt(double x, double y, double half) {
  if (half <= 0) return ClockRing::kNone;
  const double r = std::sqrt(x * x + y * y) / half;
  // With a half side of 100, distances 10 to 50 hit the hours and 60 to 95 the minutes; the band
  // between belongs to neither ring.
  if (r < 0.1 || r > 0.95) return ClockRing::kNone;
  if (r <= 0.5) return ClockRing::kHours;
  if (r >= 0.6) return ClockRing::kMinutes;
  return ClockRing::kNone;
}

ClockTime ClockPressed(ClockTime time, double x, double y, double half) {
  const ClockRing ring = ClockRingAt(x, y, half);
  if (ring == ClockRing::kNone) return time;
  // The swapped arguments measure the angle clockwise from the top: right of the centre is a
  // quarter turn. The left half comes out negative and is moved up by a full turn.
  double angle = std::atan2(x, y);
  if (angle < 0) angle += 2 * kPi;
  const int degrees = static_cast<int>(std::lround(angle * 180 / kPi));
  if (ring == ClockRing::kHours)
    time.hours = (degrees + 15) / 30;
  else
    time.minutes = (degrees + 3) / 6;
  return Limited(time);
}

ClockTime StepHours(ClockTime time, int delta) {
  time.hours += delta > 0 ? 1 : -1;
  return Limited(time);
}

// Only one hour is carried, so by must not exceed 60. 1:55 plus 10 becomes 2:05, 1:05 minus 10
// becomes 0:55, 0:05 minus 10 stops at 0:00, and 11:55 plus 10 ends at 12:00.
ClockTime StepMinutes(ClockTime time, int delta, int by) {
  if (delta > 0) {
    if (time.hours >= kMaxClockHours) return time;
    time.minutes += by;
    if (time.minutes >= 60) {
      time.minutes -= 60;
      ++time.hours;
    }
  } else {
    time.minutes -= by;
    if (time.minutes < 0) {
      if (time.hours > 0) {
        time.minutes += 60;
        --time.hours;
      } else {
        time.minutes = 0;
      }
    }
  }
  return Limited(time);
}

bool SpeedRangeUsable(const CSport& sport) { return sport.m_step > 0 && sport.m_max > sport.m_min; }

int SpeedSteps(const CSport& sport) {
  return SpeedRangeUsable(sport) ? static_cast<int>(std::lround((sport.m_max - sport.m_min) / sport.m_step)) : 0;
}

double ClampedSpeed(const CSport& sport, double speed) {
  // std::clamp needs its bounds in order; for a maximum below the minimum the upper bound becomes
  // the minimum.
  return std::clamp(speed, sport.m_min, std::max(sport.m_min, sport.m_max));
}

int SpeedPosition(const CSport& sport, double speed) {
  if (!SpeedRangeUsable(sport)) return 0;
  return static_cast<int>(std::lround((ClampedSpeed(sport, speed) - sport.m_min) / sport.m_step));
}

double SpeedAtScale(const CSport& sport, int x, int width) {
  if (!SpeedRangeUsable(sport) || width < 2) return sport.m_min;
  // For 1.5 to 6 in steps of 0.5 there are 9 steps; at width 96, x = 47 gives 47 / 95 * 9.5 = 4.7,
  // so step 4 and speed 3.5. The extra half step lets the right edge reach the maximum before the
  // last pixel. A drag past either end is held within the range.
  const int k = static_cast<int>(static_cast<double>(x) / (width - 1) * (SpeedSteps(sport) + 0.5));
  return ClampedSpeed(sport, sport.m_min + sport.m_step * std::max(k, 0));
}

int ScaleFilled(const CSport& sport, double speed, int width) {
  if (!SpeedRangeUsable(sport) || width < 1) return 0;
  const double part = (ClampedSpeed(sport, speed) - sport.m_min) / (sport.m_max - sport.m_min);
  return static_cast<int>(part * (width - 1));
}

CString SpeedLine(const CSportDisplayUnit& unit, double speed, bool usable) {
  // A reciprocal unit has no value at a standstill, and a range without steps none at all.
  if (!usable || (unit.m_reciprocal && speed == 0)) return "- " + unit.m_unit;
  const double value = unit.Shown(speed);
  CString text;
  if (std::strncmp(unit.m_unit.c_str(), "min", 3) == 0) {
    const int whole = static_cast<int>(value);
    // Units starting with \"min\" show minutes and seconds: 5.5 becomes 5:30. Fractions of a
    // second are cut off.
    text.Format("%d:%02d", whole, static_cast<int>((value - whole) * 60));
  } else {
    CQuantity quantity(static_cast<char>(KTGetIniDecimalChar() & 0xFF), 3, 0);
    quantity.m_allowed = kPrefixNone;
    quantity.m_value = value;
    char number[24] = {};
    text = quantity.Format(number, sizeof number);
  }
  return text + " " + unit.m_unit;
}

int StepPeriod(int period, int delta) { return std::clamp(period + (delta > 0 ? 1 : -1), kMinPeriod, kMaxPeriod); }

bool BreaksDayRule(LONG total_minutes, int period) {
  // 7 days allow exactly 10080 minutes; only more breaks the rule. The product is formed in 64
  // bits so that it can't overflow.
  return static_cast<long long>(total_minutes) > static_cast<long long>(period) * 1440;
}

// The rules of the sports dialogs: the clock's rings and spins, the speed scale with its degenerate
// ranges, the period and the 24-hour rule.
#include "modules/sport/sport_dialog_rules.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// An offset from the clock's centre at a radius (parts of h) and a clockwise angle from 12 o'clock.
struct Offset {
  double x, y;
};
// Here y grows upwards, so 12 o'clock is a positive y. Radius 0.8 at 90 degrees with a half of 100
// gives (80, 0).
Offset At(double radius, double degrees, double half) {
  const double angle = degrees * M_PI / 180;
  return Offset{radius * half * std::sin(angle), radius * half * std::cos(angle)};
}

// An hour takes 30 degrees and a minute 6, to the nearest mark: 95 / 30 gives 3 hours and 90 / 6
// gives 15 minutes. 357 / 6 is 59.5, which would round to 60 and is held at 59.
TEST(SportClock, APressSetsTheRingUnderItAndOnlyThat) {
  struct Case {
    double radius, degrees;
    ClockTime before, after;
  } const cases[] = {
      {0.55, 95, {2, 20}, {2, 20}},   // between the rings
      {0.3, 95, {0, 20}, {3, 20}},    // hour ring
      {0.8, 357, {1, 0}, {1, 59}},    // minute 60 clamped
      {0.8, 90, {4, 0}, {4, 15}},     // minute ring
      {0.05, 90, {4, 5}, {4, 5}},     // too near the centre
      {0.97, 90, {4, 5}, {4, 5}},     // outside the face
      {0.45, 359, {2, 30}, {12, 0}},  // 12 o'clock: hours 12, minutes 0
      {0.1, 180, {0, 0}, {6, 0}},     // the inner edge still counts
  };
  for (const Case& c : cases) {
    const Offset offset = At(c.radius, c.degrees, 100);
    EXPECT_EQ(ClockPressed(c.before, offset.x, offset.y, 100), c.after) << c.radius << " " << c.degrees;
  }
  EXPECT_EQ(ClockRingAt(At(0.3, 10, 100).x, At(0.3, 10, 100).y, 100), ClockRing::kHours);
  EXPECT_EQ(ClockRingAt(At(0.7, 10, 100).x, At(0.7, 10, 100).y, 100), ClockRing::kMinutes);
  EXPECT_EQ(ClockRingAt(At(0.55, 10, 100).x, At(0.55, 10, 100).y, 100), ClockRing::kNone);
}

// Twelve hours are the ceiling for hours and minutes together. 11:30 plus an hour therefore gives
// 12:00 and loses its half hour, and 11:55 plus ten minutes stops at 12:00. Downwards, 0:05 less
// ten minutes stops at 0:00, while an hour step from 0:10 changes nothing.
TEST(SportClock, TheSpinsCarryAndStopAtTwelveHours) {
  struct Case {
    ClockTime before;
    int which;  // 0 hours, 1 minutes by 1, 10 minutes by 10
    int delta;
    ClockTime after;
  } const cases[] = {
      {{11, 30}, 0, 1, {12, 0}},  {{12, 0}, 0, 1, {12, 0}},   {{0, 10}, 0, -1, {0, 10}},
      {{1, 55}, 10, 1, {2, 5}},   {{11, 55}, 10, 1, {12, 0}}, {{12, 0}, 10, 1, {12, 0}},
      {{2, 5}, 10, -1, {1, 55}},  {{0, 5}, 10, -1, {0, 0}},   {{1, 59}, 1, 1, {2, 0}},
      {{2, 0}, 1, -1, {1, 59}},   {{0, 0}, 1, -1, {0, 0}},    {{11, 59}, 1, 1, {12, 0}},
  };
  for (const Case& c : cases) {
    const ClockTime after = c.which == 0 ? StepHours(c.before, c.delta) : StepMinutes(c.before, c.delta, c.which);
    EXPECT_EQ(after, c.after) << c.before.hours << ":" << c.before.minutes << " " << c.which << " " << c.delta;
  }
  EXPECT_EQ((ClockTime{12, 0}).Minutes(), 720);
}

CSport Sport(double min, double max, double step) {
  CSport sport;
  sport.m_hasSpeed = 1;
  sport.m_min = min;
  sport.m_max = max;
  sport.m_step = step;
  return sport;
}

TEST(SportSpeedScale, StepsPositionsClicksAndTheFilledPart) {
  // (6 - 1.5) / 0.1 makes 45 steps and (2.8 - 1.5) / 0.1 makes 13. Such quotients need not be
  // exact in floating point, so a count that merely cut off the fraction could lose a step.
  const CSport sport = Sport(1.5, 6, 0.1);
  EXPECT_EQ(SpeedSteps(sport), 45);
  EXPECT_EQ(SpeedPosition(sport, 2.8), 13);
  EXPECT_EQ(SpeedPosition(sport, 9), 45);  // clamped to the maximum
  EXPECT_DOUBLE_EQ(SpeedAtScale(sport, 0, 101), 1.5);
  // Pixel 50 is the middle of a scale of 101 pixels. Half of 45 steps is 22.5, and the speed snaps
  // to step 22, that is 3.7.
  EXPECT_NEAR(SpeedAtScale(sport, 50, 101), 1.5 + 0.1 * 22, 1e-9);
  EXPECT_NEAR(SpeedAtScale(sport, 100, 101), 6, 1e-9);
  // 3.75 lies halfway between 1.5 and 6, so 50 of the 100 pixel distances are filled.
  EXPECT_EQ(ScaleFilled(sport, 3.75, 101), 50);
  EXPECT_EQ(ScaleFilled(sport, 6, 101), 100);
}

TEST(SportSpeedScale, ARangeWithoutStepsHasNoBarRangeAndShowsADash) {
  CSportDisplayUnit per_hour;
  per_hour.m_factor = 3.6;
  per_hour.m_unit = "km/h";
  CSportDisplayUnit pace;
  pace.m_reciprocal = 1;
  pace.m_factor = 16.6667;
  pace.m_unit = "min/km";
  // The three ways to have no steps: a step of 0, equal ends, and a maximum below the minimum.
  // Each must give fixed answers instead of a division by zero or a negative count.
  for (const CSport& sport : {Sport(2, 5, 0), Sport(3, 3, 0.5), Sport(5, 2, 0.5)}) {
    EXPECT_FALSE(SpeedRangeUsable(sport));
    EXPECT_EQ(SpeedSteps(sport), 0);
    EXPECT_EQ(SpeedPosition(sport, 4), 0);
    EXPECT_EQ(ScaleFilled(sport, 4, 101), 0);
    EXPECT_DOUBLE_EQ(SpeedAtScale(sport, 60, 101), sport.m_min);
    EXPECT_EQ(SpeedLine(per_hour, 4, SpeedRangeUsable(sport)), "- km/h");
  }
  // The range counts as usable here; the dash comes from the speed 0, which has no reciprocal.
  EXPECT_EQ(SpeedLine(pace, 0, true), "- min/km");
}

TEST(SportSpeedScale, MinuteUnitsShowMinutesAndSeconds) {
  CSportDisplayUnit unit;
  unit.m_factor = 1;
  unit.m_unit = "min/km";
  // The half minute becomes 30 seconds.
  EXPECT_EQ(SpeedLine(unit, 3.5, true), "3:30 min/km");
  unit.m_unit = "km/h";
  unit.m_factor = 3.6;
  // 2.8 x 3.6 is 10.08, shown with one decimal and a decimal comma.
  EXPECT_EQ(SpeedLine(unit, 2.8, true), "10,1 km/h");
}

TEST(SportPeriod, ThePeriodStaysWithinOneAndNinetyNineDaysAndTheDayRuleCountsMinutes) {
  EXPECT_EQ(StepPeriod(1, -1), 1);
  EXPECT_EQ(StepPeriod(1, 1), 2);
  EXPECT_EQ(StepPeriod(99, 1), 99);
  EXPECT_EQ(StepPeriod(99, -1), 98);
  // One day holds exactly 1440 minutes and the rule breaks only above that. Over two days the
  // limit is 2880, so 1441 passes.
  EXPECT_FALSE(BreaksDayRule(1440, 1));
  EXPECT_TRUE(BreaksDayRule(1441, 1));
  EXPECT_FALSE(BreaksDayRule(1441, 2));
  // Rows count from 0, so the first row is not green.
  for (int index : {1, 3, 5}) EXPECT_TRUE(GreenRow(index));
  for (int index : {0, 2, 4}) EXPECT_FALSE(GreenRow(index));
}

}  // namespace

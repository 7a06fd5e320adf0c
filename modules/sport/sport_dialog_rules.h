#pragma once
// The rules the two sports dialogs follow, apart from their windows: the clock's rings and steps, the speed
// scale's steps and lines, the period and the 24-hour rule.

#include "framework/cstring.h"
#include "framework/types.h"
#include "modules/sport/sport_catalogue.h"

inline constexpr int kMaxClockHours = 12;
inline constexpr int kMinPeriod = 1, kMaxPeriod = 99;

struct ClockTime {
  int hours = 0;
  int minutes = 0;

  int Minutes() const { return hours * 60 + minutes; }
  bool operator==(const ClockTime&) const = default;
};

// The ring of the clock at an offset from its centre (x to the right, y upwards), h half its side.
enum class ClockRing { kNone, kHours, kMinutes };
ClockRing ClockRingAt(double x, double y, double half);
// A press or drag at the offset: the ring under it sets hours or minutes by the angle; elsewhere nothing.
ClockTime ClockPressed(ClockTime time, double x, double y, double half);
// The spins: hours by 1, minutes by 1 or 10 with carry into the hours, never beyond 12 h 0 min.
ClockTime StepHours(ClockTime time, int delta);
ClockTime StepMinutes(ClockTime time, int delta, int by);

// A sport's speed range: the number of steps on the bar, 0 for a range without steps.
bool SpeedRangeUsable(const CSport& sport);
int SpeedSteps(const CSport& sport);
int SpeedPosition(const CSport& sport, double speed);
double ClampedSpeed(const CSport& sport, double speed);
// The speed a click at x gives in a scale of the width.
double SpeedAtScale(const CSport& sport, int x, int width);
// The green part of the scale, 0 .. width - 1 pixels.
int ScaleFilled(const CSport& sport, double speed, int width);
// One line of the speed list: the value in the unit, "-" when it has none.
CString SpeedLine(const CSportDisplayUnit& unit, double speed, bool usable);

// The period spin, kept within 1 .. 99 days.
int StepPeriod(int period, int delta);
// The activities of a list last longer than the period's days.
bool BreaksDayRule(LONG total_minutes, int period);
// The list rows on a green background: those with an odd index.
inline bool GreenRow(int index) { return index % 2 == 1; }

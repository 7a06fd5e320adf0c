#pragma once
// The diary form of a stored plan, written into a chosen-keys archive in place of the client (the QL6 and
// QL7 files other programs read): the plan's days, meals (each also as a medium and a large copy) and
// foods, its recipe separators as pseudo own foods.

#include <chrono>

#include "framework/cstring.h"
#include "framework/types.h"

class COutFile;
class CSitzungRec;

inline constexpr int kDiaryQL6 = 1;
inline constexpr int kDiaryQL7 = 2;

// The session's plan as a diary of the form, dated from today (the clock below); nothing for a session
// without a plan or one that cannot be read. Write errors stay in the file's error flag. 0 always.
LONG WriteDiary(HWND owner, CSitzungRec& session, COutFile& out, int form);
inline LONG WriteDiaryQL6(CSitzungRec& session, COutFile& out) { return WriteDiary(0, session, out, kDiaryQL6); }
inline LONG WriteDiaryQL7(CSitzungRec& session, COutFile& out) { return WriteDiary(0, session, out, kDiaryQL7); }

// The day the diaries are dated from: today, unless a test fixes it (null gives today back).
using DiaryClock = std::chrono::sys_days (*)();
void SetDiaryClock(DiaryClock clock);

// A meal headline's number (0 Frühstück ... 6 Snack 2, compared without case; anything else 0).
int MealIndexOfName(const CString& name);
// A day headline's weekday by its first two letters: 1 Sunday ... 7 Saturday; any other pair Monday (2).
int WeekdayOfAbbreviation(const CString& name);
// The day type of a weekday: Sunday 2, Friday 1, any other 0.
int DayTypeOfNumber(int weekday);
// The meal class of a day type and meal; 0 for a pair the table lacks.
LONG LookupMealClass(int day_type, int meal);
// The first date on or after the day whose weekday has the number.
std::chrono::sys_days NextDateOfWeekday(std::chrono::sys_days from, int weekday);

#pragma once
// The application services library: the registry of the main windows and the owner-window stack with
// every message box, file dialogs and clipboard text, Julian dates and day types, meal times, backup file
// copying, zip and unzip, the office start and the hand-off files of the outside planner. Above the texts
// library; used by every other library and both programs.

#include "framework/types.h"
#include "win/systemtime.h"

#define ZENTOR_API extern "C" __attribute__((visibility("default")))

class CTime;

// ---- Dates, day types and meal times ----
// Julian day numbers are whole days (1 January 2000 is 2451545); C times are 32-bit seconds since 1970
// in the local time zone. Date text buffers hold at least 11 characters.

ZENTOR_API LONG ZentorCalculateDayOfWeek(LONG day, LONG month, LONG year, LONG gregorian);
ZENTOR_API LONG ZentorGetJulianDate(LONG day, LONG month, LONG year, LONG unused);
ZENTOR_API void ZentorSetJulianDate(LONG julian, LONG* day, LONG* month, LONG* year, LONG gregorian);
ZENTOR_API LONG ZentorGetCDate(LONG day, LONG month, LONG year, LONG unused);
ZENTOR_API void ZentorSetCDate(LONG c_time, LONG* day, LONG* month, LONG* year);
ZENTOR_API LONG ZentorMakeSysDateFromJulianDate(LONG julian, LONG gregorian, SYSTEMTIME* record);
ZENTOR_API LONG ZentorMakeJulianDateFromSysDate(const SYSTEMTIME* record, LONG unused);
ZENTOR_API LONG ZentorMakeJulianDateFromCDate(LONG c_time, LONG unused);
ZENTOR_API void ZentorSetGerCTimeString(LONG c_time, char* text);
ZENTOR_API void ZentorSetEngCTimeString(LONG c_time, char* text);
ZENTOR_API void ZentorSetGerJulianString(LONG julian, char* text);
ZENTOR_API void ZentorSetEngJulianString(LONG julian, char* text);
ZENTOR_API LONG ZentorGetGerCTimeString(const char* text);
ZENTOR_API LONG ZentorGetEngCTimeString(const char* text);
ZENTOR_API LONG ZentorGetGerJulianString(const char* text);
ZENTOR_API LONG ZentorGetEngJulianString(const char* text);
ZENTOR_API const char* ZentorGetGerDateFromCTime(LONG c_time);
// The day type of a local time: 2 for 1 January and Sundays, 1 for Fridays, 0 otherwise.
ZENTOR_API BYTE ZentorGetDayType(const LONG* c_time);
ZENTOR_API void ZentorGetDefaultMealTime(LONG meal, LONG* seconds);

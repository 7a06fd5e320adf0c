#pragma once
// Quantities with a unit and an SI prefix: a value written with a few significant digits and the prefix
// that reads best (12,5 mg rather than 0,0125 g), and such texts read back. The shared library calls no
// deliverable: the decimal character is the owner's argument, and the calorie setting that decides how a
// lower-case "j" unit is shown comes through a hook each deliverable installs (none installed: joules).

#include <cstddef>

#include "framework/types.h"

// Prefix flags: one bit per prefix, 64 alone meaning none.
inline constexpr int kPrefixAtto = 1;
inline constexpr int kPrefixMicro = 16;
inline constexpr int kPrefixMilli = 32;
inline constexpr int kPrefixNone = 64;
inline constexpr int kPrefixKilo = 128;
inline constexpr int kPrefixMega = 256;
inline constexpr int kPrefixAll = 4095;

class CQuantity {
 public:
  CQuantity(char decimal, int digits, int drop_zeros);

  // Reads a prefix off the text, scales the value by it and keeps the rest as unit; null is no unit.
  void SetUnit(const char* unit);
  // A number (points or commas) and a unit; value and entered value get the number before the prefix.
  void ParseNumber(const char* text);
  // ParseNumber, then the value expressed in the prefix of the wanted unit (also stored as the value).
  double ParseWithUnit(const char* text, const char* wanted_unit);
  // The unit as shown; one buffer shared by all quantities, valid until the next call.
  const char* GetUnitText() const;
  // Value and unit into out (size counts the terminator); too small a buffer is filled with "#".
  char* Format(char* out, int size);

  static int PrefixFlag(const char* prefix);
  // The letter of a prefix flag, 0 for none; with out, also the letter and a terminator.
  static char PrefixChar(int flag, char* out = nullptr);

  // The calorie setting (energy shown in kcal when the low 16 bits are not 0).
  using CalorieQuery = LONG (*)();
  static void SetCalorieQuery(CalorieQuery query);
  static bool CaloriesShown();

  static constexpr int kUnitLength = 21;

  char m_decimal;
  DWORD m_allowed = kPrefixAll;
  int m_digits;
  int m_chosen = kPrefixNone;
  int m_dropZeros;
  DWORD m_preferred = 0;
  int m_bonus = 0;
  double m_pointWeight = -0.1;
  double m_value = 0;
  double m_entered = 0;
  char m_unit[kUnitLength + 1] = {};
};

// The bare number through a temporary quantity; out holds at least 32 bytes.
char* FormatQuantity(char* out, double value, char decimal, int digits, int drop_zeros);
char* FormatQuantityMin(char* out, double value, char decimal, int digits, double minimum, int drop_zeros);
// Number and unit read from text, a value below the minimum written as 0; out holds at least 32 bytes.
char* FormatQuantityText(char* out, const char* text, char decimal, int digits, double minimum, int drop_zeros);

double UnitPrefixFactor(char prefix);

// Every "J" of the unit becomes "cal"; returns the factor the caller multiplies into the value. A text that
// would not fit in size bytes stays as it is and the factor is 1, so value and unit still agree.
double ConvertJouleUnitToCal(char* unit, std::size_t size);

double JoulesToCalories(double joules);
double CaloriesToJoules(double calories);

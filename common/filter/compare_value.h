#pragma once
// CKLFCompareValue: one nutrient condition of a foodstuff filter (a nutrient, what it is counted per, and
// the accepted range), 40 bytes copied as a block. The filter library edits it, the database library
// evaluates it in place, and every text that shows a condition comes from here.

#include <cfloat>
#include <type_traits>

#include "framework/cstring.h"
#include "framework/types.h"

class CKLFCompareValue {
 public:
  static constexpr int kCodeSize = 8;
  static constexpr int kCodeLength = 4;
  // Upper bounds from here on are shown as having no limit.
  static constexpr double kNoUpperLimit = 8.98846567431158e307;

  // "VC" per 100 g, from 0 to the largest double.
  CKLFCompareValue();

  // Nutrient code and reference code agree byte for byte.
  bool IsSameCondition(const CKLFCompareValue& other) const;
  CString GetNutrient() const;
  CString GetReference() const;
  // At most four characters of each code are kept; the rest of the field is NUL.
  void SetNutrient(const char* code);
  void SetReference(const char* code);

  // The nutrient's short name followed by what it is counted per ("/100g", "/Port.", "/verz.", "/" and the
  // reference nutrient's short name).
  CString GetShortLabel() const;
  // The nutrient's unit, per the reference nutrient's unit for a ratio.
  CString GetUnitText() const;
  // The value with its unit in at most 15 characters, in kcal instead of kJ when the settings say so.
  CString FormatValue(double value) const;
  // The condition as one line: "lower <= label <= upper", each bound only when it limits anything.
  CString GetText() const;

  // Stored members, in this order (40 bytes).
  char m_nutrient[kCodeSize];
  char m_reference[kCodeSize];
  double m_lower;
  double m_upper;
  LONG m_empty_range;
  LONG m_spare;
};

static_assert(sizeof(CKLFCompareValue) == 40, "a nutrient condition is copied as 40 bytes");
static_assert(std::is_trivially_copyable_v<CKLFCompareValue> && std::is_standard_layout_v<CKLFCompareValue>);

// The caption of a unit or label: "Portion" for one per portion, a share cut after its "%".
CString GetUnitCaption(const CString& unit);

#pragma once
// The client and plan search: its queries by example, the limits on measured values and key parts, and
// the line of each hit.

#include <initializer_list>
#include <utility>

#include "brunok/client_search.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "framework/types.h"

// In every numeric field -1 stands for no limit. Limits and session values are both scaled and rounded
// to whole units (months, centimetres, grams, tenths of BMI, hundredths of a per cent), so that a bound
// typed as the value shown meets that value.
struct SearchLimits {
  LONG ageFrom = -1, ageTo = -1;
  LONG heightFrom = -1, heightTo = -1;
  LONG weightFrom = -1, weightTo = -1;
  LONG bmiFrom = -1, bmiTo = -1;
  LONG fatFrom = -1, fatTo = -1;
  CString providerFrom, providerTo, identFrom, identTo, sessionFrom, sessionTo;

  static SearchLimits Of(const ClientSearchCriteria& criteria);
  // Plans are limited by key parts only.
  static SearchLimits Of(const SessionSearchCriteria& criteria);
};

// A client (blank session part) whose plan folder holds the plan-folder text.
struct PlanFolderHit {
  CFK Key;
  CString PlanOrdner;
};

// A limit text as a decimal number times scale, rounded; -1 for an empty text.
LONG ScaledLimit(const CString& text, double scale);
// A measured value on the scale of its limit.
LONG ScaledValue(double value, double scale);
// The BMI in tenths from metres and kilograms; 0 without a height.
LONG ScaledBmi(double height, double weight);

// Each test takes the running result (starting at 1) and gives the new one.
BOOL InTextRange(BOOL running, const CString& lo, const CString& hi, const CString& value);
BOOL InNumberRange(BOOL running, LONG lo, LONG hi, LONG value);

// One column of a query by example and its criterion (empty: the column is only answered).
struct QueryColumn {
  QueryColumn(const char* name, CString criterion = {}, DWORD bit = 0)  // NOLINT: a bare name answers only
      : name(name), criterion(std::move(criterion)), bit(bit) {}
  const char* name;
  CString criterion;
  DWORD bit;  // set in the mask when the criterion is given
};
// The query text over the table of the id; the given criteria set their bits in mask.
CString QueryByExample(LONG table_id, std::initializer_list<QueryColumn> columns, DWORD& mask);

CString SexMark(SHORT sex, BOOL blank);
// Whether a stored birthday (a day number) meets the birthday criterion: a whole date ("3.2.1970")
// names that day, any other text is looked for in the date as shown ("03.02.1970"); a blank one never.
BOOL BirthdayMatches(const CString& criterion, LONG day, BOOL blank);
// The diet mark of a session's Diet text: "T", "M", the marking characters themselves or a blank.
CString DietMark(const CString& diet);
// A measured value with three significant digits, a blank for 0.
CString MeasuredText(double value);

#pragma once
// The reading of the planner's result file ":OPT:ESSER.BO" into the database's result tables (through its
// batch reader) and into the result model, and the run's last step that reads it once the planner ended.

#include "framework/cstring.h"
#include "framework/types.h"

class CFK;
struct CommonBlock;

namespace morvax {

// The codes of the result reading that callers and tests name.
inline constexpr LONG kResultUnreadable = 11300;
inline constexpr LONG kResultBadLine = 11302;
inline constexpr LONG kResultNoMarks = 11305;
inline constexpr LONG kResultNoNutrient = 11306;
inline constexpr LONG kResultNoFood = 11307;
inline constexpr LONG kResultEmpty = 11310;
inline constexpr LONG kResultClientUnopened = 12000;

// The energy-density line the reader adds after the file: the day's totals in g, rated 1.
CString EnergyDensityLine(double analysis_per_day, double optimisation_per_day);
// Where the result's bitmap goes: ":WORD:" (":EXPORT:" when that alias is empty) and the client key's display
// text, kept to its letters, digits, "-" and "_", with ".BMP"; as a true path.
CString ResultBitmapPath(const CFK& key);

}  // namespace morvax

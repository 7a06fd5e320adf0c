#pragma once
// Minimum and maximum amounts of consumption rows computed from their formulas over the actual amount
// "IST", and the session's marks that they were removed.

#include "brunok/consumption.h"

class CVerzehrRec;

// Stores both marks in the session row when either differs; 1 also for a missing session.
BOOL UpdateMinMaxFlags(const CFK& session, LONG min_removed, LONG max_removed);
// The row's minimum (field 14, formula 16) and/or maximum (field 13, formula 17) in the cursor's record;
// the caller writes the row.
void RecalcMin(CVerzehrRec& row);
void RecalcMax(CVerzehrRec& row);
void RecalcMinMax(CVerzehrRec& row);
// Both of a new record, at amount 0.
void RecalcEntryMinMax(VerzehrDatenSatz& values);

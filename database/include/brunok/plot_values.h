#pragma once
// Plot values of the foodstuff variation mode.

#include "brunok/api.h"
#include "common/arrays/growable_arrays.h"
#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"

// ---- Clients: plot values of the foodstuff variation mode ----
// Per client the 2D range and per foodstuff its 2D and 3D marks and its own 3D range, kept for the
// process and in ":SICHERUNG:PLOTDATA.DAT" (read at the library's start, saved at its shutdown; a save
// keeps the other processes' clients). Records are found by their key text. Pointers handed out stay
// valid until the library ends.

struct AOVDZPEFoodstuff {
  CFK Key;
  LONG Mark2D = 0, Mark3D = 0;
  LONG Row = -1;  // the row of the caller's grid; -1 when not set
  double Start = 0, End = 0, Steps = 0;
  LONG StartGiven = 0, EndGiven = 0, StepsGiven = 0;
};

struct AOVDZPEClientMenu {
  CFK Key;
  double Start = 0, End = 0, Steps = 0;
  LONG StartGiven = 0, EndGiven = 0, StepsGiven = 0;
  CPointerArray Foodstuffs;  // of AOVDZPEFoodstuff*, the library's
};

// The caller's exchange record. LM1 and LM2, filled with copies of the two 3D-marked entries, are freed
// by the caller with delete.
struct PlotValues {
  CFK Key;
  LONG Count2D = -1;
  double Start = 0, End = 0, Steps = 0;
  LONG StartGiven = 0, EndGiven = 0, StepsGiven = 0;
  CString Name1, Name2;
  AOVDZPEFoodstuff* LM1 = nullptr;
  AOVDZPEFoodstuff* LM2 = nullptr;
};

// The client's record, made when missing, becomes the current one; null (and none current) for null.
BRUNOK_API AOVDZPEClientMenu* BrunokGetSetAOVDZPEClientMenu(const CFK* client);
BRUNOK_API AOVDZPEClientMenu* BrunokGetActAOVDZPEClientMenu();
// The current record's entry of the foodstuff, or null.
BRUNOK_API AOVDZPEFoodstuff* BrunokGetAOVDZPEClientMenu(const CFK* foodstuff);
// Stores a copy of the entry (or an entry of the key alone) in the current record and sets its marks.
BRUNOK_API AOVDZPEFoodstuff* BrunokSetAOVDZPEClientMenu(const AOVDZPEFoodstuff* entry, const CFK* foodstuff,
                                                        LONG mark_2d, LONG mark_3d);
// The marked entries of the current record; the keys are appended to the list as copies the caller
// frees with free. 0 without the variation mode.
BRUNOK_API LONG BrunokGetNum3DMarks();
BRUNOK_API LONG BrunokGet3DChecked(CPointerArray* keys);
BRUNOK_API LONG BrunokGet2DChecked(CPointerArray* keys);
// The current record's 2D range, the 2D count and the two 3D entries into the record; null without the
// variation mode or a current record.
BRUNOK_API PlotValues* BrunokGetActualPlotValues(PlotValues* values);
// The 2D range and, when LM1 and LM2 are both given, their entries into the current record; 1 when stored.
BRUNOK_API LONG BrunokSetActualPlotValues(const PlotValues* values);

#pragma once
// The page layout a plan is printed with, as the print layout dialog edits it and the plan module keeps
// it. The field order is the record's: callers of other modules pass it as it stands.

#include "framework/types.h"

struct PrintLayoutRecord {
  static constexpr int kHeaderTextSize = 512;

  char HeaderText[kHeaderTextSize] = {};
  // Shown in the dialog, handed back unchanged; null for none.
  const char* FileNameText = nullptr;
  LONG CustomHeader = 0;
  LONG StandardHeader = 1;
  LONG FileNameBottomLeft = 0;
  LONG PageNumbers = 1;
  LONG BlackWhite = 0;
  LONG WithFrame = 0;
  LONG PrinterCorrection = 0;
  // Millimetres.
  LONG TopMargin = 20;
  LONG BottomMargin = 20;
  LONG LeftMargin = 20;
  LONG RightMargin = 20;
};

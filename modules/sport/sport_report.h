#pragma once
// How the sports module tells the user: a box, or a trace line where nobody could answer one.

#include "framework/cstring.h"

inline constexpr const char* kSportTag = "SPORT.GMO";

bool SportIsHeadless();
void ReportSportMessage(const CString& text);

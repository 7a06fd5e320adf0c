#pragma once
// Small text pieces the listing and the Word exports share: numbers, the decimal character of the
// settings and the header lines' blanked tabs.

#include "framework/cstring.h"
#include "framework/types.h"

CString DecimalText(long value);
// The decimal character of the settings (string setting 0), "," without one.
char SettingsDecimal();
// The first tab that is not the text's first character becomes a blank.
void BlankFirstInnerTab(CString& text);

#pragma once
// The six colours the forms give their coloured controls, in one of three schemes.

#include "framework/types.h"

inline constexpr int kFormColorCount = 6;

// Scheme 0 colourful, 1 grey, 2 the system's window colour; any other number leaves the table as it is.
void SetFormColorScheme(int scheme);
// The colour of an entry (0 to 5); an entry outside the table answers the grey of the forms.
COLORREF FormColor(int entry);

#pragma once
// The allergy flag set lives in the shared class library; the database library adds the export that fills
// a caller's buffer with the text of every flag.

#include "common/allergy/al_flags.h"

// A text of at least 24 characters gets the contains text of a set with every flag bit set.
void SetAllFlagsInBuffer(char* buffer);

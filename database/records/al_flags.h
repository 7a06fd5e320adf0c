#pragma once
// The allergen flag set of the record classes, CAlFlags of the shared class library, and the helper of
// the export that writes the text of a set with every flag.

#include "common/allergy/al_flags.h"

// A text of at least 24 characters gets the contains text of a set with every flag bit set.
void SetAllFlagsInBuffer(char* buffer);

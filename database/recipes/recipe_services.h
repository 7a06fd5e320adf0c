#pragma once
// Small services of the recipe code for the database's start-up.

#include "framework/types.h"

// Resets the data and graphics folders to their empty originals when the graphics table still has the
// short layout without type and provider (at most five fields); 1 then, else 0.
LONG CheckGrafikLayout();

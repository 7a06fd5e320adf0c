#pragma once
// The texts library: every user-visible text by number, table and file ids, error reports and the trace
// call, the settings file and settings by id, path aliases, the nutrient code table with its lists, and
// the window-handle registry of the shell. It links no other library of the system; everything above uses it.

#include "framework/types.h"

#define TAMSIL_API extern "C" __attribute__((visibility("default")))

// ---- Texts, ids and error reports ----

// ---- Settings file and settings by id ----

// ---- Path aliases, switches, working parameters ----

// ---- Nutrient code table, lists and units ----

// ---- Window slots, utilities, start-up ----

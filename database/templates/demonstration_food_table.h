#pragma once
// The demonstration food table a new data root gets: the dBASE files the build writes into BLSSTAMM/
// beside the programs, copied into the folder of ":BLSSTAMM:" when that holds no food table yet.

#include "framework/types.h"

// 1 when ":BLSSTAMM:" holds the food table afterwards (a food table there is never replaced), else 0.
BOOL InstallDemonstrationFoodTable();
// The forms' logo the build writes into FORMULARE/ beside the programs, copied into ":FORMULARE:" when
// no logo is there; one the user put there stays. 1 when ":FORMULARE:" holds a logo afterwards.
BOOL InstallFormsLogo();

#pragma once
// The demonstration food table a new data root gets: the dBASE files the build writes into BLSSTAMM/
// beside the programs, copied into the folder of ":BLSSTAMM:" when that holds no food table yet.

#include <string>

#include "framework/types.h"

// 1 when ":BLSSTAMM:" holds the food table afterwards (a food table there is never replaced), else 0.
BOOL InstallDemonstrationFoodTable();
// The forms' logo the build writes into FORMULARE/ beside the programs, copied into ":FORMULARE:" when
// no logo is there; one the user put there stays. 1 when ":FORMULARE:" holds a logo afterwards.
BOOL InstallFormsLogo();
// The demonstration cover letters and letter definitions the build writes into WORD/ beside the programs,
// each copied into ":WORD:" when no file of its name is there; 1 when all are there afterwards.
BOOL InstallWordLetters();
// Links every calculation module (*.n32) of the program folder into the module folder where none of its
// name lies there (a module the user put there stays); the number of modules linked.
int LinkCalculationModules(const std::string& program_folder, const std::string& module_folder);
// Copies the shipped file of the name into the target folder when none of its name lies there; 1 when the
// folder holds one afterwards.
BOOL CopyDemonstrationFile(const std::string& shipped_folder, const char* name, const std::string& target_folder);
// Copies the demonstration definition file of the basis module (GMO/BASIS.F beside the programs) into the
// module folder when none of its name lies there; 1 when the folder holds one afterwards.
BOOL CopyDemonstrationDefinition(const std::string& program_folder, const std::string& module_folder);
// Both, and the demonstration sports file, from the program's folder into ":GMO:", and the recommendation
// export's demonstration document into ":WORD:"; the number of modules linked.
int InstallCalculationModules();

#pragma once
// What a new data root gets from the program's shipped folder (win::ShippedFolder: beside the programs in a
// build, share/quillar/ installed) and its library folder: the demonstration food table, the forms' logo,
// the letters, the modules' definition files and links to the calculation modules.

#include <string>

#include "framework/types.h"

// The dBASE files of BLSSTAMM/, copied into the folder of ":BLSSTAMM:" when that holds no food table yet;
// 1 when ":BLSSTAMM:" holds the food table afterwards (a food table there is never replaced), else 0.
BOOL InstallDemonstrationFoodTable();
// The forms' logo of FORMULARE/, copied into ":FORMULARE:" when
// no logo is there; one the user put there stays. 1 when ":FORMULARE:" holds a logo afterwards.
BOOL InstallFormsLogo();
// The demonstration cover letters and letter definitions of WORD/, each copied into ":WORD:" when no file of its name
// is there; 1 when all are there afterwards.
BOOL InstallWordLetters();
// Links every calculation module (*.n32) of the library folder into the module folder where none of its
// name lies there; a link to a module elsewhere is pointed at this one, a module the user put there stays.
// The number of modules linked.
int LinkCalculationModules(const std::string& program_folder, const std::string& module_folder);
// Copies the shipped file of the name into the target folder when none of its name lies there; 1 when the
// folder holds one afterwards.
BOOL CopyDemonstrationFile(const std::string& shipped_folder, const char* name, const std::string& target_folder);
// Copies the demonstration definition file of the basis module (GMO/BASIS.F of the shipped folder) into the
// module folder when none of its name lies there; 1 when the folder holds one afterwards.
BOOL CopyDemonstrationDefinition(const std::string& shipped_folder, const std::string& module_folder);
// Both, and the demonstration sports file, into ":GMO:", and the recommendation
// export's demonstration document into ":WORD:"; the number of modules linked.
int InstallCalculationModules();

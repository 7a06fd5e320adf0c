#pragma once
// The names of the controls the scenarios find in the window listing: those the forms, the food filter, the
// dialogs library and the sports, last-changes, pool and recommendation plug-ins take from their template
// files (the headers the build writes beside them, which the programs compile), and the standard
// buttons'. Constants only: nothing of the programs is linked.

#include "forms_dialog_ids.h"
#include "kulbra_dialog_ids.h"
#include "last_dialog_ids.h"
#include "nabrel_dialog_ids.h"
#include "pool_dialog_ids.h"
#include "saveno_dialog_ids.h"
#include "sport_dialog_ids.h"
#include "win/interaction.h"  // IDOK, IDCANCEL

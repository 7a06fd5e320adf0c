#pragma once
// The engine's start and end: the standard database opened and closed, the library's own end, the
// main frame's status line.

#include "brunok/api.h"

// ---- Engine start and end ----

// Starts the engine and opens the standard database with the data folder as network control folder;
// 1 when the database is open. A start while it is open joins it; a failed start holds nothing.
BRUNOK_API LONG KLBDEInit(LONG start_engine, LONG close_database_on_exit);
BRUNOK_API LONG KLBDEInit2(const char* working_directory, SHORT force_local, LONG start_engine,
                           LONG close_database_on_exit);
// Ends one start; the last ends the database, the session and the engine with the item clipboard and
// the nutrient cache.
BRUNOK_API void KLBDEExit();
// Ends the database and the engine whoever started them.
BRUNOK_API void KLBDEExitSpezial();
// The end of the library, before KLBDEExit: frees its objects (the nutrient cache closed even in reader
// mode, the client marks saved), the item clipboard, and closes the database. Once; later calls do nothing.
BRUNOK_API void BrunokShutdown();

// The text as the main frame's status line; nothing in the headless mode.
BRUNOK_API void KLMessage(const char* text);

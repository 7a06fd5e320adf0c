/*
 * Exports that open the shared CBDEDatabase and let it go again, each successful KLBDEInit or
 * KLBDEInit2 needing its own KLBDEExit because the database counts its holders.
 */
#include "brunok/engine.h"
#include "clipboard/item_clipboard.h"
#include "core/bde_database.h"
#include "core/module_tag.h"
#include "nutrients/nutrient_cache.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"

BRUNOK_API LONG KLBDEInit(LONG start_engine, LONG close_database_on_exit) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    char folder[261] = {};
    KTGetAliasPath(":DATEN:", folder);
    // An empty folder becomes a null pointer, which makes Open start no session.
    return CBDEDatabase::Instance().Open(start_engine, close_database_on_exit, folder[0] ? folder : nullptr);
  });
}

BRUNOK_API LONG KLBDEInit2(const char* working_directory, SHORT force_local, LONG start_engine,
                           LONG close_database_on_exit) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    return CBDEDatabase::Instance().OpenWithConfig(working_directory, force_local, start_engine,
                                                   close_database_on_exit);
  });
}

BRUNOK_API void KLBDEExit() {
  win::GuardExport(kBrunokModule, __func__, [&] {
    CBDEDatabase& database = CBDEDatabase::Instance();
    // Another holder goes on working: its clipboard and cache stay with it.
    if (!database.IsShared()) {
      FreeItemClipboard();
      CloseNutrientCache(1);
    }
    // Comes after the IsShared test because it lowers the count: with two holders, a later test
    // would see one and clear what the other still uses.
    database.Close();
  });
}

BRUNOK_API void KLBDEExitSpezial() {
  win::GuardExport(kBrunokModule, __func__, [&] {
    CloseNutrientCache(1);
    CBDEDatabase::Instance().CloseSpezial();
  });
}

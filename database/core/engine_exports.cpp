#include <exception>

#include "brunok/brunok.h"
#include "core/bde_database.h"
#include "tamsil/tamsil.h"
#include "win/trace.h"

namespace {

template <typename Work>
auto Guarded(const char* name, Work work, decltype(work()) failed) -> decltype(work()) {
  try {
    return work();
  } catch (const std::exception& error) {
    win::Trace("Brunok.DLL", (std::string(name) + ": " + error.what()).c_str());
  } catch (...) {
    win::Trace("Brunok.DLL", name);
  }
  return failed;
}

}  // namespace

BRUNOK_API LONG KLBDEInit(LONG start_engine, LONG close_database_on_exit) {
  return Guarded(
      "KLBDEInit",
      [&]() -> LONG {
        char folder[261] = {};
        KTGetAliasPath(":DATEN:", folder);
        return CBDEDatabase::Instance().Open(start_engine, close_database_on_exit, folder[0] ? folder : nullptr);
      },
      0);
}

BRUNOK_API LONG KLBDEInit2(const char* working_directory, SHORT force_local, LONG start_engine,
                           LONG close_database_on_exit) {
  return Guarded(
      "KLBDEInit2",
      [&]() -> LONG {
        return CBDEDatabase::Instance().OpenWithConfig(working_directory, force_local, start_engine,
                                                       close_database_on_exit);
      },
      0);
}

BRUNOK_API void KLBDEExit() {
  Guarded(
      "KLBDEExit",
      [] {
        CBDEDatabase::Instance().Close();
        return 0;
      },
      0);
}

BRUNOK_API void KLBDEExitSpezial() {
  Guarded(
      "KLBDEExitSpezial",
      [] {
        CBDEDatabase::Instance().CloseSpezial();
        return 0;
      },
      0);
}

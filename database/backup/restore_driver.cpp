// The restore driver: a backup archive (zipped or a bare text part) read back into the database, the
// delivered data of ":ORIGINAL:", and the names of new backup files in ":SICHERUNG:".

#include "backup/restore_driver.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "backup/restore.h"
#include "brunok/brunok.h"
#include "core/module_tag.h"
#include "frame/status_text.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/file_find.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kPartFileId = 1300099;

std::function<std::tm()>& Clock() {
  static std::function<std::tm()> clock;
  return clock;
}

std::tm Now() {
  if (Clock()) return Clock()();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

std::string AliasFolder(const char* alias) {
  char folder[261] = {};
  KTGetAliasPath(alias, folder);
  return folder;
}

bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(framework::HostPath(path), error);
}

// The unpacked part file and pictures go after every restore, good or failed: they hold clients' data.
void RemoveUnpacked(const std::string& temp_folder, const std::string& part_file) {
  std::error_code error;
  std::filesystem::remove(framework::HostPath(part_file), error);
  char failed[261] = {};
  DeleteFiles(temp_folder.c_str(), "*.BMP", failed, nullptr, 0);
  for (const win::FoundFile& entry : win::FindFiles(framework::HostPath(temp_folder), "*.*"))
    if (entry.directory) {
      const std::string sub = temp_folder + entry.name + "\\";
      DeleteFiles(sub.c_str(), "*.BMP", failed, nullptr, 0);
      std::filesystem::remove(framework::HostPath(sub), error);  // only when it is empty now
    }
}

LONG SerIn(HWND owner, LONG protected_switch, const char* file_name, LONG full, LONG* version) {
  const std::string temp_folder = AliasFolder(":TEMPDATEN:");
  const bool archive = K0IsArchiv(file_name) == 1;
  std::string part_file = file_name;
  if (archive) {
    char part[261] = {};
    KTGetTrueTableName(kPartFileId, part);
    part_file = part;
    ShowStatusText(T(19990121));
    char failed[261] = {};
    if (DeleteFiles(temp_folder.c_str(), "*.BMP", failed, nullptr, 0) != 0) {
      E1(kBrunokModule, "BrunokSerIn", 30906, failed);
      return 30906;
    }
    ShowStatusText(T(19990122));
    if (KAUnzip(owner, file_name, temp_folder.c_str(), 2) != 0) {
      RemoveUnpacked(temp_folder, part_file);
      return 89000021;
    }
  }
  LONG result = 0;
  if (!full) {
    // The restore under new keys asks its own questions per record; this version reads whole archives only.
    E1(kBrunokModule, "BrunokSerIn", 0,
       "Diese Version kann nur vollst\xE4ndige Sicherungen zur\xFC"
       "cksichern.");
    result = 89000011;
  } else if (!RunFullRestore(owner, protected_switch, part_file.c_str(), archive ? 1 : 0, 0, 100, version, true)) {
    result = 89000011;
  }
  if (archive) RemoveUnpacked(temp_folder, part_file);
  return result;
}

}  // namespace

void SetBackupNameClock(std::function<std::tm()> clock) { Clock() = std::move(clock); }

BRUNOK_API LONG BrunokSerIn(HWND owner, LONG protected_switch, const char* file_name, LONG full, LONG conflict_word,
                            LONG change_mode, LONG* version, CPointerArray* restored_keys) {
  return win::GuardExport(kBrunokModule, __func__, LONG{89000011}, [&]() -> LONG {
    J(kBrunokModule, "BrunokSerIn");
    (void)conflict_word, (void)change_mode, (void)restored_keys;
    if (!file_name || !*file_name) return 11610;
    return SerIn(owner, protected_switch, file_name, full, version);
  });
}

BRUNOK_API LONG BrunokSerInOriginal(HWND owner, LONG protected_switch, LONG* version) {
  return win::GuardExport(kBrunokModule, __func__, LONG{89000011}, [&]() -> LONG {
    J(kBrunokModule, "BrunokSerInOriginal");
    const std::string folder = AliasFolder(":ORIGINAL:");
    if (folder.empty()) return 0;
    for (const win::FoundFile& file : win::FindFiles(framework::HostPath(folder), "*.*")) {
      if (file.directory) continue;
      const LONG result = SerIn(owner, protected_switch, (folder + file.name).c_str(), 1, version);
      if (result != 0) return result;
    }
    return 0;
  });
}

BRUNOK_API const char* BrunokSer_Generate_Save_Filename(SHORT mode) {
  static std::string name;
  return win::GuardExport(kBrunokModule, __func__, "", [&]() -> const char* {
    constexpr int kLengths[] = {0, 12, 11, 10, 8, 7, 6};
    name.clear();
    if (mode < 1 || mode > 6) return name.c_str();
    KTEnableQuillarWindows(0);
    const std::string folder = AliasFolder(":SICHERUNG:");
    bool waited = false;
    for (int seconds = 1;; ++seconds) {
      const std::tm now = Now();
      char stamp[32];
      std::snprintf(stamp, sizeof stamp, "%04d%02d%02d.%c%02d", now.tm_year + 1900, now.tm_mon + 1, now.tm_mday,
                    'A' + now.tm_hour, now.tm_min);
      const std::string candidate = folder + std::string(stamp).substr(0, size_t(kLengths[mode]));
      if (!Exists(candidate)) {
        name = candidate;
        break;
      }
      if (mode != 1) break;
      char wait[300];
      std::snprintf(wait, sizeof wait, "%s0:%02d - %s", T(19990010), seconds, candidate.c_str());
      ShowStatusText(wait);
      waited = true;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    if (waited) ShowStatusText("");
    KTEnableQuillarWindows(1);
    return name.c_str();
  });
}

// The restore driver: a backup or exchange file (zipped or a bare text part) read back into the
// database, the delivered data and filters of ":ORIGINAL:", the names of new backup files in
// ":SICHERUNG:", and the detail of the last failure for the callers' messages.

#include "backup/restore_driver.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "backup/archive_format.h"
#include "backup/restore.h"
#include "brunok/restore.h"
#include "core/module_tag.h"
#include "frame/status_text.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "kulbra/kulbra.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/file_find.h"
#include "win/interaction.h"
#include "zentor/zentor.h"
#include "zip_archive/archiver.h"

namespace {

// Both ids are turned into paths by TableFile. The last component of the part file's path is also
// the entry name that an archive must contain.
constexpr LONG kPartFileId = 1300099;
constexpr LONG kFilterFileId = 1300098;

// One set for the whole process, not one per CSerIn object, so it outlives the driver that filled
// it. The exports hand out pointers into these strings, and a caller has to copy the text before
// the next call changes it.
struct Globals {
  CString failure_detail;
  LONG line = 0;
  std::string save_name;
};

Globals& State() {
  static Globals globals;
  return globals;
}

// An empty function means that the system's local time is used.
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

// The buffer starts zeroed, so an alias for which nothing is written gives an empty string.
std::string AliasFolder(const char* alias) {
  char folder[261] = {};
  KTGetAliasPath(alias, folder);
  return folder;
}

std::string TableFile(LONG id) {
  char path[261] = {};
  KTGetTrueTableName(id, path);
  return path;
}

// The error_code overload does not throw; a path that cannot be examined counts as not there.
bool Exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::exists(framework::HostPath(path), error);
}

// False (with the path as failure detail) when the file is there and cannot go.
bool RemoveFile(const std::string& path) {
  // A file that is already gone is a success, so clean-up can run without knowing what a restore
  // wrote.
  if (!Exists(path)) return true;
  std::error_code error;
  if (std::filesystem::remove(framework::HostPath(path), error) && !error) return true;
  SetRestoreFailureDetail(path.c_str());
  return false;
}

// Dots, slashes, backslashes and colons all fail, so neither ".." nor a drive prefix gets through.
// The cast is needed because isalnum is undefined for negative char values such as umlauts.
bool SafeName(const std::string& name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
  });
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && framework::EqualsNoCaseAnsi(text.substr(text.size() - end.size()), end);
}

// What a backup holds: its text part, and recipe pictures flat or in a folder of their provider.
bool AllowedEntry(const std::string& entry, const std::string& part_name) {
  if (framework::EqualsNoCaseAnsi(entry, part_name)) return true;
  const size_t slash = entry.find('/');
  const std::string folder = slash == std::string::npos ? std::string() : entry.substr(0, slash);
  const std::string file = slash == std::string::npos ? entry : entry.substr(slash + 1);
  // "AB/12.BMP" splits into "AB" and "12.BMP" and goes on to the last test. "../12.BMP" fails on
  // its folder, "/12.BMP" on its empty folder, and "AB/C/12.BMP" on the second slash.
  if (slash != std::string::npos && (!SafeName(folder) || file.find('/') != std::string::npos)) return false;
  if (slash != std::string::npos && file.empty()) return true;  // the provider's folder itself
  // The stem is tested without its four-character ending, so "12.BMP" passes, while ".BMP" has an
  // empty stem and "a.b.BMP" a dot in it, and both are refused.
  return EndsWithNoCase(file, ".BMP") && SafeName(file.substr(0, file.size() - 4));
}

// Refuses, before anything is unpacked, an archive that holds more than a backup does: a name that could
// land elsewhere, or files nobody reads, which would stay behind with the clients' data in the clear.
LONG CheckArchiveEntries(const char* file_name, const std::string& part_name) {
  // The refused text doubles as the flag: while it is empty, nothing speaks against the archive.
  std::vector<std::string> entries;
  CString refused;
  if (!zip_archive::EntryNames(file_name, entries)) {
    refused = CString("Die Datei \"") + file_name + "\" ist kein lesbares Archiv.";
  } else {
    for (const std::string& entry : entries)
      if (!AllowedEntry(entry, part_name)) {
        // The literal is split after \xFC because the following "c" is a hex digit and would be
        // read as part of the escape.
        refused = CString("Die Sicherung enth\xE4lt den unzul\xE4ssigen Eintrag \"") + entry.c_str() +
                  "\"; es wurde nichts zur\xFC"
                  "ckgesichert.";
        break;
      }
    const bool has_part = std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) {
      return framework::EqualsNoCaseAnsi(entry, part_name);
    });
    // A forbidden entry found above keeps its message; the missing part is reported only when
    // nothing else was wrong.
    if (refused.IsEmpty() && !has_part)
      refused = CString("Die Sicherung enth\xE4lt keine Datei \"") + part_name.c_str() +
                "\"; es wurde nichts zur\xFC"
                "ckgesichert.";
  }
  if (refused.IsEmpty()) return 0;
  SetRestoreFailureDetail(refused);
  E1(kBrunokModule, "CSerIn::SerIn", 0, refused);
  return serin::kArchiveRefused;
}

// The pictures of the temporary folder, flat and in the providers' folders; the emptied folders go too.
bool RemovePictures(const std::string& temp_folder) {
  ShowStatusText(T(19990121));
  char failed[261] = {};
  if (DeleteFiles(temp_folder.c_str(), "*.BMP", failed, nullptr, 0) != 0) {
    SetRestoreFailureDetail(CString(temp_folder.c_str()) + failed);
    return false;
  }
  // One level of folders is enough, since AllowedEntry lets no deeper picture through.
  for (const win::FoundFile& entry : win::FindFiles(framework::HostPath(temp_folder), "*.*")) {
    if (!entry.directory) continue;
    const std::string sub = temp_folder + entry.name + "/";
    if (DeleteFiles(sub.c_str(), "*.BMP", failed, nullptr, 0) != 0) {
      SetRestoreFailureDetail(CString(sub.c_str()) + failed);
      return false;
    }
    // The outcome is not checked: a folder that still holds other files stays and does not fail
    // the clean-up.
    std::error_code error;
    std::filesystem::remove(framework::HostPath(sub), error);  // only when it is empty now
  }
  return true;
}

// Empty and one-character folders come back unchanged, so "/" is not doubled; "C:/Data" becomes
// "C:/Data/".
std::string WithSlash(std::string folder) {
  if (folder.size() > 1 && folder.back() != '\\' && folder.back() != '/') folder += '/';
  return folder;
}

}  // namespace

// A negative line leaves the stored number alone, so the text can change without it.
void SetRestoreFailureDetail(const CString& text, LONG line) {
  State().failure_detail = text;
  if (line >= 0) State().line = line;
}

void SetRestoreLine(LONG line) { State().line = line; }

// Levels up to 2 pass silently. From 3 on the user has already seen the message when true comes
// back, and the caller only has to stop.
bool RefuseNewerLevel(HWND owner, LONG level) {
  if (level <= 2) return false;
  const CString text = CString(
                           "Diese Pemdra Version kann nur Sicherungen der Version 1, 2, 3, 4, 5 und 6 lesen.\n\n"
                           "Sicherungen "
                           "mit h\xF6herer Versionsnummer k\xF6nnen Lebensmittel aus dem neuen BLS 3.01 enthalten "
                           "und passen somit nicht. Erkannte QLS-Version: ") +
                       NumberText(level);
  win::ShowMessageBox(owner, text.c_str(), T(9100000), MB_OK);
  return true;
}

void SetBackupNameClock(std::function<std::tm()> clock) { Clock() = std::move(clock); }

// A missing filter file is no error, as a backup need not bring filters. The file is deleted only
// after the pool was saved, and a cancelled import (2) still goes through saving and deleting
// before it is reported.
LONG ImportCollectedFilters(LONG conflict_word) {
  const std::string filter_file = TableFile(kFilterFileId);
  if (!Exists(filter_file)) return 0;
  // The filters' conflict choice sits in bits 10 and 11: 0x0800 >> 10 is 2, and 2 & 3 hands over
  // 2.
  const LONG imported = KDFoodStuffFilterReadFromAscFile(filter_file.c_str(), (conflict_word >> 10) & 3);
  if (imported != 0 && imported != 2) return serin::kFilterImportFailed;
  // A cancelled question keeps the filters taken before it, as the records before it stay written.
  if (KDFoodStuffFilterSavePool() != 0) return serin::kFilterSaveFailed;
  if (!RemoveFile(filter_file)) return serin::kCannotDelete;
  return imported == 2 ? serin::kCancelled : 0;
}

// file_name must not be null, because strings are built from it. The result is 0 or an error code,
// with its detail kept in the shared state.
LONG CSerIn::SerIn(HWND owner, LONG protected_switch, const char* file_name, LONG full, LONG conflict_word,
                   LONG change_mode, LONG* version, CPointerArray* restored_keys) {
  char trace[600];
  std::snprintf(trace, sizeof trace, "CSerIn::SerIn: Filename=%s, Full=%s, Flags1=%d, Flags2=%d", file_name,
                full ? "TRUE" : "FALSE", static_cast<int>(conflict_word), static_cast<int>(change_mode));
  J(kBrunokModule, trace);
  // Clears text and line of an earlier run, which would otherwise be shown as the cause of this
  // one.
  SetRestoreFailureDetail("", 0);
  const std::string temp_folder = AliasFolder(":TEMPDATEN:");
  archive_ = K0IsArchiv(file_name) == 1 ? 1 : 0;
  std::string part_file = file_name;
  if (archive_) {
    part_file = TableFile(kPartFileId);
    // Cuts after the last backslash, slash or colon; without any, npos + 1 is 0 and the whole name
    // remains.
    const std::string part_name = part_file.substr(part_file.find_last_of("\\/:") + 1);
    // This check has to come before the old pictures are removed and the archive is unpacked, so a
    // refused archive leaves the temporary folder untouched.
    if (const LONG refused = CheckArchiveEntries(file_name, part_name)) return refused;
    // Pictures left by an earlier run would otherwise lie among those of this backup.
    if (!RemovePictures(temp_folder)) return serin::kCannotDelete;
    ShowStatusText(T(19990122));
    // A failed unpacking can leave part of the files behind, so both kinds are removed; whether
    // that works does not change the code returned.
    if (KAUnzip(owner, file_name, temp_folder.c_str(), 2) != 0) {
      RemoveFile(part_file);
      RemovePictures(temp_folder);
      return serin::kUnpackFailed;
    }
  }
  LONG result = full ? SerInFull(owner, protected_switch, part_file.c_str(), version)
                     : SerInAllAlternateKey(owner, protected_switch, part_file.c_str(), conflict_word, change_mode,
                                            version, restored_keys);
  // What was unpacked holds the clients' data: it goes after every restore. A failure to remove it
  // counts only when the restore itself succeeded.
  const CString detail = State().failure_detail;
  bool removed = RemoveFile(TableFile(kFilterFileId));
  // RemoveFile stands first in the chain so that it runs even when the filter file could not go. A
  // bare text file is the caller's own and is left in place.
  if (archive_) removed = RemoveFile(part_file) && removed && RemovePictures(temp_folder);
  if (result != 0) {
    State().failure_detail = detail;
    return result;
  }
  return removed ? 0 : serin::kCannotDelete;
}

LONG CSerIn::SerInFull(HWND owner, LONG protected_switch, const char* part_file, LONG* version) {
  CArchiveFieldReader probe;
  // The version is handed out before the level is judged, so the caller has it even for a refused
  // file. A file the probe cannot open is not refused here but goes on to RunFullRestore.
  if (probe.Open(part_file)) {
    if (version) *version = probe.m_version;
    if (RefuseNewerLevel(owner, probe.m_level)) return serin::kNewerArchive;
  }
  // The text before the run is kept for comparison: only a report that differs afterwards is taken
  // as this run's cause.
  const CString last_report = KTGetLastErrText();
  const LONG read = RunFullRestore(owner, protected_switch, part_file, archive_, 0, 100, version);
  State().line = RestoreLastLine();
  // Nonzero means success here, the reverse of the codes this driver returns.
  if (read) return 0;
  // The reader's own report is the cause the caller's box shows.
  if (last_report != KTGetLastErrText()) State().failure_detail = KTGetLastErrText();
  return serin::kFullFailed;
}

LONG CSerIn::SerInOrgFilter(HWND owner, LONG protected_switch) {
  SetRestoreFailureDetail("", 0);
  const std::string path = WithSlash(AliasFolder(":ORIGINAL:")) + "org.qlf";
  if (!Exists(path)) {
    const std::string text = "Die Datei \" " + path + " \" mit den Auslieferungsfiltern konnte nicht gefunden werden.";
    win::ShowMessageBox(owner, text.c_str(), "Filter reparieren", MB_OK | MB_ICONINFORMATION);
    SetRestoreFailureDetail(path.c_str());
    return serin::kFilterFileMissing;
  }
  return SerIn(owner, protected_switch, path.c_str(), 1, 0, 0, nullptr, nullptr);
}

// Restores the files one after another and stops at the first failure; files before it stay
// restored. An empty folder gives 0, and version ends up with what the last file read reported.
LONG CSerIn::SerInOriginal(HWND owner, LONG protected_switch, LONG* version) {
  const std::string folder = WithSlash(AliasFolder(":ORIGINAL:"));
  std::vector<std::string> names;
  for (const win::FoundFile& file : win::FindFiles(framework::HostPath(folder), "*.*"))
    if (!file.directory && file.name != "." && file.name != "..") names.push_back(file.name);
  // Sorting fixes the order whatever the search delivers. It compares bytes, so "A10" comes before
  // "A2".
  std::sort(names.begin(), names.end());
  for (const std::string& name : names) {
    const LONG result = SerIn(owner, protected_switch, (folder + name).c_str(), 1, 0, 0, version, nullptr);
    if (result != 0) return result;
  }
  return 0;
}

// The tests run left to right and stop early, so "" and "A" are not read past their end. "AB"
// passes; "A1" and "ABC" do not.
bool IsLetterProvider(const char* provider) {
  return provider && std::isalpha(static_cast<unsigned char>(provider[0])) &&
         std::isalpha(static_cast<unsigned char>(provider[1])) && provider[2] == '\0';
}

// ---- Exports ----

BRUNOK_API LONG BrunokSerIn(HWND owner, LONG protected_switch, const char* file_name, LONG full, LONG conflict_word,
                            LONG change_mode, LONG* version, CPointerArray* restored_keys) {
  return win::GuardExport(kBrunokModule, __func__, serin::kFullFailed, [&]() -> LONG {
    J(kBrunokModule, "BrunokSerIn");
    // Stops null and empty names before SerIn builds strings from them.
    if (!file_name || !*file_name) return 11610;
    CSerIn driver;
    return driver.SerIn(owner, protected_switch, file_name, full, conflict_word, change_mode, version, restored_keys);
  });
}

BRUNOK_API LONG BrunokSerInAllAlternateKey(HWND owner, LONG protected_switch, const char* part_file, LONG conflict_word,
                                           LONG change_mode, LONG* version, CPointerArray* restored_keys) {
  return win::GuardExport(kBrunokModule, __func__, serin::kReaderNotOpened, [&]() -> LONG {
    J(kBrunokModule, "BrunokSerInAllAlternateKey");
    // This export bypasses SerIn and so has to do the reset and the removal of the filter file
    // itself.
    SetRestoreFailureDetail("", 0);
    CSerIn driver;
    const LONG result = driver.SerInAllAlternateKey(owner, protected_switch, part_file ? part_file : "", conflict_word,
                                                    change_mode, version, restored_keys);
    const CString detail = State().failure_detail;
    const bool removed = RemoveFile(TableFile(kFilterFileId));
    if (result != 0) State().failure_detail = detail;
    // The removal counts only after a successful restore, the same rule as in SerIn.
    return result == 0 && !removed ? serin::kCannotDelete : result;
  });
}

BRUNOK_API LONG BrunokSerInOrgFilter(HWND owner) {
  return win::GuardExport(kBrunokModule, __func__, serin::kFullFailed, [&]() -> LONG {
    J(kBrunokModule, "_BrunokSerInOrgFilter@4");
    CSerIn driver;
    return driver.SerInOrgFilter(owner, 1);
  });
}

BRUNOK_API LONG BrunokSerInOriginal(HWND owner, LONG protected_switch, LONG* version) {
  return win::GuardExport(kBrunokModule, __func__, serin::kFullFailed, [&]() -> LONG {
    J(kBrunokModule, "BrunokSerInOriginal");
    CSerIn driver;
    return driver.SerInOriginal(owner, protected_switch, version);
  });
}

BRUNOK_API const char* BrunokSer_get_Error_Info(LONG* line) {
  return win::GuardExport(kBrunokModule, __func__, "", [&]() -> const char* {
    if (line) *line = State().line;
    // The pointer leads into the shared detail and holds only until that text is next set.
    return State().failure_detail.c_str();
  });
}

BRUNOK_API const char* BrunokSer_get_Msg_Info() {
  return win::GuardExport(kBrunokModule, __func__, "", [&]() -> const char* { return LastStatusText(); });
}

BRUNOK_API const char* BrunokSer_Generate_Save_Filename(SHORT mode) {
  // The name lives in the shared state so that the returned pointer outlasts the call; the next
  // call clears it.
  std::string& name = State().save_name;
  return win::GuardExport(kBrunokModule, __func__, "", [&]() -> const char* {
    // Characters of the stamp kept per mode. At 14:05 on 7 March 2030 the stamp is "20300307.O05"
    // ('A' + 14 is 'O'): mode 1 keeps all 12, mode 3 gives "20300307.O", mode 4 "20300307" and
    // mode 6 "203003".
    constexpr int kLengths[] = {0, 12, 11, 10, 8, 7, 6};
    name.clear();
    // Has to come before kLengths is indexed; any other mode gives an empty name.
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
      // Only mode 1 waits, since its name changes with the next minute. The shorter stamps stay
      // the same for ten minutes or longer, so a taken name ends the loop and an empty string is
      // returned.
      if (mode != 1) break;
      char wait[300];
      std::snprintf(wait, sizeof wait, "%s0:%02d - %s", T(19990010), seconds, candidate.c_str());
      ShowStatusText(wait);
      waited = true;
      std::this_thread::sleep_for(std::chrono::seconds(1));
    }
    // Clears the waiting message, but leaves the status text alone when none was shown.
    if (waited) ShowStatusText("");
    KTEnableQuillarWindows(1);
    return name.c_str();
  });
}

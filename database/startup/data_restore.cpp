// The restore of a backup: the user picks an archive in the backup dialog, archives of a newer format
// are refused, and a complete restore never leaves the data folder half rebuilt: it is set aside first
// and put back when any step fails.

#include "startup/data_restore.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backup/archive_format.h"
#include "backup/restore.h"
#include "backup/restore_driver.h"
#include "brunok/backup.h"
#include "brunok/nutrients.h"
#include "brunok/portions.h"
#include "brunok/restore.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "core/module_tag.h"
#include "core/multi_user_lock.h"
#include "core/work_stop.h"
#include "dbengine/deferred_indexes.h"
#include "dbengine/server.h"
#include "dbengine/unit_of_work.h"
#include "frame/status_text.h"
#include "framework/host_path.h"
#include "kulbra/kulbra.h"
#include "startup/data_folder_aside.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"
#include "zip_archive/archiver.h"

namespace {

constexpr size_t kFirstLineLimit = 8192;
constexpr LONG kNewestVersion = 6;
constexpr LONG kUnreadableBackup = 89000011;
constexpr LONG kAsideFailed = 87000004;
constexpr LONG kBackupFailed = 87000012;
constexpr LONG kPoolFileId = 1300098;

// The filter pool as it was before a complete restore emptied it, kept in a text filter file beside the
// restore's own, and read back when the restore fails.
class SavedFilterPool {
 public:
  SavedFilterPool() {
    char path[261] = {};
    KTGetTrueTableName(kPoolFileId, path);
    path_ = std::string(path) + ".vorher";
    std::ofstream(framework::HostPath(path_), std::ios::binary | std::ios::trunc).flush();
    saved_ = KDFoodStuffFilterAppendToAscFile(path_.c_str()) == 0;
  }
  ~SavedFilterPool() {
    std::error_code error;
    std::filesystem::remove(framework::HostPath(path_), error);
  }
  SavedFilterPool(const SavedFilterPool&) = delete;
  SavedFilterPool& operator=(const SavedFilterPool&) = delete;

  bool saved() const { return saved_; }
  void PutBack() const {
    if (!saved_ || KDFoodStuffFilterClearPool() != 0) return;
    if (KDFoodStuffFilterReadFromAscFile(path_.c_str(), 0) == 0) KDFoodStuffFilterSavePool();
  }

 private:
  std::string path_;
  bool saved_ = false;
};

// The first line of the archive's text part: the whole file, or the part entry of a zip archive.
bool FirstLine(const char* file_name, std::string& line) {
  std::string bytes;
  if (K0IsArchiv(file_name) == 1) {
    char part[261] = {};
    KTGetTrueTableName(1300099, part);
    const std::string path = part;
    const std::string entry = path.substr(path.find_last_of("\\/") + 1);
    if (!zip_archive::ReadEntryStart(file_name, entry, kFirstLineLimit, bytes)) return false;
  } else {
    std::FILE* file = std::fopen(framework::HostPath(file_name).c_str(), "rb");
    if (!file) return false;
    bytes.resize(kFirstLineLimit);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    std::fclose(file);
  }
  line = bytes.substr(0, bytes.find('\n'));
  return true;
}

CString KeptFolderOf(const std::string& path) {
  const size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? CString("") : CString(path.substr(0, slash + 1).c_str());
}

CString& RememberedFolder() {
  static CString folder;
  return folder;
}

// The tables a complete restore's reader fills, by host path.
std::vector<std::string> RefilledTables() {
  std::vector<std::string> paths;
  for (LONG id : {kTableAend, kTableProvider, kTableUetr, kTableKu, kTableSrvl, kTableAnml, kTableExtS, kTableExtI,
                  kTableRezGrp, kTableRezRez, kTableRezZut, kTableGrafik, kTableStddPlan, kTableStddPos, kTableKunde,
                  kTableSitzung, kTableVerzehr, kTableZIndiSel, kTableZIndiDat}) {
    char path[261] = {};
    KTGetTrueTableName(id, path);
    if (TableExists(framework::HostPath(path))) paths.push_back(framework::HostPath(path));
  }
  return paths;
}

// The clients' tables, by host path: the steps after the reading of a current archive leave them alone.
std::vector<std::string> ClientTables() {
  std::vector<std::string> paths;
  for (LONG id : {kTableKunde, kTableSitzung, kTableVerzehr, kTableZIndiSel, kTableZIndiDat}) {
    char path[261] = {};
    KTGetTrueTableName(id, path);
    paths.push_back(framework::HostPath(path));
  }
  return paths;
}

// The indexes of the restored tables could not be built: the restore fails with the engine's reason.
LONG IndexesFailed() {
  const CString text = CString(
                           "Die Indizes der zur\xFC"
                           "ckgesicherten Tabellen lie\xDF"
                           "en sich nicht aufbauen: ") +
                       KTGetLastErrText();
  E1(kBrunokModule, "Data_Restore_0", 0, text);
  SetRestoreFailureDetail(text);
  return kUnreadableBackup;
}

void FreeKeys(CPointerArray& keys) {
  for (INT_PTR i = 0; i < keys.GetSize(); ++i) delete static_cast<CFK*>(keys.GetAt(i));
  keys.RemoveAll();
}

void TakeOverFoodTableChanges(HWND owner, LONG version, bool complete, CPointerArray& keys) {
  ShowStatusText(
      "BLS-\xC4nderungen \xFC"
      "bernehmen.");
  if (version < 5) {
    ShowStatusText(
        "Potionen aus den BLS-\xC4nderungen in die neuen Listen \xFC"
        "bernehmen...");
    KLOverTakeBLSAendTOKUAndServList(owner, complete ? 1 : 0, &keys);
    ShowStatusText(
        "Potionen aus den BLS-\xC4nderungen erfolgreich \xFC"
        "bernommen.");
  }
  if (version < 6) {
    ShowStatusText(
        "Namen\xE4nderungen aus BLS-\xC4nderungen in die neuen Listen \xFC"
        "bernehmen...");
    KLOverTakeBLSAendTOBezList(owner, complete ? 1 : 0, &keys);
    ShowStatusText(
        "Namen\xE4nderungen aus Potionen aus den BLS-\xC4nderungen erfolgreich \xFC"
        "bernommen.");
  }
}

LONG ReadArchive(HWND owner, LONG edit_protected, const char* file_name, bool complete, LONG& version,
                 CPointerArray& keys) {
  if (complete) {
    KLFoodstuffEmptyCacheTable();
    ShowStatusText(T(19990103));
    return BrunokSerIn(owner, edit_protected, file_name, 1, 0, 0, &version, nullptr);
  }
  ShowStatusText(T(19990103));
  const LONG result =
      BrunokSerIn(owner, edit_protected, file_name, 0, K0GetRestoreInfoInt(2), K0GetRestoreInfoInt(3), &version, &keys);
  set_CompleteRestoreFlag(0);
  return result;
}

}  // namespace

BRUNOK_API LONG ReadBackupVersion(const char* file_name, LONG* version) {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [&]() -> LONG {
    std::string line;
    if (!file_name || !FirstLine(file_name, line)) return 0;
    LONG found = 1;
    if (FindVersion(line.c_str(), found) && found < 1) return 0;
    if (version) *version = found;
    return found <= kNewestVersion ? 1 : 0;
  });
}

LONG RestoreBackupArchive(HWND owner, LONG edit_protected, const char* file_name, bool clear_first, bool complete) {
  J(kBrunokModule, "Data_Restore_0");
  LONG version = INT_MAX;
  CPointerArray keys;
  LONG result = 0;
  bool aside = false;
  std::unique_ptr<SavedFilterPool> pool;
  // On a server the practice's tables are rebuilt in one transaction there: a failure or a kill at any
  // step leaves them as they were for every workstation. The rebuilt tables replace the old ones at the
  // commit, so the restore holds the practice's lock from its safety backup on: another workstation's
  // write waits for it, as for any writable table, rather than going with the tables replaced.
  std::optional<MultiUserLockHeld> practice_lock;
  std::unique_ptr<dbengine::ServerWork> server_work;
  // The emptied tables are filled whole: their indexes that admit equal keys are built once at the end.
  std::unique_ptr<dbengine::DeferredIndexes> deferred;
  if (complete) {
    // Nothing goes before the archive proved readable, the data it replaces have a backup that reads
    // back, and the filter pool was kept and emptied.
    if (clear_first && !ReadBackupVersion(file_name, nullptr)) return kUnreadableBackup;
    if (clear_first && dbengine::ServerInUse() && KTIsMultiUser() && !practice_lock.emplace().held()) {
      E1(kBrunokModule, "Data_Restore_0", 0,
         "Die R\xFC"
         "cksicherung konnte auf dem Server nicht beginnen.");
      return kServerWorkFailed;
    }
    std::string backup;
    if (clear_first && WriteFullBackup(owner, backup) != 0) return kBackupFailed;
    pool = std::make_unique<SavedFilterPool>();
    if (!pool->saved() || KDFoodStuffFilterClearPool() != 0) return 87000002;
    if (clear_first) {
      if (!DataFolderAside::SetAside()) {
        pool->PutBack();
        return kAsideFailed;
      }
      aside = true;
      if (dbengine::ServerInUse() && dbengine::ServerWork::Begin(server_work) != 0) {
        E1(kBrunokModule, "Data_Restore_0", 0,
           "Die R\xFC"
           "cksicherung konnte auf dem Server nicht beginnen.");
        result = kServerWorkFailed;
      }
      // Every failed insert fails the restore: sent in batches, they cost the socket's round trip once
      // a table and record instead of once a row.
      if (server_work) server_work->BatchInserts();
      if (result == 0) result = ClearUserDataFolders();
    }
  }
  if (result == 0) {
    // The set-aside copy guards the emptied folders until they are synced as it goes: the reader's many
    // units need not wait for the disk each, and a broken archive is found by the one reading pass.
    std::optional<dbengine::UnsyncedUnits> unsynced;
    std::optional<CopyGuardsRestore> guarded;
    if (aside && !server_work) unsynced.emplace();
    if (aside) guarded.emplace();
    if (aside && !server_work && dbengine::DeferredIndexes::Begin(RefilledTables(), deferred) != 0) {
      E1(kBrunokModule, "Data_Restore_0", 0,
         "Die Tabellen konnten f\xFCr die R\xFC"
         "cksicherung nicht vorbereitet werden.");
      result = kAsideFailed;
    }
    if (result == 0) result = ReadArchive(owner, edit_protected, file_name, complete, version, keys);
    // Those of the clients' tables are built on a thread while the steps after the reading run on the
    // others; an older archive's food table changes go through the clients' rows as well.
    const std::vector<std::string> later = version >= kNewestVersion ? ClientTables() : std::vector<std::string>();
    if (result == 0 && deferred && deferred->Build(later) != 0) result = IndexesFailed();
    if (result == 0 && aside) DataFolderAside::StartWriting();
  }
  if (result == 0) {
    // The restored data are taken over whole: the bars of these steps offer no stop here.
    const StopRefused must_finish;
    ShowStatusText(T(19990104));
    result = Brunok_Init_Recipes_And_BLS_Extension(owner);
    if (result == 0) TakeOverFoodTableChanges(owner, version, complete, keys);
  }
  if (deferred) {
    // The restore is done only with every index built.
    if (deferred->Wait() != 0 && result == 0) result = IndexesFailed();
    deferred.reset();
  }
  if (server_work) {
    if (result == 0 && server_work->Commit() != 0) {
      E1(kBrunokModule, "Data_Restore_0", 0,
         "Die R\xFC"
         "cksicherung wurde auf dem Server zur\xFC"
         "ckgenommen; dort ist alles wie vorher.");
      result = kServerWorkFailed;
    }
    server_work.reset();  // rolls back what did not land
  }
  if (aside) {
    if (result == 0)
      DataFolderAside::Drop();
    else
      DataFolderAside::PutBack();
  }
  if (pool && result != 0) pool->PutBack();
  FreeKeys(keys);
  if (result == 0) ShowStatusText(T(19990105));
  return result;
}

LONG WriteFullBackup(HWND owner, std::string& file_name) {
  file_name = BrunokSer_Generate_Save_Filename(1);
  if (file_name.empty()) return kBackupFailed;
  CFK all;
  CPointerArray keys;
  keys.Add(&all);
  const LONG written = KLSerOutCFK(owner, file_name.c_str(), -1, &keys, 0);
  keys.RemoveAll();
  return written == 0 ? 0 : kBackupFailed;
}

BRUNOK_API LONG Data_Restore_0(HWND owner, LONG edit_protected, const char* file_name, LONG clear_first) {
  return win::GuardExport(kBrunokModule, __func__, LONG{kUnreadableBackup}, [&]() -> LONG {
    return RestoreBackupArchive(owner, edit_protected, file_name, clear_first != 0, K0GetRestoreInfoInt(1) != 0);
  });
}

BRUNOK_API LONG Data_Restore(HWND parent, HWND owner, LONG edit_protected) {
  return win::GuardExport(kBrunokModule, __func__, LONG{-1}, [&]() -> LONG {
    ShowStatusText(T(19990100));
    if (RememberedFolder().IsEmpty()) {
      char folder[261] = {};
      KTGetAliasPath(":SICHERUNG:", folder);
      RememberedFolder() = folder;
    }
    char folder[261] = {};
    std::snprintf(folder, sizeof folder, "%s", RememberedFolder().c_str());
    char name[261] = {};
    LONG choice = SelectSaveFileDlg(folder, sizeof folder, parent, owner, name, sizeof name);
    std::string file_name;
    if (choice != 3) {
      choice = 11610;
      if (std::strspn(name, " ") != std::strlen(name)) {
        // The dialog gives the name with its folder where it holds one.
        file_name = std::strpbrk(name, "\\/") ? std::string(name) : std::string(folder) + name;
        RememberedFolder() = KeptFolderOf(file_name);
        choice = 0;
      }
    }
    LONG result = choice;
    if (choice == 0) {
      LONG version = 2;
      if (!ReadBackupVersion(file_name.c_str(), &version)) {
        std::string line;
        const bool newer = FirstLine(file_name.c_str(), line) && version > kNewestVersion;
        win::MessageBoxRequest box;
        box.owner = owner;
        box.caption = T(9100000);
        box.style = MB_OK;
        if (newer) {
          char text[600];
          std::snprintf(text, sizeof text,
                        "Diese Pemdra Version kann nur Sicherungen der Version 1, 2, 3, 4, 5 und 6 lesen.\n\n"
                        "Sicherungen mit h\xF6herer Versionsnummer k\xF6nnen Lebensmittel aus dem neuen BLS 3.01 "
                        "enthalten und passen somit nicht.\n\nErkannte QLS-Version: %d",
                        static_cast<int>(version));
          box.text = text;
        } else {
          box.text = CString("Die Datei \"") + file_name.c_str() +
                     "\" ist keine lesbare Datensicherung; es wurde nichts zur\xFC"
                     "ckgesichert.";
        }
        win::Interaction().MessageBox(box);
        return newer ? LONG{111} : kUnreadableBackup;
      }
      result = Data_Restore_0(owner, edit_protected, file_name.c_str(), 1);
    }
    if (result == 11610 || result == 11611) {
      ShowStatusText(T(19990106));
      result = -1;
    }
    return result;
  });
}

// The check and repair of the database at start: the temporary tables restored from their template when
// damaged, a missing database set up from the templates and the delivered data, missing tables of a
// present one made anew after its backup, and an incomplete one rebuilt from a full backup written
// first. A table that does not open stops everything: nothing is cleared or written. The data folder is
// set aside during the rebuild, so a failed or killed repair leaves the database as it was, with its
// backup kept in ":SICHERUNG:".

#include <map>
#include <memory>
#include <string>

#include "brunok/backup.h"
#include "brunok/own_foods.h"
#include "brunok/restore.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "core/module_tag.h"
#include "dbengine/server.h"
#include "framework/cstring.h"
#include "framework/host_path.h"
#include "recipes/recipe_services.h"
#include "records/recipe_recs.h"
#include "startup/data_folder_aside.h"
#include "startup/data_restore.h"
#include "startup/missing_tables.h"
#include "tables/table_definitions.h"
#include "tamsil/tamsil.h"
#include "templates/delivered_kinds.h"
#include "templates/demonstration_food_table.h"
#include "templates/template_folders.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kTempRestored = 87000130;
constexpr LONG kRebuildSearchTables = 87000110;
constexpr LONG kRebuildFailed = 87000120;
constexpr LONG kCannotOpen = 87000100;
constexpr LONG kTablesMadeAnew = 87000101;
constexpr LONG kBackupFailed = 87000012;
constexpr LONG kPutBackFailed = 87000005;
constexpr LONG kRowsLost = 87000006;

struct StartFlags {
  SHORT do_auto_save = 0;
  SHORT first_time_done = 0;
};

StartFlags& Flags() {
  static StartFlags flags;
  return flags;
}

// What the last check has to tell of tables it made anew; empty when it made none.
std::string& MadeTablesNote() {
  static std::string note;
  return note;
}

void DebugBox(const std::string& text) {
  if (!KTGetDebugProgStart()) return;
  win::MessageBoxRequest box;
  box.text = text.c_str();
  box.style = MB_OK;
  win::Interaction().MessageBox(box);
}

void Trace(const char* name, LONG value) {
  J(kBrunokModule, (std::string(name) + ": " + std::to_string(value)).c_str());
}

// When the search tables are rebuilt after the check (rebuild_follows), the user's foods and recipes go
// into them with that rebuild, which would clear what this set-up entered.
LONG FirstStartSetUp(HWND owner, LONG* handed_on, bool rebuild_follows) {
  LONG result = Brunok_SerClearDatabase(0, nullptr);
  // Tables no template holds (the recipe folder's) are made empty before the delivered data come in.
  if (result == 0 && !CreateEveryTable()) result = kCannotOpen;
  if (result == 0) result = BrunokSerInOriginal(owner, 1, handed_on);
  if (result == 0 && !rebuild_follows) result = Brunok_Init_Recipes_And_BLS_Extension(owner);
  // The delivered data are in now: the next start must not take itself for the first after set-up,
  // which would rebuild the new database and read them a second time.
  if (result == 0) KTIniWriteSystemAfterSetupNo();
  return result;
}

LONG DeliveredDataAfterSetUp(HWND owner, LONG* handed_on) {
  if (!KTIniGetSystemAfterSetup()) return 0;
  const LONG result = BrunokSerInOriginal(owner, 1, handed_on);
  KTIniWriteSystemAfterSetupNo();
  return result;
}

// Some of the user's tables are missing: they are made anew and empty, and the start's backup is written
// before the start goes on. The writer reads every table, so the empty ones are made first; a backup that
// cannot be written takes them away again, which leaves the folders as they were.
LONG MakeMissingTables(HWND owner, std::string& backup) {
  const std::vector<LONG> missing = MissingDataTables();
  if (missing.empty()) return 0;
  const std::string names = TableFileNames(missing);
  J(kBrunokModule, ("_MakeDatabaseGood@20: tables missing: " + names).c_str());
  if (!MakeTables(missing)) {
    RemoveMadeTables(missing);
    return kCannotOpen;
  }
  if (WriteFullBackup(owner, backup) != 0) {
    RemoveMadeTables(missing);
    return kBackupFailed;
  }
  MadeTablesNote() = "Im Datenverzeichnis fehlten diese Tabellen: " + names +
                     ".\n\nSie wurden leer neu angelegt; alle anderen Tabellen und ihre Daten sind unver\xE4ndert. "
                     "Die Sicherung vom Start liegt in \"" +
                     backup + "\".";
  J(kBrunokModule, ("_MakeDatabaseGood@20: " + MadeTablesNote()).c_str());
  return kTablesMadeAnew;
}

// Backup (unless the start has just written one), data folder set aside and cleared, delivered data,
// backup read back; any failure puts the data folder back as it was.
LONG Repair(HWND owner, LONG* handed_on, SHORT* do_auto_save, std::string backup) {
  if (backup.empty() && WriteFullBackup(owner, backup) != 0) return kBackupFailed;
  const std::map<std::string, unsigned long> rows_before = DataFolderRowCounts();
  RepairFaultPoint(1);
  if (!DataFolderAside::SetAside()) return kBackupFailed;
  RepairFaultPoint(2);
  // An old picture table is reset with its folder, before the clearing that brings back the tables no
  // backup carries; the set-aside copy holds the old one.
  if (KTIniGetSystemAfterSetup()) CheckGrafikLayout();
  // On a server the clearing and the read-back are one transaction there, which a kill rolls back.
  std::unique_ptr<dbengine::ServerWork> server_work;
  LONG result = dbengine::ServerInUse() && dbengine::ServerWork::Begin(server_work) != 0 ? kServerWorkFailed : 0;
  if (result == 0) result = ClearUserDataFolders();
  RepairFaultPoint(3);
  if (result == 0) {
    DeliveredDataAfterSetUp(owner, handed_on);
    RepairFaultPoint(4);
    result = RestoreBackupArchive(owner, KTEditProtCategorys() ? 1 : 0, backup.c_str(), false, true);
    DebugBox("Data_Restore_0: " + std::to_string(result));
    RepairFaultPoint(5);
  }
  // The read-back must give every row back: a backup that could not carry them all fails the repair.
  if (result == 0) {
    const std::string lost = LostRows(rows_before, DataFolderRowCounts());
    if (!lost.empty()) {
      E1(kBrunokModule, "_MakeDatabaseGood@20", 0,
         ("Die Sicherung enthielt nicht alle Daten (" + lost +
          "); die Datenbank wurde unver\xE4ndert wiederhergestellt.")
             .c_str());
      result = kRowsLost;
    }
  }
  if (server_work) {
    if (result == 0 && server_work->Commit() != 0) result = kServerWorkFailed;
    server_work.reset();  // rolls back what did not land
  }
  // The backup of this start was the repair's own.
  *do_auto_save = 0;
  if (result == 0) {
    DataFolderAside::Drop();
  } else if (!DataFolderAside::PutBack()) {
    result = kPutBackFailed;
  }
  return result;
}

// Data folders made before their template delivered the food table's provider lack its row, so the key
// browser and the category lists reach no food: it is added where it is missing.
void AddFoodTableProviderWhenMissing() {
  CProviderRec providers(1);
  if (!providers.IsOpen() || (!providers.IsEmpty() && providers.FindKey2("B", "LS"))) return;
  providers.FKType = "B", providers.FKProvider = "LS", providers.ProviderName = kFoodTableProviderName;
  providers.Insert();
}

LONG CheckAndRepair(HWND owner, SHORT crash, SHORT* do_auto_save, SHORT* first_time_done, LONG* handed_on) {
  Trace("_MakeDatabaseGood@20", crash);
  MadeTablesNote().clear();
  KAPushPARADOXWnd(owner);
  *do_auto_save = 1;
  *first_time_done = 0;
  LONG result = 0;
  bool rebuild = false;
  bool temp_restored = false;

  // A repair killed before it ended: its data folder comes back as it was.
  if (DataFolderAside::Pending() && !DataFolderAside::PutBack()) result = kPutBackFailed;

  const SHORT temp = result == 0 ? IsDatabaseAbsendTemp() : 0;
  if (temp == 3 || temp == 4) {
    SHORT refilled = 0;
    result = Brunok_Temp_Data_Restore(&refilled);
    if (result == kTempRestored) {
      DebugBox("cE_SERH_Database_Open_BLSKurz_Check_Init_RecBLX after Brunok_Temp_Data_Restore");
      temp_restored = true;
      result = 0;
    }
    // A template refilled from the delivered one, or a search table still empty, holds no search rows.
    if ((refilled == 1 && crash == 0) || (result == 0 && IsDatabaseAbsendTemp() == 5)) {
      rebuild = true;
      DebugBox("Bitte BLS Kurz erneueren 1");
    }
  } else if (temp == 5) {
    rebuild = true;
    DebugBox("Bitte BLS Kurz erneueren 2");
  }
  if (result != 0) KAMsgInfo(T(9100000), "Die Tempdaten sind nicht brauchbar");

  if (result == 0) {
    SHORT data = IsDatabaseAbsend();
    std::string backup;
    if (data == 2) {
      // No table of the user's is there at all: only then is the folder set up anew.
      result = FirstStartSetUp(owner, handed_on, rebuild);
      *first_time_done = 1;
      *do_auto_save = 0;
    } else if (data == 4) {
      // A table that does not open may still hold the user's rows: nothing is written, cleared or made.
      result = kCannotOpen;
    } else {
      if (data == 3) {
        result = MakeMissingTables(owner, backup);
        if (result == kTablesMadeAnew) {
          *do_auto_save = 0;
          data = IsDatabaseAbsend();
        }
      }
      const bool made = result == kTablesMadeAnew;
      if (result == 0 || made) {
        // On the server each write is a transaction, so a workstation's crash leaves every table whole; the
        // repair works on the data folder's files and would clear the practice's tables under the others.
        bool repair = crash != 0 && !dbengine::ServerInUse();
        if (data == 1) {
          KAMsgInfo("CDB_MISSING_PARTS_SERIALIZE ", "");
          repair = true;
        }
        if ((KLCanOpenDatabasePARADOX() & 0xFFFF) == 0)
          result = kCannotOpen;
        else if (repair)
          result = Repair(owner, handed_on, do_auto_save, backup);
        if (result == 0 && made) result = kTablesMadeAnew;
      }
    }
  }
  if (result == 0 || result == kTablesMadeAnew) AddFoodTableProviderWhenMissing();
  KAPopPARADOXWnd();

  if (rebuild) {
    DebugBox("hier werden die Fehler neu verteilt, iErr: " + std::to_string(result) + ", bInitBLSK: 1");
    // Tables made anew leave the database usable; the note of them stays for the caller.
    result = result != 0 && result != kTablesMadeAnew ? kRebuildFailed : kRebuildSearchTables;
  } else if (result == 0 && temp_restored) {
    result = kTempRestored;
  }
  Trace("_MakeDatabaseGood@20 A", *do_auto_save);
  return result;
}

}  // namespace

BRUNOK_API LONG MakeDatabaseGood(HWND owner, SHORT crash, SHORT* do_auto_save, SHORT* first_time_done,
                                 LONG* handed_on) {
  return win::GuardExport(kBrunokModule, __func__, kRebuildFailed, [&]() -> LONG {
    SHORT auto_save = 0, first_time = 0;
    const LONG result = CheckAndRepair(owner, crash, do_auto_save ? do_auto_save : &auto_save,
                                       first_time_done ? first_time_done : &first_time, handed_on);
    return result;
  });
}

BRUNOK_API LONG Brunok_MakeDatabaseGood(HWND owner, SHORT crash, SHORT do_auto_save, SHORT first_time_done,
                                        LONG* handed_on) {
  return win::GuardExport(kBrunokModule, __func__, kRebuildFailed, [&]() -> LONG {
    J(kBrunokModule, "Brunok_MakeDatabaseGood:begin");
    Flags().do_auto_save = do_auto_save;
    Flags().first_time_done = first_time_done;
    const LONG result = CheckAndRepair(owner, crash, &Flags().do_auto_save, &Flags().first_time_done, handed_on);
    J(kBrunokModule, "Brunok_MakeDatabaseGood:end");
    return result;
  });
}

BRUNOK_API LONG BrunokGetDoAutoSave() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] { return LONG{Flags().do_auto_save}; });
}

BRUNOK_API const char* BrunokGetTablesMadeAnew() {
  return win::GuardExport(kBrunokModule, __func__, "", [] { return MadeTablesNote().c_str(); });
}

BRUNOK_API SHORT BrunokGetFirstTimeDone() {
  return win::GuardExport(kBrunokModule, __func__, SHORT{0}, [] { return Flags().first_time_done; });
}

BRUNOK_API LONG Init_ERGNAME_STOFFGRP_On_Semaphore_NUT_INIT() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] {
    J(kBrunokModule, "Init_ERGNAME_STOFFGRP_On_Semaphore_NUT_INIT:begin");
    // The switch stays on until a repair of every own food succeeded, so the next start tries again.
    if (KTIniGetSystemNutInst() && KLBLSExtRepairF182F183(nullptr, nullptr, "") == 1) KTIniWriteSystemNutInst(0);
    J(kBrunokModule, "Init_ERGNAME_STOFFGRP_On_Semaphore_NUT_INIT:end");
    return LONG{0};
  });
}

BRUNOK_API LONG BrunokInstallTemplates() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] {
    const BOOL templates = CreateTemplateFolders();
    const BOOL foods = InstallDemonstrationFoodTable();
    // The forms print without a logo, so a missing one does not fail the start.
    InstallFormsLogo();
    InstallWordLetters();
    InstallCalculationModules();
    return LONG{templates && foods ? 1 : 0};
  });
}

BRUNOK_API LONG BrunokCreateMissingTables() {
  return win::GuardExport(kBrunokModule, __func__, LONG{0}, [] { return LONG{CreateEveryTable() ? 1 : 0}; });
}

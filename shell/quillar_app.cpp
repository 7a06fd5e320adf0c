#include "quillar_app.h"

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "brunok/brunok.h"
#include "crash_rule.h"
#include "framework/host_path.h"
#include "ipc/bus.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"
#include "win/interaction.h"
#include "win/process_list.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "Quillar1-exe";
constexpr LONG kLockFileId = 1300031;
constexpr int kRebuildFailed = 87000120;
constexpr int kRebuildSearchTables = 87000110;
constexpr int kTempRestored = 87000130;
constexpr int kAutoSaveFailed = 89000000;

CString Decimal(LONG value) { return CString(std::to_string(value).c_str()); }

// An exclusive flock on the file, made when missing; not held when another process holds it.
bool LockExclusively(const std::string& host_path, framework::FileDescriptor& file, framework::FileLock& lock) {
  std::error_code error;
  fs::create_directories(fs::path(host_path).parent_path(), error);
  file = framework::FileDescriptor::Open(host_path, O_RDWR | O_CREAT, 0600);
  if (!file.valid()) return false;
  lock = framework::FileLock(file, framework::LockMode::exclusive, framework::FileLock::try_once);
  return lock.held();
}

// The office scripts of ":WINWORD:" open their document with the office program of the desktop.
void InstallOfficeScripts() {
  char folder[261] = {};
  KTGetAliasPath(":WINWORD:", folder);
  if (!folder[0]) return;
  const fs::path host(framework::HostPath(folder));
  std::error_code error;
  fs::create_directories(host, error);
  for (const char* name : {"WINWORD.EXE", "EXCEL.EXE"}) {
    const fs::path script = host / name;
    if (fs::exists(script, error)) continue;
    const fs::path part = script.string() + ".part";
    std::ofstream(part) << "#!/bin/sh\n# Opens the document with the office program of the desktop.\n"
                           "exec \"${QUILLAR_OFFICE:-xdg-open}\" \"$@\"\n";
    fs::permissions(part,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    error);
    fs::rename(part, script, error);
  }
}

}  // namespace

int ShellBox(const CString& text, const CString& caption, UINT style) {
  win::MessageBoxRequest box;
  box.text = text;
  box.caption = caption;
  box.style = style;
  return win::Interaction().MessageBox(box);
}

void DebugStartBox(const char* stage) {
  if (KTGetDebugProgStart()) ShellBox(stage, KTGetProgName(), MB_OK);
}

// ---- CInitQuillar ----

int CInitQuillar::InitStep1a(int restore) {
  DebugStartBox("CInitQuillar::InitStep1a()");
  KTSetIniInteger(10032, 0);
  m_nSavedEndOnEngineError = KTEndOnBDEError();
  if (!KLBDEInit(1, 1)) return 0;
  m_nResult = KTSetAllAliases();
  if (m_nResult == 0) {
    ShellBox(KTGetLastErrText(), KTGetLastErrTitle(), MB_OK | MB_TASKMODAL | MB_ICONERROR);
    m_bShowEngineFailure = 0;
    ShellBox(CString("\xDC"
                     "berpr\xFC"
                     "fen Sie in '") +
                 KTGetLocalProfileFile() + "' die Aliase, sie sind nicht alle g\xFCltig.",
             KTGetProgName(), MB_OK | MB_ICONEXCLAMATION);
    return 0;
  }
  KTSetEndOnBDEError(0);
  m_nResult = 0;
  m_bDoAutoSave = 0;
  KTIniSetSystemCrashDetection(1);
  // A new data root gets its templates and the demonstration food table; present ones stay.
  BrunokInstallTemplates();
  InstallOfficeScripts();
  m_bRestoreTempData = restore;
  if (restore) m_nResult = Brunok_Temp_Data_Restore(nullptr);
  return 1;
}

int CInitQuillar::InitStep1b() {
  DebugStartBox("CInitQuillar::InitStep1b()");
  // The temporary tables restored from their template are usable: the check still runs.
  if (m_nResult == kTempRestored) m_nResult = 0;
  if (m_nResult == 0) {
    LONG handed_on = 0x7FFFFFFF;
    m_nResult = Brunok_MakeDatabaseGood(m_pFrame, static_cast<SHORT>(m_bRestoreTempData), 0, 0, &handed_on);
    if (m_nResult == kTempRestored) {
      m_nResult = 0;
    } else if (m_nResult == kRebuildSearchTables) {
      m_nResult = 0;
      m_bInitTables = 1;
    } else if (m_nResult == kRebuildFailed) {
      m_bInitTables = 1;
    }
    // Tables no template holds.
    if (m_nResult == 0) BrunokCreateMissingTables();
  }
  m_bDoAutoSave = static_cast<SHORT>(BrunokGetDoAutoSave());
  KTSetEndOnBDEError(m_nSavedEndOnEngineError);
  return 1;
}

int CInitQuillar::InitStep2() {
  DebugStartBox("CInitQuillar::InitStep2()");
  if ((m_nResult == 0 || m_nResult == kTempRestored) && m_bDoAutoSave) {
    const std::string name = BrunokSer_Generate_Save_Filename(static_cast<SHORT>(KTGetIniSave()));
    if (!name.empty()) {
      CFK all;
      CPointerArray keys;
      keys.Add(&all);
      if (KLSerOutCFK(m_pFrame, name.c_str(), -1, &keys, 0) != 0) m_nResult = kAutoSaveFailed;
      keys.RemoveAll();
    }
  }
  return 1;
}

int CInitQuillar::InitStep3() {
  DebugStartBox("CInitQuillar::InitStep3()");
  if (m_nResult != 0) {
    E0(kTag, "CQuillarApp::InitInstance()", m_nResult);
    if (m_nResult == kRebuildFailed) {
      char folder[261] = {};
      KTGetAliasPath("GRAFIK", folder);
      std::string shown = folder;
      if (const size_t cut = shown.find("\\GRAFIK"); cut != std::string::npos) shown.resize(cut);
      KAMsgInfo(T(19000000),
                (CString("Fehler: ") + Decimal(m_nResult) + "\n\nEs sind nicht gen\xFCgend Rechte im Verzeichnis \"" +
                 shown.c_str() +
                 "\" vorhanden um das Programm korrekt auszuf\xFChren.\n\nOder es fehlen in den Verzeichnissen "
                 "'Daten' oder 'Temp' Dateien die zur Datenbank geh\xF6ren\n\nZur Abhilfe lesen Sie bitte auf "
                 "der CD im Verzeichnis \"" +
                 KTGetProgName() + "\\Hilfen\" das Dokument \"Vista7Rechte.doc\" oder melden sich bei der Hotline.")
                    .c_str());
      return 0;
    }
    if (KAMsgQuestion0("Fehler", (CString("Fehler: ") + Decimal(m_nResult) + "\n\nProgramm beenden?").c_str()) == IDYES)
      return 0;
  }
  m_nResult = 2;
  if (m_bInitTables) {
    m_nResult = Brunok_Init_BLSKURZ(m_pFrame);
    if (m_nResult == 0) m_nResult = Brunok_Init_Recipes_And_BLS_Extension(m_pFrame);
    // The start goes on without the search tables, but the user learns why the search finds nothing.
    if (m_nResult != 0) {
      E0(kTag, "CQuillarApp::InitInstance()", m_nResult);
      KAMsgStop("Fehler", Decimal(m_nResult).c_str());
    }
  }
  m_nResult = Init_ERGNAME_STOFFGRP_On_Semaphore_NUT_INIT();
  if (m_nResult != 0) {
    E0(kTag, "CQuillarApp::InitInstance()", m_nResult);
    KAMsgStop("Fehler", Decimal(m_nResult).c_str());
  }
  return 1;
}

int CInitQuillar::InitStep4() {
  DebugStartBox("CInitQuillar::InitStep4()");
  // The menu opens in the main frame's view, which comes with the frame.
  app_.m_bStartupRunning = 0;
  return 1;
}

// ---- CQuillarApp ----

CQuillarApp::CQuillarApp() : m_init(*this) {}

CQuillarApp::~CQuillarApp() = default;

bool CQuillarApp::TakeInstanceLock() {
  win::EnsureFolder(win::RuntimeFolder());
  return LockExclusively(framework::HostPath(win::RuntimeFolder()) + "/quillar.lock", instance_file_, instance_lock_);
}

BOOL CQuillarApp::InitInstance() {
  J(kTag, "Init Instance begin ----------");
  DebugStartBox("CQuillarApp::InitInstance() 1");
  // The instance test comes first: a second start must not end the first one's plan module.
  if (!TakeInstanceLock()) {
    J(kTag, ipc::Bus::SendActivate() ? "activated the running instance" : "the running instance did not answer");
    return FALSE;
  }
  bus_ = ipc::Bus::Serve(ipc::MakeSessionToken());
  if (bus_) bus_->SetActivateHandler([] { J(kTag, "activate"); });
  win::EndProcessesByName("Velmo.EXE", "QUILLAR_ROOT");
  DebugStartBox("CQuillarApp::InitInstance() 2");
  char machine[256] = {};
  if (!KTGetMachineId(machine) && TestDatabaseLock()) {
    ShellBox(
        "Die Datenbank wird von einer anderen Arbeitsstation aus verwendet und ist gesperrt.\n\nVersuchen Sie es "
        "sp\xE4ter noch einmal.",
        KTGetProgName(), MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  DebugStartBox("CQuillarApp::InitInstance() 3");
  m_bEngineStarted = 1;
  DebugStartBox("CQuillarApp::InitInstance() 4");
  DebugStartBox("CQuillarApp::InitInstance() 5");
  J(kTag, "Init Instance end   ----------");
  return TRUE;
}

bool CQuillarApp::InitInstanceDoAfterWindowReady() {
  DebugStartBox("CQuillarApp::InitInstanceDoAfterWindowReady()");
  const CrashDecision crash = ApplyCrashRule(KTIniGetSystemCrashDetection() == 1, KTIniGetSystemCrashCounter(),
                                             KTIniGetSystemCrashMax(), KTIniGetSystemAfterSetup() == 1);
  if (crash.write_counter) KTIniSetSystemCrashCounter(crash.counter);
  restore_ = crash.restore ? 1 : 0;
  if (!m_init.InitStep1a(restore_)) {
    if (m_init.m_nResult == 0 && m_init.m_bShowEngineFailure) ShowEngineFailure();
    ZentorSetDataBaseRebuild(static_cast<SHORT>(restore_));
    return false;
  }
  m_init.InitStep1b();
  m_init.InitStep2();
  return true;
}

int CQuillarApp::TestDatabaseLock() {
  char path[261] = {};
  KTGetTrueTableName(kLockFileId, path);
  m_strLockFile = path;
  // Held for the whole run; an ended holder's lock goes with its process, so a crash blocks nobody.
  return LockExclusively(framework::HostPath(path), lock_file_, data_lock_) ? 0 : 1;
}

void CQuillarApp::ShowEngineFailure() {
  ShellBox(CString("Die BDE konnte nicht initialisiert werden.\n\nWahrscheinlich benutzt ein anderes Programm die "
                   "Datenbankmaschine (BDE).\n\nSie m\xFCssen das andere Programm beenden, bevor Sie .") +
               KTGetProgName() +
               " starten k\xF6nnen. Im Zweifelsfalle starten Sie den Rechner neu oder rufen Sie die Hotline an.",
           KTGetProgName(), MB_OK | MB_ICONEXCLAMATION);
}

int CQuillarApp::ExitInstance() {
  J(kTag, "Exit Instance begin ----------");
  if (m_bEngineStarted) {
    BrunokShutdown();
    KLBDEExit();
    if (ZentorGetDataBaseRebuild() == 0) KTIniSetSystemCrashDetection(0);
  }
  J(kTag, "Exit Instance end   ----------");
  return 0;
}

/*
 * Brings the program from launch to its menu and takes it down again. InitInstance gets the locks
 * and makes the frame, whose timers then call InitInstanceDoAfterWindowReady and RunSteps3And4.
 * These run the steps of CInitQuillar, which must keep their order: each step works on what the
 * earlier ones prepared, and m_nResult carries an error code from one to the next until step 3
 * reports it. A step that answers 0 stops the start, and start_failed_ then makes ExitInstance
 * return 1. The locks and the bus are members, so they last as long as the application object.
 */
#include "quillar_app.h"

#include <fcntl.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "brunok/backup.h"
#include "brunok/engine.h"
#include "brunok/restore.h"
#include "brunok/search_tables.h"
#include "brunok/startup.h"
#include "crash_rule.h"
#include "forms_side.h"
#include "framework/host_path.h"
#include "gui_controls/control_messages.h"
#include "ipc/bus.h"
#include "main_frame.h"
#include "planner/planner.h"
#include "planning_engine/planning_engine.h"
#include "quillar_doc.h"
#include "quillar_view.h"
#include "tamsil/tamsil.h"
#include "win/folders.h"
#include "win/interaction.h"
#include "win/process_list.h"
#include "win/profile.h"
#include "zentor/zentor.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kTag = "Quillar1-exe";
constexpr LONG kLockFileId = 1300031;
constexpr int kRebuildFailed = 87000120;
constexpr int kRebuildSearchTables = 87000110;
constexpr int kTempRestored = 87000130;
constexpr int kTablesMadeAnew = 87000101;
constexpr int kAutoSaveFailed = 89000000;
constexpr UINT kTemplateId = 2;
constexpr UINT kFrameIcon = 159;
constexpr LONG kDontWaitSetting = 10065;
constexpr LONG kBatchAnalysisSetting = 10037;
constexpr LONG kPressAKeyText = 9900010;
constexpr WPARAM KM_BATCH_ANALYSIS = 122;
constexpr UINT_PTR kStepsTimerMs = 1;

CQuillarApp* g_app = nullptr;

// The high bit of GetKeyState tells that the key is down; the low bit is only the toggle state and
// is masked out.
bool Held(int key) { return (GetKeyState(key) & 0x8000) != 0; }

CString Decimal(LONG value) { return CString(std::to_string(value).c_str()); }

// An exclusive flock on the file, made when missing; not held when another process holds it.
bool LockExclusively(const std::string& host_path, framework::FileDescriptor& file, framework::FileLock& lock) {
  std::error_code error;
  // An error here is not looked at, because the open below fails when the folder is missing.
  fs::create_directories(fs::path(host_path).parent_path(), error);
  file = framework::FileDescriptor::Open(host_path, O_RDWR | O_CREAT, 0600);
  // A file that cannot be opened answers false, just like a lock held elsewhere, so callers cannot
  // tell the two apart. On success the caller must keep both file and lock, as an flock ends when
  // its open file is closed.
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
    // A script already in place is left alone, so a changed one survives the next start.
    if (fs::exists(script, error)) continue;
    // The script is written under a second name and renamed last, so the final name never shows a
    // half-written or not yet executable file.
    const fs::path part = script.string() + ".part";
    // The stream is a temporary that closes at the end of this statement, so the text is written
    // out before the rename. QUILLAR_OFFICE chooses the program, with xdg-open as the default.
    std::ofstream(part) << "#!/bin/sh\n# Opens the document with the office program of the desktop.\n"
                           "exec \"${QUILLAR_OFFICE:-xdg-open}\" \"$@\"\n";
    fs::permissions(part,
                    fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                        fs::perms::others_exec,
                    error);
    fs::rename(part, script, error);
  }
}

// The planner folder gets its script and the link to the planner program among the libraries.
void InstallPlanner() {
  char folder[261] = {};
  KTGetAliasPath(":OPT:", folder);
  if (!folder[0]) return;
  const std::string libraries = win::LibraryFolder();
  if (libraries.empty() || !planner::InstallInto(folder, (fs::path(libraries) / "tarvolin").string()))
    J(KTGetProgName(), (CString("Planer nicht eingerichtet in ") + folder).c_str());
}

// The automation engine's ProgIDs name the stand-in beside the programs, unless the registry file already
// names a server for the engine.
void InstallPlanningEngine() {
  SCODE code = S_OK;
  automation::ServerOfProgId(planning_engine::kProgIds[0], &code);
  // Only the answer "class not registered" for the first ProgID leads to an entry. Success, or a
  // different error, leaves the registry file untouched.
  if (code != REGDB_E_CLASSNOTREG) return;
  // The registry file is written once for every key, not three times a key.
  win::ProfileWriteBatch batch;
  const bool registered = planning_engine::Register();
  // Finish stands first in the condition, so the batch is ended even when Register has failed.
  if (!batch.Finish() || !registered) J(KTGetProgName(), "Optimierungsmaschine nicht eingetragen");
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
  // Saved here and put back at the end of InitStep1b. Both early returns below come before the
  // setting is switched off, so they have nothing to restore.
  m_nSavedEndOnEngineError = KTEndOnBDEError();
  // Leaves m_nResult at 0 and m_bShowEngineFailure at 1, the pair on which the caller shows the
  // engine failure box.
  if (!KLBDEInit(1, 1)) return 0;
  m_nResult = KTSetAllAliases();
  // Here 0 means failure, unlike the error codes kept in m_nResult elsewhere. The user has already
  // seen two boxes, so the flag is cleared to keep the caller from adding the engine box.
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
  // The aliases' success value is not 0 and would be read as an error by the next steps, so the
  // result starts afresh.
  m_nResult = 0;
  m_bDoAutoSave = 0;
  // From here until an orderly end the mark stands at 1. A process that dies in between leaves it
  // for ApplyCrashRule at the next start.
  KTIniSetSystemCrashDetection(1);
  // A new data root gets its templates and the demonstration food table; present ones stay.
  BrunokInstallTemplates();
  InstallOfficeScripts();
  InstallPlanner();
  InstallPlanningEngine();
  m_bRestoreTempData = restore;
  // A failed restore does not stop this step; its code stays in m_nResult for InitStep1b to judge.
  if (restore) m_nResult = Brunok_Temp_Data_Restore(nullptr);
  return 1;
}

int CInitQuillar::InitStep1b() {
  DebugStartBox("CInitQuillar::InitStep1b()");
  // The temporary tables restored from their template are usable: the check still runs.
  if (m_nResult == kTempRestored) m_nResult = 0;
  // An error left by the restore skips the database check and goes on unchanged to step 3.
  if (m_nResult == 0) {
    LONG handed_on = 0x7FFFFFFF;
    m_nResult = Brunok_MakeDatabaseGood(m_pFrame, static_cast<SHORT>(m_bRestoreTempData), 0, 0, &handed_on);
    // Missing tables made anew leave the database usable; step 3 shows which they were.
    if (m_nResult == kTempRestored || m_nResult == kTablesMadeAnew) {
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
  // Saves only a database that passed the check, and only when the automatic save is switched on.
  if ((m_nResult == 0 || m_nResult == kTempRestored) && m_bDoAutoSave) {
    const std::string name = BrunokSer_Generate_Save_Filename(static_cast<SHORT>(KTGetIniSave()));
    // An empty name means no save and is not an error.
    if (!name.empty()) {
      CFK all;
      CPointerArray keys;
      keys.Add(&all);
      // A failed save does not end the start here. Step 3 finds 89000000 in m_nResult and asks the
      // user whether to end the program.
      if (KLSerOutCFK(m_pFrame, name.c_str(), -1, &keys, 0) != 0) m_nResult = kAutoSaveFailed;
      keys.RemoveAll();
    }
  }
  return 1;
}

int CInitQuillar::InitStep3() {
  DebugStartBox("CInitQuillar::InitStep3()");
  if (const CString made = BrunokGetTablesMadeAnew(); !made.IsEmpty()) KAMsgInfo(T(9100000), made.c_str());
  if (m_nResult != 0) {
    E0(kTag, "CQuillarApp::InitInstance()", m_nResult);
    if (m_nResult == kRebuildFailed) {
      char folder[261] = {};
      KTGetAliasPath("GRAFIK", folder);
      std::string shown = folder;
      // Shows the folder above the pictures: "D:\QUILLAR\GRAFIK" becomes "D:\QUILLAR". A path
      // without that part is shown whole.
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
    // The other errors leave the choice to the user: Yes stops the start, and another answer goes
    // on with the database as it is.
    if (KAMsgQuestion0("Fehler", (CString("Fehler: ") + Decimal(m_nResult) + "\n\nProgramm beenden?").c_str()) == IDYES)
      return 0;
  }
  m_nResult = 2;
  if (m_bInitTables) {
    m_nResult = Brunok_Init_BLSKURZ(m_pFrame);
    // The second filling runs only when the first answered 0, so the code reported below belongs
    // to the one that failed.
    if (m_nResult == 0) m_nResult = Brunok_Init_Recipes_And_BLS_Extension(m_pFrame);
    // The start goes on without the search tables, but the user learns why the search finds nothing.
    if (m_nResult != 0) {
      E0(kTag, "CQuillarApp::InitInstance()", m_nResult);
      KAMsgStop("Fehler", Decimal(m_nResult).c_str());
    }
  }
  // Replaces the result of the search tables, which has been reported by now. A failure here is
  // shown too, but the start goes on.
  m_nResult = Init_ERGNAME_STOFFGRP_On_Semaphore_NUT_INIT();
  if (m_nResult != 0) {
    E0(kTag, "CQuillarApp::InitInstance()", m_nResult);
    KAMsgStop("Fehler", Decimal(m_nResult).c_str());
  }
  return 1;
}

int CInitQuillar::InitStep4() {
  DebugStartBox("CInitQuillar::InitStep4()");
  if (CWnd* frame = app_.m_pMainWnd) {
    frame->SetWindowText(KTGetProgName());
    // Without a view there is nothing to open the menu in. With one, the setting opens it at once;
    // otherwise the hint is posted and the menu waits for the view's first click or key.
    if (!app_.m_pView) {
      ShellBox("Noch keine Sicht vorhanden, bitte sp\xE4ter nochmal versuchen", KTGetProgName(), MB_OK);
    } else if (KTGetIniIntegerSimple(kDontWaitSetting)) {
      app_.OpenMenu();
    } else {
      // The text outlives the post: the texts library may reuse its buffer meanwhile.
      static CString press_a_key;
      press_a_key = T(kPressAKeyText);
      frame->PostMessage(WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>(press_a_key.c_str()));
    }
  }
  // Cleared last, because CQuillarView::OnInput ignores clicks and keys while it is set.
  app_.m_bStartupRunning = 0;
  return 1;
}

// ---- CQuillarApp ----

CQuillarApp::CQuillarApp() : CWinApp(KTGetProgName()), m_init(*this) { g_app = this; }

CQuillarApp::~CQuillarApp() {
  // The filter's function holds a pointer to this object, so it must be gone before the object is.
  if (key_filter_) gui::RemoveInputFilter(key_filter_);
  // Cleared only when it still points here, so an application object made later stays current.
  if (g_app == this) g_app = nullptr;
}

CQuillarApp* CQuillarApp::Current() { return g_app; }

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
  // Without a bus the start goes on, but a second start can then not bring this window to the
  // front.
  if (bus_) bus_->SetActivateHandler([this] { Activate(); });
  win::EndProcessesByName("Velmo.EXE", "QUILLAR_ROOT");
  DebugStartBox("CQuillarApp::InitInstance() 2");
  char machine[256] = {};
  // TestDatabaseLock also takes the lock, and it runs only when KTGetMachineId answers 0.
  if (!KTGetMachineId(machine) && TestDatabaseLock()) {
    ShellBox(
        "Die Datenbank wird von einer anderen Arbeitsstation aus verwendet und ist gesperrt.\n\nVersuchen Sie es "
        "sp\xE4ter noch einmal.",
        KTGetProgName(), MB_OK | MB_ICONINFORMATION);
    return FALSE;
  }
  DebugStartBox("CQuillarApp::InitInstance() 3");
  // Set before the first engine call. From here on main calls ExitInstance even when this function
  // answers FALSE.
  m_bEngineStarted = 1;
  SetDialogBkColor(RGB(192, 192, 192));
  DebugStartBox("CQuillarApp::InitInstance() 4");
  if (!CreateMainWindow()) J(kTag, "the main frame could not be made");
  DebugStartBox("CQuillarApp::InitInstance() 5");
  if (m_pMainWnd) {
    m_pMainWnd->SetTimer(kTimerAfterWindowReady, kTimerAfterWindowReadyMs);
    if (const HICON icon = LoadIcon(kFrameIcon)) m_pMainWnd->SetIcon(icon, TRUE);
    J(kTag, "Init Instance end   ----------");
    return TRUE;
  }
  // Without a frame the stages run here, and there is nothing to show afterwards.
  InitInstanceDoAfterWindowReady();
  // StartFailed has set start_failed_ when step 1a stopped, and steps 3 and 4 must not run on a
  // database that was not opened.
  if (!start_failed_) RunSteps3And4();
  J(kTag, "Init Instance end   ----------");
  return FALSE;
}

bool CQuillarApp::CreateMainWindow() {
  AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CQuillarDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CQuillarView)));
  if (!OnFileNew() || !m_pMainWnd) return false;
  m_pMainWnd->SetWindowText(KTGetProgName());
  // The steps pass this handle on as their window; it stays 0 when no frame could be made.
  m_init.m_pFrame = m_pMainWnd->GetSafeHwnd();
  // Ahead of the dialogs' own keyboard handling, which the client data form's keys skip.
  gui::RegisterStandardControls();
  if (!key_filter_)
    key_filter_ = gui::AddInputFilter([this](MSG& message) { return PreTranslateMessage(&message) != FALSE; });
  return true;
}

void CQuillarApp::StartFailed() {
  start_failed_ = true;
  CloseAllDocuments();
}

int CQuillarApp::InitInstanceDoAfterWindowReady() {
  DebugStartBox("CQuillarApp::InitInstanceDoAfterWindowReady()");
  // The mark still holds what the previous run left, because InitStep1a sets it for this run only
  // further down. The rule must therefore be applied first.
  const CrashDecision crash = ApplyCrashRule(KTIniGetSystemCrashDetection() == 1, KTIniGetSystemCrashCounter(),
                                             KTIniGetSystemCrashMax(), KTIniGetSystemAfterSetup() == 1);
  if (crash.write_counter) KTIniSetSystemCrashCounter(crash.counter);
  restore_ = crash.restore ? 1 : 0;
  if (!m_init.InitStep1a(restore_)) {
    if (m_init.m_nResult == 0 && m_init.m_bShowEngineFailure) ShowEngineFailure();
    StartFailed();
    // Passes on whether a restore was asked for. ExitInstance clears the crash mark only when
    // ZentorGetDataBaseRebuild answers 0.
    ZentorSetDataBaseRebuild(static_cast<SHORT>(restore_));
    return 1;
  }
  // The view's first try, in OnCreate, came before step 1a had set the aliases and installed the
  // templates, so the logo may be found only now.
  if (auto* view = dynamic_cast<CQuillarView*>(m_pView)) view->LoadLogoWhenMissing();
  m_init.InitStep1b();
  m_init.InitStep2();
  // Going back to the message loop lets the frame paint before step 3. Without a frame,
  // InitInstance calls the remaining steps itself.
  if (m_pMainWnd) m_pMainWnd->SetTimer(kTimerSteps3And4, kStepsTimerMs);
  return 1;
}

void CQuillarApp::RunSteps3And4() {
  if (!m_init.InitStep3()) {
    start_failed_ = true;
    // Posted, so that the timer handler that called this returns before the frame is closed.
    if (m_pMainWnd) m_pMainWnd->PostMessage(WM_CLOSE);
    return;
  }
  m_init.InitStep4();
  if (on_start_ended) on_start_ended();
}

void CQuillarApp::OpenMenu() {
  const HWND frame = MainWindow();
  Lintra().InitMenuDlg(frame, frame, m_pView ? m_pView->GetSafeHwnd() : 0, 0);
  m_bMenuCreated = 1;
  // Sent rather than posted: the text is dealt with before the call returns. It removes the hint
  // to press a key.
  if (frame) ::SendMessage(frame, WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>(""));
}

void CQuillarApp::Activate() {
  const HWND frame = MainWindow();
  J(kTag, "activate");
  if (!frame) return;
  if (::IsIconic(frame))
    ::ShowWindow(frame, SW_RESTORE);
  else
    ::SetForegroundWindow(frame);
}

BOOL CQuillarApp::PreTranslateMessage(MSG* message) {
  const UINT key = static_cast<UINT>(message->wParam);
  if (message->message == WM_KEYDOWN && Lintra().IsClientOrMenuData()) {
    const HWND form = Lintra().GetActualForm();
    // Applies only while the form itself is in front, so keys meant for a box above it take the
    // usual way.
    if (form && form == ::GetForegroundWindow()) {
      const bool tab_or_enter = key == VK_TAB || key == VK_RETURN;
      const bool page = key == VK_PRIOR || key == VK_NEXT;
      if (tab_or_enter) {
        // MakeTabAction gets the address of a copy, so what it may write there does not change the
        // message sent below.
        UINT code = key;
        Lintra().MakeTabAction(&code);
      } else if (page && Held(VK_CONTROL)) {
        Lintra().ComboBoxDrop(key == VK_NEXT ? 1 : 0);
      }
      // Page Up and Page Down without Ctrl also take this way; they only leave the combo box
      // alone. TRUE keeps the key from being delivered a second time.
      if (tab_or_enter || page) {
        // Delivered as usual, but past the dialog's own keyboard handling.
        ::SendMessage(message->hwnd, message->message, message->wParam, message->lParam);
        return TRUE;
      }
    }
  }
  // With Alt held, F9 arrives as WM_SYSKEYDOWN. The function still answers FALSE afterwards, so
  // the key is delivered as usual as well.
  if (message->message == WM_SYSKEYDOWN && key == VK_F9 && Held(VK_MENU)) {
    const HWND menu = Lintra().GetMenuWindow();
    // The batch analysis may start when no form is open, or while the client management window
    // exists.
    const bool form_allows = !Lintra().AnyIsForm() || Lintra().GetClientManagementWindow() != 0;
    if (menu && form_allows && KTGetIniIntegerSimple(kBatchAnalysisSetting))
      ::SendMessage(menu, WM_USER, KM_BATCH_ANALYSIS, 0);
  }
  return FALSE;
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
    // Brunok is shut down while the engine is still open; the engine is closed after it.
    BrunokShutdown();
    KLBDEExit();
    if (ZentorGetDataBaseRebuild() == 0) KTIniSetSystemCrashDetection(0);
  }
  J(kTag, "Exit Instance end   ----------");
  CWinApp::ExitInstance();
  return start_failed_ ? 1 : 0;
}

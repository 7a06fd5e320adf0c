#pragma once
// The start-up shell: one instance per user, the workstation's hold on the data folder, the crash rule,
// and the staged start of the database. Each stage is one function, so that the main frame can run the
// later ones from its timers; until it exists, main() runs them in order without a window.

#include <memory>
#include <string>

#include "framework/cstring.h"
#include "framework/file_descriptor.h"
#include "framework/types.h"

namespace ipc {
class Bus;
}

class CQuillarApp;

class CInitQuillar {
 public:
  explicit CInitQuillar(CQuillarApp& app) : app_(app) {}

  int InitStep1a(int restore);  // 0: stop
  int InitStep1b();
  int InitStep2();
  int InitStep3();  // 0: stop
  int InitStep4();

  int m_nResult = 0;
  int m_nSavedEndOnEngineError = 0;
  int m_bDoAutoSave = 0;
  int m_bRestoreTempData = 0;
  int m_bShowEngineFailure = 1;
  int m_bInitTables = 0;
  HWND m_pFrame = 0;  // the main frame's handle; 0 while there is none

 private:
  CQuillarApp& app_;
};

class CQuillarApp {
 public:
  CQuillarApp();
  ~CQuillarApp();
  CQuillarApp(const CQuillarApp&) = delete;
  CQuillarApp& operator=(const CQuillarApp&) = delete;

  // The first half of the start; FALSE ends the process at once.
  BOOL InitInstance();
  // Crash rule and steps 1a, 1b and 2; false when the start failed and the program is to end.
  bool InitInstanceDoAfterWindowReady();
  // The end of the run: the engine closed and the crash marker written "no" once it was started.
  int ExitInstance();
  // 1 when the data folder's lock file is held by another workstation.
  int TestDatabaseLock();
  void ShowEngineFailure();

  int m_bEngineStarted = 0;
  CString m_strLockFile;
  int m_bMenuCreated = 0;
  int m_bStartupRunning = 1;
  CInitQuillar m_init;

 private:
  bool TakeInstanceLock();

  framework::FileDescriptor instance_file_;
  framework::FileLock instance_lock_;
  framework::FileDescriptor lock_file_;
  framework::FileLock data_lock_;
  std::unique_ptr<ipc::Bus> bus_;
  int restore_ = 0;
};

// Shows a box of the start (an OK box with the information icon unless style says otherwise).
int ShellBox(const CString& text, const CString& caption, UINT style);
// The boxes shown while the setting "debug program start" is on.
void DebugStartBox(const char* stage);

#pragma once
// The start-up shell: one instance per user, the workstation's hold on the data folder, the crash rule,
// and the staged start of the database. Each stage is one function: the first half runs in InitInstance,
// the rest from the main frame's timers, so that the frame paints between the stages.

#include <functional>
#include <memory>
#include <string>

#include "framework/cstring.h"
#include "framework/file_descriptor.h"
#include "framework/types.h"
#include "gui_display/input.h"
#include "gui_frame/app.h"
#include "gui_frame/frame.h"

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

class CQuillarApp : public CWinApp {
 public:
  CQuillarApp();
  ~CQuillarApp() override;

  // The application object of this process (the last one made), nullptr while there is none.
  static CQuillarApp* Current();

  // The first half of the start, up to the main frame with its timer 226; FALSE ends the process at once.
  BOOL InitInstance() override;
  // Crash rule and steps 1a, 1b and 2, then timer 3 on the frame; a failed start closes the document,
  // which ends the program. Answers 1.
  int InitInstanceDoAfterWindowReady();
  // Steps 3 and 4 (the frame's timer 3): a stop in step 3 closes the frame.
  void RunSteps3And4();
  // The end of the run: the engine closed and the crash marker written "no" once it was started. Answers
  // the program's exit code: 1 after a start that did not reach its end.
  int ExitInstance() override;
  // 1 when the data folder's lock file is held by another workstation.
  int TestDatabaseLock();
  void ShowEngineFailure();
  // Creates the menu dialog in the frame and clears the status line.
  void OpenMenu();
  // The shell's keys before the display delivers them: the client data form's Tab, Enter and
  // Ctrl+Page Up/Down, and Alt+F9 for the batch analysis. TRUE when the message was dealt with here.
  BOOL PreTranslateMessage(MSG* message);
  // The document template with the shell's document, frame and view, and its new document; false when
  // the frame cannot be made.
  bool CreateMainWindow();
  // Brings the frame to the front, restored when minimised (a second start asks for it).
  void Activate();

  int m_bEngineStarted = 0;
  CString m_strLockFile;
  CView* m_pView = nullptr;
  int m_bMenuCreated = 0;
  int m_bStartupRunning = 1;
  CInitQuillar m_init;
  // Called once the start has ended (step 4 done); the program's test switch hangs here.
  std::function<void()> on_start_ended;

 private:
  bool TakeInstanceLock();
  HWND MainWindow() const { return m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : 0; }
  void StartFailed();

  framework::FileDescriptor instance_file_;
  framework::FileLock instance_lock_;
  framework::FileDescriptor lock_file_;
  framework::FileLock data_lock_;
  std::unique_ptr<ipc::Bus> bus_;
  int restore_ = 0;
  bool start_failed_ = false;
  int key_filter_ = 0;
};

// Shows a box of the start (an OK box with the information icon unless style says otherwise).
int ShellBox(const CString& text, const CString& caption, UINT style);
// The boxes shown while the setting "debug program start" is on.
void DebugStartBox(const char* stage);

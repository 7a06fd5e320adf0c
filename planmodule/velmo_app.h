#pragma once
// The plan module velmo, the system's second program: started by the menu dialog with the window
// rectangle, the shell's three windows and the pipe name it runs hosted; started without them it runs
// stand-alone, where File New and the plan file names work. The application object keeps the current
// plan key, the folders and titles, brackets every box by the disabled host windows and carries the
// application's commands.

#include "common/key/foodstuff_key.h"
#include "framework/cstring.h"
#include "gui_frame/app.h"
#include "gui_frame/frame.h"
#include "plan_names.h"

class CVelmoDoc;
class CVelmoView;

// Commands of the application and the document (menu resource 2).
inline constexpr UINT ID_FILE_NEW = 57600;
inline constexpr UINT ID_FILE_OPEN = 57601;
inline constexpr UINT ID_FILE_SAVE = 57603;
inline constexpr UINT ID_FILE_SAVE_AS = 57604;
inline constexpr UINT ID_FILE_PRINT_SETUP = 57606;
inline constexpr UINT ID_FILE_MRU_FIRST = 57616;
inline constexpr UINT ID_FILE_MRU_LAST = 57619;
inline constexpr UINT ID_APP_ABOUT = 57664;
inline constexpr UINT ID_INSERT_BY_KEY = 1110;
inline constexpr UINT ID_CLOSE_WITHOUT_SAVING = 3014;
inline constexpr UINT ID_CHOOSE_CLIENT = 3072;
inline constexpr UINT ID_EXPORT_CLIENT = 3091;
inline constexpr UINT ID_PLAN_CLOSE = 3093;
inline constexpr UINT ID_COPY_PLAN_TO_CONSUMPTION = 3115;
inline constexpr UINT ID_COPY_CONSUMPTION_TO_PLAN = 3116;
inline constexpr UINT ID_NEXT_PLAN = 3130;
inline constexpr UINT ID_PREVIOUS_PLAN = 3131;
inline constexpr UINT ID_EXPORT_QL6 = 3172;
inline constexpr UINT ID_EXPORT_QL7 = 3175;
// The plan's reference person: the headline menu's entry and the File menu's (F2, an editing command).
inline constexpr UINT ID_EDIT_CLIENT_DATA = 3021;
inline constexpr UINT ID_EDIT_CLIENT_DATA_F2 = 3004;
// The Edit menu's commands on the plan grid.
inline constexpr UINT ID_EDIT_UNDO = 57643;
inline constexpr UINT ID_EDIT_REDO = 57644;
inline constexpr UINT ID_EDIT_CUT = 57635;
inline constexpr UINT ID_EDIT_COPY = 57634;
inline constexpr UINT ID_EDIT_PASTE = 57637;
inline constexpr UINT ID_DELETE_ROWS = 1106;
inline constexpr UINT ID_SELECT_ALL_ROWS = 3019;

// WM_USER codes to the menu dialog and the frame.
inline constexpr WPARAM KM_PLAN_READY = 5;
inline constexpr WPARAM KM_PLAN_HWND = 6;
inline constexpr WPARAM KM_PLAN_ENDED = 7;
inline constexpr WPARAM KM_TITLE_REFRESH = 100;
inline constexpr WPARAM KM_STATUS_TEXT = 667;

inline constexpr UINT kAboutTemplate = 100;

class CVelmoApp : public CWinApp {
 public:
  CVelmoApp();
  ~CVelmoApp() override;

  // The application object of this process, nullptr while there is none.
  static CVelmoApp* Current();

  void ParseCommandLine(const std::string& text);
  // Velmo.INI, section "Settings": "PreviewPages", the pages the print preview shows side by side.
  void ReadPlanSettings();
  BOOL InitInstance() override;
  int ExitInstance() override;

  bool IsHosted() const { return m_hShellFrame != 0; }
  // The client number of a key: the ident of client keys ('C' to 'H', 'd'), else empty; "-" is none.
  static CString ClientNumber(const CFK& key);
  bool HasClient() const { return !ClientNumber(m_currentKey).IsEmpty(); }

  CVelmoDoc* Document() const;
  CFrameWnd* Frame() const { return dynamic_cast<CFrameWnd*>(m_pMainWnd); }

  // Titles.
  void BuildTitles(bool use_key_name);
  void BuildPlanTitle();
  void ShowClientTitle();
  void ShowTitle();
  // Hosted: the plan header's reference data back into the client's session row.
  void WriteClientData();
  CString CaptionPrefix() const;

  void SetClient(const CFK& key);
  // Hosted: the key becomes the current plan key and its plan is loaded from the client's plan data.
  void OpenClientPlan(const CFK& key);
  // Status pane 1 through code 667, whose text address the frame takes only when it is this one.
  void SetStatusText(const char* text);
  const char* StatusText() const { return m_strStatusText.c_str(); }
  BOOL TestCanEdit();
  // Stand-alone New: an empty plan under the next free plan file name, saved at once. FALSE when no name
  // was free (the box said so) or the empty plan could not be written.
  BOOL NewPlan(bool make_file_name);
  // kind 0: a unique "FPxxxxxx" file in the export folder; kind 1: the next "#PLANnnn.vmo" there. Empty
  // when none is free.
  CString MakeExportFileName(int kind);

  void DisableHostWindows();
  void EnableHostWindows();
  // Every box of the process: the host windows disabled around it.
  int DoMessageBox(const char* text, UINT type, const char* caption = nullptr);

  // The application's commands; TRUE when the id is one of them.
  BOOL OnCommand(UINT id);
  BOOL IsCommandEnabled(UINT id) const;
  // The plan commands on the frame's route (inserting, moving, the questions, the recipe rows): TRUE
  // when the id is one of them; their rules, check marks (-1 none) and captions (empty: the menu's).
  static BOOL IsPlanCommand(UINT id);
  BOOL OnPlanCommand(UINT id);
  BOOL IsPlanCommandEnabled(UINT id) const;
  int PlanCommandCheck(UINT id) const;
  CString PlanCommandCaption(UINT id) const;
  void UpdatePlanMenu(HMENU popup) const;
  // The view menu's display switches and the headline menu's commands on the current headline, among the
  // plan commands.
  static BOOL IsViewCommand(UINT id);
  BOOL IsViewCommandEnabled(UINT id) const;
  int ViewCommandCheck(UINT id) const;
  CString ViewCommandCaption(UINT id) const;
  void OnViewCommand(UINT id);
  // The view's switch "Mahlzeiten mit Lebensmittel einfügen" (on without a view).
  bool MealsWithFoods() const;
  void OnAppAbout();
  void OnAppExit(bool save);
  void OnPlanClose();

  VelmoCommandLine m_line;
  HWND m_hShellFrame = 0;
  HWND m_hShellView = 0;
  HWND m_hMenuDialog = 0;
  // The About box while it is open; the reactivation brings it to the top.
  HWND m_hAboutBox = 0;
  UINT m_nNumPreviewPages = 0;
  int m_bPlainTitle = 1;
  int m_bOwnerStack = 0;
  int m_bHostWindowsDisabled = 0;
  int m_bCanEdit = 1;
  int m_bStartupDone = 0;
  int m_bClosing = 0;
  int m_bInitialised = 0;
  int m_bPlanClosed = 0;
  CString m_strPipe = "\\\\.\\pipe\\QUILCLIPPIPE";
  CString m_strExportFolder;
  CString m_strPlanFolder;
  CFK m_currentKey{nullptr, 'b'};
  CFK m_previousKey{nullptr, 'b'};
  CString m_strTitleBase;
  CString m_strWindowTitle;
  CString m_strClientName;
  CVelmoView* m_pView = nullptr;
  CString m_strStatusText;

 private:
  void OpenStartPlan();
  void LoadClientPlan();
  bool engine_started_ = false;
};

// Greys or enables the five top-level menus and the frame (long operations of the plan).
CFrameWnd* DisableMainFrame();
void EnableMainFrame(CFrameWnd* frame);

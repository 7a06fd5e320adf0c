/*
 * Runs the plan module from start to exit and routes its menu commands. ParseCommandLine must come
 * before InitInstance, because the key and window handles it stores decide which plan is opened
 * and whether the shell is told. The current plan key is the state most methods share: whether it
 * yields a client number decides the title, several enabled commands and whether a save goes to
 * the client's stored plan or to a file. The plan itself lives in the active document, which can
 * be absent, so the methods fetch it anew and test it. Boxes and dialogs run between
 * DisableHostWindows and EnableHostWindows.
 */
#include "velmo_app.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "brunok/engine.h"
#include "brunok/plans.h"
#include "common/plan/velmo_main.h"
#include "framework/host_path.h"
#include "gui_controls/dialog.h"
#include "main_frame.h"
#include "tamsil/tamsil.h"
#include "velmo_doc.h"
#include "velmo_view.h"
#include "win/interaction.h"
#include "win/profile.h"
#include "win/unique_file.h"
#include "window/message_loop.h"
#include "zentor/zentor.h"

namespace {

constexpr UINT kTemplateId = 2;
constexpr UINT kBigIcon = 1136;
constexpr const char* kVersion = "2.500";

CVelmoApp* g_app = nullptr;

// Changes the working folder of the whole process. The error_code form reports a missing folder
// through the result instead of throwing; an empty name fails before the file system is asked.
bool EnterFolder(const CString& folder) {
  if (folder.IsEmpty()) return false;
  std::error_code error;
  std::filesystem::current_path(framework::HostPath(folder.c_str()), error);
  return !error;
}

// The buffer starts zeroed, so an alias for which nothing is written comes back as an empty
// string. Callers append to the result directly and rely on the path ending in a separator.
CString Alias(const char* alias) {
  char folder[260] = {};
  KTGetAliasPath(alias, folder);
  return folder;
}

// The About box (template 100): the program and its version, the settings file and the plan.
class CAboutDlg : public CDialog {
 public:
  CAboutDlg(const CString& plan_text, CWnd* parent) : CDialog(kAboutTemplate, parent), plan_text_(plan_text) {}

  // Registers the dialog's handle in two places, with the library and in m_hAboutBox; OnDestroy
  // takes both back.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    KTSetDlgHwndForPlan(m_hWnd);
    CVelmoApp::Current()->m_hAboutBox = m_hWnd;
    SetWindowText((CVelmoApp::Current()->CaptionPrefix() + " Planmodul").c_str());
    SetDlgItemText(1000, (CString(KTGetProgName()) + " Planmodul Version " + kVersion).c_str());
    char setting[256] = {};
    KTGetIniString(1, setting, sizeof setting);
    SetDlgItemText(1032, setting);
    SetDlgItemText(1002, "Info zum aktuellen Plan:");
    const CString word_folder = Alias(":WINWORD:");
    char long_path[260] = {};
    // A returned length of 260 or more means the path did not fit, so the line is left empty
    // rather than showing buffer content that is not a whole path.
    if (KTMyGetLongPathName(word_folder.c_str(), long_path, sizeof long_path) >= sizeof long_path) long_path[0] = 0;
    // The version code chooses the documents' layout; the documents go to the desktop's office program.
    const CString word = CString("\n\n") + T(3000015) + std::to_string(KTGetWordVersion()).c_str();
    const CString text = plan_text_ + "\n\nKonfig Datei: " + KTGetLocalProfileFile() +
                         "\n\nBundeslebensmittelschl\xFCssel (BLS) Version:  3.02" + word + "\n\n" + T(3000016) + "\n" +
                         long_path + "\n" + word_folder;
    SetDlgItemText(1001, text.c_str());
    return TRUE;
  }
  void OnDestroy() override {
    KTSetDlgHwndForPlan(0);
    // The handle is cleared just when it is still this dialog's own, and the application object is
    // tested because it may already be gone.
    if (CVelmoApp* app = CVelmoApp::Current(); app && app->m_hAboutBox == m_hWnd) app->m_hAboutBox = 0;
    CDialog::OnDestroy();
  }

 private:
  CString plan_text_;
};

}  // namespace

CVelmoApp::CVelmoApp() : CWinApp(KTGetProgName()) {
  // Set before the remaining start-up calls, so that Current() already answers while they run.
  g_app = this;
  J("CVelmoApp::CVelmoApp()", "Beginn");
  KTReadIniFiles();
  CVelmoMain::UsePlanModuleArchive(true);
  J("CVelmoApp::CVelmoApp()", "Ende");
}

CVelmoApp::~CVelmoApp() {
  // Takes back the push made in InitInstance; m_bOwnerStack remembers that it took place, so a
  // start that failed earlier pops nothing.
  if (m_bInitialised && m_hShellFrame && m_bOwnerStack) KAPopPARADOXWnd();
  KTSetPlanHwnd(0);
  KASetPlanWnd(0);
  // The pointer is cleared just if it still names this object; later callers of Current() then get
  // nullptr.
  if (g_app == this) g_app = nullptr;
}

CVelmoApp* CVelmoApp::Current() { return g_app; }

// Copies the parsed line into the members the rest of the class reads. Without a pipe name in the
// line, m_strPipe keeps its default.
void CVelmoApp::ParseCommandLine(const std::string& text) {
  m_line = ParseVelmoCommandLine(text);
  m_bPlainTitle = m_line.plain_title;
  m_hShellFrame = m_line.shell_frame;
  m_hShellView = m_line.shell_view;
  m_hMenuDialog = m_line.menu_dialog;
  if (!m_line.pipe.IsEmpty()) m_strPipe = m_line.pipe;
  // The start key is whichever the system holds as current: KTGetGV chooses between the GV key and
  // the client key. Without this switch m_currentKey stays as it was, and OpenStartPlan looks for
  // an owner by itself.
  if (m_line.take_current) {
    if (KTGetGV())
      KTGetGV2(&m_currentKey);
    else
      KTGetClient2(&m_currentKey);
  }
}

void CVelmoApp::ReadPlanSettings() {
  m_nNumPreviewPages = ::GetPrivateProfileInt("Settings", "PreviewPages", 0, KTGetLocalProfilePlan());
}

// HasClient rests on this result, and with it the choice between saving to the client and saving
// to a file. A type 'F' key with ident "4711" gives "4711"; the same key with ident "-" gives an
// empty string, and so does a type 'b' key whatever its ident.
CString CVelmoApp::ClientNumber(const CFK& key) {
  const char type = key.GetTypeChar();
  if (!((type >= 'C' && type <= 'H') || type == 'd')) return CString();
  CString number = key.GetIdentTrimmed();
  return number == "-" ? CString() : number;
}

// Gives nullptr without a main window, with a main window that is no frame, or with an active
// document of another class.
CVelmoDoc* CVelmoApp::Document() const {
  CFrameWnd* frame = Frame();
  return frame ? dynamic_cast<CVelmoDoc*>(frame->GetActiveDocument()) : nullptr;
}

// The steps depend on each other: the folders are needed for file names, the engine for reading a
// stored plan, and the main window, which opening the start plan brings, for the icon and the
// messages to the shell.
BOOL CVelmoApp::InitInstance() {
  m_bInitialised = 1;
  SetDialogBkColor(RGB(192, 192, 192), RGB(0, 0, 0));
  AddDocTemplate(new CSingleDocTemplate(kTemplateId, RUNTIME_CLASS(CVelmoDoc), RUNTIME_CLASS(CMainFrame),
                                        RUNTIME_CLASS(CVelmoView)));
  ReadPlanSettings();
  // The plan folder, then the export folder become the working folder; a plan folder that cannot be
  // entered is the export folder.
  m_strPlanFolder = Alias(":DATEN:") + "Plaene";
  // Emptying the name marks the folder as unusable; the test after the export folder is known then
  // puts that folder in its place.
  if (!EnterFolder(m_strPlanFolder)) m_strPlanFolder.Empty();
  m_strExportFolder = Alias(":EXPORT:");
  // The last character is dropped because MakeExportFileName adds its own backslash: "C:\AUSGABE\"
  // becomes "C:\AUSGABE". The alias must therefore end in a separator.
  if (!m_strExportFolder.IsEmpty()) m_strExportFolder = m_strExportFolder.Left(m_strExportFolder.GetLength() - 1);
  m_strExportFolder.MakeUpper();
  // The result is not needed: if this folder cannot be entered, the working folder stays what the
  // step above made it.
  EnterFolder(m_strExportFolder);
  if (m_strPlanFolder.IsEmpty()) m_strPlanFolder = m_strExportFolder;
  if (!KLBDEInit(1, 1)) {
    DoMessageBox(
        "Die BDE konnte nicht initialisiert werden.\n\nBei Window 95, 98 und ME m\xFCssen Sie den Rechner neu starten, "
        "bevor Sie das Programm erneut starten k\xF6nnen.\n\nBei Window NT, 2000, XP, Vista einfach noch mal "
        "versuchen. L\xE4\xDFt sich dananch das Programm nicht neu starten, m\xFCssen Sie auch hier den Rechner neu "
        "starten.",
        MB_OK | MB_ICONSTOP);
    return FALSE;
  }
  // Set after the engine has started, so that ExitInstance shuts down just what was really begun.
  engine_started_ = true;
  OpenStartPlan();
  if (!m_pMainWnd) return FALSE;
  if (const HICON icon = LoadIcon(kBigIcon)) m_pMainWnd->SetIcon(icon, TRUE);
  // The flag keeps the push to a single one and tells the destructor that a pop is due.
  if (IsHosted() && !m_bOwnerStack) {
    KAPushPARADOXWnd(m_pMainWnd->GetSafeHwnd());
    m_bOwnerStack = 1;
  }
  // Posted, not sent: the start goes on without waiting for the menu dialog to handle the message.
  if (IsHosted() && m_hMenuDialog) ::PostMessage(m_hMenuDialog, WM_USER, KM_PLAN_READY, 0);
  KASetPlanWnd(m_pMainWnd->GetSafeHwnd());
  m_bStartupDone = 1;
  return TRUE;
}

// Opens an empty document first, because loading fills an existing one. Then a client key from the
// command line wins; failing that, the owner reported by KTGetCustomerGVMenuFoodStuff is used if
// it has a client number; otherwise the empty plan stays.
void CVelmoApp::OpenStartPlan() {
  const CString number = ClientNumber(m_currentKey);
  if (!OnFileNew() || !m_pMainWnd) return;
  m_pMainWnd->SetWindowText(KTGetProgName());
  // The grid copies with the columns and options the copy dialog stored.
  if (CVelmoDoc* document = Document()) CKGridPlan::LoadCopyConfig(&document->m_plan.Grid());
  if (!number.IsEmpty()) {
    if (CVelmoDoc* document = Document()) {
      // The path name is formed from the number, so client 4711 appears as "4711.vmo"; the plan is
      // read by its key and not from such a file.
      document->SetPathName((number + ".vmo").c_str());
      document->m_plan.LoadPlanFromClient(m_pMainWnd->GetSafeHwnd(), m_currentKey, *document);
    }
    BuildTitles(true);
  } else {
    LONG menu = 0;
    CFK owner(nullptr, 'b');
    CFK food(nullptr, 'b');
    KTGetCustomerGVMenuFoodStuff(KTGetGV(), &menu, &owner, &food);
    if (!ClientNumber(owner).IsEmpty()) {
      // The key is set before the load, since the grid and the progress window take it from the
      // application object.
      m_currentKey = owner;
      LoadClientPlan();
    } else {
      BuildTitles(false);
    }
  }
  // The key is final from here on, whichever branch set it, so the menu texts and the title are
  // made last.
  if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->SetCopyMenuTexts(m_currentKey);
  ShowTitle();
}

void CVelmoApp::LoadClientPlan() {
  CVelmoDoc* document = Document();
  if (!document) return;
  document->m_plan.LoadPlanFromClient(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : 0, m_currentKey, *document);
  document->SetPathName(("Klient-Nr.: " + ClientNumber(m_currentKey)).c_str());
  ShowClientTitle();
}

CString CVelmoApp::CaptionPrefix() const { return CString(KTGetProgName()) + " - "; }

// Builds m_strTitleBase and m_strWindowTitle without touching the window; ShowTitle and
// ShowClientTitle put the text there. A type 'F' or 'H' key gives its key text plus " - GV-Plan",
// other client keys get " - Plan", and a name other than "-" is added after it.
void CVelmoApp::BuildTitles(bool use_key_name) {
  const CString number = ClientNumber(m_currentKey);
  if (m_bPlainTitle && number.IsEmpty()) {
    m_strTitleBase = CString(KTGetProgName()) + " - Plan";
  } else if (number.IsEmpty()) {
    m_strTitleBase = CString(KTGetProgName()) + " - Plan";
  } else {
    const char type = m_currentKey.GetTypeChar();
    m_strTitleBase = m_currentKey.GetKeyText() + (type == 'F' || type == 'H' ? " - GV-Plan" : " - Plan");
    char name[256] = {};
    CVelmoDoc* document = Document();
    // The name comes from the key when the caller asks for it or no plan is loaded; otherwise from
    // the plan's header, which may hold data that differs from the key's record.
    if (use_key_name || !document || !document->m_plan.Plan())
      KLGetKundeName(&m_currentKey, name);
    else
      KLGetKundeNameDE(&document->m_plan.Plan()->m_header, name);
    m_strClientName = name;
    if (!m_strClientName.IsEmpty() && m_strClientName != "-") m_strTitleBase += " f\xFCr " + m_strClientName;
  }
  m_strWindowTitle = m_strTitleBase;
  // Without a client the file name tells plans apart, so it is appended here.
  if (number.IsEmpty() && Document()) BuildPlanTitle();
}

void CVelmoApp::BuildPlanTitle() {
  CVelmoDoc* document = Document();
  const CString path = document ? document->GetPathName() : CString();
  CString file = path;
  // Both separators count and the later one wins: in "C:\plans/a.vmo" they stand at 2 and 8, so
  // the text from 9 on, "a.vmo", remains. Without a separator both searches give -1 and the whole
  // name is kept.
  if (const int slash = std::max(file.ReverseFind('\\'), file.ReverseFind('/')); slash >= 0) file = file.Mid(slash + 1);
  m_strWindowTitle = file.IsEmpty() ? m_strTitleBase : m_strTitleBase + " - " + file;
}

void CVelmoApp::ShowClientTitle() {
  BuildTitles(true);
  // Replaces the window title BuildTitles has just made, so it must follow that call;
  // m_strTitleBase stays without the number.
  if (HasClient()) m_strWindowTitle = m_strTitleBase + ", Klient-Nr.: " + m_currentKey.GetKeyText();
  if (m_pMainWnd) m_pMainWnd->SetWindowText((CaptionPrefix() + m_strWindowTitle).c_str());
}

void CVelmoApp::ShowTitle() {
  if (HasClient()) {
    ShowClientTitle();
    return;
  }
  BuildTitles(false);
  if (m_pMainWnd) m_pMainWnd->SetWindowText((CaptionPrefix() + m_strWindowTitle).c_str());
}

// Makes the key current and refills the header of the plan now in the document from the client's
// record. It loads no plan: LoadPlanFromClient calls it after attaching the new one, as the header
// of the old container would be lost.
void CVelmoApp::SetClient(const CFK& key) {
  m_previousKey = m_currentKey = key;
  CVelmoDoc* document = Document();
  if (document && document->m_plan.Plan()) {
    CPlanHeader& header = document->m_plan.Plan()->m_header;
    KLClientDataGetFromDB(&header, &key);
    // The header's last text names the client's standard protocol: "type provider key" or a name.
    std::vector<std::string> parts;
    std::string current;
    // The added blank ends the last word, which would otherwise stay in current and be dropped.
    // Runs of blanks make no empty words, and a word is cut to 9 characters.
    for (const char c : header.Text(CPlanHeader::kTexts).str() + ' ') {
      if (c != ' ') {
        current += c;
      } else if (!current.empty()) {
        parts.push_back(current.substr(0, 9));
        current.clear();
      }
    }
    CFK stdd(nullptr, 'b');
    // "g ABC 123" gives three parts and so type 'g', provider "ABC", key "123" and a version of
    // four blanks. A single word is read as a text of type 'g'. No words, two, or more than three
    // leave the key empty.
    if (parts.size() == 1) {
      stdd.SetFromText(parts[0].c_str(), 'g');
    } else if (parts.size() == 3) {
      if (parts[0][0] != ' ' && parts[1][0] != ' ')
        stdd.SetParts(parts[0][0], parts[1].c_str(), parts[2].c_str(), "    ");
      else
        stdd.SetFromText(parts[2].c_str(), 'b');
    }
    document->m_plan.m_stddKey = stdd;
  }
  // Posted, so the frame refreshes after the running load or switch has returned to the message
  // loop.
  if (m_pMainWnd) m_pMainWnd->PostMessage(WM_USER, KM_TITLE_REFRESH, 0);
}

// The key is set before the load because the grid copies it when the plan is attached. Nothing is
// saved here: loading clears the modified flag and replaces the container, so edits worth keeping
// must be stored before the call.
void CVelmoApp::OpenClientPlan(const CFK& key) {
  if (!IsHosted()) return;
  m_currentKey = key;
  CVelmoDoc* document = Document();
  if (!document) return;
  document->SetPathName((ClientNumber(key) + ".vmo").c_str());
  document->m_plan.LoadPlanFromClient(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : 0, key, *document);
  if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->SetCopyMenuTexts(m_currentKey);
  ShowTitle();
}

void CVelmoApp::SetStatusText(const char* text) {
  m_strStatusText = text ? text : "";
  // The frame gets the address of the member's text, not a copy. SendMessage returns after the
  // frame has handled it, and the address holds until the member is next changed.
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_USER, KM_STATUS_TEXT, reinterpret_cast<LPARAM>(m_strStatusText.c_str()));
}

// The provider of the current key decides. The result is kept in m_bCanEdit for IsCommandEnabled,
// so this must run again after the key has changed; LoadPlanFromClient does so.
BOOL CVelmoApp::TestCanEdit() {
  m_bCanEdit = KTTestIfCanEdit(m_currentKey.GetProvider().c_str()) ? 1 : 0;
  if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->SetEditMenus(m_bCanEdit);
  return m_bCanEdit;
}

CString CVelmoApp::MakeExportFileName(int kind) {
  if (kind == 1) return NextFreePlanFileName(m_strExportFolder.c_str());
  // The file is made with its name, so that no other process takes the name before the export writes it.
  const std::string name = win::CreateUniqueFile(m_strExportFolder.c_str(), "FP");
  if (name.empty()) return CString();
  return m_strExportFolder + "\\" + name.c_str();
}

// The free name is found before anything is given up, so a full folder or a cancelled save leaves
// the shown plan as it was.
BOOL CVelmoApp::NewPlan(bool make_file_name) {
  if (m_hShellFrame || m_hMenuDialog) return FALSE;
  CVelmoDoc* document = Document();
  if (!document) return FALSE;
  CString name;
  if (make_file_name) {
    name = MakeExportFileName(1);
    if (name.IsEmpty()) {
      // Every name is taken: no plan is made, so that none is written over.
      DoMessageBox(NoFreePlanNameText(m_strExportFolder.c_str()).c_str(), MB_OK | MB_ICONEXCLAMATION);
      return FALSE;
    }
  }
  // Runs while the old key is still current, so a client's plan is stored under that client.
  if (!document->SaveModified()) return FALSE;
  // The key must be empty before OnSaveDocument runs below: with a client key still set, the new
  // empty plan would be stored over the client's plan.
  m_currentKey = CFK(nullptr, 'b');
  document->ReplaceContainer();
  document->SetModifiedFlag(FALSE);
  document->SetPathName(name.c_str());
  BOOL saved = TRUE;
  if (make_file_name) saved = document->OnSaveDocument(name.c_str());
  BuildTitles(false);
  ShowTitle();
  if (m_pMainWnd) {
    m_pMainWnd->PostMessage(WM_USER, KM_TITLE_REFRESH, 0);
    if (auto* frame = dynamic_cast<CMainFrame*>(m_pMainWnd)) frame->SetStatusText("");
  }
  // FALSE here means the file was not written; the empty plan is shown all the same.
  return saved;
}

// No depth is counted: a box shown inside a longer bracket enables the windows again on its way
// out.
void CVelmoApp::DisableHostWindows() {
  m_bHostWindowsDisabled = 1;
  for (const HWND window : {m_hShellFrame, m_hShellView, m_hMenuDialog})
    if (window) ::EnableWindow(window, FALSE);
}

void CVelmoApp::EnableHostWindows() {
  for (const HWND window : {m_hShellFrame, m_hShellView, m_hMenuDialog})
    if (window) ::EnableWindow(window, TRUE);
  m_bHostWindowsDisabled = 0;
  // The windows are enabled first and the view takes the focus after that, so the input ends up in
  // the plan. Closing the bracket in the plan comes last.
  if (m_pView && m_pView->GetSafeHwnd()) m_pView->SetFocus();
  if (CVelmoDoc* document = Document()) document->m_plan.CloseBracket(!m_hMenuDialog);
}

int CVelmoApp::DoMessageBox(const char* text, UINT type, const char* caption) {
  DisableHostWindows();
  // An open cell edit is finished first and comes back with window message 99.
  if (CVelmoDoc* document = Document()) document->m_plan.BeginCommand();
  const int answer =
      win::ShowMessageBox(m_pMainWnd ? m_pMainWnd->GetSafeHwnd() : 0, text, caption ? caption : KTGetProgName(), type);
  EnableHostWindows();
  return answer;
}

// The way back from SetClient, which reads the same record into the header. Stand-alone or without
// a plan it does nothing and gives no message.
void CVelmoApp::WriteClientData() {
  CVelmoDoc* document = Document();
  if (!IsHosted() || !document || !document->m_plan.Plan()) return;
  KLClientDataWriteToDB(&document->m_plan.Plan()->m_header, &m_currentKey);
}

BOOL CVelmoApp::IsCommandEnabled(UINT id) const {
  switch (id) {
    case ID_FILE_NEW:
      return !m_hShellFrame && !m_hMenuDialog;
    // These read or write a client's stored data, so they need a key with a client number.
    case ID_COPY_PLAN_TO_CONSUMPTION:
    case ID_COPY_CONSUMPTION_TO_PLAN:
    case ID_EXPORT_CLIENT:
    case ID_EXPORT_QL6:
    case ID_EXPORT_QL7:
      return HasClient();
    case ID_FILE_OPEN:
    case ID_CHOOSE_CLIENT:
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
    case ID_APP_ABOUT:
    case ID_APP_EXIT:
    case ID_CLOSE_WITHOUT_SAVING:
    case ID_PLAN_CLOSE:
    case ID_NEXT_PLAN:
    case ID_PREVIOUS_PLAN:
    case ID_EDIT_CLIENT_DATA:
      return TRUE;
    // Editing commands follow m_bCanEdit, which TestCanEdit sets from the key's provider.
    case ID_INSERT_BY_KEY:
    case ID_EDIT_CLIENT_DATA_F2:
    case ID_EDIT_CUT:
    case ID_DELETE_ROWS:
      return m_bCanEdit != 0;
    case ID_EDIT_COPY:
    case ID_SELECT_ALL_ROWS:
      return TRUE;
    case ID_EDIT_PASTE:
      return m_bCanEdit != 0 && Document() && Document()->m_plan.Grid().HasClipboardRows();
    case ID_EDIT_UNDO:
      return m_bCanEdit != 0 && Document() && Document()->m_plan.CanUndo();
    case ID_EDIT_REDO:
      return m_bCanEdit != 0 && Document() && Document()->m_plan.CanRedo();
    default:
      return IsPlanCommandEnabled(id);  // a command without a handler stays disabled
  }
}

// Works in two passes: the first switch stops disabled commands, the second carries the command
// out. TRUE means the id belongs here, not that something was done; a missing document or a
// disabled command also gives TRUE.
BOOL CVelmoApp::OnCommand(UINT id) {
  CVelmoDoc* document = Document();
  const HWND view = m_pView ? m_pView->GetSafeHwnd() : 0;
  switch (id) {
    // Just the ids listed here are tested again at this point. A new command that must not run
    // while disabled has to be added to this list as well as to IsCommandEnabled.
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
    case ID_EDIT_CUT:
    case ID_EDIT_PASTE:
    case ID_DELETE_ROWS:
    case ID_INSERT_BY_KEY:
    case ID_FILE_NEW:
    case ID_COPY_PLAN_TO_CONSUMPTION:
    case ID_COPY_CONSUMPTION_TO_PLAN:
    case ID_EXPORT_CLIENT:
      // A disabled command posted as a message or reached through its accelerator does nothing.
      if (!IsCommandEnabled(id)) return TRUE;
      break;
    default:
      break;
  }
  switch (id) {
    case ID_FILE_NEW:
      NewPlan(true);
      return TRUE;
    case ID_FILE_OPEN:
    case ID_CHOOSE_CLIENT:
      if (document) document->m_plan.ChooseClient(view, *document);
      return TRUE;
    case ID_FILE_SAVE:
      if (document) document->OnFileSave();
      return TRUE;
    case ID_FILE_SAVE_AS:
      if (document) document->OnFileSaveAs(nullptr);
      return TRUE;
    case ID_EXPORT_CLIENT:
    case ID_EXPORT_QL6:
    case ID_EXPORT_QL7:
      // The export kind is 1 for ID_EXPORT_QL6, 2 for ID_EXPORT_QL7 and 0 for the plain client
      // export.
      if (document) document->OnExportClient(id == ID_EXPORT_QL6 ? 1 : id == ID_EXPORT_QL7 ? 2 : 0);
      return TRUE;
    case ID_COPY_PLAN_TO_CONSUMPTION:
      if (document) document->m_plan.CopyPlanToConsumption(view, *document);
      return TRUE;
    case ID_COPY_CONSUMPTION_TO_PLAN:
      if (document) document->m_plan.CopyConsumptionToPlan(view, *document);
      return TRUE;
    case ID_EDIT_CLIENT_DATA:
    case ID_EDIT_CLIENT_DATA_F2:
      if (document) document->m_plan.EditClientData(view, *document);
      ShowTitle();
      // The code 100 is KM_TITLE_REFRESH.
      if (m_pMainWnd) m_pMainWnd->PostMessage(WM_USER, 100, 0);
      return TRUE;
    case ID_NEXT_PLAN:
      if (document) document->m_plan.NextPlan(*document);
      return TRUE;
    case ID_INSERT_BY_KEY:
      if (document) document->m_plan.InsertByKey(view);
      return TRUE;
    case ID_PREVIOUS_PLAN:
      if (document) document->m_plan.PreviousPlan(*document);
      return TRUE;
    case ID_APP_ABOUT:
      OnAppAbout();
      return TRUE;
    case ID_APP_EXIT:
      OnAppExit(true);
      return TRUE;
    case ID_CLOSE_WITHOUT_SAVING:
      OnAppExit(false);
      return TRUE;
    case ID_PLAN_CLOSE:
      OnPlanClose();
      return TRUE;
    case ID_EDIT_UNDO:
    case ID_EDIT_REDO:
      if (document) {
        if (id == ID_EDIT_UNDO)
          document->m_plan.Undo();
        else
          document->m_plan.Redo();
        // A step back is a change as well: returning to the stored state still leaves the document
        // marked as modified.
        document->SetModifiedFlag(TRUE);
      }
      return TRUE;
    case ID_EDIT_CUT:
      if (document) document->m_plan.Grid().CutSelection();
      return TRUE;
    case ID_EDIT_COPY:
      if (document) document->m_plan.Grid().CopySelection();
      return TRUE;
    case ID_EDIT_PASTE:
      if (document) document->m_plan.Grid().Paste();
      return TRUE;
    case ID_DELETE_ROWS:
      // The flag is set just when a row was really deleted, so the command on an empty selection
      // does not ask for a save later.
      if (document && document->m_plan.Grid().DeleteCurrentWithUndo()) document->SetModifiedFlag(TRUE);
      return TRUE;
    case ID_SELECT_ALL_ROWS:
      if (document) document->m_plan.Grid().ToggleSelectAll();
      return TRUE;
    default:
      if (id >= ID_FILE_MRU_FIRST && id <= ID_FILE_MRU_LAST) {
        DoMessageBox(("CVelmoApp::OnOpenRecentFile( " + std::to_string(id) + " ) " + std::to_string(ID_FILE_MRU_FIRST) +
                      "\n\nDas soll nicht mehr vorkommen, bitte an die Hotline melden.")
                         .c_str(),
                     MB_OK);
        return TRUE;
      }
      return OnPlanCommand(id);
  }
}

void CVelmoApp::OnAppAbout() {
  CString text = "Kein Dokument vorhanden";
  if (CVelmoDoc* document = Document()) {
    // Ends an open cell edit before the grid is asked for its text.
    document->m_plan.BeginCommand();
    text = document->m_plan.Grid().GetPlanInfoText(document->GetPathName());
  }
  DisableHostWindows();
  CAboutDlg about(text, m_pMainWnd);
  about.DoModal();
  EnableHostWindows();
}

// With save set, a client's plan is stored under its key and a file plan goes through the question
// in SaveModified. With save not set, the edits are dropped without asking.
void CVelmoApp::OnAppExit(bool save) {
  CVelmoDoc* document = Document();
  if (document && save && HasClient()) {
    // A plan that could not be saved is not given up without the user's word.
    if (!document->OnSaveDocument(nullptr) &&
        DoMessageBox("Der Plan konnte nicht gespeichert werden. Trotzdem beenden?", MB_YESNO | MB_ICONQUESTION) !=
            IDYES)
      return;
  } else if (document && save && !document->SaveModified()) {
    return;
  }
  // The flag is cleared before WM_CLOSE is sent, so the document no longer counts as modified
  // while the window closes.
  if (document) document->SetModifiedFlag(FALSE);
  if (m_pMainWnd) m_pMainWnd->SendMessage(WM_CLOSE);
}

void CVelmoApp::OnPlanClose() {
  // The forms close the plan: a client's edits are saved first, as Exit does, never dropped.
  if (CVelmoDoc* document = Document(); document && HasClient() && document->IsModified())
    if (!document->OnSaveDocument(nullptr)) return;
  // Cleared while the client key is still set, because SetModifiedFlag marks the consumption cache
  // of the current client; after the next line it would find none.
  if (CVelmoDoc* document = Document()) document->SetModifiedFlag(FALSE);
  m_currentKey = CFK(nullptr, 'b');
  m_previousKey = CFK(nullptr, 'b');
  m_bPlanClosed = 1;
}

int CVelmoApp::ExitInstance() {
  // InitInstance sets this flag as its first step, so the menu dialog hears of the end even when
  // the engine did not start.
  if (m_bInitialised) {
    if (engine_started_) {
      BrunokShutdown();
      KLBDEExit();
    }
    if (m_hMenuDialog) ::PostMessage(m_hMenuDialog, WM_USER, KM_PLAN_ENDED, 0);
  }
  return CWinApp::ExitInstance();
}

// Returns the frame it greyed, for the caller to hand to EnableMainFrame; nullptr if there is
// none, which that function accepts.
CFrameWnd* DisableMainFrame() {
  CVelmoApp* app = CVelmoApp::Current();
  auto* frame = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
  if (frame) frame->EnableMenus(FALSE);
  return frame;
}

void EnableMainFrame(CFrameWnd* frame) {
  if (auto* main = dynamic_cast<CMainFrame*>(frame)) main->EnableMenus(TRUE);
}

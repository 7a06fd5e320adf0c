// The backup file dialog and its exports: which backup or export file a restore or an import reads, and
// the duplicate-key modes of an import. The choices reach the settings file only when the user confirms.

#include "dialogs/files_dialog.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "dialogs/dialog_support.h"
#include "framework/ansi_literal.h"
#include "framework/exceptions.h"
#include "framework/host_path.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr const char* kModule = "AUSMORVAX";
constexpr LONG kExceptionCode = 1000;
constexpr DWORD kFolderCapacity = 260;

constexpr int kFileList = 1002;
constexpr int kChangeFolderButton = 3;
constexpr int kBackupFolderButton = 4;
constexpr int kExportFolderButton = 5;
constexpr int kDeliveryDataButton = 1234;
constexpr int kIntroText = 1030;
constexpr int kWarningText = 1029;
constexpr int kDuplicateKeysText = 1031;
constexpr int kMasterLabel = 1233;
constexpr int kMasterButton = 1046;
constexpr int kFilterButton = 1045;
constexpr int kBlsChangeButton = 1043;
constexpr int kClientButton = 1032;
constexpr int kStandardProtocolButton = 1033;
constexpr int kRecipeGroupButton = 1034;
constexpr int kRecipesButton = 1035;
constexpr int kBlsExtensionButton = 1036;

// The member order of the buttons.
constexpr int kModeButtonIds[8] = {kMasterButton,      kFilterButton,  kBlsChangeButton,    kStandardProtocolButton,
                                   kRecipeGroupButton, kRecipesButton, kBlsExtensionButton, kClientButton};

// The first line of an empty list begins with this (the library's string resource 1).
constexpr const char* kEmptyLinePrefix = "LEER";

// The label and the button of each row, in the order of the kinds that show them.
struct Row {
  // Both numbers are control ids; OnSelchangeFileList shows or hides the two together.
  int label;
  int button;
};
constexpr Row kClientRow = {1037, kClientButton};
constexpr Row kStandardProtocolRow = {1038, kStandardProtocolButton};
constexpr Row kRecipeGroupRow = {1039, kRecipeGroupButton};
constexpr Row kRecipesRow = {1040, kRecipesButton};
constexpr Row kBlsExtensionRow = {1041, kBlsExtensionButton};
constexpr Row kBlsChangeRow = {1042, kBlsChangeButton};
constexpr Row kFilterRow = {1044, kFilterButton};
constexpr Row kMasterRow = {kMasterLabel, kMasterButton};

// The first of the three caption texts (states 0, 1, 2) of a button.
LONG FirstCaptionText(int id) {
  // A button's state is added to this number to find its caption: the master button in state 2
  // shows text 15133017.
  if (id == kBlsChangeButton) return 15133020;
  if (id == kMasterButton) return 15133015;
  return 15133010;
}

// A kind description without its kind digit.
const char* WithoutKindDigit(const char* text) { return *text ? text + 1 : text; }

bool IsReadableFolder(const char* folder) {
  if (!folder || !*folder) return false;
  const std::string host = framework::HostPath(folder);
  std::error_code error;
  // Listing a folder needs the read right and reaching its files the execute right, so both are
  // asked for. The error variable keeps is_directory from throwing on a path it cannot examine.
  return std::filesystem::is_directory(host, error) && access(host.c_str(), R_OK | X_OK) == 0;
}

bool EndsInSeparator(const CString& folder) {
  return !folder.IsEmpty() && (folder[folder.GetLength() - 1] == '\\' || folder[folder.GetLength() - 1] == '/');
}

// The added separator is of the kind used last in the path, so "C:/EXPORT" becomes "C:/EXPORT/"; a
// path without one gets a backslash. CQuilFiles::Scan relies on the folder ending this way.
CString WithSeparator(const CString& folder) {
  if (folder.IsEmpty() || EndsInSeparator(folder)) return folder;
  const int separator = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
  return folder + (separator >= 0 ? folder[separator] : '\\');
}

}  // namespace

// What K0GetRestoreInfoInt reads after the dialog is gone. These starting values hold until a
// choice is confirmed; a cancel keeps those of the last confirmed one.
LONG CFilesDlg::s_restoreInfo[3] = {1, 0, 0};
// The whole list line chosen last. Each constructor reloads it from the settings, OnOK replaces it
// and StoreOptions writes it back.
CString CFilesDlg::s_rememberedLine;

// The folder buffer belongs to the caller and must outlive the dialog, which writes each accepted
// folder into it. The files are scanned here already, before there is a window to show them.
CFilesDlg::CFilesDlg(char* folder, DWORD folder_size, HWND centre_over, CWnd* parent)
    : CDialog(static_cast<UINT>(kFilesDialogTemplate), parent),
      m_folderBuffer(folder),
      m_folderSize(folder_size),
      m_centreOver(centre_over) {
  // The defaults have to come before the stored options are read into the same record; the other
  // way round they would replace the user's settings.
  m_importOptions.SetDefaults(TRUE, 2, 2, 2, 2, 2, 2, 2, 2, nullptr, nullptr, nullptr,
                              [this](const char* alias) { return AliasFolder(alias); });
  KTGetImportOptions(&m_importOptions);
  s_rememberedLine = m_importOptions.import_last_entry;
  // The length is bounded by the buffer's size, so a buffer without a zero is not read past its
  // end.
  m_currentFolder = folder ? CString(folder, static_cast<int>(strnlen(folder, folder_size))) : CString();
  // The stored import folder takes precedence over the caller's as long as it can still be read,
  // and then goes into the caller's buffer too.
  if (IsReadableFolder(m_importOptions.import_directory)) {
    m_currentFolder = m_importOptions.import_directory;
    zentor::CopyIfFits(m_folderBuffer, m_folderSize, m_currentFolder);
  }
  if (!m_currentFolder.IsEmpty()) m_files.Scan(m_currentFolder);  // no folder shows no files
  J("FILESDLG", "CFilesDlg::CFilesDlg");
}

CFilesDlg::~CFilesDlg() {
  // Without a window OnInitDialog never ran, and there is no earlier registration to restore.
  if (m_registered) KTSetDlgHwndForPlan(m_previousPlanDialog);
  J(kModule, "CFilesDlg::~CFilesDlg");
}

CString CFilesDlg::AliasFolder(const char* alias) const {
  // Cleared first, so that the answer is an empty text if the call writes nothing.
  char folder[kFolderCapacity] = {};
  KTGetAliasPath(alias, folder);
  return folder;
}

void CFilesDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // Ties each m_modeButtons index to the id at the same index in kModeButtonIds; index 0 is
  // therefore the master button, on which OnModeButton relies.
  for (int i = 0; i < 8; ++i) DDX_Control(dx, kModeButtonIds[i], m_modeButtons[i]);
  DDX_Control(dx, kFileList, m_fileList);
}

void CFilesDlg::CentreOverWindow() {
  RECT over{}, own{};
  if (!m_centreOver || !::GetWindowRect(m_centreOver, &over) || !GetWindowRect(&own)) return;
  const int width = own.right - own.left, height = own.bottom - own.top;
  // Half of the difference in size goes on each side: over a window 800 wide at left edge 100, a
  // dialog 400 wide starts at 300. The size stays as it was.
  MoveWindow(over.left + ((over.right - over.left) - width) / 2, over.top + ((over.bottom - over.top) - height) / 2,
             width, height);
}

BOOL CFilesDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  CentreOverWindow();
  // FillList writes two tabs per line, so there are two stops: one for the description and one for
  // the size.
  int stops[2] = {152, 240};
  m_fileList.SetTabStops(2, stops);
  m_files.FillList(m_fileList.GetSafeHwnd());

  SetWindowText(T(15333000));
  SetDlgItemText(IDOK, T(15133000));
  SetDlgItemText(IDCANCEL, T(15133001));
  SetDlgItemText(kChangeFolderButton, T(15133030));
  SetDlgItemText(kBackupFolderButton, T(15133031));
  SetDlgItemText(kExportFolderButton, T(15133032));
  SetDlgItemText(kIntroText, T(15033000));
  SetDlgItemText(kWarningText, T(15033001));
  SetDlgItemText(kDuplicateKeysText, T(15033002));
  // The kind descriptions begin with their kind digit.
  for (int label = 1037; label <= 1041; ++label) SetDlgItemText(label, WithoutKindDigit(T(8100005 - (label - 1037))));
  SetDlgItemText(1042, T(15133029));
  // This is a kind description as well and loses its digit, unlike text 15133029 above, which is
  // shown whole.
  SetDlgItemText(1044, WithoutKindDigit(T(8100006)));
  SetDlgItemText(kMasterLabel, T(15133018));
  SetDlgItemText(kDeliveryDataButton, "Original Daten");

  UpdateFolderButtons();
  // The order must be that of kModeButtonIds, because the loop pairs the two by index.
  const LONG modes[8] = {m_importOptions.import_mode_master_switch, m_importOptions.import_mode_filter,
                         m_importOptions.import_mode_bls_change,    m_importOptions.import_mode_standard_protocol,
                         m_importOptions.import_mode_recipe_group,  m_importOptions.import_mode_recipes,
                         m_importOptions.import_mode_bls_extension, m_importOptions.import_mode_client};
  for (int i = 0; i < 8; ++i) {
    // A stored value outside 0 to 2 falls back to 2, the state that asks in a dialog.
    m_modeButtons[i].SetCheck(modes[i] >= 0 && modes[i] <= 2 ? modes[i] : 2);
    SetModeCaption(kModeButtonIds[i]);
  }
  m_lastKind = 0;
  // OnSelchangeFileList does nothing while the kind equals m_lastKind, so with a first selection
  // of kind 0 it would not hide the master row; it is hidden here.
  for (int id : {kMasterLabel, kMasterButton}) ::ShowWindow(::GetDlgItem(m_hWnd, id), SW_HIDE);
  // The window registered before must be read before it is replaced; the destructor puts it back.
  m_previousPlanDialog = KTGetDlgHwndForPlan();
  KTSetDlgHwndForPlan(m_hWnd);
  m_registered = true;

  if (m_fileList.GetCount() == 0) return TRUE;
  SelectRememberedLine();
  OnSelchangeFileList();
  m_fileList.SetFocus();
  // FALSE tells the dialog manager that the focus has been set here; TRUE would move it to the
  // first control.
  return FALSE;
}

void CFilesDlg::SelectRememberedLine() {
  // Starting at -1 searches the list from its top. The match is by prefix and ignores case.
  const int found = s_rememberedLine.IsEmpty() ? LB_ERR : m_fileList.FindString(-1, s_rememberedLine);
  if (found != LB_ERR) {
    m_fileList.SetCurSel(found);
    return;
  }
  CString first;
  m_fileList.GetText(0, first);
  // The line that stands for an empty list is left unselected, so OnOK finds no selection and the
  // dialog stays open.
  m_fileList.SetCurSel(first.Left(4).CompareNoCase(kEmptyLinePrefix) == 0 ? -1 : 0);
}

// Each button is disabled while its own folder is the one shown. The paths are compared as plain
// text, so another spelling of the same folder leaves the button enabled.
void CFilesDlg::UpdateFolderButtons() {
  ::EnableWindow(::GetDlgItem(m_hWnd, kBackupFolderButton), m_currentFolder != AliasFolder(":SICHERUNG:"));
  ::EnableWindow(::GetDlgItem(m_hWnd, kExportFolderButton), m_currentFolder != AliasFolder(":EXPORT:"));
}

void CFilesDlg::SetModeCaption(int id) {
  for (int i = 0; i < 8; ++i)
    if (kModeButtonIds[i] == id) {
      const int state = m_modeButtons[i].GetCheck();
      // The three captions have consecutive numbers, so the state is the offset; any other state
      // shows the first caption.
      m_modeButtons[i].SetWindowText(T(FirstCaptionText(id) + (state >= 0 && state <= 2 ? state : 0)));
    }
}

// Copies the buttons into the options in memory only. They reach the settings through
// StoreOptions, which SelectSaveFileDlg calls after a confirmed choice.
void CFilesDlg::StoreModes() {
  auto state = [this](int id) -> LONG {
    for (int i = 0; i < 8; ++i)
      if (kModeButtonIds[i] == id) return m_modeButtons[i].GetCheck();
    return 0;
  };
  m_importOptions.import_mode_client = state(kClientButton);
  m_importOptions.import_mode_standard_protocol = state(kStandardProtocolButton);
  m_importOptions.import_mode_recipe_group = state(kRecipeGroupButton);
  m_importOptions.import_mode_recipes = state(kRecipesButton);
  m_importOptions.import_mode_bls_extension = state(kBlsExtensionButton);
  m_importOptions.import_mode_bls_change = state(kBlsChangeButton);
  m_importOptions.import_mode_filter = state(kFilterButton);
  m_importOptions.import_mode_master_switch = state(kMasterButton);
}

void CFilesDlg::OnModeButton(int id) {
  if (id == kMasterButton) {
    // The master button gives its state to the other seven, including those hidden for the
    // selected kind; each can be changed singly afterwards.
    const int state = m_modeButtons[0].GetCheck();
    for (int i = 1; i < 8; ++i) {
      m_modeButtons[i].SetCheck(state);
      SetModeCaption(kModeButtonIds[i]);
    }
  }
  SetModeCaption(id);
  StoreModes();
}

void CFilesDlg::OnSelchangeFileList() {
  const LONG kind = m_files.GetSelectedKind(m_fileList.GetSafeHwnd());
  // The rows depend on the kind alone, so moving between entries of one kind changes nothing.
  if (kind == m_lastKind) return;
  auto show = [this](int id, bool visible) { ::ShowWindow(::GetDlgItem(m_hWnd, id), visible ? SW_SHOW : SW_HIDE); };
  // All rows are hidden first, so the part below only has to name those the new kind shows.
  for (const Row& row : {kClientRow, kStandardProtocolRow, kRecipeGroupRow, kRecipesRow, kBlsExtensionRow,
                         kBlsChangeRow, kFilterRow, kMasterRow}) {
    show(row.label, false);
    show(row.button, false);
  }
  show(kDuplicateKeysText, false);
  show(kWarningText, true);
  std::vector<Row> rows;
  if (kind == 1) rows = {kBlsExtensionRow};
  // Kinds 2 to 5 share these five rows. Kind 4 adds the standard protocol for six, and kind 5 the
  // client as well for seven; kinds 1 and 6 show a single row and no master button.
  if (kind >= 2 && kind <= 5) rows = {kRecipeGroupRow, kRecipesRow, kBlsChangeRow, kMasterRow, kBlsExtensionRow};
  if (kind >= 4 && kind <= 5) rows.push_back(kStandardProtocolRow);
  if (kind == 5) rows.push_back(kClientRow);
  if (kind == 6) rows = {kFilterRow};
  for (const Row& row : rows) {
    show(row.label, true);
    show(row.button, true);
  }
  // The heading for duplicate keys and the warning exclude each other: the heading belongs to
  // kinds with buttons, the warning to all others.
  if (kind >= 1 && kind <= 6) {
    show(kDuplicateKeysText, true);
    show(kWarningText, false);
  }
  m_lastKind = kind;
}

// Answers whether the folder was taken. The callers store it as the import folder only then.
bool CFilesDlg::SwitchFolder(const CString& folder) {
  // The folder is tried in a separate list first. If it holds nothing to show, the entries, the
  // list box and the caller's buffer all stay with the old folder.
  CQuilFiles scanned;
  if (!folder.IsEmpty()) scanned.Scan(folder);
  const bool found = !scanned.Entries().empty();
  if (!found) {
    CString text = T(8100920);
    text += "\"" + folder + "\"" + T(8100921);
    win::ShowMessageBox(m_hWnd, text, T(9200000), MB_OK | MB_ICONINFORMATION);
  } else {
    m_files.Scan(folder);
    // Emptied before filling, so that the box holds only lines of the new entries.
    m_fileList.ResetContent();
    m_files.FillList(m_fileList.GetSafeHwnd());
    SelectRememberedLine();
    OnSelchangeFileList();
    m_fileList.SetFocus();
    m_currentFolder = folder;
    zentor::CopyIfFits(m_folderBuffer, m_folderSize, folder);
  }
  // Needed after a refusal too, since the buttons must match whichever folder is current now.
  UpdateFolderButtons();
  return found;
}

void CFilesDlg::OnChangeFolder() {
  char chosen[kFolderCapacity] = {};
  if (!KAChangeDir(m_hWnd, 1, m_currentFolder, chosen, sizeof chosen)) return;
  // The chooser's path may lack the final separator that Scan expects.
  const CString folder = WithSeparator(chosen);
  // Only a folder that was taken becomes the import folder.
  if (SwitchFolder(folder)) CopyBounded(m_importOptions.import_directory, ImportOptions::kTextSize, folder);
}

void CFilesDlg::OnReinsertDeliveryData() {
  const CString caption = CString(T(9200000)) + ": erneutes Einfügen der Originaldaten (= Auslieferungsdaten)"_ansi;
  CString text = "Wenn die zum ";
  text += KTGetProgName();
  text +=
      " gehörigen Originaldaten (Pläne, Rezepte etc., die mit ausgeliefert wurden) auf diese Art übernommen "
      "werden, besteht die Gefahr, dass von Ihnen vorgenommene Änderungen an der Lebensmitteldatenbank, wie z.B. "
      "Lebensmittelnamen, Portionsgrößen, Portionsbezeichnungen etc., durch die zur Auslieferung gehörigen "
      "Änderungen überschrieben werden.\n\nAuf \"Abbruch\" klicken oder auf der Tastatur \"Esc\" drücken, wenn "
      "diese Aktion nicht durchgeführt werden soll."_ansi;
  // Ends the dialog with 3, which SelectSaveFileDlg returns as it is. No file is chosen this way,
  // so the name stays empty and no options are stored.
  if (win::ShowMessageBox(m_hWnd, text, caption, MB_OKCANCEL | MB_ICONINFORMATION) == IDOK) EndDialog(3);
}

BOOL CFilesDlg::OnCommand(WPARAM wparam, LPARAM lparam) {
  const int id = LOWORD(wparam);
  const UINT code = HIWORD(wparam);
  if (id == kFileList) {
    if (code == LBN_SELCHANGE) OnSelchangeFileList();
    // A double click selects and confirms in one step, with the same checks as the OK button.
    if (code == LBN_DBLCLK) OnOK();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    for (int mode_id : kModeButtonIds)
      if (id == mode_id) {
        OnModeButton(id);
        return TRUE;
      }
    switch (id) {
      case kChangeFolderButton:
        OnChangeFolder();
        return TRUE;
      case kBackupFolderButton:
      case kExportFolderButton: {
        const CString folder = AliasFolder(id == kBackupFolderButton ? ":SICHERUNG:" : ":EXPORT:");
        if (SwitchFolder(folder)) CopyBounded(m_importOptions.import_directory, ImportOptions::kTextSize, folder);
        return TRUE;
      }
      case kDeliveryDataButton:
        OnReinsertDeliveryData();
        return TRUE;
      default:
        break;
    }
  }
  // Everything not handled above, OK and Cancel among it, takes the base class's usual way.
  return CDialog::OnCommand(wparam, lparam);
}

void CFilesDlg::OnOK() {
  const int selected = m_fileList.GetCurSel();
  // Without a selected line the dialog simply stays open.
  if (selected < 0) return;
  // Has to run before EndDialog, while the list box still holds the selection.
  m_files.GetSelected(m_fileList.GetSafeHwnd());
  // Two bits per button: overwrite 0, a new entry 1, ask in a dialog 2.
  auto state = [this](int id) -> LONG {
    for (int i = 0; i < 8; ++i)
      if (kModeButtonIds[i] == id) return m_modeButtons[i].GetCheck();
    return 0;
  };
  // The factors are powers of 4, so each state from 0 to 2 has its own two bits. All six at 2 give
  // 2730; the filter at 2 and the recipes at 1, with the rest at 0, give 2048 + 4 = 2052. The
  // master button is not part of the number, as it only sets the others.
  m_files.m_duplicateModes = 1024 * state(kFilterButton) + 256 * state(kClientButton) +
                             64 * state(kStandardProtocolButton) + 16 * state(kRecipeGroupButton) +
                             4 * state(kRecipesButton) + state(kBlsExtensionButton);
  const LONG bls_change = state(kBlsChangeButton);
  // The BLS change state travels apart from the packed number: 0 becomes 0x1111, 2 becomes 0x2222
  // and 1 becomes 0.
  m_files.m_blsChangeMode = bls_change == 0 ? 0x1111 : bls_change == 2 ? 0x2222 : 0;
  CString line;
  m_fileList.GetText(selected, line);
  // The line includes description and size, so a file whose size has changed is not found next
  // time and the first line is selected instead.
  s_rememberedLine = line;
  StoreModes();
  // Tells a choice made here from an IDOK that reached DoModal another way; SelectSaveFileDlg
  // turns the latter into a cancel.
  m_confirmed = true;
  EndDialog(IDOK);
}

LONG CFilesDlg::StoreOptions() {
  CopyBounded(m_importOptions.import_last_entry, ImportOptions::kTextSize, s_rememberedLine);
  return KTSetImportOptions(&m_importOptions);
}

namespace {

// The parent as CDialog wants it, for a window that may have been made without an object.
struct ParentStandIn : CWnd {
  explicit ParentStandIn(HWND window) { m_hWnd = window; }
  // The window belongs to someone else. Clearing the handle leaves the base class's destructor no
  // window to act on.
  ~ParentStandIn() override { m_hWnd = 0; }
};

}  // namespace

// Answers IDOK with the name filled in, IDCANCEL, 3 for the delivery data, or 0 after a recorded
// error.
SHORT SelectSaveFileDlg(char* folder, DWORD folder_size, HWND centre_over, HWND parent, char* name, DWORD name_size) {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    // The program's windows stay disabled for the whole dialog. Both catch blocks run on to the
    // call that enables them again, so a failure reported there does not leave them locked.
    KTEnableQuillarWindows(FALSE);
    SHORT result = 0;
    try {
      // Declared before the dialog so that it is destroyed after it, as the dialog may hold a
      // pointer to it as its parent.
      ParentStandIn stand_in(parent);
      CWnd* parent_object = CWnd::FromHandle(parent);
      CFilesDlg dialog(folder, folder_size, centre_over, parent_object ? parent_object : parent ? &stand_in : nullptr);
      // Emptied before the dialog opens, so the caller finds no old name after a cancel or an
      // exception in DoModal.
      zentor::CopyIfFits(name, name_size, "");
      result = static_cast<SHORT>(dialog.DoModal());
      if (result == IDOK && !dialog.Confirmed()) result = IDCANCEL;  // an OK without a chosen file
      if (result == IDOK) {
        // A cut name would point to another file, so one that does not fit is an error, and
        // neither the restore values nor the settings are changed.
        if (!zentor::CopyIfFits(name, name_size, dialog.m_files.m_chosenName.c_str())) {
          E1(kModule, "SelectSaveFileDlg", kExceptionCode, "Der Dateiname ist zu lang.");
          result = 0;
        } else {
          CFilesDlg::s_restoreInfo[0] = dialog.m_files.m_fullBackup;
          CFilesDlg::s_restoreInfo[1] = dialog.m_files.m_duplicateModes;
          CFilesDlg::s_restoreInfo[2] = dialog.m_files.m_blsChangeMode;
          dialog.StoreOptions();
        }
      }
    } catch (const CException& exception) {
      E1(kModule, "SelectSaveFileDlg", kExceptionCode, exception.GetErrorMessage());
      result = 0;
    } catch (const std::exception& exception) {
      E1(kModule, "SelectSaveFileDlg", kExceptionCode, exception.what());
      result = 0;
    }
    KTEnableQuillarWindows(TRUE);
    return result;
  });
}

LONG K0GetRestoreInfoInt(LONG number) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    // Number 1 is the full-backup value, 2 the packed duplicate modes and 3 the BLS change mode;
    // any other number gives 0.
    return number >= 1 && number <= 3 ? CFilesDlg::s_restoreInfo[number - 1] : 0;
  });
}

#pragma once
// The backup file dialog: the backups and export files of a folder with date, kind and size, buttons that
// change the folder, and for export files the three-state buttons that say what happens to an imported
// record whose key exists already. The caller stores the choices (StoreOptions) once the user confirmed.

#include "backup/backup_list.h"
#include "common/text/import_options.h"
#include "framework/cstring.h"
#include "gui_controls/button.h"
#include "gui_controls/dialog.h"
#include "gui_controls/list_box.h"

inline constexpr int kFilesDialogTemplate = 102;

class CFilesDlg : public CDialog {
 public:
  // folder is the caller's buffer of folder_size bytes: the folder to show, and the folder finally shown.
  CFilesDlg(char* folder, DWORD folder_size, HWND centre_over, CWnd* parent);
  ~CFilesDlg() override;

  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  BOOL OnCommand(WPARAM wparam, LPARAM lparam) override;

  void OnSelchangeFileList();
  // Shows the folder (ending in its separator) when it holds backups or export files; false, with a box,
  // when it holds none (the current folder stays).
  bool SwitchFolder(const CString& folder);
  // The states of the eight buttons into the record.
  void StoreModes();
  // The record (with the remembered list line) into the settings file; 1 when it was written.
  LONG StoreOptions();

  bool Confirmed() const { return m_confirmed; }

  ImportOptions m_importOptions;
  char* m_folderBuffer;
  DWORD m_folderSize;
  CString m_currentFolder;
  // In the order 1046, 1045, 1043, 1033, 1034, 1035, 1036, 1032.
  CButton m_modeButtons[8];
  CListBox m_fileList;
  CQuilFiles m_files;
  LONG m_lastKind = 0;
  HWND m_centreOver;

  // The values the last confirmed dialog left for the restore (K0GetRestoreInfoInt), and the list line
  // remembered for the next dialog of the process.
  static LONG s_restoreInfo[3];
  static CString s_rememberedLine;

 private:
  void CentreOverWindow();
  void UpdateFolderButtons();
  void SelectRememberedLine();
  void SetModeCaption(int id);
  void OnModeButton(int id);
  void OnChangeFolder();
  void OnReinsertDeliveryData();
  CString AliasFolder(const char* alias) const;

  bool m_confirmed = false;
  HWND m_previousPlanDialog = 0;
  bool m_registered = false;
};

#pragma once
// The common file dialogs of the window layer: open and save (CFileDialog) and a folder chooser
// (CFolderDialog). With a display they are Qt's own (non-native) dialogs with German texts; without one,
// and in the system's headless mode, they go through the interaction sink (gui_dialogs/file_dialog_answers.h):
// a scripted answer gives the path, an unscripted dialog ends with Cancel after its initialisation.
// Paths given and answered are the system's: Windows-1252, "\" or "/", a drive letter allowed; they are
// converted only at the Qt edge. Above the controls; used by the services library.

#include <string>

#include "framework/cstring.h"
#include "framework/types.h"
#include "gui/wnd.h"
#include "gui_dialogs/api.h"

inline constexpr DWORD OFN_READONLY = 0x00000001u;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002u;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004u;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008u;  // our dialogs never change the current directory
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020u;
inline constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040u;
inline constexpr DWORD OFN_NOVALIDATE = 0x00000100u;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800u;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000u;
inline constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000u;
inline constexpr DWORD OFN_EXPLORER = 0x00080000u;
inline constexpr DWORD OFN_LONGNAMES = 0x00200000u;

// CommDlgExtendedError's codes.
inline constexpr DWORD CDERR_INITIALIZATION = 0x0002u;
inline constexpr DWORD FNERR_INVALIDFILENAME = 0x3002u;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003u;

// The template ids the sink sees for the standard dialogs.
inline constexpr int kFileOpenTemplate = 1536;
inline constexpr int kFileSaveTemplate = 1537;
inline constexpr int kFolderTemplate = 1538;

struct OPENFILENAME {
  DWORD lStructSize = sizeof(OPENFILENAME);
  HWND hwndOwner = 0;
  LPCSTR lpstrFilter = nullptr;  // description and pattern texts, each ended by a zero; an empty one ends all
  DWORD nFilterIndex = 0;        // the preselected pair, from 1; 0 the first
  LPSTR lpstrFile = nullptr;     // proposed name on entry, chosen path afterwards
  DWORD nMaxFile = 0;            // capacity of lpstrFile with its terminating zero
  LPCSTR lpstrInitialDir = nullptr;
  LPCSTR lpstrTitle = nullptr;
  DWORD Flags = 0;
  WORD nFileOffset = 0;     // of the name in the chosen path
  WORD nFileExtension = 0;  // of the extension (behind its "."), the path's length when it has none
  LPCSTR lpstrDefExt = nullptr;
};

// The reason the last file dialog of the process failed; 0 when it ended normally (OK or Cancel).
GUI_DIALOGS_API DWORD CommDlgExtendedError();

class GUI_DIALOGS_API CFileDialog : public CWnd {
  DECLARE_DYNAMIC(CFileDialog)

 public:
  // The filter is the framework's form: "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*||".
  explicit CFileDialog(BOOL open_file_dialog, LPCSTR default_ext = nullptr, LPCSTR file_name = nullptr,
                       DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
                       CWnd* parent = nullptr);
  ~CFileDialog() override;

  // IDOK with the path in m_ofn.lpstrFile, else IDCANCEL (CommDlgExtendedError tells a failure, such as a
  // path longer than m_ofn.nMaxFile allows).
  virtual int DoModal();

  CString GetPathName() const;
  CString GetFileName() const;   // without folder
  CString GetFileExt() const;    // without "."
  CString GetFileTitle() const;  // the name without its extension

  OPENFILENAME m_ofn;
  // The template id the interaction sink is shown (the standard ids above unless a caller sets its own).
  int m_templateId = 0;

 protected:
  // The dialog's window exists (m_hWnd), before the user sees it; FALSE cancels the dialog.
  virtual BOOL OnInitDialog();

  BOOL m_bOpenFileDialog;

 private:
  std::string filter_;  // zero-separated, as m_ofn.lpstrFilter shows it
  CString default_ext_;
  CString title_;
  char file_[260] = {};
};

// A folder chooser: the chosen folder comes back without a trailing separator.
class GUI_DIALOGS_API CFolderDialog : public CWnd {
  DECLARE_DYNAMIC(CFolderDialog)

 public:
  CFolderDialog(LPCSTR initial_folder, LPCSTR title = nullptr, CWnd* parent = nullptr);
  ~CFolderDialog() override;

  // IDOK or IDCANCEL.
  virtual int DoModal();
  CString GetFolderPath() const { return folder_; }
  CString GetInitialFolder() const { return initial_; }

  int m_templateId = kFolderTemplate;
  HWND m_hwndOwner = 0;

 protected:
  virtual BOOL OnInitDialog();

 private:
  CString initial_;
  CString title_;
  CString folder_;
};

// The file dialogs of the library: the folder chooser, the dialogs for saving and for opening a file. Each
// leaves the process's current directory as it found it, and writes into the caller's buffer only what
// fits in the size the caller gives.

#include <cstring>
#include <string>

#include "common/shell/shell_windows_disabled.h"
#include "dialogs/dialog_support.h"
#include "framework/cstring.h"
#include "gui_dialogs/file_dialog.h"
#include "library/library_object.h"
#include "library/module_tag.h"
#include "tamsil/tamsil.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

constexpr LONG kFolderTitle = 8100900;
constexpr int kFolderTemplate = 900;

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The proposed path as the dialog's start folder (without a trailing separator, but a root keeps its
// own) and the proposed file name.
void SplitProposal(const char* proposed, CString& folder, CString& name) {
  // The scan runs back to the last separator or a drive's colon. "C:\DATEN\LISTE.TXT" gives the
  // folder "C:\DATEN" and the name "LISTE.TXT"; "C:LISTE.TXT" gives "C:" and "LISTE.TXT".
  const CString path = proposed ? proposed : "";
  int offset = path.GetLength();
  while (offset > 0 && !IsSeparator(path[offset - 1]) && !(offset == 2 && path[1] == ':')) --offset;
  name = path.Mid(offset);
  folder = path.Left(offset);
  // "/" and "C:\" keep their separator: without it the first would be empty and the second would
  // mean the drive's current folder.
  const bool root = folder.GetLength() == 1 || (folder.GetLength() == 3 && folder[1] == ':');
  if (!root && !folder.IsEmpty() && IsSeparator(folder[folder.GetLength() - 1]))
    folder = folder.Left(folder.GetLength() - 1);
}

// A repeated extension (LISTE.TXT.TXT for LISTE.TXT) is dropped from the chosen name; any other name is
// the user's choice and stays as it is.
CString WithoutRepeatedExtension(const CString& path, const CString& proposed_name) {
  const int dot = proposed_name.ReverseFind('.');
  // A name without a dot has no extension to repeat; leaving here also keeps the extension below
  // from being empty, which would make the loop endless.
  if (proposed_name.IsEmpty() || dot < 0) return path;
  CString upper_path = path, upper_name = proposed_name;
  upper_path.MakeUpper();
  upper_name.MakeUpper();
  const CString extension = upper_name.Mid(dot);
  int name_start = path.GetLength();
  while (name_start > 0 && !IsSeparator(path[name_start - 1])) --name_start;
  const CString chosen_name = upper_path.Mid(name_start);
  // The upper-case copies serve only the comparison; the result is cut from the path itself and
  // keeps the user's spelling.
  if (chosen_name.GetLength() <= upper_name.GetLength() || chosen_name.Left(upper_name.GetLength()) != upper_name)
    return path;
  // What follows the proposed name must consist of the extension alone: ".TXT.TXT" is dropped,
  // while LISTE.TXT.BAK is returned unchanged.
  for (CString rest = chosen_name.Mid(upper_name.GetLength()); !rest.IsEmpty(); rest = rest.Mid(extension.GetLength()))
    if (rest.Left(extension.GetLength()) != extension) return path;
  return path.Left(name_start + proposed_name.GetLength());
}

// The folder chooser registers itself as the plan module's current dialog while it is open.
class CChangeDirDialog : public CFolderDialog {
 public:
  CChangeDirDialog(const char* start, HWND owner) : CFolderDialog(start, T(kFolderTitle)) {
    m_templateId = kFolderTemplate;
    m_hwndOwner = owner;
  }
  ~CChangeDirDialog() override {
    // A dialog that never reached OnInitDialog has no previous window to put back.
    if (registered_) KTSetDlgHwndForPlan(previous_);
  }

 protected:
  // The registration waits until here because the window handle does not exist in the constructor.
  BOOL OnInitDialog() override {
    previous_ = KTGetDlgHwndForPlan();
    KTSetDlgHwndForPlan(m_hWnd);
    registered_ = true;
    return TRUE;
  }

 private:
  HWND previous_ = 0;
  bool registered_ = false;
};

// Runs either dialog and answers 1 for a chosen file, 0 for a cancel, a failure or a missing
// buffer.
SHORT RunFileDialog(bool open, HWND owner, SHORT disable_shell, LONG overwrite_prompt, const char* proposed, char* file,
                    DWORD file_size, const char* filter, const char* default_ext, const char* function) {
  if (!file || file_size == 0) return 0;
  zentor::CurrentDirectoryGuard directory(function);
  CString folder, name;
  // Folder and name are copied before the file buffer is written, so the proposal may lie in that
  // same buffer. The folder must also live until the dialog ends, since the dialog gets a pointer
  // into it.
  SplitProposal(proposed, folder, name);
  DWORD flags = OFN_HIDEREADONLY | (open ? OFN_FILEMUSTEXIST : OFN_PATHMUSTEXIST);
  if (!open && overwrite_prompt) flags |= OFN_OVERWRITEPROMPT;
  CFileDialog dialog(open, default_ext, nullptr, flags, filter);
  dialog.m_ofn.hwndOwner = owner;
  dialog.m_ofn.lpstrFile = file;
  dialog.m_ofn.nMaxFile = file_size;
  dialog.m_ofn.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.c_str();
  // The dialog works directly in the caller's buffer, as both the name it starts with and its
  // result, so it must hold a valid text before DoModal. Opening starts with an empty name.
  if (open || !zentor::CopyIfFits(file, file_size, name)) file[0] = '\0';
  int result = IDCANCEL;
  {
    ShellWindowsDisabled shell(disable_shell != 0);
    result = dialog.DoModal();
  }
  if (result != IDOK) {
    // Zero means that the user simply cancelled; any other value is a failure of the dialog, shown
    // in a box only when saving.
    const DWORD error = CommDlgExtendedError();
    if (!open && error != 0) {
      CString text;
      text.Format("CommDlgExtendedError returns:%u", static_cast<unsigned>(error));
      win::ShowMessageBox(owner, text, TheLibrary().m_pszAppName, MB_OK | MB_ICONEXCLAMATION);
    }
    return 0;
  }
  // The name can only become shorter here, so it fits the buffer it came from.
  if (!open) zentor::CopyIfFits(file, file_size, WithoutRepeatedExtension(file, name));
  return 1;
}

}  // namespace

LONG KAChangeDir(HWND owner, SHORT disable_shell, const char* start_folder, char* result, DWORD result_size) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    zentor::CurrentDirectoryGuard directory("KAChangeDir");
    // Copied first, because the result may share the start folder's buffer.
    const CString start = start_folder ? start_folder : "";
    CChangeDirDialog dialog(start, owner);
    int answer = IDCANCEL;
    {
      ShellWindowsDisabled shell(disable_shell != 0);
      answer = dialog.DoModal();
    }
    if (answer == IDOK && zentor::CopyIfFits(result, result_size, dialog.GetFolderPath())) return 1;
    // After a cancel, or for a chosen path that is too long, the caller gets the start folder back
    // together with the answer 0.
    zentor::CopyIfFits(result, result_size, start);
    return 0;
  });
}

SHORT KAGetRdWrFileName(HWND owner, SHORT disable_shell, LONG overwrite_prompt, const char* proposed, char* file,
                        DWORD file_size, const char* filter, const char* default_ext) {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    return RunFileDialog(false, owner, disable_shell, overwrite_prompt, proposed, file, file_size, filter, default_ext,
                         "KAGetRdWrFileName");
  });
}

SHORT KAGetSaveFileName(HWND owner, SHORT disable_shell, const char* proposed, char* file, DWORD file_size,
                        const char* filter, const char* default_ext) {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    // The same dialog with the overwrite question always switched on; its errors are recorded
    // under the name KAGetRdWrFileName.
    return KAGetRdWrFileName(owner, disable_shell, 1, proposed, file, file_size, filter, default_ext);
  });
}

LONG KAGetOpenFileName(HWND owner, SHORT disable_shell, const char* proposed, char* file, DWORD file_size,
                       const char* filter, const char* default_ext) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    return RunFileDialog(true, owner, disable_shell, 0, proposed, file, file_size, filter, default_ext,
                         "KAGetOpenFileName");
  });
}

#pragma once
// How the file dialogs meet the interaction sink without a display. A sink that also implements
// FileDialogAnswers answers each file dialog with a path; any other sink is asked ModalDialog with the
// dialog's template id and title, and its OK accepts what the dialog proposes (the initial folder with the
// proposed name). ScriptedSink is the recording sink of the tests with file-dialog scripts.

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"
#include "gui_dialogs/api.h"
#include "win/interaction.h"

namespace gui {

enum class FileDialogKind { kOpen, kSave, kFolder };

struct FileDialogFilter {
  CString description;
  CString patterns;  // ";" between patterns: "*.QL1;*.QL2"
};

// What a file dialog shows the user; paths in the system's form.
struct FileDialogRequest {
  FileDialogKind kind = FileDialogKind::kOpen;
  HWND owner = 0;
  HWND dialog = 0;  // the dialog's own window while it runs
  int template_id = 0;
  CString title;
  CString initial_folder;
  CString file_name;  // the proposed name (empty for a folder)
  std::vector<FileDialogFilter> filters;
  int filter_index = 0;  // of the preselected filter, from 0
  CString default_ext;
  DWORD flags = 0;
  DWORD max_file = 0;  // capacity of the caller's path buffer with its zero; 0 for a folder
};

// The path OK accepts unchanged: the initial folder with the proposed name (the folder alone for a folder).
GUI_DIALOGS_API CString ProposedPath(const FileDialogRequest& request);

class GUI_DIALOGS_API FileDialogAnswers {
 public:
  virtual ~FileDialogAnswers();
  // IDOK with the chosen path, or IDCANCEL.
  virtual int FileDialog(const FileDialogRequest& request, CString& path) = 0;
};

// Records every file dialog and answers them from its scripts in order; a dialog no script expects goes to
// ModalDialog, which records it as unexpected and answers Cancel (or what AnswerDialog scripted for its
// template: OK accepts the proposal).
class GUI_DIALOGS_API ScriptedSink : public win::RecordingSink, public FileDialogAnswers {
 public:
  // The next file dialog (of the template; 0 for any) answers OK with the path.
  void AnswerFileDialog(CString path, int template_id = 0);
  void CancelFileDialog(int template_id = 0);
  int FileDialog(const FileDialogRequest& request, CString& path) override;

  const std::vector<FileDialogRequest>& file_dialogs() const { return file_dialogs_; }

 private:
  struct Script {
    int template_id;
    bool ok;
    CString path;
  };
  std::deque<Script> scripts_;
  std::vector<FileDialogRequest> file_dialogs_;
};

}  // namespace gui

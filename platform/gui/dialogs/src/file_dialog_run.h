#pragma once
// The run shared by the file dialogs, the folder chooser and the font dialog: the dialog's window while it
// runs, the choice of Qt or the interaction sink, the checks of the chosen path and their German boxes.

#include "framework/cstring.h"
#include "gui/wnd.h"
#include "gui_dialogs/file_dialog_answers.h"

namespace gui {

// The owner as CreateEx wants it, for a window that may have been made without an object; never owns it.
struct OwnerStandIn : CWnd {
  explicit OwnerStandIn(HWND window) { m_hWnd = window; }
  ~OwnerStandIn() override { m_hWnd = 0; }
};

// The window a dialog has while it runs: hidden in the model (the Qt dialog or the sink stands for it),
// owned by the caller's window, which is disabled meanwhile as under any modal dialog.
class RunningDialog {
 public:
  RunningDialog(CWnd& dialog, HWND owner, const CString& title) : dialog_(dialog), owner_(owner) {
    OwnerStandIn stand_in(owner);
    dialog_.CreateEx(0, "QuillarFileDialog", title, WS_POPUP, RECT{}, owner ? &stand_in : nullptr, 0);
    if (owner_ && IsWindow(owner_)) owner_was_enabled_ = !EnableWindow(owner_, FALSE);
  }
  ~RunningDialog() {
    if (owner_ && IsWindow(owner_) && owner_was_enabled_) EnableWindow(owner_, TRUE);
    if (dialog_.m_hWnd) dialog_.DestroyWindow();
  }
  RunningDialog(const RunningDialog&) = delete;
  RunningDialog& operator=(const RunningDialog&) = delete;

 private:
  CWnd& dialog_;
  HWND owner_;
  bool owner_was_enabled_ = false;
};

// "folder" joined with "name" by the last separator the folder uses ("\" when it has none).
CString JoinSystemPath(const CString& folder, const CString& name);
// The file name behind the last separator.
int FileNameOffset(const CString& path);

// Shows the dialog until the user chooses an acceptable path or cancels; the request's dialog field must
// hold the dialog's window. IDOK with the path, or IDCANCEL.
int RunFileDialog(const FileDialogRequest& request, CString& path);

// The Qt dialog, when the process shows one (a display, the Qt sink installed, not headless).
bool QtDialogsShown();
int ShowQtFileDialog(const FileDialogRequest& request, const CString& start, CString& path);

}  // namespace gui

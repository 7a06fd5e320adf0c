#pragma once
// The run shared by the file dialogs and the folder chooser: the dialog's window while it runs, the choice
// of Qt or the interaction sink, the checks of the chosen path and their German boxes.

#include "framework/cstring.h"
#include "gui_dialogs/file_dialog_answers.h"

namespace gui {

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

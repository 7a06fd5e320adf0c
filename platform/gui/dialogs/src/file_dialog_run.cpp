/*
 * Gets a path from the Qt dialog or the interaction sink and passes it on only when it is
 * acceptable. RunFileDialog takes the raw answer, Completed fills in folder and extension, and
 * Acceptable tests the result against the disk and the request's flags. On the screen a refused
 * path opens the dialog again; through the sink it ends as IDCANCEL. The caller's path is written
 * only together with IDOK.
 */
#include "file_dialog_run.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "framework/ansi_literal.h"
#include "framework/host_path.h"
#include "gui_dialogs/file_dialog.h"
#include "win/interaction.h"

namespace gui {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

enum class Kind { kMissing, kFile, kFolder };

// A status query that fails counts as missing, so a path that cannot be examined is treated like
// one that is not there.
Kind KindOf(const CString& system_path) {
  std::error_code error;
  const auto status = std::filesystem::status(framework::HostPath(system_path.view()), error);
  if (error || !std::filesystem::exists(status)) return Kind::kMissing;
  return std::filesystem::is_directory(status) ? Kind::kFolder : Kind::kFile;
}

// The separator stays on the folder: "C:\a\b.txt" gives "C:\a\". A bare name gives an empty
// string, which spares it the folder check in Acceptable.
CString FolderOf(const CString& path) {
  const int offset = FileNameOffset(path);
  return offset == 0 ? CString() : path.Left(offset);
}

// A bare name lies in the folder the dialog started in; a name without extension gets the default one.
CString Completed(const FileDialogRequest& request, CString path) {
  if (request.kind == FileDialogKind::kFolder) {
    while (path.GetLength() > 1 && IsSeparator(path[path.GetLength() - 1])) path = path.Left(path.GetLength() - 1);
    return path;
  }
  // A drive prefix also counts as a place, so "C:a.txt" is not moved into the initial folder.
  if (path.FindOneOf("\\/") < 0 && !(path.GetLength() >= 2 && path[1] == ':') && !request.initial_folder.IsEmpty())
    path = JoinSystemPath(request.initial_folder, path);
  const CString name = path.Mid(FileNameOffset(path));
  // Any dot in the name counts as an extension: with the default "txt", "brief" becomes
  // "brief.txt" but "brief.1" stays.
  if (!name.IsEmpty() && name.Find('.') < 0 && !request.default_ext.IsEmpty()) path += "." + request.default_ext;
  return path;
}

int Box(const FileDialogRequest& request, const CString& text, UINT style) {
  const CString caption = request.title.IsEmpty() ? CString("Datei") : request.title;
  return win::ShowMessageBox(request.dialog, text, caption, style);
}

// What the original dialogs check before they accept a path, with their German boxes.
bool Acceptable(const FileDialogRequest& request, const CString& path) {
  if (path.IsEmpty()) return false;
  const Kind kind = KindOf(path);
  if (request.kind == FileDialogKind::kFolder) {
    if (kind == Kind::kFolder) return true;
    Box(request, path + "\nDer Ordner ist nicht vorhanden.", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (kind == Kind::kFolder || path.Mid(FileNameOffset(path)).IsEmpty()) {
    Box(request, path + "\nDer Dateiname ist ungültig."_ansi, MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  const DWORD flags = request.flags;
  if ((flags & OFN_FILEMUSTEXIST) && kind == Kind::kMissing) {
    Box(request,
        path + "\nDie Datei wurde nicht gefunden.\nÜberprüfen Sie, ob der richtige Dateiname angegeben wurde."_ansi,
        MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // A missing file under OFN_FILEMUSTEXIST has been refused above, so what arrives here is a new
  // name under OFN_PATHMUSTEXIST: its folder must exist, the file itself need not.
  if ((flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && kind == Kind::kMissing) {
    const CString folder = FolderOf(path);
    if (!folder.IsEmpty() && KindOf(folder) != Kind::kFolder) {
      Box(request, path + "\nDer Pfad ist nicht vorhanden.\nÜberprüfen Sie, ob der richtige Pfad angegeben wurde."_ansi,
          MB_OK | MB_ICONEXCLAMATION);
      return false;
    }
  }
  // Answering No refuses the path, so the screen dialog comes back instead of being cancelled.
  if (request.kind == FileDialogKind::kSave && (flags & OFN_OVERWRITEPROMPT) && kind == Kind::kFile)
    return Box(request, path + " ist bereits vorhanden.\nMöchten Sie sie ersetzen?"_ansi,
               MB_YESNO | MB_ICONEXCLAMATION) == IDYES;
  return true;
}

}  // namespace

CString JoinSystemPath(const CString& folder, const CString& name) {
  if (folder.IsEmpty()) return name;
  if (IsSeparator(folder[folder.GetLength() - 1])) return folder + name;
  // The later of the two separators decides: "C:/a" and "b" give "C:/a/b".
  const int separator = std::max(folder.ReverseFind('\\'), folder.ReverseFind('/'));
  return folder + (separator >= 0 ? folder[separator] : '\\') + name;
}

// Scans from the end and also stops behind a drive colon: "C:\a\b.txt" gives 5, "C:a.txt" gives 2
// and a bare name gives 0.
int FileNameOffset(const CString& path) {
  for (int i = path.GetLength(); i > 0; --i)
    if (IsSeparator(path[i - 1]) || (i == 2 && path[1] == ':')) return i;
  return 0;
}

CString ProposedPath(const FileDialogRequest& request) {
  if (request.kind == FileDialogKind::kFolder) return request.initial_folder;
  return request.file_name.IsEmpty() ? CString() : JoinSystemPath(request.initial_folder, request.file_name);
}

int RunFileDialog(const FileDialogRequest& request, CString& path) {
  if (QtDialogsShown()) {
    // The user is asked again until the path passes the checks or the dialog is cancelled.
    CString start = ProposedPath(request);
    for (;;) {
      CString chosen;
      if (ShowQtFileDialog(request, start, chosen) != IDOK) return IDCANCEL;
      chosen = Completed(request, chosen);
      if (Acceptable(request, chosen)) {
        path = chosen;
        return IDOK;
      }
      // The next round opens on the refused path in its completed form, so the user can correct
      // it.
      start = chosen;
    }
  }
  win::InteractionSink& sink = win::Interaction();
  CString chosen;
  int answer = IDCANCEL;
  if (auto* answers = dynamic_cast<FileDialogAnswers*>(&sink)) {
    answer = answers->FileDialog(request, chosen);
  } else {
    // Such a sink only says OK or not, so the proposal stands as the chosen path. A file proposal
    // without a name is then refused by Acceptable.
    answer = sink.ModalDialog({request.template_id, request.title});
    chosen = ProposedPath(request);
  }
  if (answer != IDOK) return IDCANCEL;
  chosen = Completed(request, chosen);
  // Nobody can correct a refused answer: it ends the dialog as Cancel.
  if (!Acceptable(request, chosen)) return IDCANCEL;
  path = chosen;
  return IDOK;
}

}  // namespace gui

/*
 * Answers file dialogs from a list of scripted replies, so that they can run without a user.
 * AnswerFileDialog and CancelFileDialog append replies; FileDialog records the request and uses up
 * the first reply that fits its template.
 */
#include "gui_dialogs/file_dialog_answers.h"

#include <algorithm>

namespace gui {

FileDialogAnswers::~FileDialogAnswers() = default;

void ScriptedSink::AnswerFileDialog(CString path, int template_id) {
  scripts_.push_back({template_id, true, std::move(path)});
}

void ScriptedSink::CancelFileDialog(int template_id) { scripts_.push_back({template_id, false, CString()}); }

int ScriptedSink::FileDialog(const FileDialogRequest& request, CString& path) {
  file_dialogs_.push_back(request);
  const auto script = std::find_if(scripts_.begin(), scripts_.end(), [&](const Script& s) {
    // A script with template id 0 fits every dialog.
    return s.template_id == 0 || s.template_id == request.template_id;
  });
  if (script == scripts_.end()) {
    // Recorded as unexpected unless AnswerDialog scripted the template; OK then accepts the proposal.
    const int answer = ModalDialog({request.template_id, request.title});
    if (answer == IDOK) path = ProposedPath(request);
    return answer == IDOK ? IDOK : IDCANCEL;
  }
  // Copied first, because erase invalidates the iterator.
  const Script taken = *script;
  scripts_.erase(script);
  if (!taken.ok) return IDCANCEL;
  path = taken.path;
  return IDOK;
}

}  // namespace gui

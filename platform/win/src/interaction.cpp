/*
 * Sends message boxes and modal dialogs to a replaceable sink, so that the same calls can be
 * shown, answered from a script or answered unattended. ShowMessageBox builds the request and
 * passes it to the installed sink, or to the default headless one when none is installed. The
 * headless flag overrides an installed sink for boxes. Sink and flag are process-wide and have no
 * lock.
 */
#include "win/interaction.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include "win/trace.h"

namespace win {
namespace {

HeadlessSink& DefaultSink() {
  static HeadlessSink sink;
  return sink;
}

// Borrowed, not owned: the sink must live until another one, or null, is set.
InteractionSink* g_sink = nullptr;
bool g_headless = false;

std::string Describe(const MessageBoxRequest& r) {
  return FormatText("box owner=%u style=0x%X caption=\"%s\" text=\"%s\"", r.owner, r.style, r.caption.c_str(),
                    r.text.c_str());
}

}  // namespace

InteractionSink::~InteractionSink() = default;

// Chooses the declining answer where the box offers one, so nothing is agreed to unattended. The
// mask drops the icon and modality bits: a yes/no box with a question icon still gives IDNO.
int UnattendedAnswer(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_YESNO:
    case MB_YESNOCANCEL:
      return IDNO;
    case MB_OKCANCEL:
    case MB_RETRYCANCEL:
      return IDCANCEL;
    case MB_ABORTRETRYIGNORE:
      return IDABORT;
    default:
      return IDOK;
  }
}

int HeadlessSink::MessageBox(const MessageBoxRequest& request) {
  const int answer = UnattendedAnswer(request.style);
  Trace("box", FormatText("%s -> %d", Describe(request).c_str(), answer).c_str());
  return answer;
}

int HeadlessSink::ModalDialog(const DialogRequest& request) {
  Trace("dialog", FormatText("template=%d title=\"%s\" -> cancel", request.template_id, request.title.c_str()).c_str());
  return IDCANCEL;
}

void RecordingSink::AnswerBox(std::string text_part, int answer) {
  box_scripts_.push_back({std::move(text_part), answer});
}

void RecordingSink::AnswerDialog(int template_id, int answer) { dialog_scripts_.push_back({template_id, answer}); }

int RecordingSink::MessageBox(const MessageBoxRequest& request) {
  boxes_.push_back(request);
  // The first script whose text occurs in the box's text or caption wins, so add narrow ones
  // before broad ones. A script is not used up and answers later boxes too.
  const auto script = std::find_if(box_scripts_.begin(), box_scripts_.end(), [&](const BoxScript& s) {
    return request.text.view().find(s.text_part) != std::string_view::npos ||
           request.caption.view().find(s.text_part) != std::string_view::npos;
  });
  if (script != box_scripts_.end()) return script->answer;
  // The test can look here for boxes it did not foresee; the answer is then the same as the
  // headless sink's.
  unexpected_.push_back(Describe(request));
  return UnattendedAnswer(request.style);
}

int RecordingSink::ModalDialog(const DialogRequest& request) {
  dialogs_.push_back(request);
  const auto script = std::find_if(dialog_scripts_.begin(), dialog_scripts_.end(),
                                   [&](const DialogScript& s) { return s.template_id == request.template_id; });
  if (script != dialog_scripts_.end()) return script->answer;
  unexpected_.push_back(FormatText("dialog template=%d title=\"%s\"", request.template_id, request.title.c_str()));
  return IDCANCEL;
}

InteractionSink& Interaction() { return g_sink ? *g_sink : DefaultSink(); }

// Returns the sink before, so that a caller can put it back; null as a result means the default
// was in use.
InteractionSink* SetInteractionSink(InteractionSink* sink) {
  InteractionSink* previous = g_sink;
  g_sink = sink;
  return previous;
}

bool IsHeadless() { return g_headless; }

void SetHeadless(bool headless) { g_headless = headless; }

// A reference to the calling thread's own counter, which callers change in place; other threads do
// not see it.
int& TracedErrorScopes() {
  thread_local int scopes = 0;
  return scopes;
}

int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style) {
  MessageBoxRequest request{owner, CString(text), CString(caption), style};
  if (g_headless) return DefaultSink().MessageBox(request);
  return Interaction().MessageBox(request);
}

void ShowSystemError(HWND owner, const char* text, int code) {
  // Code 0 stands for the current errno, taken first because later calls could change it. If that
  // is 0 too, there is no error and no box.
  if (code == 0) code = errno;
  if (code == 0) return;
  std::string message = text && *text ? std::string(text) + "\n" : std::string();
  message += std::strerror(code);
  ShowMessageBox(owner, message.c_str(), "Fehler:", MB_SYSTEMMODAL | MB_ICONWARNING | MB_OK);
}

}  // namespace win

#pragma once
// The interaction sink: every message box (and, with the window layer, every dialog) of the system goes
// through it. Without a display and in the system's headless mode nothing blocks: a box is traced and
// answered No, else Cancel, else OK. Tests install a recording sink with scripted answers.

#include <functional>
#include <string>
#include <vector>

#include "framework/cstring.h"
#include "framework/types.h"
#include "win/api.h"

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONSTOP = MB_ICONHAND;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_ICONMASK = 0xF0;
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_DEFBUTTON3 = 0x200;
inline constexpr UINT MB_APPLMODAL = 0x0;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

namespace win {

struct MessageBoxRequest {
  HWND owner = 0;
  CString text;
  CString caption;
  UINT style = MB_OK;
};

// A modal dialog (or a file dialog) that has run its initialisation and now waits for the user.
struct DialogRequest {
  int template_id = 0;
  CString title;
  HWND window = 0;  // 0 for a file dialog
  // Whether the dialog's own handlers have ended its run (a test driver stops there); null for a file dialog.
  std::function<bool()> has_ended = nullptr;
};

class PLATFORM_WIN_API InteractionSink {
 public:
  virtual ~InteractionSink();
  virtual int MessageBox(const MessageBoxRequest& request) = 0;
  // The result the dialog's modal run ends with (IDOK, IDCANCEL, or a scripted value).
  virtual int ModalDialog(const DialogRequest& request) = 0;
};

// The answer of a box nobody can see: No where the box has it, else Cancel, else the box's first button.
PLATFORM_WIN_API int UnattendedAnswer(UINT style);

// Traces each box and dialog and answers it unattended; dialogs end with Cancel.
class PLATFORM_WIN_API HeadlessSink : public InteractionSink {
 public:
  int MessageBox(const MessageBoxRequest& request) override;
  int ModalDialog(const DialogRequest& request) override;
};

// Records every box; answers those matched by a script (a piece of their text, or a dialog template id).
// A box or dialog no script expects is recorded as unexpected and answered unattended.
class PLATFORM_WIN_API RecordingSink : public InteractionSink {
 public:
  void AnswerBox(std::string text_part, int answer);
  void AnswerDialog(int template_id, int answer);
  int MessageBox(const MessageBoxRequest& request) override;
  int ModalDialog(const DialogRequest& request) override;

  const std::vector<MessageBoxRequest>& boxes() const { return boxes_; }
  const std::vector<DialogRequest>& dialogs() const { return dialogs_; }
  const std::vector<std::string>& unexpected() const { return unexpected_; }

 private:
  struct BoxScript {
    std::string text_part;
    int answer;
  };
  struct DialogScript {
    int template_id;
    int answer;
  };
  std::vector<BoxScript> box_scripts_;
  std::vector<DialogScript> dialog_scripts_;
  std::vector<MessageBoxRequest> boxes_;
  std::vector<DialogRequest> dialogs_;
  std::vector<std::string> unexpected_;
};

// The process's sink; the headless one until a display or a test installs another. Returns the previous.
PLATFORM_WIN_API InteractionSink& Interaction();
PLATFORM_WIN_API InteractionSink* SetInteractionSink(InteractionSink* sink);

// Installs a sink for a scope and puts the previous one back.
class ScopedInteractionSink {
 public:
  explicit ScopedInteractionSink(InteractionSink& sink) : previous_(SetInteractionSink(&sink)) {}
  ~ScopedInteractionSink() { SetInteractionSink(previous_); }
  ScopedInteractionSink(const ScopedInteractionSink&) = delete;
  ScopedInteractionSink& operator=(const ScopedInteractionSink&) = delete;

 private:
  InteractionSink* previous_;
};

// The system's headless mode (no boxes, bounded waits), switched by its settings.
PLATFORM_WIN_API bool IsHeadless();
PLATFORM_WIN_API void SetHeadless(bool headless);

// Open scopes on this thread in which run-time errors go to the trace instead of a box (while a window
// paints). Held here so that every library of the process sees a scope another one opened.
PLATFORM_WIN_API int& TracedErrorScopes();

PLATFORM_WIN_API int ShowMessageBox(HWND owner, const char* text, const char* caption, UINT style);
// The box of a failed system call, captioned "Fehler:", system-modal with the warning icon: the text, a
// line feed and the system's message for the code (0: errno); nothing when both codes are 0.
PLATFORM_WIN_API void ShowSystemError(HWND owner, const char* text, int code);

}  // namespace win

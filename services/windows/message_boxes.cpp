// The message boxes of the system, owned by the top of the owner-window stack. While one is open the main
// frame, the menu and the form are held disabled; afterwards each has the state it had before.

#include "library/module_tag.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

// The shell's windows stay disabled while the box is open, and come back however the box ends.
class HeldWindows {
 public:
  explicit HeldWindows(bool hold) : hold_(hold) {
    if (hold_) KAEnableQuillarWindows(0);
  }
  ~HeldWindows() {
    if (hold_) KAEnableQuillarWindows(1);
  }
  HeldWindows(const HeldWindows&) = delete;
  HeldWindows& operator=(const HeldWindows&) = delete;

 private:
  bool hold_;
};

int ShowBox(const char* caption, const char* text, UINT style, bool hold_windows) {
  const HeldWindows held(hold_windows);
  return win::ShowMessageBox(KAGetPARADOXWnd(), text ? text : "", caption ? caption : "", style);
}

}  // namespace

void KAMsgInfo(const char* caption, const char* text) {
  win::GuardExport(kZentorModule, __func__, [&] { ShowBox(caption, text, MB_OK | MB_ICONINFORMATION, true); });
}

void KAMsgStop(const char* caption, const char* text) {
  win::GuardExport(kZentorModule, __func__, [&] { ShowBox(caption, text, MB_OK | MB_ICONSTOP, true); });
}

SHORT KAMsgQuestion0(const char* caption, const char* text) {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    return static_cast<SHORT>(ShowBox(caption, text, MB_YESNO | MB_ICONQUESTION, true));
  });
}

SHORT KAMsgQuestionDefaultNo(const char* caption, const char* text) {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    return static_cast<SHORT>(ShowBox(caption, text, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, true));
  });
}

SHORT KAMsgQuestion1(const char* caption, const char* text) {
  return win::GuardExport(kZentorModule, __func__, SHORT{0}, [&]() -> SHORT {
    return static_cast<SHORT>(ShowBox(caption, text, MB_YESNOCANCEL | MB_ICONQUESTION, true));
  });
}

LONG KAMsgQuestion0SysMod(const char* caption, const char* text) {
  return win::GuardExport(kZentorModule, __func__, LONG{0}, [&]() -> LONG {
    return ShowBox(caption, text, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL, false);
  });
}

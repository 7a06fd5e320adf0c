// The message boxes of the system, owned by the top of the owner-window stack. While one is open the main
// frame, the menu and the form are held disabled; afterwards each has the state it had before.

#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

int ShowBox(const char* caption, const char* text, UINT style, bool hold_windows) {
  if (hold_windows) KAEnableQuillarWindows(0);
  const int answer = win::ShowMessageBox(KAGetPARADOXWnd(), text ? text : "", caption ? caption : "", style);
  if (hold_windows) KAEnableQuillarWindows(1);
  return answer;
}

}  // namespace

void KAMsgInfo(const char* caption, const char* text) { ShowBox(caption, text, MB_OK | MB_ICONINFORMATION, true); }

void KAMsgStop(const char* caption, const char* text) { ShowBox(caption, text, MB_OK | MB_ICONSTOP, true); }

SHORT KAMsgQuestion0(const char* caption, const char* text) {
  return static_cast<SHORT>(ShowBox(caption, text, MB_YESNO | MB_ICONQUESTION, true));
}

SHORT KAMsgQuestion1(const char* caption, const char* text) {
  return static_cast<SHORT>(ShowBox(caption, text, MB_YESNOCANCEL | MB_ICONQUESTION, true));
}

LONG KAMsgQuestion0SysMod(const char* caption, const char* text) {
  return ShowBox(caption, text, MB_YESNO | MB_ICONQUESTION | MB_SYSTEMMODAL, false);
}

// The shell program: the Qt application, the boxes on screen when there is one, the shared class
// library's hooks into the texts library, then the application: its start, which goes on from the main
// frame's timers, and the message loop until the frame is closed.

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "common/numbers/settings_hooks.h"
#include "gui/qt_application.h"
#include "gui/qt_interaction.h"
#include "gui_display/application.h"
#include "progress_display/screen_presenter.h"
#include "quillar_app.h"
#include "tamsil/tamsil.h"
#include "test_switch.h"
#include "win/interaction.h"
#include "zentor/zentor.h"

namespace {

bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::strcmp(platform, "offscreen") == 0) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int main() {
  gui::EnsureQtApplication();
  gui::EnsureApplication();
  std::setlocale(LC_ALL, "C");
  gui::QtInteractionSink screen_boxes;
  if (HasDisplay() && !win::IsHeadless()) win::SetInteractionSink(&screen_boxes);
  // Long work shows its bar on the screen; without one it is a trace line.
  std::optional<progress::ScreenPresenter> bars;
  if (HasDisplay() && !win::IsHeadless()) bars.emplace();
  InstallSettingsAmountHooks();

  int code = 0;
  {
    CQuillarApp app;
    InstallTestSwitch(app);
    // A start that ended in InitInstance before the engine (a second instance, a held data lock) leaves
    // everything as it was.
    if (app.InitInstance())
      code = app.Run();
    else if (app.m_bEngineStarted)
      code = app.ExitInstance();
  }
  bars.reset();
  ZentorExitLibrary();
  KTExitLibrary();
  win::SetInteractionSink(nullptr);
  return code;
}

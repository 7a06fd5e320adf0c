// The plan module program: the Qt application, the boxes on screen when there is one, the shared class
// library's hooks into the texts library, then the application with the command line the menu dialog
// gave (none: stand-alone) and its message loop.

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <memory>
#include <string>

#include "common/numbers/settings_hooks.h"
#include "gui/qt_application.h"
#include "gui/qt_interaction.h"
#include "gui_controls/control_layer.h"
#include "gui_display/application.h"
#include "progress_display/screen_presenter.h"
#include "ipc/bus.h"
#include "tamsil/tamsil.h"
#include "velmo_app.h"
#include "velmo_test_switch.h"
#include "win/interaction.h"
#include "window/window_model.h"
#include "zentor/zentor.h"

namespace {

bool HasDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::strcmp(platform, "offscreen") == 0) return false;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  gui::EnsureQtApplication();
  gui::EnsureApplication();
  std::setlocale(LC_ALL, "C");
  gui::QtInteractionSink screen_boxes;
  if (HasDisplay() && !win::IsHeadless()) win::SetInteractionSink(&screen_boxes);
  // Long work shows its bar on the screen; without one it is a trace line.
  std::optional<progress::ScreenPresenter> bars;
  if (HasDisplay() && !win::IsHeadless()) bars.emplace();
  InstallSettingsAmountHooks();

  std::string line;
  for (int i = 1; i < argc; ++i) line += (i > 1 ? " " : "") + std::string(argv[i]);
  // The plan module's windows carry its slot, so that the shell's handles reach the shell through the bus.
  window::SetProcessSlot(2);
  std::string token;
  if (const char* given = std::getenv(ipc::kSessionTokenVariable)) token = given;
  ::unsetenv(ipc::kSessionTokenVariable);  // not handed on to what this program starts
  std::unique_ptr<ipc::Bus> bus;
  int code = 0;
  {
    CVelmoApp app;
    app.ParseCommandLine(line);
    if (app.IsHosted() && !token.empty()) bus = ipc::Bus::Connect(token);
    gui::RegisterStandardControls();
    InstallVelmoTestSwitch(app);
    if (app.InitInstance())
      code = app.Run();
    else
      code = app.ExitInstance() ? 1 : 1;
  }
  bars.reset();
  ZentorExitLibrary();
  KTExitLibrary();
  win::SetInteractionSink(nullptr);
  return code;
}

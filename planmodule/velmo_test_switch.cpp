/*
 * Reads two environment variables and, if a snapshot is wanted, keeps the app and prefix in a
 * static state from which an idle handler saves the frame and window list once, then posts the
 * close command.
 */
#include "velmo_test_switch.h"

#include <cstdlib>
#include <filesystem>
#include <string>

#include "gui_frame/window_listing.h"
#include "velmo_app.h"
#include "window/message_loop.h"

namespace {

struct Switch {
  CVelmoApp* app = nullptr;
  std::string prefix;
  bool done = false;
};

Switch& TheSwitch() {
  static Switch state;
  return state;
}

// Paints come before the idle pass: once the start is done, the frame is drawn.
void OnIdle() {
  Switch& state = TheSwitch();
  if (state.done || !state.app->m_bStartupDone || !state.app->m_pMainWnd) return;
  // Set before the work, so idle passes while the posted close still waits return at once.
  state.done = true;
  const HWND frame = state.app->m_pMainWnd->GetSafeHwnd();
  std::error_code error;
  // A prefix such as "shot" has an empty parent path; the error code keeps a failure here from
  // throwing.
  std::filesystem::create_directories(std::filesystem::path(state.prefix).parent_path(), error);
  gui::SaveComposedFrame(frame, state.prefix + ".png");
  gui::WriteWhole(state.prefix + ".txt", gui::ListWindows());
  ::PostMessage(frame, WM_COMMAND, ID_CLOSE_WITHOUT_SAVING, 0);
}

}  // namespace

bool InstallVelmoTestSwitch(CVelmoApp& app) {
  if (const char* places = std::getenv("QUILLAR_WINDOWS"); places && *places) gui::KeepWindowListing(places);
  const char* value = std::getenv("QUILLAR_SNAPSHOT");
  if (!value || !*value) return false;
  // OnIdle dereferences app unchecked, so it is set before the handler is added.
  TheSwitch().app = &app;
  TheSwitch().prefix = value;
  window::AddIdleHandler(OnIdle);
  return true;
}

#include "test_switch.h"

#include <cstdlib>
#include <filesystem>

#include "forms_side.h"
#include "gui/wnd.h"
#include "gui_display/input.h"
#include "quillar_app.h"
#include "window/message_loop.h"

namespace {

namespace fs = std::filesystem;

// How long a menu that exists but is not shown yet is waited for.
constexpr std::uint64_t kMenuShowMs = 2000;

struct Switch {
  CQuillarApp* app = nullptr;
  std::string prefix;
  bool press_key = false;
  int phase = 0;  // 0 starting, 1 start ended, 2 key pressed, 3 done
  std::uint64_t since = 0;
};

Switch& TheSwitch() {
  static Switch state;
  return state;
}

void Snapshot() {
  Switch& state = TheSwitch();
  const HWND frame = state.app->m_pMainWnd ? state.app->m_pMainWnd->GetSafeHwnd() : 0;
  if (!frame) return;
  std::error_code error;
  fs::create_directories(fs::path(state.prefix).parent_path(), error);
  // The listing first: it tells that the menu is shown, which the start benchmark waits for; the
  // picture's encoding is the switch's own work.
  gui::WriteWhole(state.prefix + ".txt", gui::ListWindows());
  gui::SaveComposedFrame(frame, state.prefix + ".png");
  ::PostMessage(frame, WM_CLOSE, 0, 0);
}

void OnIdle() {
  Switch& state = TheSwitch();
  if (state.phase == 1) {
    state.phase = 2;
    state.since = window::TheClock().NowMs();
    if (state.press_key && state.app->m_pView) {
      const HWND view = state.app->m_pView->GetSafeHwnd();
      ::SetFocus(view);
      if (!gui::input::KeyPress(view, VK_RETURN) || !gui::input::KeyRelease(view, VK_RETURN))
        ::SendMessage(view, WM_KEYDOWN, VK_RETURN, 1);
      return;
    }
  }
  if (state.phase != 2) return;
  // Paints come before the idle pass: a shown menu is drawn by now.
  const HWND menu = Lintra().GetMenuWindow();
  if (menu && !::IsWindowVisible(menu) && window::TheClock().NowMs() - state.since < kMenuShowMs) return;
  state.phase = 3;
  Snapshot();
}

}  // namespace

bool InstallTestSwitch(CQuillarApp& app) {
  if (const char* places = std::getenv("QUILLAR_WINDOWS"); places && *places) {
    gui::KeepWindowListing(places);
  }
  const char* value = std::getenv("QUILLAR_SNAPSHOT");
  if (!value || !*value) return false;
  Switch& state = TheSwitch();
  state.app = &app;
  state.prefix = value;
  if (state.prefix.rfind("key:", 0) == 0) {
    state.press_key = true;
    state.prefix.erase(0, 4);
  }
  app.on_start_ended = [] { TheSwitch().phase = 1; };
  window::AddIdleHandler(OnIdle);
  return true;
}

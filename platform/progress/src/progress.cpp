#include "progress/progress.h"

#include <algorithm>
#include <vector>

#include "framework/cstring.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "win/trace.h"
#include "window/messages.h"
#include "window/window_model.h"

namespace {

// The export guard reports under the library's file name.
constexpr const char* kProgressModule = "libplatform_progress.so";

}  // namespace

namespace progress {
namespace {

class TracePresenter : public Presenter {
 public:
  void Open(HWND bar, HWND owner, const std::string& title, const std::string& text) override {
    win::Trace("progress",
               FormatText("open %u owner=%u \"%s\" \"%s\"", bar, owner, title.c_str(), text.c_str()).c_str());
  }
  bool Move(HWND /*bar*/, int percent, const char* text) override {
    win::Trace("progress", FormatText("%d%% %s", percent, text ? text : "").c_str());
    return false;
  }
  void SetText(HWND /*bar*/, const std::string& text) override { win::Trace("progress", ("text " + text).c_str()); }
  void Close(HWND bar) override { win::Trace("progress", FormatText("close %u", bar).c_str()); }
};

struct BarState {
  Presenter* presenter = nullptr;
  std::vector<HWND> bars;  // bottom first
  bool stop_requested = false;
  bool menu_mode = false;
};

TracePresenter g_trace;

BarState& State() {
  static BarState state;
  return state;
}

Presenter& Current() { return State().presenter ? *State().presenter : g_trace; }

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// The bar's own window: its cancel button and its close box ask the work to stop; the window stays until
// the caller destroys the bar.
LRESULT BarHandler(HWND /*window*/, UINT message, WPARAM wparam, LPARAM /*lparam*/) {
  if ((message == WM_COMMAND && LOWORD(wparam) == IDCANCEL) || message == WM_CLOSE) RequestStop();
  return 0;
}

void OpenBar(HWND owner, const std::string& title, const std::string& text) {
  BarState& state = State();
  // A new loop begins with no request to stop; a bar stacked on another keeps the outer loop's request.
  if (state.bars.empty()) state.stop_requested = false;
  WindowDescription description;
  description.class_name = kBarClass;
  description.title = title;
  description.style = WS_POPUP;
  description.owner = IsWindow(owner) ? owner : 0;
  const HWND bar = window::CreateWindowModel(description, BarHandler);
  state.bars.push_back(bar);
  // The trace tells of every bar, also of one the screen shows.
  if (&Current() != &g_trace) g_trace.Open(bar, description.owner, title, text);
  Current().Open(bar, description.owner, title, text);
}

HWND TopBar() {
  const BarState& state = State();
  return state.bars.empty() ? 0 : state.bars.back();
}

}  // namespace

Presenter::~Presenter() = default;

Presenter* SetPresenter(Presenter* presenter) {
  Presenter* previous = State().presenter;
  State().presenter = presenter;
  return previous;
}

int OpenBars() { return static_cast<int>(State().bars.size()); }

void RequestStop() { State().stop_requested = true; }
bool StopRequested() { return State().stop_requested; }
bool MenuMode() { return State().menu_mode; }

}  // namespace progress

void KDProgressBarInit(HWND owner, LONG /*flags*/, const char* title, const char* text) {
  win::GuardExport(kProgressModule, __func__,
                   [&] { progress::OpenBar(owner, progress::Text(title), progress::Text(text)); });
}

void KDProgressBarInitFW(HWND owner, LONG /*flags*/, LONG /*reserved*/, const char* caption) {
  win::GuardExport(kProgressModule, __func__, [&] { progress::OpenBar(owner, progress::Text(caption), {}); });
}

LONG KDProgressBarSet(LONG percent, const char* text) {
  return win::GuardExport(kProgressModule, __func__, LONG{0}, [&]() -> LONG {
    const HWND bar = progress::TopBar();
    if (!bar) return 0;
    if (progress::Current().Move(bar, std::clamp<LONG>(percent, 0, 100), text)) progress::RequestStop();
    return progress::StopRequested() ? 1 : 0;
  });
}

void KDProgressBarSetDoText(const char* text) {
  win::GuardExport(kProgressModule, __func__, [&] {
    if (const HWND bar = progress::TopBar()) progress::Current().SetText(bar, progress::Text(text));
  });
}

void KDProgressBarDestroy() {
  win::GuardExport(kProgressModule, __func__, [&] {
    const HWND bar = progress::TopBar();
    if (!bar) return;  // a close without a bar is harmless
    progress::State().bars.pop_back();
    // The window goes also when the presenter fails.
    struct WindowEnd {
      HWND window;
      ~WindowEnd() { DestroyWindow(window); }
    } end{bar};
    if (&progress::Current() != &progress::g_trace) progress::g_trace.Close(bar);
    progress::Current().Close(bar);
  });
}

void KDProgressBarResetAbort() {
  win::GuardExport(kProgressModule, __func__, [&] { progress::State().stop_requested = false; });
}

HWND KDGetProgressBarWindowHandle() {
  return win::GuardExport(kProgressModule, __func__, HWND{0}, [&] { return progress::TopBar(); });
}

void KDProgressBarSetFromMenu() {
  win::GuardExport(kProgressModule, __func__, [&] { progress::State().menu_mode = true; });
}

void KDProgressBarResetFromMenu() {
  win::GuardExport(kProgressModule, __func__, [&] { progress::State().menu_mode = false; });
}

#include "progress/progress.h"

#include <algorithm>

#include "framework/cstring.h"
#include "win/export_guard.h"
#include "win/trace.h"

namespace {

// The export guard reports under the library's file name.
constexpr const char* kProgressModule = "libplatform_progress.so";

}  // namespace

namespace progress {
namespace {

class TracePresenter : public Presenter {
 public:
  void Open(HWND owner, const std::string& title, const std::string& text) override {
    win::Trace("progress", FormatText("open owner=%u \"%s\" \"%s\"", owner, title.c_str(), text.c_str()).c_str());
  }
  bool Move(int percent, const char* text) override {
    win::Trace("progress", FormatText("%d%% %s", percent, text ? text : "").c_str());
    return false;
  }
  void SetText(const std::string& text) override { win::Trace("progress", ("text " + text).c_str()); }
  void Close() override { win::Trace("progress", "close"); }
};

TracePresenter g_trace;
Presenter* g_presenter = nullptr;
int g_open = 0;

Presenter& Current() { return g_presenter ? *g_presenter : g_trace; }

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

}  // namespace

Presenter::~Presenter() = default;

Presenter* SetPresenter(Presenter* presenter) {
  Presenter* previous = g_presenter;
  g_presenter = presenter;
  return previous;
}

int OpenBars() { return g_open; }

}  // namespace progress

void KDProgressBarInit(HWND owner, LONG /*flags*/, const char* title, const char* text) {
  win::GuardExport(kProgressModule, __func__, [&] {
    ++progress::g_open;
    progress::Current().Open(owner, progress::Text(title), progress::Text(text));
  });
}

void KDProgressBarInitFW(HWND owner, LONG /*flags*/, LONG /*reserved*/, const char* caption) {
  win::GuardExport(kProgressModule, __func__, [&] {
    ++progress::g_open;
    progress::Current().Open(owner, progress::Text(caption), std::string());
  });
}

LONG KDProgressBarSet(LONG percent, const char* text) {
  return win::GuardExport(kProgressModule, __func__, LONG{0}, [&]() -> LONG {
    if (progress::g_open == 0) return 0;
    return progress::Current().Move(std::clamp<LONG>(percent, 0, 100), text) ? 1 : 0;
  });
}

void KDProgressBarSetDoText(const char* text) {
  win::GuardExport(kProgressModule, __func__, [&] {
    if (progress::g_open > 0) progress::Current().SetText(progress::Text(text));
  });
}

void KDProgressBarDestroy() {
  win::GuardExport(kProgressModule, __func__, [&] {
    if (progress::g_open == 0) return;  // a close without a bar is harmless
    --progress::g_open;
    progress::Current().Close();
  });
}

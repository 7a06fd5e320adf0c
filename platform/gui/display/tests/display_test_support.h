#pragma once
// Windows for the display's tests: each records the messages it gets and paints itself in one colour.

#include <functional>
#include <vector>

#include "gui/surface.h"
#include "gui/wnd.h"
#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "gui_display/input.h"
#include "window/message_loop.h"

struct Logged {
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

class LoggingWindow {
 public:
  using Reaction = std::function<bool(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result)>;

  LoggingWindow(const char* title, DWORD style, RECT rect, HWND parent = 0, COLORREF color = RGB(255, 255, 255),
                UINT id = 0, HWND owner = 0)
      : color_(color) {
    WindowDescription description;
    description.class_name = "QuillarTestWindow";
    description.title = title;
    description.parent = parent;
    description.owner = owner;
    description.style = style;
    description.rect = rect;
    description.id = id;
    hwnd = window::CreateWindowModel(description, [this](HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
      return Handle(window, message, wparam, lparam);
    });
  }
  ~LoggingWindow() {
    if (IsWindow(hwnd)) DestroyWindow(hwnd);
  }
  LoggingWindow(const LoggingWindow&) = delete;
  LoggingWindow& operator=(const LoggingWindow&) = delete;

  std::vector<Logged> Only(UINT message) const {
    std::vector<Logged> found;
    for (const Logged& entry : log)
      if (entry.message == message) found.push_back(entry);
    return found;
  }
  void Clear() { log.clear(); }

  HWND hwnd = 0;
  std::vector<Logged> log;
  Reaction react;

 private:
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    log.push_back({message, wparam, lparam});
    LRESULT result = 0;
    if (react && react(message, wparam, lparam, &result)) return result;
    if (message == WM_PAINT) {
      CPaintDC dc(window);
      RECT client;
      GetClientRect(window, &client);
      dc.FillSolidRect(&client, color_);
      return 0;
    }
    return gui::DefaultWindowProc(window, message, wparam, lparam);
  }

  COLORREF color_;
};

// A CWnd over a window made without one, for calls that take a CWnd; it leaves the window alone.
class StandInWnd : public CWnd {
 public:
  explicit StandInWnd(HWND window) { m_hWnd = window; }
  ~StandInWnd() override { m_hWnd = 0; }
};

// Every test starts with the application made and no input remembered from another test.
class DisplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gui::EnsureApplication();
    gui::input::ResetState();
    ReleaseCapture();
  }
  // A pass of the loop, then the host follows.
  static void Pump() {
    for (int i = 0; i < 5 && window::ProcessPendingWork() > 0;) ++i;
    gui::SyncDisplay();
  }
};

#pragma once
// The state of the window model shared by its source files: the windows, the posted queue, the z-order,
// the focus, the timers and the window handler call that every delivery uses.

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

#include "window/window_model.h"

namespace window::detail {

struct Window {
  WindowDescription description;
  WindowHandler handler;
  RECT update;  // empty when valid
  bool erase = false;
  RECT normal;                     // the place before the window was maximised
  bool restore_maximized = false;  // minimised from maximised: a restore maximises it again
  bool hidden_with_owner = false;  // hidden while its owner is minimised, shown again on its restore
  bool redraw_off = false;         // WM_SETREDRAW FALSE: invalidations gather, nothing paints
  bool counts_frame = false;       // see window::CountFrameInRect
  RECT frame{};                    // the frame's margins inside the rectangle
};

// The client area's origin and size inside the window's rectangle.
POINT ClientOffset(const Window& w);
SIZE ClientSize(const Window& w);

struct Posted {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

struct Timer {
  HWND window;
  UINT_PTR id;
  UINT period;
  std::uint64_t due;
  std::uint64_t order;  // ties of due time go in the order the timers were set
};

struct Model {
  BYTE slot = 1;
  DWORD next = 1;
  std::map<HWND, Window> windows;  // handles grow, so the map keeps the order of making
  std::deque<Posted> queue;
  std::vector<HWND> z_order;         // top-level windows, topmost first
  std::uint64_t brought_to_top = 0;  // see BroughtToTopCount
  HWND focus = 0;
  HWND capture = 0;
  HWND foreground = 0;
  std::vector<Timer> timers;
  std::uint64_t timer_order = 0;
  RemoteWindows* remote = nullptr;
  std::uint64_t geometry_version = 0;  // see GeometryVersion
  RECT maximized{-4, -4, 1028, 744};
};

Model& TheModel();
Window* Find(HWND window);
// Handlers may create or destroy windows: call them on a copy, after the lookup.
LRESULT Call(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The peer to ask for a handle that is not ours, or nullptr when the handle is ours or nobody can answer.
RemoteWindows* RemoteFor(HWND window);
void ForgetTimersOf(HWND window);

}  // namespace window::detail

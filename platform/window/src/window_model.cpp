#include "window/window_model.h"

#include <algorithm>
#include <deque>
#include <map>

namespace {

struct Window {
  WindowDescription description;
  WindowHandler handler;
};

struct Posted {
  HWND window;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
};

struct Model {
  BYTE slot = 1;
  DWORD next = 1;
  std::map<HWND, Window> windows;  // handles grow, so the map keeps the order of making
  std::deque<Posted> queue;
};

Model& TheModel() {
  static Model model;
  return model;
}

Window* Find(HWND window) {
  auto& windows = TheModel().windows;
  const auto it = windows.find(window);
  return it == windows.end() ? nullptr : &it->second;
}

// Handlers may create or destroy windows: call them on a copy, after the lookup.
LRESULT Call(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = Find(window);
  if (!w || !w->handler) return 0;
  WindowHandler handler = w->handler;
  return handler(window, message, wparam, lparam);
}

}  // namespace

namespace window {

void SetProcessSlot(BYTE slot) { TheModel().slot = slot; }

BYTE ProcessSlot() { return TheModel().slot; }

HWND CreateWindowModel(const WindowDescription& description, WindowHandler handler) {
  Model& model = TheModel();
  if (description.parent && !Find(description.parent)) return 0;
  const HWND handle = (static_cast<HWND>(model.slot) << 24) | (model.next++ & 0x00FFFFFFu);
  model.windows[handle] = Window{description, std::move(handler)};
  Call(handle, WM_CREATE, 0, 0);
  return handle;
}

std::vector<HWND> WindowsOfProcess() {
  std::vector<HWND> handles;
  for (const auto& entry : TheModel().windows) handles.push_back(entry.first);
  return handles;
}

int DispatchPostedMessages() {
  Model& model = TheModel();
  // Only what was queued before this pass: a handler that posts again is served in the next pass.
  std::size_t pending = model.queue.size();
  int delivered = 0;
  while (pending-- > 0 && !model.queue.empty()) {
    const Posted message = model.queue.front();
    model.queue.pop_front();
    if (Find(message.window)) {
      Call(message.window, message.message, message.wparam, message.lparam);
      ++delivered;
    }
  }
  return delivered;
}

std::size_t PostedMessageCount() { return TheModel().queue.size(); }

}  // namespace window

BOOL IsWindow(HWND window) { return window != 0 && Find(window) != nullptr; }

BOOL DestroyWindow(HWND window) {
  if (!Find(window)) return FALSE;
  std::vector<HWND> dependants;
  for (const auto& [handle, w] : TheModel().windows)
    if (w.description.parent == window || w.description.owner == window) dependants.push_back(handle);
  Call(window, WM_DESTROY, 0, 0);
  for (HWND child : dependants) DestroyWindow(child);
  Call(window, WM_NCDESTROY, 0, 0);
  TheModel().windows.erase(window);
  return TRUE;
}

BOOL EnableWindow(HWND window, BOOL enable) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const bool was_disabled = (w->description.style & WS_DISABLED) != 0;
  if (was_disabled == !enable) return was_disabled;
  if (enable) w->description.style &= ~WS_DISABLED;
  else w->description.style |= WS_DISABLED;
  Call(window, WM_ENABLE, enable ? 1 : 0, 0);
  return was_disabled;
}

BOOL IsWindowEnabled(HWND window) {
  const Window* w = Find(window);
  return w && (w->description.style & WS_DISABLED) == 0;
}

BOOL ShowWindow(HWND window, int command) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const bool was_visible = (w->description.style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (was_visible != show) {
    if (show) w->description.style |= WS_VISIBLE;
    else w->description.style &= ~WS_VISIBLE;
    Call(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
  }
  return was_visible;
}

BOOL IsWindowVisible(HWND window) {
  for (const Window* w = Find(window); w; w = w->description.parent ? Find(w->description.parent) : nullptr)
    if ((w->description.style & WS_VISIBLE) == 0) return FALSE;
  return Find(window) != nullptr;
}

HWND GetParent(HWND window) {
  const Window* w = Find(window);
  return w ? w->description.parent : 0;
}

HWND GetOwner(HWND window) {
  const Window* w = Find(window);
  return w ? w->description.owner : 0;
}

DWORD GetWindowStyle(HWND window) {
  const Window* w = Find(window);
  return w ? w->description.style : 0;
}

std::string GetWindowClassName(HWND window) {
  const Window* w = Find(window);
  return w ? w->description.class_name : std::string();
}

std::string GetWindowTitle(HWND window) {
  const Window* w = Find(window);
  return w ? w->description.title : std::string();
}

BOOL SetWindowText(HWND window, const char* text) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->description.title = text ? text : "";
  return TRUE;
}

BOOL GetWindowRect(HWND window, RECT* rect) {
  const Window* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = w->description.rect;
  return TRUE;
}

BOOL MoveWindow(HWND window, LONG x, LONG y, LONG width, LONG height, BOOL /*repaint*/) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->description.rect = RECT{x, y, x + width, y + height};
  return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return Call(window, message, wparam, lparam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (!Find(window)) return FALSE;
  TheModel().queue.push_back({window, message, wparam, lparam});
  return TRUE;
}

/*
 * Keeps the geometry, repaint and capture state of the modelled windows, working on records
 * reached through Find and TheModel. Invalidation grows one bounding rectangle per window;
 * DispatchPaints or UpdateWindow later turns it into WM_PAINT, and the handler empties it with
 * TakeUpdateRect or it is emptied after the call. Places are relative to the parent's client area,
 * so a screen position comes from walking up the parents. Handlers run inside these functions and
 * may destroy windows, which is why a record is looked up again after a paint.
 */
#include <algorithm>
#include <utility>

#include "model_state.h"
#include "window/messages.h"
#include "window/window_model.h"

using window::detail::Call;
using window::detail::Find;
using window::detail::TheModel;
using window::detail::Window;

namespace {

bool IsEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An empty side is dropped, not merged: RECT{} joined with {10, 10, 20, 20} must stay {10, 10, 20,
// 20}, while plain minima would stretch it to the origin.
RECT Union(const RECT& a, const RECT& b) {
  if (IsEmpty(a)) return b;
  if (IsEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT Intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  return IsEmpty(r) ? RECT{} : r;
}

RECT ClientOf(const Window& w) {
  const SIZE size = ClientSize(w);
  return RECT{0, 0, size.cx, size.cy};
}

// The screen position of the window's client origin.
bool Origin(HWND window, POINT* origin) {
  POINT at{};
  // Adds up place and client offset level by level and writes the result only at a window without
  // a parent, so an unknown handle in the chain returns false and leaves the output alone.
  for (const Window* w = Find(window); w; w = Find(w->description.parent)) {
    const POINT offset = ClientOffset(*w);
    at.x += w->description.rect.left + offset.x;
    at.y += w->description.rect.top + offset.y;
    if (w->description.parent == 0) {
      *origin = at;
      return true;
    }
  }
  return false;
}

}  // namespace

BOOL GetClientRect(HWND window, RECT* rect) {
  const Window* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = ClientOf(*w);
  return TRUE;
}

BOOL ClientToScreen(HWND window, POINT* point) {
  POINT origin;
  if (!point || !Origin(window, &origin)) return FALSE;
  point->x += origin.x;
  point->y += origin.y;
  return TRUE;
}

BOOL ScreenToClient(HWND window, POINT* point) {
  POINT origin;
  if (!point || !Origin(window, &origin)) return FALSE;
  point->x -= origin.x;
  point->y -= origin.y;
  return TRUE;
}

int GetDlgCtrlID(HWND window) {
  const Window* w = Find(window);
  return w ? static_cast<int>(w->description.id) : 0;
}

HWND GetDlgItem(HWND parent, int id) {
  for (const auto& [handle, w] : TheModel().windows)
    if (w.description.parent == parent && parent != 0 && static_cast<int>(w.description.id) == id) return handle;
  return 0;
}

namespace window {

std::uint64_t GeometryVersion() { return TheModel().geometry_version; }

std::vector<HWND> ChildrenOf(HWND parent) {
  std::vector<HWND> children;
  // Top-level windows store parent 0, so without this they would be listed as children of no
  // window.
  if (parent == 0) return children;
  for (const auto& [handle, w] : TheModel().windows)
    if (w.description.parent == parent) children.push_back(handle);
  return children;
}

// Descends with the point made relative to the child that was hit, and answers the parent itself
// when no child is hit. Right and bottom edges lie outside; a hidden child is skipped with its
// whole subtree.
HWND ChildFromPoint(HWND parent, POINT client_point) {
  const std::vector<HWND> children = ChildrenOf(parent);
  // Later children lie on top of earlier ones.
  for (auto it = children.rbegin(); it != children.rend(); ++it) {
    const Window* w = Find(*it);
    if (!w || !(w->description.style & WS_VISIBLE)) continue;
    const RECT& r = w->description.rect;
    if (client_point.x >= r.left && client_point.x < r.right && client_point.y >= r.top && client_point.y < r.bottom)
      return ChildFromPoint(*it, POINT{client_point.x - r.left, client_point.y - r.top});
  }
  return parent;
}

BOOL TakeUpdateRect(HWND window, RECT* rect) { return TakeUpdateRect(window, rect, nullptr); }

BOOL TakeUpdateRect(HWND window, RECT* rect, BOOL* erase) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  if (erase) *erase = w->erase ? TRUE : FALSE;
  w->update = RECT{};
  w->erase = false;
  return TRUE;
}

int DispatchPaints() {
  // The due handles are collected first because a paint handler may create or destroy windows,
  // which would change the container during the iteration.
  std::vector<HWND> due;
  for (const auto& [handle, w] : TheModel().windows)
    if (!IsEmpty(w.update)) due.push_back(handle);
  int painted = 0;
  for (HWND handle : due) {
    Window* w = Find(handle);
    // An earlier handler may have changed any of this. A hidden window or one with redraw off
    // keeps its area for a later pass.
    if (!w || IsEmpty(w->update) || !IsWindowVisible(handle) || !IsRedrawOn(handle)) continue;
    Call(handle, WM_PAINT, 0, 0);
    // A handler that did not take its update area must not be asked again in every pass.
    if ((w = Find(handle))) w->update = RECT{};
    ++painted;
  }
  return painted;
}

BOOL SetRedraw(HWND window, BOOL redraw) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->redraw_off = !redraw;
  return TRUE;
}

// One window with redraw off silences its whole subtree. An unknown handle gives TRUE, so callers
// check the handle themselves.
BOOL IsRedrawOn(HWND window) {
  for (const Window* w = Find(window); w; w = w->description.parent ? Find(w->description.parent) : nullptr)
    if (w->redraw_off) return FALSE;
  return TRUE;
}

}  // namespace window

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  Window* w = Find(window);
  if (!w) return FALSE;
  const RECT area = rect ? Intersection(*rect, ClientOf(*w)) : ClientOf(*w);
  // Areas {0, 0, 10, 10} and {90, 90, 100, 100} become the one box {0, 0, 100, 100}; an empty area
  // changes nothing.
  w->update = Union(w->update, area);
  w->erase = w->erase || erase;
  // Children lie inside their parent's update area and are drawn again with it.
  if (!rect)
    for (HWND child : window::ChildrenOf(window)) InvalidateRect(child, nullptr, erase);
  return TRUE;
}

BOOL ValidateRect(HWND window, const RECT* rect) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (!rect) {
    w->update = RECT{};
    return TRUE;
  }
  const RECT& r = *rect;
  // A bounding rectangle can lose only what covers it whole.
  if (r.left <= w->update.left && r.top <= w->update.top && r.right >= w->update.right && r.bottom >= w->update.bottom)
    w->update = RECT{};
  return TRUE;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL /*erase*/) {
  const Window* w = Find(window);
  if (!w) return FALSE;
  if (rect) *rect = w->update;
  return IsEmpty(w->update) ? FALSE : TRUE;
}

BOOL UpdateWindow(HWND window) {
  Window* w = Find(window);
  if (!w) return FALSE;
  if (!IsEmpty(w->update) && IsWindowVisible(window) && window::IsRedrawOn(window)) {
    Call(window, WM_PAINT, 0, 0);
    if ((w = Find(window))) w->update = RECT{};
  }
  return TRUE;
}

HWND SetCapture(HWND window) {
  if (!Find(window)) return 0;
  auto& model = TheModel();
  // The new owner is stored before the message goes out, so a handler that asks GetCapture already
  // sees it.
  const HWND previous = std::exchange(model.capture, window);
  if (previous && previous != window) Call(previous, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(window));
  return previous;
}

BOOL ReleaseCapture() {
  auto& model = TheModel();
  // Cleared before the call, so a handler that releases again finds 0 and sends no second message.
  const HWND previous = std::exchange(model.capture, 0);
  if (previous) Call(previous, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return TheModel().capture; }

namespace window {

BOOL SetWindowStyle(HWND window, DWORD style) {
  Window* w = Find(window);
  if (!w) return FALSE;
  constexpr DWORD kOwned = WS_VISIBLE | WS_DISABLED;
  // Visibility and the disabled state stay as they are, whatever the given style says about them.
  w->description.style = (w->description.style & kOwned) | (style & ~kOwned);
  return TRUE;
}

WindowHandler ReplaceHandler(HWND window, WindowHandler handler) {
  Window* w = Find(window);
  if (!w) return {};
  return std::exchange(w->handler, std::move(handler));
}

}  // namespace window

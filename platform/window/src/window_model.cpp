/*
 * Keeps the windows of this process in one shared Model and carries out the window calls on it:
 * making, showing, placing, stacking, focus and messages. A call changes the model first in most
 * places and then tells the window's handler through Call, which runs at once and may itself
 * change or destroy windows; so code looks a window up again after a handler ran. Posted messages
 * wait in the queue until the loop dispatches them. Many calls on a handle of another process are
 * passed to RemoteWindows, and CarryOutRequest does the same work for requests that arrive from
 * there.
 */
#include "window/window_model.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "model_state.h"
#include "window/message_observer.h"
#include "window/messages.h"
#include "window/own_bar.h"

namespace window::detail {

Model& TheModel() {
  static Model model;
  return model;
}

// The pointer stays good while other windows are made or destroyed, since std::map does not move
// its entries, but it dangles once this window is erased.
Window* Find(HWND window) {
  auto& windows = TheModel().windows;
  const auto it = windows.find(window);
  return it == windows.end() ? nullptr : &it->second;
}

// A missing window or an empty handler gives 0, so a window without a handler passes WM_CREATE as
// accepted.
LRESULT Call(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Window* w = Find(window);
  if (!w || !w->handler) return 0;
  WindowHandler handler = w->handler;
  return handler(window, message, wparam, lparam);
}

// Only a top-level window that counts its frame has an offset; for a child the margins are ignored
// even if set.
POINT ClientOffset(const Window& w) {
  if (!w.counts_frame || w.description.parent) return POINT{0, 0};
  return POINT{w.frame.left, w.frame.top};
}

// A framed window 200 wide with side margins of 4 and 4 has a client width of 192; margins wider
// than the window give 0, not a negative size.
SIZE ClientSize(const Window& w) {
  const RECT& r = w.description.rect;
  const bool framed = w.counts_frame && !w.description.parent;
  const LONG width = r.right - r.left - (framed ? w.frame.left + w.frame.right : 0);
  const LONG height = r.bottom - r.top - (framed ? w.frame.top + w.frame.bottom : 0);
  return SIZE{std::max<LONG>(0, width), std::max<LONG>(0, height)};
}

// A handle with our own slot is never passed on, even after its window was destroyed, so a stale
// handle fails here. The Find covers windows made before the slot was changed.
RemoteWindows* RemoteFor(HWND window) {
  const Model& model = TheModel();
  if (window == 0 || SlotOfHandle(window) == model.slot || Find(window)) return nullptr;
  return model.remote;
}

}  // namespace window::detail

using window::detail::Call;
using window::detail::Find;
using window::detail::RemoteFor;
using window::detail::TheModel;
using window::detail::Window;
namespace detail = window::detail;

namespace {

constexpr LONG kPeerCoordinateLimit = 32767;

bool IsTopLevel(const Window& w) { return w.description.parent == 0; }

// Climbs the parents, not the owners: an owned window is top-level itself. Gives 0 when a window
// on the way does not exist.
HWND TopLevelOf(HWND window) {
  while (const Window* w = Find(window)) {
    if (IsTopLevel(*w)) return window;
    window = w->description.parent;
  }
  return 0;
}

void RemoveFromZOrder(HWND window) {
  auto& z = TheModel().z_order;
  z.erase(std::remove(z.begin(), z.end(), window), z.end());
}

// A null or empty prefix fits any class, while only a null title fits any title: an empty title
// asks for a window whose title is empty.
bool Matches(const Window& w, const char* class_prefix, const char* title) {
  const std::string& name = w.description.class_name;
  if (class_prefix && *class_prefix && name.compare(0, std::strlen(class_prefix), class_prefix) != 0) return false;
  return !title || w.description.title == title;
}

}  // namespace

namespace window {

RemoteWindows::~RemoteWindows() = default;

void SetProcessSlot(BYTE slot) { TheModel().slot = slot; }

BYTE ProcessSlot() { return TheModel().slot; }

HWND CreateWindowModel(const WindowDescription& description, WindowHandler handler) {
  detail::Model& model = TheModel();
  if (description.parent && !Find(description.parent)) return 0;
  // The slot goes in the top byte and the counter in the lower 24 bits: slot 1 with counter 1
  // gives 0x01000001. RemoteFor reads the slot back to tell whose window a handle is.
  const HWND handle = (static_cast<HWND>(model.slot) << 24) | (model.next++ & 0x00FFFFFFu);
  // The window is stored and stacked before WM_CREATE, so that its handler can already use the
  // handle. The last value sets the normal place.
  model.windows[handle] = Window{description, std::move(handler), RECT{}, false, description.rect};
  ++model.geometry_version;
  if (description.parent == 0) model.z_order.insert(model.z_order.begin(), handle);
  if (Call(handle, WM_CREATE, 0, 0) == -1) {  // the handler refused to be made
    DestroyWindow(handle);
    return 0;
  }
  // The handler may have destroyed the window during WM_CREATE without refusing it.
  if (Find(handle)) InvalidateRect(handle, nullptr, TRUE);
  return handle;
}

std::vector<HWND> WindowsOfProcess() {
  std::vector<HWND> handles;
  for (const auto& entry : TheModel().windows) handles.push_back(entry.first);
  return handles;
}

int DispatchPostedMessages() {
  detail::Model& model = TheModel();
  // Only what was queued before this pass: a handler that posts again is served in the next pass.
  std::size_t pending = model.queue.size();
  int delivered = 0;
  // The queue can run empty before the count does, as a handler may take messages with PeekMessage
  // or run a modal loop that dispatches them.
  while (pending-- > 0 && !model.queue.empty()) {
    // Copied and removed before the call, so a nested pass inside the handler does not deliver it
    // a second time.
    const detail::Posted message = model.queue.front();
    model.queue.pop_front();
    // Messages of a destroyed window stay queued until they are dropped here, uncounted.
    if (Find(message.window)) {
      Call(message.window, message.message, message.wparam, message.lparam);
      ++delivered;
    }
  }
  return delivered;
}

std::size_t PostedMessageCount() { return TheModel().queue.size(); }

RemoteWindows* SetRemoteWindows(RemoteWindows* remote) { return std::exchange(TheModel().remote, remote); }

// Searches top-level windows from the top down, so of several matches the topmost one is returned.
HWND FindLocalWindow(const char* class_prefix, const char* title) {
  for (HWND handle : TheModel().z_order)
    if (const Window* w = Find(handle); w && Matches(*w, class_prefix, title)) return handle;
  return 0;
}

LONG CarryOutRequest(RemoteRequest request, HWND window, LONG a, LONG b, LONG c, LONG d) {
  // Once the window is known to be ours, RemoteFor gives nullptr for it, so the calls below work
  // on the local model and do not send the request back to the peer.
  if (!Find(window)) return 0;
  switch (request) {
    case RemoteRequest::kIsWindow:
      return TRUE;
    case RemoteRequest::kIsEnabled:
      return IsWindowEnabled(window);
    case RemoteRequest::kIsVisible:
      return IsWindowVisible(window);
    case RemoteRequest::kEnable:
      return EnableWindow(window, a);
    case RemoteRequest::kShow:
      return ShowWindow(window, a);
    case RemoteRequest::kMove: {
      // The peer's rectangle is clamped before any arithmetic on it; no screen is wider than 16 bits.
      const auto clamp = [](LONG value) {
        return std::clamp<LONG>(value, -kPeerCoordinateLimit, kPeerCoordinateLimit);
      };
      // Two clamped values add up to at most 65534, so the right and bottom edges made from them
      // fit in a LONG.
      return MoveWindow(window, clamp(a), clamp(b), clamp(c), clamp(d), TRUE);
    }
    case RemoteRequest::kBringToTop:
      return BringWindowToTop(window);
    case RemoteRequest::kSetForeground:
      return SetForegroundWindow(window);
    case RemoteRequest::kStyle:
      return static_cast<LONG>(GetWindowStyle(window));
    case RemoteRequest::kWindowRect: {
      RECT rect{};
      GetWindowRect(window, &rect);
      const LONG edges[] = {rect.left, rect.top, rect.right, rect.bottom};
      // An answer holds a single number, so the caller asks once per edge, with a from 0 to 3 for
      // left, top, right and bottom; another index gives 0.
      return a >= 0 && a < 4 ? edges[a] : 0;
    }
  }
  return 0;
}

}  // namespace window

BOOL IsWindow(HWND window) {
  if (window == 0) return FALSE;
  if (auto* remote = RemoteFor(window)) return remote->Request(window::RemoteRequest::kIsWindow, window, 0, 0, 0, 0);
  return Find(window) != nullptr;
}

namespace {

// As the window system does: showing a top-level window activates it, unless the command says not to or
// it is a pop-up without a caption (a drop list, a hint), and a disabled window is not activated.
bool TakesActivation(const Window& w, int command) {
  constexpr int kShowDefault = 10;         // SW_SHOWDEFAULT
  constexpr DWORD kCaption = 0x00C00000u;  // WS_CAPTION
  const DWORD style = w.description.style;
  if (style & WS_DISABLED) return false;
  if ((style & WS_POPUP) && (style & kCaption) != kCaption) return false;  // WS_BORDER alone is no caption
  // Commands not listed here, such as SW_SHOWNA or SW_MINIMIZE, show or place the window and leave
  // the activation where it is.
  return command == SW_SHOWNORMAL || command == SW_SHOWMAXIMIZED || command == SW_SHOW || command == SW_RESTORE ||
         command == kShowDefault;
}

// A hidden or destroyed active window hands the activation to its owner when that can take it.
void ActivateOwnerOf(HWND window, HWND owner) {
  auto& model = TheModel();
  // Cleared first, so that SetForegroundWindow finds no previous window and sends no WM_ACTIVATE
  // to the one that is hidden or gone. If the owner cannot take over, no window is in the
  // foreground.
  if (model.foreground == window) model.foreground = 0;
  if (owner && IsWindowVisible(owner) && IsWindowEnabled(owner) && !IsIconic(owner)) SetForegroundWindow(owner);
}

}  // namespace

// Destroys the window together with its children and the windows it owns. It hears WM_DESTROY
// while they still exist and WM_NCDESTROY after they are gone; each of them goes through the same
// steps in turn.
BOOL DestroyWindow(HWND window) {
  if (!Find(window)) return FALSE;
  const HWND owner = Find(window)->description.owner;
  // Gathered into a list first, because the destruction changes the map. One that a handler has
  // destroyed in the meantime is simply not found by its DestroyWindow call.
  std::vector<HWND> dependants;
  for (const auto& [handle, w] : TheModel().windows)
    if (w.description.parent == window || w.description.owner == window) dependants.push_back(handle);
  Call(window, WM_DESTROY, 0, 0);
  for (HWND child : dependants) DestroyWindow(child);
  Call(window, WM_NCDESTROY, 0, 0);
  {
    // The entry goes only after WM_NCDESTROY, so the handler can ask about its window until then.
    // Focus, capture, z-order and timers are cleaned here so that none of them keeps a dead
    // handle.
    detail::Model& model = TheModel();
    model.windows.erase(window);
    ++model.geometry_version;
    RemoveFromZOrder(window);
    if (model.focus == window) model.focus = 0;
    if (model.capture == window) model.capture = 0;
    window::detail::ForgetTimersOf(window);
  }
  ActivateOwnerOf(window, owner);
  return TRUE;
}

// Returns whether the window was disabled before, not whether the call succeeded; a window enabled
// before and an unknown one both give FALSE.
BOOL EnableWindow(HWND window, BOOL enable) {
  if (auto* remote = RemoteFor(window)) return remote->Request(window::RemoteRequest::kEnable, window, enable, 0, 0, 0);
  Window* w = Find(window);
  if (!w) return FALSE;
  const bool was_disabled = (w->description.style & WS_DISABLED) != 0;
  // Already in the wanted state: disabling a disabled window compares true with true and returns
  // without sending WM_ENABLE.
  if (was_disabled == !enable) return was_disabled;
  if (enable) {
    w->description.style &= ~WS_DISABLED;
  } else {
    w->description.style |= WS_DISABLED;
    if (TheModel().focus == window) TheModel().focus = 0;  // a disabled window keeps no keyboard
  }
  Call(window, WM_ENABLE, enable ? 1 : 0, 0);
  return was_disabled;
}

// Looks only at the window's own style; a disabled parent does not make its child count as
// disabled.
BOOL IsWindowEnabled(HWND window) {
  if (auto* remote = RemoteFor(window)) return remote->Request(window::RemoteRequest::kIsEnabled, window, 0, 0, 0, 0);
  const Window* w = Find(window);
  return w && (w->description.style & WS_DISABLED) == 0;
}

namespace {

constexpr DWORD kVerticalBarStyle = 0x00200000u;  // WS_VSCROLL

// A window's own vertical bar keeps its width along the right edge of the client area.
void FollowOwnBar(HWND window) {
  const Window* w = Find(window);
  if (!w || !(w->description.style & kVerticalBarStyle)) return;
  const HWND bar = GetDlgItem(window, static_cast<int>(window::kOwnVerticalBarId));
  RECT client{}, place{};
  if (!bar || !GetClientRect(window, &client) || !GetWindowRect(bar, &place)) return;
  // The bar's place comes in screen coordinates, but only its width is used. In a client area 300
  // wide, a bar 16 wide is moved to x 284 and given the full client height.
  const LONG width = place.right - place.left;
  MoveWindow(bar, client.right - width, client.top, width, client.bottom - client.top, TRUE);
}

// Sets the new place and tells the window of what changed, as MoveWindow does, with the size type; a
// window coming back from minimised hears of its place as the system's windows do.
void PlaceWindow(HWND window, const RECT& rect, UINT size_type, bool from_minimised = false) {
  // The window must exist. The offset and client size are worked out before the first Call, and
  // neither w nor rect is read after a handler ran: the handler may destroy the window, and rect
  // may be its own normal field.
  Window* w = Find(window);
  const RECT old = w->description.rect;
  w->description.rect = rect;
  ++TheModel().geometry_version;
  // WM_MOVE tells the client area's origin, WM_SIZE its size.
  const POINT offset = detail::ClientOffset(*w);
  const SIZE client = detail::ClientSize(*w);
  if (from_minimised || old.left != rect.left || old.top != rect.top)
    Call(window, WM_MOVE, 0, MAKELPARAM(rect.left + offset.x, rect.top + offset.y));
  FollowOwnBar(window);
  // Sent even when the size is the same, since the size type may have changed.
  Call(window, WM_SIZE, size_type, MAKELPARAM(client.cx, client.cy));
  Call(window, WM_WINDOWPOSCHANGED, 0, 0);
  InvalidateRect(window, nullptr, TRUE);
}

// The owned windows go with their owner: hidden when it is minimised, shown again (without taking the
// activation) when it comes back, in their stacking order.
void HideOwnedWindows(HWND owner) {
  // Walks a copy of the z-order, because the handlers called on hiding may restack or destroy
  // windows.
  for (const HWND handle : std::vector<HWND>(TheModel().z_order)) {
    Window* w = Find(handle);
    // Windows already hidden are passed over and get no mark, so the owner's restore does not
    // bring them up.
    if (!w || w->description.owner != owner || (w->description.style & WS_VISIBLE) == 0) continue;
    ShowWindow(handle, SW_HIDE);
    // Marked only after the call, as ShowWindow clears the mark; the window is looked up again
    // because a handler may have destroyed it.
    if ((w = Find(handle))) w->hidden_with_owner = true;
  }
}

void ShowOwnedWindows(HWND owner) {
  const std::vector<HWND> order(TheModel().z_order);
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    Window* w = Find(*it);
    // ShowWindow clears the mark, so each hiding is undone once. SW_SHOWNA does not touch the
    // z-order, which keeps the stacking as it was.
    if (w && w->description.owner == owner && w->hidden_with_owner) ShowWindow(*it, SW_SHOWNA);
  }
}

// The minimised or maximised state a show command asks for; the other commands keep the state.
void ChangePlacement(HWND window, int command) {
  // The window must exist. A window at 10,10,210,110 that is maximised saves that place in normal;
  // minimising then sets restore_maximized, the first SW_RESTORE maximises it again and a second
  // one puts it back at 10,10,210,110.
  Window* w = Find(window);
  DWORD& style = w->description.style;
  switch (command) {
    case SW_SHOWMAXIMIZED: {
      const bool from_minimised = (style & WS_MINIMIZE) != 0;
      // Saved only from the plain state: a maximised window's rectangle is not its normal place,
      // and a minimised one saved its own when it was minimised.
      if ((style & (WS_MAXIMIZE | WS_MINIMIZE)) == 0) w->normal = w->description.rect;
      // The style changes before PlaceWindow sends messages, so a handler that asks IsZoomed or
      // IsIconic sees the new state.
      style = (style & ~WS_MINIMIZE) | WS_MAXIMIZE;
      w->restore_maximized = false;
      PlaceWindow(window, window::detail::TheModel().maximized, SIZE_MAXIMIZED, from_minimised);
      if (from_minimised) ShowOwnedWindows(window);
      return;
    }
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      // Minimising again would find WS_MAXIMIZE already cleared and so forget that the window has
      // to come back maximised.
      if (style & WS_MINIMIZE) return;
      if ((style & WS_MAXIMIZE) == 0) w->normal = w->description.rect;
      w->restore_maximized = (style & WS_MAXIMIZE) != 0;
      style = (style & ~WS_MAXIMIZE) | WS_MINIMIZE;
      // Minimising leaves the stored rectangle alone; GetWindowRect goes on giving the place from
      // before.
      Call(window, WM_SIZE, SIZE_MINIMIZED, 0);
      Call(window, WM_WINDOWPOSCHANGED, 0, 0);
      if (Find(window) && !Find(window)->description.parent) HideOwnedWindows(window);
      return;
    case SW_SHOWNORMAL:
    case SW_RESTORE: {
      if ((style & (WS_MAXIMIZE | WS_MINIMIZE)) == 0) return;
      const bool from_minimised = (style & WS_MINIMIZE) != 0;
      // Restored from minimised, a window that was maximised is maximised again.
      const bool maximise = from_minimised && command == SW_RESTORE && w->restore_maximized;
      w->restore_maximized = false;
      style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
      if (maximise) style |= WS_MAXIMIZE;
      PlaceWindow(window, maximise ? window::detail::TheModel().maximized : w->normal,
                  maximise ? SIZE_MAXIMIZED : SIZE_RESTORED, from_minimised);
      if (from_minimised && Find(window)) ShowOwnedWindows(window);
      return;
    }
    default:
      return;
  }
}

}  // namespace

// Returns whether the window was visible before. Visibility, placement and activation are handled
// in that order, and the last two only if the window outlived the handlers called before them.
BOOL ShowWindow(HWND window, int command) {
  if (auto* remote = RemoteFor(window)) return remote->Request(window::RemoteRequest::kShow, window, command, 0, 0, 0);
  Window* w = Find(window);
  if (!w) return FALSE;
  // What the program shows or hides itself no longer follows its owner.
  w->hidden_with_owner = false;
  const bool was_visible = (w->description.style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  if (was_visible != show) {
    if (show)
      w->description.style |= WS_VISIBLE;
    else
      w->description.style &= ~WS_VISIBLE;
    const HWND parent = w->description.parent;
    // Copied before the handler runs, which may move or destroy the window. A child's rectangle is
    // in its parent's client area, so it serves directly as the area to repaint there.
    const RECT area = w->description.rect;
    Call(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (show) InvalidateRect(window, nullptr, TRUE);
    if (parent) InvalidateRect(parent, &area, TRUE);  // what the child covered or uncovers
  }
  // Runs even when the visibility did not change, since a visible window can still be maximised,
  // minimised or restored.
  if (Find(window)) ChangePlacement(window, command);
  // While Find succeeds, the w from the start still points to the window's entry.
  if (Find(window) && !w->description.parent) {
    // SW_SHOW on a window already visible does not activate it again; SW_RESTORE does.
    if (show && (!was_visible || command == SW_RESTORE) && TakesActivation(*Find(window), command))
      SetForegroundWindow(window);
    else if (!show && was_visible && TheModel().foreground == window)
      ActivateOwnerOf(window, w->description.owner);
  }
  return was_visible;
}

BOOL IsIconic(HWND window) { return (GetWindowStyle(window) & WS_MINIMIZE) != 0; }

BOOL IsZoomed(HWND window) { return (GetWindowStyle(window) & WS_MAXIMIZE) != 0; }

namespace window {

// Windows already maximised stay where they are; the new rectangle is used the next time one is
// maximised.
void SetMaximizedRect(const RECT& rect) { detail::TheModel().maximized = rect; }

RECT MaximizedRect() { return detail::TheModel().maximized; }

// Has to come before SetFrameMargins, which ignores a window that does not count its frame.
void CountFrameInRect(HWND window) {
  if (Window* w = Find(window)) w->counts_frame = true;
}

bool CountsFrameInRect(HWND window) {
  const Window* w = Find(window);
  return w && w->counts_frame && !w->description.parent;
}

void SetFrameMargins(HWND window, const RECT& margins) {
  Window* w = Find(window);
  if (!w || !w->counts_frame) return;
  const RECT& old = w->frame;
  if (old.left == margins.left && old.top == margins.top && old.right == margins.right && old.bottom == margins.bottom)
    return;
  const SIZE before = detail::ClientSize(*w);
  w->frame = margins;
  ++TheModel().geometry_version;
  const SIZE after = detail::ClientSize(*w);
  // Margins can shift the client area and keep its size: going from 4 and 4 to 6 and 2 at the
  // sides still takes 8 off the width, so no WM_SIZE is sent.
  if (before.cx == after.cx && before.cy == after.cy) return;
  const DWORD style = w->description.style;
  // Tells the state the window is in, so its handler does not take a change of margins for a
  // restore.
  const UINT type = (style & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (style & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
  Call(window, WM_SIZE, type, MAKELPARAM(after.cx, after.cy));
  InvalidateRect(window, nullptr, TRUE);
}

RECT FrameMargins(HWND window) {
  const Window* w = Find(window);
  return w && w->counts_frame ? w->frame : RECT{};
}

}  // namespace window

BOOL IsWindowVisible(HWND window) {
  if (auto* remote = RemoteFor(window)) return remote->Request(window::RemoteRequest::kIsVisible, window, 0, 0, 0, 0);
  // The window and its parents up to the top level must have WS_VISIBLE; an owner is not asked.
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
  if (auto* remote = RemoteFor(window))
    return static_cast<DWORD>(remote->Request(window::RemoteRequest::kStyle, window, 0, 0, 0, 0));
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
  // SetWindowTitle only stores the text, with no message. The handler then gets the caller's own
  // pointer in WM_SETTEXT, so it has to copy what it wants to keep.
  if (!window::SetWindowTitle(window, text)) return FALSE;
  // A control keeps its text itself: it learns of the new one as the system's windows do.
  Call(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : ""));
  return TRUE;
}

namespace window {

BOOL SetWindowTitle(HWND window, const char* text) {
  Window* w = Find(window);
  if (!w) return FALSE;
  w->description.title = text ? text : "";
  return TRUE;
}

}  // namespace window

BOOL GetWindowRect(HWND window, RECT* rect) {
  if (auto* remote = RemoteFor(window); remote && rect) {
    // Asked first because a peer answers 0 for the edge of a missing window, which looks the same
    // as a real coordinate of 0.
    if (!remote->Request(window::RemoteRequest::kIsWindow, window, 0, 0, 0, 0)) return FALSE;
    LONG* edges[] = {&rect->left, &rect->top, &rect->right, &rect->bottom};
    for (LONG edge = 0; edge < 4; ++edge)
      *edges[edge] = remote->Request(window::RemoteRequest::kWindowRect, window, edge, 0, 0, 0);
    return TRUE;
  }
  const Window* w = Find(window);
  if (!w || !rect) return FALSE;
  *rect = w->description.rect;
  if (const HWND parent = w->description.parent) {  // a child's place is kept in its parent's client area
    // With the parent's client origin at 100,50 on the screen, a child kept at 10,20 is reported
    // at 110,70.
    POINT origin{};
    if (!ClientToScreen(parent, &origin)) return FALSE;
    rect->left += origin.x;
    rect->right += origin.x;
    rect->top += origin.y;
    rect->bottom += origin.y;
  }
  return TRUE;
}

BOOL MoveWindow(HWND window, LONG x, LONG y, LONG width, LONG height, BOOL /*repaint*/) {
  if (auto* remote = RemoteFor(window))
    return remote->Request(window::RemoteRequest::kMove, window, x, y, width, height);
  Window* w = Find(window);
  if (!w) return FALSE;
  WINDOWPOS position;
  position.hwnd = window;
  position.x = x, position.y = y, position.cx = width, position.cy = height;
  // Sent before anything is stored: the handler may change the proposed place through the pointer,
  // and the values are read back from it afterwards.
  Call(window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
  if (!(w = Find(window))) return FALSE;
  x = position.x, y = position.y, width = position.cx, height = position.cy;
  const RECT old = w->description.rect;
  w->description.rect = RECT{x, y, x + width, y + height};
  // Counts up even if the window was given the place it already had; the messages below go out
  // only for a real change.
  ++TheModel().geometry_version;
  const bool moved = old.left != x || old.top != y;
  const bool sized = old.right - old.left != width || old.bottom - old.top != height;
  // Taken now because the WM_MOVE handler may destroy the window and leave w dangling.
  const POINT offset = detail::ClientOffset(*w);
  const SIZE client = detail::ClientSize(*w);
  if (moved) Call(window, WM_MOVE, 0, MAKELPARAM(x + offset.x, y + offset.y));
  if (sized) {
    // The bar moves before WM_SIZE, so the handler finds it in its new place.
    FollowOwnBar(window);
    Call(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.cx, client.cy));
    InvalidateRect(window, nullptr, TRUE);
  }
  if (moved || sized) Call(window, WM_WINDOWPOSCHANGED, 0, 0);
  return TRUE;
}

BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags) {
  if (!IsWindow(window)) return FALSE;
  // With both flags set nothing is moved, and so no WM_WINDOWPOSCHANGING is sent either.
  if ((flags & (SWP_NOMOVE | SWP_NOSIZE)) != (SWP_NOMOVE | SWP_NOSIZE)) {
    RECT rect{};
    GetWindowRect(window, &rect);
    // GetWindowRect answers in screen coordinates, while MoveWindow takes a child's place in its
    // parent's client area. With an origin of 100,50, a child at 110,70 on the screen goes back to
    // 10,20.
    if (const HWND parent = GetParent(window)) {
      POINT origin{0, 0};
      ClientToScreen(parent, &origin);
      rect = RECT{rect.left - origin.x, rect.top - origin.y, rect.right - origin.x, rect.bottom - origin.y};
    }
    if (flags & SWP_NOMOVE) {
      x = rect.left;
      y = rect.top;
    }
    if (flags & SWP_NOSIZE) {
      width = rect.right - rect.left;
      height = rect.bottom - rect.top;
    }
    MoveWindow(window, x, y, width, height, (flags & SWP_NOREDRAW) == 0);
  }
  if ((flags & SWP_NOZORDER) == 0 && !GetParent(window)) {
    if (insert_after == HWND_TOP) {
      BringWindowToTop(window);
    } else if (!RemoteFor(window)) {
      auto& z = window::detail::TheModel().z_order;
      const auto self = std::find(z.begin(), z.end(), window);
      if (self != z.end()) {
        // Taken out before the other window is looked up, as erasing makes iterators useless.
        // Placing C after A in A, B, C leaves A, B, then gives A, C, B; a window that is not in
        // the list puts C at the bottom.
        z.erase(self);
        const auto below = insert_after == HWND_BOTTOM ? z.end() : std::find(z.begin(), z.end(), insert_after);
        z.insert(below == z.end() ? z.end() : below + 1, window);
      }
    }
  }
  // Shown last: a hidden window that takes the activation is raised to the top, over the place
  // just given, unless SWP_NOACTIVATE is set.
  if (flags & SWP_SHOWWINDOW) ShowWindow(window, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
  if (flags & SWP_HIDEWINDOW) ShowWindow(window, SW_HIDE);
  return TRUE;
}

namespace {
std::function<void(const window::MessageEvent&)>& Observer() {
  static std::function<void(const window::MessageEvent&)> observer;
  return observer;
}
void Observe(HWND window, UINT message, WPARAM wparam, LPARAM lparam, bool posted) {
  if (const auto& observer = Observer()) observer({window, message, wparam, lparam, posted});
}
}  // namespace

void window::SetMessageObserver(std::function<void(const MessageEvent&)> observer) { Observer() = std::move(observer); }

LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  // Reported before the window is looked up, so messages to a peer or to a missing window are seen
  // too. A posted message is reported when posted and not again on delivery.
  Observe(window, message, wparam, lparam, false);
  if (auto* remote = RemoteFor(window)) return remote->Send(window, message, wparam, lparam);
  return Call(window, message, wparam, lparam);
}

BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  Observe(window, message, wparam, lparam, true);
  if (auto* remote = RemoteFor(window)) return remote->Post(window, message, wparam, lparam);
  if (!Find(window)) return FALSE;
  TheModel().queue.push_back({window, message, wparam, lparam});
  // TRUE means queued, not delivered: the message is dropped if its window is destroyed before the
  // next dispatch.
  return TRUE;
}

// Looks only through the posted queue, oldest first, and returns at once when nothing fits. Zero
// for both first and last accepts any message, otherwise both ends of the range count. Without
// PM_REMOVE the message stays and will be found again.
BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove) {
  auto& queue = TheModel().queue;
  const bool any_message = first == 0 && last == 0;
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (window && it->window != window) continue;
    if (!any_message && (it->message < first || it->message > last)) continue;
    if (message) {
      *message = MSG{};
      message->hwnd = it->window;
      message->message = it->message;
      message->wParam = it->wparam;
      message->lParam = it->lparam;
    }
    if (remove & PM_REMOVE) queue.erase(it);
    return TRUE;
  }
  return FALSE;
}

HWND FindWindow(const char* class_prefix, const char* title) {
  if (const HWND local = window::FindLocalWindow(class_prefix, title)) return local;
  auto* remote = TheModel().remote;
  return remote ? remote->Find(class_prefix, title) : 0;
}

BOOL EnumWindows(WNDENUMPROC callback, LPARAM lparam) {
  if (!callback) return FALSE;
  const std::vector<HWND> snapshot = TheModel().z_order;  // callbacks may destroy windows
  // A window destroyed by an earlier callback is skipped, and one made meanwhile is not visited. A
  // callback that returns FALSE stops the walk and makes the result FALSE.
  for (HWND handle : snapshot)
    if (Find(handle) && !callback(handle, lparam)) return FALSE;
  return TRUE;
}

HWND GetTopWindow() {
  const auto& z = TheModel().z_order;
  return z.empty() ? 0 : z.front();
}

BOOL BringWindowToTop(HWND window) {
  if (auto* remote = RemoteFor(window)) return remote->Request(window::RemoteRequest::kBringToTop, window, 0, 0, 0, 0);
  // Raising a child raises the top-level window it sits in; children have no place in the z-order.
  const HWND top = TopLevelOf(window);
  if (!top) return FALSE;
  RemoveFromZOrder(top);
  auto& z = TheModel().z_order;
  z.insert(z.begin(), top);
  ++TheModel().brought_to_top;
  return TRUE;
}

std::uint64_t window::BroughtToTopCount() { return TheModel().brought_to_top; }

BOOL SetForegroundWindow(HWND window) {
  if (auto* remote = RemoteFor(window))
    return remote->Request(window::RemoteRequest::kSetForeground, window, 0, 0, 0, 0);
  const HWND top = TopLevelOf(window);
  if (!top) return FALSE;
  BringWindowToTop(top);
  detail::Model& model = TheModel();
  // The new foreground is stored before either message, so both handlers already see it in
  // GetForegroundWindow. The old window hears first, and each is told the other's handle; a window
  // already in front is only raised.
  const HWND previous = std::exchange(model.foreground, top);
  if (previous != top) {
    if (previous) Call(previous, WM_ACTIVATE, 0, static_cast<LPARAM>(top));
    Call(top, WM_ACTIVATE, 1, static_cast<LPARAM>(previous));
  }
  return TRUE;
}

HWND GetForegroundWindow() { return TheModel().foreground; }

HWND SetFocus(HWND window) {
  const Window* w = Find(window);
  if (!w || (w->description.style & WS_DISABLED)) return 0;
  detail::Model& model = TheModel();
  const HWND previous = model.focus;
  if (previous == window) return previous;
  // Stored before the messages, so GetFocus gives the new window while the old one handles
  // WM_KILLFOCUS. The 0 returned for a refused window also comes back when nothing had the focus.
  model.focus = window;
  if (previous) Call(previous, WM_KILLFOCUS, window, 0);
  Call(window, WM_SETFOCUS, previous, 0);
  return previous;
}

HWND GetFocus() { return TheModel().focus; }

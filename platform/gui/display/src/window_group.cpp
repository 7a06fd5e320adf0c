/*
 * Edits properties of a widget's X window directly through the connection Qt holds, to set its
 * window group and its task bar state. Both entry points get the connection and window from
 * XWindowOf and do nothing when there is none, so the widget needs its native window first. The
 * group is settled once per process by GroupLeader and passed on to child processes through the
 * environment. Existing hints and states are read, amended and written back, because a property is
 * replaced as a whole.
 */
#include "window_group.h"

#include <xcb/xcb.h>

#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The group leader's X window, decimal, as the started programs find it.
constexpr const char* kGroupVariable = "QUILLAR_WINDOW_GROUP";
// WM_HINTS: nine 32-bit fields, the flags first and the group's window last.
constexpr std::uint32_t kWindowGroupHint = 1u << 6;
constexpr int kHintFields = 9;

using Reply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

// Waits for the server's answer. The 0 passed as only_if_exists makes the server create an unknown
// name, so XCB_ATOM_NONE here means that the request failed.
xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(
          connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
      &std::free);
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

// The length counts 32-bit units, not bytes. The reply is null when the request fails; a property
// that is not set still gives a reply, with type and format 0, so callers check those as well.
Reply Property(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
               std::uint32_t length) {
  return Reply(
      xcb_get_property_reply(connection, xcb_get_property(connection, 0, window, property, type, 0, length), nullptr),
      &std::free);
}

// An error for an unknown window comes back as a null reply, which is the whole test.
bool Exists(xcb_connection_t* connection, xcb_window_t window) {
  std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> reply(
      xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr), &std::free);
  return reply != nullptr;
}

// The group this program's windows go into: the starting program's when it named one that still exists,
// else this program's own client leader (Qt's), which is then named for the programs started from here.
xcb_window_t GroupLeader(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t client_leader) {
  // Kept for the life of the process, so that all windows get the same leader. A failure is not
  // remembered: the next window tries again.
  static xcb_window_t leader = XCB_WINDOW_NONE;
  if (leader != XCB_WINDOW_NONE) return leader;
  if (const char* named = std::getenv(kGroupVariable); named && *named) {
    // Text that is no number gives 0, which equals XCB_WINDOW_NONE and so falls through to this
    // program's own leader.
    const auto value = static_cast<xcb_window_t>(std::strtoul(named, nullptr, 10));
    // The variable may outlive the window it names, for instance when the starting program has
    // ended, hence the question to the server.
    if (value != XCB_WINDOW_NONE && Exists(connection, value)) return leader = value;
  }
  const Reply own = Property(connection, window, client_leader, XCB_ATOM_WINDOW, 1);
  // Four bytes are one window id; anything shorter must not be read by the line below.
  if (!own || own->type != XCB_ATOM_WINDOW || xcb_get_property_value_length(own.get()) < 4) return XCB_WINDOW_NONE;
  leader = *static_cast<const xcb_window_t*>(xcb_get_property_value(own.get()));
  ::setenv(kGroupVariable, std::to_string(leader).c_str(), 1);
  return leader;
}

// The X connection and the widget's X window; no connection without an X display or a native window.
std::pair<xcb_connection_t*, xcb_window_t> XWindowOf(const QWidget& widget) {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  const QWindow* handle = widget.windowHandle();
  // A widget has no windowHandle until its native window has been made.
  if (!x11 || !x11->connection() || !handle) return {nullptr, XCB_WINDOW_NONE};
  return {x11->connection(), static_cast<xcb_window_t>(handle->winId())};
}

}  // namespace

namespace gui::detail {

void JoinTheProgramsGroup(const QWidget& widget) {
  const auto [connection, window] = XWindowOf(widget);
  if (!connection) return;
  const xcb_atom_t client_leader = Atom(connection, "WM_CLIENT_LEADER");
  if (client_leader == XCB_ATOM_NONE) return;
  const xcb_window_t leader = GroupLeader(connection, window, client_leader);
  if (leader == XCB_WINDOW_NONE) return;
  // The client leader is set along with the hint below, so that both name the same window. If the
  // leader is this program's own, the value written is the one already there.
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, client_leader, XCB_ATOM_WINDOW, 32, 1, &leader);
  // Zeroed first, since the old property may be missing or shorter: with only eight fields, 32
  // bytes are copied and the ninth starts as 0.
  std::uint32_t hints[kHintFields] = {};
  if (const Reply old = Property(connection, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, kHintFields);
      old && old->format == 32)
    std::memcpy(
        hints, xcb_get_property_value(old.get()),
        std::min<std::size_t>(sizeof hints, static_cast<std::size_t>(xcb_get_property_value_length(old.get()))));
  // Added to the old flags, so that hints already set stay valid: flags 3 become 67.
  hints[0] |= kWindowGroupHint;
  hints[kHintFields - 1] = leader;
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kHintFields,
                      hints);
  // Requests wait in xcb's buffer until flushed; the changes should reach the server before the
  // window is mapped.
  xcb_flush(connection);
}

void LeaveOffTheTaskBar(const QWidget& widget) {
  const auto [connection, window] = XWindowOf(widget);
  if (!connection) return;
  const xcb_atom_t state = Atom(connection, "_NET_WM_STATE");
  if (state == XCB_ATOM_NONE) return;
  std::vector<xcb_atom_t> atoms;
  constexpr std::uint32_t kMostStates = 32;
  if (const Reply old = Property(connection, window, state, XCB_ATOM_ATOM, kMostStates); old && old->format == 32) {
    const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(old.get()));
    // The length is in bytes and an atom takes four, so 8 bytes are two atoms.
    atoms.assign(values, values + xcb_get_property_value_length(old.get()) / 4);
  }
  for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
    const xcb_atom_t skip = Atom(connection, name);
    // An atom already in the list is not added again, so repeated calls leave the property the
    // same.
    if (skip != XCB_ATOM_NONE && std::find(atoms.begin(), atoms.end(), skip) == atoms.end()) atoms.push_back(skip);
  }
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, state, XCB_ATOM_ATOM, 32,
                      static_cast<std::uint32_t>(atoms.size()), atoms.data());
  xcb_flush(connection);
}

}  // namespace gui::detail

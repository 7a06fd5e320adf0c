/*
 * Answers questions about a widget's X window from the server and the window manager, where Qt's
 * own picture may lag. One watch, installed as a native event filter, notes property, map,
 * reparent and destroy events, and the free functions below ask it by window id. Frame margins are
 * cached and read again after a change is announced, while place and maximised state are fetched
 * from the server on each call. Without a watch or a native window the functions fall back to Qt's
 * values, false or 0, and those that query or place a window also need the widget visible.
 */
#include "frame_extents.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "x_event_filter.h"

namespace {

// Qt reads a window's frame extents once after each configure and keeps them. A window manager that
// announces new extents after the configure it sent (openbox dropping a maximised window's borders,
// when the program runs first) would leave the old margins there until the next move: the window would
// then be placed around a frame that is not there. So the property is read here, again after each change.
class ExtentsWatch : public QAbstractNativeEventFilter {
 public:
  // Each atom lookup waits for the server's reply, so construction costs five round trips.
  explicit ExtentsWatch(xcb_connection_t* connection) : connection_(connection) {
    atom_ = Atom("_NET_FRAME_EXTENTS");
    state_ = Atom("_NET_WM_STATE");
    for (const char* name :
         {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_FULLSCREEN"})
      large_.push_back(Atom(name));
    // The roots of all screens are kept so that a window put back on a root is not taken for one
    // being framed.
    for (auto screens = xcb_setup_roots_iterator(xcb_get_setup(connection)); screens.rem; xcb_screen_next(&screens))
      roots_.push_back(screens.data->root);
  }

  // Only takes note of events: it returns false throughout, so Qt still handles each of them.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks an event sent by another client with SendEvent; masked off, 156 counts as
    // 28, a property notify, just the same.
    switch (event->response_type & 0x7f) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
        if (changed->atom == atom_) {
          // Dropping the entry instead of reading here keeps a server round trip out of event
          // handling; several changes in a row cost one read at the next Of.
          known_.erase(changed->window);
          ++announced_[changed->window];
        }
        break;
      }
      case XCB_REPARENT_NOTIFY:
        if (gui::detail::IsFraming(*event, roots_)) framed_ = true;
        break;
      case XCB_MAP_NOTIFY:
        mapped_.insert(static_cast<const xcb_map_notify_event_t*>(message)->window);
        break;
      case XCB_UNMAP_NOTIFY:
        mapped_.erase(static_cast<const xcb_unmap_notify_event_t*>(message)->window);
        break;
      // The server's window ids can be used again, so what was noted of a destroyed window must
      // not pass to a later one with the same id.
      case XCB_DESTROY_NOTIFY: {
        const xcb_window_t gone = static_cast<const xcb_destroy_notify_event_t*>(message)->window;
        known_.erase(gone);
        announced_.erase(gone);
        mapped_.erase(gone);
        break;
      }
      default:
        break;
    }
    return false;
  }

  // The empty margins of a window without the property are cached too, and stay until a property
  // notify drops them.
  QMargins Of(xcb_window_t window) {
    const auto it = known_.find(window);
    if (it != known_.end()) return it->second;
    return known_[window] = Read(window);
  }

  unsigned Announcements(xcb_window_t window) const {
    const auto it = announced_.find(window);
    return it == announced_.end() ? 0 : it->second;
  }

  // Without the extents atom no property change can be matched and no margins read.
  bool Usable() const { return atom_ != XCB_ATOM_NONE; }

  bool Framed() const { return framed_; }

  bool Mapped(xcb_window_t window) const { return mapped_.count(window) != 0; }

  void Flush() const { xcb_flush(connection_); }

  void Configure(xcb_window_t window, const QRect& rect) const {
    // The values must follow the order of the mask's bits: x, y, width, height. A negative x or y
    // survives the cast, as the server takes the low 16 bits as signed: -8 arrives as -8.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(rect.x()), static_cast<std::uint32_t>(rect.y()),
                                    static_cast<std::uint32_t>(rect.width()),
                                    static_cast<std::uint32_t>(rect.height())};
    xcb_configure_window(connection_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT,
                         values);
    xcb_flush(connection_);
  }

  // The window's client area on the screen as the server has it now; empty when the window is gone.
  QRect Place(xcb_window_t window) const {
    // The geometry's own x and y count from the parent, which is the manager's frame once the
    // window is framed, so only the size is taken from it. The origin is translated to the root
    // instead: a client at 4,24 inside a borderless frame window at 100,100 gives 104,124.
    const xcb_get_geometry_cookie_t size = xcb_get_geometry(connection_, window);
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> sized(
        xcb_get_geometry_reply(connection_, size, nullptr), &std::free);
    if (!sized) return {};
    const xcb_translate_coordinates_cookie_t origin = xcb_translate_coordinates(connection_, window, sized->root, 0, 0);
    std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> placed(
        xcb_translate_coordinates_reply(connection_, origin, nullptr), &std::free);
    // The window may vanish between the two requests, so the second reply is checked as well.
    if (!placed) return {};
    return QRect(placed->dst_x, placed->dst_y, sized->width, sized->height);
  }

  // The window's state as the window manager has set it now: it may have sent the configure of a maximise
  // before it set the state, and Qt hears of the state only after the configure.
  bool Maximised(xcb_window_t window) const {
    if (state_ == XCB_ATOM_NONE) return false;
    // The length is in units of four bytes, so up to 32 states are read.
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection_, 0, window, state_, XCB_ATOM_ATOM, 0, 32);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
    if (!reply || reply->type != XCB_ATOM_ATOM || reply->format != 32) return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    // One of the three states is enough: a window maximised only vertically counts as well. An
    // atom that could not be had matches nothing.
    for (int i = 0; i < count; ++i)
      for (const xcb_atom_t large : large_)
        if (atoms[i] == large && large != XCB_ATOM_NONE) return true;
    return false;
  }

 private:
  // The 0 lets the server create a name it does not know yet, so none comes back only when the
  // request fails.
  xcb_atom_t Atom(const char* name) const {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(
            connection_, xcb_intern_atom(connection_, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr),
        &std::free);
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
  }

  // No property (no window manager, or not framed yet) is no frame.
  QMargins Read(xcb_window_t window) const {
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection_, 0, window, atom_, XCB_ATOM_CARDINAL, 0, 4);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
    // Four values of four bytes are needed; a shorter property would be read past its end below.
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 16)
      return {};
    // QMargins takes left, top, right, bottom, so the middle two change places: 4, 5, 24, 6
    // becomes left 4, top 24, right 5, bottom 6.
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The property's order is left, right, top, bottom.
    return QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]), static_cast<int>(value[1]),
                    static_cast<int>(value[3]));
  }

  xcb_connection_t* connection_;
  xcb_atom_t atom_ = XCB_ATOM_NONE;
  xcb_atom_t state_ = XCB_ATOM_NONE;
  std::vector<xcb_atom_t> large_;
  // A missing entry means the margins must be read, not that there is no frame.
  std::map<xcb_window_t, QMargins> known_;
  std::map<xcb_window_t, unsigned> announced_;
  std::set<xcb_window_t> mapped_;
  std::vector<std::uint32_t> roots_;
  // Holds for the whole program and is never reset, even when the framed window is gone.
  bool framed_ = false;
};

// May be null, so each caller tests it before use.
ExtentsWatch* Watch() { return gui::detail::XEventFilter<ExtentsWatch>(); }

// QRect's right and bottom lie one short of the true edge, but in both rectangles, so the
// difference holds: a frame at 100 of width 408 around a client at 104 of width 400 gives 507 -
// 503 = 4 on the right.
QMargins QtMargins(const QWidget& widget) {
  const QRect frame = widget.frameGeometry(), client = widget.geometry();
  return QMargins(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                  frame.bottom() - client.bottom());
}

}  // namespace

namespace gui::detail {

QMargins FrameExtentsOf(const QWidget& widget) {
  ExtentsWatch* watch = Watch();
  const QWindow* handle = widget.windowHandle();
  if (!watch || !handle || !widget.isVisible()) return QtMargins(widget);
  return watch->Of(static_cast<xcb_window_t>(handle->winId()));
}

bool MaximisedOnScreen(const QWidget& widget) {
  // Qt's state is enough for a yes and saves the round trip; only its no is checked with the
  // server.
  if (widget.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return true;
  ExtentsWatch* watch = Watch();
  const QWindow* handle = widget.windowHandle();
  if (!watch || !handle || !widget.isVisible()) return false;
  return watch->Maximised(static_cast<xcb_window_t>(handle->winId()));
}

// True means that the request was sent, not that the window stands there. Qt is not told, so
// geometry() changes only once the configure comes in.
bool PlaceOnScreen(const QWidget& widget, const QRect& rect) {
  ExtentsWatch* watch = Watch();
  const QWindow* handle = widget.windowHandle();
  if (!watch || !handle || !widget.isVisible()) return false;
  watch->Configure(static_cast<xcb_window_t>(handle->winId()), rect);
  return true;
}

// Waits for two server replies. A window gone meanwhile gives an empty place, and Qt's is used
// then.
QRect PlaceShown(const QWidget& widget) {
  ExtentsWatch* watch = Watch();
  const QWindow* handle = widget.windowHandle();
  if (!watch || !handle || !widget.isVisible()) return widget.geometry();
  const QRect place = watch->Place(static_cast<xcb_window_t>(handle->winId()));
  return place.isEmpty() ? widget.geometry() : place;
}

void FlushRequests() {
  if (ExtentsWatch* watch = Watch()) watch->Flush();
}

bool IsFraming(const xcb_generic_event_t& event, const std::vector<std::uint32_t>& roots) {
  // The type is checked before the cast, since the parent field exists only in a reparent event.
  if ((event.response_type & 0x7f) != XCB_REPARENT_NOTIFY) return false;
  const xcb_window_t parent = reinterpret_cast<const xcb_reparent_notify_event_t&>(event).parent;
  return std::find(roots.begin(), roots.end(), parent) == roots.end();
}

// The watch is made before a window is first mapped (ShowInState asks for its frame's announcements), so
// that no framing passes unseen.
bool FramedByWindowManager() {
  const ExtentsWatch* watch = Watch();
  return watch && watch->Framed();
}

bool MappedOnScreen(const QWidget& widget) {
  ExtentsWatch* watch = Watch();
  const QWindow* handle = widget.windowHandle();
  if (!watch || !handle) return widget.isVisible();
  // Qt calls a widget visible as soon as it is shown, before the server has mapped it, so both
  // must hold.
  return widget.isVisible() && watch->Mapped(static_cast<xcb_window_t>(handle->winId()));
}

// The count matters only by comparison: the host notes it when it asks for a state and waits while
// it is unchanged. A hidden widget gives 0, whatever its window has counted.
unsigned FrameAnnouncementsOf(const QWidget& widget) {
  ExtentsWatch* watch = Watch();
  const QWindow* handle = widget.windowHandle();
  if (!watch || !handle || !widget.isVisible()) return 0;
  return watch->Announcements(static_cast<xcb_window_t>(handle->winId()));
}

}  // namespace gui::detail

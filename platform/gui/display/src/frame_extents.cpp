#include "frame_extents.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>

namespace {

// Qt reads a window's frame extents once after each configure and keeps them. A window manager that
// announces new extents after the configure it sent (openbox dropping a maximised window's borders,
// when the program runs first) would leave the old margins there until the next move: the window would
// then be placed around a frame that is not there. So the property is read here, again after each change.
class ExtentsWatch : public QAbstractNativeEventFilter {
 public:
  explicit ExtentsWatch(xcb_connection_t* connection) : connection_(connection) {
    const char name[] = "_NET_FRAME_EXTENTS";
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection_, xcb_intern_atom(connection_, 0, sizeof name - 1, name), nullptr),
        &std::free);
    if (reply) atom_ = reply->atom;
  }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    switch (event->response_type & 0x7f) {
      case XCB_PROPERTY_NOTIFY: {
        const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
        if (changed->atom == atom_) known_.erase(changed->window);
        break;
      }
      case XCB_DESTROY_NOTIFY:
        known_.erase(static_cast<const xcb_destroy_notify_event_t*>(message)->window);
        break;
      default:
        break;
    }
    return false;
  }

  QMargins Of(xcb_window_t window) {
    const auto it = known_.find(window);
    if (it != known_.end()) return it->second;
    return known_[window] = Read(window);
  }

  bool Usable() const { return atom_ != XCB_ATOM_NONE; }

 private:
  // No property (no window manager, or not framed yet) is no frame.
  QMargins Read(xcb_window_t window) const {
    const xcb_get_property_cookie_t cookie = xcb_get_property(connection_, 0, window, atom_, XCB_ATOM_CARDINAL, 0, 4);
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(connection_, cookie, nullptr), &std::free);
    if (!reply || reply->type != XCB_ATOM_CARDINAL || reply->format != 32 ||
        xcb_get_property_value_length(reply.get()) < 16)
      return {};
    const auto* value = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    // The property's order is left, right, top, bottom.
    return QMargins(static_cast<int>(value[0]), static_cast<int>(value[2]), static_cast<int>(value[1]),
                    static_cast<int>(value[3]));
  }

  xcb_connection_t* connection_;
  xcb_atom_t atom_ = XCB_ATOM_NONE;
  std::map<xcb_window_t, QMargins> known_;
};

// The watch of the X connection of the application that runs; none on the other platforms.
ExtentsWatch* Watch() {
  static std::unique_ptr<ExtentsWatch> watch;
  static const QGuiApplication* made_for = nullptr;
  QGuiApplication* application = qGuiApp;
  if (application != made_for) {
    watch.reset();
    made_for = application;
    auto* x11 = application ? application->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 && x11->connection()) {
      watch = std::make_unique<ExtentsWatch>(x11->connection());
      if (watch->Usable())
        application->installNativeEventFilter(watch.get());
      else
        watch.reset();
    }
  }
  return watch.get();
}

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

}  // namespace gui::detail

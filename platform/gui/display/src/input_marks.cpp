#include "gui_display/input_marks.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

#include "display_host_internal.h"
#include "x_event_filter.h"

namespace {

// A mark's number is in its property's name: one property a mark, so that the notice of each is told
// apart from the next one's (a value read at the notice may already be a later mark's).
constexpr char kMarkPrefix[] = "_QUILLAR_MARK_";

class MarkWatch : public QAbstractNativeEventFilter {
 public:
  explicit MarkWatch(xcb_connection_t* connection) : connection_(connection) {
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    root_ = screen ? screen->root : xcb_window_t{XCB_WINDOW_NONE};
    if (root_ == XCB_WINDOW_NONE) return;
    // The root's property notices: Qt asks for them too, but asking again keeps what it asked for.
    std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
        xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, root_), nullptr), &std::free);
    const std::uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, root_, XCB_CW_EVENT_MASK, &mask);
    // The marks set before the program watched were set after input that came before it.
    std::unique_ptr<xcb_list_properties_reply_t, decltype(&std::free)> properties(
        xcb_list_properties_reply(connection, xcb_list_properties(connection, root_), nullptr), &std::free);
    if (!properties) return;
    const xcb_atom_t* atoms = xcb_list_properties_atoms(properties.get());
    for (int i = 0; i < xcb_list_properties_atoms_length(properties.get()); ++i)
      if (const long mark = MarkOf(atoms[i]); mark > seen_) seen_ = mark;
  }

  bool Usable() const { return root_ != XCB_WINDOW_NONE; }

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t" || !message) return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY) return false;
    const auto* changed = static_cast<const xcb_property_notify_event_t*>(message);
    if (changed->window != root_ || changed->state != XCB_PROPERTY_NEW_VALUE) return false;
    const long mark = MarkOf(changed->atom);
    if (mark > seen_) seen_ = mark;
    return false;
  }

  long Take() {
    if (seen_ > taken_) {
      gui::detail::PaintChangesNow();
      // A reply comes once the server has carried out every request before it, the pictures' too.
      std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
      taken_ = seen_;
    }
    return taken_;
  }

 private:
  // The mark a property stands for; 0 for any other property.
  long MarkOf(xcb_atom_t atom) {
    const auto known = marks_.find(atom);
    if (known != marks_.end()) return known->second;
    long mark = 0;
    std::unique_ptr<xcb_get_atom_name_reply_t, decltype(&std::free)> reply(
        xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, atom), nullptr), &std::free);
    if (reply) {
      const std::string name(xcb_get_atom_name_name(reply.get()),
                             static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get())));
      if (name.rfind(kMarkPrefix, 0) == 0) mark = std::strtol(name.c_str() + sizeof kMarkPrefix - 1, nullptr, 10);
    }
    return marks_[atom] = mark;
  }

  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_WINDOW_NONE;
  std::map<xcb_atom_t, long> marks_;
  long seen_ = 0;
  long taken_ = 0;
};

MarkWatch* TheMarkWatch() { return gui::detail::XEventFilter<MarkWatch>(); }

}  // namespace

namespace gui {

long TakeInputMarks() {
  MarkWatch* watch = TheMarkWatch();
  return watch ? watch->Take() : 0;
}

}  // namespace gui

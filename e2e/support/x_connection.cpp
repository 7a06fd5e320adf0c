/*
 * Asks the X server one question at a time over a single xcb connection: a method sends its
 * request and blocks in Answer until the reply or an error arrives. Connection failures, vanished
 * windows and missing properties all come back as empty values, so callers need no error handling.
 * Read builds on Atom and AtomName, and Name builds on Read, while the root window found at
 * connect time serves as the origin for screen coordinates.
 */
#include "x_connection.h"

namespace e2e {
// xcb_connect returns an object even when it fails, so the error has to be queried, and the
// destructor disconnects in either case. After a failure root_ stays 0, which Usable reports.
XConnection::XConnection(const std::string& display) : connection_(xcb_connect(display.c_str(), nullptr)) {
  if (xcb_connection_has_error(connection_)) return;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
}

XConnection::~XConnection() { xcb_disconnect(connection_); }

bool XConnection::Usable() const { return root_ != 0 && !xcb_connection_has_error(connection_); }

std::vector<unsigned long> XConnection::Children(unsigned long window) const {
  std::vector<unsigned long> children;
  if (!Usable()) return children;
  const auto tree =
      Answer(connection_, xcb_query_tree(connection_, static_cast<xcb_window_t>(window)), xcb_query_tree_reply);
  if (!tree) return children;
  const xcb_window_t* ids = xcb_query_tree_children(tree.get());
  // The ids point into the reply's own memory, so they are copied before tree frees it.
  children.assign(ids, ids + xcb_query_tree_children_length(tree.get()));
  return children;
}

unsigned long XConnection::Parent(unsigned long window) const {
  if (!Usable()) return 0;
  const auto tree =
      Answer(connection_, xcb_query_tree(connection_, static_cast<xcb_window_t>(window)), xcb_query_tree_reply);
  return tree ? tree->parent : 0;
}

bool XConnection::Viewable(unsigned long window) const {
  if (!Usable() || !window) return false;
  const auto attributes = Answer(connection_, xcb_get_window_attributes(connection_, static_cast<xcb_window_t>(window)),
                                 xcb_get_window_attributes_reply);
  // Viewable is stricter than mapped: a mapped window inside an unmapped parent does not count.
  return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

std::optional<XConnection::Place> XConnection::Geometry(unsigned long window) const {
  if (!Usable() || !window) return std::nullopt;
  const auto geometry =
      Answer(connection_, xcb_get_geometry(connection_, static_cast<xcb_drawable_t>(window)), xcb_get_geometry_reply);
  if (!geometry) return std::nullopt;
  // The geometry reply gives a position relative to the parent, which under a window manager may
  // be its frame. Translating the window's own 0,0 to the root gives the screen position; a window
  // destroyed between the two requests yields nullopt.
  const auto at = Answer(
      connection_,
      xcb_translate_coordinates(connection_, static_cast<xcb_window_t>(window), static_cast<xcb_window_t>(root_), 0, 0),
      xcb_translate_coordinates_reply);
  if (!at) return std::nullopt;
  return Place{at->dst_x, at->dst_y, geometry->width, geometry->height};
}

std::uint32_t XConnection::Atom(const std::string& name, bool make) const {
  if (!Usable()) return 0;
  const auto atom =
      Answer(connection_, xcb_intern_atom(connection_, make ? 0 : 1, static_cast<uint16_t>(name.size()), name.c_str()),
             xcb_intern_atom_reply);
  return atom ? atom->atom : 0;
}

std::string XConnection::AtomName(std::uint32_t atom) const {
  if (!Usable() || !atom) return {};
  const auto name = Answer(connection_, xcb_get_atom_name(connection_, atom), xcb_get_atom_name_reply);
  if (!name) return {};
  // The name in the reply is not null-terminated, so its length must be passed along.
  return std::string(xcb_get_atom_name_name(name.get()),
                     static_cast<std::size_t>(xcb_get_atom_name_name_length(name.get())));
}

XConnection::Property XConnection::Read(unsigned long window, const std::string& name) const {
  Property property;
  const std::uint32_t atom = Atom(name);
  // A name the server has no atom for cannot be a property of any window, so the question ends
  // here.
  if (!atom || !window) return property;
  // A property's whole value: a list of the windows a manager manages is long, a name is short.
  const auto value = Answer(
      connection_,
      xcb_get_property(connection_, 0, static_cast<xcb_window_t>(window), atom, XCB_GET_PROPERTY_TYPE_ANY, 0, 1u << 20),
      xcb_get_property_reply);
  if (!value || value->type == XCB_ATOM_NONE) return property;
  property.type = AtomName(value->type);
  property.format = value->format;
  const auto* data = static_cast<const unsigned char*>(xcb_get_property_value(value.get()));
  // This length is in bytes, whatever the format: 12 bytes are 6 items at format 16 and 3 at
  // format 32.
  const int length = xcb_get_property_value_length(value.get());
  if (value->format == 8) {
    property.bytes.assign(reinterpret_cast<const char*>(data), static_cast<std::size_t>(length));
  } else if (value->format == 16) {
    const auto* items = reinterpret_cast<const std::uint16_t*>(data);
    property.items.assign(items, items + length / 2);
  } else if (value->format == 32) {
    const auto* items = reinterpret_cast<const std::uint32_t*>(data);
    property.items.assign(items, items + length / 4);
  }
  return property;
}

std::string XConnection::Name(unsigned long window) const {
  std::string name = Read(window, "_NET_WM_NAME").bytes;
  return name.empty() ? Read(window, "WM_NAME").bytes : name;
}

unsigned long XConnection::Focus() const {
  if (!Usable()) return 0;
  const auto focus = Answer(connection_, xcb_get_input_focus(connection_), xcb_get_input_focus_reply);
  // With no focus the server's own answer is already 0; only the pointer-root constant needs
  // mapping to it.
  return focus && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT ? focus->focus : 0;
}

std::optional<std::pair<int, int>> XConnection::Pointer() const {
  if (!Usable()) return std::nullopt;
  const auto pointer =
      Answer(connection_, xcb_query_pointer(connection_, static_cast<xcb_window_t>(root_)), xcb_query_pointer_reply);
  if (!pointer) return std::nullopt;
  return std::pair<int, int>(pointer->root_x, pointer->root_y);
}

void XConnection::SetCardinal(unsigned long window, const std::string& name, long value) const {
  const std::uint32_t atom = Atom(name, true);
  if (!atom) return;
  // Only the low 32 bits are kept, so -1 is stored as 4294967295.
  const auto item = static_cast<std::uint32_t>(value);
  xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window), atom, XCB_ATOM_CARDINAL,
                      32, 1, &item);
  // A round trip: the server has handled the change once it answers a request sent after it.
  Answer(connection_, xcb_get_input_focus(connection_), xcb_get_input_focus_reply);
}

}  // namespace e2e

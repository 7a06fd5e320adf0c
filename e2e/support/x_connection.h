#pragma once
// The driver's own connection to the X server, for what it reads there (the window tree, places, map
// states, properties, the focus, the pointer) and the input marks it sets on the root window: asked in
// the driver's process instead of an X tool started for each question, thousands of them a run. Input
// stays with xdotool (driver.cpp). Every answer is the one the tool gave for the question: a window that
// is gone answers as the tool's failure did (nothing, zero, not viewable).

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

// The reply to a request (nullptr for an error, a window gone meanwhile), the error freed at once rather
// than left for an event queue nobody reads; freed with the C library's free as xcb asks.
template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T, typename Cookie>
XReply<T> Answer(xcb_connection_t* connection, Cookie cookie,
                 T* (*reply)(xcb_connection_t*, Cookie, xcb_generic_error_t**)) {
  xcb_generic_error_t* error = nullptr;
  XReply<T> answer(reply(connection, cookie, &error), &std::free);
  std::free(error);
  return answer;
}

class XConnection {
 public:
  explicit XConnection(const std::string& display);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  // False once the server is gone or never answered; every question then answers nothing.
  bool Usable() const;
  xcb_connection_t* Handle() const { return connection_; }
  unsigned long Root() const { return root_; }

  // The window's children, the lowest in the stacking first; its parent (0 when gone or for the root).
  std::vector<unsigned long> Children(unsigned long window) const;
  unsigned long Parent(unsigned long window) const;
  bool Viewable(unsigned long window) const;
  // The window's place on the screen: its upper-left corner translated to the root, its own size.
  struct Place {
    int x = 0, y = 0, width = 0, height = 0;
  };
  std::optional<Place> Geometry(unsigned long window) const;

  struct Property {
    std::string type;                  // the type's atom name, "" when the window has no such property
    int format = 0;                    // 8, 16 or 32
    std::string bytes;                 // format 8
    std::vector<std::uint32_t> items;  // formats 16 and 32
  };
  Property Read(unsigned long window, const std::string& name) const;
  // A window's name as a desktop shows it: _NET_WM_NAME, or WM_NAME where that is empty or missing.
  std::string Name(unsigned long window) const;
  // The atom's name ("" for none); the atom of a name, made when `make` (0 when there is none).
  std::string AtomName(std::uint32_t atom) const;
  std::uint32_t Atom(const std::string& name, bool make = false) const;

  // The window with the keyboard's focus; 0 for none and for the pointer's root.
  unsigned long Focus() const;
  // The pointer's place on the screen.
  std::optional<std::pair<int, int>> Pointer() const;
  // Sets a 32-bit CARDINAL property and waits until the server has done it, so that input sent after
  // the call reaches the server after the property's change.
  void SetCardinal(unsigned long window, const std::string& name, long value) const;

 private:
  xcb_connection_t* connection_ = nullptr;
  unsigned long root_ = 0;
};

}  // namespace e2e

#include "src/frame_extents.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <vector>

namespace {

// A window manager that announces no frame extents is still known by its framing: the host must not
// take a window it maximised for an unmanaged one (its own rectangle would end the maximise, over and
// over). A reparent into the root (a window let go, a second screen's root) frames nothing.
TEST(FrameExtents, AReparentIntoAWindowOtherThanARootIsAFraming) {
  const std::vector<std::uint32_t> roots = {0x100, 0x200};
  struct Case {
    const char* what;
    std::uint8_t type;
    std::uint32_t parent;
    bool framing;
  };
  const Case cases[] = {
      {"into a window manager's frame", XCB_REPARENT_NOTIFY, 0x400020, true},
      {"sent by a client", XCB_REPARENT_NOTIFY | 0x80, 0x400020, true},
      {"back into the root", XCB_REPARENT_NOTIFY, 0x100, false},
      {"into the second screen's root", XCB_REPARENT_NOTIFY, 0x200, false},
      {"a configure, not a reparent", XCB_CONFIGURE_NOTIFY, 0x400020, false},
  };
  for (const Case& c : cases) {
    xcb_reparent_notify_event_t event{};
    event.response_type = c.type;
    event.window = 0x600001;
    event.parent = c.parent;
    EXPECT_EQ(c.framing, gui::detail::IsFraming(reinterpret_cast<const xcb_generic_event_t&>(event), roots))
        << c.what;
  }
}

}  // namespace

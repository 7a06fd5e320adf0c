/*
 * Checks how nested windows turn their places into screen and client coordinates, and how painting
 * is held back while redrawing is off. The first test follows one point through three levels of
 * windows. The second counts WM_PAINT by window while the redraw flag of the top window is
 * switched off and on again.
 */
#include <gtest/gtest.h>

#include <map>

#include "window/messages.h"
#include "window/window_model.h"

namespace {

// Without a parent the window is a popup placed on the screen; with one it is a child whose rect
// counts from the parent's client area.
HWND Make(HWND parent, RECT rect, UINT id = 0) {
  WindowDescription description;
  description.class_name = "QuillarTree";
  description.parent = parent;
  description.style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
  description.rect = rect;
  description.id = id;
  return window::CreateWindowModel(description, [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
}

TEST(WindowTree, PlacesAreKeptInTheParentAndAnsweredOnTheScreen) {
  const HWND top = Make(0, RECT{100, 50, 400, 350});
  const HWND child = Make(top, RECT{10, 20, 110, 120}, 5);
  const HWND inner = Make(child, RECT{3, 4, 13, 14});

  RECT rect;
  ASSERT_TRUE(GetWindowRect(inner, &rect));
  // The offsets add up through the parents: 100 + 10 + 3 = 113 and 50 + 20 + 4 = 74, with inner's
  // own 10 by 10 size on top.
  EXPECT_EQ((std::vector<LONG>{rect.left, rect.top, rect.right, rect.bottom}), (std::vector<LONG>{113, 74, 123, 84}));
  ASSERT_TRUE(GetClientRect(inner, &rect));
  EXPECT_EQ(rect.right, 10);

  POINT point{113, 74};
  ScreenToClient(inner, &point);
  EXPECT_EQ(point.x, 0);
  EXPECT_EQ(point.y, 0);
  // The point (15, 25) in top is (5, 5) in child, inside inner's 3..13 by 4..14. The point (12,
  // 22) is (2, 2) there and misses it.
  EXPECT_EQ(window::ChildFromPoint(top, POINT{15, 25}), inner);
  EXPECT_EQ(window::ChildFromPoint(top, POINT{12, 22}), child);
  EXPECT_EQ(GetDlgItem(top, 5), child);

  // MoveWindow takes the child's place in its parent's client area again.
  MoveWindow(child, 0, 0, 100, 100, TRUE);
  ASSERT_TRUE(GetWindowRect(inner, &rect));
  // The child now starts at 0, so inner's left edge is 100 + 0 + 3.
  EXPECT_EQ(rect.left, 103);
  DestroyWindow(top);
}

TEST(WindowTree, AWindowWithoutRedrawingGathersItsUpdateAreaAndPaintsItWhenRedrawingReturns) {
  std::map<HWND, int> paints;
  const auto make = [&](HWND parent) {
    WindowDescription description;
    description.class_name = "QuillarTree";
    description.parent = parent;
    description.style = (parent ? WS_CHILD : WS_POPUP) | WS_VISIBLE;
    description.rect = RECT{0, 0, 50, 50};
    // The handler holds a reference to paints, so the windows must be destroyed before the map
    // goes out of scope.
    return window::CreateWindowModel(description, [&](HWND window, UINT message, WPARAM, LPARAM) -> LRESULT {
      if (message == WM_PAINT) {
        ++paints[window];
        window::TakeUpdateRect(window, nullptr);
      }
      return 0;
    });
  };
  const HWND top = make(0);
  const HWND child = make(top);
  window::DispatchPaints();
  // Forgets the paints left over from creation, so the counts below come from the invalidation
  // alone.
  paints.clear();

  ASSERT_TRUE(window::SetRedraw(top, FALSE));
  EXPECT_FALSE(window::IsRedrawOn(child)) << "a child follows its parent";
  InvalidateRect(top, nullptr, TRUE);
  EXPECT_EQ(window::DispatchPaints(), 0);
  // UpdateWindow asks for a paint at once, and even that must wait while the parent's redrawing is
  // off.
  UpdateWindow(child);
  EXPECT_TRUE(paints.empty());
  RECT gathered;
  // Only top was invalidated, yet the child has an update area too, which is why two paints follow
  // later.
  EXPECT_TRUE(GetUpdateRect(child, &gathered, FALSE));

  window::SetRedraw(top, TRUE);
  EXPECT_EQ(window::DispatchPaints(), 2);
  EXPECT_EQ(paints[top], 1);
  EXPECT_EQ(paints[child], 1);
  DestroyWindow(top);
}

}  // namespace

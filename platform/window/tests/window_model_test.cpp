/*
 * Tests the window model through its public calls: handles, visibility, ownership, message
 * delivery, placement, stacking order, activation and frame margins. Windows are created from a
 * description listing class, title, parent, owner, style and rectangle, with a handler or nullptr.
 * The handlers record messages, and the tests compare both that record and the state the model
 * reports. The model is shared by the whole process, so the tests destroy their windows at the end
 * and clear records that creation may already have filled.
 */
#include "window/window_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "window/messages.h"

namespace {

// Records messages in order of arrival. The handler keeps a pointer to this object, so a Log has
// to stay in place and outlive the windows that use it.
struct Log {
  std::vector<std::pair<HWND, UINT>> calls;
  WindowHandler Handler() {
    return [this](HWND w, UINT m, WPARAM, LPARAM) -> LRESULT {
      calls.emplace_back(w, m);
      // A value other than 0 lets a test tell the handler's own answer from the 0 that SendMessage
      // gives for an unknown window.
      return m == WM_USER + 1 ? 42 : 0;
    };
  }
  int Count(UINT message) const {
    return static_cast<int>(
        std::count_if(calls.begin(), calls.end(), [&](const auto& c) { return c.second == message; }));
  }
};

}  // namespace

TEST(WindowModel, HandlesCarryTheProcessSlot) {
  window::SetProcessSlot(2);
  const HWND w = window::CreateWindowModel({"Afx:400000:8", "Velmo", 0, 0, WS_VISIBLE, {}}, nullptr);
  // The slot is changed back before the check, so the 2 can come only from the handle and not from
  // the current setting.
  window::SetProcessSlot(1);
  EXPECT_EQ(2, window::SlotOfHandle(w));
  EXPECT_TRUE(IsWindow(w));
  EXPECT_EQ("Velmo", GetWindowTitle(w));
  EXPECT_EQ("Afx:400000:8", GetWindowClassName(w));
  DestroyWindow(w);
  EXPECT_FALSE(IsWindow(w));
  EXPECT_FALSE(IsWindow(0));
}

TEST(WindowModel, EnableAndShowReportThePreviousStateAndNotifyChanges) {
  Log log;
  const HWND w = window::CreateWindowModel({"Frame", "", 0, 0, 0, {}}, log.Handler());
  EXPECT_FALSE(IsWindowVisible(w));
  // The result is the visibility before the call: FALSE here, TRUE on the next line.
  EXPECT_FALSE(ShowWindow(w, SW_SHOW));
  EXPECT_TRUE(ShowWindow(w, SW_SHOWNA));  // no change: no second notification
  EXPECT_EQ(1, log.Count(WM_SHOWWINDOW));
  EXPECT_TRUE(IsWindowEnabled(w));
  // The result says whether the window was disabled before, so the first call gives FALSE and the
  // repeated one TRUE.
  EXPECT_FALSE(EnableWindow(w, FALSE));
  EXPECT_TRUE(EnableWindow(w, FALSE));
  EXPECT_FALSE(IsWindowEnabled(w));
  EXPECT_TRUE(EnableWindow(w, TRUE));
  // Three calls were made but only two changed the state, and only those notify.
  EXPECT_EQ(2, log.Count(WM_ENABLE));
  DestroyWindow(w);
  EXPECT_FALSE(EnableWindow(w, TRUE));  // a stale handle is no window
  EXPECT_FALSE(IsWindowEnabled(w));
}

TEST(WindowModel, ChildIsVisibleOnlyWithItsParent) {
  const HWND parent = window::CreateWindowModel({"Frame", "", 0, 0, 0, {}}, nullptr);
  const HWND child = window::CreateWindowModel({"Button", "", parent, 0, WS_CHILD | WS_VISIBLE, {}}, nullptr);
  EXPECT_EQ(parent, GetParent(child));
  // The child has WS_VISIBLE itself but counts as hidden while its parent is. Showing the parent
  // is enough to change that.
  EXPECT_FALSE(IsWindowVisible(child));
  ShowWindow(parent, SW_SHOW);
  EXPECT_TRUE(IsWindowVisible(child));
  // An unknown parent handle makes the creation fail with 0.
  EXPECT_EQ(0u, window::CreateWindowModel({"Button", "", 0xDEAD, 0, WS_CHILD, {}}, nullptr));
  DestroyWindow(parent);
  EXPECT_FALSE(IsWindow(child));
}

TEST(WindowModel, DestroyTakesChildrenAndOwnedWindowsAlong) {
  Log log;
  const HWND frame = window::CreateWindowModel({"Frame", "", 0, 0, 0, {}}, log.Handler());
  const HWND child = window::CreateWindowModel({"Edit", "", frame, 0, WS_CHILD, {}}, log.Handler());
  // This window hangs on the frame by the owner field, with parent 0, while the one before it uses
  // the parent field. Destruction has to follow both links.
  const HWND owned = window::CreateWindowModel({"Dialog", "", 0, frame, WS_POPUP, {}}, log.Handler());
  DestroyWindow(frame);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(owned));
  // One each for the frame, the child and the owned window, which share this log.
  EXPECT_EQ(3, log.Count(WM_DESTROY));
}

TEST(WindowModel, SendCallsAtOncePostWaitsForTheQueueInOrder) {
  Log log;
  const HWND w = window::CreateWindowModel({"Frame", "", 0, 0, 0, {}}, log.Handler());
  // Drops anything logged during creation, so that entry 0 is the send and entry i + 1 is post
  // number i.
  log.calls.clear();
  EXPECT_EQ(42, SendMessage(w, WM_USER + 1, 0, 0));
  // Each post has its own message number, so a swapped pair would show up in the comparison below.
  for (UINT i = 0; i < 1000; ++i) EXPECT_TRUE(PostMessage(w, WM_USER + 100 + i, 0, 0));
  EXPECT_EQ(1u, log.calls.size());
  EXPECT_EQ(1000, window::DispatchPostedMessages());
  ASSERT_EQ(1001u, log.calls.size());
  for (UINT i = 0; i < 1000; ++i) EXPECT_EQ(WM_USER + 100 + i, log.calls[i + 1].second);
  // For an unknown window the post is refused and the send answers 0, not the handler's 42.
  EXPECT_FALSE(PostMessage(0x01FFFFFF, WM_USER, 0, 0));
  EXPECT_EQ(0, SendMessage(0x01FFFFFF, WM_USER + 1, 0, 0));
  DestroyWindow(w);
}

TEST(WindowModel, MessagesForADestroyedWindowAreDropped) {
  Log log;
  const HWND w = window::CreateWindowModel({"Frame", "", 0, 0, 0, {}}, log.Handler());
  PostMessage(w, WM_USER + 7, 0, 0);
  DestroyWindow(w);
  // The post was accepted while the window existed. A dropped message is not counted as
  // dispatched.
  EXPECT_EQ(0, window::DispatchPostedMessages());
  EXPECT_EQ(0, log.Count(WM_USER + 7));
}

TEST(WindowModel, APeersMoveIsClampedBeforeAnyArithmetic) {
  window::SetProcessSlot(1);
  const HWND w = window::CreateWindowModel({"Frame", "Velmo", 0, 0, 0, {}}, nullptr);
  struct Case {
    LONG x, y, width, height;
    RECT expected;
  };
  // Places and sizes are limited to the range -32767 to 32767 before they are added. In the second
  // case left and width both become 32767 and right is 65534, where the raw sum would overflow 32
  // bits. In the third, top and height both become -32767, which gives a bottom of -65534.
  const Case cases[] = {
      {10, 20, 300, 200, {10, 20, 310, 220}},
      {0x7FFFFFFF, 5, 0x7FFFFFFF, 5, {32767, 5, 65534, 10}},
      {-0x7FFFFFFF - 1, -40000, 10, -0x7FFFFFFF - 1, {-32767, -32767, -32757, -65534}},
  };
  for (const Case& c : cases) {
    // Names the failing case by its x value.
    SCOPED_TRACE(c.x);
    EXPECT_EQ(TRUE, window::CarryOutRequest(window::RemoteRequest::kMove, w, c.x, c.y, c.width, c.height));
    RECT rect{};
    ASSERT_TRUE(GetWindowRect(w, &rect));
    EXPECT_EQ(c.expected.left, rect.left);
    EXPECT_EQ(c.expected.top, rect.top);
    EXPECT_EQ(c.expected.right, rect.right);
    EXPECT_EQ(c.expected.bottom, rect.bottom);
  }
  DestroyWindow(w);
}

TEST(WindowModel, MaximiseAndMinimiseKeepTheNormalPlaceForRestore) {
  std::vector<std::pair<UINT, LPARAM>> sizes;
  int moves = 0;
  const HWND w = window::CreateWindowModel({"Frame", "", 0, 0, 0, {10, 20, 410, 320}},
                                           [&](HWND, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
                                             if (m == WM_SIZE) sizes.emplace_back(static_cast<UINT>(wp), lp);
                                             if (m == WM_MOVE) ++moves;
                                             return 0;
                                           });
  ShowWindow(w, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_FALSE(IsIconic(w));
  RECT rect{};
  GetWindowRect(w, &rect);
  EXPECT_EQ(window::MaximizedRect().right, rect.right);
  ShowWindow(w, SW_MINIMIZE);
  EXPECT_TRUE(IsIconic(w));
  EXPECT_FALSE(IsZoomed(w));
  // Showing a minimised window sends no WM_SIZE either, as the count of six below confirms.
  ShowWindow(w, SW_SHOW);  // keeps the state
  EXPECT_TRUE(IsIconic(w));
  // Restored from minimised it is maximised again, as it was; the next restore gives the normal place.
  moves = 0;
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsIconic(w));
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_EQ(1, moves) << "back from minimised the window hears of its place";
  GetWindowRect(w, &rect);
  EXPECT_EQ(window::MaximizedRect().left, rect.left);
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &rect);
  EXPECT_EQ(10, rect.left);
  EXPECT_EQ(320, rect.bottom);
  // Minimised from the normal place, it comes back there.
  ShowWindow(w, SW_MINIMIZE);
  ShowWindow(w, SW_RESTORE);
  EXPECT_FALSE(IsZoomed(w));
  GetWindowRect(w, &rect);
  EXPECT_EQ(10, rect.left);
  // One entry for each change of state: maximised, minimised, maximised again, restored,
  // minimised, restored.
  ASSERT_EQ(6u, sizes.size());
  EXPECT_EQ(SIZE_MAXIMIZED, sizes[0].first);
  EXPECT_EQ(SIZE_MINIMIZED, sizes[1].first);
  EXPECT_EQ(SIZE_MAXIMIZED, sizes[2].first);
  EXPECT_EQ(SIZE_RESTORED, sizes[3].first);
  // The client size of the normal place: 410 - 10 by 320 - 20.
  EXPECT_EQ(MAKELPARAM(400, 300), sizes[3].second);
  EXPECT_EQ(SIZE_MINIMIZED, sizes[4].first);
  EXPECT_EQ(SIZE_RESTORED, sizes[5].first);
  DestroyWindow(w);
}

// The owned windows go with their owner: hidden while it is minimised and shown again when it comes
// back; one the program hid itself stays hidden, and showing them takes the activation from nobody.
TEST(WindowModel, OwnedWindowsGoAndComeBackWithTheirMinimisedOwner) {
  const HWND frame = window::CreateWindowModel({"Frame", "", 0, 0, WS_VISIBLE, {0, 0, 400, 300}}, nullptr);
  const HWND form =
      window::CreateWindowModel({"Form", "", 0, frame, WS_VISIBLE | WS_POPUP, {10, 10, 200, 200}}, nullptr);
  const HWND menu = window::CreateWindowModel({"Menu", "", 0, frame, WS_VISIBLE | WS_POPUP, {0, 0, 400, 40}}, nullptr);
  // Created without WS_VISIBLE, so the frame's return must not show it: only windows hidden along
  // with the frame come back.
  const HWND hidden = window::CreateWindowModel({"Box", "", 0, frame, WS_POPUP, {0, 0, 50, 50}}, nullptr);
  // Makes the frame active from the start, so the check at the end would notice if showing the
  // form took the activation.
  SetForegroundWindow(frame);
  ShowWindow(frame, SW_MINIMIZE);
  EXPECT_FALSE(IsWindowVisible(form));
  EXPECT_FALSE(IsWindowVisible(menu));
  ShowWindow(menu, SW_HIDE);  // the program's own hide: the menu no longer follows the frame
  ShowWindow(frame, SW_RESTORE);
  EXPECT_TRUE(IsWindowVisible(form));
  EXPECT_FALSE(IsWindowVisible(menu));
  EXPECT_FALSE(IsWindowVisible(hidden));
  EXPECT_EQ(frame, GetForegroundWindow());
  DestroyWindow(frame);
}

// Every change of place or size ends with WM_WINDOWPOSCHANGED after WM_MOVE and WM_SIZE; none without one.
TEST(WindowModel, PositionChangesEndWithWindowPosChanged) {
  std::vector<UINT> got;
  const HWND w = window::CreateWindowModel({"Frame", "", 0, 0, 0, {10, 20, 410, 320}},
                                           [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
                                             if (m == WM_MOVE || m == WM_SIZE || m == WM_WINDOWPOSCHANGED)
                                               got.push_back(m);
                                             return 0;
                                           });
  // MoveWindow takes a width and a height, so 400 by 300 at (10, 20) is exactly the rectangle the
  // window was created with.
  MoveWindow(w, 10, 20, 400, 300, TRUE);
  EXPECT_TRUE(got.empty()) << "nothing changed";
  // Only the place changes, so WM_SIZE is missing from the expected list.
  MoveWindow(w, 15, 25, 400, 300, TRUE);
  EXPECT_EQ((std::vector<UINT>{WM_MOVE, WM_WINDOWPOSCHANGED}), got);
  got.clear();
  ShowWindow(w, SW_SHOWMAXIMIZED);
  ShowWindow(w, SW_MINIMIZE);
  // Maximising changes place and size and gives the first three messages. Minimising tells only a
  // size, so no WM_MOVE precedes its WM_SIZE.
  EXPECT_EQ((std::vector<UINT>{WM_MOVE, WM_SIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_WINDOWPOSCHANGED}), got);
  DestroyWindow(w);
}

// A window may change a move before it happens: here it keeps a least width.
TEST(WindowModel, AWindowCanChangeAMoveBeforeItHappens) {
  const HWND w = window::CreateWindowModel({"Frame", "", 0, 0, 0, {0, 0, 400, 300}},
                                           [](HWND, UINT m, WPARAM, LPARAM l) -> LRESULT {
                                             if (m != WM_WINDOWPOSCHANGING) return 0;
                                             // The message carries a pointer to the planned
                                             // position, and what the handler writes there is what
                                             // the move then uses.
                                             auto* position = reinterpret_cast<WINDOWPOS*>(l);
                                             position->cx = std::max(position->cx, 350);
                                             return 0;
                                           });
  MoveWindow(w, 5, 5, 200, 100, TRUE);
  RECT rect{};
  GetWindowRect(w, &rect);
  EXPECT_EQ(5, rect.left);
  // The requested width of 200 was raised to 350, so right is 5 + 350. The height of 100 was left
  // alone.
  EXPECT_EQ(355, rect.right);
  EXPECT_EQ(105, rect.bottom);
  // A width of 500 is above the least width and passes unchanged.
  MoveWindow(w, 5, 5, 500, 100, TRUE);
  GetWindowRect(w, &rect);
  EXPECT_EQ(500, rect.right - rect.left);
  DestroyWindow(w);
}

// PeekMessage finds the oldest posted message of a window within a range and takes it out with PM_REMOVE.
TEST(WindowModel, PeekMessageTakesTheOldestMatchingPostedMessage) {
  std::vector<UINT> delivered;
  const auto handler = [&](HWND, UINT m, WPARAM, LPARAM) -> LRESULT {
    delivered.push_back(m);
    return 0;
  };
  const HWND a = window::CreateWindowModel({"A", "", 0, 0, 0, {0, 0, 10, 10}}, handler);
  const HWND b = window::CreateWindowModel({"B", "", 0, 0, 0, {0, 0, 10, 10}}, handler);
  delivered.clear();
  // The last argument numbers the messages from 1 to 4 in posting order, so that the peeks below
  // can tell them apart.
  PostMessage(b, WM_LBUTTONUP, 0, 1);
  PostMessage(a, WM_KEYDOWN, 0, 2);
  PostMessage(a, WM_LBUTTONUP, 0, 3);
  PostMessage(a, WM_LBUTTONUP, 0, 4);
  MSG message;
  // The range stops at WM_LBUTTONDOWN, just below WM_LBUTTONUP, and WM_KEYDOWN lies below its
  // start, so nothing matches.
  EXPECT_FALSE(PeekMessage(&message, a, WM_MOUSEMOVE, WM_LBUTTONDOWN, PM_REMOVE));
  ASSERT_TRUE(PeekMessage(&message, a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_NOREMOVE));
  // Message 1 is older but belongs to the other window. PM_NOREMOVE leaves message 3 queued, so
  // the next peek finds it again.
  EXPECT_EQ(3, message.lParam);
  ASSERT_TRUE(PeekMessage(&message, a, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE));
  EXPECT_EQ(a, message.hwnd);
  EXPECT_EQ(UINT{WM_LBUTTONUP}, message.message);
  EXPECT_EQ(3, message.lParam);
  EXPECT_EQ(3u, window::PostedMessageCount());
  // Window 0 with the range 0 to 0 accepts any message, so the oldest one left, number 1 for the
  // other window, is taken.
  ASSERT_TRUE(PeekMessage(&message, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(b, message.hwnd);
  window::DispatchPostedMessages();
  // Only messages 2 and 4 are left to dispatch; the ones taken out by PeekMessage do not reach the
  // handler.
  EXPECT_EQ((std::vector<UINT>{WM_KEYDOWN, WM_LBUTTONUP}), delivered);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(WindowModel, SetWindowPosKeepsWhatItsFlagsKeepAndOrdersTheWindow) {
  const HWND a = window::CreateWindowModel({"A", "", 0, 0, WS_VISIBLE, {0, 0, 100, 50}}, nullptr);
  const HWND b = window::CreateWindowModel({"B", "", 0, 0, WS_VISIBLE, {0, 0, 100, 50}}, nullptr);
  // The window created last starts on top.
  ASSERT_EQ(b, GetTopWindow());
  // SWP_NOSIZE makes the two zeros count for nothing: the window stays 100 by 50 and ends at (105,
  // 56).
  SetWindowPos(b, HWND_BOTTOM, 5, 6, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  RECT rect{};
  GetWindowRect(b, &rect);
  EXPECT_EQ(CRect(5, 6, 105, 56), CRect(rect));
  EXPECT_EQ(a, GetTopWindow());
  // Here the place (5, 6) is kept and the size becomes 30 by 40, which gives (35, 46).
  SetWindowPos(b, HWND_TOP, 0, 0, 30, 40, SWP_NOMOVE | SWP_HIDEWINDOW);
  GetWindowRect(b, &rect);
  EXPECT_EQ(CRect(5, 6, 35, 46), CRect(rect));
  // Hiding does not take a window out of the stacking order.
  EXPECT_EQ(b, GetTopWindow());
  EXPECT_FALSE(IsWindowVisible(b));
  // The second argument names the window to be placed behind, so the other one stays on top.
  SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(b, GetTopWindow());
  DestroyWindow(a);
  DestroyWindow(b);
}

// Showing a pop-up without a caption (a drop list, a tip, bordered or not) leaves the active window
// active; a pop-up with a caption takes the activation.
TEST(WindowModel, ACaptionlessPopUpDoesNotTakeTheActivationWhenShown) {
  // The caption value contains the border bit. A check for any shared bit would take the bordered
  // pop-up for a captioned one; both bits have to be present.
  constexpr DWORD kBorder = 0x00800000u, kCaption = 0x00C00000u;
  const HWND owner = window::CreateWindowModel({"Owner", "", 0, 0, 0, {}}, nullptr);
  ShowWindow(owner, SW_SHOW);
  ASSERT_EQ(owner, GetForegroundWindow());
  struct Case {
    const char* what;
    DWORD style;
    bool activated;
  };
  for (const Case& c : {Case{"plain", WS_POPUP, false}, Case{"bordered", WS_POPUP | kBorder, false},
                        Case{"captioned", WS_POPUP | kCaption, true}}) {
    SCOPED_TRACE(c.what);
    // Each case starts with the owner active, whatever the pop-up before it did.
    SetForegroundWindow(owner);
    const HWND popup = window::CreateWindowModel({"Popup", "", 0, owner, c.style, {}}, nullptr);
    ShowWindow(popup, SW_SHOW);
    EXPECT_EQ(c.activated ? popup : owner, GetForegroundWindow());
    DestroyWindow(popup);
  }
  DestroyWindow(owner);
}

// A window whose place counts the window manager's frame: its rectangle is the outer one, its client area
// lies inside by the margins, WM_MOVE and WM_SIZE tell the client area, children sit in it, and margins
// learned later change the client area's size (WM_SIZE) without moving the window.
TEST(WindowModel, AWindowCountingItsFrameHasItsClientAreaInsideTheMargins) {
  std::vector<std::pair<UINT, LPARAM>> told;
  const HWND form = window::CreateWindowModel(
      {"#32770", "Form", 0, 0, WS_POPUP | 0x00C00000u, {100, 50, 500, 350}}, [&](HWND, UINT m, WPARAM, LPARAM l) {
        if (m == WM_MOVE || m == WM_SIZE) told.emplace_back(m, l);
        return LRESULT{0};
      });
  // Created before the margins are known, so its place on the screen has to follow when they
  // arrive.
  const HWND child = window::CreateWindowModel({"BUTTON", "OK", form, 0, WS_CHILD, {10, 10, 50, 30}}, nullptr);
  window::CountFrameInRect(form);
  EXPECT_TRUE(window::CountsFrameInRect(form));
  EXPECT_FALSE(window::CountsFrameInRect(child));

  window::SetFrameMargins(form, RECT{1, 20, 1, 5});
  ASSERT_EQ(1u, told.size());
  // Margins are left, top, right, bottom: 400 - 1 - 1 gives 398 and 300 - 20 - 5 gives 275.
  EXPECT_EQ(std::make_pair(UINT{WM_SIZE}, LPARAM(MAKELPARAM(398, 275))), told[0]);
  RECT rect{};
  GetWindowRect(form, &rect);
  EXPECT_EQ(50, rect.top);
  EXPECT_EQ(350, rect.bottom);
  GetClientRect(form, &rect);
  EXPECT_EQ(398, rect.right);
  EXPECT_EQ(275, rect.bottom);
  POINT origin{0, 0};
  ClientToScreen(form, &origin);
  // The outer corner (100, 50) plus the left and top margins 1 and 20.
  EXPECT_EQ(101, origin.x);
  EXPECT_EQ(70, origin.y);
  GetWindowRect(child, &rect);
  // The child's own place counts from the client origin: 101 + 10, and 70 + 10 below.
  EXPECT_EQ(111, rect.left);
  EXPECT_EQ(80, rect.top);
  window::SetFrameMargins(form, RECT{1, 20, 1, 5});  // the same: nothing told
  EXPECT_EQ(1u, told.size());

  told.clear();
  MoveWindow(form, 0, 0, 400, 300, TRUE);
  ASSERT_EQ(1u, told.size());  // moved only: the size stays
  // The outer corner is now (0, 0), but the message tells the client origin, which lies inside by
  // the margins.
  EXPECT_EQ(std::make_pair(UINT{WM_MOVE}, LPARAM(MAKELPARAM(1, 20))), told[0]);
  DestroyWindow(form);
}

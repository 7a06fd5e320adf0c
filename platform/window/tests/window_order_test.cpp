/*
 * Checks the stacking order, the focus and the activation of the window model through the Win32
 * calls that read and change them. Each test makes windows with CreateWindowModel, drives them and
 * compares what the calls answer, or the messages a handler logged. The windows sit in one order
 * shared by the whole process, so a test has to destroy its own before it ends: the first test
 * expects an empty enumeration once its windows are gone.
 */
#include <gtest/gtest.h>

#include <vector>

#include "window/window_model.h"

namespace {

// The callback has no captures, so the vector travels through the LPARAM. A pointer to a local is
// enough because EnumWindows makes its calls before it returns. The vector keeps the enumeration
// order, topmost first.
std::vector<HWND> Enumerated() {
  std::vector<HWND> found;
  EnumWindows(
      [](HWND w, LPARAM list) {
        reinterpret_cast<std::vector<HWND>*>(list)->push_back(w);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

TEST(WindowOrder, FindWindowMatchesClassPrefixAndTitleTopmostFirst) {
  const HWND frame = window::CreateWindowModel({"Afx:400000:8:10003", "Velmo", 0, 0, WS_VISIBLE, {}}, nullptr);
  const HWND other = window::CreateWindowModel({"Afx:400000:0", "Velmo", 0, 0, 0, {}}, nullptr);
  const HWND child = window::CreateWindowModel({"Afx:400000:8:1", "Innen", frame, 0, WS_CHILD, {}}, nullptr);
  EXPECT_EQ(other, FindWindow("Afx:", "Velmo"));  // made last, so on top
  // The longer prefix fits "Afx:400000:8:10003" but not "Afx:400000:0", so the lower window
  // answers although the other is on top.
  EXPECT_EQ(frame, FindWindow("Afx:400000:8", "Velmo"));
  EXPECT_EQ(frame, FindWindow("Afx:400000:8", nullptr));
  // The child's class and title both fit, so only its being a child keeps it out.
  EXPECT_EQ(0u, FindWindow("Afx:400000:8", "Innen"));  // children are not searched
  EXPECT_EQ(0u, FindWindow("Bfx", nullptr));
  EXPECT_EQ(0u, FindWindow(nullptr, "velmo"));  // titles match exactly
  BringWindowToTop(child);                      // brings its top-level window
  EXPECT_EQ(frame, FindWindow("", "Velmo"));
  EXPECT_EQ((std::vector<HWND>{frame, other}), Enumerated());
  DestroyWindow(frame);
  DestroyWindow(other);
  EXPECT_TRUE(Enumerated().empty());
}

TEST(WindowOrder, EnumerationStopsWhenTheCallbackSaysSo) {
  const HWND a = window::CreateWindowModel({"X", "a", 0, 0, 0, {}}, nullptr);
  const HWND b = window::CreateWindowModel({"X", "b", 0, 0, 0, {}}, nullptr);
  int seen = 0;
  // EnumWindows passes the callback's FALSE on as its own answer, and the count of 1 out of two
  // windows shows that it stopped at once.
  EXPECT_FALSE(EnumWindows(
      [](HWND, LPARAM count) {
        ++*reinterpret_cast<int*>(count);
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&seen)));
  EXPECT_EQ(1, seen);
  DestroyWindow(a);
  DestroyWindow(b);
}

TEST(WindowOrder, FocusAndForegroundNotifyAndSkipDisabledWindows) {
  std::vector<std::pair<HWND, UINT>> log;
  // Logs only focus and activation messages, so whatever else the windows receive does not disturb
  // the exact comparison at the end.
  auto handler = [&](HWND w, UINT m, WPARAM, LPARAM) -> LRESULT {
    if (m == WM_SETFOCUS || m == WM_KILLFOCUS || m == WM_ACTIVATE) log.emplace_back(w, m);
    return 0;
  };
  const HWND frame = window::CreateWindowModel({"Frame", "", 0, 0, 0, {}}, handler);
  const HWND edit = window::CreateWindowModel({"Edit", "", frame, 0, WS_CHILD, {}}, handler);
  const HWND button = window::CreateWindowModel({"Button", "", frame, 0, WS_CHILD | WS_DISABLED, {}}, handler);
  EXPECT_EQ(0u, SetFocus(edit));
  EXPECT_EQ(edit, GetFocus());
  // A disabled window refuses the focus: the answer is 0, the edit keeps the focus and no message
  // is logged.
  EXPECT_EQ(0u, SetFocus(button));
  EXPECT_EQ(edit, GetFocus());
  EnableWindow(button, TRUE);
  EXPECT_EQ(edit, SetFocus(button));
  // Disabling the focused window clears the focus, and the expected log has no WM_KILLFOCUS for
  // the button.
  EnableWindow(button, FALSE);
  EXPECT_EQ(0u, GetFocus());
  // The edit is a child, so its top-level window comes to the foreground and gets the WM_ACTIVATE.
  EXPECT_TRUE(SetForegroundWindow(edit));
  EXPECT_EQ(frame, GetForegroundWindow());
  const std::vector<std::pair<HWND, UINT>> expected{
      {edit, WM_SETFOCUS}, {edit, WM_KILLFOCUS}, {button, WM_SETFOCUS}, {frame, WM_ACTIVATE}};
  EXPECT_EQ(expected, log);
  DestroyWindow(frame);
  EXPECT_EQ(0u, GetForegroundWindow());
}

TEST(WindowOrder, ShowingActivatesAndTheOwnerTakesTheActivationBack) {
  constexpr DWORD kCaption = 0x00C00000u;
  const HWND frame = window::CreateWindowModel({"Frame", "", 0, 0, kCaption, {}}, nullptr);
  struct Case {
    const char* what;
    DWORD style;
    int command;
    bool activates;
  };
  // Activation needs a caption, an enabled window and a command that activates. The last three
  // cases each lack one of these.
  const Case cases[] = {
      {"a shown dialog", WS_POPUP | kCaption, SW_SHOW, true},
      {"a maximised window", kCaption, SW_SHOWMAXIMIZED, true},
      {"shown without activation", WS_POPUP | kCaption, SW_SHOWNA, false},
      {"a drop list", WS_POPUP, SW_SHOW, false},
      {"a disabled window", WS_POPUP | kCaption | WS_DISABLED, SW_SHOW, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The round before ended with the frame hidden, so it is shown again to give each case the
    // same start.
    ShowWindow(frame, SW_SHOW);
    ASSERT_EQ(frame, GetForegroundWindow());
    const HWND owned = window::CreateWindowModel({"Owned", "", 0, frame, c.style, {}}, nullptr);
    ShowWindow(owned, c.command);
    EXPECT_EQ(c.activates ? owned : frame, GetForegroundWindow());
    ShowWindow(owned, SW_HIDE);
    EXPECT_EQ(frame, GetForegroundWindow()) << "hidden";
    // Shown a second time so that the destruction meets a window that is showing, not one already
    // hidden.
    ShowWindow(owned, c.command);
    DestroyWindow(owned);
    EXPECT_EQ(frame, GetForegroundWindow()) << "destroyed";
    ShowWindow(frame, SW_HIDE);
    EXPECT_EQ(0u, GetForegroundWindow()) << "an owner-less window hands it to nobody";
  }
  DestroyWindow(frame);
}

}  // namespace

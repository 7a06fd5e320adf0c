/*
 * Sends mouse and key input into a frame with one child and checks which window logs which
 * message, with what flags and coordinates. Input enters at a top-level window or a child, through
 * gui::input or as a Qt event; the hit test, the capture, the focus and the disabled state then
 * decide who receives it. A test sets a window's react to answer a message itself, and otherwise
 * the default handling runs. Logs only grow, so a test clears them before the step it counts.
 * Focus, capture, key state and cursor are shared by all windows, which is why the fixture resets
 * input before each test.
 */
#include "gui_display/input.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QWidget>

#include "display_test_support.h"
#include "framework/ansi_literal.h"
#include "gui_display/cursor.h"

namespace {

// A plain TEST, because the DisplayTest fixture would make the application in its SetUp.
TEST(Beep, IsCountedBeforeAnyApplicationExists) {
  // The count runs on for the whole process, so only the difference is checked.
  const int before = gui::BeepCount();
  EXPECT_TRUE(MessageBeep(0));
  EXPECT_EQ(before + 1, gui::BeepCount());
}

// Both windows are built with the fixture object, before SetUp makes the application. They exist
// only as models until the first Pump gives the frame its widget.
class Input : public DisplayTest {
 protected:
  // A frame at (100, 100) with a child at (50, 40) in it, 100 by 80.
  LoggingWindow frame{"Eingabe", WS_POPUP | WS_VISIBLE, RECT{100, 100, 400, 300}};
  // Must be declared after the frame, whose handle it takes as parent; it is also destroyed first.
  LoggingWindow child{"", WS_CHILD | WS_VISIBLE, RECT{50, 40, 150, 120}, frame.hwnd, RGB(255, 255, 255), 11};

  // The base comes first, since Pump needs the application. Clearing last drops the messages of
  // creating, showing and painting, so every test counts from an empty log.
  void SetUp() override {
    DisplayTest::SetUp();
    Pump();
    frame.Clear();
    child.Clear();
  }
};

// One click and what it must produce. The down flags include the button itself and the up flags do
// not, as the button is no longer held by then: Ctrl with the left button gives MK_LBUTTON |
// MK_CONTROL, then MK_CONTROL alone.
struct ClickCase {
  UINT button;
  UINT keys;
  UINT down;
  UINT up;
  WPARAM down_flags;
  WPARAM up_flags;
};

TEST_F(Input, AClickOnAChildArrivesAtTheChildInItsClientCoordinatesWithItsFlags) {
  const ClickCase cases[] = {
      {VK_LBUTTON, 0, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, 0},
      {VK_RBUTTON, 0, WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, 0},
      {VK_LBUTTON, MK_CONTROL, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_CONTROL, MK_CONTROL},
      {VK_LBUTTON, MK_SHIFT, WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON | MK_SHIFT, MK_SHIFT},
      {VK_MBUTTON, 0, WM_MBUTTONDOWN, WM_MBUTTONUP, MK_MBUTTON, 0},
  };
  for (const ClickCase& c : cases) {
    child.Clear();
    frame.Clear();
    // The point is in the frame's client area. The child starts at (50, 40) there, so (60, 50)
    // arrives as (10, 10).
    ASSERT_TRUE(gui::input::Click(frame.hwnd, POINT{60, 50}, c.button, c.keys));
    const auto downs = child.Only(c.down);
    const auto ups = child.Only(c.up);
    ASSERT_EQ(downs.size(), 1u) << c.down;
    ASSERT_EQ(ups.size(), 1u) << c.up;
    EXPECT_EQ(downs[0].lparam, MAKELPARAM(10, 10));
    EXPECT_EQ(downs[0].wparam, c.down_flags);
    EXPECT_EQ(ups[0].wparam, c.up_flags);
    EXPECT_TRUE(frame.Only(c.down).empty());
  }
  // Beside the child the frame gets the click.
  ASSERT_TRUE(gui::input::Click(frame.hwnd, POINT{5, 6}));
  ASSERT_EQ(frame.Only(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(frame.Only(WM_LBUTTONDOWN)[0].lparam, MAKELPARAM(5, 6));
  // The point given in the child's own coordinates reaches the same place.
  child.Clear();
  // The child's (3, 4) lies at (53, 44) in the frame and must arrive as (3, 4) again.
  ASSERT_TRUE(gui::input::MouseDoubleClick(child.hwnd, POINT{3, 4}));
  ASSERT_EQ(child.Only(WM_LBUTTONDBLCLK).size(), 1u);
  EXPECT_EQ(child.Only(WM_LBUTTONDBLCLK)[0].lparam, MAKELPARAM(3, 4));
}

TEST_F(Input, ADisabledChildLeavesTheClickToItsParent) {
  // The hit test passes over a disabled child, so the frame gets the click in its own coordinates,
  // (60, 50) and not (10, 10).
  EnableWindow(child.hwnd, FALSE);
  ASSERT_TRUE(gui::input::Click(frame.hwnd, POINT{60, 50}));
  EXPECT_TRUE(child.Only(WM_LBUTTONDOWN).empty());
  ASSERT_EQ(frame.Only(WM_LBUTTONDOWN).size(), 1u);
  EXPECT_EQ(frame.Only(WM_LBUTTONDOWN)[0].lparam, MAKELPARAM(60, 50));
}

TEST_F(Input, TheCaptureTakesTheMouseBeyondTheWindowUntilItIsReleased) {
  SetCapture(child.hwnd);
  // Both points lie outside the child, the second outside the frame as well. Less the child's
  // origin (50, 40) they become (200, 110) and (-70, -35).
  ASSERT_TRUE(gui::input::MouseMove(frame.hwnd, POINT{250, 150}, MK_LBUTTON));
  ASSERT_TRUE(gui::input::MouseMove(frame.hwnd, POINT{-20, 5}, MK_LBUTTON));
  const auto moves = child.Only(WM_MOUSEMOVE);
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].lparam, MAKELPARAM(200, 110));
  EXPECT_EQ(moves[0].wparam, MK_LBUTTON);
  // Captured coordinates can be negative, so they are read as signed 16-bit values; LOWORD would
  // turn -70 into 65466.
  EXPECT_EQ(GET_X_LPARAM(moves[1].lparam), -70);
  EXPECT_EQ(GET_Y_LPARAM(moves[1].lparam), -35);
  EXPECT_TRUE(frame.Only(WM_MOUSEMOVE).empty());
  EXPECT_TRUE(child.Only(WM_SETCURSOR).empty());  // the captured mouse keeps its cursor

  ReleaseCapture();
  child.Clear();
  ASSERT_TRUE(gui::input::MouseMove(frame.hwnd, POINT{250, 150}));
  EXPECT_TRUE(child.Only(WM_MOUSEMOVE).empty());
  EXPECT_EQ(frame.Only(WM_MOUSEMOVE).size(), 1u);
  // Without capture, the mouse beyond the window is nobody's here.
  frame.Clear();
  // The call still answers true though no window logs a move: its result does not tell whether a
  // window took the input.
  ASSERT_TRUE(gui::input::MouseMove(frame.hwnd, POINT{-20, 5}));
  EXPECT_TRUE(frame.Only(WM_MOUSEMOVE).empty());
}

TEST_F(Input, TheWindowUnderTheMouseSetsTheCursorBeforeEachMove) {
  // Answering TRUE keeps the default handling from putting the arrow back over the cursor set
  // here.
  child.react = [&](UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_SETCURSOR) return false;
    SetCursor(LoadCursor(nullptr, IDC_SIZEWE));
    *result = TRUE;
    return true;
  };
  ASSERT_TRUE(gui::input::MouseMove(frame.hwnd, POINT{60, 50}));
  // The hit test asks the window under the mouse first.
  std::vector<Logged> log;
  // Hit tests are left out so that the order of the other two messages can be checked exactly.
  for (const Logged& entry : child.log)
    if (entry.message != WM_NCHITTEST) log.push_back(entry);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0].message, WM_SETCURSOR);
  EXPECT_EQ(log[0].wparam, child.hwnd);
  // The low word says where in the window the mouse is, the high word which mouse message caused
  // the question.
  EXPECT_EQ(log[0].lparam, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
  EXPECT_EQ(log[1].message, WM_MOUSEMOVE);
  EXPECT_EQ(gui::StandardIdOf(GetCursor()), 32644u);
  // The child has no widget of its own, so its cursor shows on the frame's widget.
  EXPECT_EQ(gui::WidgetOf(frame.hwnd)->cursor().shape(), Qt::SizeHorCursor);

  // The frame leaves it to the default: the arrow.
  ASSERT_TRUE(gui::input::MouseMove(frame.hwnd, POINT{5, 5}));
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_ARROW));
  EXPECT_EQ(gui::WidgetOf(frame.hwnd)->cursor().shape(), Qt::ArrowCursor);
  POINT cursor;
  GetCursorPos(&cursor);
  // Screen coordinates: the frame's origin (100, 100) plus (5, 5).
  EXPECT_EQ(cursor.x, 105);
  EXPECT_EQ(cursor.y, 105);
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELPARAM(105, 105)));
}

TEST_F(Input, KeyAndButtonStateAreThoseOfTheInputBeingDelivered) {
  SHORT shift_at_click = 0, button_at_click = 0, control_at_click = 0;
  // The states are read inside the handler because they belong to the event being delivered. A key
  // that is down sets the top bit, which makes the SHORT negative.
  child.react = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_LBUTTONDOWN) {
      shift_at_click = GetKeyState(VK_SHIFT);
      control_at_click = GetKeyState(VK_CONTROL);
      button_at_click = GetAsyncKeyState(VK_LBUTTON);
    }
    return false;
  };
  // No Shift key is pressed here; its state comes from the modifier flag of the click alone.
  ASSERT_TRUE(gui::input::MousePress(frame.hwnd, POINT{60, 50}, VK_LBUTTON, MK_SHIFT));
  EXPECT_LT(shift_at_click, 0);
  EXPECT_EQ(control_at_click, 0);
  EXPECT_LT(button_at_click, 0);
  // A release without MK_SHIFT brings Shift up again along with the button.
  ASSERT_TRUE(gui::input::MouseRelease(frame.hwnd, POINT{60, 50}, VK_LBUTTON, 0));
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
  EXPECT_EQ(GetKeyState(VK_LBUTTON), 0);

  // Pressing Shift itself is seen before any modifier of a later event.
  ASSERT_TRUE(gui::input::KeyPress(frame.hwnd, VK_SHIFT));
  EXPECT_LT(GetKeyState(VK_SHIFT), 0);
  // The release still carries MK_SHIFT, yet the key being released decides: Shift ends up.
  ASSERT_TRUE(gui::input::KeyRelease(frame.hwnd, VK_SHIFT, MK_SHIFT));
  EXPECT_EQ(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Input, KeysGoToTheFocusWindowWithRepeatCountAndCharacterBytes) {
  // Moving the focus sends messages of its own, so the log is cleared afterwards.
  SetFocus(child.hwnd);
  child.Clear();
  // The event enters at the frame, but the focus picks the receiver. The size check of 2 also
  // rules out any extra message.
  ASSERT_TRUE(gui::input::KeyPress(frame.hwnd, 'A', MK_SHIFT, "A"));
  ASSERT_EQ(child.log.size(), 2u);
  EXPECT_EQ(child.log[0].message, WM_KEYDOWN);
  EXPECT_EQ(child.log[0].wparam, WPARAM{'A'});
  // A first press has repeat count 1 and none of the flag bits set.
  EXPECT_EQ(child.log[0].lparam, 1);
  EXPECT_EQ(child.log[1].message, WM_CHAR);
  EXPECT_EQ(child.log[1].wparam, WPARAM{'A'});

  // Held down: Qt's count of the repeats, and the key was down before.
  child.Clear();
  // Without text there is no WM_CHAR, so the key-down is the only message. The count of 3 lands in
  // the low word of lparam.
  ASSERT_TRUE(gui::input::KeyPress(frame.hwnd, VK_DOWN, 0, nullptr, 3, true));
  ASSERT_EQ(child.log.size(), 1u);
  EXPECT_EQ(child.log[0].wparam, WPARAM{VK_DOWN});
  EXPECT_EQ(LOWORD(static_cast<UINT_PTR>(child.log[0].lparam)), 3);
  EXPECT_TRUE(child.log[0].lparam & KF_REPEAT_BIT);
  EXPECT_TRUE(child.log[0].lparam & KF_EXTENDED_BIT);
  // An auto-repeated release is no key-up; the real one is.
  QKeyEvent repeated_release(QEvent::KeyRelease, Qt::Key_Down, Qt::NoModifier, QString(), true);
  gui::SendQtEvent(frame.hwnd, repeated_release);
  EXPECT_TRUE(child.Only(WM_KEYUP).empty());
  ASSERT_TRUE(gui::input::KeyRelease(frame.hwnd, VK_DOWN));
  ASSERT_EQ(child.Only(WM_KEYUP).size(), 1u);
  EXPECT_TRUE(child.Only(WM_KEYUP)[0].lparam & KF_UP_BIT);

  struct Typed {
    const char* utf8;
    UINT byte;
  };
  // Characters arrive as single bytes of Windows code page 1252: the euro sign is 0x80 there, and
  // a letter the page lacks becomes '?'. Tab and return pass through as control characters.
  const Typed typed[] = {{"ä", 0xE4}, {"€", 0x80}, {"µ", 0xB5}, {"ő", '?'}, {"\t", 0x09}, {"\r", 0x0D}};
  for (const Typed& t : typed) {
    child.Clear();
    // The key is unknown on purpose: WM_CHAR must come from the event's text, not from the key.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(t.utf8));
    gui::SendQtEvent(frame.hwnd, press);
    const auto chars = child.Only(WM_CHAR);
    ASSERT_EQ(chars.size(), 1u) << t.utf8;
    EXPECT_EQ(chars[0].wparam, WPARAM{t.byte}) << t.utf8;
  }
  child.Clear();
  // Two characters in the ANSI code page are two bytes and so two WM_CHAR; in UTF-8 the same text
  // would be three bytes.
  ASSERT_TRUE(gui::input::TypeText(frame.hwnd, "Öl"_ansi));
  ASSERT_EQ(child.Only(WM_CHAR).size(), 2u);
  EXPECT_EQ(child.Only(WM_CHAR)[0].wparam, WPARAM{0xD6});
  EXPECT_EQ(child.Only(WM_CHAR)[1].wparam, WPARAM{'l'});
}

TEST_F(Input, AltCombinationsAreSystemKeysAndWithoutFocusTheTopLevelGetsTheKeys) {
  SetFocus(0);
  // wparam carries the virtual key 'F' in the key-down but the typed letter 'f' in WM_SYSCHAR.
  ASSERT_TRUE(gui::input::KeyPress(frame.hwnd, 'F', gui::input::KEY_ALT, "f"));
  ASSERT_EQ(frame.Only(WM_SYSKEYDOWN).size(), 1u);
  EXPECT_EQ(frame.Only(WM_SYSKEYDOWN)[0].wparam, WPARAM{'F'});
  EXPECT_TRUE(frame.Only(WM_SYSKEYDOWN)[0].lparam & KF_ALTDOWN_BIT);
  ASSERT_EQ(frame.Only(WM_SYSCHAR).size(), 1u);
  EXPECT_EQ(frame.Only(WM_SYSCHAR)[0].wparam, WPARAM{'f'});
  EXPECT_TRUE(frame.Only(WM_KEYDOWN).empty());
  EXPECT_TRUE(frame.Only(WM_CHAR).empty());
  ASSERT_TRUE(gui::input::KeyRelease(frame.hwnd, 'F', gui::input::KEY_ALT));
  EXPECT_EQ(frame.Only(WM_SYSKEYUP).size(), 1u);

  frame.Clear();
  // F10 counts as a system key even without Alt.
  ASSERT_TRUE(gui::input::KeyPress(frame.hwnd, VK_F10));
  EXPECT_EQ(frame.Only(WM_SYSKEYDOWN).size(), 1u);
  // Ctrl+Alt is AltGr on a German keyboard: "@" is typed, not a system key.
  frame.Clear();
  ASSERT_TRUE(gui::input::KeyPress(frame.hwnd, 'Q', gui::input::KEY_ALT | MK_CONTROL, "@"));
  EXPECT_TRUE(frame.Only(WM_SYSKEYDOWN).empty());
  ASSERT_EQ(frame.Only(WM_CHAR).size(), 1u);
  EXPECT_EQ(frame.Only(WM_CHAR)[0].wparam, WPARAM{'@'});
}

// A modal dialog that has just opened holds the keyboard while the window system still has its disabled
// owner focused: what is typed meanwhile goes to the dialog's control, not lost. With nowhere usable to
// go, keys to a disabled window stay lost.
TEST_F(Input, KeysTypedAheadIntoADisabledOwnerGoToTheFocusOfTheDialogOverIt) {
  // The dialog is owned by the frame, not its child, so disabling the frame leaves it usable.
  LoggingWindow dialog{"Dialog", WS_POPUP | WS_VISIBLE, RECT{150, 150, 350, 250}, 0, RGB(255, 255, 255), 0, frame.hwnd};
  LoggingWindow edit{"", WS_CHILD | WS_VISIBLE, RECT{10, 10, 100, 30}, dialog.hwnd, RGB(255, 255, 255), 12};
  EnableWindow(frame.hwnd, FALSE);
  SetFocus(edit.hwnd);
  Pump();
  frame.Clear();
  child.Clear();
  // Typed at the frame, as when the window system has not yet moved its focus to the dialog.
  ASSERT_TRUE(gui::input::TypeText(frame.hwnd, "Amarant"));
  std::string typed;
  for (const Logged& c : edit.Only(WM_CHAR)) typed += static_cast<char>(c.wparam);
  EXPECT_EQ("Amarant", typed);
  EXPECT_EQ(7u, edit.Only(WM_KEYDOWN).size());
  for (const LoggingWindow* other : {&frame, &child})
    EXPECT_TRUE(other->Only(WM_KEYDOWN).empty() && other->Only(WM_CHAR).empty());

  // The focus inside the disabled owner, or on a disabled control: nobody gets the key.
  for (const HWND focus : {child.hwnd, edit.hwnd}) {
    SetFocus(focus);
    // Disabled after it has received the focus, to cover a focus left behind on a disabled
    // control.
    if (focus == edit.hwnd) EnableWindow(edit.hwnd, FALSE);
    Pump();
    frame.Clear();
    child.Clear();
    edit.Clear();
    ASSERT_TRUE(gui::input::KeyPress(frame.hwnd, 'A', 0, "a"));
    for (const LoggingWindow* any : {&frame, &child, &edit})
      EXPECT_TRUE(any->Only(WM_KEYDOWN).empty() && any->Only(WM_CHAR).empty());
  }
}

TEST_F(Input, QtKeysBecomeVirtualKeys) {
  struct KeyCase {
    int qt;
    Qt::KeyboardModifiers modifiers;
    UINT vk;
  };
  // Several Qt keys share one virtual key: Return and the keypad's Enter both give VK_RETURN, and
  // Backtab, Qt's key for Shift+Tab, gives VK_TAB. The keypad modifier matters for digits: 3 on
  // the keypad is 0x63, not '3'.
  const KeyCase cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},
      {Qt::Key_Z, Qt::NoModifier, 'Z'},
      {Qt::Key_7, Qt::NoModifier, '7'},
      {Qt::Key_F1, Qt::NoModifier, VK_F1},
      {Qt::Key_F12, Qt::NoModifier, VK_F12},
      {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
      {Qt::Key_Home, Qt::NoModifier, VK_HOME},
      {Qt::Key_End, Qt::NoModifier, VK_END},
      {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
      {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
      {Qt::Key_Insert, Qt::NoModifier, VK_INSERT},
      {Qt::Key_Delete, Qt::NoModifier, VK_DELETE},
      {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
      {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
      {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
      {Qt::Key_Tab, Qt::NoModifier, VK_TAB},
      {Qt::Key_Backtab, Qt::ShiftModifier, VK_TAB},
      {Qt::Key_Backspace, Qt::NoModifier, VK_BACK},
      {Qt::Key_Space, Qt::NoModifier, VK_SPACE},
      {Qt::Key_Shift, Qt::NoModifier, VK_SHIFT},
      {Qt::Key_Control, Qt::NoModifier, VK_CONTROL},
      {Qt::Key_Alt, Qt::NoModifier, VK_MENU},
      {Qt::Key_3, Qt::KeypadModifier, 0x63},
  };
  SetFocus(child.hwnd);
  for (const KeyCase& c : cases) {
    child.Clear();
    QKeyEvent press(QEvent::KeyPress, c.qt, c.modifiers, QString());
    gui::SendQtEvent(frame.hwnd, press);
    ASSERT_FALSE(child.log.empty()) << c.qt;
    // Only the key is compared, not which key-down message carried it.
    EXPECT_EQ(child.log[0].wparam, WPARAM{c.vk}) << c.qt;
    // Releasing each key keeps Shift, Control or Alt from still being held in the next row.
    QKeyEvent release(QEvent::KeyRelease, c.qt, c.modifiers, QString());
    gui::SendQtEvent(frame.hwnd, release);
  }
}

TEST_F(Input, AFilterSeesTheMessageFirstAndMayKeepItFromItsWindow) {
  std::vector<UINT> seen;
  // Returning true keeps the message from its window. Here that is the Tab key-down alone;
  // everything else is only recorded.
  const int id = gui::AddInputFilter([&](MSG& message) {
    seen.push_back(message.message);
    return message.message == WM_KEYDOWN && message.wParam == VK_TAB;
  });
  SetFocus(child.hwnd);
  child.Clear();
  ASSERT_TRUE(gui::input::KeyPress(frame.hwnd, VK_TAB, 0, "\t"));
  ASSERT_TRUE(gui::input::KeyPress(frame.hwnd, 'B', 0, "b"));
  // The filter holds a reference to the local list, so it must be removed before the test ends.
  gui::RemoveInputFilter(id);
  // Keeping back the Tab key-down does not stop its WM_CHAR, which still passes the filter: two
  // keys give four messages.
  EXPECT_EQ(seen, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYDOWN, WM_CHAR}));
  ASSERT_EQ(child.Only(WM_KEYDOWN).size(), 1u);
  EXPECT_EQ(child.Only(WM_KEYDOWN)[0].wparam, WPARAM{'B'});
}

TEST_F(Input, TheWheelGoesUpToTheFirstWindowThatTakesIt) {
  // The child has no reaction, so it logs the wheel but leaves it to the frame, which takes it.
  frame.react = [&](UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_MOUSEWHEEL) return false;
    *result = TRUE;
    return true;
  };
  ASSERT_TRUE(gui::input::MouseWheel(frame.hwnd, POINT{60, 50}, -120, MK_CONTROL));
  ASSERT_EQ(child.Only(WM_MOUSEWHEEL).size(), 1u);
  ASSERT_EQ(frame.Only(WM_MOUSEWHEEL).size(), 1u);
  const Logged wheel = frame.Only(WM_MOUSEWHEEL)[0];
  // The distance sits in the high word as a signed value; without the cast -120 would read as
  // 65416.
  EXPECT_EQ(static_cast<SHORT>(HIWORD(wheel.wparam)), -120);
  EXPECT_EQ(LOWORD(wheel.wparam), MK_CONTROL);
  // Unlike the button messages, the wheel gives its point on the screen: (60, 50) plus the frame's
  // origin (100, 100).
  EXPECT_EQ(wheel.lparam, MAKELPARAM(160, 150));  // screen coordinates
}

TEST_F(Input, APressOnAWindowWithoutFocusAsksForMouseActivation) {
  child.react = [&](UINT message, WPARAM, LPARAM, LRESULT* result) {
    if (message != WM_MOUSEACTIVATE) return false;
    *result = MA_NOACTIVATEANDEAT;
    return true;
  };
  // With the focus on no window, the press has to ask before it is delivered.
  SetFocus(0);
  ASSERT_TRUE(gui::input::MousePress(frame.hwnd, POINT{60, 50}));
  ASSERT_EQ(child.Only(WM_MOUSEACTIVATE).size(), 1u);
  // The question goes to the child under the mouse, while wparam names its top-level window.
  EXPECT_EQ(child.Only(WM_MOUSEACTIVATE)[0].wparam, frame.hwnd);
  EXPECT_TRUE(child.Only(WM_LBUTTONDOWN).empty());  // eaten
  EXPECT_EQ(GetForegroundWindow(), frame.hwnd);
  ASSERT_TRUE(gui::input::MouseRelease(frame.hwnd, POINT{60, 50}));
}

}  // namespace

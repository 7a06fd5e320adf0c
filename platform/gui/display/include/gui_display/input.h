#pragma once
// Input as the framework sees it: the state of the keys and mouse buttons the display tracks from the
// window system's events, the mouse position, and a way to feed input through the display's own path
// (a Qt event to the window's widget), so that tests drive windows without a person.

#include <functional>

#include "framework/gdi_types.h"
#include "framework/types.h"
#include "gui_display/api.h"
#include "window/messages.h"
#include "window/window_model.h"

// Virtual keys beyond those of window/messages.h. Letters and digits are their upper-case ASCII codes.
inline constexpr UINT VK_MBUTTON = 0x04;
inline constexpr UINT VK_F6 = 0x75;
inline constexpr UINT VK_F7 = 0x76;
inline constexpr UINT VK_F8 = 0x77;
inline constexpr UINT VK_F9 = 0x78;
inline constexpr UINT VK_F11 = 0x7A;
inline constexpr UINT VK_CAPITAL = 0x14;
inline constexpr UINT VK_NUMLOCK = 0x90;
inline constexpr UINT VK_SCROLL = 0x91;

// Bits of a key message's lParam beside the repeat count in its low word.
inline constexpr LPARAM KF_EXTENDED_BIT = LPARAM{1} << 24;
inline constexpr LPARAM KF_ALTDOWN_BIT = LPARAM{1} << 29;
inline constexpr LPARAM KF_REPEAT_BIT = LPARAM{1} << 30;  // the key was down before
inline constexpr LPARAM KF_UP_BIT = LPARAM{1} << 31;

// Answers of WM_MOUSEACTIVATE, which a window gets before a button press when it is not the focus window.
inline constexpr int MA_ACTIVATE = 1;
inline constexpr int MA_ACTIVATEANDEAT = 2;
inline constexpr int MA_NOACTIVATE = 3;
inline constexpr int MA_NOACTIVATEANDEAT = 4;

// The high bit (0x8000, a negative SHORT) is set while the key or button is down. VK_SHIFT, VK_CONTROL,
// VK_MENU, VK_LBUTTON, VK_RBUTTON and VK_MBUTTON follow the modifiers and buttons; other keys their last press
// or release.
GUI_DISPLAY_API SHORT GetKeyState(int virtual_key);
GUI_DISPLAY_API SHORT GetAsyncKeyState(int virtual_key);
// The mouse in screen coordinates, as the last input put it (or SetCursorPos).
GUI_DISPLAY_API BOOL GetCursorPos(POINT* point);
GUI_DISPLAY_API BOOL SetCursorPos(int x, int y);
// The screen position of the last mouse message delivered, x in the low word and y in the high word.
GUI_DISPLAY_API DWORD GetMessagePos();
// The warning sound; the type (MB_ICONWARNING and the like) picks no other sound here.
GUI_DISPLAY_API BOOL MessageBeep(UINT type);

// TrackMouseEvent with TME_LEAVE: the window is posted WM_MOUSELEAVE once the mouse goes to another window or
// leaves the program's windows; TME_CANCEL with it ends the watch. One window is watched at a time.
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr DWORD TME_LEAVE = 0x00000002;
inline constexpr DWORD TME_CANCEL = 0x80000000;
struct TRACKMOUSEEVENT {
  DWORD cbSize = sizeof(TRACKMOUSEEVENT);
  DWORD dwFlags = 0;
  HWND hwndTrack = 0;
  DWORD dwHoverTime = 0;
};
GUI_DISPLAY_API BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

namespace gui {
// How many warning sounds the process gave, so that tests see a refusal that only beeps.
GUI_DISPLAY_API int BeepCount();
}  // namespace gui

namespace gui::input {

// Buttons are VK_LBUTTON, VK_RBUTTON or VK_MBUTTON; keys are MK_SHIFT and MK_CONTROL (and MK_ bits of other
// buttons held). Points are in the client coordinates of the window named, which must be visible; each call
// syncs the display first and answers false when the window has no widget to receive the event.
GUI_DISPLAY_API bool MousePress(HWND window, POINT point, UINT button = VK_LBUTTON, UINT keys = 0);
GUI_DISPLAY_API bool MouseRelease(HWND window, POINT point, UINT button = VK_LBUTTON, UINT keys = 0);
GUI_DISPLAY_API bool MouseDoubleClick(HWND window, POINT point, UINT button = VK_LBUTTON, UINT keys = 0);
GUI_DISPLAY_API bool MouseMove(HWND window, POINT point, UINT keys = 0);
// delta in the units of WM_MOUSEWHEEL (120 a notch, positive away from the user).
GUI_DISPLAY_API bool MouseWheel(HWND window, POINT point, int delta, UINT keys = 0);
// Press and release of the button.
GUI_DISPLAY_API bool Click(HWND window, POINT point, UINT button = VK_LBUTTON, UINT keys = 0);

// A key of the window's top-level widget; the framework's messages go to the focus window. keys: MK_SHIFT,
// MK_CONTROL and KEY_ALT. text is the typed text in Windows-1252 (nullptr: none); repeat is Qt's count
// of a compressed auto-repeat, auto_repeat marks a press of a key already down.
inline constexpr UINT KEY_ALT = 0x1000;
GUI_DISPLAY_API bool KeyPress(HWND window, UINT virtual_key, UINT keys = 0, const char* text = nullptr, int repeat = 1,
                              bool auto_repeat = false);
GUI_DISPLAY_API bool KeyRelease(HWND window, UINT virtual_key, UINT keys = 0);
// Press and release of each character's key with its text: WM_KEYDOWN, WM_CHAR, WM_KEYUP per character.
GUI_DISPLAY_API bool TypeText(HWND window, const char* text);

}  // namespace gui::input

namespace gui {

// Sees every key and mouse message the display is about to deliver (after the target is found); answering
// true keeps it from its window (a dialog's keyboard navigation, accelerators). The filter added last runs
// first. AddInputFilter answers an id for RemoveInputFilter.
using InputFilter = std::function<bool(MSG& message)>;
GUI_DISPLAY_API int AddInputFilter(InputFilter filter);
GUI_DISPLAY_API void RemoveInputFilter(int id);

}  // namespace gui

namespace gui::input {

// Forgets the tracked key, button and capture-by-press state (between tests).
GUI_DISPLAY_API void ResetState();

}  // namespace gui::input

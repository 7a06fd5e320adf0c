#pragma once
// The window model: windows with handles, class names, titles, parents, owners, styles and a message
// handler, their enabled and visible state, and the posted-message queue of the process. It knows no
// toolkit, so libraries that only register, enable, show, post and send are tested without a display;
// the Qt display shows the model's windows on top of it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/gdi_types.h"
#include "framework/types.h"
#include "window/api.h"

inline constexpr DWORD WS_POPUP = 0x80000000u;
inline constexpr DWORD WS_CHILD = 0x40000000u;
inline constexpr DWORD WS_VISIBLE = 0x10000000u;
inline constexpr DWORD WS_DISABLED = 0x08000000u;
inline constexpr DWORD WS_MINIMIZE = 0x20000000u;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000u;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOWNORMAL = 1;
inline constexpr int SW_SHOWMINIMIZED = 2;
inline constexpr int SW_SHOWMAXIMIZED = 3;
inline constexpr int SW_SHOWNOACTIVATE = 4;
inline constexpr int SW_SHOW = 5;
inline constexpr int SW_MINIMIZE = 6;
inline constexpr int SW_SHOWNA = 8;
inline constexpr int SW_SHOWMINNOACTIVE = 7;
inline constexpr int SW_RESTORE = 9;
inline constexpr int SW_MAXIMIZE = SW_SHOWMAXIMIZED;

// SetWindowPos: the place after which the window goes in the z-order, and what the call leaves alone.
inline constexpr HWND HWND_TOP = 0;
inline constexpr HWND HWND_BOTTOM = 1;
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;

// WM_WINDOWPOSCHANGING's lParam: the place and size a move is about to give; the window may change them.
struct WINDOWPOS {
  HWND hwnd = 0;
  HWND hwndInsertAfter = 0;
  int x = 0;
  int y = 0;
  int cx = 0;
  int cy = 0;
  UINT flags = 0;
};

// A message of the queue, or of the input on its way to its window.
struct MSG {
  HWND hwnd = 0;
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  DWORD time = 0;
  POINT pt;  // screen position of the mouse
};

// PeekMessage: whether the message found leaves the queue.
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;

struct MINMAXINFO {
  POINT ptReserved;
  POINT ptMaxSize;
  POINT ptMaxPosition;
  POINT ptMinTrackSize;
  POINT ptMaxTrackSize;
};

using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

using WindowHandler = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;

struct WindowDescription {
  std::string class_name;
  std::string title;
  HWND parent = 0;  // a child window's parent
  HWND owner = 0;   // a top-level window's owner
  DWORD style = 0;
  RECT rect;    // in the parent's client coordinates for a child, screen coordinates otherwise
  UINT id = 0;  // a child's control id
};

namespace window {

// The top byte of every handle this process makes (1 the shell, 2 the plan module), so that handles
// are unique across the two programs.
WINDOW_API void SetProcessSlot(BYTE slot);
WINDOW_API BYTE ProcessSlot();
// The handle's process slot; a handle of another slot belongs to the other program.
constexpr BYTE SlotOfHandle(HWND window) { return static_cast<BYTE>(window >> 24); }

WINDOW_API HWND CreateWindowModel(const WindowDescription& description, WindowHandler handler);
// Handles of this process's windows in the order they were made.
WINDOW_API std::vector<HWND> WindowsOfProcess();
// Delivers the posted messages waiting in the queue, oldest first; answers how many it delivered.
WINDOW_API int DispatchPostedMessages();
WINDOW_API std::size_t PostedMessageCount();

// What one program asks the other to do with, or tell about, one of the other's windows.
enum class RemoteRequest : UINT {
  kIsWindow = 1,
  kIsEnabled,
  kIsVisible,
  kEnable,  // a: the enable flag
  kShow,    // a: the show command
  kMove,    // a, b, c, d: left, top, width, height
  kBringToTop,
  kSetForeground,
  kStyle,
  kWindowRect,  // a: which edge of the screen rectangle, 0 left, 1 top, 2 right, 3 bottom
};

// The other program's windows, reached through the bus. Parameters are 32-bit: pointers never cross.
class WINDOW_API RemoteWindows {
 public:
  virtual ~RemoteWindows();
  virtual LRESULT Send(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
  virtual BOOL Post(HWND window, UINT message, WPARAM wparam, LPARAM lparam) = 0;
  virtual HWND Find(const char* class_prefix, const char* title) = 0;
  virtual LONG Request(RemoteRequest request, HWND window, LONG a, LONG b, LONG c, LONG d) = 0;
};

// Handles of another slot go to this peer; nullptr when there is none. Answers the previous one.
WINDOW_API RemoteWindows* SetRemoteWindows(RemoteWindows* remote);
// The topmost top-level window of this process whose class name begins with the prefix and whose title is
// the title; a null or empty prefix, or a null title, matches any.
WINDOW_API HWND FindLocalWindow(const char* class_prefix, const char* title);
// Carries out the other program's request on a window of this process; 0 for a window that is not ours.
// A rectangle to move to is clamped to coordinates of -32767 to 32767 first.
WINDOW_API LONG CarryOutRequest(RemoteRequest request, HWND window, LONG a, LONG b, LONG c, LONG d);

}  // namespace window

WINDOW_API BOOL IsWindow(HWND window);
// Destroys the window, its children and the windows it owns, each receiving WM_DESTROY.
WINDOW_API BOOL DestroyWindow(HWND window);
// Answers nonzero when the window was disabled before; sends WM_ENABLE on a change.
WINDOW_API BOOL EnableWindow(HWND window, BOOL enable);
WINDOW_API BOOL IsWindowEnabled(HWND window);
// Answers nonzero when the window was visible before; sends WM_SHOWWINDOW on a change.
WINDOW_API BOOL ShowWindow(HWND window, int command);
// Minimised (WS_MINIMIZE) and maximised (WS_MAXIMIZE) windows: SW_SHOWMAXIMIZED takes the maximised area
// (window::SetMaximizedRect) and remembers the normal place, SW_MINIMIZE, SW_SHOWMINIMIZED and
// SW_SHOWMINNOACTIVE keep the place, SW_RESTORE and SW_SHOWNORMAL give the normal place back; WM_SIZE says
// which. The other commands keep the state.
WINDOW_API BOOL IsIconic(HWND window);
WINDOW_API BOOL IsZoomed(HWND window);
namespace window {
// The screen rectangle of a maximised top-level window; by default that of the classic 1024 x 768 screen
// with its task bar, the frame beyond the edges (SM_CXMAXIMIZED x SM_CYMAXIMIZED at -4, -4).
WINDOW_API void SetMaximizedRect(const RECT& rect);
WINDOW_API RECT MaximizedRect();
// A top-level window whose place counts the window manager's frame around it, as a frame's and a form's
// placement does: its rectangle is the frame's outer one, and its client area lies inside it by the
// frame's margins (left, top, right, bottom thickness), which the display sets once it knows them. A
// change of the margins that changes the client area's size sends WM_SIZE; none move the window.
WINDOW_API void CountFrameInRect(HWND window);
WINDOW_API bool CountsFrameInRect(HWND window);
WINDOW_API void SetFrameMargins(HWND window, const RECT& margins);
WINDOW_API RECT FrameMargins(HWND window);
}  // namespace window
// Moves, sizes, orders and shows or hides in one call; the flags say what stays (SWP_NOSIZE, SWP_NOMOVE,
// SWP_NOZORDER). insert_after HWND_TOP brings the window to the top, HWND_BOTTOM sends it to the bottom,
// another window puts it just below that one.
WINDOW_API BOOL SetWindowPos(HWND window, HWND insert_after, int x, int y, int width, int height, UINT flags);
// Visible when the window and every parent above it carry WS_VISIBLE.
WINDOW_API BOOL IsWindowVisible(HWND window);
WINDOW_API HWND GetParent(HWND window);
WINDOW_API HWND GetOwner(HWND window);
WINDOW_API DWORD GetWindowStyle(HWND window);
namespace window {
// Changes the style bits other than visible and disabled, which ShowWindow and EnableWindow own.
WINDOW_API BOOL SetWindowStyle(HWND window, DWORD style);
// Puts a new handler in place and answers the one it replaces (empty for a window that does not exist).
WINDOW_API WindowHandler ReplaceHandler(HWND window, WindowHandler handler);
}  // namespace window
WINDOW_API std::string GetWindowClassName(HWND window);
WINDOW_API std::string GetWindowTitle(HWND window);
// Sets the title and sends WM_SETTEXT, so that a control showing its text takes the new one.
WINDOW_API BOOL SetWindowText(HWND window, const char* text);
namespace window {
// Only the title: what a window procedure calls for WM_SETTEXT.
WINDOW_API BOOL SetWindowTitle(HWND window, const char* text);
}  // namespace window
// In screen coordinates, a child's too (MoveWindow takes a child's place in its parent's client area).
WINDOW_API BOOL GetWindowRect(HWND window, RECT* rect);
WINDOW_API BOOL MoveWindow(HWND window, LONG x, LONG y, LONG width, LONG height, BOOL repaint);
// A direct call of the window's handler; 0 for a window that does not exist.
WINDOW_API LRESULT SendMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Queues the message for the window; FALSE for a window that does not exist.
WINDOW_API BOOL PostMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The oldest posted message for the window (0: any window of this process) within first..last (both 0:
// any message) into message; with PM_REMOVE it leaves the queue. FALSE when none waits.
WINDOW_API BOOL PeekMessage(MSG* message, HWND window, UINT first, UINT last, UINT remove);

// This process's windows first, then the other program's (see window::FindLocalWindow for the match).
WINDOW_API HWND FindWindow(const char* class_prefix, const char* title);
// The top-level windows of this process, topmost first, until the callback answers FALSE.
WINDOW_API BOOL EnumWindows(WNDENUMPROC callback, LPARAM lparam);
// The topmost top-level window of this process, 0 when there is none.
WINDOW_API HWND GetTopWindow();
// Brings the window's top-level window to the top of the z-order; the display raises it on the screen, also
// when it is the top already (the window system may have put another program's window over it).
WINDOW_API BOOL BringWindowToTop(HWND window);
namespace window {
// Grows with every bring to the top (BringWindowToTop, SetForegroundWindow, SetWindowPos with HWND_TOP).
WINDOW_API std::uint64_t BroughtToTopCount();
}  // namespace window
// Brings the window's top-level window to the top and makes it the foreground window (WM_ACTIVATE).
WINDOW_API BOOL SetForegroundWindow(HWND window);
WINDOW_API HWND GetForegroundWindow();
// The window that takes the keyboard; a disabled or unknown window takes nothing and 0 is answered.
// Answers the window that had the focus before; sends WM_KILLFOCUS and WM_SETFOCUS on a change.
WINDOW_API HWND SetFocus(HWND window);
WINDOW_API HWND GetFocus();

// The tree of windows and their geometry. A window's client area is its whole rectangle: the display
// draws frames and captions of top-level windows, and a bordered child draws its own border.
WINDOW_API BOOL GetClientRect(HWND window, RECT* rect);
WINDOW_API BOOL ClientToScreen(HWND window, POINT* point);
WINDOW_API BOOL ScreenToClient(HWND window, POINT* point);
WINDOW_API int GetDlgCtrlID(HWND window);
// The parent's direct child with the control id, 0 when there is none.
WINDOW_API HWND GetDlgItem(HWND parent, int id);
namespace window {
// The direct children in the order they were made.
WINDOW_API std::vector<HWND> ChildrenOf(HWND parent);
// Grows whenever a window is made, destroyed, moved or sized: what was read of the windows' geometry
// under one value still holds while it stays.
WINDOW_API std::uint64_t GeometryVersion();
// The deepest visible child below the parent's client point (the parent itself when no child is there).
WINDOW_API HWND ChildFromPoint(HWND parent, POINT client_point);
// The update area of each window is the bounding rectangle of what was invalidated since its last paint;
// a pass of the loop sends WM_PAINT to visible windows that have one, after the posted messages.
WINDOW_API BOOL TakeUpdateRect(HWND window, RECT* rect);  // answers it and validates the window
// The same, also answering whether the invalidation asked for the background to be erased.
WINDOW_API BOOL TakeUpdateRect(HWND window, RECT* rect, BOOL* erase);
WINDOW_API int DispatchPaints();
// What WM_SETREDRAW does: while a window's redrawing is off, it and its children gather their update
// areas but are not painted (neither by the loop nor by UpdateWindow); switched on again, the next pass
// paints what gathered.
WINDOW_API BOOL SetRedraw(HWND window, BOOL redraw);
// FALSE when the window's or an ancestor's redrawing is off.
WINDOW_API BOOL IsRedrawOn(HWND window);
}  // namespace window
// A null rectangle invalidates the whole client area.
WINDOW_API BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase);
WINDOW_API BOOL ValidateRect(HWND window, const RECT* rect);
WINDOW_API BOOL GetUpdateRect(HWND window, RECT* rect, BOOL erase);
// Sends WM_PAINT at once when the window has an update area.
WINDOW_API BOOL UpdateWindow(HWND window);
// Mouse input goes to the capturing window until release; the window losing it gets WM_CAPTURECHANGED.
WINDOW_API HWND SetCapture(HWND window);
WINDOW_API BOOL ReleaseCapture();
WINDOW_API HWND GetCapture();

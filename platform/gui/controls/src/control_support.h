#pragma once
// What the class procedures of the standard controls share: notifications to the parent, the font, the
// classic drawing of text, frames and focus, and the keyboard state.

#include "framework/cstring.h"
#include "gui/dc.h"
#include "gui/gdi.h"
#include "gui/wnd.h"
#include "gui_controls/control_messages.h"

namespace gui::controls {

// Private messages between a combo box and its parts, above the range of the system's messages.
inline constexpr UINT kAttachCombo = 0x7F00;    // to the list: wParam the combo box
inline constexpr UINT kListChosen = 0x7F01;     // to the combo box: the user chose (wParam 1) or cancelled (0)
inline constexpr UINT kListSelChange = 0x7F02;  // to the combo box: the list's selection moved
inline constexpr UINT kEditChanged = 0x7F03;    // to the combo box from its edit: wParam EN_ code
// Between a date picker and its drop-down calendar.
inline constexpr UINT kCalendarOpen = 0x7F10;    // to the calendar: wParam the picker, lParam its SYSTEMTIME*
inline constexpr UINT kCalendarKey = 0x7F11;     // to the calendar: wParam a virtual key; 1 when it took it
inline constexpr UINT kCalendarChosen = 0x7F12;  // to the picker: lParam the chosen SYSTEMTIME*
inline constexpr UINT kCalendarClosed = 0x7F13;  // to the picker: the calendar is hidden
inline constexpr const char* kDropCalendarClass = "QuillarDropCalendar";

// WM_COMMAND (id, code) to the parent with the control's handle.
LRESULT NotifyParent(HWND window, UINT code);

// The font set with WM_SETFONT, else the default "MS Sans Serif" 8 point.
CFont* FontOf(HWND window);
CFont* DefaultFont();
// A font for a template's face and points, made once per process.
HFONT TemplateFont(const CString& face, int points);

// The height of a line of the font.
int LineHeight(HWND window);

bool KeyDown(int virtual_key);
bool HasFocus(HWND window);
bool IsEnabledWindow(HWND window);
CString WindowText(HWND window);

// Text in the classic look: grey and embossed when disabled.
void DrawControlText(CDC& dc, const CString& text, CRect rect, UINT format, bool enabled);
// The sunken two-pixel border of fields; the rectangle shrinks to what is inside.
void DrawFieldBorder(CDC& dc, CRect& rect);
// A raised push-button frame, pushed when down; a default button gets a black outline first.
void DrawButtonFrame(CDC& dc, CRect& rect, bool down, bool is_default);
// The drop-down button of combo boxes and date pickers: a button face with a small down arrow.
void DrawDropButton(CDC& dc, const CRect& button, bool down, bool enabled);

// Sets the control's default text and background colours on the DC, then asks the window to ask
// (the control's parent, or the combo box of its edit or list) with the WM_CTLCOLOR message; the brush it
// answers, or nullptr to paint in the control's own colours.
CBrush* AskControlColors(HWND control, HWND ask, CDC& dc, UINT message, COLORREF text, COLORREF back);

// The standard handling of a message the procedure does not handle itself.
inline LRESULT Default(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  return gui::DefaultWindowProc(window, message, wparam, lparam);
}

}  // namespace gui::controls

/*
 * Registers the window classes of the standard controls, each with the factory for its procedure,
 * and hooks dialogs into the display's input. The filter added last sees messages and offers
 * keyboard and mouse ones to the dialogs around the target window.
 */
#include "control_support.h"
#include "gui_controls/control_messages.h"
#include "gui_controls/date_time.h"
#include "gui_controls/dialog.h"
#include "gui_controls/tool_tip.h"
#include "gui_controls/up_down.h"
#include "gui_display/display_host.h"
#include "gui_display/input.h"
#include "gui_display/scroll_bar.h"
#include "procedures.h"

namespace gui {
namespace {

bool IsInputMessage(UINT message) {
  // Both ranges include their ends; other messages skip the walk up the parents.
  return (message >= WM_KEYDOWN && message <= WM_SYSCHAR) || (message >= WM_MOUSEMOVE && message <= WM_MOUSEWHEEL);
}

// The display's input passes every dialog above the target first, innermost first, as the framework's
// message pump does with PreTranslateMessage.
bool PreTranslateForDialogs(MSG& message) {
  if (!IsInputMessage(message.message)) return false;
  // The walk starts at the target itself, so a dialog that is the target gets the first look; a
  // null window ends it at once.
  for (HWND window = message.hwnd; window; window = ::GetParent(window)) {
    // Windows that are not dialogs give null here and are passed over; the first dialog to return
    // true stops the walk.
    if (auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandle(window)))
      if (dialog->PreTranslateMessage(&message)) return true;
  }
  return false;
}

}  // namespace

void RegisterStandardControls() {
  // Later calls return early, which keeps the classes and the input filter from being added twice.
  static bool registered = false;
  if (registered) return;
  registered = true;
  RegisterWindowClass("BUTTON", controls::MakeButtonProcedure);
  RegisterWindowClass("EDIT", controls::MakeEditProcedure);
  RegisterWindowClass("STATIC", controls::MakeStaticProcedure);
  RegisterWindowClass("LISTBOX", controls::MakeListBoxProcedure);
  RegisterWindowClass(kComboListClass, controls::MakeComboListProcedure);
  RegisterWindowClass("COMBOBOX", controls::MakeComboBoxProcedure);
  RegisterWindowClass(kDateTimePickerClass, controls::MakeDateTimeProcedure);
  RegisterWindowClass(controls::kDropCalendarClass, controls::MakeDropCalendarProcedure);
  RegisterWindowClass(kToolTipClass, controls::MakeToolTipProcedure);
  RegisterWindowClass(kUpDownClass, controls::MakeUpDownProcedure);
  RegisterPopupClass(kComboListClass);
  RegisterPopupClass(kToolTipClass);
  RegisterScrollBarClass();
  AddInputFilter(PreTranslateForDialogs);
}

}  // namespace gui

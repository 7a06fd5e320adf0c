#pragma once
// The listing of the windows the window system shows that are no windows of the model: the message boxes
// and the common dialogs (file, print, font), and the pop-up menus, shown by Qt.

#include <string>

class QWidget;

namespace gui::detail {

// The lines of a dialog of gui::ShownSystemDialogs(), as a window of the model is listed: "#32770", its title and
// state, and indented under it the controls a person reads and clicks, each as the class of the system's control it is
// (Button, Static, Edit, ComboBox, ListBox) with its control id (the answer of a box's button, IDOK and IDCANCEL for
// the accepting and the rejecting buttons of a dialog) and text. With places the texts are UTF-8, the dialog's
// rectangle is the one with the window manager's frame and each control's its place on the screen.
void ListDialog(const QWidget& dialog, bool places, std::string& out);

// The lines of the pop-up menu Qt shows (QApplication::activePopupWidget(), a menu of the model being
// tracked), as the system lists a menu's window: "#32768" with its state, and indented under it each item
// as "MenuItem" with its command id (0 for one that opens a submenu), its text and whether it is enabled.
// With places the texts are UTF-8, and the menu's and each item's rectangle is its place on the screen.
void ListPopup(const QWidget& popup, bool places, std::string& out);

}  // namespace gui::detail

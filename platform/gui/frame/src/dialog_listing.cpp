/*
 * Writes Qt's dialogs and pop-up menus as tab-separated lines in the form of the system's window
 * listing. ListDialog and ListPopup each append a head line for the window and then the indented
 * lines of what it holds. For a dialog, ListControls walks the widget tree and ControlOf decides
 * which system control, if any, a widget stands for. Captions pass through Text, which escapes
 * them and picks their encoding. Nothing is kept between calls; the result grows in the caller's
 * string.
 */
#include "dialog_listing.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QWidget>
#include <cstdio>

#include "gui/qt_interaction.h"
#include "win/codepage.h"
#include "win/interaction.h"

namespace gui::detail {
namespace {

// Tabs separate the fields and a newline ends an entry, so a caption holding them would break the
// listing; a two-line label becomes one line with a visible \n in it.
std::string Escaped(const QString& text) {
  std::string shown;
  for (const char c : text.toStdString()) {
    if (c == '\n')
      shown += "\\n";
    else if (c == '\r')
      shown += "\\r";
    else if (c == '\t')
      shown += "\\t";
    else
      shown += c;
  }
  return shown;
}

// A button of a dialog's button box answers as the system's buttons of its role do.
int ButtonId(const QAbstractButton& button) {
  // An id set on the widget as a property wins over whatever its button box would suggest.
  const QVariant id = button.property(kControlIdProperty);
  if (id.isValid()) return id.toInt();
  const auto* box = qobject_cast<const QDialogButtonBox*>(button.parentWidget());
  if (!box) return 0;
  // Yes and No are told apart before the roles are looked at, since YesRole and NoRole below would
  // turn them into IDOK and IDCANCEL.
  switch (box->standardButton(const_cast<QAbstractButton*>(&button))) {
    case QDialogButtonBox::Yes:
      return IDYES;
    case QDialogButtonBox::No:
      return IDNO;
    default:
      break;
  }
  switch (box->buttonRole(const_cast<QAbstractButton*>(&button))) {
    case QDialogButtonBox::AcceptRole:
    case QDialogButtonBox::YesRole:
      return IDOK;
    case QDialogButtonBox::RejectRole:
    case QDialogButtonBox::NoRole:
      return IDCANCEL;
    default:
      return 0;
  }
}

// A null type means that the widget gets no line of its own; its children are still searched.
struct Control {
  const char* type = nullptr;
  int id = 0;
  QString text;
};

// The system's control a widget stands for; none for the widgets that only hold others.
Control ControlOf(const QWidget& widget) {
  // Check boxes and radio buttons are QAbstractButtons too, so they are listed as "Button" here,
  // as the system's class for them is.
  if (const auto* button = qobject_cast<const QAbstractButton*>(&widget))
    return {"Button", ButtonId(*button), button->text()};
  // The system's group box is also of the class Button. ListControls goes on into widgets of this
  // type, so the controls inside a group are found.
  if (const auto* group = qobject_cast<const QGroupBox*>(&widget)) return {"Button", 0, group->title()};
  // A label that shows a picture only (a box's icon) says nothing.
  if (const auto* label = qobject_cast<const QLabel*>(&widget))
    return label->text().isEmpty() ? Control{} : Control{"Static", 0, label->text()};
  if (const auto* edit = qobject_cast<const QLineEdit*>(&widget)) {
    // The edit of a combo box or a spin box is listed as that.
    if (qobject_cast<const QComboBox*>(widget.parentWidget()) ||
        qobject_cast<const QAbstractSpinBox*>(widget.parentWidget()))
      return {};
    return {"Edit", 0, edit->text()};
  }
  if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(&widget)) return {"Edit", 0, spin->text()};
  if (const auto* combo = qobject_cast<const QComboBox*>(&widget)) return {"ComboBox", 0, combo->currentText()};
  if (const auto* view = qobject_cast<const QAbstractItemView*>(&widget))
    return {"ListBox", 0, view->currentIndex().data().toString()};
  return {};
}

// QRect::right() is left + width - 1, but the listing gives the edge just outside as a Windows
// RECT does: left 10 and width 100 give 110, not 109.
std::string Rect(const QRect& r) {
  return std::to_string(r.left()) + "," + std::to_string(r.top()) + "," + std::to_string(r.left() + r.width()) + "," +
         std::to_string(r.top() + r.height());
}

// Escaping comes before the conversion, so both encodings carry the same escapes.
std::string Text(const QString& text, bool places) {
  const std::string utf8 = Escaped(text);
  return places ? utf8 : win::Utf8ToAnsi(utf8);
}

void ListControls(const QWidget& parent, const QWidget& dialog, bool places, std::string& out) {
  for (const QObject* object : parent.children()) {
    const auto* widget = qobject_cast<const QWidget*>(object);
    // Visibility is asked relative to the dialog, so a control counts as shown unless it or a
    // parent below the dialog is hidden. Child widgets that are windows of their own are no part
    // of the dialog's face.
    if (!widget || widget->isWindow() || !widget->isVisibleTo(&dialog)) continue;
    const Control control = ControlOf(*widget);
    if (control.type) {
      // The indent stays at two blanks however deep the widget is nested, so a control in a group
      // box stands level with the box.
      std::string line = std::string("  ") + control.type + "\t" + std::to_string(control.id) + "\t\"" +
                         Text(control.text, places) + "\"\tvisible\t" + (widget->isEnabled() ? "enabled" : "disabled");
      if (places) {
        line += "\t" + Rect(QRect(widget->mapToGlobal(QPoint(0, 0)), widget->size()));
        if (QApplication::focusWidget() == widget) line += "\tfocus";
      }
      out += line + "\n";
    }
    // A combo box's or a spin box's inner widgets are its own.
    if (!control.type || control.type == std::string("Button")) ListControls(*widget, dialog, places, out);
  }
}

}  // namespace

void ListDialog(const QWidget& dialog, bool places, std::string& out) {
  std::string line = "#32770\t0\t\"" + Text(dialog.windowTitle(), places) + "\"\tvisible\t" +
                     (dialog.isEnabled() ? "enabled" : "disabled");
  if (places) {
    line += "\t" + Rect(dialog.frameGeometry());
    if (QApplication::activeWindow() == &dialog) line += "\tforeground";
    // The longest value takes 5 characters of prefix, 16 hex digits and the terminator, 22 in all,
    // so 32 is enough.
    char native[32] = {};
    std::snprintf(native, sizeof native, "\tx=0x%llx", static_cast<unsigned long long>(dialog.winId()));
    line += native;
  }
  out += line + "\n";
  ListControls(dialog, dialog, places, out);
}

void ListPopup(const QWidget& popup, bool places, std::string& out) {
  std::string line = std::string("#32768\t0\t\"\"\tvisible\t") + (popup.isEnabled() ? "enabled" : "disabled");
  if (places) {
    line += "\t" + Rect(popup.frameGeometry()) + "\tforeground";
    char native[32] = {};
    std::snprintf(native, sizeof native, "\tx=0x%llx", static_cast<unsigned long long>(popup.winId()));
    line += native;
  }
  out += line + "\n";
  const auto* menu = qobject_cast<const QMenu*>(&popup);
  // A pop-up that is no QMenu is listed by its head line alone.
  if (!menu) return;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator() || !action->isVisible()) continue;
    std::string item = "  MenuItem\t" + std::to_string(action->menu() ? 0 : action->data().toInt()) + "\t\"" +
                       Text(action->text(), places) + "\"\tvisible\t" + (action->isEnabled() ? "enabled" : "disabled");
    if (places) {
      // actionGeometry is in the menu's own coordinates and has to be mapped to the screen.
      const QRect place = menu->actionGeometry(action);
      item += "\t" + Rect(QRect(menu->mapToGlobal(place.topLeft()), place.size()));
      if (menu->activeAction() == action) item += "\tfocus";
    }
    out += item + "\n";
  }
}

}  // namespace gui::detail

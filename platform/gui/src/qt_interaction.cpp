/*
 * Answers the program's message boxes with Qt ones and hands back the Win32 answer code of the
 * button pressed. The style word of a request is taken apart into buttons, icon and default
 * button. The box gets the Qt widget of its owner as parent and is placed over that owner when it
 * is shown, once its size is settled. A request for a template dialog displays nothing and is
 * answered with cancel.
 */
#include "gui/qt_interaction.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QString>
#include <vector>

#include "gui/window_placement.h"
#include "win/codepage.h"
#include "win/trace.h"
#include "window/window_model.h"

namespace gui {
namespace {

QString ToQt(const CString& text) { return QString::fromStdString(win::AnsiToUtf8(text.view())); }

struct BoxButton {
  const char* text;
  int answer;
};

// The order counts, as the default button is chosen by its position here. The list is never empty:
// an unknown type gets OK alone, so index 0 is valid for the caller.
std::vector<BoxButton> ButtonsOf(UINT style) {
  switch (style & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{"OK", IDOK}, {"Abbrechen", IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
      return {{"Abbrechen", IDABORT}, {"Wiederholen", IDRETRY}, {"Ignorieren", IDIGNORE}};
    case MB_YESNOCANCEL:
      return {{"Ja", IDYES}, {"Nein", IDNO}, {"Abbrechen", IDCANCEL}};
    case MB_YESNO:
      return {{"Ja", IDYES}, {"Nein", IDNO}};
    case MB_RETRYCANCEL:
      return {{"Wiederholen", IDRETRY}, {"Abbrechen", IDCANCEL}};
    default:
      return {{"OK", IDOK}};
  }
}

QMessageBox::Icon IconOf(UINT style) {
  switch (style & MB_ICONMASK) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

// Qt centres a box on its parent widget wherever that lies; the box goes on the part of its owner inside
// the work area instead, and stays there with its frame and caption.
class PlacedBox : public QMessageBox {
 public:
  PlacedBox(QMessageBox::Icon icon, const QString& caption, const QString& text, QWidget* parent, HWND owner)
      : QMessageBox(icon, caption, text, QMessageBox::NoButton, parent), owner_(owner) {}

 protected:
  void showEvent(QShowEvent* event) override {
    QMessageBox::showEvent(event);  // fixes the box's size
    PlaceOnOwner(*this, owner_);
  }

 private:
  HWND owner_;
};

}  // namespace

// A null window stands for the foreground one. Only top-level widgets are searched, hence the
// climb to the outermost parent first.
QWidget* ShownWidgetOf(HWND window) {
  if (!window) window = ::GetForegroundWindow();
  while (window && ::GetParent(window)) window = ::GetParent(window);
  if (!window || !qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (widget->isVisible() && widget->property(kWindowProperty).toULongLong() == window) return widget;
  return nullptr;
}

void PlaceOnOwner(QWidget& dialog, HWND owner) {
  RECT around{};
  while (owner && ::GetParent(owner)) owner = ::GetParent(owner);
  // An owner that is gone, hidden or minimised counts as an empty rectangle.
  if (!owner || !::IsWindowVisible(owner) || ::IsIconic(owner) || !::GetWindowRect(owner, &around)) around = {};
  const RECT work = WorkArea();
  const SIZE size{dialog.width(), dialog.height()};
  const RECT place = KeepInWorkArea(CentreOn(size, around, work), DecorationMargins(), work, size);
  // setGeometry leaves the frame out, which is why the decoration margins went into the placing
  // separately.
  dialog.setGeometry(place.left, place.top, size.cx, size.cy);
}

int QtInteractionSink::MessageBox(const win::MessageBoxRequest& request) {
  // With its owner's widget as parent the box stays above it.
  const HWND owner = request.owner ? request.owner : ::GetForegroundWindow();
  PlacedBox box(IconOf(request.style), ToQt(request.caption), ToQt(request.text), ShownWidgetOf(owner), owner);
  const std::vector<BoxButton> wanted = ButtonsOf(request.style);
  std::vector<std::pair<QPushButton*, int>> buttons;
  for (const BoxButton& button : wanted) {
    // With the same role for each button, Qt does not rearrange them by meaning.
    buttons.emplace_back(box.addButton(QString::fromUtf8(button.text), QMessageBox::ActionRole), button.answer);
    buttons.back().first->setProperty(kControlIdProperty, button.answer);
  }
  // Bits 8 and 9 hold the default's position: 0x100 gives 1, the second button. 0x200 gives 2,
  // which a box of two buttons lacks, so it falls back to 0.
  const std::size_t default_index = ((request.style >> 8) & 0x3) < buttons.size() ? (request.style >> 8) & 0x3 : 0;
  box.setDefaultButton(buttons[default_index].first);
  // Escape answers Cancel where the box has it, and OK on a box with OK alone, as the original boxes do.
  for (const auto& [button, answer] : buttons)
    if (answer == IDCANCEL || (buttons.size() == 1 && answer == IDOK)) box.setEscapeButton(button);
  box.exec();
  for (const auto& [button, answer] : buttons)
    if (box.clickedButton() == button) return answer;
  // Reached when the box ended without a clicked button.
  return buttons.size() == 1 ? IDOK : win::UnattendedAnswer(request.style);
}

int QtInteractionSink::ModalDialog(const win::DialogRequest& request) {
  win::Trace("dialog", FormatText("template=%d has no display yet -> cancel", request.template_id).c_str());
  return IDCANCEL;
}

}  // namespace gui

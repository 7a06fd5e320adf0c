#include "gui/qt_application.h"

#include <QApplication>
#include <clocale>
#include <cstdlib>

#include "win/trace.h"

namespace gui {
namespace {

QApplication* MakeOrAdoptApplication() {
  if (QCoreApplication::instance()) {
    auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!existing) win::Trace("display", "a Qt application without widgets exists: windows are not shown");
    std::setlocale(LC_ALL, "C");
    return existing;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) {
    const char* display = std::getenv("DISPLAY");
    setenv("QT_QPA_PLATFORM", display && *display ? "xcb" : "offscreen", 1);
  }
  static int argc = 1;
  static char name[] = "quillar";
  static char* argv[] = {name, nullptr};
  // The application lives to the end of the process: tearing Qt down among the static destructors would
  // run after the owners of the widgets have gone.
  auto* qt = new QApplication(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  // Qt takes the desktop's locale into the C run-time; the system's number formats need the C rules.
  std::setlocale(LC_ALL, "C");
  return qt;
}

}  // namespace

QApplication* EnsureQtApplication() {
  // Decided once, by the first call, whatever part of the process makes it.
  static QApplication* const application = MakeOrAdoptApplication();
  return application;
}

}  // namespace gui

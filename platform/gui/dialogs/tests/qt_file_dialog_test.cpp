#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "gui/qt_interaction.h"
#include "gui_dialogs/file_dialog.h"
#include "gui_display/application.h"
#include "win/codepage.h"
#include "win/interaction.h"

namespace {

std::string Root() { return std::getenv("QUILLAR_ROOT"); }

// Acts on the Qt file dialog as soon as it is open.
void WhenDialogOpens(std::function<void(QFileDialog&)> act) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout, [timer, act] {
    if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      timer->stop();
      timer->deleteLater();
      act(*dialog);
    }
  });
  timer->start(10);
}

class QtFileDialog : public ::testing::Test {
 protected:
  void SetUp() override { gui::EnsureApplication(); }
  gui::QtInteractionSink sink_;
  win::ScopedInteractionSink scope_{sink_};
};

}  // namespace

TEST_F(QtFileDialog, TheUsersChoiceComesBackInTheSystemsCodePage) {
  const std::string host = Root() + "/Änderung.txt";
  std::ofstream(host) << "x";
  QStringList labels;
  WhenDialogOpens([&](QFileDialog& dialog) {
    labels << dialog.windowTitle() << dialog.labelText(QFileDialog::FileName) << dialog.labelText(QFileDialog::Reject);
    // Typed into the name field as the user does: selectFile() leaves the field alone once it has the
    // focus, which it may or may not have yet when the timer comes (sooner after an earlier dialog).
    auto* name = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!name) {
      ADD_FAILURE() << "the dialog has no file name field";
      return dialog.reject();
    }
    name->setText(QString::fromUtf8("Änderung.txt"));
    QMetaObject::invokeMethod(&dialog, "accept");
  });
  CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST, "Text (*.txt)|*.txt|Alle Dateien (*.*)|*.*||");
  const std::string root = Root();
  dialog.m_ofn.lpstrInitialDir = root.c_str();
  ASSERT_EQ(IDOK, dialog.DoModal());
  EXPECT_EQ(win::Utf8ToAnsi(host), dialog.GetPathName().str());
  EXPECT_EQ((QStringList{QString::fromUtf8("Öffnen"), QString::fromUtf8("Dateiname:"), QString::fromUtf8("Abbrechen")}),
            labels);
}

TEST_F(QtFileDialog, RejectingTheDialogIsCancel) {
  WhenDialogOpens([](QFileDialog& dialog) { dialog.reject(); });
  CFolderDialog dialog(Root().c_str(), "Ordner wechseln");
  EXPECT_EQ(IDCANCEL, dialog.DoModal());
}

/*
 * Shows message boxes through the Qt sink and answers them from a timer. The call blocks until the
 * box closes, so the clicker is armed first: its timer fires inside the box's own event loop,
 * notes text, title and buttons, and clicks the wanted one.
 */
#include "gui/qt_interaction.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include "framework/ansi_literal.h"
#include "gui/qt_application.h"

namespace {

QApplication& App() { return *gui::EnsureQtApplication(); }

// Clicks the button with the given text on the box that is shown next, after noting what it shows.
struct BoxClicker {
  QString click;
  QStringList buttons;
  QString text;
  QString title;
  void Arm() {
    QTimer::singleShot(0, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(nullptr, box);
      text = box->text();
      title = box->windowTitle();
      // The loop goes on after the click, so buttons behind the clicked one are noted too: with
      // "Ja" clicked, "Nein" still gets into the list.
      for (QAbstractButton* b : box->buttons()) {
        buttons << b->text();
        if (b->text() == click) b->click();
      }
    });
  }
};

}  // namespace

TEST(QtMessageBox, ShowsGermanButtonsAndAnswersTheClickedOne) {
  App();
  gui::QtInteractionSink sink;
  struct Case {
    UINT style;
    const char* click;
    QStringList buttons;
    int answer;
  };
  const Case cases[] = {
      {MB_YESNO | MB_ICONQUESTION, "Ja", {"Ja", "Nein"}, IDYES},
      {MB_YESNOCANCEL, "Abbrechen", {"Ja", "Nein", "Abbrechen"}, IDCANCEL},
      {MB_OKCANCEL, "OK", {"OK", "Abbrechen"}, IDOK},
      {MB_OK | MB_ICONSTOP, "OK", {"OK"}, IDOK},
  };
  for (const Case& c : cases) {
    // The timer's lambda keeps a pointer to this object, so it must live until the box has closed.
    // A new one for each case starts with empty lists.
    BoxClicker clicker{c.click, {}, {}, {}};
    clicker.Arm();
    EXPECT_EQ(c.answer, sink.MessageBox({0, "Größe löschen?"_ansi, "Frage", c.style}));
    EXPECT_EQ(c.buttons, clicker.buttons);
    EXPECT_EQ(QString::fromUtf8("Größe löschen?"), clicker.text);
    EXPECT_EQ(QString("Frage"), clicker.title);
  }
}

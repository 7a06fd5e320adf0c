#include "gui_display/display_host.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <vector>

#include "display_test_support.h"
#include "framework/ansi_literal.h"

namespace {

class DisplayHost : public DisplayTest {};

// A pop-up without a caption (bordered or not) shows frameless; one of a class registered as a pop-up
// (a drop list, a tip) also bypasses the window manager; a pop-up with a caption is a normal window.
TEST_F(DisplayHost, CaptionlessPopUpsShowFramelessAndRegisteredOnesBypassTheWindowManager) {
  constexpr DWORD kBorder = 0x00800000u, kCaption = 0x00C00000u;
  gui::RegisterPopupClass("QuillarTestDropList");
  struct Case {
    const char* what;
    const char* class_name;
    DWORD style;
    bool frameless, bypass;
  };
  const Case cases[] = {
      {"a bordered drop list", "quillartestdroplist", WS_POPUP | kBorder, true, true},
      {"a bordered pop-up of another class", "QuillarTestWindow", WS_POPUP | kBorder, true, false},
      {"a plain pop-up of another class", "QuillarTestWindow", WS_POPUP, true, false},
      {"a captioned window of the class", "QuillarTestDropList", WS_POPUP | kCaption, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HWND window = window::CreateWindowModel({c.class_name, "", 0, 0, c.style | WS_VISIBLE, {10, 10, 110, 60}},
                                                  [](HWND, UINT, WPARAM, LPARAM) -> LRESULT { return 0; });
    Pump();
    const QWidget* widget = gui::WidgetOf(window);
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(c.frameless, widget->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(c.bypass, widget->windowFlags().testFlag(Qt::BypassWindowManagerHint));
    DestroyWindow(window);
    Pump();
  }
}

// An owned window with a caption is a dialog to the window manager. A dialog box (the modal frame) gets
// the close button and only the minimise and maximise buttons its style asks for; a form keeps both.
TEST_F(DisplayHost, ADialogBoxHasTheTitleButtonsOfItsStyleAndAFormAllThree) {
  constexpr DWORD kCaption = 0x00C00000u, kSysMenu = 0x00080000u, kModalFrame = 0x80u;
  constexpr DWORD kMinimizeBox = 0x00020000u, kMaximizeBox = 0x00010000u;
  struct Case {
    const char* what;
    DWORD style;
    bool minimise, maximise;
  };
  const Case cases[] = {
      {"a dialog box", kModalFrame | kCaption | kSysMenu, false, false},
      {"a dialog box with a minimise box", kModalFrame | kCaption | kSysMenu | kMinimizeBox, true, false},
      {"a dialog box with a maximise box", kModalFrame | kCaption | kSysMenu | kMaximizeBox, false, true},
      {"a form", kCaption | kSysMenu, true, true},
  };
  LoggingWindow owner("Hauptfenster", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LoggingWindow dialog("Empfehlungen - Klientendaten", WS_POPUP | c.style | WS_VISIBLE, RECT{50, 50, 250, 150}, 0,
                         RGB(255, 255, 255), 0, owner.hwnd);
    Pump();
    const QWidget* widget = gui::WidgetOf(dialog.hwnd);
    ASSERT_NE(widget, nullptr);
    const Qt::WindowFlags flags = widget->windowFlags();
    EXPECT_EQ(Qt::Dialog, flags & Qt::WindowType_Mask);
    EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(c.minimise, flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(c.maximise, flags.testFlag(Qt::WindowMaximizeButtonHint));
  }
}

TEST_F(DisplayHost, AShownWindowGetsAWidgetShowingItsComposedPicture) {
  LoggingWindow frame("Änderung"_ansi, WS_POPUP, RECT{40, 30, 240, 150}, 0, RGB(200, 220, 240));
  LoggingWindow child("", WS_CHILD | WS_VISIBLE, RECT{20, 10, 80, 50}, frame.hwnd, RGB(200, 0, 0));
  Pump();
  EXPECT_EQ(gui::WidgetOf(frame.hwnd), nullptr);  // hidden windows have none

  ShowWindow(frame.hwnd, SW_SHOW);
  Pump();
  QWidget* widget = gui::WidgetOf(frame.hwnd);
  ASSERT_NE(widget, nullptr);
  EXPECT_EQ(gui::WidgetOf(child.hwnd), widget);
  EXPECT_EQ(gui::WindowOfWidget(widget), frame.hwnd);
  EXPECT_EQ(widget->windowTitle(), QString::fromUtf8("Änderung"));
  EXPECT_EQ(widget->geometry(), QRect(40, 30, 200, 120));

  const QImage shown = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QImage composed = gui::ComposeWindow(frame.hwnd).convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), composed.size());
  EXPECT_TRUE(shown == composed);
  EXPECT_EQ(shown.pixel(5, 5), qRgb(200, 220, 240));
  EXPECT_EQ(shown.pixel(30, 20), qRgb(200, 0, 0));

  // A later paint reaches the widget after the pass.
  child.react = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message != WM_PAINT) return false;
    CPaintDC dc(child.hwnd);
    dc.FillSolidRect(0, 0, 60, 40, RGB(0, 0, 200));
    return true;
  };
  const uchar* const frame_pixels = gui::SurfaceOf(frame.hwnd)->constBits();
  const uchar* const child_pixels = gui::SurfaceOf(child.hwnd)->constBits();
  InvalidateRect(child.hwnd, nullptr, TRUE);
  Pump();
  EXPECT_EQ(widget->grab().toImage().pixel(30, 20), qRgb(0, 0, 200));
  // The paint wrote where the surfaces were: the host holds no copy of them for a paint to split off.
  EXPECT_EQ(gui::SurfaceOf(child.hwnd)->constBits(), child_pixels);
  EXPECT_EQ(gui::SurfaceOf(frame.hwnd)->constBits(), frame_pixels);

  ShowWindow(frame.hwnd, SW_HIDE);
  Pump();
  EXPECT_EQ(gui::WidgetOf(frame.hwnd), nullptr);
}

TEST_F(DisplayHost, TheWidgetAndTheWindowFollowEachOthersGeometry) {
  LoggingWindow frame("Rahmen", WS_POPUP | WS_VISIBLE, RECT{0, 0, 200, 100});
  Pump();
  QWidget* widget = gui::WidgetOf(frame.hwnd);
  ASSERT_NE(widget, nullptr);

  frame.Clear();
  widget->setGeometry(10, 20, 300, 150);  // as the window system does when the user drags the frame
  RECT rect;
  GetWindowRect(frame.hwnd, &rect);
  EXPECT_EQ(CRect(rect), CRect(10, 20, 310, 170));
  const auto sizes = frame.Only(WM_SIZE);
  ASSERT_FALSE(sizes.empty());
  EXPECT_EQ(sizes.back().lparam, MAKELPARAM(300, 150));

  MoveWindow(frame.hwnd, 50, 60, 120, 80, TRUE);
  Pump();
  EXPECT_EQ(widget->geometry(), QRect(50, 60, 120, 80));
}

// The window manager's close button is the caption's: the system command SC_CLOSE, whose default sends
// WM_CLOSE, whose default destroys the window.
TEST_F(DisplayHost, TheCloseButtonSendsTheCloseCommandWhoseDefaultClosesTheWindow) {
  LoggingWindow frame("Schließen"_ansi, WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  Pump();
  ASSERT_TRUE(gui::WidgetOf(frame.hwnd));
  frame.Clear();
  QCloseEvent close;
  ASSERT_TRUE(gui::SendQtEvent(frame.hwnd, close));
  const auto commands = frame.Only(WM_SYSCOMMAND);
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0].wparam & 0xFFF0u, static_cast<WPARAM>(SC_CLOSE));
  EXPECT_EQ(frame.Only(WM_CLOSE).size(), 1u);
  ASSERT_FALSE(frame.log.empty());
  EXPECT_EQ(frame.log.front().message, static_cast<UINT>(WM_SYSCOMMAND)) << "the command comes before WM_CLOSE";
  EXPECT_FALSE(IsWindow(frame.hwnd));
  Pump();
  EXPECT_EQ(gui::WidgetOf(frame.hwnd), nullptr);
}

// A window that takes the close command itself (to ask first, or to end its program another way) gets no
// WM_CLOSE from the button and stays.
TEST_F(DisplayHost, AWindowThatTakesTheCloseCommandItselfStays) {
  LoggingWindow frame("Planmodul", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  frame.react = [](UINT message, WPARAM wparam, LPARAM, LRESULT* result) {
    if (message != WM_SYSCOMMAND || (wparam & 0xFFF0u) != SC_CLOSE) return false;
    *result = 0;
    return true;
  };
  Pump();
  ASSERT_TRUE(gui::WidgetOf(frame.hwnd));
  frame.Clear();
  QCloseEvent close;
  ASSERT_TRUE(gui::SendQtEvent(frame.hwnd, close));
  EXPECT_EQ(frame.Only(WM_SYSCOMMAND).size(), 1u);
  EXPECT_TRUE(frame.Only(WM_CLOSE).empty());
  EXPECT_TRUE(IsWindow(frame.hwnd));
}

// A report of Qt's state that came while the host's change was on its way is looked at once that change is
// done; the program may have changed the window's state in the meantime (the menu's minimise button right
// after the start's maximise). The report is then one of the state before: it leaves the program's new
// state alone, which the host's next pass asks for.
TEST_F(DisplayHost, AStateReportOfTheChangeBeforeLeavesTheProgramsNewStateAlone) {
  struct Case {
    const char* name;
    int first, then;
    bool iconic;
  };
  for (const Case& c : {Case{"minimised, then restored", SW_MINIMIZE, SW_RESTORE, false},
                        Case{"restored, then minimised", SW_RESTORE, SW_MINIMIZE, true}}) {
    SCOPED_TRACE(c.name);
    LoggingWindow frame("Rahmen", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
    if (c.first == SW_RESTORE) {
      ShowWindow(frame.hwnd, SW_MINIMIZE);
      Pump();
    }
    Pump();
    QWidget* widget = gui::WidgetOf(frame.hwnd);
    ASSERT_NE(widget, nullptr);
    ShowWindow(frame.hwnd, c.first);
    Pump();  // the host asks for the state; Qt reports it at once, and the report waits for the change
    ShowWindow(frame.hwnd, c.then);  // the program's next state, before the host's next pass
    frame.Clear();
    // Qt's events alone, past the wait for the change: the report is looked at there.
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_TRUE(frame.Only(WM_SYSCOMMAND).empty());
    EXPECT_EQ(c.iconic, IsIconic(frame.hwnd) != FALSE);
    Pump();
    EXPECT_EQ(c.iconic, (widget->windowState() & Qt::WindowMinimized) != 0);
  }
}

// The window manager maximises a form the program has normal: the host takes that back, however many
// places the manager puts the form at on the way (more of them on a busy machine) and however long after
// an earlier take-back. The form hears of none of them, and the widget ends at the host's place.
TEST_F(DisplayHost, AWindowManagersMaximiseOfAFormIsTakenBackThroughEveryPlaceOnTheWay) {
  constexpr DWORD kCaption = 0x00C00000u;
  LoggingWindow frame("Rahmen", WS_POPUP | kCaption | WS_VISIBLE, RECT{0, 0, 800, 600});
  LoggingWindow form("Formular", WS_POPUP | kCaption | WS_VISIBLE, RECT{10, 80, 610, 480}, 0, RGB(255, 255, 255), 0,
                     frame.hwnd);
  Pump();
  QWidget* widget = gui::WidgetOf(form.hwnd);
  ASSERT_NE(widget, nullptr);
  const QRect host = widget->geometry();
  RECT before;
  GetWindowRect(form.hwnd, &before);
  const auto events_for = [](int milliseconds) {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < milliseconds) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  };
  for (const char* maximise : {"first maximise", "second maximise, later than a take-back lasts"}) {
    SCOPED_TRACE(maximise);
    form.Clear();
    widget->setWindowState(Qt::WindowMaximized);  // as the window manager does
    events_for(50);
    Pump();  // the host asks for the window's normal state and place again
    // The manager's places on its way back to a normal window, each reported on its own.
    for (const QRect& place : {QRect(host.x(), host.y(), 800, 580), QRect(0, host.y() - 1, 800, 580),
                               QRect(0, host.y() - 1, host.width(), host.height()),
                               QRect(host.x(), host.y() - 1, host.width(), host.height())}) {
      widget->setGeometry(place);
      events_for(20);
    }
    QElapsedTimer waited;
    waited.start();
    while (widget->geometry() != host && waited.elapsed() < 2000) events_for(20);
    const auto text = [](const QRect& r) {
      return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
    };
    EXPECT_EQ(text(widget->geometry()), text(host));
    EXPECT_TRUE(form.Only(WM_MOVE).empty());
    EXPECT_TRUE(form.Only(WM_SIZE).empty());
    RECT now;
    GetWindowRect(form.hwnd, &now);
    EXPECT_EQ(CRect(now), CRect(before));
    Pump();
    events_for(2100);  // the next maximise comes more than two seconds later
  }
}

TEST_F(DisplayHost, ADisabledWindowTakesNoInput) {
  LoggingWindow frame("Gesperrt", WS_POPUP | WS_VISIBLE, RECT{0, 0, 100, 100});
  Pump();
  EnableWindow(frame.hwnd, FALSE);
  frame.Clear();
  EXPECT_TRUE(gui::input::Click(frame.hwnd, POINT{10, 10}));
  EXPECT_TRUE(gui::input::KeyPress(frame.hwnd, 'A', 0, "a"));
  QCloseEvent close;
  gui::SendQtEvent(frame.hwnd, close);
  EXPECT_TRUE(frame.Only(WM_LBUTTONDOWN).empty());
  EXPECT_TRUE(frame.Only(WM_KEYDOWN).empty());
  EXPECT_TRUE(frame.Only(WM_SYSCOMMAND).empty());
  EXPECT_TRUE(frame.Only(WM_CLOSE).empty());
  EXPECT_TRUE(IsWindow(frame.hwnd));

  EnableWindow(frame.hwnd, TRUE);
  EXPECT_TRUE(gui::input::Click(frame.hwnd, POINT{10, 10}));
  EXPECT_EQ(frame.Only(WM_LBUTTONDOWN).size(), 1u);
}

TEST_F(DisplayHost, AClickDuringAModalRunReachesTheDialogWhileItsOwnerTakesNone) {
  LoggingWindow owner("Hauptfenster", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 200});
  LoggingWindow dialog("Frage", WS_POPUP | 0x00C00000u, RECT{50, 50, 250, 150}, 0, RGB(255, 255, 255), 0, owner.hwnd);
  dialog.react = [&](UINT message, WPARAM, LPARAM, LRESULT*) {
    if (message == WM_LBUTTONDOWN) EndDialog(dialog.hwnd, 42);
    return false;
  };
  Pump();
  // The clicks come from Qt's loop while the modal run waits in it.
  QTimer::singleShot(30, [&] {
    gui::input::Click(owner.hwnd, POINT{10, 10});
    gui::input::Click(dialog.hwnd, POINT{10, 10});
  });
  EXPECT_EQ(window::DoModal(dialog.hwnd), 42);
  EXPECT_TRUE(owner.Only(WM_LBUTTONDOWN).empty());
  EXPECT_EQ(dialog.Only(WM_LBUTTONDOWN).size(), 1u);
  Pump();
  EXPECT_EQ(gui::WidgetOf(dialog.hwnd), nullptr);  // hidden after the run
  owner.Clear();
  gui::input::Click(owner.hwnd, POINT{10, 10});
  EXPECT_EQ(owner.Only(WM_LBUTTONDOWN).size(), 1u) << "the owner takes input again";
}

// A box of the window system runs a loop of its own: what the program showed and hid just before it is on
// the screen as it comes up, and what it disables while the box is open (the windows under it) leaves the
// box, a Qt child of the window it stands over, enabled.
TEST_F(DisplayHost, ABoxComesUpOverWhatWasShownBeforeItAndStaysEnabledOverADisabledOwner) {
  LoggingWindow owner("Men\xfc", WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 50});
  LoggingWindow frame("Hauptfenster", WS_POPUP | 0x00C00000u, RECT{0, 0, 300, 200});
  LoggingWindow gone("Plan", WS_POPUP | 0x00C00000u | WS_VISIBLE, RECT{0, 50, 300, 200});
  Pump();
  ASSERT_NE(gui::WidgetOf(gone.hwnd), nullptr);
  ShowWindow(gone.hwnd, SW_HIDE);
  ShowWindow(frame.hwnd, SW_SHOW);
  const QWidget* shown_frame = nullptr;
  const QWidget* shown_gone = nullptr;
  bool box_enabled = false;
  std::vector<QWidget*> listed;
  QDialog box(gui::WidgetOf(owner.hwnd));
  box.setWindowTitle("Fehler");
  QTimer::singleShot(30, [&] {
    shown_frame = gui::WidgetOf(frame.hwnd);
    shown_gone = gui::WidgetOf(gone.hwnd);
    EnableWindow(owner.hwnd, FALSE);
    listed = gui::ShownSystemDialogs();
  });
  // The host follows the model from the box's loop.
  QTimer::singleShot(400, [&] {
    box_enabled = box.isEnabled();
    box.done(0);
  });
  box.exec();
  EXPECT_NE(shown_frame, nullptr) << "the window shown before the box";
  EXPECT_EQ(shown_gone, nullptr) << "the window hidden before the box";
  EXPECT_TRUE(box_enabled) << "its owner disabled while it runs";
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.front(), &box);
  EXPECT_TRUE(gui::ShownSystemDialogs().empty());
  owner.Clear();
  EnableWindow(owner.hwnd, TRUE);
}

}  // namespace

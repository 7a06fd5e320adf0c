/*
 * Checks how the display layer shares the process with Qt: the locale, the single QApplication,
 * and a message loop that waits inside Qt yet still serves sockets and window timers. The tests
 * run in one process, so the application made by the first of them serves the later ones too. Each
 * loop test ends its loop from inside a callback with PostQuitMessage; if that callback never ran,
 * the test would hang rather than fail.
 */
#include "gui_display/application.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <string>
#include <thread>

#include "gui/qt_application.h"
#include "window/message_loop.h"

namespace {

TEST(Application, RestoresTheCLocaleSoThatNumbersKeepTheirPoint) {
  // Where the German locale is installed, this is what the desktop would have set up.
  std::setlocale(LC_ALL, "de_DE.UTF-8");
  // Has to follow the setlocale call above: the test is about undoing a locale that is already in
  // force. Under a German one, 1.5 would print as "1,5".
  gui::EnsureApplication();
  char text[16];
  std::snprintf(text, sizeof text, "%.1f", 1.5);
  EXPECT_STREQ(text, "1.5");
  EXPECT_STREQ(std::setlocale(LC_ALL, nullptr), "C");
  EXPECT_TRUE(gui::Application::Exists());
  EXPECT_EQ(&gui::Application::Instance().qt(), qApp);
  EXPECT_FALSE(gui::HasDisplay());  // the tests run off screen
}

TEST(Application, TheDisplayInstallsItselfOverTheOneApplicationTheDrawingCoreMade) {
  QApplication* made = gui::EnsureQtApplication();  // as drawing text does before any window is shown
  ASSERT_NE(nullptr, made);
  EXPECT_EQ(made, gui::EnsureQtApplication());
  EXPECT_EQ(&gui::Application::Instance().qt(), made);
  EXPECT_EQ(made, gui::EnsureQtApplication());
  EXPECT_FALSE(QApplication::quitOnLastWindowClosed()) << "made by its one owner, with the owner's settings";
}

TEST(Application, TheMessageLoopWaitsInQtUntilASocketOfAWorkSourceHasData) {
  gui::EnsureApplication();
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  int served = 0;
  const int source = window::AddWorkSource(fds[0], [&] {
    char byte;
    // Only the wake-up by the socket counts; a pass without data finds nothing.
    if (read(fds[0], &byte, 1) != 1) return 0;
    ++served;
    window::PostQuitMessage(7);
    return 1;
  });
  const int flags = fcntl(fds[0], F_GETFL);
  // Without this a pass before the byte arrives would block in read and stall the loop; now read
  // returns -1 and the callback reports nothing done.
  fcntl(fds[0], F_SETFL, flags | O_NONBLOCK);
  std::thread writer([&] {
    // The delay gives the loop time to go to sleep first, so that the byte has to wake it.
    std::this_thread::sleep_for(std::chrono::milliseconds(80));
    const char byte = 'x';
    EXPECT_EQ(write(fds[1], &byte, 1), 1);
  });
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(window::RunMessageLoop(), 7);
  // Joined before the descriptors are closed, as the thread writes to one of them.
  writer.join();
  EXPECT_EQ(served, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  window::RemoveWorkSource(source);
  close(fds[0]);
  close(fds[1]);
}

TEST(Application, WindowTimersFireWhileTheLoopWaitsInQt) {
  gui::EnsureApplication();
  int ticks = 0;
  WindowDescription description;
  description.class_name = "QuillarTimerWindow";
  description.style = WS_POPUP;
  const HWND window = window::CreateWindowModel(description, [&](HWND, UINT message, WPARAM, LPARAM) -> LRESULT {
    // The loop ends at the third tick, so the exact count of 3 below also shows that no further
    // tick was delivered after quitting.
    if (message == WM_TIMER && ++ticks == 3) window::PostQuitMessage(0);
    return 0;
  });
  SetTimer(window, 1, 20);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(window::RunMessageLoop(), 0);
  EXPECT_EQ(ticks, 3);
  // Three intervals of 20 ms are 60 ms; 55 leaves a little room for timer rounding, yet fails if
  // ticks come in a burst.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
  DestroyWindow(window);
}

}  // namespace

// The shell on a Wayland desktop (weston's headless back end with its X server): it runs through X, where
// its windows may place themselves, even though the desktop asks for Wayland, and a key opens its menu.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "control_names.h"
#include "driver.h"

namespace {

using namespace e2e;

TEST(Wayland, TheShellRunsThroughXAndAKeyOpensItsMenu) {
  if (const std::string missing = MissingTools(); !missing.empty()) GTEST_SKIP() << "not installed: " << missing;
  for (const char* tool : {"weston", "Xwayland"})
    if (!Installed(tool)) GTEST_SKIP() << "not installed: " << tool;
  XServer x(Manager::kWeston, "1366x768");
  Quillar quillar(x, TestRoot("data"));
  quillar.WaitForStart();
  // The frame is an X window the desktop's X server shows.
  const Listing started = quillar.WaitFor(
      [](const Listing& l) { return l.TopLevel("Quillar") && l.TopLevel("Quillar")->x_window; }, "the frame on X");
  // Weston's X window manager does not answer _NET_ACTIVE_WINDOW; the frame has the keyboard once it is
  // mapped, so the request is only tried briefly.
  ActivateWindow(x, started.TopLevel("Quillar")->x_window, Patience(2000));
  x.Key("space");
  const Listing menu = quillar.WaitForWindow("Menü");
  quillar.Settled();
  x.Screenshot(ShotName("frame"), started.TopLevel("Quillar")->x_window);
  x.Screenshot(ShotName("menu"), menu.TopLevel("Menü")->x_window);
  EXPECT_NE(0u, menu.TopLevel("Menü")->x_window);
  // The frame is maximised by the window manager alone. Weston's window manager frames it but announces no
  // frame extents: taken for no window manager, it got the program's own rectangle, which ends a maximise,
  // and was maximised again, over and over, each time with the frame drawn anew (under load that many
  // buffers' descriptors ended the X server). The manager may still report the state before the maximise
  // once it has framed the window, and the host then asks for the maximise once more.
  char frame[64];
  std::snprintf(frame, sizeof frame, "maximised by the host: x=0x%lx", started.TopLevel("Quillar")->x_window);
  EXPECT_EQ(0, quillar.TraceCount(frame)) << quillar.Trace();
  // Beenden ends it. Weston 10's X server exits as the program ends (code 6 in weston's log), which the
  // program hears as a broken connection: its exit code tells nothing here.
  quillar.ClickControl("Menü", IDC_MENU_EXIT);
  quillar.WaitForExit();
}

}  // namespace

/*
 * Checks the C calls of the progress bar against the presenter they drive and the window each bar
 * has. Most tests install a RecordingPresenter for their own duration, make the calls and compare
 * what it recorded with what the calls answered. The stack of bars, the stop request and the menu
 * mode are shared by the whole process, so each test closes its bars and the menu test clears its
 * flag. A stop request left over does no harm, as opening an outermost bar clears it.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "progress/recording_presenter.h"
#include "win/export_guard.h"
#include "win/interaction.h"
#include "window/messages.h"
#include "window/window_model.h"

TEST(ProgressBar, PresenterSeesOpenMoveAndClose) {
  progress::RecordingPresenter bar;
  // The owner 7 is passed on only if it names an existing window; otherwise the bar opens without
  // an owner.
  KDProgressBarInit(7, 0, "Sichern", "Lese:");
  EXPECT_EQ(1, progress::OpenBars());
  EXPECT_EQ(0, KDProgressBarSet(40, "Datei"));
  EXPECT_EQ(0, KDProgressBarSet(140, nullptr));  // positions stay within 0 to 100
  EXPECT_EQ(0, KDProgressBarSet(-5, ""));
  KDProgressBarSetDoText("weiter");
  KDProgressBarDestroy();
  // It must not reach the presenter either: the events below hold a single "close".
  KDProgressBarDestroy();  // a second close finds no bar and does nothing
  EXPECT_EQ(0, progress::OpenBars());
  // 140 is clamped to 100 and -5 to 0 before the presenter sees them.
  EXPECT_EQ((std::vector<int>{40, 100, 0}), bar.positions);
  EXPECT_EQ((std::vector<std::string>{"open Sichern|Lese:", "text weiter", "close"}), bar.events);
}

// The bar is a window while it is open; a bar opened over another stacks on it and the handle names the
// topmost one.
TEST(ProgressBar, EachBarIsAWindowAndASecondBarStacksOnTheFirst) {
  progress::RecordingPresenter bar;
  EXPECT_EQ(0u, KDGetProgressBarWindowHandle());
  KDProgressBarInit(0, 0, "Aussen", "");
  const HWND outer = KDGetProgressBarWindowHandle();
  ASSERT_NE(0u, outer);
  EXPECT_TRUE(IsWindow(outer));
  EXPECT_EQ(progress::kBarClass, GetWindowClassName(outer));
  EXPECT_EQ("Aussen", GetWindowTitle(outer));
  // This call takes a caption only; the presenter gets an empty description.
  KDProgressBarInitFW(0, 1, 0, "Innen");
  const HWND inner = KDGetProgressBarWindowHandle();
  EXPECT_NE(outer, inner);
  EXPECT_EQ(2, progress::OpenBars());
  KDProgressBarDestroy();
  EXPECT_FALSE(IsWindow(inner));
  EXPECT_EQ(outer, KDGetProgressBarWindowHandle());
  KDProgressBarDestroy();
  EXPECT_FALSE(IsWindow(outer));
  EXPECT_EQ(0u, KDGetProgressBarWindowHandle());
  // Both windows are gone by now; the recorded handles still show that each bar was opened once,
  // the outer first.
  EXPECT_EQ((std::vector<HWND>{outer, inner}), bar.bars);
}

// Once the user asked to stop, every move answers non-zero until the reset; a new outermost bar starts
// without the request.
TEST(ProgressBar, AStopRequestHoldsUntilTheReset) {
  struct Case {
    const char* name;
    // Gets the bar's window and sends it the message by which a user would ask to stop.
    void (*ask)(HWND bar);
  };
  const Case cases[] = {
      {"the cancel button", [](HWND bar) { SendMessage(bar, WM_COMMAND, IDCANCEL, 0); }},
      {"the close box", [](HWND bar) { SendMessage(bar, WM_CLOSE, 0, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // With stop_at left at -1 the presenter does not ask to stop, so a non-zero answer can only
    // come from the window's handler.
    progress::RecordingPresenter bar;
    KDProgressBarInit(0, 0, "Laden", "");
    EXPECT_EQ(0, KDProgressBarSet(10, ""));
    c.ask(KDGetProgressBarWindowHandle());
    EXPECT_TRUE(IsWindow(KDGetProgressBarWindowHandle())) << "the bar stays until the caller closes it";
    EXPECT_NE(0, KDProgressBarSet(20, ""));
    EXPECT_NE(0, KDProgressBarSet(30, ""));
    KDProgressBarResetAbort();
    EXPECT_EQ(0, KDProgressBarSet(40, ""));
    // This request is not reset; opening "Wieder" as the outermost bar has to clear it.
    c.ask(KDGetProgressBarWindowHandle());
    KDProgressBarDestroy();
    KDProgressBarInit(0, 0, "Wieder", "");
    EXPECT_EQ(0, KDProgressBarSet(10, ""));
    KDProgressBarDestroy();
  }
}

TEST(ProgressBar, StopRequestOfThePresenterReachesTheCaller) {
  progress::RecordingPresenter bar;
  bar.stop_at = 50;
  KDProgressBarInitFW(0, 1, 0, "Kopieren");
  EXPECT_EQ(0, KDProgressBarSet(49, ""));
  EXPECT_NE(0, KDProgressBarSet(50, ""));
  // 10 lies below stop_at, so Move returns false here; the answer comes from the request stored at
  // 50.
  EXPECT_NE(0, KDProgressBarSet(10, "")) << "the request holds";
  // A bar stacked on it keeps the outer loop's request.
  KDProgressBarInit(0, 0, "Innen", "");
  // The request is cleared on opening only when no other bar is open, so the inner loop is told to
  // stop too.
  EXPECT_NE(0, KDProgressBarSet(1, ""));
  KDProgressBarDestroy();
  KDProgressBarDestroy();
}

// With no presenter installed the trace presenter takes the moves, and its Move returns false.
TEST(ProgressBar, WithoutPresenterNeverStops) {
  KDProgressBarInit(0, 0, "t", "x");
  for (int p = 0; p <= 100; p += 25) EXPECT_EQ(0, KDProgressBarSet(p, "x"));
  KDProgressBarDestroy();
  // Without a bar the call answers 0 before it turns to a presenter.
  EXPECT_EQ(0, KDProgressBarSet(10, "no bar open"));
}

TEST(ProgressBar, TheMenuModeIsAFlagOfItsOwn) {
  EXPECT_FALSE(progress::MenuMode());
  KDProgressBarSetFromMenu();
  EXPECT_TRUE(progress::MenuMode());
  KDProgressBarInit(0, 0, "t", "x");
  KDProgressBarDestroy();
  EXPECT_TRUE(progress::MenuMode()) << "bars come and go in menu mode";
  KDProgressBarResetFromMenu();
  EXPECT_FALSE(progress::MenuMode());
}

namespace {

// A display whose bar fails while it moves.
class FailingPresenter : public progress::RecordingPresenter {
 public:
  // Only moving fails; opening and closing still record, so the test can close the bar as usual.
  bool Move(HWND, int, const char*) override { throw std::runtime_error("no display"); }
};

// Global because the reporter is a plain function with no object to write to.
std::string failed_export;
void NoteFailure(const char* library, const char* export_name, const std::exception* error) {
  failed_export = std::string(library) + "::" + export_name + ": " + (error ? error->what() : "");
}

}  // namespace

// The export guard catches what Move throws, reports it and answers 0, so the caller's loop goes
// on.
TEST(ProgressBar, ABarThatFailsNeverStopsTheWorkAndReportsItsExport) {
  FailingPresenter bar;
  win::SetExportFailureReporter(NoteFailure);
  KDProgressBarInit(0, 0, "Sichern", "Lese:");
  EXPECT_EQ(0, KDProgressBarSet(40, "Datei"));
  // Taken out before the check, so that later tests do not report into failed_export.
  win::SetExportFailureReporter(nullptr);
  EXPECT_EQ("libplatform_progress.so::KDProgressBarSet: no display", failed_export);
  // The failed move left the bar open, and it still has to be closed.
  KDProgressBarDestroy();
  EXPECT_EQ(0, progress::OpenBars());
}

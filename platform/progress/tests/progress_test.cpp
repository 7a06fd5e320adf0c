#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "progress/recording_presenter.h"
#include "win/export_guard.h"

TEST(ProgressBar, PresenterSeesOpenMoveAndClose) {
  progress::RecordingPresenter bar;
  KDProgressBarInit(7, 0, "Sichern", "Lese:");
  EXPECT_EQ(1, progress::OpenBars());
  EXPECT_EQ(0, KDProgressBarSet(40, "Datei"));
  EXPECT_EQ(0, KDProgressBarSet(140, nullptr));  // positions stay within 0 to 100
  KDProgressBarSetDoText("weiter");
  KDProgressBarDestroy();
  KDProgressBarDestroy();  // a second close finds no bar and does nothing
  EXPECT_EQ(0, progress::OpenBars());
  EXPECT_EQ((std::vector<int>{40, 100}), bar.positions);
  EXPECT_EQ((std::vector<std::string>{"open Sichern|Lese:", "text weiter", "close"}), bar.events);
}

TEST(ProgressBar, StopRequestReachesTheCaller) {
  progress::RecordingPresenter bar;
  bar.stop_at = 50;
  KDProgressBarInitFW(0, 1, 0, "Kopieren");
  EXPECT_EQ(0, KDProgressBarSet(49, ""));
  EXPECT_NE(0, KDProgressBarSet(50, ""));
  KDProgressBarDestroy();
}

TEST(ProgressBar, WithoutPresenterNeverStops) {
  KDProgressBarInit(0, 0, "t", "x");
  for (int p = 0; p <= 100; p += 25) EXPECT_EQ(0, KDProgressBarSet(p, "x"));
  KDProgressBarDestroy();
  EXPECT_EQ(0, KDProgressBarSet(10, "no bar open"));
}

namespace {

// A display whose bar fails while it moves.
class FailingPresenter : public progress::RecordingPresenter {
 public:
  bool Move(int, const char*) override { throw std::runtime_error("no display"); }
};

std::string failed_export;
void NoteFailure(const char* library, const char* export_name, const std::exception* error) {
  failed_export = std::string(library) + "::" + export_name + ": " + (error ? error->what() : "");
}

}  // namespace

TEST(ProgressBar, ABarThatFailsNeverStopsTheWorkAndReportsItsExport) {
  FailingPresenter bar;
  win::SetExportFailureReporter(NoteFailure);
  KDProgressBarInit(0, 0, "Sichern", "Lese:");
  EXPECT_EQ(0, KDProgressBarSet(40, "Datei"));
  win::SetExportFailureReporter(nullptr);
  EXPECT_EQ("libplatform_progress.so::KDProgressBarSet: no display", failed_export);
  KDProgressBarDestroy();
  EXPECT_EQ(0, progress::OpenBars());
}

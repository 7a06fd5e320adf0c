#pragma once
// What the plan module's benchmarks share: the message loop run until the display is in step, and the
// database opened on the benchmark's own data root.

#include <QCoreApplication>

#include "brunok/engine.h"
#include "brunok/startup.h"
#include "gui_display/application.h"
#include "gui_display/display_host.h"
#include "tamsil/tamsil.h"
#include "window/message_loop.h"

namespace velmo_bench {

inline void Pump() {
  for (int i = 0; i < 10 && window::ProcessPendingWork() > 0; ++i) {
  }
  window::DispatchPaints();
  gui::SyncDisplay();
  QCoreApplication::processEvents();
}

// The data root is bench_root.c's, made before the libraries read their settings. False when the
// database does not open.
inline bool OpenDatabase() {
  gui::EnsureApplication();
  KTSetEndOnBDEError(0);
  if (KLBDEInit(1, 1) != 1) return false;
  BrunokInstallTemplates();
  return BrunokCreateMissingTables() == 1;
}

}  // namespace velmo_bench

#pragma once
// The entry of the benchmarks that need a Qt application (drawing, widgets): offscreen unless the caller
// chose a platform.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/windows/MessageBox.h"
#include "util/windows/ProgressDlg.h"

inline int RunBenchmarksWithQt(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  vn::InstallWindowMessageBoxes();
  vn::InstallWaitWindows();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

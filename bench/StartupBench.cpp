// Start-up of the program, offscreen: the application object, the document, the main frame with its menu
// bar, four toolbars, status bar and splash window, the view, and everything up to the first paint of the
// main window. The cold start also makes the Qt application (font database, platform); the warm start
// measures the program's own part with the Qt application already running.
#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/FrameDocOps.h"
#include "app/MainFrame.h"
#include "app/PuxApp.h"
#include "document/MapViewWindow.h"
#include "document/PuxDoc.h"
#include "platform/DesktopOpener.h"

namespace {

char g_programName[] = "veldenoka";

// Notes the map view's first paint.
class FirstPaintWatch : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return QObject::eventFilter(watched, event);
  }
  bool painted = false;
};

// Starts the program and runs its events until the map view has painted once.
void StartToFirstPaint(benchmark::State& state) {
  int argc = 1;
  char* argv[] = {g_programName, nullptr};
  CPuxApp app(argc, argv);
  if (!app.InitInstance()) {
    state.SkipWithError("start-up failed");
    return;
  }
  // Paint events are delivered by the event loop, after start-up has returned.
  FirstPaintWatch watch;
  app.View()->Widget()->installEventFilter(&watch);
  bool& painted = watch.painted;
  // Bounded: an offscreen window paints within a few passes of the event loop.
  for (int pass = 0; pass < 1000 && !painted; ++pass) QCoreApplication::processEvents(QEventLoop::AllEvents);
  if (!painted) state.SkipWithError("no paint");
  app.View()->Widget()->removeEventFilter(&watch);
  state.PauseTiming();
  app.ExitInstance();
  state.ResumeTiming();
}

void BM_ColdStartToFirstPaint(benchmark::State& state) {
  for (auto _ : state) StartToFirstPaint(state);
}
BENCHMARK(BM_ColdStartToFirstPaint)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_StartToFirstPaint(benchmark::State& state) {
  static int argc = 1;
  static char* argv[] = {g_programName, nullptr};
  static QApplication qapp(argc, argv);
  for (auto _ : state) StartToFirstPaint(state);
}
BENCHMARK(BM_StartToFirstPaint)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The profile and the association files go to private folders; no desktop tool is started.
  std::string base = "/tmp/veldenoka-bench-XXXXXX";
  std::vector<char> folder(base.begin(), base.end());
  folder.push_back('\0');
  if (!mkdtemp(folder.data())) return 1;
  const std::string root(folder.data());
  setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
  setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
  vn::SetOpenSink([](const vn::OpenRequest&) { return true; });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(root, ignored);
  return 0;
}

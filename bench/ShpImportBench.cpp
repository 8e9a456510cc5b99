// The world shorelines (VN_WORLD_LINES naming world_h_lines.shp: 164,441 lines, 1,949,580 vertices in degrees)
// imported as a user layer through the latitude/longitude Shapefile import: read with its table, built into
// the user layer, its table mapped onto nothing, appended to a document. Skipped without the file.
// `bench_ShpImportBench --import <shp>` imports a file once and ends, so bench/import-vs-gdal can time the
// whole process beside `ogr2ogr -f Memory`.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>

#include "BenchQtMain.h"
#include "WorldLines.h"
#include "document/PuxDoc.h"
#include "gui/imports/GuiImportsUi.h"
#include "layer/PuxData.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"

namespace {

void BM_ShpImportWorldLines(benchmark::State& state) {
  const char* path = worldlines::Path();
  if (!path) {
    state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
    return;
  }
  // The table dialog takes its first answers.
  const ScopedGuiImportsUi importsUi;
  vn::CDialog::SetModalHook([](vn::CDialog& d) { d.PressOK(); });
  int lines = 0;
  for (auto _ : state) {
    CPuxDoc doc;
    if (!doc.ImportShpLatLon({path})) {
      state.SkipWithError("the import added nothing");
      return;
    }
    lines = doc.UserLayers().front()->GetLineCount();
  }
  vn::CDialog::SetModalHook(nullptr);
  state.counters["lines"] = lines;
}

}  // namespace

BENCHMARK(BM_ShpImportWorldLines)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  if (argc == 3 && std::strcmp(argv[1], "--import") == 0) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const ScopedGuiImportsUi importsUi;
    vn::CDialog::SetModalHook([](vn::CDialog& d) { d.PressOK(); });
    auto* doc = new CPuxDoc();  // never destroyed: its destructor writes the profile
    const int lines = doc->ImportShpLatLon({argv[2]}) ? doc->UserLayers().front()->GetLineCount() : 0;
    std::printf("%d lines\n", lines);
    return lines > 0 ? 0 : 1;
  }
  return RunBenchmarksWithQt(argc, argv);
}

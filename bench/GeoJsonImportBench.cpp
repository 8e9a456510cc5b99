// Importing a GeoJSON FeatureCollection of 1,000,000 points through the document, as the import menu does:
// the read, the parse, the point layer and its joined table of two properties. VN_GEOJSON_BENCH_FILE names
// the file to use (written when it does not exist), so that other readers can be timed on the same bytes.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchQtMain.h"
#include "document/GenLayerFactory.h"
#include "document/PuxDoc.h"
#include "platform/files/FileSys.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"

namespace {

constexpr int kGeoJsonBenchPoints = 1000000;

bool GeoJsonBenchExists(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

// Points on a 1000 x 1000 grid around Tokyo, each with a name and a height.
const std::string& GeoJsonBenchFile() {
  static const std::string path = [] {
    const char* given = std::getenv("VN_GEOJSON_BENCH_FILE");
    const std::string p = given && *given ? given : vn::PrivateTempFolder() + "bench-points.geojson";
    if (GeoJsonBenchExists(p)) return p;
    FILE* f = std::fopen(p.c_str(), "wb");
    if (!f) return std::string();
    std::fputs("{\"type\":\"FeatureCollection\",\"features\":[\n", f);
    for (int i = 0; i < kGeoJsonBenchPoints; ++i) {
      std::fprintf(f,
                   "{\"type\":\"Feature\",\"properties\":{\"name\":\"p%d\",\"height\":%.1f},"
                   "\"geometry\":{\"type\":\"Point\",\"coordinates\":[%.7f,%.7f]}}%s\n",
                   i, 10.0 + i % 500 * 0.5, 139.7 + (i / 1000) * 1e-4, 35.6 + (i % 1000) * 1e-4,
                   i + 1 < kGeoJsonBenchPoints ? "," : "");
    }
    std::fputs("]}\n", f);
    if (std::fclose(f) != 0) return std::string();
    return p;
  }();
  return path;
}

// One document for the run: no window, the document's own layer factory, every message answered at once.
CPuxDoc& GeoJsonBenchDoc() {
  static CPuxDoc& doc = [] () -> CPuxDoc& {
    vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
    vn::CDialog::SetModalHook([](vn::CDialog& d) { d.EndDialog(vn::IDCANCEL); });
    static GenLayerFactory factory;
    auto* d = new CPuxDoc();  // never destroyed: its destructor writes the profile
    d->SetUserLayerFactory(&factory);
    return *d;
  }();
  return doc;
}

void BM_GeoJsonImportPoints(benchmark::State& state) {
  if (GeoJsonBenchFile().empty()) return state.SkipWithError("cannot write the file");
  CPuxDoc& doc = GeoJsonBenchDoc();
  for (auto _ : state) {
    if (!doc.ImportGeoJson({GeoJsonBenchFile()})) state.SkipWithError("import failed");
    const auto* g = doc.UserLayers().empty() ? nullptr : dynamic_cast<const Gen*>(doc.UserLayers().front());
    if (!g || g->GetRecordCount() != kGeoJsonBenchPoints || g->JoinedRows().size() != kGeoJsonBenchPoints) {
      state.SkipWithError("wrong layer");
    }
    state.PauseTiming();
    doc.CloseAllLayers();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kGeoJsonBenchPoints);
}
BENCHMARK(BM_GeoJsonImportPoints)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }

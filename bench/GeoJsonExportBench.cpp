// Exporting a point layer of 1,000,000 points (pseudo-random, the same on every run) as GeoJSON with its
// UserID as the one property.
//
//   bench_GeoJsonExportBench                        Google Benchmark: Gen::ExportGeoJson of that layer
//   bench_GeoJsonExportBench --make-shp <path.shp>  writes the same points as a Shapefile (to time another
//                                                   converter on the same data)
//   bench_GeoJsonExportBench --export <out>         one export; prints its time
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"

namespace {

// Times the export of one generated point layer, either under Google Benchmark or as a single
// command-line run. Both paths first route message boxes to a sink that answers them, then fill a
// fresh Gen with the same points, so their figures refer to equal data. main picks the path from
// the first argument.
constexpr int kPoints = 1000000;

// A xorshift generator with a fixed seed, so each new instance repeats the same sequence. The
// state must not be zero, or it would stay zero. Unit keeps the top 53 bits and scales them by
// 2^-53, giving a double from 0 up to but not including 1.
struct GeoJsonBenchRandom {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  double Unit() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<double>(state >> 11) * (1.0 / 9007199254740992.0);
  }
};

void MakePointLayer(Gen& g) {
  GeoJsonBenchRandom rnd;
  g.SetGeomType(GEOM_POINT);
  g.SetCoordSystem(COORD_LATLON);
  g.ReservePoints(kPoints);
  g.Attributes().reserve(kPoints + 1);
  // One record goes in ahead of the points, so a point's userId is also its index here: point 0
  // has userId 1 and record 1.
  g.Attributes().push_back(std::make_unique<GENATR>());
  for (int i = 0; i < kPoints; ++i) {
    GENPNT* p = g.Points().Append();
    p->userId = i + 1;
    p->x = 122.0 + 32.0 * rnd.Unit();
    p->y = 20.0 + 26.0 * rnd.Unit();
    p->color = 255;
    p->mark = 1;
    g.Attributes().push_back(std::make_unique<GENATR>());
  }
  g.UpdateExtent();
}

void QuietExportBoxes() {
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
}

void BM_ExportGeoJsonPoints(benchmark::State& state) {
  QuietExportBoxes();
  Gen g;
  MakePointLayer(g);
  const std::string out = vn::PrivateTempFolder() + "points.geojson";
  for (auto _ : state) {
    if (g.ExportGeoJson(out.c_str(), {0}, {}) != FR_SUCCESS) state.SkipWithError("export failed");
  }
  state.SetItemsProcessed(state.iterations() * kPoints);
  // The size is read once after the loop, as each iteration exports the same layer to the same
  // path.
  state.SetBytesProcessed(state.iterations() * vn::FileSize(out.c_str()));
}
BENCHMARK(BM_ExportGeoJsonPoints)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int RunExportCommand(int argc, char** argv) {
  QuietExportBoxes();
  const std::string command = argv[1];
  Gen g;
  MakePointLayer(g);
  if (command == "--make-shp" && argc == 3) return g.ExportShp(argv[2], 0) == FR_SUCCESS ? 0 : 1;
  if (command == "--export" && argc == 3) {
    // The clock starts after the layer is built, so only the export is measured.
    const auto start = std::chrono::steady_clock::now();
    const FileResult r = g.ExportGeoJson(argv[2], {0}, {});
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("export %.3f s, result %d\n", seconds, static_cast<int>(r));
    return r == FR_SUCCESS ? 0 : 1;
  }
  std::fprintf(stderr, "usage: %s [--make-shp <path.shp> | --export <out>]\n", argv[0]);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  // Options starting with --benchmark fall through to the library; another double-dash option,
  // even an unknown one, goes to RunExportCommand, which returns 2 after printing the usage.
  if (argc > 1 && argv[1][0] == '-' && argv[1][1] == '-' && std::string(argv[1]).rfind("--benchmark", 0) != 0) {
    return RunExportCommand(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

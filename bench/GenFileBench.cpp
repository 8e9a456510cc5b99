// Reading and saving a user layer the size of the world's shorelines as one line layer: 164,441 lines with
// 1,949,580 vertices (pseudo-random, the same on every run), an 88 MB ".gen" with its ".csv".
//
//   bench_GenFileBench                       Google Benchmark: Gen::Read and Gen::Write of that layer
//   bench_GenFileBench --make <folder>       writes the pair as <folder>/world.gen and world.csv
//   bench_GenFileBench --from-shp <shp> <gen>  writes the lines of a PolyLine Shapefile as a ".gen" pair, each
//                                            part a line numbered by its record (to compare the reader with
//                                            other readers of the same lines)
//   bench_GenFileBench --read <path>         one Gen::Read, for measuring a whole process (/usr/bin/time -v);
//                                            prints the read's own time
//   bench_GenFileBench --write <in> <out>    reads <in>, then one Gen::Write to <out>; prints the save's time
//
// With VN_BENCH_KEEP_MEMORY set, freed memory stays with the process, so that repeated reads measure the
// reader's own work rather than the system's cost of handing out fresh pages (high on some virtual
// machines).
#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "formats/shapefile/Shp.h"
#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"

namespace {

constexpr int kLines = 164441;
constexpr int kVertices = 1949580;

struct Random {
  std::uint64_t state = 0x9E3779B97F4A7C15ull;
  std::uint64_t Next() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }
  double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
};

// Lines of 2 to 21 vertices (evened out to the total), each a random walk somewhere on the globe.
void MakeWorldLayer(Gen& g) {
  Random rnd;
  std::vector<int> sizes(kLines);
  long long total = 0;
  for (int& s : sizes) {
    s = 2 + static_cast<int>(rnd.Next() % 20);
    total += s;
  }
  while (total != kVertices) {
    int& s = sizes[rnd.Next() % kLines];
    if (total < kVertices && s < 40) {
      ++s;
      ++total;
    } else if (total > kVertices && s > 2) {
      --s;
      --total;
    }
  }
  g.SetGeomType(GEOM_LINE);
  g.ReserveLines(kLines);
  g.Attributes().push_back(std::make_unique<GENATR>());
  for (int i = 0; i < kLines; ++i) {
    GENARC* a = g.Lines().Append();
    a->userId = i + 1;
    a->color = 0xC0C0C0;
    double x = -180.0 + 360.0 * rnd.Unit();
    double y = -80.0 + 160.0 * rnd.Unit();
    a->points.reserve(static_cast<std::size_t>(sizes[i]));
    for (int k = 0; k < sizes[i]; ++k) {
      a->points.push_back(MapPoint{x, y});
      x += (rnd.Unit() - 0.5) * 0.01;
      y += (rnd.Unit() - 0.5) * 0.01;
    }
    a->extent = {a->points[0].x, a->points[0].y, a->points[0].x, a->points[0].y};
    for (const MapPoint& p : a->points) {
      a->extent.xmin = std::min(a->extent.xmin, p.x);
      a->extent.ymin = std::min(a->extent.ymin, p.y);
      a->extent.xmax = std::max(a->extent.xmax, p.x);
      a->extent.ymax = std::max(a->extent.ymax, p.y);
    }
    g.Attributes().push_back(std::make_unique<GENATR>());
  }
  g.UpdateExtent();
}

// The pair the benchmarks read: the one named by VN_GEN_BENCH_FILE, else one made once in the private
// temporary folder.
const std::string& WorldFile() {
  static const std::string path = [] {
    if (const char* given = std::getenv("VN_GEN_BENCH_FILE")) return std::string(given);
    std::string file = vn::PrivateTempFolder() + "world.gen";
    Gen g;
    MakeWorldLayer(g);
    if (g.Write(file.c_str()) != FR_SUCCESS) std::fprintf(stderr, "cannot write %s\n", file.c_str());
    return file;
  }();
  return path;
}

void QuietBoxes() {
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
}

void BM_GenRead(benchmark::State& state) {
  QuietBoxes();
  const std::string& path = WorldFile();
  for (auto _ : state) {
    Gen g;
    if (g.Read(path.c_str()) != FR_SUCCESS) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(g.GetLineCount());
  }
  state.SetBytesProcessed(state.iterations() * vn::FileSize(path.c_str()));
}
BENCHMARK(BM_GenRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

// What a read leaves for later: the lengths, taken when the attribute list, a query, a classification or
// a save first asks for them.
void BM_GenMeasuresOnFirstAsk(benchmark::State& state) {
  QuietBoxes();
  const std::string& path = WorldFile();
  for (auto _ : state) {
    state.PauseTiming();
    auto g = std::make_unique<Gen>();
    if (g->Read(path.c_str()) != FR_SUCCESS) state.SkipWithError("read failed");
    state.ResumeTiming();
    g->EnsureMeasures();
    state.PauseTiming();
    g.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_GenMeasuresOnFirstAsk)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

void BM_GenWrite(benchmark::State& state) {
  QuietBoxes();
  Gen g;
  if (g.Read(WorldFile().c_str()) != FR_SUCCESS) state.SkipWithError("read failed");
  const std::string out = vn::PrivateTempFolder() + "saved.gen";
  for (auto _ : state) {
    if (g.Write(out.c_str()) != FR_SUCCESS) state.SkipWithError("write failed");
  }
  state.SetBytesProcessed(state.iterations() * vn::FileSize(out.c_str()));
}
BENCHMARK(BM_GenWrite)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

int RunCommand(int argc, char** argv) {
  QuietBoxes();
  const std::string command = argv[1];
  if (command == "--make" && argc == 3) {
    Gen g;
    MakeWorldLayer(g);
    const std::string file = std::string(argv[2]) + "/world.gen";
    return g.Write(file.c_str()) == FR_SUCCESS ? 0 : 1;
  }
  if (command == "--from-shp" && argc == 4) {
    Shp shp;
    if (shp.Read(argv[2], false) != FR_SUCCESS) return 1;
    Gen g;
    g.SetGeomType(GEOM_LINE);
    g.ReserveLines(shp.PartCount());
    for (int i = 1; i <= shp.PartCount(); ++i) {
      const ShpPart& part = shp.Part(i);
      GENARC* a = g.Lines().Append();
      a->userId = part.record;
      a->color = 0xC0C0C0;
      a->points.assign(part.points.begin(), part.points.end());
      a->UpdateExtent();
    }
    g.AppendAttributeRecords(g.Lines().Count());
    g.UpdateExtent();
    return g.Write(argv[3]) == FR_SUCCESS ? 0 : 1;
  }
  if (command == "--read" && argc == 3) {
    Gen g;
    const auto start = std::chrono::steady_clock::now();
    const FileResult r = g.Read(argv[2]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("read %d lines in %.3f s, result %d\n", g.GetLineCount(), seconds, static_cast<int>(r));
    return r == FR_SUCCESS ? 0 : 1;
  }
  if (command == "--write" && argc == 4) {
    Gen g;
    if (g.Read(argv[2]) != FR_SUCCESS) return 1;
    const auto start = std::chrono::steady_clock::now();
    const FileResult r = g.Write(argv[3]);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("write %.3f s, result %d\n", seconds, static_cast<int>(r));
    return r == FR_SUCCESS ? 0 : 1;
  }
  std::fprintf(stderr, "usage: %s [--make <folder> | --from-shp <shp> <gen> | --read <path> | --write <in> <out>]\n", argv[0]);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("VN_BENCH_KEEP_MEMORY")) {
    mallopt(M_MMAP_MAX, 0);
    mallopt(M_TRIM_THRESHOLD, INT_MAX);
  }
  if (argc >= 2 && std::strncmp(argv[1], "--", 2) == 0 && std::strncmp(argv[1], "--benchmark", 11) != 0) {
    return RunCommand(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

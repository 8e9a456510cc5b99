// A Shapefile of 500,000 polygons (one ring of five points each, an integer and a text field) opened as an
// editable layer: read with its DBF table into the user layer, label points placed, brought to display
// coordinates. The reference is GDAL copying the same set into memory (`ogr2ogr -f Memory`), timed as a
// whole process; it is skipped when ogr2ogr is not installed.
//
// `bench_GenExOpenBench --write <base>` writes base.shp, .shx, .dbf and .prj; `--open <path>` opens a file
// once and ends, for timing the whole process. With VN_GENEX_BENCH_FILE set the benchmarks open that file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "BenchQtMain.h"
#include "layer/LayerDisplayConversion.h"
#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/GenEx.h"

namespace {

constexpr int kGenExBenchPolygons = 500000;

void GenExBenchBe32(std::string& out, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  out += static_cast<char>(u >> 24);
  out += static_cast<char>(u >> 16);
  out += static_cast<char>(u >> 8);
  out += static_cast<char>(u);
}

void GenExBenchLe(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
}

void GenExBenchLeDouble(std::string& out, double d) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &d, 8);
  GenExBenchLe(out, bits, 8);
}

std::string GenExBenchHeader(std::int32_t words) {
  std::string h;
  GenExBenchBe32(h, 9994);
  h += std::string(20, '\0');
  GenExBenchBe32(h, words);
  GenExBenchLe(h, 1000, 4);
  GenExBenchLe(h, 5, 4);
  for (double v : {122.0, 24.0, 146.0, 46.0}) GenExBenchLeDouble(h, v);
  h += std::string(32, '\0');
  return h;
}

// Parcels on a grid over Japan's extent: clockwise rings of five points, about 1 km across.
bool GenExBenchWrite(const std::string& base) {
  std::string body, index, dbf;
  body.reserve(static_cast<std::size_t>(kGenExBenchPolygons) * 136);
  constexpr int kColumns = 1000;
  constexpr double kSize = 0.01;
  std::int32_t offsetWords = 50;
  for (int i = 0; i < kGenExBenchPolygons; ++i) {
    const double x = 125.0 + (i % kColumns) * 0.02;
    const double y = 26.0 + (i / kColumns) * 0.02 * 0.04;
    const double ring[5][2] = {{x, y}, {x, y + kSize}, {x + kSize, y + kSize}, {x + kSize, y}, {x, y}};
    const std::int32_t contentWords = (44 + 4 + 16 * 5) / 2;
    GenExBenchBe32(index, offsetWords);
    GenExBenchBe32(index, contentWords);
    GenExBenchBe32(body, i + 1);
    GenExBenchBe32(body, contentWords);
    GenExBenchLe(body, 5, 4);
    for (double v : {x, y, x + kSize, y + kSize}) GenExBenchLeDouble(body, v);
    GenExBenchLe(body, 1, 4);
    GenExBenchLe(body, 5, 4);
    GenExBenchLe(body, 0, 4);
    for (const auto& p : ring) {
      GenExBenchLeDouble(body, p[0]);
      GenExBenchLeDouble(body, p[1]);
    }
    offsetWords += 4 + contentWords;
  }
  // The table: "ID" N(9) and "NAME" C(12).
  const int recordLength = 1 + 9 + 12;
  dbf += std::string("\x03\x7D\x01\x02", 4);
  GenExBenchLe(dbf, kGenExBenchPolygons, 4);
  GenExBenchLe(dbf, 32 + 2 * 32 + 1, 2);
  GenExBenchLe(dbf, recordLength, 2);
  dbf += std::string(20, '\0');
  auto descriptor = [&dbf](const char* name, char type, int length) {
    std::string d(32, '\0');
    d.replace(0, std::strlen(name), name);
    d[11] = type;
    d[16] = static_cast<char>(length);
    dbf += d;
  };
  descriptor("ID", 'N', 9);
  descriptor("NAME", 'C', 12);
  dbf += '\x0D';
  dbf.reserve(dbf.size() + static_cast<std::size_t>(kGenExBenchPolygons) * recordLength + 1);
  char row[32];
  for (int i = 0; i < kGenExBenchPolygons; ++i) {
    std::snprintf(row, sizeof row, " %9d%-12s", i + 1, ("lot" + std::to_string(i % 9973)).c_str());
    dbf.append(row, static_cast<std::size_t>(recordLength));
  }
  dbf += '\x1A';
  auto save = [](const std::string& path, const std::string& head, const std::string& rest) {
    FILE* f = vn::OpenFile(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(head.data(), 1, head.size(), f) == head.size() &&
                    std::fwrite(rest.data(), 1, rest.size(), f) == rest.size();
    return std::fclose(f) == 0 && ok;
  };
  const std::string prj =
      "GEOGCS[\"GCS_JGD_2011\",DATUM[\"D_JGD_2011\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  return save(base + ".shp", GenExBenchHeader(offsetWords), body) &&
         save(base + ".shx", GenExBenchHeader(static_cast<std::int32_t>(50 + index.size() / 2)), index) &&
         save(base + ".dbf", dbf, "") && save(base + ".prj", prj, "");
}

const std::string& GenExBenchPath() {
  static const std::string path = [] {
    if (const char* given = std::getenv("VN_GENEX_BENCH_FILE")) return std::string(given);
    const std::string base = vn::PrivateTempFolder() + "parcels";
    GenExBenchWrite(base);
    return base + ".shp";
  }();
  return path;
}

// What the document's user-layer opener does with a Shapefile to edit: read, bring to display coordinates.
std::unique_ptr<GenEx> GenExBenchOpen(const char* path) {
  auto layer = std::make_unique<GenEx>();
  if (layer->Read(path) != FR_SUCCESS || !ConvertLayerForDisplay(*layer, false)) return nullptr;
  return layer;
}

void BM_GenExOpenPolygons(benchmark::State& state) {
  const std::string& path = GenExBenchPath();
  int polygons = 0;
  for (auto _ : state) {
    std::unique_ptr<GenEx> layer = GenExBenchOpen(path.c_str());
    polygons = layer ? layer->GetPolygonCount() : 0;
    benchmark::DoNotOptimize(layer.get());
  }
  state.counters["polygons"] = polygons;
}

void BM_GdalMemoryPolygons(benchmark::State& state) {
  if (std::system("command -v ogr2ogr > /dev/null 2>&1") != 0) {
    state.SkipWithError("ogr2ogr is not installed");
    return;
  }
  const std::string command = "ogr2ogr -f Memory mem '" + GenExBenchPath() + "' > /dev/null 2>&1";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    if (status != 0) {
      state.SkipWithError("ogr2ogr failed");
      return;
    }
    state.SetIterationTime(took.count());
  }
}

}  // namespace

BENCHMARK(BM_GenExOpenPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalMemoryPolygons)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv) {
  // Messages go to stderr, so that a file that does not open says why.
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) {
    std::fprintf(stderr, "%s\n", r.text.c_str());
    return vn::DefaultMessageBoxAnswer(r.type);
  });
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return GenExBenchWrite(argv[2]) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    std::unique_ptr<GenEx> layer = GenExBenchOpen(argv[2]);
    if (!layer) return 1;
    std::printf("%d polygons, %d records\n", layer->GetPolygonCount(), layer->Table().GetRecordCount());
    return 0;
  }
  return RunBenchmarksWithQt(argc, argv);
}

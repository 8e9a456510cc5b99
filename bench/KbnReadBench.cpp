// Reading a base-map buildings file (BldA) of 200,000 buildings, generated once into a temporary folder:
// our reader (first-element test, parse, tables, label points) against GDAL's GML driver reading the same
// file into memory (`ogr2ogr -f Memory`, skipped without ogr2ogr). Both are wall times of the whole read;
// the GDAL figure includes starting its process (a few tens of milliseconds).
//
//   bench_KbnReadBench --write-gml <path>   only writes the generated file
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "BenchQtMain.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnData.h"
#include "platform/windows/MessageBox.h"

namespace {

constexpr int kBuildings = 200000;

// A sheet of buildings as the agency writes them: one feature per building with its lifespan, source
// level and type, a ring of 5 to 9 positions one pair a line, every 50th with a courtyard.
std::string KbnBuildingsDocument(int count) {
  std::string s;
  s.reserve(static_cast<std::size_t>(count) * 1100);
  s += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
       "<Dataset xsi:schemaLocation=\"http://fgd.gsi.go.jp/spec/2008/FGD_GMLSchema FGD_GMLSchema.xsd\" "
       "xmlns:gml=\"http://www.opengis.net/gml/3.2\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
       "xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns=\"http://fgd.gsi.go.jp/spec/2008/FGD_GMLSchema\" "
       "gml:id=\"Dataset1\">\n<description>基盤地図情報メタデータ ID=fmdid:15-3101</description>\n";
  const char* types[] = {"普通建物", "堅ろう建物", "普通無壁舎", "堅ろう無壁舎"};
  char buf[160];
  for (int i = 0; i < count; ++i) {
    const double lat = 35.0 + (i / 500) * 0.0004;
    const double lon = 139.0 + (i % 500) * 0.0004;
    const double w = 0.0001 + (i % 7) * 0.00001, h = 0.0001 + (i % 5) * 0.00001;
    std::snprintf(buf, sizeof buf, "<BldA gml:id=\"K%d\">\n", i + 1);
    s += buf;
    s += "<fid>fgoid:10-00100-11-2010-" + std::to_string(1000000 + i) + "</fid>\n";
    std::snprintf(buf, sizeof buf, "<lfSpanFr gml:id=\"K%d-1\">\n<gml:timePosition>2016-10-01</gml:timePosition>\n</lfSpanFr>\n", i + 1);
    s += buf;
    std::snprintf(buf, sizeof buf, "<devDate gml:id=\"K%d-2\">\n<gml:timePosition>2016-10-01</gml:timePosition>\n</devDate>\n", i + 1);
    s += buf;
    s += "<orgGILvl>2500</orgGILvl>\n<vis>表示</vis>\n";
    std::snprintf(buf, sizeof buf,
                  "<area>\n<gml:Surface gml:id=\"K%d-3\" srsName=\"fguuid:jgd2011.bl\">\n<gml:patches>\n"
                  "<gml:PolygonPatch>\n",
                  i + 1);
    s += buf;
    auto ring = [&](const char* side, double y0, double x0, double rw, double rh, int extra) {
      s += std::string("<gml:") + side + ">\n<gml:Ring>\n<gml:curveMember>\n<gml:Curve>\n<gml:segments>\n"
           "<gml:LineStringSegment>\n<gml:posList>\n";
      auto pos = [&](double y, double x) {
        std::snprintf(buf, sizeof buf, "%.9f %.9f\n", y, x);
        s += buf;
      };
      pos(y0, x0);
      pos(y0, x0 + rw);
      for (int k = 1; k <= extra; ++k) pos(y0 + rh * k / (extra + 1), x0 + rw + rw * 0.05 * (k % 2));
      pos(y0 + rh, x0 + rw);
      pos(y0 + rh, x0);
      pos(y0, x0);
      s += "</gml:posList>\n</gml:LineStringSegment>\n</gml:segments>\n</gml:Curve>\n</gml:curveMember>\n"
           "</gml:Ring>\n</gml:" +
           std::string(side) + ">\n";
    };
    ring("exterior", lat, lon, w, h, i % 5);
    if (i % 50 == 0) ring("interior", lat + h / 3, lon + w / 3, w / 3, h / 3, 0);
    s += "</gml:PolygonPatch>\n</gml:patches>\n</gml:Surface>\n</area>\n<type>";
    s += types[i % 4];
    s += "</type>\n</BldA>\n";
  }
  s += "</Dataset>\n";
  return s;
}

bool KbnWriteFile(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

// The generated file, removed at exit.
const std::string& KbnBenchFile() {
  static const std::string path = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "vnbench-kbn-XXXXXX").string();
    if (!mkdtemp(folder.data())) std::abort();
    const std::string p = folder + "/FG-GML-533945-BldA-20161001-0001.xml";
    if (!KbnWriteFile(p, KbnBuildingsDocument(kBuildings))) std::abort();
    static const std::string made = folder;
    std::atexit([] { std::filesystem::remove_all(made); });
    return p;
  }();
  return path;
}

void BM_KbnReadBuildings(benchmark::State& state) {
  const std::string& path = KbnBenchFile();
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  for (auto _ : state) {
    KbnData layer;
    if (layer.Read(path.c_str()) != FR_SUCCESS || layer.GetPolygonCount() != kBuildings) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(layer.Polygons().data());
  }
  state.SetItemsProcessed(state.iterations() * kBuildings);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_KbnReadBuildings)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_KbnGdalMemory(benchmark::State& state) {
  if (std::system("command -v ogr2ogr > /dev/null 2>&1") != 0) {
    state.SkipWithError("ogr2ogr is missing");
    return;
  }
  const std::string& path = KbnBenchFile();
  const std::string gfs = path.substr(0, path.size() - 4) + ".gfs";
  const std::string cmd = "ogr2ogr -f Memory /vsimem/kbn '" + path + "' > /dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("ogr2ogr failed");
      break;
    }
    // GDAL would keep a schema file beside the data and skip its first pass next time.
    std::filesystem::remove(gfs);
  }
  state.SetItemsProcessed(state.iterations() * kBuildings);
}
BENCHMARK(BM_KbnGdalMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The same buildings saved as the set's ".vnk" cache (made once, beside the GML) and read back into an
// empty set; compare with BM_KbnReadBuildings (the cache is meant to load at least ten times faster).
const std::string& KbnBenchCache() {
  static const std::string path = [] {
    const std::string& gml = KbnBenchFile();
    const std::string p = gml.substr(0, gml.size() - 4) + ".vnk";
    Kbn set(1);
    if (set.LoadXmlFiles({gml}) != 1 || set.WriteVnk(p.c_str()) != FR_SUCCESS) std::abort();
    return p;
  }();
  return path;
}

void BM_KbnReadVnkBuildings(benchmark::State& state) {
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  const std::string& path = KbnBenchCache();
  for (auto _ : state) {
    Kbn set(1);
    if (set.ReadVnk(path.c_str()) != 1 ||
        dynamic_cast<const KbnData&>(*set.GetLayers().front()).GetPolygonCount() != kBuildings) {
      state.SkipWithError("cache read failed");
      break;
    }
    benchmark::DoNotOptimize(set.GetExtent());
  }
  state.SetItemsProcessed(state.iterations() * kBuildings);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(path)));
}
BENCHMARK(BM_KbnReadVnkBuildings)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write-gml") == 0) {
    return KbnWriteFile(argv[2], KbnBuildingsDocument(kBuildings)) ? 0 : 1;
  }
  return RunBenchmarksWithQt(argc, argv);
}

// Loading one ASTER-form GeoTIFF of 3601 x 3601 16-bit samples (generated hills with some sea, written once
// into a private folder): read as an ASTER GDEM tile, and as a GeoTIFF height file, each ending as a mesh
// of a data set, and the same followed by the painting a load does. Set VN_BENCH_DEM_TIFF to keep the file at that path for comparisons with other tools, and
// VN_DEM_TIFF_DUMP to a path to have the heights and angles of one GeoTIFF load written there.
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <string>
#include <vector>

#include "BenchQtMain.h"
#include "elevation/DemTiffReader.h"
#include "elevation/GsiDem.h"

namespace {

constexpr std::uint32_t kSide = 3601;

const TIFFFieldInfo kBenchGeoFields[] = {
    {33550, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScaleTag")},
    {33922, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepointTag")},
};

std::string WriteAsterForm() {
  std::string path;
  if (const char* keep = std::getenv("VN_BENCH_DEM_TIFF")) {
    path = keep;
  } else {
    path = (std::filesystem::temp_directory_path() / ("vn-demtiff-bench-" + std::to_string(getpid()) + ".tif"))
               .string();
  }
  TIFF* tif = TIFFOpen(path.c_str(), "w");
  if (!tif) return std::string();
  TIFFMergeFieldInfo(tif, kBenchGeoFields, 2);
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, kSide);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, kSide);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
  const double scale[3] = {1.0 / 3600, 1.0 / 3600, 0};
  const double tie[6] = {0, 0, 0, 139.0 - 0.5 / 3600, 36.0 + 0.5 / 3600, 0};
  TIFFSetField(tif, 33550, 3, scale);
  TIFFSetField(tif, 33922, 6, tie);
  std::vector<std::int16_t> row(kSide);
  for (std::uint32_t y = 0; y < kSide; ++y) {
    for (std::uint32_t x = 0; x < kSide; ++x) {
      const double hill = std::sin(x / 170.0) * std::cos(y / 230.0) * 1200.0 + x * 0.3 - 150.0;
      row[x] = static_cast<std::int16_t>(hill < 0 ? 0 : hill);
    }
    if (TIFFWriteScanline(tif, row.data(), y, 0) != 1) {
      TIFFClose(tif);
      return std::string();
    }
  }
  TIFFClose(tif);
  return path;
}

const std::string& BenchFile() {
  static const std::string path = WriteAsterForm();
  return path;
}

void RemoveBenchFile() {
  if (!std::getenv("VN_BENCH_DEM_TIFF") && !BenchFile().empty()) std::filesystem::remove(BenchFile());
}

void LoadAs(benchmark::State& state, int kind, bool paint) {
  const std::string& path = BenchFile();
  if (path.empty()) {
    state.SkipWithError("the GeoTIFF could not be written");
    return;
  }
  const auto read = [](const std::string& p, int k, DemGrid& grid) { return ReadDemTiffFile(p, k, 0, 0, grid); };
  for (auto _ : state) {
    GsiDem dem(kind);
    if (dem.LoadFiles({path}, !paint, read) != 1) {
      state.SkipWithError("the file was not loaded");
      return;
    }
    benchmark::DoNotOptimize(dem.GetMeshes().front()->Heights().data());
  }
}

void BM_LoadAsterTile(benchmark::State& state) { LoadAs(state, 11, false); }
void BM_LoadGeoTiffHeights(benchmark::State& state) { LoadAs(state, 12, false); }
// The whole open: read, slope angles, classes and the shaded picture (for ASTER cut into its blocks), as a
// hill-shading tool does from file to picture.
void BM_LoadAndPaintAsterTile(benchmark::State& state) { LoadAs(state, 11, true); }
void BM_LoadAndPaintGeoTiffHeights(benchmark::State& state) { LoadAs(state, 12, true); }

BENCHMARK(BM_LoadAsterTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadGeoTiffHeights)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndPaintAsterTile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAndPaintGeoTiffHeights)->Unit(benchmark::kMillisecond);

void DumpOneLoad(benchmark::State& state, const char* out) {
  for (auto _ : state) {
  }
  if (BenchFile().empty()) return;
  const auto read = [](const std::string& p, int k, DemGrid& grid) { return ReadDemTiffFile(p, k, 0, 0, grid); };
  for (const int kind : {11, 12}) {
    GsiDem dem(kind);
    if (dem.LoadFiles({BenchFile()}, true, read) != 1) continue;
    const GsiDemMesh& m = *dem.GetMeshes().front();
    if (std::FILE* f = std::fopen((std::string(out) + (kind == 11 ? ".aster" : ".geotiff")).c_str(), "wb")) {
      std::fwrite(m.Heights().data(), 2, m.Heights().size(), f);
      std::fwrite(m.Angles().data(), 2, m.Angles().size(), f);
      std::fclose(f);
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Run as a benchmark of its own, which comes after the Qt application is made.
  if (const char* out = std::getenv("VN_DEM_TIFF_DUMP"))
    benchmark::RegisterBenchmark("Dump", DumpOneLoad, out)->Iterations(1);
  const int result = RunBenchmarksWithQt(argc, argv);
  RemoveBenchFile();
  return result;
}

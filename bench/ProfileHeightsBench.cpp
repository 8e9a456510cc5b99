// Heights along a 100 km east-west line sampled every metre over a strip of generated 5 m meshes (90 meshes
// of 225 x 150 cells, as the agency cuts them), built into a terrain profile; the peer is GDAL's
// gdallocationinfo fed the same 100,000 points on standard input from a GeoTIFF of the same grid (whole
// process, when the program is installed).
#include <benchmark/benchmark.h>
#include <tiffio.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "elevation/GsiDem.h"
#include "elevation/Profile.h"

namespace {

// Compares height lookup in GsiDem, followed by building a CProfile, with gdallocationinfo on the
// same surface and points. PhbHeight defines the surface for both sides: PhbMeshes cuts it into
// grids held in memory, and PhbWritePeerFiles writes it as one GeoTIFF beside a text file of the
// points. The library's side runs in this process on ready meshes, while the peer's time includes
// starting a program and opening its files.
constexpr int kMeshesPhb = 90;
constexpr int kColsPhb = 225, kRowsPhb = 150;
// Both divide to the same cell size, 0.0125 / 225 = (1 / 120) / 150 = 1 / 18,000 degree, so the
// cells are square in degrees.
constexpr double kMeshWPhb = 0.0125, kMeshHPhb = 1.0 / 120.0;
constexpr double kWestPhb = 139.0, kSouthPhb = 35.0;
constexpr int kPointsPhb = 100000;

// Takes the column counted over the whole strip, so the surface runs on across mesh edges. Values
// lie between 2000 and 8000, well within 16 bits.
std::int16_t PhbHeight(int col, int row) {
  return static_cast<std::int16_t>(5000 + 3000 * std::sin(col / 97.0) * std::cos(row / 41.0));
}

GsiDem& PhbMeshes() {
  static GsiDem* dem = [] {
    auto* d = new GsiDem(1);
    for (int m = 0; m < kMeshesPhb; ++m) {
      DemGrid g;
      g.kind = 1;
      g.path = "/bench/m" + std::to_string(m) + ".xml";
      // Drops the seven characters of "/bench/", so mesh 12 is named m12.xml.
      g.name = g.path.substr(7);
      g.extent = MapRect{kWestPhb + m * kMeshWPhb, kSouthPhb, kWestPhb + (m + 1) * kMeshWPhb, kSouthPhb + kMeshHPhb};
      g.columns = kColsPhb;
      g.rows = kRowsPhb;
      g.heights.resize(static_cast<std::size_t>(kColsPhb) * kRowsPhb);
      for (int r = 0; r < kRowsPhb; ++r) {
        // Row by row, with the column shifted by the meshes to the west: column 3 of mesh 2 is
        // strip column 453.
        for (int c = 0; c < kColsPhb; ++c) g.heights[static_cast<std::size_t>(r) * kColsPhb + c] = PhbHeight(m * kColsPhb + c, r);
      }
      d->AddGrid(std::move(g));
    }
    return d;
  }();
  return *dem;
}

// 100,000 points one metre apart along the middle latitude (about 0.0000110 degrees of longitude each).
std::vector<ProfileSample> PhbPoints() {
  std::vector<ProfileSample> out(kPointsPhb);
  const double y = kSouthPhb + kMeshHPhb / 2;
  // The strip is 1.125 degrees wide, so a step is 0.00001125 degree and about five points fall
  // into each cell.
  const double step = kMeshesPhb * kMeshWPhb / kPointsPhb;
  for (int i = 0; i < kPointsPhb; ++i) {
    // The half step puts each point in the middle of its interval and keeps the first and last off
    // the edges of the strip.
    out[static_cast<std::size_t>(i)].x = kWestPhb + (i + 0.5) * step;
    out[static_cast<std::size_t>(i)].y = y;
    // Distances are in tenths of a metre, like the heights set in the benchmark.
    out[static_cast<std::size_t>(i)].distance = i * 10;
  }
  return out;
}

void BM_ProfileHeightsAlong100Km(benchmark::State& state) {
  const GsiDem& dem = PhbMeshes();
  const std::vector<ProfileSample> points = PhbPoints();
  for (auto _ : state) {
    // The loop writes heights into the samples, so each iteration starts from a fresh copy, whose
    // cost is included.
    std::vector<ProfileSample> samples = points;
    for (ProfileSample& s : samples) {
      double metres = 0.0;
      // Rounded to tenths of a metre, so 12.34 becomes 123; a point without a height gets the
      // marker value instead.
      s.height = dem.GetElevationAt(s.x, s.y, metres, false) ? static_cast<int>(std::lround(metres * 10)) : kProfileNoHeight;
    }
    // Works on the samples in place and so has to come before the profile is built from them.
    AccumulateProfileClimb(samples);
    CProfile profile(samples, 0);
    benchmark::DoNotOptimize(profile.GetTotalClimb());
  }
}
BENCHMARK(BM_ProfileHeightsAlong100Km)->Unit(benchmark::kMillisecond);

// libtiff does not know these GeoTIFF tags by itself and would refuse to set them unregistered.
// The counts of -1 allow any length, and the last flag makes TIFFSetField expect the count before
// the array.
const TIFFFieldInfo kGeoFieldsPhb[] = {
    {33550, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelPixelScaleTag")},
    {33922, -1, -1, TIFF_DOUBLE, FIELD_CUSTOM, 1, 1, const_cast<char*>("ModelTiepointTag")},
};

std::string PhbWritePeerFiles(const std::string& base) {
  const std::string tif = base + ".tif";
  TIFF* t = TIFFOpen(tif.c_str(), "w");
  if (!t) return {};
  TIFFMergeFieldInfo(t, kGeoFieldsPhb, 2);
  const std::uint32_t width = kMeshesPhb * kColsPhb;
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(kRowsPhb));
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(t, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_INT);
  TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
  const double scale[3] = {kMeshWPhb / kColsPhb, kMeshHPhb / kRowsPhb, 0};
  // Ties pixel (0, 0) to the north-west corner, so row 0 is the northernmost.
  const double tie[6] = {0, 0, 0, kWestPhb, kSouthPhb + kMeshHPhb, 0};
  TIFFSetField(t, 33550, 3, scale);
  TIFFSetField(t, 33922, 6, tie);
  std::vector<std::int16_t> row(width);
  for (int r = 0; r < kRowsPhb; ++r) {
    for (std::uint32_t c = 0; c < width; ++c) row[c] = PhbHeight(static_cast<int>(c), r);
    TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(r), 0);
  }
  // Closing writes the TIFF directory, without which the peer could not open the file.
  TIFFClose(t);
  if (std::FILE* f = std::fopen((base + ".txt").c_str(), "w")) {
    // Longitude comes first, as -geoloc expects; nine decimals resolve about a tenth of a
    // millimetre, far finer than the one-metre spacing.
    for (const ProfileSample& s : PhbPoints()) std::fprintf(f, "%.9f %.9f\n", s.x, s.y);
    std::fclose(f);
  }
  return tif;
}

void BM_GdalLocationInfoPeer(benchmark::State& state) {
  if (std::system("command -v gdallocationinfo >/dev/null 2>&1") != 0) {
    state.SkipWithError("gdallocationinfo is not installed");
    return;
  }
  // The process id keeps the files of two runs at the same time apart.
  const std::string base =
      (std::filesystem::temp_directory_path() / ("vn-profile-bench-" + std::to_string(getpid()))).string();
  if (PhbWritePeerFiles(base).empty()) {
    state.SkipWithError("the GeoTIFF could not be written");
    return;
  }
  const std::string command = "gdallocationinfo -valonly -geoloc " + base + ".tif < " + base + ".txt > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("gdallocationinfo failed");
  }
  std::filesystem::remove(base + ".tif");
  std::filesystem::remove(base + ".txt");
}
// The work is done in a child process, whose processor time is not counted as ours, so real time
// has to be the measure.
BENCHMARK(BM_GdalLocationInfoPeer)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();

// Hill shading of one ASTER-sized elevation mesh (3601 x 3601 heights over one degree): slope angles, the
// tint classes from the histogram and the shaded picture, each alone and all three together. The heights
// are generated hills with a stretch of sea; with VN_DEM_SHADE_EXPORT set to a path without extension the
// same heights are written as an EHdr grid (.bil and .hdr) for a comparison with other tools; with
// VN_DEM_SHADE_DUMP set to a path the angles and the shaded picture of one pass are written there, so that
// two builds can be checked to give the same bytes.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchQtMain.h"
#include "elevation/GsiDem.h"

namespace {

constexpr int kSize = 3601;

std::vector<std::int16_t> MakeHeights() {
  std::vector<std::int16_t> h(static_cast<std::size_t>(kSize) * kSize);
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      const double v = 900.0 + 800.0 * std::sin(x / 173.0) * std::cos(y / 211.0) + 250.0 * std::sin((x + y) / 37.0) +
                       40.0 * std::cos((3 * x - y) / 11.0) - 0.2 * (kSize - y);
      h[static_cast<std::size_t>(y) * kSize + x] = static_cast<std::int16_t>(x + y < 500 ? -9999 : std::lround(v));
    }
  }
  return h;
}

void ExportHeights(const std::vector<std::int16_t>& h, const std::string& base) {
  if (std::FILE* f = std::fopen((base + ".bil").c_str(), "wb")) {
    std::fwrite(h.data(), 2, h.size(), f);  // little-endian hosts only, as the header says
    std::fclose(f);
  }
  if (std::FILE* f = std::fopen((base + ".hdr").c_str(), "w")) {
    std::fprintf(f,
                 "BYTEORDER I\nLAYOUT BIL\nNROWS %d\nNCOLS %d\nNBANDS 1\nNBITS 16\nPIXELTYPE SIGNEDINT\n"
                 "ULXMAP %.12f\nULYMAP %.12f\nXDIM %.12f\nYDIM %.12f\nNODATA -9999\n",
                 kSize, kSize, 139.0 + 0.5 / 3600, 36.0 - 0.5 / 3600, 1.0 / 3600, 1.0 / 3600);
    std::fclose(f);
  }
}

// One ASTER-kind data set holding the mesh, prepared once.
GsiDem& Set() {
  static std::unique_ptr<GsiDem> dem = [] {
    auto d = std::make_unique<GsiDem>(11);
    DemGrid g;
    g.kind = 11;
    g.path = "/bench/ASTGTM_N35E139_dem.tif";
    g.name = "N35E139";
    g.extent = {139.0 - 0.5 / 3600, 35.0 - 0.5 / 3600, 140.0 + 0.5 / 3600, 36.0 + 0.5 / 3600};
    g.columns = kSize;
    g.rows = kSize;
    g.heights = MakeHeights();
    if (const char* out = std::getenv("VN_DEM_SHADE_EXPORT")) ExportHeights(g.heights, out);
    d->AddGrid(std::move(g));
    d->FinishLoad(true);
    return d;
  }();
  return *dem;
}

void DumpOnePass(benchmark::State& state, const char* out) {
  for (auto _ : state) {
  }
  GsiDem& dem = Set();
  GsiDemMesh& m = *dem.GetMeshes().front();
  m.ComputeShadeAngles(dem.GetTint());
  DemTintStyle tint = dem.GetTint();
  dem.makeDemRank(tint);
  m.PaintTint(tint);
  if (std::FILE* f = std::fopen(out, "wb")) {
    std::fwrite(m.Angles().data(), 2, m.Angles().size(), f);
    for (int i = 0; i < m.GetRows(); ++i) std::fwrite(m.Picture().RowFromTop(i), 3, m.GetColumns(), f);
    std::fclose(f);
  }
}

void BM_DemShadeAngles(benchmark::State& state) {
  GsiDem& dem = Set();
  GsiDemMesh& m = *dem.GetMeshes().front();
  for (auto _ : state) {
    m.ComputeShadeAngles(dem.GetTint());
    benchmark::DoNotOptimize(m.Angles().data());
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_DemShadeAngles)->Unit(benchmark::kMillisecond);

void BM_DemShadeClasses(benchmark::State& state) {
  GsiDem& dem = Set();
  for (auto _ : state) {
    DemTintStyle tint = dem.GetTint();
    dem.makeDemRank(tint);
    benchmark::DoNotOptimize(tint.boundaries);
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_DemShadeClasses)->Unit(benchmark::kMillisecond);

void BM_DemShadeTint(benchmark::State& state) {
  GsiDem& dem = Set();
  dem.makeDemRank(dem.Tint());
  GsiDemMesh& m = *dem.GetMeshes().front();
  for (auto _ : state) {
    m.PaintTint(dem.GetTint());
    benchmark::DoNotOptimize(m.Picture().Packed());
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_DemShadeTint)->Unit(benchmark::kMillisecond);

// What a load does after reading: angles, classes and the shaded picture.
void BM_DemShadeAll(benchmark::State& state) {
  GsiDem& dem = Set();
  GsiDemMesh& m = *dem.GetMeshes().front();
  for (auto _ : state) {
    m.ComputeShadeAngles(dem.GetTint());
    dem.makeDemRank(dem.Tint());
    m.PaintTint(dem.GetTint());
    benchmark::DoNotOptimize(m.Picture().Packed());
  }
  state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_DemShadeAll)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Run as a benchmark of its own, which comes after the Qt application is made.
  if (const char* out = std::getenv("VN_DEM_SHADE_DUMP"))
    benchmark::RegisterBenchmark("Dump", DumpOnePass, out)->Iterations(1);
  return RunBenchmarksWithQt(argc, argv);
}

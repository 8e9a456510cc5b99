// A DXF drawing of 100,000 LWPOLYLINEs of 10 vertices each (1,000,000 vertices, plane coordinates in
// millimetre steps) opened as the document opens a background drawing: read, scaled, drawer attached.
//
// Besides the benchmark, `bench_DxfReadBench --write <path>` writes that drawing,
// `bench_DxfReadBench --open <path>` opens a file once and ends, and `--import <path>` imports it once as
// user layers through the DXF import (plane zone 9, metres, JGD2011), so the whole process can be timed
// against a command-line reader (`ogr2ogr -f Memory`) on the same file (bench/import-vs-gdal dxf).
// `--import <path> <folder>` also saves each imported layer there (".gen" and ".csv", the joined table, ".vnt"),
// so that the files of two builds can be compared byte by byte.
#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <unistd.h>

#include "document/PuxDoc.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfDraw.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "layer/PuxData.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"

namespace {

constexpr int kDxfBenchLines = 100000;
constexpr int kDxfBenchVertices = 10;

bool DxfBenchWrite(const char* path) {
  FILE* f = std::fopen(path, "wb");
  if (!f) return false;
  std::fputs("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$EXTMIN\n10\n-50000.0\n20\n-50000.0\n30\n0.0\n"
             "9\n$EXTMAX\n10\n50000.0\n20\n50000.0\n30\n0.0\n0\nENDSEC\n"
             "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n70\n2\n0\nLAYER\n2\n0\n70\n0\n62\n7\n6\nCONTINUOUS\n"
             "0\nLAYER\n2\nROADS\n70\n0\n62\n1\n6\nCONTINUOUS\n0\nENDTAB\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n",
             f);
  unsigned state = 12345;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return static_cast<int>((state >> 8) % 2000u) - 1000;
  };
  for (int i = 0; i < kDxfBenchLines; ++i) {
    std::fprintf(f, "0\nLWPOLYLINE\n5\n%X\n330\n1F\n100\nAcDbEntity\n8\n%s\n100\nAcDbPolyline\n90\n%d\n70\n0\n43\n0.0\n",
                 0x100 + i, i % 3 ? "0" : "ROADS", kDxfBenchVertices);
    double x = -40000.0 + (i % 400) * 200.0, y = -40000.0 + (i / 400) * 300.0;
    for (int k = 0; k < kDxfBenchVertices; ++k) {
      std::fprintf(f, "10\n%.3f\n20\n%.3f\n", x, y);
      x += 5.0 + next() / 1000.0;
      y += next() / 100.0;
    }
  }
  std::fputs("0\nENDSEC\n0\nEOF\n", f);
  return std::fclose(f) == 0;
}

std::unique_ptr<Dxf> DxfBenchOpen(const char* path) {
  auto dxf = std::make_unique<Dxf>();
  if (dxf->Read(path) != FR_SUCCESS) return nullptr;
  dxf->SetCoordUnit(UNIT_MILLIMETRE);
  dxf->ScaleToMetres();
  dxf->SetDrawer(std::make_unique<DxfDraw>(nullptr, dxf.get()));
  return dxf;
}

const std::string& DxfBenchPath() {
  static const std::string path = [] {
    std::string p = "/tmp/vn-dxfbench-XXXXXX";
    const int fd = mkstemp(p.data());
    if (fd >= 0) close(fd);
    std::atexit([] { std::remove(DxfBenchPath().c_str()); });
    if (!DxfBenchWrite(p.c_str())) p.clear();
    return p;
  }();
  return path;
}

void BM_DxfOpenLwPolylines(benchmark::State& state) {
  const std::string& path = DxfBenchPath();
  if (path.empty()) {
    state.SkipWithError("cannot write the drawing");
    return;
  }
  for (auto _ : state) {
    std::unique_ptr<Dxf> dxf = DxfBenchOpen(path.c_str());
    if (!dxf || dxf->GetLineCount() != kDxfBenchLines) {
      state.SkipWithError("the drawing did not read");
      return;
    }
    benchmark::DoNotOptimize(dxf->GetExtent());
  }
  state.SetItemsProcessed(state.iterations() * kDxfBenchLines * kDxfBenchVertices);
}

// The import menu's path after its file dialog: the unit prompt takes its first answers.
int DxfBenchImport(int argc, char** argv, const char* path, const char* saveFolder) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const ScopedGuiCoordUi coordUi;
  vn::CDialog::SetModalHook([](vn::CDialog& d) { d.PressOK(); });
  CPuxDoc doc;
  const bool added = doc.ImportDxf({path}, 9);
  vn::CDialog::SetModalHook(nullptr);
  if (!added) return 1;
  int n = 0;
  for (PuxData* layer : doc.UserLayers()) {
    std::printf("%d lines\n", layer->GetLineCount());
    auto* gen = dynamic_cast<Gen*>(layer);
    if (!saveFolder || !gen) continue;
    const std::string base = std::string(saveFolder) + "/layer" + std::to_string(++n);
    if (gen->Write((base + ".gen").c_str()) != FR_SUCCESS) return 1;
    if (gen->GetJoinedRecordCount() > 0 &&
        gen->SaveJoinedCsv((base + "-joined.csv").c_str(), 1, true) != FR_SUCCESS) {
      return 1;
    }
    if (gen->WriteBinary((base + ".vnt").c_str()) != FR_SUCCESS) return 1;
  }
  return 0;
}

}  // namespace

BENCHMARK(BM_DxfOpenLwPolylines)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return DxfBenchWrite(argv[2]) ? 0 : 1;
  if ((argc == 3 || argc == 4) && std::strcmp(argv[1], "--import") == 0) {
    return DxfBenchImport(argc, argv, argv[2], argc == 4 ? argv[3] : nullptr);
  }
  if (argc == 3 && std::strcmp(argv[1], "--open") == 0) {
    std::unique_ptr<Dxf> dxf = DxfBenchOpen(argv[2]);
    if (!dxf) return 1;
    int n = 0;
    for (const DxfLine& l : dxf->Lines()) n += l.PointCount();
    std::printf("%d lines, %d vertices\n", dxf->GetLineCount(), n);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Importing a CSV of 1,000,000 points (name, latitude, longitude, height; about 50 MB) through the document,
// as the import menu does: the read, the coordinate check, the point layer with its attribute texts.
// `bench_CsvImportBench --write <csv>` writes the file; `bench_CsvImportBench --import <csv>` imports it once
// and ends, so bench/import-vs-gdal can time the whole process beside `ogr2ogr -f Memory`.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "BenchQtMain.h"
#include "document/GenLayerFactory.h"
#include "document/PuxDoc.h"
#include "gui/imports/ImportCsvDlg.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/shapefile/FileXyDlg.h"
#include "platform/files/FileSys.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"

namespace {

constexpr int kCsvBenchPoints = 1000000;

bool WriteCsvBench(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fputs("name,lat,lon,height\n", f);
  for (int i = 0; i < kCsvBenchPoints; ++i) {
    std::fprintf(f, "point %d,%.7f,%.7f,%.1f\n", i, 35.6 + (i % 1000) * 1e-4, 139.7 + (i / 1000) * 1e-4,
                 10.0 + i % 500 * 0.5);
  }
  return std::fclose(f) == 0;
}

// Imports the file as points: title from the name, latitude and longitude from fields 2 and 3; the number
// of points made.
int ImportCsvBench(const std::string& path) {
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  vn::CDialog::SetModalHook([](vn::CDialog& d) {
    if (dynamic_cast<CFileBlCsvDlg*>(&d)) {
      d.CheckDlgButton(CFileBlCsvDlg::IDC_POINT, true);
      d.PressOK();
    } else if (auto* map = dynamic_cast<CImportCsvDlg*>(&d)) {
      const int fields[] = {0, 2, 3, 1};
      for (std::size_t i = 0; i < std::size(fields); ++i) map->m_map[i] = fields[i];
      map->CheckDlgButton(CImportCsvDlg::IDC_SKIP_FIRST, true);
      map->PressOK();
    } else {
      d.EndDialog(vn::IDCANCEL);
    }
  });
  static ScopedGuiCoordUi coordUi;
  static ScopedGuiImportsUi importsUi;
  static GenLayerFactory factory;
  auto* doc = new CPuxDoc();  // never destroyed: its destructor writes the profile
  doc->SetUserLayerFactory(&factory);
  if (!doc->ImportCsvLatLon({path})) return 0;
  const auto* gen = dynamic_cast<const Gen*>(doc->UserLayers().back());
  return gen ? gen->GetPointCount() : 0;
}

void BM_CsvImportPoints(benchmark::State& state) {
  const std::string path = vn::PrivateTempFolder() + "bench-points.csv";
  if (!WriteCsvBench(path)) return state.SkipWithError("cannot write the file");
  for (auto _ : state) {
    if (ImportCsvBench(path) != kCsvBenchPoints) state.SkipWithError("import failed");
  }
  state.SetItemsProcessed(state.iterations() * kCsvBenchPoints);
}
BENCHMARK(BM_CsvImportPoints)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return WriteCsvBench(argv[2]) ? 0 : 1;
  if (argc == 3 && std::strcmp(argv[1], "--import") == 0) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const int points = ImportCsvBench(argv[2]);
    std::printf("%d points\n", points);
    return points > 0 ? 0 : 1;
  }
  return RunBenchmarksWithQt(argc, argv);
}

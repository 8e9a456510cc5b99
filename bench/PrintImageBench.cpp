// The print image of a 10,000 x 10,000 pixel output rectangle: the map drawn through bands of about
// 32 MiB into the picture, its 24-bit copy and the GeoTIFF written, with the peak resident memory as a
// counter (VmHWM of the process, in MiB).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "BenchQtMain.h"
#include "document/PuxDoc.h"
#include "document/DocViewHooks.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "raster/Ras.h"

namespace {

double PeakResidentMiB() {
  std::FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0.0;
  char line[256];
  double kib = 0.0;
  while (std::fgets(line, sizeof line, f)) {
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atof(line + 6);
  }
  std::fclose(f);
  return kib / 1024.0;
}

void BM_PrintImage10000(benchmark::State& state) {
  CPuxDoc doc;
  auto view = std::make_unique<CPuxView>(doc, nullptr, PuxViewLinks{});
  view->resize(800, 600);
  doc.SetViewHooks(view.get());
  view->OnInitialUpdate();
  view->RefitView(true);
  int w = 0, h = 0;
  // An area whose picture at 1:25,000 and 96 dpi is about 10,000 pixels a side.
  view->GetPrintSettings().area = MapRect{139.0, 35.5, 139.0 + 0.0282 * 25, 35.5 + 0.0229 * 25};
  view->GetImageSizeForScale(25000, 96, w, h);
  const std::string path = "/tmp/vn_print_image_bench.tif";
  for (auto _ : state) {
    CBitmap bitmap;
    bitmap.CreateColor(w, h);
    {
      CDC dc;
      dc.CreateCompatibleDC();
      dc.SelectObject(&bitmap);
      view->RenderPrintImage(&dc, 25000, 96);
      dc.SelectObject(static_cast<CBitmap*>(nullptr));
    }
    Ras picture;
    picture.GetDib().CreateFromBitmap(bitmap);
    bitmap.DeleteObject();
    picture.SetCoordSystem(COORD_LATLON);
    picture.SetExtent(view->GetPrintSettings().area);
    benchmark::DoNotOptimize(picture.SaveAs(path.c_str(), 0, 96));
  }
  std::remove(path.c_str());
  state.counters["width"] = w;
  state.counters["height"] = h;
  state.counters["peak_MiB"] = PeakResidentMiB();
  doc.SetViewHooks(nullptr);
}
BENCHMARK(BM_PrintImage10000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }

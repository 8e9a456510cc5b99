// Reading GSI map tiles by area over a folder of many saved tiles: the start (the folder step, the listing
// of every tile and one frame per tile), the same start again (the frames are kept when the listing has not
// changed) and the pick of a dragged rectangle among the frames. Every step must stay linear in the number
// of tiles; the argument is that number (a folder of 250 columns is generated once per size).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "document/PuxDoc.h"
#include "geodesy/TileMath.h"
#include "mapview/GsimapReadDlg.h"
#include "mapview/PuxView.h"
#include "mapview/overlays/WtzDraw.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "view/track/EditCommandMode.h"
#include "BenchQtMain.h"

namespace {

constexpr int kZoom = 16;
constexpr int kFirstColumn = 58000;
constexpr int kFirstRow = 25600;
constexpr int kColumns = 250;

// "<top>/std/16/<x>/<y>.png" for count tiles, removed at exit.
class TileFolders {
 public:
  ~TileFolders() {
    for (const auto& [count, top] : m_tops) std::filesystem::remove_all(top);
  }
  const std::string& Get(int count) {
    auto it = m_tops.find(count);
    if (it != m_tops.end()) return it->second;
    std::string tmpl = (std::filesystem::temp_directory_path() / "vnbench-tiles-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    const std::string top = tmpl + "/";
    for (int i = 0; i < count; ++i) {
      const std::string column =
          top + "std/" + std::to_string(kZoom) + "/" + std::to_string(kFirstColumn + i % kColumns);
      if (i < kColumns) std::filesystem::create_directories(column);
      std::ofstream(column + "/" + std::to_string(kFirstRow + i / kColumns) + ".png") << "x";
    }
    return m_tops.emplace(count, top).first->second;
  }

 private:
  std::map<int, std::string> m_tops;
};

TileFolders& Folders() {
  static TileFolders folders;
  return folders;
}

struct TileScene {
  explicit TileScene(const std::string& top) : folder(top) {
    vn::SetMessageBoxSink([](const vn::MessageBoxRequest&) { return vn::IDNO; });
    previousHook = vn::CDialog::SetModalHook([top](vn::CDialog& d) {
      d.SetDlgItemText(CGsimapReadDlg::IDC_FOLDER, top);
      d.CheckDlgButton(CGsimapReadDlg::IDC_KIND_STD, true);
      d.SetCurSel(CGsimapReadDlg::IDC_ZOOM, kZoom - CGsimapReadDlg::kMinZoom);
      d.PressOK();
    });
    view = std::make_unique<CPuxView>(doc, nullptr, PuxViewLinks{});
    view->resize(1280, 800);
    doc.SetViewHooks(view.get());
    view->OnInitialUpdate();
  }
  ~TileScene() {
    doc.SetViewHooks(nullptr);
    vn::CDialog::SetModalHook(previousHook);
  }
  bool Start() {
    view->StartGsimapReadArea(folder);
    return view->GetCommandMode() == CM_FRAMED_IMAGES_52;
  }

  std::string folder;
  vn::CDialog::ModalHook previousHook;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

void BM_GsiTileAreaStart(benchmark::State& state) {
  TileScene scene(Folders().Get(static_cast<int>(state.range(0))));
  for (auto _ : state) {
    scene.view->FileFrames().ClearFrames();
    scene.view->SetCommandMode(CM_NONE);
    if (!scene.Start()) state.SkipWithError("the tile area did not start");
  }
  state.counters["frames"] = static_cast<double>(scene.view->FileFrames().GetFrames().size());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GsiTileAreaStart)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_GsiTileAreaStartAgain(benchmark::State& state) {
  TileScene scene(Folders().Get(static_cast<int>(state.range(0))));
  if (!scene.Start()) state.SkipWithError("the tile area did not start");
  for (auto _ : state) {
    scene.view->SetCommandMode(CM_NONE);
    if (!scene.Start()) state.SkipWithError("the tile area did not start");
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GsiTileAreaStartAgain)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A rectangle over 40 x 40 tiles in the middle of the folder's tiles, answered No.
void BM_GsiTileAreaPick(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  TileScene scene(Folders().Get(count));
  if (!scene.Start()) state.SkipWithError("the tile area did not start");
  const int x = kFirstColumn + kColumns / 2, y = kFirstRow + count / kColumns / 2;
  const MapPoint p1{TileXToLon(x + 0.5, kZoom), TileYToLat(y + 0.5, kZoom)};
  const MapPoint p2{TileXToLon(x + 39.5, kZoom), TileYToLat(y + 39.5, kZoom)};
  for (auto _ : state) scene.doc.OnAreaRectangle(p1, p2);
  state.counters["picked"] = static_cast<double>(scene.view->FramedFilesInRect(MapRect{p1.x, p2.y, p2.x, p1.y}).size());
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_GsiTileAreaPick)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }

// The GSI tile download of an area: its dialog, the size limit, the question and the report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "gui/background/GsimapDlg.h"
#include "gui/background/GuiBackgroundUi.h"
#include "geodesy/TileMath.h"
#include "platform/windows/MessageBox.h"
#include "tiles/RasManager.h"

namespace {

// Hooks that record the start of the download tool.
class DownloadHooks : public FakeHooks {
 public:
  // Only notes the scale flag and starts no tool, so the test can tell both whether and how the
  // tool would have been started.
  void StartGsimapDownloadArea(bool overviewScale) override { starts.push_back(overviewScale); }
  std::vector<bool> starts;
};

// The order of the members matters. The profile is reset before the document is built, and the
// hooks come before the document that points to them, so they are destroyed after it.
struct DownloadDoc {
  DownloadDoc() { doc.SetViewHooks(&hooks); }
  DocProfileReset profile;
  DownloadHooks hooks;
  CPuxDoc doc;
  ScopedGuiBackgroundUi ui;
};

// Corners of cols x rows whole tiles at zoom 14.
std::pair<MapPoint, MapPoint> Tiles(int cols, int rows) {
  // Tile rows are counted southwards, so the southern edge is y + rows and the northern edge is y.
  // The first point is thus the south-west corner, the second the north-east one.
  const int x = 14500, y = 6400, z = 14;
  return {MapPoint{TileXToLon(x, z), TileYToLat(y + rows, z)}, MapPoint{TileXToLon(x + cols, z), TileYToLat(y, z)}};
}

}  // namespace

TEST(GsiDownload, TwoThousandTilesAskAndOneMoreIsRefused) {
  DownloadDoc f;
  f.doc.DownloadZoom() = 14;
  f.doc.DownloadFolder() = "/nowhere/";
  {
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDNO);
    const auto [a, b] = Tiles(50, 40);
    // The corners are passed in reverse here; 50 x 40 must still count as 2000, whichever corner
    // comes first. Answering No ends the command before any tile is fetched.
    f.doc.DownloadGsiTiles(b, a);
    EXPECT_EQ(boxes.OnlyText(), vntest::Sj(" 2000 タイルをダウンロードします。"));
  }
  {
    vntest::ScopedMessageBoxes boxes;
    // 2001 x 1 is just one tile above the limit. No answer is scripted, as the only box is the
    // refusal.
    const auto [a, b] = Tiles(2001, 1);
    f.doc.DownloadGsiTiles(a, b);
    EXPECT_EQ(boxes.OnlyText(), vntest::Sj("指定した範囲が広すぎます。2001\n一度に指定できる範囲は、2000タイルです。"));
  }
}

TEST(GsiDownload, NothingSavedIsReported) {
  vntest::TempDir dir;
  // Replaces the network for this test: every URL gets an entry with an empty body. The result
  // must be as long as the URL list.
  auto fetcher = vntest::ScopedSet(SetDefaultTileFetcher, TileBatchFetcher([](const std::vector<std::string>& urls,
                                                                              std::size_t, std::vector<TileBody>& r) {
    r.assign(urls.size(), TileBody{0, {}});
  }));
  DownloadDoc f;
  f.doc.DownloadZoom() = 14;
  f.doc.DownloadFolder() = dir.Path();
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  const auto [a, b] = Tiles(2, 2);
  f.doc.DownloadGsiTiles(a, b);
  // The first box is the question answered with Yes, the second is the report.
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text, vntest::Sj("タイルがありませんでした。\n"));
  EXPECT_TRUE(f.doc.ImageLayers(LK_IMG_GSI2)->empty());
}

TEST(GsiDownload, TheDialogKeepsItsChoicesAndStartsTheTool) {
  vntest::TempDir dir;
  struct Case {
    int storedZoom;
    int selection;  // the entry selected at the start
  };
  // Writing a file below it creates the folder "new", which the dialog is given further down.
  dir.Write("new/keep", "");
  // The list has 17 entries for zooms 2 to 18, so the entry is the zoom minus 2: 15 gives 13.
  // Values outside are brought to the nearest end: 0 and 1 give entry 0, and 30 gives 16, stored
  // back as 18.
  for (const Case c : {Case{0, 0}, Case{1, 0}, Case{15, 13}, Case{30, 16}}) {
    DownloadDoc f;
    f.doc.DownloadZoom() = c.storedZoom;
    f.doc.DownloadLayerIndex() = 2;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.GetCurSel(CGsimapDlg::IDC_ZOOM), c.selection) << c.storedZoom;
      EXPECT_EQ(d.GetCount(CGsimapDlg::IDC_ZOOM), 17);
      EXPECT_TRUE(d.IsDlgButtonChecked(CGsimapDlg::IDC_KIND_PHOTO));
      EXPECT_EQ(d.GetDlgItemText(CGsimapDlg::IDC_KIND_PHOTO), vntest::Sj("シームレス空中写真"));
      d.SetDlgItemText(CGsimapDlg::IDC_FOLDER, dir.Path() + "new");
      d.PressOK();
    });
    f.doc.StartGsiDownload();
    EXPECT_EQ(f.doc.DownloadZoom(), c.selection + 2);
    // The folder was typed without a final slash; the document keeps it with one.
    EXPECT_EQ(f.doc.DownloadFolder(), dir.Path() + "new/");
    EXPECT_EQ(f.hooks.starts, std::vector<bool>{true}) << "an empty document is shown at 1:500,000";
  }
  DownloadDoc f;
  // With -1 no map kind is selected. OK then shows the message and leaves the dialog open, so the
  // hook has to cancel it, and the tool must not start.
  f.doc.DownloadLayerIndex() = -1;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.SetDlgItemText(CGsimapDlg::IDC_FOLDER, dir.Path());
    d.PressOK();
    EXPECT_EQ(boxes.OnlyText(), vntest::Sj("地理院地図の種類を指定してください"));
    d.PressCancel();
  });
  f.doc.StartGsiDownload();
  EXPECT_TRUE(f.hooks.starts.empty());
}

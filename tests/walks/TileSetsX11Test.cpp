// On a real X server: a local tile folder the user adds through the tile-map menu, its list and its own
// dialog is drawn, saved in the work file, drawn again after a restart from that file, and closed through the
// closing menu and the list in close mode. Local tiles only: nothing leaves the machine.
#include <QAction>
#include <QDir>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/tiles/AutoTileItemDlg.h"
#include "gui/tiles/AutoTileListDlg.h"
#include "gui/tiles/TileMenuDlg.h"
#include "layer/LayerKind.h"
#include "platform/windows/ListCtrl.h"
#include "resources/ResourceIds.h"
#include "tiles/OsmLayer.h"

namespace tilesetsx11 {

using namespace xdriver;

constexpr int kLocalChoice = 21;
const QRgb kTileGreen = qRgb(0x30, 0xC0, 0x60);

bool Click(vn::CDialog& d, int id) {
  QWidget* item = d.GetDlgItem(id);
  return item && item->isEnabled() && ClickAt(*item, item->rect().center());
}

void ShowForTheUser(vn::CDialog& d) {
  d.setWindowModality(Qt::ApplicationModal);
  d.show();
  Pump(20);
  Activate(d);
}

int GreenPixels(const QImage& shot) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (kTileGreen & 0xFFFFFF);
  }
  return n;
}

// One green tile for every cell of the grid the layer asked for at its zoom, as "z/x/y.png".
int WriteTilesForTheGrid(const RasManager& m, const std::string& folder) {
  QImage tile(256, 256, QImage::Format_RGB32);
  tile.fill(kTileGreen);
  const TileGrid& g = m.GetGrid();
  int written = 0;
  for (int x = g.firstX; x < g.firstX + g.cols; ++x) {
    const QString column = QString::fromStdString(folder) + QString("%1/%2").arg(m.GetZoom()).arg(x);
    QDir().mkpath(column);
    for (int y = g.firstY; y < g.firstY + g.rows; ++y) written += tile.save(column + QString("/%1.png").arg(y)) ? 1 : 0;
  }
  return written;
}

TEST(App, ALocalTileFolderAddedThroughTheMenuIsDrawnSavedAndBackAfterRestart) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string folder = dir.Path() + "tiles/";
  QDir().mkpath(QString::fromStdString(folder));
  const std::string work = dir.Path() + "tiles.wrk";
  std::vector<int> shown;
  bool closing = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    ShowForTheUser(d);
    if (d.TemplateId() == CAutoTileMenuDlg::IDD) {
      EXPECT_TRUE(Click(d, CAutoTileMenuDlg::IDC_FIRST + kLocalChoice)) << "ローカルのタイル地図";
    } else if (d.TemplateId() == CAutoTileListDlg::IDD) {
      if (closing) {
        vn::CListCtrl* list = static_cast<CAutoTileListDlg&>(d).List();
        QRect row;
        EXPECT_TRUE(list->GetItemBounds(0, row));
        // On the name, which the narrowest list shows.
        EXPECT_TRUE(ClickAt(*list->viewport(), QPoint(row.left() + 20, row.center().y()))) << "the folder's row";
        Pump(20);
      }
      EXPECT_TRUE(Click(d, CAutoTileListDlg::IDC_ADD)) << (closing ? "閉じる" : "追加");
      EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the list";
    } else if (d.TemplateId() == CAutoIntraItemDlg::IDD) {
      d.SetDlgItemText(CAutoTileItemDlg::IDC_NAME, "Green tiles");
      d.SetDlgItemText(CAutoIntraItemDlg::IDC_FOLDER, folder);
      d.SetCurSel(CAutoTileItemDlg::IDC_EXT, 0);
      d.SetCurSel(CAutoTileItemDlg::IDC_MIN_ZOOM, 0);
      d.SetCurSel(CAutoTileItemDlg::IDC_MAX_ZOOM, 19);
      EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the folder's settings";
    }
    Pump(20);
    d.hide();
    Pump(20);
  });
  vntest::ScopedMessageBoxes boxes;
  {
    RealApp app({"--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(app.started);
    CPuxDoc& doc = app.Doc();
    const OsmLayer* record = doc.GetOsmRecord(kIntraFirstRecord);
    ASSERT_TRUE(record);
    QAction* open = app.Frame().Action(res::ID_TILE_OPEN);
    ASSERT_TRUE(open);
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+b"));
    ASSERT_TRUE(PumpUntil([&] { return record->enabled == 1; }));
    EXPECT_EQ(shown, (std::vector<int>{CAutoTileMenuDlg::IDD, CAutoTileListDlg::IDD, CAutoIntraItemDlg::IDD}));
    EXPECT_EQ(std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(LK_INTRA_FIRST)), 1);
    EXPECT_EQ(doc.GetDataFolder(DF_INTRATILE), folder);
    // The view asks for the tiles of its grid; the folder gets them, and the next paint shows them.
    app.ParkPointer();
    mapviewx11::ViewRepaintedFromScratch(*app.view);
    RasManager* m = record->GetManager();
    ASSERT_GT(WriteTilesForTheGrid(*m, folder), 0) << "a grid at zoom " << m->GetZoom();
    m->ClearTiles();
    // Hidden and shown again, the layer draws from the folder anew.
    BackgroundDisplayFlags flags = doc.DisplayFlags();
    const std::size_t place = static_cast<std::size_t>(CPuxDoc::DisplaySwitchIndex(LK_INTRA_FIRST));
    flags.place[place] = 0;
    doc.SetBackgroundSwitches(flags);
    flags.place[place] = 1;
    doc.SetBackgroundSwitches(flags);
    const QImage shot = mapviewx11::ViewRepaintedFromScratch(*app.view);
    KeepShot(shot, "tile-sets-local-x11");
    EXPECT_GT(GreenPixels(shot), shot.width() * shot.height() / 3) << "the tiles fill the view";
    ASSERT_EQ(doc.WriteWorkFile(work), FR_SUCCESS);
  }
  EXPECT_NE(vntest::ReadFileBytes(work).find("AutoIntra1="), std::string::npos);

  shown.clear();
  RealApp again({work, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(again.started);
  CPuxDoc& doc = again.Doc();
  const OsmLayer* record = doc.GetOsmRecord(kIntraFirstRecord);
  ASSERT_TRUE(record);
  EXPECT_EQ(record->enabled, 1);
  EXPECT_EQ(doc.GetTileLayerTitle(LK_INTRA_FIRST), "Green tiles");
  again.ParkPointer();
  const QImage back = mapviewx11::ViewRepaintedFromScratch(*again.view);
  KeepShot(back, "tile-sets-local-again-x11");
  EXPECT_GT(GreenPixels(back), back.width() * back.height() / 3) << "the tiles are back";

  closing = true;
  QAction* close = again.Frame().Action(res::ID_TILE_CLOSE);
  ASSERT_TRUE(close);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(again.Frame(), close, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return record->enabled == 0; }));
  EXPECT_EQ(shown, (std::vector<int>{CAutoTileMenuDlg::IDD, CAutoTileListDlg::IDD}));
  EXPECT_EQ(std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(LK_INTRA_FIRST)), 0);
  const QImage closed = mapviewx11::ViewRepaintedFromScratch(*again.view);
  EXPECT_LT(GreenPixels(closed), closed.width() * closed.height() / 50) << "the tiles are gone";
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

}  // namespace tilesetsx11

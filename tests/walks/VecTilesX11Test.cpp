// On a real X server: the shooting periods turned on offline through the tile-map menu, their tiles taken
// from the cache folder, hatched over the map and named in the map view's tooltip. No request leaves the
// machine.
#include <QAction>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "geodesy/TileMath.h"
#include "gui/tiles/AutoTileFolderDlg.h"
#include "gui/tiles/TileMenuDlg.h"
#include "resources/ResourceIds.h"
#include "tiles/VecTileData.h"
#include "tiles/VecTileManager.h"

namespace vectilesx11 {

using namespace xdriver;

// Shows a vector tile layer from a cache folder and reads its attribute back through the map
// view's tooltip. The hook turns the layer on offline with a still empty cache, so the first load
// only settles the grid. The test then writes one polygon tile for each cell of that grid, clears
// the manager and has the view draw again. Real pointer motion over the view finally brings up the
// tooltip.
bool Click(vn::CDialog& d, int id) {
  QWidget* item = d.GetDlgItem(id);
  return item && item->isEnabled() && ClickAt(*item, item->rect().center());
}

// A tile wholly covered by one period.
std::string PeriodTile(int x, int y) {
  // Row numbers grow southwards, so the north edge comes from y and the south edge from y + 1.
  const double w = TileXToLon(x, 11), e = TileXToLon(x + 1, 11), n = TileYToLat(y, 11), s = TileYToLat(y + 1, 11);
  char b[512];
  // The ring runs south-west, south-east, north-east, north-west and back to the first corner,
  // since GeoJSON requires a closed ring.
  std::snprintf(b, sizeof b,
                R"({"type":"FeatureCollection","features":[{"type":"Feature","properties":{"_fillColor":"#FF8000",)"
                R"("撮影年月":"2019年6月"},"geometry":{"type":"Polygon","coordinates":[[[%.9f,%.9f],[%.9f,%.9f],)"
                R"([%.9f,%.9f],[%.9f,%.9f],[%.9f,%.9f]]]}}]})",
                w, s, e, s, e, n, w, n, w, s);
  return b;
}

TEST(App, ShootingPeriodsShowHatchedWithTheMonthInTheTooltip) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  std::vector<int> shown;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    Pump(20);
    Activate(d);
    if (d.TemplateId() == CAutoVecDlg::IDD) {
      EXPECT_TRUE(Click(d, CAutoTileFolderDlg::IDC_OFFLINE));
      d.SetDlgItemText(CAutoTileFolderDlg::IDC_FOLDER, dir.Path());
      EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the shooting-period settings";
    } else if (d.TemplateId() == CAutoTileMenuDlg::IDD) {
      EXPECT_TRUE(Click(d, CAutoTileMenuDlg::IDC_FIRST + 16)) << "the shooting-period button";
    }
    Pump(20);
    d.hide();
    Pump(20);
  });
  RealApp app({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(app.started);
  CPuxDoc& doc = app.Doc();
  VecTileManager* vec = doc.GetVecTileManager();
  ASSERT_TRUE(vec);
  // Set before the layer is opened, as the grid follows the view and the files below are written
  // for zoom 11 only.
  app.view->SetScaleDenominator(200000);
  QAction* open = app.Frame().Action(res::ID_TILE_OPEN);
  ASSERT_TRUE(open);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+b"));
  // The tile count is awaited too, because the grid read below is needed as soon as this returns.
  ASSERT_TRUE(PumpUntil([&] { return vec->enabled == 1 && vec->GetTileCount() > 0; }));
  EXPECT_EQ(vec->offline, 1);
  // The cache was empty: every tile of the view is without data. Fill the cache and draw again.
  const TileGrid grid = vec->GetGrid();
  for (int i = 0; i < grid.cols; ++i) {
    for (int j = 0; j < grid.rows; ++j) {
      const int x = grid.firstX + i, y = grid.firstY + j;
      dir.Write("seamlessphoto_spec/11/" + std::to_string(x) + "/" + std::to_string(y) + ".geojson", PeriodTile(x, y));
    }
  }
  // Clearing drops the results without data; the dirty flag and the invalidated view then bring
  // about a new drawing that looks into the cache again.
  vec->ClearTiles();
  doc.m_bBackgroundImageDirty = true;
  app.view->InvalidateView();
  // The count is tested first so that tile 0 is asked for only when there is one.
  ASSERT_TRUE(PumpUntil([&] { return vec->GetTileCount() > 0 && !vec->GetTile(0)->noData; }));
  const QPoint centre = app.view->rect().center();
  ASSERT_TRUE(MoveTo(*app.view, centre));
  Pump(10);
  // MoveTo sends nothing when the pointer is already at the target, so a second point 3 pixels
  // away guarantees at least one real motion over the view.
  ASSERT_TRUE(MoveTo(*app.view, centre + QPoint(3, 3)));
  EXPECT_TRUE(PumpUntil([&] { return app.view->GetAttributeTooltipText() == vntest::Sj("2019年6月"); }))
      << app.view->GetAttributeTooltipText();
  KeepShot(mapviewx11::ViewOnScreen(*app.view), "vectiles-x11");
  EXPECT_EQ(shown, (std::vector<int>{CAutoTileMenuDlg::IDD, CAutoVecDlg::IDD}));
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace vectilesx11

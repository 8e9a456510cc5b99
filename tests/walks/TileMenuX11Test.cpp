// On a real X server: OpenStreetMap opened offline through the tile-map menu and its settings dialog, then
// closed through the closing menu, whose only enabled source it is. Offline: no request leaves the machine.
#include <QAction>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/tiles/AutoTileFolderDlg.h"
#include "gui/tiles/TileMenuDlg.h"
#include "layer/LayerKind.h"
#include "resources/ResourceIds.h"
#include "tiles/OsmLayer.h"

namespace tilemenux11 {

using namespace xdriver;

// Takes one map source through opening and closing in a running program: a menu command brings up
// the dialogs, a modal hook answers them with real pointer clicks, and the document's record shows
// the outcome. The hook serves both commands, telling dialogs apart by template id and by the
// number already noted in shown. Effects arrive only while events are pumped, so the test waits on
// the record's enabled flag before it checks anything else.
bool Click(vn::CDialog& d, int id) {
  QWidget* item = d.GetDlgItem(id);
  return item && item->isEnabled() && ClickAt(*item, item->rect().center());
}

TEST(App, OpenStreetMapOpensAndClosesThroughTheTileMenus) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  std::vector<int> shown;
  std::vector<int> enabledOnClose;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    Pump(20);
    Activate(d);
    if (d.TemplateId() == CAutoOsmDlg::IDD) {
      EXPECT_TRUE(Click(d, CAutoTileFolderDlg::IDC_OFFLINE));
      d.SetDlgItemText(CAutoTileFolderDlg::IDC_FOLDER, dir.Path());
      EXPECT_TRUE(Click(d, vn::IDOK)) << "OK of the OpenStreetMap settings";
    } else if (d.TemplateId() == CAutoTileMenuDlg::IDD) {
      // The id was pushed above, so opening accounts for sizes 1 (menu) and 2 (settings), and the
      // closing menu is the third. The buttons are sampled before the click, while the menu is
      // still untouched.
      if (shown.size() > 2) {
        for (int i = 0; i < CAutoTileMenuDlg::CHOICES; ++i) {
          if (d.IsDlgItemEnabled(CAutoTileMenuDlg::IDC_FIRST + i)) enabledOnClose.push_back(i);
        }
      }
      EXPECT_TRUE(Click(d, CAutoTileMenuDlg::IDC_FIRST + 19)) << "the OpenStreetMap button";
    }
    Pump(20);
    d.hide();
    Pump(20);
  });
  // Built after the hook and the message box catcher, so it is destroyed before them and they
  // cover its whole life.
  RealApp app({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(app.started);
  CPuxDoc& doc = app.Doc();
  const OsmLayer* osm = doc.GetOsmRecord(kOsmRecord);
  ASSERT_TRUE(osm);
  // Counts afresh at each call, so the same lambda proves one entry after opening and none after
  // closing.
  const auto listed = [&] {
    return std::count(doc.RasterOrder().begin(), doc.RasterOrder().end(), DrawOrderEntry::Kind(LK_TILE_OSM));
  };
  QAction* open = app.Frame().Action(res::ID_TILE_OPEN);
  ASSERT_TRUE(open) << "タイル地図を開く in the menus";
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return osm->enabled == 1; }));
  EXPECT_EQ(osm->offline, 1);
  EXPECT_EQ(listed(), 1);
  Pump(30);
  KeepShot(mapviewx11::ViewOnScreen(*app.view), "tile-menu-osm-x11");

  QAction* close = app.Frame().Action(res::ID_TILE_CLOSE);
  ASSERT_TRUE(close);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), close, "alt+b"));
  ASSERT_TRUE(PumpUntil([&] { return osm->enabled == 0; }));
  EXPECT_EQ(listed(), 0);
  EXPECT_EQ(enabledOnClose, (std::vector<int>{19, 23})) << "GEOSPACE hidden, the rest disabled";
  EXPECT_EQ(shown, (std::vector<int>{CAutoTileMenuDlg::IDD, CAutoOsmDlg::IDD, CAutoTileMenuDlg::IDD}));
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace tilemenux11

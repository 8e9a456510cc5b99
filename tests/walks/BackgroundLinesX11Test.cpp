// On a real X server: background lines opened from the background menu are drawn, and a Shapefile
// without ".prj" asks for its datum before it opens.
#include <QAction>
#include <QImage>
#include <QMenu>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/background/BakMenuDlg.h"
#include "formats/shapefile/Bkl.h"
#include "gui/shapefile/FileBlDlg.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "layer/LayerKind.h"
#include "resources/ResourceIds.h"

namespace backgroundlinesx11 {

using namespace xdriver;

// Opens the background menu from the keyboard and clicks the command once it is enabled.
bool BklClickBackgroundCommand(CMainFrame& frame, QAction* action) {
  QMenu* menu = nullptr;
  for (int i = 0; i < frame.TopMenuCount() && !menu; ++i) {
    if (frame.TopMenu(i) && frame.TopMenu(i)->actions().contains(action)) menu = frame.TopMenu(i);
  }
  if (!menu || !Keys("alt+b") || !PumpUntil([&] { return menu->isVisible() && action->isEnabled(); })) return false;
  return ClickAt(*menu, menu->actionGeometry(action).center());
}

// Pixels of exactly this colour on the screen's copy of the view after a full repaint.
int BklPixelsOnScreen(CPuxView& view, QRgb colour) {
  view.InvalidateMap();
  view.repaint();
  Pump(10);
  const QImage window = view.screen()->grabWindow(view.window()->winId()).toImage().convertToFormat(QImage::Format_RGB32);
  const QImage shot = window.copy(QRect(view.mapTo(view.window(), QPoint(0, 0)), view.size()));
  KeepShot(shot, "background-lines-x11");
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF);
  }
  return n;
}

TEST(App, BackgroundLinesAreDrawnAndAShapefileWithoutPrjAsksItsDatum) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  // A red cased line across Tokyo, written as the export writes it.
  struct Source : PuxData {
    Source() {
      SetDatum(DATUM_JGD2011);
      SetCoordSystem(COORD_LATLON);
      SetCoordUnit(UNIT_DEGREE);
      SetExtent(MapRect{139.70, 35.65, 139.80, 35.70});
    }
  } source;
  const std::vector<MapPoint> points{{139.70, 35.65}, {139.75, 35.70}, {139.80, 35.66}};
  Bkl lines;
  lines.CopyFromGenLines(source, [&](const std::function<void(const MapPoint*, int)>& add) { add(points.data(), 3); });
  BklLineStyle style;
  style.color = RGB(255, 0, 0);
  style.lineStyle = 74;
  lines.SetLineStyle(style);
  const std::string vnb = dir.Path() + "roads.vnb";
  ASSERT_EQ(lines.Write(vnb.c_str()), FR_SUCCESS);
  const std::string rivers = shptest::WriteLineSet(dir, "rivers", {{139.71, 35.66}, {139.76, 35.69}});

  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  files.Answer({vnb});
  files.Answer({rivers});
  std::vector<int> shown;
  int chooserItem = 1082;  // "VeldeNoka用　背景ラインファイル（*.vnb）"
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown.push_back(d.TemplateId());
    if (d.TemplateId() == CFileBlDlg::IDD) {
      EXPECT_TRUE(d.IsDlgButtonChecked(CFileBlDlg::IDC_WORLD));
      d.ClickButton(vn::IDOK);
      return;
    }
    if (d.TemplateId() != CBakVecOpenMenuDlg::IDD) {
      d.ClickButton(vn::IDOK);  // the new layer's display settings as they come
      return;
    }
    d.setWindowModality(Qt::ApplicationModal);
    d.show();
    Pump(20);
    Activate(d);
    QWidget* item = d.GetDlgItem(chooserItem);
    EXPECT_TRUE(item && item->isEnabled() && ClickAt(*item, item->rect().center())) << chooserItem;
    d.hide();
    Pump(20);
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  QAction* open = a.Frame().Action(res::ID_BAK_VEC_OPEN);
  ASSERT_TRUE(open);

  // 背景地図 > ベクタ地図を開く, the background-line kind, the file: the lines are on the map.
  ASSERT_TRUE(BklClickBackgroundCommand(a.Frame(), open));
  ASSERT_TRUE(PumpUntil([&] { return doc.BklLayers().size() == 1; }));
  EXPECT_EQ(doc.BklLayers().front()->GetPathName(), vnb);
  EXPECT_GT(BklPixelsOnScreen(*a.view, qRgb(255, 0, 0)), 100) << "the red line inside its casing";
  EXPECT_GT(BklPixelsOnScreen(*a.view, qRgb(0x40, 0x40, 0x40)), 100) << "the dark casing";

  // The same command for a Shapefile without ".prj": its datum is asked, then it opens.
  chooserItem = 1077;  // "シェープファイル （経緯度座標系）"
  ASSERT_TRUE(BklClickBackgroundCommand(a.Frame(), open));
  ASSERT_TRUE(PumpUntil([&] { return doc.ShpLayers(LK_SHP_LATLON)->size() == 1; }));
  EXPECT_NE(std::find(shown.begin(), shown.end(), CFileBlDlg::IDD), shown.end()) << "the datum prompt was shown";
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace backgroundlinesx11

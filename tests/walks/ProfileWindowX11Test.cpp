// On a real X server, over a road and a 5 m elevation mesh: the height under the mouse in the status bar, the
// terrain profile of the road opened with the profile tool, its marker dragged along the graph while the
// map marker follows, the window pinned and its CSV exported from its menu, and the window back after the
// work file was saved and the program started again on it.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "app/MainFrame.h"
#include "app/PuxStatusBar.h"
#include "document/PuxDoc.h"
#include "gui/windows/LeadProfDlg.h"
#include "elevation/ProfileFixtures.h"
#include "mapview/ProfDistDlg.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/WebMercator.h"

namespace profilex11 {

using namespace xdriver;

// A 5 m mesh rising 10 m a column eastwards, and a road across it, in a work file.
std::string WriteRoadOverMesh(vntest::TempDir& dir) {
  dir.Write("rise.xml", proftest::RisingMeshXml());
  dir.Write("road.gen", "1\r\n139.700800 35.604000\r\n139.711700 35.604000\r\nEND\r\nEND\r\n");
  dir.Write("road.csv", vntest::Sj("UserID,タイトル,登録日,登録者,キーワード,内容,画像ファイル,リンクファイル,備考,更新日,"
                                   "表示色,線種\r\n1,峠道,,,,,,,,,255,1\r\n"));
  return dir.Write("road.wrk", "DemGml5File=rise.xml\r\nGenFile=road.gen\r\n");
}

// Map positions of the view, which may show Web Mercator.
MapPoint Display(MapPoint p) {
  if (GetMeasureSettings().mercatorMode) LonLatToMercator(p);
  return p;
}
MapRect Display(MapRect r) {
  if (GetMeasureSettings().mercatorMode) LonLatRectToMercator(r);
  return r;
}

CLeadProfDlg* ProfileWindow(CPuxDoc& doc) {
  for (const CalloutPtr& w : doc.Windows().callouts) {
    if (auto* p = dynamic_cast<CLeadProfDlg*>(w.get())) return p;
  }
  return nullptr;
}

// Picks the item of the pop-up menu that the next right click opens, as the user does, once it shows.
class PopupPicker {
 public:
  explicit PopupPicker(const char* utf8Text) : m_text(QString::fromUtf8(utf8Text)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
    m_timer.start(50);
  }
  bool picked = false;

 private:
  void Poll() {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu || !menu->isVisible()) return;
    for (QAction* action : menu->actions()) {
      if (action->text() != m_text) continue;
      m_timer.stop();
      picked = ClickAt(*menu, menu->actionGeometry(action).center());
      return;
    }
  }
  QString m_text;
  QTimer m_timer;
};

TEST(App, ARoadProfileIsDraggedPinnedExportedAndComesBackWithTheWorkFile) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string work = WriteRoadOverMesh(dir);
  const std::string saved = dir.Path() + "saved.wrk";
  const std::string csv = dir.Path() + "road.csv.out.csv";
  vntest::ScopedMessageBoxes boxes;
  {
    RealApp a({work, "--no-splash"}, QSize(900, 700));
    ASSERT_TRUE(a.started);
    ASSERT_FALSE(a.Doc().AreDemHandlersEmpty()) << "the mesh opened";

    a.view->ZoomToRect(Display(MapRect{139.6995, 35.5990, 139.7130, 35.6090}));
    Pump(10);
    // The height under the mouse, with one decimal for a 5 m mesh.
    const QPoint onRoad = mapviewx11::ClientOf(*a.view, Display(MapPoint{139.7040, 35.6040}));
    ASSERT_TRUE(a.view->rect().contains(onRoad)) << onRoad.x() << "," << onRoad.y();
    ASSERT_TRUE(MoveTo(*a.view, onRoad - QPoint(4, 4)));
    ASSERT_TRUE(MoveTo(*a.view, onRoad));
    CPuxStatusBar* bar = a.Frame().StatusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(PumpUntil([&] { return bar->GetPaneText(4) == " H: 20.5 m"; })) << bar->GetPaneText(4);

    // 地形断面図の表示, a click on the road, the interval the prompt proposes.
    QAction* command = a.Frame().Action(32923);
    ASSERT_NE(command, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return command->isEnabled(); }));
    command->trigger();
    Pump(5);
    std::string proposed;
    vntest::ScopedModalHook prompt([&](vn::CDialog& d) {
      proposed = d.GetDlgItemText(CProfDistDlg::IDC_INTERVAL);
      d.SetDlgItemText(CProfDistDlg::IDC_INTERVAL, "10");
      d.PressOK();
    });
    ASSERT_TRUE(ClickAt(*a.view, onRoad));
    ASSERT_TRUE(PumpUntil([&] { return ProfileWindow(a.Doc()) != nullptr; }));
    CLeadProfDlg* w = ProfileWindow(a.Doc());
    EXPECT_EQ(proposed, "5");
    ASSERT_TRUE(PumpUntil([&] { return w->isVisible(); }));
    EXPECT_EQ(w->GetTitle(), vntest::Sj("峠道_地形断面図"));
    ASSERT_TRUE(w->IsGraphValid());
    KeepShot(a.Frame().grab().toImage(), "profile-window-x11");

    // The marker dragged along the graph; the map marker follows.
    MapPoint before;
    ASSERT_TRUE(w->GetProfileMarker(before));
    const POINT startDevice = w->GetProfileMarkerDevice();
    const RECT client = w->GetClientArea();
    const QPoint grip(w->GetGraphMarker().x + client.left, w->GetGraphMarker().y + client.top);
    ASSERT_TRUE(MoveTo(*w, grip));
    ASSERT_TRUE(XDo({"mousedown", "1"}));
    ASSERT_TRUE(MoveTo(*w, grip + QPoint(60, 0)));
    ASSERT_TRUE(MoveTo(*w, grip + QPoint(120, 0)));
    ASSERT_TRUE(XDo({"mouseup", "1"}));
    MapPoint after;
    ASSERT_TRUE(w->GetProfileMarker(after));
    EXPECT_GT(after.x, before.x) << "the marker went east along the road";
    EXPECT_TRUE(PumpUntil([&] { return w->GetProfileMarkerDevice().x > startDevice.x + 20; }))
        << "the map marker is drawn at the new place";

    // 地図上に固定する and CSV書き出し from the window's menu.
    {
      PopupPicker pin("地図上に固定する");
      ASSERT_TRUE(ClickAt(*w, QPoint(w->width() / 2, 8), 3));
      ASSERT_TRUE(PumpUntil([&] { return pin.picked && w->IsPinned(); }));
    }
    vn::FileDialogHook previousFiles =
        vn::SetFileDialogHook([&](const vn::FileDialogRequest&, vn::FileDialogResult& out) {
          out.paths = {csv};
          return vn::IDOK;
        });
    {
      PopupPicker exportCsv("CSV書き出し");
      ASSERT_TRUE(ClickAt(*w, QPoint(w->width() / 2, w->height() / 2), 3));
      ASSERT_TRUE(PumpUntil([&] { return exportCsv.picked && !vntest::ReadFileBytes(csv).empty(); }));
    }
    vn::SetFileDialogHook(previousFiles);
    EXPECT_EQ(vntest::ReadFileBytes(csv).rfind(vntest::Sj("平面距離(m),標高(m),経度,緯度\r\n0.0,10.5,"), 0), 0u);

    boxes.Answer(vn::IDNO);  // no elevation cache
    ASSERT_EQ(a.Doc().WriteWorkFile(saved), FR_SUCCESS);
  }
  RealApp b({saved, "--no-splash"}, QSize(900, 700));
  ASSERT_TRUE(b.started);
  ASSERT_TRUE(PumpUntil([&] { return ProfileWindow(b.Doc()) && ProfileWindow(b.Doc())->isVisible(); }))
      << "the profile window is back";
  CLeadProfDlg* again = ProfileWindow(b.Doc());
  EXPECT_TRUE(again->IsPinned());
  EXPECT_DOUBLE_EQ(again->GetInterval(), 10.0);
  EXPECT_EQ(again->GetTitle(), vntest::Sj("峠道_地形断面図"));
  KeepShot(b.Frame().grab().toImage(), "profile-window-restored-x11");
}

}  // namespace profilex11

// On a real X server: ファイル > 印刷範囲 makes a print area of one printed page around the map's centre
// (新規, 用紙サイズと縮尺を指定して作成); a title is pinned to the map through its own menu; after the work file
// is saved through the menu and the program started again, the area and the pinned title are back where they were.
#include <QApplication>
#include <QMenu>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/windows/LegendBaseDlg.h"
#include "geodesy/WebMercator.h"
#include "mapview/print/PrintAreaDlg.h"
#include "platform/Sjis.h"

namespace printareax11 {

using namespace xdriver;

// Clicks the entry with this text in the next pop-up menu that shows, from a timer, since the menu runs
// its own event loop.
class MenuEntryClicker {
 public:
  explicit MenuEntryClicker(const char* utf8) : m_text(QString::fromUtf8(utf8)) {
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QAction* entry = nullptr;
      for (QAction* action : popup ? popup->actions() : QList<QAction*>()) {
        if (action->text() == m_text) entry = action;
      }
      if (!entry || !popup->isVisible()) return;
      m_timer.stop();
      clicked = ClickAt(*popup, popup->actionGeometry(entry).center());
    });
    m_timer.start(50);
  }
  bool clicked = false;

 private:
  QString m_text;
  QTimer m_timer;
};

// A map rectangle of the view in degrees, as the work file keeps it.
MapRect Degrees(const CPuxView& view, MapRect r) {
  if (!view.IsLatLonDisplay()) MercatorRectToLonLat(r);
  return r;
}

CLegendBaseDlg* OnlyTitle(RealApp& a) {
  const auto& titles = a.Doc().Windows().titles;
  return titles.size() == 1 ? dynamic_cast<CLegendBaseDlg*>(titles[0].get()) : nullptr;
}

TEST(App, APrintAreaFromPaperAndAPinnedTitleComeBackWithTheWorkFile) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  std::string start;
  for (const char* line : {"ViewArea=139.60000000,35.60000000,139.90000000,35.80000000",
                           "Title=調査範囲,-20,700,0,128,ＭＳ Ｐゴシック,0,16777215,40,40,200,80,0,1,1,0,0,0,0,0"}) {
    start += vntest::Sj(line) + "\r\n";
  }
  const std::string path = dir.Write("map.wrk", start);
  vntest::ScopedMessageBoxes boxes;
  std::vector<int> dialogs;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    dialogs.push_back(d.TemplateId());
    switch (d.TemplateId()) {
      case CPrintAreaDlg::IDD: d.ClickButton(CPrintAreaDlg::IDC_NEW); break;
      case CPrintAreaNewDlg::IDD:
        d.CheckDlgButton(CPrintAreaNewDlg::IDC_FROM_PAPER, true);
        d.PressOK();
        break;
      case CPrintAreaNewDlg2::IDD:
        d.SetDlgItemText(CPrintAreaNewDlg2::IDC_SCALE, "50,000");
        d.PressOK();
        break;
      default: break;
    }
  });

  MapRect area;
  MapRect pinned;
  QRect titleAt;
  {
    RealApp a({path, "--no-splash"}, QSize(900, 650));
    ASSERT_TRUE(a.started);
    a.ParkPointer();
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), a.Frame().Action(32778), "alt+f"));
    ASSERT_TRUE(PumpUntil([&] { return a.view->GetPrintSettings().HasValidArea(); }))
        << "dialogs seen: " << dialogs.size();
    EXPECT_EQ(dialogs, (std::vector<int>{CPrintAreaDlg::IDD, CPrintAreaNewDlg::IDD, CPrintAreaNewDlg2::IDD}));
    EXPECT_EQ(a.view->GetPrintSettings().areaShown, 1);
    EXPECT_EQ(a.view->GetPrintSettings().newAreaScale, 50000);
    area = Degrees(*a.view, a.view->GetPrintSettings().area);
    // Around the centre of the map.
    MapRect visible;
    ASSERT_TRUE(a.view->GetVisibleMapRect(visible));
    visible = Degrees(*a.view, visible);
    EXPECT_NEAR((area.xmin + area.xmax) / 2, (visible.xmin + visible.xmax) / 2, (area.xmax - area.xmin) / 100);
    Pump(10);
    KeepShot(mapviewx11::ViewOnScreen(*a.view), "print-area-x11");

    CLegendBaseDlg* title = OnlyTitle(a);
    ASSERT_NE(title, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return title->isVisible(); }));
    {
      MenuEntryClicker pin("地図上に固定する");
      ASSERT_TRUE(ClickAt(*title, QPoint(10, 10), 3));
      ASSERT_TRUE(PumpUntil([&] { return title->IsPinned(); })) << "clicked the entry: " << pin.clicked;
    }
    titleAt = title->geometry();
    // Pinned where it stands: the next repaint leaves it there.
    a.view->InvalidateMap();
    Pump(20);
    EXPECT_LE((title->geometry().topLeft() - titleAt.topLeft()).manhattanLength(), 2);
    pinned = Degrees(*a.view, title->GetPinnedMapRect());
    titleAt = title->geometry();
    // ファイル > ワークファイルを上書き保存
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), a.Frame().Action(32772), "alt+f"));
    ASSERT_TRUE(PumpUntil([&] { return vntest::ReadFileBytes(path).find("PrintEnv=") != std::string::npos; }));
  }

  RealApp b({path, "--no-splash"}, QSize(900, 650));
  ASSERT_TRUE(b.started);
  EXPECT_EQ(b.view->GetPrintSettings().areaShown, 1);
  const MapRect back = Degrees(*b.view, b.view->GetPrintSettings().area);
  // Written with eight decimals of a degree.
  EXPECT_NEAR(back.xmin, area.xmin, 1e-7);
  EXPECT_NEAR(back.ymin, area.ymin, 1e-7);
  EXPECT_NEAR(back.xmax, area.xmax, 1e-7);
  EXPECT_NEAR(back.ymax, area.ymax, 1e-7);
  CLegendBaseDlg* title = OnlyTitle(b);
  ASSERT_NE(title, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return title->isVisible(); }));
  EXPECT_TRUE(title->IsPinned());
  const MapRect pinnedBack = Degrees(*b.view, title->GetPinnedMapRect());
  EXPECT_NEAR(pinnedBack.xmin, pinned.xmin, 1e-7);
  EXPECT_NEAR(pinnedBack.ymax, pinned.ymax, 1e-7);
  EXPECT_LE((title->geometry().topLeft() - titleAt.topLeft()).manhattanLength(), 2)
      << title->geometry().x() << "," << title->geometry().y() << " was " << titleAt.x() << "," << titleAt.y();
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
}

}  // namespace printareax11

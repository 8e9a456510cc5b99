// On a real X server: quitting ends the program whatever windows of its own are open, a key whose release
// never reached the program does not stop the next program's work file, and the terrain profile's command
// works once there are elevation data and a line.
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
#include "document/PuxDoc.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/KeyState.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"

namespace quitx11 {

using namespace xdriver;

// The program's own windows shown on the screen besides the frame.
int OtherWindowsShown(const QWidget& frame) {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += w != &frame && w->isVisible() && w->isWindow();
  return n;
}

// アプリケーションの終了 with the layer window, two attribute lists and the search window open and a changed
// layer: "いいえ" to the save question closes the frame and ends the program's event loop, which its main
// returns from. Without a window manager nothing else closes those windows.
TEST(App, QuittingEndsTheProgramWithItsOtherWindowsOpen) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  vn::CommandRouter& router = vn::Commands();
  router.Execute(32841);  // 表示項目の設定
  int lists = 0;
  Gen* changed = nullptr;
  for (PuxData* layer : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(layer);
    if (!gen || gen->GetGeomType() == GEOM_TEXT || lists == 2) continue;
    a.Doc().SetEditLayer(gen);
    Pump(5);
    router.Execute(res::ID_ATR_LIST);
    ++lists;
    changed = gen;
  }
  ASSERT_EQ(lists, 2) << "two layers of the sample with attribute lists";
  router.Execute(res::ID_FIND_STRING);
  ASSERT_TRUE(PumpUntil([&] { return OtherWindowsShown(a.Frame()) >= 4; })) << OtherWindowsShown(a.Frame());
  changed->SetModifiedCount(1);
  for (int i = 0; i < 3; ++i) boxes.Answer(vn::IDNO);

  Activate(a.Frame());
  QAction* quit = a.Frame().Action(res::ID_APP_EXIT);
  ASSERT_NE(quit, nullptr);
  bool clicked = false;
  QTimer::singleShot(0, [&] { clicked = mapviewx11::ClickMenuCommand(a.Frame(), quit, "alt+f"); });
  // A bound for the failing case only: the loop would otherwise run on for good.
  QTimer bound;
  bound.setSingleShot(true);
  QObject::connect(&bound, &QTimer::timeout, [] { QCoreApplication::exit(2); });
  bound.start(60000);
  const int code = a.s.app.Run();
  EXPECT_TRUE(clicked) << "アプリケーションの終了 in the File menu";
  EXPECT_EQ(code, 0) << "the event loop ends with the frame; " << OtherWindowsShown(a.Frame())
                     << " windows of the program still shown";
  EXPECT_FALSE(a.Frame().isVisible());
  ASSERT_FALSE(boxes.Boxes().empty()) << "the changed layer's save question";
}

// Esc went down in one program, whose frame was gone before the key came up: the next program's work file
// still opens whole (a key still counted as held would stop its reading at once, without a word).
TEST(App, AKeyReleasedAfterTheWindowWentDoesNotStopTheNextWorkFile) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  {
    RealApp a({"--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(a.started);
    ASSERT_TRUE(XDo({"keydown", "Escape"}));
    ASSERT_TRUE(PumpUntil([] { return vn::IsKeyDown(vn::VK_ESCAPE); }));
  }
  Pump(10);
  ASSERT_TRUE(XDo({"keyup", "Escape"}));
  Pump(10);
  vntest::ScopedMessageBoxes boxes;
  RealApp b({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(b.started);
  EXPECT_GE(b.Doc().UserLayers().size(), 3u) << boxes.Boxes().size() << " boxes";
  EXPECT_TRUE(boxes.Boxes().empty());
}

// A laser text grid of the 5 m numeric-map kind: 300 records of 400 heights.
std::string LaserGrid() {
  std::string s;
  for (int row = 1; row <= 300; ++row) {
    char head[16];
    std::snprintf(head, sizeof head, "LEM001%4d", row);
    s += head;
    for (int j = 0; j < 400; ++j) s += " 1000";
    s += "\r\n";
  }
  return s;
}

// 地形断面図の表示 with elevation data and a line layer open: the command works in the Tools menu.
TEST(App, TheTerrainProfileWorksWithElevationDataAndALine) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  a.Doc().OpenDemFiles({dir.Write("09ld123.lem", LaserGrid())}, LK_DEM_NUM5);
  ASSERT_FALSE(a.Doc().AreDemHandlersEmpty()) << "elevation data open";
  ASSERT_FALSE(a.Doc().UserLayersHaveNoLines()) << "the sample's roads";
  QAction* profile = a.Frame().Action(32923);
  ASSERT_NE(profile, nullptr);
  QMenu* tools = nullptr;
  for (int i = 0; i < a.Frame().TopMenuCount(); ++i) {
    if (a.Frame().TopMenu(i)->actions().contains(profile)) tools = a.Frame().TopMenu(i);
  }
  ASSERT_NE(tools, nullptr);
  Activate(a.Frame());
  ASSERT_TRUE(Keys("alt+t"));
  ASSERT_TRUE(PumpUntil([&] { return tools->isVisible(); }));
  EXPECT_TRUE(profile->isEnabled()) << "地形断面図の表示";
  EXPECT_TRUE(a.Frame().Action(32921)->isEnabled()) << "its neighbour 情報ウィンドウの表示 works";
  ASSERT_TRUE(Keys("Escape"));
  PumpUntil([&] { return !tools->isVisible(); });
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

}  // namespace quitx11

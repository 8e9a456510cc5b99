// Start-up and shut-down of the program. These tests also run on a real X server (ctest app_x11).
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include "AppFakes.h"
#include "TestSupport.h"
#include "mapview/PuxView.h"
#include "view/track/VcTrack.h"
#include "app/PuxStatusBar.h"
#include "app/SharedFonts.h"
#include "app/SplashWnd.h"
#include "platform/windows/MessageBox.h"
#include "platform/files/Profile.h"
#include "platform/Sjis.h"

namespace {

// Follows the program from InitInstance through Run to ExitInstance, mostly with a fake view that
// records each call together with the state of the frame at that moment. That record makes the
// start-up order testable after the fact. Profile values are written before InitInstance, since
// start-up reads them, and are read again after closing or leaving to see what was saved or
// removed. Tests that need real behaviour replace the fake factories with empty ones before
// starting. Command-line files arrive through the event loop, so those tests pump events before
// looking.
std::vector<std::string> EventNames(const FakeMapView& view) {
  std::vector<std::string> names;
  for (const auto& e : view.events) names.push_back(e.name);
  return names;
}

}  // namespace

TEST(App, StartsInTheDocumentedOrder) {
  StartedApp s;
  // Any value other than the default width of 200 would do: it shows at which step the settings
  // take effect.
  vn::WriteProfileInt("Config", "layerBarWidth", 321);
  ASSERT_TRUE(s.app.InitInstance());
  ASSERT_NE(s.view, nullptr);
  // The view's first update makes the document's managers before the window shows; the settings are read
  // after it shows; then the display mode, the full extent, and last the dropped files.
  EXPECT_EQ(EventNames(*s.view), (std::vector<std::string>{"first update", "mercator", "refit full"}));
  // The events hold the state as it was when each call came, not as it is now, so a width of 200
  // here and 321 in the next one prove the order.
  const auto& first = s.view->events[0];
  EXPECT_TRUE(first.managersMade);
  EXPECT_FALSE(first.frameVisible);
  EXPECT_EQ(first.comboWidth, 200) << "the setting is not read before the window shows";
  const auto& mercator = s.view->events[1];
  EXPECT_TRUE(mercator.frameVisible);
  EXPECT_EQ(mercator.comboWidth, 321);
  EXPECT_FALSE(mercator.dropsAccepted);
  EXPECT_FALSE(s.view->events[2].dropsAccepted);
  EXPECT_TRUE(s.Frame().acceptDrops());
  EXPECT_TRUE(s.app.IsWebMercator());
  EXPECT_FALSE(s.app.IsMapDrawingSuspended());
  EXPECT_TRUE(s.app.Document()->Settings().mercator);
  EXPECT_TRUE(s.view->commandLines.empty()) << "an empty command line posts nothing";
  // Command-line files would be posted rather than opened at once, so the absence is checked again
  // after the loop has run.
  QCoreApplication::processEvents();
  EXPECT_TRUE(s.view->commandLines.empty());

  // Menus, toolbars and the status bar are there.
  CMainFrame& frame = s.Frame();
  EXPECT_EQ(frame.TopMenuCount(), 14);
  EXPECT_EQ(frame.TopMenu(0)->title(), QString::fromUtf8("ファイル(&F)"));
  for (int id : {128, 133, 135, 134}) {
    ASSERT_NE(frame.Toolbar(id), nullptr) << id;
    EXPECT_FALSE(frame.Toolbar(id)->isHidden()) << id;
  }
  EXPECT_EQ(frame.Toolbar(133)->windowTitle(), QString::fromUtf8("編集レイヤ"));
  ASSERT_NE(frame.LayerCombo(), nullptr);
  EXPECT_EQ(frame.LayerCombo()->width(), 321);
  ASSERT_NE(frame.StatusBar(), nullptr);
  EXPECT_EQ(frame.StatusBar()->GetPaneText(0), vntest::Sj("レディ"));
  EXPECT_EQ(frame.windowTitle(), QString("VeldeNoka v5.4.0"));
  EXPECT_TRUE(frame.isVisible());
}

TEST(App, LatitudeLongitudeDisplayStaysForTheRun) {
  StartedApp s;
  vn::WriteProfileInt("Config", "projMerca", 0);
  ASSERT_TRUE(s.app.InitInstance());
  EXPECT_EQ(EventNames(*s.view), (std::vector<std::string>{"first update", "refit full"}));
  EXPECT_FALSE(s.app.IsWebMercator());
  EXPECT_FALSE(s.app.Document()->Settings().mercator);
  // Written while the program runs: IsWebMercator must keep the value read at start-up instead of
  // asking the profile again.
  vn::WriteProfileInt("Config", "projMerca", 1);
  EXPECT_FALSE(s.app.IsWebMercator()) << "a change takes effect at the next start";
}

TEST(App, CommandLineFilesArePostedOnceToTheView) {
  StartedApp s({"a.wrk", "b.gen", "--no-splash"});
  ASSERT_TRUE(s.app.InitInstance());
  EXPECT_TRUE(s.view->commandLines.empty()) << "opened once the event loop runs";
  QCoreApplication::processEvents();
  // A second round, so that a command line posted twice would be seen. The "--no-splash" switch is
  // consumed and does not appear among the files.
  QCoreApplication::processEvents();
  ASSERT_EQ(s.view->commandLines.size(), 1u);
  EXPECT_EQ(s.view->commandLines[0], (std::vector<std::string>{"a.wrk", "b.gen"}));
  EXPECT_FALSE(CSplashWnd::Current());
}

// Opened from the command line, with no input after it, a work file's scale reaches the status bar.
TEST(App, AWorkFileOnTheCommandLineBringsTheScalePaneUpToDate) {
  vntest::TempDir dir;
  const std::string work = dir.Write("w.wrk", "ViewArea=139.70000000,35.60000000,139.71000000,35.61000000\r\n");
  StartedApp s({work, "--no-splash"});
  // The real view and operations are needed, as the fake ones would not read ViewArea and change
  // the scale.
  s.app.SetViewFactory({});
  s.app.SetDocOpsFactory({});
  ASSERT_TRUE(s.app.InitInstance());
  auto* view = dynamic_cast<CPuxView*>(s.app.View());
  ASSERT_NE(view, nullptr);
  CPuxStatusBar* bar = s.Frame().StatusBar();
  ASSERT_NE(bar, nullptr);
  // Taken before the posted work file is opened; the last check needs it to show that the pane
  // really changed.
  const std::string before = bar->GetPaneText(2);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  const double scale = view->GetTrack()->GetScaleDenominator();
  // The expected text is computed from the view's own scale and the pane's font, so the test does
  // not depend on the window size or the fonts installed.
  EXPECT_EQ(bar->GetPaneText(2), ScalePaneText(scale, bar->Pane(2)->font()));
  EXPECT_NE(bar->GetPaneText(2), before);
}

TEST(App, TheMapViewOpensAWorkFileAloneOrEveryUserLayer) {
  struct Case {
    std::vector<std::string> args;
    std::vector<std::string> workFiles;
    std::vector<std::vector<std::string>> userLayers;
  };
  // The first argument decides. A work file there opens alone and the rest is ignored; otherwise
  // every non-empty argument becomes a user layer, work files included. With {"", "/d/a.wrk", ""}
  // the empty first argument still counts as first, so a.wrk goes to the user layers.
  const Case cases[] = {
      {{"/d/a.WRK", "/d/b.gen"}, {"/d/a.WRK"}, {}},
      {{"/d/b.gen", "/d/c.vnt"}, {}, {{"/d/b.gen", "/d/c.vnt"}}},
      {{"/d/b.gen", "/d/a.wrk"}, {}, {{"/d/b.gen", "/d/a.wrk"}}},
      // Each argument arrives whole; an empty first one is no work file.
      {{"/d/my maps/a.wrk", "/d/b.gen"}, {"/d/my maps/a.wrk"}, {}},
      {{"", "/d/a.wrk", ""}, {}, {{"/d/a.wrk"}}},
      {{}, {}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.push_back("--no-splash");
    StartedApp s(args);
    FakeDocOps* ops = nullptr;
    s.app.SetViewFactory({});
    // The real view works with fake operations here. The program owns the object, and ops merely
    // keeps its address so the recorded calls can be read.
    s.app.SetDocOpsFactory([&ops](CPuxDoc&) {
      auto made = std::make_unique<FakeDocOps>();
      ops = made.get();
      return made;
    });
    ASSERT_TRUE(s.app.InitInstance());
    QCoreApplication::processEvents();
    ASSERT_NE(ops, nullptr);
    EXPECT_NE(dynamic_cast<CPuxView*>(s.app.View()), nullptr);
    EXPECT_EQ(ops->workFiles, c.workFiles);
    EXPECT_EQ(ops->userLayerFiles, c.userLayers);
  }
}

TEST(App, SplashShowsUnlessSwitchedOffAndTheFirstKeyClosesIt) {
  {
    // The argument list is given explicitly as empty, so it has no "--no-splash" and the splash
    // appears.
    StartedApp s(std::vector<std::string>{});
    ASSERT_TRUE(s.app.InitInstance());
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    EXPECT_EQ(CSplashWnd::Current()->size(), QSize(500, 172));
    // The key that closes the splash does nothing else.
    struct KeyProbe : QWidget {
      int keys = 0;
      void keyPressEvent(QKeyEvent*) override { ++keys; }
    } probe;
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    // The probe has nothing to do with the splash, so a key that does not arrive shows that the
    // splash takes input for the whole application.
    QApplication::sendEvent(&probe, &key);
    EXPECT_EQ(probe.keys, 0);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
    // The same event again: with the splash gone it must reach the probe.
    QApplication::sendEvent(&probe, &key);
    EXPECT_EQ(probe.keys, 1) << "only the first press is swallowed";
  }
  {
    // A click closes it too, and the window under the cursor does not see it.
    StartedApp s(std::vector<std::string>{});
    ASSERT_TRUE(s.app.InitInstance());
    ASSERT_NE(CSplashWnd::Current(), nullptr);
    struct ClickProbe : QWidget {
      int clicks = 0;
      void mousePressEvent(QMouseEvent*) override { ++clicks; }
    } probe;
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&probe, &press);
    EXPECT_EQ(probe.clicks, 0);
    EXPECT_EQ(CSplashWnd::Current(), nullptr);
  }
  StartedApp off({"--no-splash"});
  ASSERT_TRUE(off.app.InitInstance());
  EXPECT_EQ(CSplashWnd::Current(), nullptr);
}

TEST(App, WindowRectangleIsRestoredFittedAndSavedOnClose) {
  StartedApp s;
  // The rectangle is stored as edges: 550 - (-50) gives a width of 600 and 460 - 20 a height of
  // 440. Fitting moves it right by 50 and keeps the size, so the edges saved on closing are 0, 20,
  // 600 and 460.
  vn::WriteProfileInt("Settings", "left", -50);
  vn::WriteProfileInt("Settings", "top", 20);
  vn::WriteProfileInt("Settings", "right", 550);
  vn::WriteProfileInt("Settings", "bottom", 460);
  // Toolbar sections in the profile, one of them with just a subsection. Both have to be gone
  // after a successful close.
  vn::WriteProfileString("ControlBars0", "Bar1", "x");
  vn::WriteProfileString("ControlBars1/Sub", "Bar2", "y");
  ASSERT_TRUE(s.app.InitInstance());
  const QRect g = s.Frame().geometry();
  EXPECT_EQ(g.left(), 0) << "shifted right by 50";
  EXPECT_EQ(g.top(), 20);
  EXPECT_EQ(g.width(), 600);
  EXPECT_EQ(g.height(), 440);

  // Closing asks the document first; a refusal keeps the window and writes nothing.
  s.ops->mayClose = false;
  EXPECT_FALSE(s.Frame().close());
  EXPECT_EQ(s.ops->closingQuestions, 1);
  EXPECT_TRUE(s.Frame().isVisible());
  // Still the value written above, not the fitted 0, so neither start-up nor the refused close has
  // saved the rectangle. The default of 99 would reveal a missing entry.
  EXPECT_EQ(vn::GetProfileInt("Settings", "left", 99), -50);
  EXPECT_TRUE(vn::ProfileHasSection("ControlBars0"));

  s.ops->mayClose = true;
  EXPECT_TRUE(s.Frame().close());
  EXPECT_EQ(s.ops->closingQuestions, 2);
  EXPECT_EQ(vn::GetProfileInt("Settings", "left", 99), 0);
  EXPECT_EQ(vn::GetProfileInt("Settings", "top", 99), 20);
  EXPECT_EQ(vn::GetProfileInt("Settings", "right", 99), 600);
  EXPECT_EQ(vn::GetProfileInt("Settings", "bottom", 99), 460);
  EXPECT_FALSE(vn::ProfileHasSection("ControlBars0"));
  EXPECT_FALSE(vn::ProfileHasSection("ControlBars1"));
}

TEST(App, RunsItsEventLoopAndExitsCleanly) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  // Queued before Run, it fires once the loop is running; without it Run would not return.
  QTimer::singleShot(0, [] { QApplication::quit(); });
  EXPECT_EQ(s.app.Run(), 0);
  EXPECT_EQ(s.app.ExitInstance(), 0);
  EXPECT_EQ(s.app.MainFrame(), nullptr);
  // The second call finds the main frame already gone and must still return 0.
  EXPECT_EQ(s.app.ExitInstance(), 0) << "twice is harmless";
}

TEST(App, EveryBoxCarriesTheProductCaption) {
  StartedApp s;
  vntest::ScopedMessageBoxes boxes;
  vn::AfxMessageBox("x", vn::MB_YESNO);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].caption, "VeldeNoka");
}

TEST(App, DocumentKeepsItsFoldersInTheProfile) {
  StartedApp s;
  // An entry in a section that leaving the program is expected to remove; without it the later
  // check would pass for nothing.
  vn::WriteProfileString("ZoomScale", "s1", "25000");
  ASSERT_TRUE(s.app.InitInstance());
  ASSERT_NE(s.app.Document(), nullptr);
  EXPECT_EQ(s.app.ExitInstance(), 0);
  EXPECT_FALSE(vn::ProfileHasSection("ZoomScale"));
  // "none" is the fallback for a missing entry, so any other result means the font was written.
  EXPECT_NE(vn::GetProfileString("Settings", "fontInfo", "none"), "none");
  EXPECT_TRUE(vn::ProfileHasSection("DataDirectory"));
}

TEST(App, ThirteenSharedFonts) {
  StartedApp s;
  const SharedFonts& fonts = s.app.Fonts();
  struct Case {
    int index;
    const char* face;
    int height;
    int weight;
  };
  const Case cases[] = {
      {SFONT_GOTHIC_11, "ＭＳ ゴシック", -11, 400},        {SFONT_GOTHIC_16, "ＭＳ ゴシック", -16, 400},
      {SFONT_PGOTHIC_10, "ＭＳ Ｐゴシック", -10, 400},     {SFONT_PGOTHIC_16, "ＭＳ Ｐゴシック", -16, 400},
      {SFONT_PGOTHIC_BOLD_12, "ＭＳ Ｐゴシック", -12, 700}, {SFONT_PGOTHIC_BOLD_16, "ＭＳ Ｐゴシック", -16, 700},
      {SFONT_UI_GOTHIC_12, "MS UI Gothic", -12, 400},
  };
  for (const Case& c : cases) {
    const LOGFONT& lf = fonts.Record(c.index);
    EXPECT_EQ(std::string(lf.lfFaceName), vntest::Sj(c.face)) << c.index;
    // A negative height in a LOGFONT is the character height in pixels, so -16 has to give a Qt
    // font with a pixel size of 16, which the last check in this loop compares.
    EXPECT_EQ(lf.lfHeight, c.height) << c.index;
    EXPECT_EQ(lf.lfWeight, c.weight) << c.index;
    EXPECT_EQ(lf.lfCharSet, 1) << c.index;
    EXPECT_EQ(fonts.Font(c.index).pixelSize(), -c.height) << c.index;
  }
  // The Windows faces are mapped to installed families: the fixed-width one to IPAGothic and the
  // user-interface one to the proportional IPAPGothic.
  EXPECT_EQ(fonts.Font(SFONT_GOTHIC_12).family(), QString("IPAGothic"));
  EXPECT_EQ(fonts.Font(SFONT_UI_GOTHIC_12).family(), QString("IPAPGothic"));
  EXPECT_EQ(SHARED_FONT_COUNT, 13);
}

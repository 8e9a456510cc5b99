// On a real X server: Tools > スケールバー作成 and 方位記号作成 put a scale bar and a north arrow on the map;
// a work file with a title and a link menu shows both, again after a save and a new start, and a click on a
// link reaches the desktop opener.
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "controls/HrefStatic.h"
#include "gui/decorations/AzimuthDlg.h"
#include "gui/decorations/LinkMenuDlg.h"
#include "gui/decorations/ScaleBarDlg.h"
#include "gui/decorations/TitleDlg.h"
#include "platform/Sjis.h"

namespace decorationsx11 {

using namespace xdriver;

// Lines given in UTF-8 as one work-file text in CP932 with CR LF.
std::string WalkWorkText(const std::vector<std::string>& lines) {
  std::string out;
  // A CR LF follows the last line too, so two lines give two line ends, and an empty list gives an
  // empty text.
  for (const std::string& line : lines) out += vntest::Sj(line.c_str()) + "\r\n";
  return out;
}

// Black pixels of the view's picture inside a window's rectangle.
int BlackPixelsUnder(const QImage& shot, const QWidget& window) {
  int n = 0;
  // The window's geometry is in its parent's coordinates, so it matches the picture without
  // mapping because the window is a direct child of the view. Cutting it to the picture keeps
  // pixel() in range; with no overlap the loops do not run and the count is 0.
  const QRect r = window.geometry().intersected(shot.rect());
  for (int y = r.top(); y <= r.bottom(); ++y) {
    // The mask drops the alpha byte: 0xFF000000 counts as black, while 0xFF010101 from a smoothed
    // edge does not.
    for (int x = r.left(); x <= r.right(); ++x) n += (shot.pixel(x, y) & 0xFFFFFF) == 0 ? 1 : 0;
  }
  return n;
}

// Drives both commands through the menu with real input, then checks the windows through the
// document's list and the drawing through a picture of the view. The two decorations stay open
// together, so one picture serves for both.
TEST(App, TheToolsMenuPutsAScaleBarAndANorthArrowOnTheMap) {
  // GTEST_SKIP returns from the test body, so it has to come before the application is started.
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  // Declared before the application and so destroyed after it; a modal dialog that comes up while
  // the application closes still gets its OK.
  vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  a.ParkPointer();

  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), a.Frame().Action(32996), "alt+t"));
  // The pointer is tested before it is used, because the window may not exist yet on the first
  // polls.
  ASSERT_TRUE(PumpUntil([&] { return a.Doc().Windows().scaleBar && a.Doc().Windows().scaleBar->IsVisible(); }));
  auto* bar = dynamic_cast<CScaleBarDlg*>(a.Doc().Windows().scaleBar.get());
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->parentWidget(), a.view) << "a child of the map view";
  EXPECT_GT(bar->Unit(), 0);

  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), a.Frame().Action(32991), "alt+t"));
  ASSERT_TRUE(PumpUntil([&] { return a.Doc().Windows().azimuth && a.Doc().Windows().azimuth->IsVisible(); }));
  auto* arrow = dynamic_cast<QWidget*>(a.Doc().Windows().azimuth.get());
  // Gives the arrow time to be painted; a visible window may still be blank on the screen.
  Pump(20);
  const QImage shot = mapviewx11::ViewOnScreen(*a.view);
  KeepShot(shot, "decorations-x11");
  EXPECT_GT(BlackPixelsUnder(shot, *bar), 20) << "the bar is drawn";
  EXPECT_GT(BlackPixelsUnder(shot, *arrow), 100) << "the arrow is drawn";

  // A zoom lays the bar out for the new scale.
  const std::int64_t before = bar->Unit() * bar->Units();
  a.Track().CentreOn(mapviewx11::MapAt(*a.view, QPoint(400, 300)));
  // A denominator ten times as large makes the old bar stand for ten times the ground distance, so
  // its layout has to change.
  a.view->SetScaleDenominator(a.view->GetScaleDenominator() * 10);
  // The product is the bar's whole length on the ground, compared because the unit and the number
  // of units can both change. Five units of 200 and two of 500 would count as the same length,
  // 1000.
  ASSERT_TRUE(PumpUntil([&] { return bar->Unit() * bar->Units() != before; }));
  EXPECT_TRUE(boxes.Boxes().empty());
}

// Two applications run one after the other: the first reads the handwritten work file and saves it
// under a new name, the second starts from the saved file. What the second shows must therefore
// have passed through both the reader and the writer.
TEST(App, AWorkFileWithATitleAndALinkMenuShowsBothAgainAfterASaveAndANewStart) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string font = "-12,400,0,128,ＭＳ Ｐゴシック,16711680,1,0,1,16777215";
  // The font text is put into the link menu line twice, and its commas become fields of that line.
  // One field more or less would shift the item text, the address and the window's rectangle
  // behind it.
  const std::string path = dir.Write(
      "map.wrk", WalkWorkText({
                     "ViewArea=139.60000000,35.60000000,139.90000000,35.80000000",
                     "Title=調査地図,-20,700,0,128,ＭＳ Ｐゴシック,0,16777215,40,40,200,80,0,1,1,0,0,0,0,0",
                     "LinkMenu=資料," + font + "," + font + ",1,案内,https://example.jp/guide,500,60,600,120",
                 }));
  vntest::ScopedMessageBoxes boxes;
  const std::string saved = dir.Path() + "saved.wrk";
  {
    // The inner block ends the first application before the second one starts, so no window of the
    // first can be mistaken for one of the second.
    RealApp a({"--no-splash", path}, QSize(800, 600));
    ASSERT_TRUE(a.started);
    ASSERT_EQ(a.Doc().Windows().titles.size(), 1u);
    ASSERT_EQ(a.Doc().Windows().linkMenus.size(), 1u);
    auto* title = dynamic_cast<CTitleDlg*>(a.Doc().Windows().titles[0].get());
    auto* menu = dynamic_cast<QWidget*>(a.Doc().Windows().linkMenus[0].get());
    ASSERT_TRUE(PumpUntil([&] { return title->isVisible() && menu->isVisible(); }));
    EXPECT_EQ(title->Text(), "調査地図"_sj);
    auto* link = menu->findChild<CHrefStatic*>();
    ASSERT_NE(link, nullptr);
    // Aims just inside the left edge at half height, so the click does not depend on how wide the
    // label is.
    ASSERT_TRUE(ClickAt(*link, QPoint(3, link->height() / 2)));
    // The program's own recorder of the desktop opener.
    const std::vector<vn::OpenRequest>& opened = a.s.environment.opener.requests;
    // Looks through the whole list, so other requests before or after the expected one do not
    // matter.
    const auto urlOpened = [&] {
      for (const vn::OpenRequest& r : opened) {
        if (r.kind == vn::OpenRequest::Url && r.target == "https://example.jp/guide") return true;
      }
      return false;
    };
    EXPECT_TRUE(PumpUntil(urlOpened));
    // Saved while the title and the link menu are still open, and before the block's end destroys
    // the document that holds them.
    ASSERT_EQ(a.Doc().WriteWorkFile(saved), FR_SUCCESS);
  }
  RealApp b({"--no-splash", saved}, QSize(800, 600));
  ASSERT_TRUE(b.started);
  ASSERT_EQ(b.Doc().Windows().titles.size(), 1u);
  ASSERT_EQ(b.Doc().Windows().linkMenus.size(), 1u);
  ASSERT_TRUE(PumpUntil([&] {
    return b.Doc().Windows().titles[0]->IsVisible() && b.Doc().Windows().linkMenus[0]->IsVisible();
  }));
  auto* menu = dynamic_cast<LinkMenuWindow*>(b.Doc().Windows().linkMenus[0].get());
  ASSERT_NE(menu, nullptr);
  // Compares the address itself, since a visible menu alone would not show that the link survived
  // the save.
  EXPECT_EQ(menu->Items()[0].link, "https://example.jp/guide");
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace decorationsx11

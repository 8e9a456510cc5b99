// On a real X server: DM files opened through the background menu, the zone prompt answered with the zone
// from the file names, the map drawn with lines, contours, symbols and annotations; the work file saved and
// the program started again on it shows the same map.
#include <QAction>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/background/BakMenuDlg.h"
#include "formats/dm/Dm.h"
#include "formats/dm/DmFixture.h"
#include "gui/shapefile/FileXyDlg.h"
#include "layer/PuxData.h"
#include "resources/ResourceIds.h"

namespace dmopenx11 {

using namespace xdriver;

// A 1:500 sheet of 200 x 150 m in millimetres: a road, a contour with its index annotation, a building
// symbol.
std::string Sheet() {
  // The count of 2 goes with the two points given to Plane below, and the one data line with the
  // single line of coordinates it makes. A change to the points has to be made in both places.
  dmfix::Element road;
  road.type = 2;
  road.code = 2101;
  road.count = 2;
  road.dataLines = 1;
  // Copied after the road is complete, so type, count and number of data lines carry over and only
  // the code differs.
  dmfix::Element contour = road;
  contour.code = 7101;
  dmfix::Element mark;
  mark.type = 5;
  mark.code = 3503;
  // The symbol has its position in the element record itself, so no coordinate line follows it in
  // the text.
  mark.north = 100000;
  mark.east = 150000;
  // The records follow one another as header, road, contour, symbol and annotation. The annotation
  // has the contour's code 7101 and lies at 76000, which is 1 m from the contour at 75000.
  return dmfix::Header(500, 1) + dmfix::ElementRecord(road) + "\r\n" + dmfix::Plane({{0, 0}, {200000, 150000}}) +
         "\r\n" + dmfix::ElementRecord(contour) + "\r\n" + dmfix::Plane({{0, 75000}, {200000, 75000}}) + "\r\n" +
         dmfix::ElementRecord(mark) + "\r\n" + dmfix::Annotation(7101, 100000, 76000, "120", false, 35, 0);
}

// Compares 24 bits exactly and ignores alpha, so smoothed edge pixels are left out of the count.
int CountColour(const QImage& image, QRgb rgb) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
  }
  return n;
}

constexpr QRgb kRoadGrey = 0x808080;
constexpr QRgb kContour = 0xDCB464;  // 0x64B4DC as a Windows colour

// The first start opens two files by hand and saves a work file; the second start gets nothing but
// that file. Zones, colours and finally the two pictures are compared to show that the saved state
// is enough.
TEST(App, DmFilesOpenWithTheZonePromptAndComeBackFromTheWorkFile) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  // Both files have the same content and differ in name only. The leading 09 of the names is what
  // the zone prompt is told to use.
  const std::string a = dir.Write("09LD001.dm", Sheet());
  const std::string b = dir.Write("09LD002.dm", Sheet());
  const std::string work = dir.Path() + "dm.wrk";
  QImage first;
  {
    // The hook and the file answers end with this block, so the second start cannot lean on them:
    // its zone has to come from the work file.
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedFileDialogs files;
    // One answer with two paths stands for one file dialog in which both files were chosen.
    files.Answer({a, b});
    std::vector<int> shown;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      // Noted before anything else, so the order of the dialogs can be checked even if a click in
      // them fails.
      shown.push_back(d.TemplateId());
      d.setWindowModality(Qt::ApplicationModal);
      d.show();
      Pump(20);
      Activate(d);
      if (d.TemplateId() == CFileXyDmDlg::IDD) {
        // Makes the prompt take the zone from the file names, which the check for zone 9 below
        // depends on.
        d.CheckDlgButton(CFileXyZoneDlg::IDC_FROM_NAME, true);
        QWidget* ok = d.GetDlgItem(vn::IDOK);
        EXPECT_TRUE(ok && ClickAt(*ok, ok->rect().center())) << "OK of the zone prompt";
        Pump(20);
        return;
      }
      ASSERT_EQ(d.TemplateId(), CBakVecOpenMenuDlg::IDD);
      QWidget* item = d.GetDlgItem(1080);
      EXPECT_TRUE(item && item->isEnabled() && ClickAt(*item, item->rect().center())) << "the DM kind";
      d.hide();
      Pump(20);
    });
    RealApp app({"--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(app.started);
    CPuxDoc& doc = app.Doc();
    QAction* open = app.Frame().Action(res::ID_BAK_VEC_OPEN);
    ASSERT_TRUE(open) << "ベクタ地図を開く in the menus";
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+b"));
    const Dm* set = doc.GetDmSet();
    // The set must exist once the menu click has returned; only its files are waited for.
    ASSERT_TRUE(set);
    ASSERT_TRUE(PumpUntil([&] { return set->GetFiles().size() == 2; }));
    EXPECT_EQ(shown, (std::vector<int>{CBakVecOpenMenuDlg::IDD, CFileXyDmDlg::IDD}));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(set->GetFiles().front()->GetPlaneZone(), 9);
    // The files being listed does not mean that the map is painted, so the event loop runs on
    // before the picture is taken.
    Pump(30);
    first = mapviewx11::ViewOnScreen(*app.view);
    KeepShot(first, "dm-open-x11");
    EXPECT_GT(CountColour(first, kRoadGrey), 100) << "the roads";
    EXPECT_GT(CountColour(first, kContour), 100) << "the contours";
    ASSERT_EQ(doc.WriteWorkFile(work), FR_SUCCESS);
  }
  vntest::ScopedMessageBoxes boxes;
  RealApp again({work, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(again.started);
  const Dm* set = again.Doc().GetDmSet();
  ASSERT_TRUE(set);
  ASSERT_TRUE(PumpUntil([&] { return set->GetFiles().size() == 2; }));
  EXPECT_EQ(set->GetFiles().back()->GetPlaneZone(), 9);
  Pump(30);
  const QImage second = mapviewx11::ViewOnScreen(*again.view);
  KeepShot(second, "dm-reopen-x11");
  EXPECT_GT(CountColour(second, kRoadGrey), 100);
  EXPECT_GT(CountColour(second, kContour), 100);
  // Allows a fiftieth of the pixels to differ, for small differences in drawing. For a picture of
  // 800 by 600 that would be 9600 of 480000.
  EXPECT_LT(ChangedPixels(first, second), first.width() * first.height() / 50) << "the same map";
}

}  // namespace dmopenx11

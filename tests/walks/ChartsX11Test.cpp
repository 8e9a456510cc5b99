// On a real X server: a work file whose polygon layer carries chart settings opens with a pie at every
// district in the chart colours; the attribute list opened from its menu follows the main window when the
// window is moved.
#include <QAction>
#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "attributes/lists/AtrListDlg.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"

namespace chartsx11 {

using namespace xdriver;

constexpr COLORREF kAreaColour = RGB(230, 0, 120);
constexpr COLORREF kBorderColour = RGB(0, 120, 230);

// The sample copied with a chart line after the districts' display line: pies of the area and the border
// colour's number, which are of one size there.
std::string SampleWithCharts(const vntest::TempDir& dir) {
  const std::string path = CopyOfSample(dir);
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  in.close();
  const std::string districts = vn::Utf8ToSjis("GenFile=data\\区画.gen");
  std::string all = text.str();
  const std::size_t file = all.find(districts);
  if (file == std::string::npos) return std::string();
  const std::size_t display = all.find("GenDisp=", file);
  const std::size_t end = all.find('\n', display);
  if (display == std::string::npos || end == std::string::npos) return std::string();
  const std::string chart = "Graph3=0,0,0,0,0,0,0,0,20,15,255,0,2,0,,,10000000,,14," +
                            std::to_string(kAreaColour) + ",12," + std::to_string(kBorderColour) + ",\r\n";
  all.insert(end + 1, chart);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << all;
  return path;
}

int CountColour(const QImage& image, COLORREF c) {
  const QRgb wanted = qRgb(GetRValue(c), GetGValue(c), GetBValue(c)) & 0xFFFFFF;
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == wanted;
  }
  return n;
}

CAtrListDlg* ShownList() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* list = dynamic_cast<CAtrListDlg*>(w); list && list->isVisible()) return list;
  }
  return nullptr;
}

TEST(App, ChartsFromAWorkFileAndWindowsFollowingTheFrame) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string work = SampleWithCharts(dir);
  ASSERT_FALSE(work.empty());
  vntest::ScopedMessageBoxes boxes;
  RealApp a({work, "--no-splash"}, QSize(900, 700));
  ASSERT_TRUE(a.started);
  Gen* districts = nullptr;
  for (PuxData* layer : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(layer);
    if (gen && gen->GetGeomType() == GEOM_POLYGON) districts = gen;
  }
  ASSERT_NE(districts, nullptr);
  auto* draw = dynamic_cast<GenDraw*>(districts->GetDrawer());
  ASSERT_NE(draw, nullptr);
  ASSERT_TRUE(draw->GetDisplaySettings().displayFlags & VDD_CHART);
  ASSERT_FALSE(draw->GetChartRecords().empty()) << "the chart line built the records";
  a.ParkPointer();
  const QImage map = mapviewx11::ViewRepaintedFromScratch(*a.view);
  KeepShot(map, "charts-x11");
  EXPECT_GT(CountColour(map, kAreaColour), 200) << "the area slices";
  EXPECT_GT(CountColour(map, kBorderColour), 200) << "the border colour slices";

  // The attribute list of the edit layer from its menu command, then the main window moved.
  QAction* open = a.Frame().Action(res::ID_ATR_LIST);
  ASSERT_NE(open, nullptr);
  ASSERT_TRUE(open->isEnabled());
  open->trigger();
  ASSERT_TRUE(PumpUntil([] { return ShownList() != nullptr; }));
  CAtrListDlg* list = ShownList();
  a.Frame().move(a.Frame().pos() + QPoint(1, 1));
  Pump(20);
  const QPoint before = list->pos();
  a.Frame().move(a.Frame().pos() + QPoint(30, 20));
  ASSERT_TRUE(PumpUntil([&] { return list->pos() != before; }));
  EXPECT_EQ(list->pos(), before + QPoint(30, 20));
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace chartsx11

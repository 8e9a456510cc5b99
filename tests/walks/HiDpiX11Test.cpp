// On a real X server at two pixels a unit (ctest "walks_x11_ratio2": QT_SCALE_FACTOR=2 on a 2800 x 1800
// screen): the bundled sample's map is drawn at the screen's own pixels, so its colour edges fall at odd and
// even pixel columns alike; "選択" and a click on a point select that point.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "userlayer/Gen.h"
#include "view/track/ToolIds.h"
#include "view/track/VcTrack.h"

namespace hidpix11 {

using namespace xdriver;

// The view's pixels as the screen shows them.
QImage HdViewPixels(QWidget& view) {
  const QPixmap window = view.screen()->grabWindow(view.window()->winId());
  const double ratio = window.devicePixelRatio();
  const QPoint at = view.mapTo(view.window(), QPoint(0, 0));
  return window.toImage()
      .convertToFormat(QImage::Format_RGB32)
      .copy(QRect(QPoint(static_cast<int>(at.x() * ratio), static_cast<int>(at.y() * ratio)),
                  QSize(static_cast<int>(view.width() * ratio), static_cast<int>(view.height() * ratio))));
}

// Clicks at a point of the widget given in units: xdotool takes the screen's pixels.
bool HdClickAt(const QWidget& w, QPoint client) {
  const QPoint p = w.mapToGlobal(client) * w.devicePixelRatioF();
  return XDo({"mousemove", "--sync", QString::number(p.x()), QString::number(p.y())}) && XDo({"click", "1"});
}

TEST(HiDpiX11, TheSampleIsDrawnAtTheScreensPixelsAndAClickSelectsAPoint) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  if (qApp->devicePixelRatio() != 2.0) GTEST_SKIP() << "runs under QT_SCALE_FACTOR=2 (ctest walks_x11_ratio2)";
  vntest::ScopedMessageBoxes boxes;
  RealApp app({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(1200, 800));
  ASSERT_TRUE(app.started);
  CPuxView& view = *app.view;
  app.ParkPointer();
  Pump(30);
  view.InvalidateMap();
  view.repaint();
  Pump(20);
  const QImage shot = HdViewPixels(view);
  KeepShot(shot, "hidpi-sample-x11");
  ASSERT_EQ(shot.width(), 2 * view.width());
  long long even = 0, odd = 0;
  for (int y = 0; y < shot.height(); ++y) {
    const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
    for (int x = 1; x < shot.width(); ++x) {
      if ((row[x] & 0xFFFFFF) != (row[x - 1] & 0xFFFFFF)) (x % 2 == 0 ? even : odd)++;
    }
  }
  ASSERT_GT(even + odd, 1000) << "the sample draws something";
  EXPECT_GE(std::min(even, odd) * 10, even + odd) << even << " even, " << odd << " odd";

  // A visible point of a point layer, made the edit layer.
  CPuxDoc& doc = app.Doc();
  Gen* layer = nullptr;
  int id = 0;
  QPoint at;
  for (PuxData* candidate : doc.UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(candidate);
    if (!gen || gen->GetGeomType() != GEOM_POINT || !gen->IsVisible()) continue;
    for (int i = 1; i <= gen->Points().Count() && !id; ++i) {
      const GENPNT& p = gen->Points()[i];
      if (p.status == ST_DELETED) continue;
      POINT d{};
      if (!view.GetTrack()->MapToDevice(MapPoint{p.x, p.y}, d)) continue;
      const POINT s = view.GetScrollPosition();
      const QPoint client(d.x - s.x, d.y - s.y);
      if (!view.rect().adjusted(20, 20, -20, -20).contains(client)) continue;
      layer = gen;
      id = i;
      at = client;
    }
    if (id) break;
  }
  ASSERT_TRUE(layer) << "a point of the sample in view";
  doc.SetEditLayer(layer);
  layer->DeselectAll();
  vntest::ScopedModalHook target([](vn::CDialog& d) { d.PressOK(); });
  Activate(app.Frame());
  view.setFocus();
  Pump(10);
  ASSERT_TRUE(Keys("s")) << "選択";
  ASSERT_TRUE(PumpUntil([&] { return view.GetTrack()->GetToolId() == TOOL_SELECT; }));
  ASSERT_TRUE(HdClickAt(view, at));
  std::vector<int> selected;
  EXPECT_TRUE(PumpUntil([&] {
    selected.clear();
    layer->GetSelectedIds(selected);
    return !selected.empty();
  }));
  EXPECT_EQ(selected, std::vector<int>{id});
}

}  // namespace hidpix11

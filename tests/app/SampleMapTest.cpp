// The program opens the bundled sample and shows its map: a screenshot of the main window is kept in the
// build tree (test-artefacts/sample-map.png) and its map area must show the layers' colours. Runs on the
// offscreen platform and on a real X server (ctest app_x11).
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <set>

#include "AppFakes.h"
#include "TestSupport.h"
#include "layer/PuxData.h"
#include "mapview/PuxView.h"
#include "view/PuxDraw.h"

namespace {

// The colours the user layers of the document draw their features in.
std::set<QRgb> LayerColours(CPuxDoc& doc) {
  std::set<QRgb> colours;
  for (const PuxData* layer : doc.UserLayers()) {
    if (layer->IsGroup() || !layer->GetDrawer()) continue;
    const VectorDispInfo& d = layer->GetDrawer()->GetDisplaySettings();
    for (COLORREF c : {d.lineColor, d.pointColor, d.fillColor, d.borderColor}) {
      colours.insert(qRgb(GetRValue(c), GetGValue(c), GetBValue(c)));
    }
  }
  return colours;
}

}  // namespace

TEST(App, OpensTheBundledSampleAndShowsItsMap) {
  vntest::ScopedMessageBoxes boxes;
  StartedApp s({VN_SAMPLE_WORK_FILE, "--no-splash"});
  s.app.SetViewFactory({});
  s.app.SetDocOpsFactory({});
  ASSERT_TRUE(s.app.InitInstance());
  CMainFrame& frame = s.Frame();
  frame.resize(1000, 700);
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  CPuxDoc& doc = *s.app.Document();
  ASSERT_GE(doc.CountPlainUserLayers(), 3) << "the sample's layers are open";
  auto* view = dynamic_cast<CPuxView*>(s.app.View());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->GetTrack() && view->GetTrack()->HasTransform());
  view->repaint();
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

  // A real screenshot on an X server, the window's own rendering elsewhere.
  const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
  QImage shot = x11 ? frame.screen()->grabWindow(frame.winId()).toImage() : frame.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  shot = shot.convertToFormat(QImage::Format_RGB32);
  const QString folder = QStringLiteral(VN_TEST_ARTEFACT_DIR);
  QDir().mkpath(folder);
  EXPECT_TRUE(shot.save(folder + (x11 ? "/sample-map-x11.png" : "/sample-map.png")));

  // The map area of the screenshot (the view's place in the window).
  const QRect area(view->mapTo(&frame, QPoint(0, 0)), view->size());
  const QRect inShot = area.intersected(shot.rect());
  ASSERT_GT(inShot.width(), 100);
  ASSERT_GT(inShot.height(), 100);
  const std::set<QRgb> expected = LayerColours(doc);
  std::set<QRgb> found;
  long long coloured = 0;
  for (int y = inShot.top(); y <= inShot.bottom(); ++y) {
    for (int x = inShot.left(); x <= inShot.right(); ++x) {
      const QRgb c = shot.pixel(x, y) | 0xFF000000u;
      if (c != qRgb(255, 255, 255)) ++coloured;
      if (expected.count(c)) found.insert(c);
    }
  }
  EXPECT_GT(coloured, static_cast<long long>(inShot.width()) * inShot.height() / 200) << "the map is not blank";
  EXPECT_GE(found.size(), 2u) << "the layers' own colours are on the map";
  EXPECT_TRUE(boxes.Boxes().empty()) << "opening the sample reports nothing";
}

// On a real X server: 編集 > ２点で位置合せ（レイヤ単位）, two pairs of points clicked on the map, and the
// sample's point layer lies where the clicks sent it (a screenshot is kept).
#include <QAction>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "document/PuxDoc.h"
#include "layer/PuxUndo.h"
#include "mapview/PuxView.h"
#include "tools/image/HelmertDlg.h"
#include "userlayer/Gen.h"
#include "view/track/ToolIds.h"

namespace layeralignx11 {

using namespace xdriver;
using mapviewx11::ClientOf;

// The first point layer of the sample with two points far enough apart on the screen.
Gen* AlignSamplePoints(RealApp& a) {
  for (PuxData* candidate : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(candidate);
    if (gen && gen->GetGeomType() == GEOM_POINT && gen->Points().Count() >= 2) return gen;
  }
  return nullptr;
}

QPoint AlignPointOnScreen(RealApp& a, const Gen& g, int i) {
  return ClientOf(*a.view, MapPoint{g.Points()[i].x, g.Points()[i].y});
}

double AlignPixelsApart(QPoint p, QPoint q) { return std::hypot(double(p.x() - q.x()), double(p.y() - q.y())); }

TEST(App, TwoPointAlignmentMovesTheEditLayerToTheClickedPoints) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  int dialogs = 0;
  // The layer choice: the other layers of the sample stay where they are.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CHelmertDlg::IDD) {
      ++dialogs;
      d.ClickButton(CHelmertDlg::IDC_ALL_OFF);
    }
    d.PressOK();
  });
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  Gen* layer = AlignSamplePoints(a);
  ASSERT_NE(layer, nullptr) << "a point layer in the sample";
  a.Doc().SetEditLayer(layer);
  Pump(10);
  // Two points of the layer, on the screen and apart.
  int second = 0;
  const QPoint from1 = AlignPointOnScreen(a, *layer, 1);
  for (int i = 2; i <= layer->Points().Count() && !second; ++i) {
    const QPoint p = AlignPointOnScreen(a, *layer, i);
    if (a.view->rect().adjusted(60, 60, -60, -60).contains(p) && AlignPixelsApart(p, from1) > 40) second = i;
  }
  ASSERT_TRUE(a.view->rect().adjusted(60, 60, -60, -60).contains(from1));
  ASSERT_NE(second, 0) << "a second point on the screen";
  const QPoint from2 = AlignPointOnScreen(a, *layer, second);
  const QPoint to1 = from1 + QPoint(40, 25), to2 = from2 + QPoint(40, 25);
  const QImage before = mapviewx11::ViewRepaintedFromScratch(*a.view);

  QAction* command = a.Frame().Action(32794);
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(MoveTo(*a.view, QPoint(10, 10)));
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), command, "alt+e"));
  ASSERT_TRUE(PumpUntil([&] { return a.Track().GetToolId() == TOOL_LAYER_ALIGN; }));
  for (QPoint p : {from1, to1, from2, to2}) ASSERT_TRUE(ClickAt(*a.view, p));
  ASSERT_TRUE(PumpUntil([&] { return layer->GetModifiedCount() > 0; })) << boxes.Boxes().size();
  EXPECT_EQ(dialogs, 1);
  // Each source point lies at its destination, to within the snap the clicks may have taken.
  EXPECT_LE(AlignPixelsApart(AlignPointOnScreen(a, *layer, 1), to1), 12.0);
  EXPECT_LE(AlignPixelsApart(AlignPointOnScreen(a, *layer, second), to2), 12.0);
  EXPECT_EQ(std::string(layer->GetUndoLog()->GetLastGroupName()), vntest::Sj("２点で位置合せ"));
  a.ParkPointer();
  const QImage after = mapviewx11::ViewRepaintedFromScratch(*a.view);
  KeepShot(after, "layer-align-x11");
  EXPECT_GT(ChangedPixels(before, after), 20) << "the points are drawn where they went";
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

}  // namespace layeralignx11

// The Shapefile layer's own operations: counts and extent of live elements, snapping, and the label
// margins of point layers.
#include <gtest/gtest.h>

#include <string>

#include "ShpTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpDraw.h"
#include "platform/windows/Dialog.h"

namespace {

// Two lines and three points, with a transform of 10 device units per map unit.
void FillLayer(Shp& shp) {
  ShpPart a;
  a.record = 1;
  a.points = {{0, 0}, {10, 0}};
  a.UpdateExtent();
  ShpPart b;
  b.record = 2;
  b.points = {{0, 5}, {10, 5}, {10, 9}};
  b.UpdateExtent();
  shp.AddPart(a);
  shp.AddPart(b);
  shp.AddPoint(ShpPoint{0, 1, 3, 3});
  shp.AddPoint(ShpPoint{0, 2, 3.1, 3});
  shp.AddPoint(ShpPoint{0, 3, 2.9, 3});
  shp.SetScaleOffsets(10, 10, 0, 100);
}

}  // namespace

TEST(ShpLayer, CountsAndExtentOfLiveElements) {
  Shp shp;
  FillLayer(shp);
  shp.SetExtent(MapRect{-1, -1, 1, 1});
  shp.UpdateExtent();
  EXPECT_EQ(shp.GetExtent(), (MapRect{0, 0, 10, 9}));
  shp.Part(2).status = ST_DELETED;
  shp.Point(1).status = ST_DELETED;
  EXPECT_EQ(shp.GetLineCount(), 1);
  EXPECT_EQ(shp.GetPointCount(), 2);
  shp.UpdateExtent();
  EXPECT_EQ(shp.GetExtent(), (MapRect{0, 0, 10, 3}));
  // Nothing live keeps the extent; a degenerate one is padded.
  Shp empty;
  empty.SetExtent(MapRect{5, 5, 6, 6});
  empty.UpdateExtent();
  EXPECT_EQ(empty.GetExtent(), (MapRect{5, 5, 6, 6}));
}

TEST(ShpLayer, Snapping) {
  Shp shp;
  FillLayer(shp);
  MapPoint out;
  double d = 0;
  // A segment within 4 map-tenths of a unit (8 device units across).
  EXPECT_EQ(shp.SnapToSegment(MapPoint{5, 0.3}, out, d), 1);
  EXPECT_EQ(out, (MapPoint{5, 0}));
  EXPECT_NEAR(d, 0.09, 1e-12);
  EXPECT_EQ(shp.SnapToSegment(MapPoint{5, 2.5}, out, d), -1);
  // Vertices: the nearest, unless it is the one being dragged.
  EXPECT_EQ(shp.SnapToVertex(MapPoint{10.2, 5.1}, out, d, 0, 0), 2);
  EXPECT_EQ(out, (MapPoint{10, 5}));
  EXPECT_EQ(shp.SnapToVertex(MapPoint{10.2, 5.1}, out, d, 2, 1), -1);
  // Points from the last to the first: of two at the same distance the higher id wins.
  EXPECT_EQ(shp.SnapToPoint(MapPoint{3, 3.2}, out, d), 1);
  EXPECT_EQ(shp.SnapToPoint(MapPoint{3, 3}, out, d), 1);
  EXPECT_EQ(shp.SnapToPoint(MapPoint{3.0, 3.05}, out, d), 1);
  shp.Point(1).status = ST_DELETED;
  EXPECT_EQ(shp.SnapToPoint(MapPoint{3, 3}, out, d), 3);
  // A deleted part offers neither its segments nor its vertices.
  shp.Part(1).status = ST_DELETED;
  EXPECT_EQ(shp.SnapToSegment(MapPoint{5, 0.3}, out, d), -1);
  EXPECT_EQ(shp.SnapToVertex(MapPoint{0.1, 0.1}, out, d, 0, 0), -1);
}

TEST(ShpLayer, LabelMarginsFollowTheAlignment) {
  vntest::TempDir dir;
  Shp shp;
  shp.SetGeomType(GEOM_POINT);
  shp.AddPoint(ShpPoint{0, 1, 0, 0});
  shp.GetTable().InitIdTable();
  shp.GetTable().AppendEmptyRecords(1);
  shp.GetTable().SetText(1, 0, "123456");
  ShpDraw draw(nullptr, &shp);
  VectorDispInfo disp = draw.GetDisplaySettings();
  disp.labelFont.horizontal = 0;
  disp.labelFont.verticalPosition = 2;
  const RECT m = draw.GetSymbolMarginsFor(disp, false);
  EXPECT_EQ(m.left, 0);
  EXPECT_GT(m.right, 20);
  EXPECT_GT(m.top, 5);
  EXPECT_EQ(m.bottom, 0);
  disp.labelFont.horizontal = 1;
  const RECT centred = draw.GetSymbolMarginsFor(disp, false);
  EXPECT_EQ(centred.left, m.right / 2);
  disp.pointTableColumn = 3;
  const RECT none = draw.GetSymbolMarginsFor(disp, false);
  EXPECT_EQ(none.right, 0);
}

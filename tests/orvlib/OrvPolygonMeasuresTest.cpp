/*
 * Checks the geometry of single polygons: signed area and direction, point containment, crossings
 * with scan lines, centroid and label placement. Rings come from a layer through MakeSquare and
 * MakeRing, and holes are attached with AddHole. Clockwise rings have positive area, a sign that
 * orientation and the moving of labels depend on. UpdateLabel stores the area and the label
 * position in the polygon, and the label tests then read or overwrite those fields to see what a
 * later call keeps.
 */
#include <gtest/gtest.h>

#include <vector>

#include "OrvTestUtil.h"
#include "orvlib/OrvFeature.h"
#include "orvlib/OrvLayer.h"

using namespace orvlib;
using orvtest::MakeRing;
using orvtest::MakeSquare;

TEST(OrvPolygonMeasures, SignedAreaFollowsTheRingDirection) {
  OrvPolygonLayer layer;
  struct Case {
    OrvMapPolygon* ring;
    double area;
  };
  // The last ring goes up to (0, 2), then down to (2, 0) and back: clockwise, hence +2 * 2 / 2 =
  // 2.
  const Case cases[] = {
      {MakeSquare(layer, 0, 0, 1, true), 1.0},
      {MakeSquare(layer, 0, 0, 1, false), -1.0},
      {MakeSquare(layer, 100, 200, 3, true), 9.0},
      {MakeRing(layer, {{0, 0}, {1, 1}, {0, 0}}), 0.0},  // a closed segment
      {MakeRing(layer, {{0, 0}, {0, 2}, {2, 0}, {0, 0}}), 2.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(c.ring->SignedArea(), c.area);
}

TEST(OrvPolygonMeasures, OrientReversesOnlyWhenAsked) {
  OrvPolygonLayer layer;
  OrvMapPolygon* cw = MakeSquare(layer, 0, 0, 1, true);
  const OrvPoint second = cw->At(1);
  // Orient returns the signed area after the call, so turning the clockwise unit square gives -1.
  EXPECT_DOUBLE_EQ(cw->Orient(true), -1.0);
  EXPECT_DOUBLE_EQ(cw->SignedArea(), -1.0);
  // Vertex 1 is the one to watch: a closed ring that is reversed still starts at the same vertex.
  EXPECT_NE(cw->At(1), second);
  EXPECT_DOUBLE_EQ(cw->Orient(true), -1.0);  // already counter-clockwise
  // A ring of zero area has no direction, so it must be left as it is whichever way is asked for.
  OrvMapPolygon* flat = MakeRing(layer, {{0, 0}, {1, 0}, {2, 0}, {0, 0}});
  const OrvPoint flatSecond = flat->At(1);
  EXPECT_EQ(flat->Orient(false), 0.0);
  EXPECT_EQ(flat->At(1), flatSecond);
}

TEST(OrvPolygonMeasures, PointOnTheRingFollowsTheCrossingRules) {
  OrvPolygonLayer layer;
  OrvMapPolygon* sq = MakeSquare(layer, 0, 0, 1);
  struct Case {
    double x, y;
    bool inside;
  };
  // Left and bottom borders belong to the square, right and top ones do not. Of two squares
  // meeting at x = 1, the point (1, 0.5) is thus in the right one only.
  const Case cases[] = {
      {0.5, 0.5, true},
      {1, 1, false},    // a vertex, but on the top right of the extent (half open)
      {0, 0, true},     // a vertex
      {0, 1, false},    // a vertex on the top edge of the extent
      {0.5, 0, true},   // bottom edge
      {0.5, 1, false},  // top edge
      {0, 0.5, true},   // left edge
      {1, 0.5, false},  // right edge
      {1.5, 0.5, false},
      {-0.1, 0.5, false},
  };
  for (const Case& c : cases) EXPECT_EQ(sq->ContainsPoint(c.x, c.y), c.inside) << c.x << "," << c.y;
  OrvMapPolygon* diamond = MakeRing(layer, {{0, -1}, {-1, 0}, {0, 1}, {1, 0}, {0, -1}});
  EXPECT_TRUE(diamond->ContainsPoint(0.4, 0.4));
  // Inside the diamond's extent but beyond its edge, as 0.6 + 0.6 > 1; the extent alone cannot
  // decide this one.
  EXPECT_FALSE(diamond->ContainsPoint(0.6, 0.6));
  EXPECT_TRUE(diamond->ContainsPoint(-1, 0));  // a vertex
}

TEST(OrvPolygonMeasures, HolesOutsideTheOuterRingCountAsPartOfThePolygon) {
  OrvPolygonLayer layer;
  OrvMapPolygon* outer = MakeSquare(layer, 0, 0, 10);
  OrvMapPolygon* hole = MakeSquare(layer, 2, 2, 2, false);
  OrvMapPolygon* stray = MakeSquare(layer, 20, 20, 2, false);
  outer->AddHole(hole, true);
  outer->AddHole(stray, true);
  EXPECT_TRUE(outer->Contains(5, 5));
  EXPECT_FALSE(outer->Contains(3, 3));
  // (21, 21) lies in one ring, the stray hole, and counts as inside; (3, 3) lies in two, the outer
  // ring and its hole, and counts as outside.
  EXPECT_TRUE(outer->Contains(21, 21));
  EXPECT_FALSE(outer->Contains(15, 15));
  EXPECT_EQ(hole->parent, outer);
}

TEST(OrvPolygonMeasures, CrossingsAndRayHits) {
  OrvPolygonLayer layer;
  OrvMapPolygon* outer = MakeSquare(layer, 0, 0, 10);
  outer->AddHole(MakeSquare(layer, 2, 2, 2, false), true);
  std::vector<double> xs;
  EXPECT_TRUE(outer->CrossingsAtY(3, xs));
  // The crossings of all rings come sorted in one list, so successive pairs bound the solid spans:
  // 0 to 2 and 4 to 10, with the hole between.
  EXPECT_EQ(xs, (std::vector<double>{0, 2, 4, 10}));
  EXPECT_TRUE(outer->CrossingsAtX(3, xs));
  EXPECT_EQ(xs, (std::vector<double>{0, 2, 4, 10}));
  // A line that misses the polygon must also empty the list, which still holds the four values of
  // the call before.
  EXPECT_FALSE(outer->CrossingsAtY(11, xs));
  EXPECT_TRUE(xs.empty());

  OrvPoint hit;
  ASSERT_TRUE(outer->RayHitRight(5, 5, hit));
  EXPECT_EQ(hit, (OrvPoint{10, 5}));
  ASSERT_TRUE(outer->RayHitRight(-5, 5, hit));
  EXPECT_EQ(hit, (OrvPoint{0, 5}));
  ASSERT_TRUE(outer->RayHitRight(5, 0, hit));  // on the bottom edge itself
  EXPECT_EQ(hit, (OrvPoint{5, 0}));
  EXPECT_FALSE(outer->RayHitRight(11, 5, hit));
  EXPECT_FALSE(outer->RayHitRight(5, 12, hit));
}

TEST(OrvPolygonMeasures, CentroidUsesTheStoredAreaAndHoles) {
  OrvPolygonLayer layer;
  OrvMapPolygon* sq = MakeSquare(layer, 2, 4, 2);
  // This call stores the area, which has to be there before the centroid is asked for.
  sq->UpdateLabel(false);
  const OrvPoint c = sq->Centroid();
  EXPECT_DOUBLE_EQ(c.x, 3.0);
  EXPECT_DOUBLE_EQ(c.y, 5.0);

  OrvMapPolygon* holed = MakeSquare(layer, 0, 0, 4);
  holed->AddHole(MakeSquare(layer, 0, 0, 2, false), true);
  holed->UpdateLabel(false);
  EXPECT_DOUBLE_EQ(holed->area, 12.0);
  const OrvPoint h = holed->Centroid();
  // (16 * 2 - 4 * 1) / 12
  EXPECT_NEAR(h.x, 28.0 / 12.0, 1e-12);
  EXPECT_NEAR(h.y, 28.0 / 12.0, 1e-12);
}

TEST(OrvPolygonMeasures, UShapeGetsItsLabelInsideTheWidestGap) {
  OrvPolygonLayer layer;
  // A U whose centroid falls into the notch.
  OrvMapPolygon* u = MakeRing(layer, {{0, 0}, {0, 10}, {2, 10}, {2, 2}, {8, 2}, {8, 10}, {10, 10}, {10, 0}, {0, 0}});
  u->UpdateLabel(false);
  // The 10 x 10 square less a notch 6 wide and 8 high: 100 - 48 = 52.
  EXPECT_DOUBLE_EQ(u->area, 52.0);
  const OrvPoint c = u->Centroid();
  // The centroid is at x = 5 and y = (100 * 5 - 48 * 6) / 52, about 4.08, which is in the notch.
  EXPECT_FALSE(u->Contains(c.x, c.y));
  EXPECT_TRUE(u->Contains(u->labelX, u->labelY));
  EXPECT_TRUE(u->labelValid);

  // A label that is valid stays; forcing recomputes the label but keeps a valid area.
  u->labelX = -1;
  u->UpdateLabel(false);
  EXPECT_EQ(u->labelX, -1.0);
  // A deliberately wrong area: if forcing measured the ring again, 52 would return.
  u->area = 99.0;
  u->UpdateLabel(true);
  EXPECT_EQ(u->area, 99.0);
  EXPECT_NE(u->labelX, -1.0);
}

TEST(OrvPolygonMeasures, FindInteriorPointFallsBackToTheGridSearch) {
  OrvPolygonLayer layer;
  // A thin diagonal sliver: neither scan line through the start point crosses it.
  OrvMapPolygon* sliver = MakeRing(layer, {{0, 0}, {9, 10}, {10, 10}, {1, 0}, {0, 0}});
  sliver->UpdateLabel(false);
  // The extent runs from 0 to 10 both ways, so x = -5 and y = 20 miss it. Only containment is
  // checked, since the sliver is just 1 wide at any height and the exact point found does not
  // matter.
  const OrvPoint p = sliver->FindInteriorPoint(-5, 20);
  EXPECT_TRUE(sliver->Contains(p.x, p.y)) << p.x << "," << p.y;
}

TEST(OrvPolygonMeasures, LabelPointMovesOnlyForPositiveAreas) {
  OrvPolygonLayer layer;
  OrvPointLayer& labels = layer.EnsureLabelLayer();
  OrvMapPolygon* cw = MakeSquare(layer, 0, 0, 2);
  OrvMapPolygon* ccw = MakeSquare(layer, 0, 0, 2, false);
  for (OrvMapPolygon* p : {cw, ccw}) {
    OrvMapPoint* label = labels.NewFeature(1);
    // (7, 7) lies outside both squares, so a label that moves is told from one that stays.
    label->SetPosition(7, 7);
    p->labels.push_back(label);
    p->labelGenerated.push_back(true);
    p->UpdateLabel(false);
    p->CheckLabelPoint();
  }
  EXPECT_EQ(cw->labels[0]->x, 1.0);
  EXPECT_EQ(cw->labels[0]->y, 1.0);
  // The extent must follow the point. One merely stretched from 7 to 1 would be 6 wide.
  EXPECT_EQ(cw->labels[0]->extent.width, 0.0);
  EXPECT_EQ(ccw->labels[0]->x, 7.0);  // negative area: left where it is
}

/*
 * Checks how orvlib features are appended to a Gen layer. An orvlib layer makes the features, the
 * test gives them points, and the Gen call writes them into its point, line and polygon lists,
 * which count from 1. A polygon record names its rings by their indices in the line list, so the
 * lists are checked together. The conversions run through ShiftConv, whose results can be worked
 * out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "../GenTestUtil.h"
#include "orvlib/OrvFeature.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvProj.h"
#include "userlayer/Gen.h"

namespace {

// x doubled, y plus 1000: easy to tell converted coordinates apart.
class ShiftConv : public orvlib::OrvCoordConv {
 public:
  // Each axis changes in its own way, so a skipped, doubled or swapped conversion gives a
  // different result: (3, 5) becomes (6, 1005).
  void Convert(double inX, double inY, double& outX, double& outY) const override {
    outX = inX * 2.0;
    outY = inY + 1000.0;
  }
};

// The five points match the closed square. Callers use the result both as an outer ring and as a
// hole.
orvlib::OrvMapPolygon* Ring(orvlib::OrvPolygonLayer& layer, double x0, double y0, double size, int id) {
  orvlib::OrvMapPolygon* r = layer.NewFeature(5);
  for (const MapPoint& p : gentest::Square(x0, y0, size)) r->AddPoint(p.x, p.y);
  r->id = id;
  return r;
}

}  // namespace

TEST(GenOrv, LinesArePlainRecords) {
  auto g = gentest::NewDegreeLayer(GEOM_LINE, "/tmp/orv-lines.gen");
  orvlib::OrvLineLayer layer;
  orvlib::OrvMapLine* empty = layer.NewFeature(0);
  // A line without points counts as success but adds no record, so the return value alone does not
  // prove that the list grew.
  EXPECT_TRUE(g->AddOrvLine(5, *empty));
  EXPECT_EQ(g->Lines().Count(), 0);

  orvlib::OrvMapLine* line = layer.NewFeature(3);
  line->AddPoint(1, 2);
  line->AddPoint(3, 5);
  line->AddPoint(-1, 4);
  ASSERT_TRUE(g->AddOrvLine(7, *line));
  ShiftConv conv;
  ASSERT_TRUE(g->AddOrvLineTransformed(8, *line, &conv));
  ASSERT_EQ(g->Lines().Count(), 2);
  const GENARC& plain = g->Lines()[1];
  EXPECT_EQ(plain.userId, 7);
  EXPECT_EQ(plain.status, 0);
  EXPECT_EQ(plain.lineStyle, 0);
  EXPECT_EQ(plain.color, 0u);
  ASSERT_EQ(plain.PointCount(), 3);
  EXPECT_EQ(plain.extent.xmin, -1);
  EXPECT_EQ(plain.extent.ymax, 5);
  const GENARC& moved = g->Lines()[2];
  // Records count from 1 but the points inside them from 0, so this is the second vertex, (3, 5),
  // after conversion.
  EXPECT_EQ(moved.points[1].x, 6);
  EXPECT_EQ(moved.points[1].y, 1005);
  // The extent is taken from the converted points: -1 * 2 = -2 here, and 2 + 1000 = 1002 for the
  // lowest y.
  EXPECT_EQ(moved.extent.xmin, -2);
  EXPECT_EQ(moved.extent.ymin, 1002);

  orvlib::OrvPointLayer points;
  orvlib::OrvMapPoint* p = points.NewFeature(1);
  p->SetPosition(3.5, -2);
  ASSERT_TRUE(g->AddOrvPoint(9, *p));
  ASSERT_EQ(g->Points().Count(), 1);
  EXPECT_EQ(g->Points()[1].userId, 9);
  EXPECT_EQ(g->Points()[1].x, 3.5);
  EXPECT_EQ(g->Points()[1].y, -2);
}

TEST(GenOrv, PolygonWithHolesAppendsLabelRingsAndPolygon) {
  struct Case {
    bool converted;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-polygons.gen");
    orvlib::OrvPolygonLayer layer;
    orvlib::OrvMapPolygon* outer = Ring(layer, 0, 0, 10, 4);
    outer->AddHole(Ring(layer, 1, 1, 2, 4), true);
    outer->AddHole(Ring(layer, 6, 6, 2, 4), true);
    ShiftConv conv;
    // The two 5s are the label position. It ends up both in the polygon record and as a point of
    // its own, and it is converted like the rings.
    ASSERT_TRUE(c.converted ? g->AddOrvPolygonTM(4, 5, 5, *outer, conv) : g->AddOrvPolygon(4, 5, 5, *outer));
    ASSERT_EQ(g->Points().Count(), 1);
    ASSERT_EQ(g->Lines().Count(), 3);
    ASSERT_EQ(g->Polygons().Count(), 1);
    const GENPOL& pol = g->Polygons()[1];
    EXPECT_EQ(pol.userId, 4);
    EXPECT_EQ(g->Lines()[1].userId, 4);
    // The holes were built with ID 4 as well, but in the layer they carry the extra ring ID; only
    // the outer ring keeps the polygon's.
    EXPECT_EQ(g->Lines()[2].userId, kGenExtraRingId);
    EXPECT_EQ(g->Lines()[3].userId, kGenExtraRingId);
    ASSERT_EQ(pol.RingCount(), 3);
    EXPECT_EQ(pol.rings[0], 1);  // the outer ring first
    const double kx = c.converted ? 2.0 : 1.0, dy = c.converted ? 1000.0 : 0.0;
    EXPECT_EQ(g->Points()[1].x, 5 * kx);
    EXPECT_EQ(g->Points()[1].y, 5 + dy);
    EXPECT_EQ(pol.label.x, 5 * kx);
    EXPECT_EQ(pol.label.y, 5 + dy);
    EXPECT_EQ(pol.extent.xmax, 10 * kx);
    EXPECT_EQ(pol.extent.ymin, 0 + dy);
    EXPECT_EQ(g->Lines()[3].points[0].x, 6 * kx);
    EXPECT_EQ(pol.status, 0);
    EXPECT_EQ(pol.fillPattern, 0);
  }
}

TEST(GenOrv, CirclePolygonsAroundPoints) {
  struct Case {
    bool converted;
  };
  for (const Case c : {Case{false}, Case{true}}) {
    auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-circles.gen");
    orvlib::OrvPointLayer points;
    for (int i = 0; i < 2; ++i) {
      orvlib::OrvMapPoint* p = points.NewFeature(1);
      p->SetPosition(i * 500.0, 0);
      p->id = 11 + i;
      points.Add(p);
    }
    ShiftConv conv;
    ASSERT_TRUE(g->AddCirclePolygons(points, 100, c.converted ? &conv : nullptr));
    // Unlike the polygon calls above, circles add no label point; the centre is kept only as the
    // label in the polygon record.
    EXPECT_EQ(g->Points().Count(), 0);
    ASSERT_EQ(g->Lines().Count(), 2);
    ASSERT_EQ(g->Polygons().Count(), 2);
    const double kx = c.converted ? 2.0 : 1.0, dy = c.converted ? 1000.0 : 0.0;
    const GENARC& ring = g->Lines()[1];
    // 36 steps of 10 degrees and the closing point make 37.
    ASSERT_EQ(ring.PointCount(), 37);
    EXPECT_EQ(ring.userId, 11);
    EXPECT_DOUBLE_EQ(ring.points.front().x, 100 * kx);
    EXPECT_DOUBLE_EQ(ring.points.front().y, dy);
    // Compared exactly: the last point must equal the first to the bit, which a cosine and sine
    // worked out anew at 360 degrees might miss.
    EXPECT_EQ(ring.points.front().x, ring.points.back().x);
    EXPECT_EQ(ring.points.front().y, ring.points.back().y);
    // Point 9 lies at 9 * 10 = 90 degrees, straight above the centre. The cosine there is not
    // quite 0 in doubles, hence the tolerance.
    EXPECT_NEAR(ring.points[9].x, 0, 1e-9);
    EXPECT_NEAR(ring.points[9].y, 100 + dy, 1e-9);
    const GENPOL& second = g->Polygons()[2];
    EXPECT_EQ(second.userId, 12);
    EXPECT_EQ(second.label.x, 500 * kx);
    EXPECT_EQ(second.label.y, dy);
    ASSERT_EQ(second.RingCount(), 1);
    EXPECT_EQ(second.rings[0], 2);
    // The radius is applied before the conversion: (500 + 100) * 2 = 1200, not 500 * 2 + 100.
    EXPECT_NEAR(second.extent.xmax, 600 * kx, 1e-9);
  }
}

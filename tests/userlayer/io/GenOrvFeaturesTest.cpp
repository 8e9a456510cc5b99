// Results of the geometry library appended to a user layer.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orvlib/OrvTestUtil.h"
#include "orvlib/OrvProj.h"
#include "userlayer/Gen.h"

namespace {

// Doubles x and adds 1000 to y.
class ShiftConv : public orvlib::OrvCoordConv {
 public:
  // The two axes change in different ways, so a result left unconverted, or with its axes swapped,
  // can't match the expected numbers.
  void Convert(double inX, double inY, double& outX, double& outY) const override {
    outX = inX * 2.0;
    outY = inY + 1000.0;
  }
};

TEST(GenOrvFeatures, APolygonWithTwoHolesAppendsAPointThreeLinesAndOnePolygon) {
  orvlib::OrvPolygonLayer layer;
  orvlib::OrvMapPolygon* outer = orvtest::MakeSquare(layer, 0, 0, 100);
  outer->AddHole(orvtest::MakeSquare(layer, 10, 10, 10, false), false);
  outer->AddHole(orvtest::MakeSquare(layer, 60, 60, 10, false), false);

  // Both entry points must build the same records; only sx and dy differ. The label (50, 40), for
  // instance, stays as it is in the first pass and becomes (100, 1040) in the second.
  for (const bool converted : {false, true}) {
    Gen g;
    g.SetGeomType(GEOM_POLYGON);
    ShiftConv conv;
    ASSERT_TRUE(converted ? g.AddOrvPolygonTM(5, 50.0, 40.0, *outer, conv) : g.AddOrvPolygon(5, 50.0, 40.0, *outer));
    ASSERT_EQ(g.Points().Count(), 1) << converted;
    ASSERT_EQ(g.Lines().Count(), 3) << converted;
    ASSERT_EQ(g.Polygons().Count(), 1) << converted;
    // Indexes start at 1. The outer ring's line takes the id given to the call; the lines of the
    // two holes get -99999 instead.
    EXPECT_EQ(g.Lines()[1].userId, 5);
    EXPECT_EQ(g.Lines()[2].userId, -99999);
    EXPECT_EQ(g.Lines()[3].userId, -99999);
    const GENPOL& pol = g.Polygons()[1];
    EXPECT_EQ(pol.userId, 5);
    EXPECT_EQ(pol.rings, (std::vector<std::int32_t>{1, 2, 3}));
    EXPECT_EQ(pol.ringsPerPart, (std::vector<std::int32_t>{3}));
    EXPECT_EQ(pol.status, 0);
    EXPECT_EQ(pol.fillColor, 0u);
    const double sx = converted ? 2.0 : 1.0;
    const double dy = converted ? 1000.0 : 0.0;
    EXPECT_EQ(pol.label.x, 50.0 * sx);
    EXPECT_EQ(pol.label.y, 40.0 + dy);
    EXPECT_EQ(g.Points()[1].x, pol.label.x);
    EXPECT_EQ(g.Lines()[2].points[0].x, 10.0 * sx);
    EXPECT_EQ(pol.extent.xmax, 100.0 * sx);
    EXPECT_EQ(pol.extent.ymax, 100.0 + dy);
    // Only raw records: no attribute record, no extent of the layer.
    EXPECT_TRUE(g.Attributes().empty());
  }
}

TEST(GenOrvFeatures, ALineWithoutPointsChangesNothing) {
  orvlib::OrvLineLayer lines;
  orvlib::OrvMapLine* empty = orvtest::MakeFeature(lines, {}, 1);
  orvlib::OrvMapLine* two = orvtest::MakeFeature(lines, {{1, 2}, {3, 4}}, 2);
  Gen g;
  g.SetGeomType(GEOM_LINE);
  // True means no error here, not that a line was added: the count stays 0 and the next line gets
  // index 1.
  EXPECT_TRUE(g.AddOrvLine(1, *empty));
  EXPECT_EQ(g.Lines().Count(), 0);
  EXPECT_TRUE(g.AddOrvLine(2, *two));
  ASSERT_EQ(g.Lines().Count(), 1);
  EXPECT_EQ(g.Lines()[1].PointCount(), 2);
  EXPECT_EQ(g.Lines()[1].extent.xmax, 3.0);
}

TEST(GenOrvFeatures, CirclesAroundPointsAreRoundInTheSourceCoordinates) {
  orvlib::OrvPointLayer points;
  orvlib::OrvMapPoint* centre = points.NewFeature(0);
  centre->SetPosition(0.0, 0.0);
  centre->id = 9;
  points.Add(centre);
  for (const bool converted : {false, true}) {
    Gen g;
    g.SetGeomType(GEOM_POLYGON);
    ShiftConv conv;
    ASSERT_TRUE(g.AddCirclePolygons(points, 100.0, converted ? &conv : nullptr));
    ASSERT_EQ(g.Lines().Count(), 1);
    ASSERT_EQ(g.Polygons().Count(), 1);
    EXPECT_EQ(g.Points().Count(), 0);
    const GENARC& ring = g.Lines()[1];
    // Steps of 10 degrees give 36 vertices, and the 37th repeats the first to close the ring.
    // Vertex 9 is therefore at 90 degrees: (0, 100), or (0, 1100) when converted. The circle is
    // built before the conversion, so the converted ring reaches 200 from its centre in x but
    // still 100 in y.
    ASSERT_EQ(ring.PointCount(), 37);
    const double sx = converted ? 2.0 : 1.0;
    const double dy = converted ? 1000.0 : 0.0;
    EXPECT_NEAR(ring.points[0].x, 100.0 * sx, 1e-9);
    EXPECT_NEAR(ring.points[0].y, dy, 1e-9);
    EXPECT_EQ(ring.points[36].x, ring.points[0].x);
    EXPECT_NEAR(ring.points[9].x, 0.0, 1e-9);
    EXPECT_NEAR(ring.points[9].y, 100.0 + dy, 1e-9);
    EXPECT_EQ(g.Polygons()[1].userId, 9);
    EXPECT_EQ(ring.userId, 9);
    EXPECT_EQ(g.Polygons()[1].label.y, dy);
  }
}

}  // namespace

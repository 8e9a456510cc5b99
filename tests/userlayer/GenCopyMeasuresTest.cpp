// Stored measures of lines and polygons, and copies of selected features into another user layer.
#include <gtest/gtest.h>

#include "GenTestUtil.h"
#include "geodesy/Distance.h"
#include "geodesy/MeasureSettings.h"

using gentest::AddLine;
using gentest::AddPoint;
using gentest::AddPolygon;
using gentest::Square;

// The first layer checks lines, the second polygons. Each starts from default measure settings,
// and RecomputeMeasures fills the stored values that are then read back. The line added as deleted
// keeps length 0, so totals over stored lengths do not pick it up.
TEST(GenMeasures, LinesAndPolygonsAreMeasuredLiveOnly) {
  SetMeasureSettings(MeasureSettings{});
  Gen lines;
  lines.SetGeomType(GEOM_LINE);
  const int a = AddLine(lines, {{139.0, 35.0}, {139.0, 35.1}});
  const int gone = AddLine(lines, {{139.0, 35.0}, {139.1, 35.0}}, 0, ST_DELETED);
  lines.RecomputeMeasures();
  EXPECT_NEAR(lines.Lines()[a].length, 11092.0, 30.0) << "0.1 degree of latitude";
  EXPECT_EQ(lines.Lines()[gone].length, 0.0);

  Gen polygons;
  polygons.SetGeomType(GEOM_POLYGON);
  const int one = AddPolygon(polygons, {Square(139.0, 35.0, 0.01)});
  const int holed = AddPolygon(polygons, {Square(139.0, 35.0, 0.02), Square(139.005, 35.005, 0.01)});
  // Puts both rings into one part, which makes the second ring a hole of the first. The expected
  // area below subtracts that ring, while the expected perimeter adds it.
  polygons.Polygons()[holed].ringsPerPart = {2};
  polygons.RecomputeMeasures();
  const GENPOL& p1 = polygons.Polygons()[one];
  const GENPOL& p2 = polygons.Polygons()[holed];
  const auto& outer = polygons.Lines()[p2.rings[0]].points;
  const auto& hole = polygons.Lines()[p2.rings[1]].points;
  EXPECT_GT(p1.area, 0.0);
  EXPECT_NEAR(p2.area,
              PolygonAreaMetres(outer.data(), static_cast<int>(outer.size()), true) -
                  PolygonAreaMetres(hole.data(), static_cast<int>(hole.size()), true),
              1e-6)
      << "outer ring minus its hole";
  EXPECT_NEAR(p2.perimeter,
              PolylineLengthMetres(outer.data(), static_cast<int>(outer.size())) +
                  PolylineLengthMetres(hole.data(), static_cast<int>(hole.size())),
              1e-6)
      << "holes count in the perimeter";
  // The outer ring has twice the size of the first square, so four times its area. One percent of
  // slack covers the change in ground width of a degree of longitude between the two squares'
  // latitudes.
  EXPECT_NEAR(p1.area * 4.0, PolygonAreaMetres(outer.data(), static_cast<int>(outer.size()), true), p1.area * 0.01);
}

TEST(GenCopy, SelectedFeaturesWithTheirAttributes) {
  Gen source;
  source.SetGeomType(GEOM_POLYGON);
  // Fills slot 0 of the attribute list first, so that the records pushed in the loop get the same
  // numbers as their polygons: polygon 3 has record 3 with text "p2".
  gentest::AddEmptyAttributes(source, 1);
  for (int i = 0; i < 3; ++i) {
    AddPolygon(source, {Square(139.0 + i, 35.0, 0.5)}, 10 + i);
    source.Attributes().push_back(std::make_unique<GENATR>());
    source.Attributes().back()->texts[0] = "p" + std::to_string(i);
  }
  source.Polygons()[1].status = ST_SELECTED;
  source.Polygons()[3].status = ST_SELECTED;
  Gen target;
  EXPECT_EQ(target.CopySelectedFrom(source, nullptr), 2);
  EXPECT_EQ(target.GetGeomType(), GEOM_POLYGON) << "an empty layer takes the source's geometry";
  ASSERT_EQ(target.Polygons().Count(), 2);
  EXPECT_EQ(target.Polygons()[2].userId, 12);
  const int ring = target.Polygons()[2].rings[0];
  ASSERT_TRUE(target.Lines().IsIndex(ring));
  EXPECT_EQ(target.Lines()[ring].points, source.Lines()[3].points) << "rings become lines of the target";
  ASSERT_EQ(target.Attributes().size(), 3u);
  EXPECT_EQ(target.Attributes()[2]->texts[0], "p2");
  EXPECT_EQ(source.Polygons().Count(), 3) << "the source is unchanged";

  Gen points;
  points.SetGeomType(GEOM_POINT);
  AddPoint(points, 1, 1, 7);
  points.Attributes().resize(2);  // record 0 and the point's, without objects
  points.Points()[1].status = ST_SELECTED;
  Gen lines;
  lines.SetGeomType(GEOM_LINE);
  EXPECT_EQ(lines.CopySelectedFrom(points, nullptr), 0) << "another geometry copies nothing";
  Gen more;
  more.SetGeomType(GEOM_POINT);
  AddPoint(more, 5, 5, 1);
  EXPECT_EQ(more.CopySelectedFrom(points, nullptr), 1);
  EXPECT_EQ(more.Points().Count(), 2);
  // The target had one point but no attribute records. Slots 0 and 1 are filled first, so the
  // copied point 2 finds its record at index 2.
  ASSERT_EQ(more.Attributes().size(), 3u) << "attribute records padded to the records before the copy";
  EXPECT_NE(more.Attributes()[1], nullptr);
}

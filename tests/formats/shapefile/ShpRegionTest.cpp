// Polygon regions built from flat ring lists, and the ring orientation applied before writing.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ShpTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Shp.h"
#include "orvlib/RingNesting.h"
#include "support/OnePolygonShp.h"
#include "util/Geometry.h"

using shptest::AddPolygonRecord;
using shptest::Square;

TEST(ShpRegion, RingsAreOrderedIntoRegions) {
  struct Case {
    const char* name;
    std::vector<std::vector<MapPoint>> rings;
    std::vector<int> order;    // ring ids in the rebuilt list, each region's holes in rising order
    std::vector<int> regions;  // rings per region
  };
  const Case cases[] = {
      {"holes before their outer ring",
       {Square(1, 1, 2, true), Square(5, 5, 2, true), Square(0, 0, 10)},
       {3, 1, 2},
       {3}},
      {"two separate outer rings", {Square(0, 0, 1), Square(5, 5, 1)}, {1, 2}, {1, 1}},
      {"an island in a hole comes after the first level",
       {Square(0, 0, 100), Square(10, 10, 50, true), Square(20, 20, 10), Square(200, 0, 5)},
       {1, 2, 4, 3},
       {2, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Shp shp;
    const int id = AddPolygonRecord(shp, c.rings);
    RingNesting scratch;
    EXPECT_TRUE(shp.MakeRegion(id, scratch));
    const ShpPolygon& poly = shp.Polygon(id);
    // The holes of a region may come in any order.
    std::vector<int> order(poly.rings.begin(), poly.rings.end());
    std::size_t at = 0;
    for (int n : poly.ringsPerRegion) {
      std::sort(order.begin() + static_cast<long>(at) + 1, order.begin() + static_cast<long>(at) + n);
      at += static_cast<std::size_t>(n);
    }
    EXPECT_EQ(order, c.order);
    EXPECT_EQ(poly.ringsPerRegion, c.regions);
  }
}

TEST(ShpRegion, RingsAreTurnedToTheFormatsOrientation) {
  Shp shp;
  // An outer ring counter-clockwise with a clockwise hole, and a single counter-clockwise ring.
  const int a = AddPolygonRecord(shp, {Square(0, 0, 10, true), Square(2, 2, 2)});
  const int b = AddPolygonRecord(shp, {Square(20, 0, 5, true)});
  RingNesting scratch;
  ASSERT_TRUE(shp.MakeRegion(a, scratch));
  vntest::ScopedMessageBoxes boxes;
  shp.CleanPolygonRings();
  EXPECT_TRUE(boxes.Boxes().empty());
  const ShpPart& outer = shp.Part(shp.Polygon(a).rings[0]);
  const ShpPart& hole = shp.Part(shp.Polygon(a).rings[1]);
  const ShpPart& single = shp.Part(shp.Polygon(b).rings[0]);
  EXPECT_FALSE(IsRingCounterClockwise(outer.points.data(), outer.PointCount()));
  EXPECT_TRUE(IsRingCounterClockwise(hole.points.data(), hole.PointCount()));
  EXPECT_FALSE(IsRingCounterClockwise(single.points.data(), single.PointCount()));
  // Reversed in place, the closing point still closes the ring.
  EXPECT_EQ(single.points.front(), single.points.back());
}

TEST(ShpRegion, RingsOfNoPolygonAreReportedOnceWithTheirCount) {
  Shp shp;
  AddPolygonRecord(shp, {Square(0, 0, 1)});
  for (int i = 0; i < 3; ++i) {
    ShpPart loose;
    const std::vector<MapPoint> square = Square(10.0 + 2 * i, 0, 1, true);
    loose.points.assign(square.begin(), square.end());
    shp.AddPart(loose);
  }
  vntest::ScopedMessageBoxes boxes;
  shp.CleanPolygonRings();
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("cleanPol id=2\n（同様のリング 全 3 個）\n"));
  // Loose rings are left as they are.
  EXPECT_TRUE(IsRingCounterClockwise(shp.Part(2).points.data(), shp.Part(2).PointCount()));
}

TEST(ShpRegion, ARingClaimedTwiceIsReportedOnce) {
  Shp shp;
  AddPolygonRecord(shp, {Square(0, 0, 1)});
  ShpPolygon again;
  again.record = 2;
  again.rings = {1};
  shp.AddPolygon(again);
  vntest::ScopedMessageBoxes boxes;
  shp.CleanPolygonRings();
  EXPECT_EQ(boxes.OnlyText(), "cleanPol id=1, ids=1\n");
}

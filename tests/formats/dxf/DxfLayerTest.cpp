// The drawing layer's operations: scaling to metres, the extent, coordinate conversions and snapping.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "DxfTestUtil.h"
#include "TestSupport.h"
#include "formats/dxf/Dxf.h"
#include "platform/windows/Dialog.h"

using dxftest::Entities;
using dxftest::ReadText;

TEST(DxfLayer, ScaleToMetres) {
  struct Case {
    int unit;
    bool scaled;
    double factor;  // what the drawing's numbers are divided by
  };
  const Case cases[] = {{UNIT_CENTIMETRE, true, 100.0}, {UNIT_MILLIMETRE, true, 1000.0}, {UNIT_METRE, false, 1.0},
                        {UNIT_NONE, false, 1.0}};
  for (const Case& c : cases) {
    auto dxf = ReadText(Entities("0 LINE 8 A 10 100 20 200 11 300 21 200 0 TEXT 8 A 10 500 20 600 40 250 1 t "
                                 "0 CIRCLE 8 A 10 1000 20 1000 40 100 0 ARC 8 A 10 0 20 0 40 50 50 0 51 90"));
    dxf->SetCoordUnit(c.unit);
    EXPECT_EQ(dxf->ScaleToMetres(), c.scaled) << c.unit;
    EXPECT_EQ(dxf->GetCoordUnit(), c.scaled ? UNIT_METRE : c.unit) << c.unit;
    const DxfLine& l = dxf->Lines()[0];
    EXPECT_EQ(l.points[0], (MapPoint{100 / c.factor, 200 / c.factor})) << c.unit;
    EXPECT_EQ(l.points[1], (MapPoint{300 / c.factor, 200 / c.factor})) << c.unit;
    EXPECT_EQ(l.box, (MapRect{100 / c.factor, 200 / c.factor, 300 / c.factor, 200 / c.factor})) << c.unit;
    const DxfText& t = dxf->Texts()[0];
    EXPECT_EQ(t.position, (MapPoint{500 / c.factor, 600 / c.factor})) << c.unit;
    EXPECT_DOUBLE_EQ(t.height, 250 / c.factor) << c.unit;
    EXPECT_DOUBLE_EQ(t.drawHeight, 250 / c.factor) << c.unit;
    const DxfCircle& k = dxf->Circles()[0];
    EXPECT_DOUBLE_EQ(k.radius, 100 / c.factor) << c.unit;
    EXPECT_DOUBLE_EQ(k.box.xmax, 1100 / c.factor) << c.unit;
    EXPECT_DOUBLE_EQ(dxf->Arcs()[0].box.ymin, -50 / c.factor) << c.unit;
    EXPECT_DOUBLE_EQ(dxf->GetExtent().xmax, 1100 / c.factor) << c.unit;
  }
}

TEST(DxfLayer, ExtentOfTextsOnly) {
  auto two = ReadText(Entities("0 TEXT 8 A 10 1 20 2 40 1 1 a 0 TEXT 8 A 10 5 20 7 40 1 1 b"));
  EXPECT_EQ(two->GetExtent(), (MapRect{1, 2, 5, 7}));
  // A single point is widened by 0.009 (no unit set yet) on every side.
  auto one = ReadText(Entities("0 TEXT 8 A 10 1 20 2 40 1 1 a"));
  const MapRect& e = one->GetExtent();
  EXPECT_NEAR(e.xmin, 1 - 0.009, 1e-12);
  EXPECT_NEAR(e.xmax, 1 + 0.009, 1e-12);
  EXPECT_NEAR(e.ymin, 2 - 0.009, 1e-12);
  EXPECT_NEAR(e.ymax, 2 + 0.009, 1e-12);
}

TEST(DxfLayer, PlaneToLatLonCarriesTextHeightsAndRadii) {
  // Zone 9 origin (139d50'E, 36N); a text 10 m high and a circle of 100 m there.
  auto dxf = ReadText(Entities("0 TEXT 8 A 10 0 20 0 40 10 1 t 0 CIRCLE 8 A 10 0 20 0 40 100 "
                               "0 LINE 8 A 10 -100 20 0 11 100 21 0"));
  dxf->SetDatum(DATUM_JGD2011);
  dxf->SetCoordSystem(COORD_PLANE);
  dxf->SetCoordUnit(UNIT_METRE);
  dxf->SetPlaneZone(9);
  ASSERT_TRUE(dxf->PlaneToLatLon());
  const DxfText& t = dxf->Texts()[0];
  EXPECT_NEAR(t.position.x, 139.0 + 50.0 / 60.0, 1e-9);
  EXPECT_NEAR(t.position.y, 36.0, 1e-9);
  // About 1/111 km of latitude per metre.
  EXPECT_NEAR(t.height, 10.0 / 110950.0, 1e-6 * 10.0 / 110950.0 * 1000);
  EXPECT_DOUBLE_EQ(t.drawHeight, 10.0);
  const DxfCircle& c = dxf->Circles()[0];
  EXPECT_NEAR(c.radius, 100.0 / 110950.0, 1e-6);
  // Degrees of longitude are shorter at 36N: the circle's box is wider than tall.
  EXPECT_GT(c.box.xmax - c.box.xmin, 1.2 * (c.box.ymax - c.box.ymin));
  EXPECT_NEAR(dxf->Lines()[0].box.xmax, c.box.xmax, 1e-9);
}

TEST(DxfLayer, SnapsNumberEntitiesFromZero) {
  auto dxf = ReadText(Entities("0 LINE 8 A 10 0 20 0 11 10 21 0 0 LINE 8 A 10 0 20 5 11 10 21 5"));
  // One map unit per pixel: the pick rectangles reach 4 (segments) and 6 (vertices) units.
  dxf->SetScaleOffsets(1.0, 1.0, 0.0, 0.0);
  struct Case {
    const char* what;
    MapPoint at;
    int vertex;  // entity found by the vertex snap
    MapPoint vertexAt;
    int segment;  // by the segment snap
    MapPoint segmentAt;
  };
  const Case cases[] = {
      {"the first entity's first vertex", {1, 1}, 0, {0, 0}, 0, {1, 0}},
      {"the second entity's end", {9, 4}, 1, {10, 5}, 1, {9, 5}},
      {"nothing near", {5, 20}, -1, {}, -1, {}},
  };
  for (const Case& c : cases) {
    MapPoint out{-7, -7};
    double d = 0.0;
    EXPECT_EQ(dxf->SnapToVertex(c.at, out, d, -1, -1), c.vertex) << c.what;
    if (c.vertex >= 0) {
      EXPECT_EQ(out, c.vertexAt) << c.what;
      EXPECT_DOUBLE_EQ(d, PuxData::DistanceSq(c.at, c.vertexAt)) << c.what;
    } else {
      EXPECT_DOUBLE_EQ(d, 72.0) << "the starting distance: " << c.what;
    }
    out = MapPoint{-7, -7};
    EXPECT_EQ(dxf->SnapToSegment(c.at, out, d), c.segment) << c.what;
    if (c.segment >= 0) {
      EXPECT_EQ(out, c.segmentAt) << c.what;
    }
  }
  // The vertex being moved is passed over.
  MapPoint out;
  double d = 0.0;
  EXPECT_EQ(dxf->SnapToVertex(MapPoint{1, 1}, out, d, 0, 0), 1);
  EXPECT_EQ(out, (MapPoint{0, 5}));
  EXPECT_EQ(dxf->SnapToPoint(MapPoint{1, 1}, out, d), -1);
}


// Drawing Shapefile layers into offscreen pictures: fills with holes, fill codes, boundaries, line styles,
// point crosses and labels, and layers brought from plane or UTM coordinates to degrees.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "DbfTestUtil.h"
#include "ShpTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpDraw.h"
#include "support/OnePolygonShp.h"
#include "platform/draw/Dc.h"
#include "view/FillTiles.h"

using shptest::Parts;
using shptest::ShpBytes;
using shptest::Square;

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;

// A 100 x 100 picture of the map rectangle (x0, y0) .. (x0 + 100 / scale, y0 + 100 / scale).
struct ShpCanvas : vntest::Canvas {
  VcTransform t;
  ShpCanvas(double x0, double y0, double scale, int size = 100) : Canvas(size, size) {
    t.sx = scale;
    t.sy = scale;
    t.ox = -x0 * scale;
    t.oy = size + y0 * scale;
    t.outputDpi = 96;
    t.scaleDenominator = 25000;
  }
  void Draw(PuxDraw& drawer) {
    drawer.BeginDraw(&dc, t, All(), All());
    drawer.Draw();
  }
};

// A polygon layer in memory: a square (0..8) with a square hole (3..5), as a read file gives it.
std::unique_ptr<Shp> HolePolygonLayer() {
  vntest::TempDir dir;
  ShpBytes b(5);
  b.Shape(Parts{Square(1, 1, 8), Square(4, 4, 2, true)});
  const std::string path = dir.Write("hole.shp", b.Shp());
  dir.Write("hole.shx", b.Shx());
  auto shp = std::make_unique<Shp>();
  EXPECT_EQ(shp->Read(path.c_str(), false), FR_SUCCESS);
  return shp;
}

VectorDispInfo WithFill(const ShpDraw& d, int code, COLORREF fill, int border) {
  VectorDispInfo disp = d.GetDisplaySettings();
  disp.fillPattern = code;
  disp.fillColor = fill;
  disp.borderStyle = border;
  disp.borderColor = 0x000000;
  return disp;
}

}  // namespace

TEST(ShpDraw, APolygonWithAHoleLeavesTheHoleEmpty) {
  std::unique_ptr<Shp> shp = HolePolygonLayer();
  ShpDraw draw(nullptr, shp.get());
  draw.SetDisplaySettings(WithFill(draw, 0, 0x0000FF, 0));
  ShpCanvas c(0, 0, 10);
  c.Draw(draw);
  EXPECT_EQ(c.Pixel(20, 80), 0x0000FFu);  // map (2, 2): inside the outer ring
  EXPECT_EQ(c.Pixel(50, 50), kWhite);      // map (5, 5): in the hole
  EXPECT_EQ(c.Pixel(95, 5), kWhite);       // outside
}

TEST(ShpDraw, FillCodes) {
  enum Share { None, Some, All };
  struct Case {
    int code;
    int border;
    Share red;    // of a 20 x 20 square inside the polygon, away from its boundary
    bool anyInk;  // anything drawn at all
  };
  const Case cases[] = {
      {0, 0, All, true},    {7, 1, None, true},  {8, 0, None, false}, {17, 1, None, false},
      {99, 1, None, false}, {3, 0, Some, true},  {14, 0, None, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.code);
    std::unique_ptr<Shp> shp = HolePolygonLayer();
    ShpDraw draw(nullptr, shp.get());
    draw.SetDisplaySettings(WithFill(draw, k.code, 0x0000FF, k.border));
    ShpCanvas c(0, 0, 10);
    c.Draw(draw);
    int red = 0;
    for (int y = 65; y < 85; ++y) {
      for (int x = 15; x < 35; ++x) red += c.Pixel(x, y) == 0x0000FFu;
    }
    EXPECT_EQ(red == 0 ? None : red == 400 ? All : Some, k.red);
    EXPECT_EQ(c.Count(kWhite) < 100 * 100, k.anyInk);
  }
}

TEST(ShpDraw, TranslucentFillsBlendAndKeepTheHole) {
  std::unique_ptr<Shp> shp = HolePolygonLayer();
  ShpDraw draw(nullptr, shp.get());
  draw.SetDisplaySettings(WithFill(draw, 15, 0x000000, 0));
  EXPECT_TRUE(draw.UsesTranslucentFill());
  ShpCanvas c(0, 0, 10);
  c.Draw(draw);
  // Black at opacity 128 over white.
  const COLORREF mid = c.Pixel(20, 80);
  EXPECT_NEAR(static_cast<int>(mid & 0xFF), 127, 2);
  EXPECT_EQ(c.Pixel(50, 50), kWhite);
  // Print and export ask before they draw in one pass.
  EXPECT_FALSE(draw.IsOpaqueInRect(c.t, RECT{0, 0, 100, 100}));
  EXPECT_TRUE(draw.IsOpaqueInRect(c.t, RECT{95, 0, 100, 5}));
}

TEST(ShpDraw, PatternFillsKeepWhatLiesBelow) {
  FillPatternTiles tiles;
  const auto installed = vntest::ScopedSet(InstallFillPatternTiles, &tiles);
  std::unique_ptr<Shp> shp = HolePolygonLayer();
  ShpDraw draw(nullptr, shp.get());
  draw.SetDisplaySettings(WithFill(draw, 10, 0x0000FF, 0));
  ShpCanvas c(0, 0, 10);
  // Something green under the layer must show between the dots.
  c.Fill(0x00FF00);
  c.Draw(draw);
  int red = 0, green = 0;
  for (int y = 30; y < 40; ++y) {
    for (int x = 20; x < 30; ++x) {
      red += c.Pixel(x, y) == 0x0000FFu;
      green += c.Pixel(x, y) == 0x00FF00u;
    }
  }
  // Fill code 10 is the 50 % checker: any 10 x 10 block inside the ring is half dots, half what lies below.
  EXPECT_EQ(red, 50);
  EXPECT_EQ(green, 50);
  EXPECT_EQ(red + green, 100);
}

namespace {

// A layer of one polygon record of one ring, filled solid red into a 100 x 100 picture of (0, 0) .. (10, 10).
std::unique_ptr<ShpCanvas> FillOneRing(const std::vector<MapPoint>& points) {
  Shp shp;
  shp.SetGeomType(GEOM_POLYGON);
  shptest::AddPolygonRecord(shp, {points});
  ShpDraw draw(nullptr, &shp);
  draw.SetDisplaySettings(WithFill(draw, 0, 0x0000FF, 0));
  auto c = std::make_unique<ShpCanvas>(0, 0, 10);
  c->Draw(draw);
  return c;
}

}  // namespace

TEST(ShpDraw, PolygonsBelowTwoPixelsBecomeOnePixel) {
  EXPECT_EQ(FillOneRing(Square(5, 5, 0.05))->Count(0x0000FF), 1);
}

// A record reaching far beyond the view (its device box wider than an int) is still filled where it shows.
TEST(ShpDraw, RecordsReachingFarOffTheViewAreFilledWhereTheyShow) {
  const auto c = FillOneRing({{-1e12, 5}, {9, 9}, {9, 1}, {-1e12, 5}});
  EXPECT_EQ(c->Pixel(85, 50), 0x0000FFu);
  EXPECT_EQ(c->Pixel(85, 5), kWhite);
}

TEST(ShpDraw, LineStyles) {
  struct Case {
    int style;
    int thickness;      // coloured rows across a horizontal line
    bool whiteDashes;   // white pixels inside the line
  };
  const Case cases[] = {{1, 1, false}, {3, 3, false}, {83, 5, true}, {61, 1, false}, {95, 0, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style);
    Shp shp;
    shp.SetGeomType(GEOM_LINE);
    ShpPart line;
    line.record = 1;
    line.points = {{0.5, 5}, {9.5, 5}};
    line.UpdateExtent();
    shp.AddPart(line);
    ShpDraw draw(nullptr, &shp);
    VectorDispInfo disp = draw.GetDisplaySettings();
    disp.lineStyle = k.style;
    disp.lineColor = 0x0000FF;
    draw.SetDisplaySettings(disp);
    ShpCanvas c(0, 0, 10);
    c.Fill(0x00FF00);
    c.Draw(draw);
    int rows = 0;
    bool white = false;
    for (int y = 40; y < 60; ++y) {
      bool red = false;
      for (int x = 10; x < 90; ++x) {
        red = red || c.Pixel(x, y) == 0x0000FFu;
        white = white || c.Pixel(x, y) == kWhite;
      }
      rows += red;
    }
    EXPECT_EQ(rows, k.thickness);
    EXPECT_EQ(white, k.whiteDashes);
  }
}

// The pixels of a line layer drawn at a far view (many lines of one pixel, short lines, lines leaving the
// picture) and painted in part (a clip rectangle inside the client), in a solid and a dotted style, are
// those the drawer gave before its drawing was sped up: the checksums were taken from that drawer.
TEST(ShpDraw, LinePixelsStayAsTheyWere) {
  struct Case {
    int style;
    bool part;
    std::uint64_t checksum;
  };
  const Case cases[] = {
      {1, false, 0x6460f6e18fa5bde3ull},
      {1, true, 0xb570ae7890d1d193ull},
      {61, false, 0x2653c5272b6c5263ull},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "style " << k.style << (k.part ? ", part" : ""));
    Shp shp;
    shp.SetGeomType(GEOM_LINE);
    std::uint32_t seed = 2024;
    auto next = [&seed] {
      seed = seed * 1664525u + 1013904223u;
      return static_cast<double>(seed >> 8) / 16777216.0;
    };
    for (int i = 0; i < 400; ++i) {
      ShpPart line;
      line.record = i + 1;
      double x = -2.0 + 24.0 * next(), y = -2.0 + 19.0 * next();
      // Mostly short wanders, some within a pixel, a few long ones.
      const double reach = i % 5 == 0 ? 0.04 : (i % 7 == 0 ? 6.0 : 0.6);
      const int n = 2 + static_cast<int>(next() * 12);
      for (int v = 0; v < n; ++v) {
        line.points.push_back(MapPoint{x, y});
        x += reach * (next() - 0.5);
        y += reach * (next() - 0.5);
      }
      line.UpdateExtent();
      shp.AddPart(line);
    }
    ShpDraw draw(nullptr, &shp);
    VectorDispInfo disp = draw.GetDisplaySettings();
    disp.lineStyle = k.style;
    disp.lineColor = 0x3060C0;
    draw.SetDisplaySettings(disp);
    CBitmap bitmap;
    bitmap.CreateColor(200, 150);
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&bitmap);
    dc.FillSolidRect(RECT{0, 0, 200, 150}, 0xF0F0F0);
    VcTransform t;
    t.sx = t.sy = 10.0;
    t.oy = 150.0;
    t.outputDpi = 96;
    t.scaleDenominator = 25000;
    const RECT client{0, 0, 200, 150};
    const RECT clip = k.part ? RECT{30, 20, 170, 110} : client;
    if (k.part) {
      dc.SetViewportOrg(clip.left, clip.top);
      dc.IntersectClipRect(0, 0, clip.right - clip.left, clip.bottom - clip.top);
    }
    draw.BeginDraw(&dc, t, client, clip);
    draw.Draw();
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
    std::uint64_t sum = 1469598103934665603ull;
    int inked = 0;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 200; ++x) {
        const COLORREF c = bitmap.GetPixel(x, y);
        inked += c != 0xF0F0F0;
        sum = (sum ^ c) * 1099511628211ull;
      }
    }
    EXPECT_GT(inked, 1000);
    EXPECT_EQ(sum, k.checksum);
  }
}

TEST(ShpDraw, PointCrossesAndLabelsSkipDeletedRecords) {
  vntest::TempDir dir;
  ShpBytes b(1);
  b.Point(2, 2);
  b.Point(7, 7);
  const std::string path = dir.Write("p.shp", b.Shp());
  dir.Write("p.shx", b.Shx());
  dir.Write("p.dbf", dbftest::File({dbftest::Descriptor("NAME", 'C', 4)}, {" AAAA", "*BBBB"}, 5));
  Shp shp;
  ASSERT_EQ(shp.Read(path.c_str(), false), FR_SUCCESS);
  struct Case {
    bool cross;
    int field;
    bool crossAt2x2;
    bool label;
  };
  const Case cases[] = {{true, 0, true, true}, {true, 5, true, false}, {false, 0, false, true}};
  for (const Case& k : cases) {
    ShpDraw draw(nullptr, &shp);
    VectorDispInfo disp = draw.GetDisplaySettings();
    if (k.cross) disp.elementFlags[VDI_POINT] |= 1;
    disp.pointTableColumn = k.field;
    disp.labelFont.color = 0x0000FF;
    // Right of and below the point, clear of the cross.
    disp.labelFont.horizontal = 0;
    disp.labelFont.verticalPosition = 0;
    draw.SetDisplaySettings(disp);
    ShpCanvas c(0, 0, 10);
    c.Draw(draw);
    EXPECT_EQ(c.Pixel(20, 80) == 0x0000FFu && c.Pixel(19, 80) == 0x0000FFu && c.Pixel(20, 79) == 0x0000FFu,
              k.crossAt2x2);
    // The deleted record's point (7, 7) draws nothing.
    int nearDeleted = 0;
    for (int y = 10; y < 45; ++y) {
      for (int x = 55; x < 100; ++x) nearDeleted += c.Pixel(x, y) != kWhite;
    }
    EXPECT_EQ(nearDeleted, 0);
    int ink = 0;
    for (int y = 81; y < 100; ++y) {
      for (int x = 23; x < 60; ++x) ink += c.Pixel(x, y) != kWhite;
    }
    EXPECT_EQ(ink > 5, k.label);
  }
}

TEST(ShpDraw, HiddenLayersAndScaleLimits) {
  std::unique_ptr<Shp> shp = HolePolygonLayer();
  struct Case {
    bool visible;
    int limit;
    double minDenom;  // largest denominator drawn
    double maxDenom;  // smallest denominator drawn
    bool drawn;
  };
  const Case cases[] = {{true, 0, 1e8, 1, true},     {false, 0, 1e8, 1, false},   {true, 1, 1e8, 1, true},
                        {true, 1, 10000, 1, false},   {true, 1, 1e8, 50000, false}, {true, 1, 25000, 25000, true}};
  for (const Case& k : cases) {
    ShpDraw draw(nullptr, shp.get());
    VectorDispInfo disp = WithFill(draw, 0, 0x0000FF, 1);
    if (!k.visible) disp.elementFlags[VDI_LAYER] = 0;
    disp.shapeScaleLimit = k.limit;
    disp.shapeMinScaleDenom = k.minDenom;
    disp.shapeMaxScaleDenom = k.maxDenom;
    draw.SetDisplaySettings(disp);
    ShpCanvas c(0, 0, 10);
    c.Draw(draw);
    EXPECT_EQ(c.Count(kWhite) < 100 * 100, k.drawn);
  }
}

TEST(ShpDraw, DefaultsOfTheDrawer) {
  Shp shp;
  ShpDraw draw(nullptr, &shp);
  const VectorDispInfo& d = draw.GetDisplaySettings();
  EXPECT_EQ(d.elementFlags[VDI_LINE], 1);
  EXPECT_EQ(d.elementFlags[VDI_POINT], 8);
  EXPECT_EQ(d.elementFlags[VDI_POLYGON], 1);
  EXPECT_EQ(d.lineColor, 0xC0C0C0u);
  EXPECT_EQ(d.labelFont.lf.lfHeight, -13);
  EXPECT_EQ(d.labelFont.color, 0x808080u);
  EXPECT_EQ(d.labelFont.horizontal, 1);
  EXPECT_STREQ(d.labelFont.lf.lfFaceName, vntest::Sj("ＭＳ Ｐゴシック").c_str());
}

// ---- Coordinate conversions ---------------------------------------------------------------------------------

namespace {

// Points and a line around Tokyo in degrees, and the same in plane zone 9 metres.
struct Twins {
  std::vector<MapPoint> degrees{{139.70, 35.65}, {139.75, 35.68}, {139.78, 35.70}, {139.72, 35.72}};
  std::vector<MapPoint> Plane() const { return shptest::Projected(degrees, 9); }
};

}  // namespace

TEST(ShpConvert, APlaneZoneFileShowsWhereItsDegreeTwinDoes) {
  Twins twins;
  vntest::TempDir dir;
  const std::string deg = shptest::WriteLineSet(dir, "deg", twins.degrees, "GEOGCS[\"GCS_JGD_2011\",UNIT[\"Degree\",0.01]]");
  const std::string plane =
      shptest::WriteLineSet(dir, "plane", twins.Plane(), "PROJCS[\"JGD2011_Japan_Zone_9\",UNIT[\"Meter\",1.0]]");
  Shp a, b;
  ASSERT_EQ(a.Read(deg.c_str(), false), FR_SUCCESS);
  ASSERT_EQ(b.Read(plane.c_str(), false), FR_SUCCESS);
  ASSERT_EQ(b.GetCoordSystem(), COORD_PLANE);
  ASSERT_EQ(b.GetPlaneZone(), 9);
  ASSERT_TRUE(b.PlaneToLatLon());
  EXPECT_EQ(b.GetCoordSystem(), COORD_LATLON);
  EXPECT_EQ(b.GetCoordUnit(), UNIT_DEGREE);
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(b.Part(1).points[i].x, twins.degrees[i].x, 1e-9);
    EXPECT_NEAR(b.Part(1).points[i].y, twins.degrees[i].y, 1e-9);
  }
  EXPECT_NEAR(b.GetExtent().xmin, 139.70, 1e-9);
  EXPECT_NEAR(b.GetExtent().ymax, 35.72, 1e-9);
  // Drawn, both give the same picture.
  ShpDraw da(nullptr, &a), db(nullptr, &b);
  ShpCanvas ca(139.69, 35.64, 1200), cb(139.69, 35.64, 1200);
  ca.Draw(da);
  cb.Draw(db);
  int differ = 0;
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) differ += ca.Pixel(x, y) != cb.Pixel(x, y);
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(ca.Count(0xC0C0C0), 20);
}

TEST(ShpConvert, DegreesTakenForPlaneMetresAreRefused) {
  Twins twins;
  vntest::TempDir dir;
  const std::string path = shptest::WriteLineSet(dir, "deg", twins.degrees, "PROJCS[\"JGD2011_Japan_Zone_9\"]");
  Shp shp;
  ASSERT_EQ(shp.Read(path.c_str(), false), FR_SUCCESS);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(shp.PlaneToLatLon());
  EXPECT_NE(boxes.OnlyText().find(vntest::Sj("平面直角座標系ではありません")), std::string::npos);
}

TEST(ShpConvert, UtmTokyoAndWebMercator) {
  Twins twins;
  Shp shp;
  shp.SetGeomType(GEOM_LINE);
  ShpPart line;
  line.points.assign(twins.degrees.begin(), twins.degrees.end());
  line.UpdateExtent();
  shp.AddPart(line);
  shp.AddPoint(ShpPoint{0, 1, 139.7, 35.7});
  shp.SetDatum(DATUM_JGD2011);
  shp.SetCoordSystem(COORD_LATLON);
  shp.SetCoordUnit(UNIT_DEGREE);
  shp.SetUtmZone(54);
  shp.UpdateExtent();

  // There and back through UTM.
  ASSERT_TRUE(shp.LatLonToUtm());
  EXPECT_EQ(shp.GetCoordSystem(), COORD_UTM);
  EXPECT_GT(shp.GetExtent().ymin, 3.9e6);
  EXPECT_NEAR(shp.Part(1).box.xmin, shp.Part(1).points[0].x, 1e-6);
  ASSERT_TRUE(shp.UtmToLatLon());
  EXPECT_NEAR(shp.Part(1).points[2].x, 139.78, 1e-9);
  EXPECT_NEAR(shp.Point(1).y, 35.7, 1e-9);

  // Web Mercator and back; a second call in the same state changes nothing.
  ASSERT_TRUE(shp.LatLonToMercator());
  EXPECT_FALSE(shp.LatLonToMercator());
  EXPECT_EQ(shp.GetCoordSystem(), COORD_MERCATOR);
  EXPECT_GT(shp.GetExtent().xmin, 1.5e7);
  ASSERT_TRUE(shp.MercatorToLatLon());
  EXPECT_NEAR(shp.Part(1).points[1].y, 35.68, 1e-9);

  // The Tokyo datum moves everything by the same few hundred metres.
  shp.SetDatum(DATUM_TOKYO);
  const MapPoint before = shp.Part(1).points[0];
  ASSERT_TRUE(shp.TokyoToJgd2011());
  EXPECT_EQ(shp.GetDatum(), DATUM_JGD2011);
  EXPECT_TRUE(shp.IsGridCorrected());
  const double dx = shp.Part(1).points[0].x - before.x;
  const double dy = shp.Part(1).points[0].y - before.y;
  EXPECT_LT(dx, -0.002);
  EXPECT_GT(dy, 0.002);
  EXPECT_NEAR(shp.Point(1).x - 139.7, dx, 1e-4);
}

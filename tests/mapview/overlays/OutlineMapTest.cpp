// The built-in outline map: its file, the bundled GSHHG-derived data and the drawer.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mapview/overlays/GyoDraw.h"
#include "mapview/overlays/OutlineTables.h"
#include "util/FileBytes.h"

namespace {

// The outline file lies two levels above the test data directory; the loading test and the Kanto
// drawing test both read it from here.
const std::string kBundledOutline = std::string(VN_TEST_DATA_DIR) + "/../../data/coastline.dat";


// `ppd` pixels a degree with (lon0, lat1) at the top-left corner.
VcTransform OutlineTransform(double ppd, double lon0, double lat1, double denominator) {
  // A longitude maps to x = lon * sx + ox and a latitude to y = oy - lat * sy, so north is up.
  // With 100 pixels a degree from (139.5, 36.5), the point (140.5, 35.5) lands at 14050 - 13950 =
  // 100 across and 3650 - 3550 = 100 down.
  VcTransform t;
  t.sx = ppd;
  t.sy = ppd;
  t.ox = -lon0 * ppd;
  t.oy = lat1 * ppd;
  t.scaleDenominator = denominator;
  return t;
}

// Appends one arc to the parallel arrays. The count is in points, while `points` takes two
// integers for each of them, longitude first, in units of 1e-7 degree; 180 degrees is 1.8e9 and
// still fits 32 bits. Rounding instead of truncating keeps a value such as 150.0000001 on its own
// unit.
void AddArc(OutlineTables& t, int kind, const std::vector<std::pair<double, double>>& pts) {
  t.kinds.push_back(static_cast<std::int8_t>(kind));
  t.counts.push_back(static_cast<std::int16_t>(pts.size()));
  for (const auto& [x, y] : pts) {
    t.points.push_back(static_cast<std::int32_t>(std::lround(x * 1e7)));
    t.points.push_back(static_cast<std::int32_t>(std::lround(y * 1e7)));
  }
}

// A square island of 1 degree at (140, 35) made of two arcs, named as one prefecture, an unnamed entry
// before it, and a short arc far away.
OutlineTables SquareIsland() {
  OutlineTables t;
  AddArc(t, 1, {{140.0, 35.0}, {141.0, 35.0}, {141.0, 36.0}});
  AddArc(t, 3, {{141.0, 36.0}, {140.0, 36.0}, {140.0, 35.0}});
  // The two ends differ by a single stored unit, 1500000000 against 1500000001, so the arc has two
  // distinct points but no visible length.
  AddArc(t, 1, {{150.0, 30.0}, {150.0000001, 30.0}});
  // The number in an area is how many entries it takes from `refs`, in order: the unnamed one
  // takes the 3, the named one the 1, 2, 0. Arcs are numbered from 1, so 3 is the last of the
  // three.
  t.areas.push_back(OutlineArea{"", 1});
  t.areas.push_back(OutlineArea{vntest::Sj("東京"), 3});
  t.refs = {3, 1, 2, 0};
  return t;
}

}  // namespace

// Formats a small table and parses it back, then damages the same bytes or tables in one way at a
// time, so that each case is refused for its own reason.
TEST(OutlineTables, RoundTripAndDamage) {
  const OutlineTables fixture = SquareIsland();
  const std::string bytes = FormatOutlineTables(fixture);
  OutlineTables back;
  ASSERT_EQ(ParseOutlineTables(bytes, back), FR_SUCCESS);
  EXPECT_EQ(back.kinds, fixture.kinds);
  EXPECT_EQ(back.points, fixture.points);
  EXPECT_EQ(back.refs, fixture.refs);
  ASSERT_EQ(back.areas.size(), 2u);
  EXPECT_EQ(back.areas[1].name, fixture.areas[1].name);

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::string badMagic = bytes;
  badMagic[0] = 'X';
  OutlineTables shortArc = fixture;
  // The arc's second point goes along with its count, so the sum, 3 + 3 + 1 = 7, still matches the
  // points and the one-point arc is the sole defect.
  shortArc.counts[2] = 1;
  shortArc.points.resize(shortArc.points.size() - 2);
  OutlineTables badRef = fixture;
  // The table has three arcs, so a magnitude of 4 is out of range whatever the sign.
  badRef.refs[1] = -4;
  std::string countMismatch = FormatOutlineTables(fixture);
  // The arcs hold 3 + 3 + 2 = 8 points, which the 9 contradicts.
  countMismatch[12] = 9;  // point count
  const Case cases[] = {
      {"magic", badMagic},
      {"truncated", bytes.substr(0, bytes.size() - 1)},
      {"trailing byte", bytes + "x"},
      {"header only", bytes.substr(0, 20)},
      {"arc of one point", FormatOutlineTables(shortArc)},
      {"reference beyond the arcs", FormatOutlineTables(badRef)},
      {"point count not the sum of the arcs", countMismatch},
  };
  for (const Case& c : cases) {
    // The output starts out filled, so a parse that fails halfway and has already written to it
    // would show: on damage the caller's points must stay as they were.
    OutlineTables out = fixture;
    EXPECT_EQ(ParseOutlineTables(c.bytes, out), FR_DAMAGED) << c.what;
    EXPECT_EQ(out.points, fixture.points) << c.what;
  }
}

TEST(OutlineTables, BundledCoastlineLoads) {
  std::string bytes;
  ASSERT_EQ(ReadWholeFile(kBundledOutline.c_str(), bytes), FR_SUCCESS);
  OutlineTables t;
  ASSERT_EQ(ParseOutlineTables(bytes, t), FR_SUCCESS);
  EXPECT_GT(t.kinds.size(), 300u);
  GyoDraw draw(t);
  // From Yonaguni to Etorofu; Minamitorishima is drawn but left out of the extent.
  const MapRect& e = draw.GetExtent();
  EXPECT_NEAR(e.xmin, 123.0, 0.5);
  EXPECT_NEAR(e.xmax, 148.9, 0.1);
  // This relies on Minamitorishima being the last arc in the file. Its box starts east of 153.9
  // although the extent above ends near 148.9.
  EXPECT_GT(draw.GetArcs().back().box.xmin, 153.9);
  EXPECT_LT(e.ymin, 24.5);
  EXPECT_NEAR(e.ymax, 45.5, 0.1);
}

// Tokyo Bay and the Izu islands drawn from the bundled data: the shore passes where the map has it.
TEST(OutlineMap, ReferenceImageOfKanto) {
  // Fills the shared built-in tables, which the GyoDraw made without arguments then draws from.
  // This has to come first, and the tables are emptied again at the end of the test.
  ASSERT_EQ(LoadBuiltInOutlineTables(kBundledOutline.c_str()), FR_SUCCESS);
  GyoDraw draw;
  vntest::Canvas canvas(300, 200);
  // 120 pixels a degree from 138.5 E, 36 N.
  const VcTransform t = OutlineTransform(120.0, 138.5, 36.0, 2000000.0);
  draw.DrawLines(&canvas.dc, t, RECT{0, 0, 300, 200}, RECT{0, 0, 300, 200});
  const COLORREF coast = draw.GetSettings().coastColour;
  // Turns a position into a pixel with the same origin and scale as the transform: Irozaki at
  // (138.85, 34.60) comes out near (42, 168).
  auto at = [](double lon, double lat) { return std::pair<int, int>{int((lon - 138.5) * 120), int((36.0 - lat) * 120)}; };
  struct Place {
    const char* what;
    double lon, lat;
    bool shore;
  };
  const Place places[] = {
      {"Nojimazaki, the south tip of Boso", 139.87, 34.90, true},
      {"Irozaki, the south tip of Izu", 138.85, 34.60, true},
      {"Choshi", 140.87, 35.70, true},
      {"Izu Oshima", 139.40, 34.73, true},
      {"the Chichibu mountains", 139.10, 35.90, false},
      {"the Pacific south of Boso", 140.40, 34.60, false},
      {"the middle of Tokyo Bay", 139.80, 35.45, false},
  };
  for (const Place& p : places) {
    const auto [x, y] = at(p.lon, p.lat);
    // Four pixels are about 0.03 degrees, which absorbs the rounding of the place and the
    // coarseness of the shoreline.
    const int n = canvas.Count(coast, vntest::Canvas::Around(x, y, 4));
    if (p.shore) {
      EXPECT_GT(n, 0) << p.what;
    } else {
      EXPECT_EQ(n, 0) << p.what;
    }
  }
  // Only the coast colour and white: no kind-3 arcs are bundled.
  EXPECT_EQ(canvas.Count(draw.GetSettings().boundaryColour), 0);
  // The tables outlive this test, and the data folder test below expects to find them empty.
  SetBuiltInOutlineTables(nullptr);
}

TEST(OutlineMap, NamesOnlyAboveTheirScaleLimit) {
  const COLORREF blue = RGB(0, 0, 255);
  // The limit itself is excluded: names appear at 1:19,999,999 and are gone at 1:20,000,000.
  for (const double denominator : {1000000.0, 19999999.0, 20000000.0, 50000000.0}) {
    GyoDraw draw(SquareIsland());
    GyoDispSettings s;
    s.names = 1;
    draw.SetSettings(s);
    vntest::Canvas canvas(200, 200);
    // Puts the island's sides at pixels 50 and 150 in both directions and its centre at (100,
    // 100).
    const VcTransform t = OutlineTransform(100.0, 139.5, 36.5, denominator);
    draw.DrawLines(&canvas.dc, t, RECT{0, 0, 200, 200}, RECT{0, 0, 200, 200});
    draw.DrawNames(&canvas.dc, t, RECT{0, 0, 200, 200}, RECT{0, 0, 200, 200});
    // The window reaches 30 pixels from the centre and the outline is 50 away, so the bluish coast
    // lines cannot be taken for the name.
    const bool named = canvas.CountTint(blue, vntest::Canvas::Around(100, 100, 30)) > 0;
    EXPECT_EQ(named, denominator < 20000000.0) << denominator;
    EXPECT_GT(canvas.Count(s.coastColour), 50) << denominator;      // the lines still are
    EXPECT_GT(canvas.Count(s.boundaryColour), 50) << denominator;   // kind 3 in the boundary colour
  }
}

TEST(OutlineMap, PrefectureBoxLabelAndPrintAnchors) {
  GyoDraw draw(SquareIsland());
  // Two areas went in, but the unnamed one makes no prefecture; the references of the named one
  // must still start after the entry that the unnamed one used up.
  ASSERT_EQ(draw.GetPrefectures().size(), 1u);
  const GyoDraw::Prefecture& p = draw.GetPrefectures()[0];
  EXPECT_EQ(p.refs, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(p.box, (MapRect{140.0, 35.0, 141.0, 36.0}));

  GyoDispSettings s;
  s.names = 1;
  draw.SetSettings(s);
  const VcTransform t = OutlineTransform(100.0, 139.5, 36.5, 1000000.0);
  vntest::Canvas canvas(200, 200);
  // PrefectureLabelPoint is given no transform, so BeginDraw has to supply it first.
  draw.BeginDraw(&canvas.dc, t, RECT{0, 0, 200, 200}, RECT{0, 0, 200, 200});
  POINT label{};
  ASSERT_TRUE(draw.PrefectureLabelPoint(0, label));
  EXPECT_NEAR(label.x, 100, 2);
  EXPECT_NEAR(label.y, 100, 2);

  // This rectangle is just what the 200 by 200 canvas shows at 100 pixels a degree.
  draw.UpdatePrefectureLabelAnchors(t, MapRect{139.5, 34.5, 141.5, 36.5});
  // A print draws the name at the stored anchor.
  VcTransform print = t;
  print.printing = 1;
  print.outputDpi = 96;
  vntest::Canvas paper(200, 200);
  draw.DrawNames(&paper.dc, print, RECT{0, 0, 200, 200}, RECT{0, 0, 200, 200});
  EXPECT_GT(paper.CountTint(RGB(0, 0, 255), vntest::Canvas::Around(100, 100, 30)), 0);
}

TEST(OutlineMap, ShortArcIsOnePixel) {
  GyoDraw draw(SquareIsland());
  vntest::Canvas canvas(40, 40);
  // The short arc at (150, 30): 0.0000001 degrees long, less than a pixel.
  const VcTransform t = OutlineTransform(100.0, 149.9, 30.1, 1000000.0);
  draw.DrawLines(&canvas.dc, t, RECT{0, 0, 40, 40}, RECT{0, 0, 40, 40});
  EXPECT_EQ(canvas.bitmap.GetPixel(10, 10), draw.GetSettings().coastColour);
  // Counting over the whole canvas also catches a second dot for the other end of the arc.
  EXPECT_EQ(canvas.Count(draw.GetSettings().coastColour), 1);
}

TEST(OutlineMap, WebMercatorOnceAndDefaults) {
  GyoDraw draw(SquareIsland());
  draw.SetWebMercator();
  const MapRect once = draw.GetExtent();
  // A second projection would read metres as degrees, so the repeated call has to leave the extent
  // alone.
  draw.SetWebMercator();
  EXPECT_EQ(draw.GetExtent(), once);
  EXPECT_NEAR(once.xmin, 140.0 * 6378137.0 * 3.141592653589793 / 180.0, 1e-3);

  GyoDispSettings s;
  s.names = 1;
  s.lines = 0;
  s.coastColour = 0;
  // The defaults bring back the lines and the colour but keep the choice to show names.
  GyoDraw::SetDefaults(s);
  EXPECT_EQ(s.names, 1);
  EXPECT_EQ(s.lines, 1);
  EXPECT_EQ(s.coastColour, RGB(128, 128, 255));
}

TEST(OutlineTables, ReferenceDataFromTheDataFolder) {
  vntest::TempDir dir;
  {
    // Nothing there: nothing loaded, nothing said.
    vntest::ScopedMessageBoxes boxes;
    LoadMapReferenceData(dir.Path().c_str());
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(BuiltInOutlineTables()->kinds.empty());
  }
  {
    // A good outline file and a damaged mesh file (found in any letter case): the outline loads, the mesh
    // file is reported.
    dir.Write("COASTLINE.DAT", FormatOutlineTables(SquareIsland()));
    dir.Write("mesh.dat", "VNMESH01 damaged");
    vntest::ScopedMessageBoxes boxes;
    LoadMapReferenceData(dir.Path().c_str());
    EXPECT_EQ(BuiltInOutlineTables()->kinds.size(), 3u);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_NE(boxes.Boxes()[0].text.find("mesh.dat"), std::string::npos);
    // Made without tables, it takes the built-in ones just loaded, with their one named area.
    GyoDraw draw;
    EXPECT_EQ(draw.GetPrefectures().size(), 1u);
  }
  SetBuiltInOutlineTables(nullptr);
}

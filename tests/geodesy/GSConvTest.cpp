#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "TestSupport.h"
#include "geodesy/GSConv.h"
#include "platform/Sjis.h"

namespace {

// Node values of the fixture files (seconds: latitude shift, longitude shift).
struct Node {
  double lat, lon;
};

GeoPoint Bilinear(GeoPoint p, const MeshCell& cell, Node sw, Node se, Node nw, Node ne) {
  auto f = [&](double a, double b, double c, double d) {
    return a * (1 - cell.fx) * (1 - cell.fy) + c * (1 - cell.fx) * cell.fy + b * cell.fx * (1 - cell.fy) +
           d * cell.fx * cell.fy;
  };
  p.y += f(sw.lat, se.lat, nw.lat, ne.lat) / 3600.0;
  p.x += f(sw.lon, se.lon, nw.lon, ne.lon) / 3600.0;
  return p;
}

// The fixture values as the grid stores them (32-bit floats).
Node N(double lat, double lon) { return Node{double(float(lat)), double(float(lon))}; }

const float* NodeOf(const GSGrid& g, int mesh, int node) {
  auto it = g.index.find(mesh);
  if (it == g.index.end()) return nullptr;
  return g.nodes.data() + (std::size_t(it->second) + node) * 2;
}

}  // namespace

// Outside the anonymous namespace: the tests derived from it are not in it.
class GSConvTest : public ::testing::Test {
 protected:
  void SetUp() override { GSConv::UnloadGrids(); }
  void TearDown() override { GSConv::UnloadGrids(); }
  static void LoadFixture() {
    GSConv::LoadGridsFromFolder(vntest::TestDataPath("geodesy").c_str());
    ASSERT_TRUE(GSConv::HasMainGrid());
    ASSERT_TRUE(GSConv::HasRegionalGrid());
  }
};

TEST(GSConvShift, ThreeParameterShift) {
  const GeoPoint p = GSConv::ThreeParameterShift(135.0, 20.0);
  EXPECT_NEAR(p.x, 134.997561, 5e-7);
  EXPECT_NEAR(p.y, 20.004733, 5e-7);
  EXPECT_NEAR((p.x - 135.0) * 3600.0, -8.78, 0.005);
  EXPECT_NEAR((p.y - 20.0) * 3600.0, 17.04, 0.005);
}

TEST(GSConvShift, MeshCellOfLonLat) {
  struct Case {
    double lon, lat;
    int mesh, row, col;
    double fx, fy;
  };
  const Case cases[] = {
      {139.7671, 35.6812, 533946, 1, 1, 0.368, 0.744},
      {139.625 + 0.3 * 0.0125, 35.666666666666667 + 0.4 / 120.0, 533945, 0, 0, 0.3, 0.4},
      {141.35, 43.0667, 644142, 8, 8, 0.0, 0.004},
      {127.7599, 26.6701, 402706, 0, 0, 0.792, 0.412},
  };
  for (const Case& c : cases) {
    const MeshCell m = MeshCellOfLonLat(c.lon, c.lat);
    EXPECT_EQ(m.mesh, c.mesh) << c.lon;
    EXPECT_EQ(m.row, c.row) << c.lon;
    EXPECT_EQ(m.col, c.col) << c.lon;
    EXPECT_NEAR(m.fx, c.fx, 1e-9) << c.lon;
    EXPECT_NEAR(m.fy, c.fy, 1e-6) << c.lon;
  }
  EXPECT_EQ(MeshCellOfLonLat(1e10, 35.0).mesh, 0);
  // Western longitudes and southern latitudes have no mesh, though the arithmetic would name one.
  EXPECT_EQ(MeshCellOfLonLat(-73.55, 28.085).mesh, 0);
  EXPECT_EQ(MeshCellOfLonLat(-61.51, 37.11).mesh, 0);
  EXPECT_EQ(MeshCellOfLonLat(139.7, -35.68).mesh, 0);
  EXPECT_EQ(MeshCellOfLonLat(99.99, 35.0).mesh, 0);
  EXPECT_EQ(MeshCellOfLonLat(139.0, std::nan("")).mesh, 0);
}

TEST_F(GSConvTest, FixtureNodesAfterResampling) {
  GSGrid main, regional;
  ASSERT_EQ(GSConv::ParseGridText(vntest::ReadFileBytes(vntest::TestDataPath("geodesy/TKY2JGD.par")), main),
            FR_SUCCESS);
  ASSERT_EQ(GSConv::ParseGridText(
                vntest::ReadFileBytes(vntest::TestDataPath("geodesy/touhokutaiheiyouoki2011.par")), regional),
            FR_SUCCESS);
  ASSERT_EQ(main.meshCodes.size(), 6u);  // 402706, 533945, 533946, 533955, 533956, 554022 in file order
  EXPECT_EQ(main.meshCodes[0], 402706);
  EXPECT_EQ(main.meshCodes[1], 533945);
  EXPECT_LT(NodeOf(main, 402706, 0)[1], -999990.0f);  // the first node of the first mesh is missing
  EXPECT_EQ(NodeOf(main, 402706, 0)[0], kGridMissing);
  EXPECT_EQ(NodeOf(main, 402706, 1)[0], 11.2f);
  const float* n0 = NodeOf(main, 533945, 0);
  EXPECT_EQ(n0[0], 11.64607f);
  EXPECT_EQ(n0[1], -11.59503f);
  const float* n120 = NodeOf(main, 533945, 120);  // the north-east corner, taken from mesh 533956
  EXPECT_EQ(n120[0], 11.62353f);
  EXPECT_EQ(n120[1], -11.64541f);
  EXPECT_EQ(NodeOf(main, 533945, 109)[0], 11.62450f);  // (9, 10) from mesh 533946's (9, 0)
  EXPECT_EQ(NodeOf(main, 533945, 119)[0], 11.62400f);  // (10, 9) from mesh 533955's (0, 9)
  EXPECT_EQ(NodeOf(main, 554022, 11)[1], kGridMissing);
  const float* r0 = NodeOf(regional, 554022, 0);
  ASSERT_NE(r0, nullptr);
  EXPECT_EQ(r0[0], -0.00679f);
  EXPECT_EQ(r0[1], 0.04707f);
}

TEST_F(GSConvTest, WithoutGridsEveryPointTakesTheShift) {
  GSConv conv;
  for (GeoPoint p : {GeoPoint{139.7, 35.68}, GeoPoint{135.0, 20.0}}) {
    const GeoPoint r = conv.TokyoToJgd2011(p.x, p.y);
    const GeoPoint s = GSConv::ThreeParameterShift(p.x, p.y);
    EXPECT_EQ(r.x, s.x);
    EXPECT_EQ(r.y, s.y);
  }
}

TEST_F(GSConvTest, GridCellsShiftAndFallBack) {
  LoadFixture();
  GSConv conv;
  // A valid cell of the main grid outside the regional grid: bilinear correction only.
  const GeoPoint a{139.625 + 0.3 * 0.0125, 35.666666666666667 + 0.4 / 120.0};
  const MeshCell ca = MeshCellOfLonLat(a.x, a.y);
  const GeoPoint expectA = Bilinear(a, ca, N(11.64607, -11.59503), N(11.64500, -11.59800), N(11.64400, -11.59600),
                                    N(11.64300, -11.59900));
  GeoPoint ra{a.x, a.y};
  conv.ConvertPoint(ra);
  EXPECT_DOUBLE_EQ(ra.x, expectA.x);
  EXPECT_DOUBLE_EQ(ra.y, expectA.y);
  EXPECT_NEAR((ra.y - a.y) * 3600.0, 11.645, 0.002);

  // Near the north-east corner of mesh 533945 the shift approaches node 120.
  const GeoPoint b{139.75 - 1e-7, 35.75 - 1e-7};
  const GeoPoint rb = conv.TokyoToJgd2011(b.x, b.y);
  EXPECT_NEAR((rb.y - b.y) * 3600.0, 11.62353, 1e-3);
  EXPECT_NEAR((rb.x - b.x) * 3600.0, -11.64541, 1e-3);

  // A cell with a missing corner takes the three-parameter shift, then the regional correction.
  const GeoPoint c{140.25 + 30.0 / 3600.0, 36.833333333333336 + 5.0 / 3600.0};
  const MeshCell cc = MeshCellOfLonLat(c.x, c.y);
  ASSERT_EQ(cc.mesh, 554022);
  ASSERT_EQ(cc.row, 0);
  ASSERT_EQ(cc.col, 0);
  const GeoPoint shifted = GSConv::ThreeParameterShift(c.x, c.y);
  const MeshCell cs = MeshCellOfLonLat(shifted.x, shifted.y);
  ASSERT_EQ(cs.mesh, 554022);
  ASSERT_EQ(cs.row, 0);
  ASSERT_EQ(cs.col, 0);
  const GeoPoint expectC = Bilinear(shifted, cs, N(-0.00679, 0.04707), N(-0.00690, 0.04720),
                                    N(-0.00670, 0.04690), N(-0.00680, 0.04700));
  const GeoPoint rc = conv.TokyoToJgd2011(c.x, c.y);
  EXPECT_DOUBLE_EQ(rc.x, expectC.x);
  EXPECT_DOUBLE_EQ(rc.y, expectC.y);
  EXPECT_NE(rc.x, shifted.x);

  // Outside both grids: the shift alone.
  const GeoPoint rd = conv.TokyoToJgd2011(135.0, 20.0);
  EXPECT_NEAR(rd.x, 134.997561, 5e-7);
  EXPECT_NEAR(rd.y, 20.004733, 5e-7);

  // A rectangle's corners are converted independently.
  GeoRect rect{a.x, a.y, b.x, b.y};
  conv.ConvertRect(rect);
  EXPECT_DOUBLE_EQ(rect.xmin, ra.x);
  EXPECT_DOUBLE_EQ(rect.ymin, ra.y);
  EXPECT_DOUBLE_EQ(rect.xmax, rb.x);
  EXPECT_DOUBLE_EQ(rect.ymax, rb.y);
}

// Points whose mesh arithmetic names a mesh of the grid from the other side of the globe (the first
// fixture mesh with column -4; mesh 533946 with a negative second-level column) take the shift, as a
// missing cell does, and nothing is read outside the grid.
TEST_F(GSConvTest, PointsOutsideTheMeshSystemAreMissingCells) {
  LoadFixture();
  GSConv conv;
  for (GeoPoint p : {GeoPoint{-73.55, 28.085}, GeoPoint{-61.51, 37.11}, GeoPoint{139.7, -35.68}}) {
    const GeoPoint r = conv.TokyoToJgd2011(p.x, p.y);
    const GeoPoint s = GSConv::ThreeParameterShift(p.x, p.y);
    EXPECT_EQ(r.x, s.x) << p.x;
    EXPECT_EQ(r.y, s.y) << p.x;
  }
}

// A file naming one node twice: the first line counts.
TEST_F(GSConvTest, ANodeNamedTwiceKeepsItsFirstValue) {
  GSGrid g;
  ASSERT_EQ(GSConv::ParseGridText("h\n53394500 1.0 2.0\n53394511 5.0 6.0\n53394500 3.0 4.0\n", g), FR_SUCCESS);
  EXPECT_EQ(NodeOf(g, 533945, 0)[0], 1.0f);
  EXPECT_EQ(NodeOf(g, 533945, 0)[1], 2.0f);
  EXPECT_EQ(NodeOf(g, 533945, 12)[0], 5.0f);
}

TEST_F(GSConvTest, CellCacheIsReusedWithinACell) {
  LoadFixture();
  GSConv conv;
  const double lon0 = 139.625, lat0 = 35.666666666666667;
  conv.TokyoToJgd2011(lon0 + 0.002, lat0 + 0.002);
  EXPECT_EQ(conv.MainCellReads(), 1);
  conv.TokyoToJgd2011(lon0 + 0.010, lat0 + 0.006);  // same third-level cell
  EXPECT_EQ(conv.MainCellReads(), 1);
  conv.TokyoToJgd2011(lon0 + 0.014, lat0 + 0.006);  // next cell east, same mesh
  EXPECT_EQ(conv.MainCellReads(), 2);
  conv.TokyoToJgd2011(lon0 + 0.002, lat0 + 0.002);  // back: only the last cell is kept
  EXPECT_EQ(conv.MainCellReads(), 3);
  EXPECT_GE(conv.RegionalCellReads(), 1);
}

TEST_F(GSConvTest, BadFilesChangeNothing) {
  struct Case {
    const char* name;
    std::string text;
    FileResult result;
  };
  const std::string header65 = [] {
    std::string h;
    for (int i = 0; i < 65; ++i) h += "comment\n";
    return h + "53394500 1.0 2.0\n";
  }();
  const Case cases[] = {
      {"empty", "", FR_NO_DATA},
      {"header only", "JGD2000\nMeshCode dB(sec) dL(sec)\n", FR_NO_DATA},
      {"bad line after data", "h\n53394500 1.0 2.0\nbroken\n", FR_DAMAGED},
      {"short line after data", "h\n53394500 1.0 2.0\n53394501 1.0\n", FR_DAMAGED},
      {"second-level digit 8", "h\n53394500 1.0 2.0\n53398500 1.0 2.0\n", FR_DAMAGED},
      {"not a number", "h\n53394500 1.0 2.0\n53394501 nan 2.0\n", FR_DAMAGED},
      {"no header end", header65, FR_UNSUPPORTED_FORMAT},
  };
  ASSERT_EQ(GSConv::LoadMainGridFromText("h\r\n53394500 1.5 2.5\r\n\x1a" "garbage"), FR_SUCCESS);
  for (const Case& c : cases) {
    EXPECT_EQ(GSConv::LoadMainGridFromText(c.text), c.result) << c.name;
    EXPECT_EQ(GSConv::LoadRegionalGridFromText(c.text), c.result) << c.name;
  }
  EXPECT_TRUE(GSConv::HasMainGrid());
  EXPECT_FALSE(GSConv::HasRegionalGrid());
  EXPECT_EQ(GSConv::LoadMainGrid("/nonexistent/TKY2JGD.par"), FR_CANNOT_OPEN);
  EXPECT_TRUE(GSConv::HasMainGrid());

  // A damaged file in the data folder is reported once by name; a missing one is not.
  vntest::TempDir dir;
  dir.Write("tky2jgd.PAR", "h\n53394500 1.0 2.0\nbroken\n");
  vntest::ScopedMessageBoxes boxes;
  GSConv::LoadGridsFromFolder(vn::Utf8ToSjis(dir.Path()).c_str());
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), dir.Path() + "tky2jgd.PAR\n\nファイルが壊れています。\n");
}

// A block of 4 x 4 first-level meshes' worth of second-level meshes, fully populated: every node of every
// mesh takes the value of the third-level cell whose south-west corner it is, including the nodes on the
// north and east edges that come from the neighbouring meshes; the outer north and east edges stay empty.
TEST_F(GSConvTest, ResamplingOfALargeBlock) {
  std::string text = "JGD2000 block\nMeshCode dB(sec) dL(sec)\n";
  char line[128];
  int lines = 0;
  for (int pp = 53; pp <= 54; ++pp)
    for (int qq = 39; qq <= 40; ++qq)
      for (int t = 0; t < 8; ++t)
        for (int u = 0; u < 8; ++u)
          for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
              const int R = pp * 80 + t * 10 + r, C = qq * 80 + u * 10 + c;
              std::snprintf(line, sizeof line, "%02d%02d%d%d%d%d %.2f %.2f\n", pp, qq, t, u, r, c, R * 0.5,
                            -C * 0.25);
              text += line;
              ++lines;
            }
  ASSERT_EQ(lines, 25600);
  GSGrid g;
  ASSERT_EQ(GSConv::ParseGridText(text, g), FR_SUCCESS);
  ASSERT_EQ(g.meshCodes.size(), 256u);
  int checked = 0, missing = 0;
  for (int mesh : g.meshCodes) {
    const int pp = mesh / 10000, qq = mesh / 100 % 100, t = mesh / 10 % 10, u = mesh % 10;
    for (int r = 0; r <= 10; ++r)
      for (int c = 0; c <= 10; ++c) {
        const float* n = NodeOf(g, mesh, r * 11 + c);
        const int R = pp * 80 + t * 10 + r, C = qq * 80 + u * 10 + c;
        const bool outside = R >= 55 * 80 || C >= 41 * 80;
        if (outside) {
          EXPECT_EQ(n[1], kGridMissing) << mesh << " " << r << " " << c;
          ++missing;
        } else {
          ASSERT_EQ(n[0], float(R * 0.5)) << mesh << " " << r << " " << c;
          ASSERT_EQ(n[1], float(-C * 0.25)) << mesh << " " << r << " " << c;
          ++checked;
        }
      }
  }
  EXPECT_EQ(missing, 2 * 16 * 11 - 1);  // 16 meshes on each outer edge, one corner node shared
  EXPECT_EQ(checked + missing, 256 * 121);
}

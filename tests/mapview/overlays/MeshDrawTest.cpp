// The regional mesh drawer and the candidate-file frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "mapview/overlays/MeshDraw.h"
#include "mapview/overlays/WtzDraw.h"
#include "elevation/GsiDem.h"
#include "geodesy/WebMercator.h"
#include "geodesy/MeshTables.h"
#include "geodesy/SheetNames25000.h"

namespace {


// Builds a record from a cell's south-west corner, width and height in degrees. The code comes
// first, then latitude and longitude in turn for the south-west, south-east, north-west and
// north-east corners: k = 3 fills v[7] and v[8]. Latitudes therefore stand at the odd indices.
MeshTableRecord NominalRecord(int code, double lat, double lon, double w, double h) {
  MeshTableRecord r;
  r.v[MESH_CODE] = code;
  const double c[4][2] = {{lat, lon}, {lat, lon + w}, {lat + h, lon}, {lat + h, lon + w}};
  for (int k = 0; k < 4; ++k) {
    r.v[1 + 2 * k] = DegreesToPackedDms(c[k][0]);
    r.v[2 + 2 * k] = DegreesToPackedDms(c[k][1]);
  }
  return r;
}

// Mesh 5339 and its second-level cell 533945 (139.625-139.75 E, 35.666-35.75 N).
MeshTables TokyoMeshes() {
  // The sizes are 1 degree by 40' for the first level, 15' by 10' for the 50k sheet and 7.5' by 5'
  // for the second level. Each set holds one cell, so a lookup of a neighbouring code finds
  // nothing.
  MeshTables t;
  t.first = {NominalRecord(5339, 35.0 + 20.0 / 60.0, 139.0, 1.0, 40.0 / 60.0)};
  t.sheets50k = {NominalRecord(533944, 35.0 + 40.0 / 60.0, 139.5, 0.25, 10.0 / 60.0)};
  t.second = {NominalRecord(533945, 35.0 + 40.0 / 60.0, 139.625, 0.125, 5.0 / 60.0)};
  return t;
}

// 3000 pixels a degree with 139.6 E, 35.76 N at the top-left: cell 533945 spans x 75-450, y 30-280.
VcTransform CellTransform(double denominator) {
  // x is lon * sx + ox and y is oy - lat * sy, so y grows southwards. The west edge gives (139.625
  // - 139.6) * 3000 = 75 and the north edge (35.76 - 35.75) * 3000 = 30. The denominator does not
  // move any pixel; it only drives the choices made by scale.
  VcTransform t;
  t.sx = 3000.0;
  t.sy = 3000.0;
  t.ox = -139.6 * 3000.0;
  t.oy = 35.76 * 3000.0;
  t.scaleDenominator = denominator;
  return t;
}

// Large enough to hold the whole second-level cell with room on all four sides, so that its edges
// can be sampled.
constexpr RECT kMeshClient{0, 0, 500, 320};

}  // namespace

TEST(MeshDraw, SecondLevelCellLines) {
  MeshDraw draw(TokyoMeshes());
  MeshDispSettings s;
  EXPECT_FALSE(draw.IsAnythingShown());
  s.lines2 = 1;
  ASSERT_TRUE(draw.SetSettings(s));
  EXPECT_TRUE(draw.IsAnythingShown());
  vntest::Canvas canvas(500, 320);
  draw.Draw(&canvas.dc, CellTransform(50000.0), kMeshClient, kMeshClient);
  const COLORREF green = s.colour2;
  EXPECT_EQ(canvas.bitmap.GetPixel(75, 150), green);   // west edge
  EXPECT_EQ(canvas.bitmap.GetPixel(200, 280), green);  // south edge
  // A point inside the cell, away from its edges: only lines are drawn, no fill.
  EXPECT_NE(canvas.bitmap.GetPixel(200, 150), green);
}

TEST(MeshDraw, ThirdLevelGridAndLabelsByScale) {
  struct Case {
    const char* what;
    double denominator;
    int twoDigits;
    bool labels;
  };
  // The short two-digit labels appear at a smaller scale than the full codes: at 1:100,000 only
  // they are drawn, at 1:50,000 the full ones are too, and at 1:250,000 not even the short ones.
  const Case cases[] = {
      {"1:100,000 with two digits", 100000.0, 1, true},
      {"1:100,000 with full codes", 100000.0, 0, false},
      {"1:50,000 with full codes", 50000.0, 0, true},
      {"1:250,000 with two digits", 250000.0, 1, false},
  };
  for (const Case& c : cases) {
    MeshDraw draw(TokyoMeshes());
    MeshDispSettings s;
    s.codes3 = 1;
    s.twoDigits3 = c.twoDigits;
    draw.SetSettings(s);
    vntest::Canvas canvas(500, 320);
    draw.Draw(&canvas.dc, CellTransform(c.denominator), kMeshClient, kMeshClient);
    // Only the presence of ink in the label colour is tested, not the text. The lines are not
    // switched on here, so the ink comes from labels.
    EXPECT_EQ(canvas.CountTint(s.colour3) > 0, c.labels) << c.what;
  }
  // Grid lines: the tenths of the cell, with its border unless the second-level lines are drawn.
  MeshDraw draw(TokyoMeshes());
  MeshDispSettings s;
  s.lines3 = 1;
  draw.SetSettings(s);
  vntest::Canvas canvas(500, 320);
  draw.Draw(&canvas.dc, CellTransform(50000.0), kMeshClient, kMeshClient);
  // The cell is 375 pixels wide, so a tenth is 37.5 and the second line stands at 75 + 75 = 150.
  // The next is at 187.5, which leaves 160 blank. Row 150 also misses the horizontal lines, 25
  // pixels apart at 130 and 155.
  EXPECT_EQ(canvas.bitmap.GetPixel(150, 150), s.colour3);  // the second tenth
  EXPECT_NE(canvas.bitmap.GetPixel(160, 150), s.colour3);
  EXPECT_EQ(canvas.bitmap.GetPixel(75, 150), s.colour3);
  // With the second-level lines on (here in a style drawn by no pen) the grid leaves the border to them.
  s.lines2 = 1;
  s.style2 = 60;
  draw.SetSettings(s);
  vntest::Canvas inner(500, 320);
  draw.Draw(&inner.dc, CellTransform(50000.0), kMeshClient, kMeshClient);
  EXPECT_EQ(inner.bitmap.GetPixel(150, 150), s.colour3);
  // These two points lie on the west and south borders. The second-level style leaves no ink
  // there, so a grid that still drew the border would show up.
  EXPECT_NE(inner.bitmap.GetPixel(75, 150), s.colour3);
  EXPECT_NE(inner.bitmap.GetPixel(200, 280), s.colour3);
  vntest::Canvas none(500, 320);
  // At 1:2,000,000 the grid is left out altogether, although its setting is still on.
  draw.Draw(&none.dc, CellTransform(2000000.0), kMeshClient, kMeshClient);
  EXPECT_EQ(none.CountTint(s.colour3), 0);
}

TEST(MeshDraw, SecondLevelLabels) {
  struct Case {
    const char* what;
    double denominator;
    bool names;
    std::string sheet;
    int rows;  // 0 none, 1 one line, 2 two lines
    bool codes = true;
  };
  const Case cases[] = {
      {"1:1,000,000: none", 1000000.0, false, "", 0},
      {"code only", 500000.0, false, "", 1},
      {"code and sheet name", 500000.0, true, vntest::Sj("東京西部"), 2},
      {"sheet missing from the table: code only", 500000.0, true, "", 1},
      {"names alone", 500000.0, true, vntest::Sj("東京西部"), 1, false},
      {"names alone, sheet missing: the code", 500000.0, true, "", 1, false},
  };
  // Height in pixel rows of the first one-line label, used as the measure for the two-line case.
  // The "code only" case must therefore stay before the two-line one in the table.
  int oneLine = 0;
  for (const Case& c : cases) {
    MeshDraw draw(TokyoMeshes());
    MeshDispSettings s;
    s.codes2 = c.codes ? 1 : 0;
    s.names2 = c.names ? 1 : 0;
    draw.SetSettings(s);
    // Answers for cell 533945 alone. A request for any other code gets an empty name, which the
    // drawer treats like a sheet missing from the table.
    draw.SetSheetNameLookup([&c](int code) { return code == 533945 ? c.sheet : std::string(); });
    vntest::Canvas canvas(500, 320);
    draw.Draw(&canvas.dc, CellTransform(c.denominator), kMeshClient, kMeshClient);
    const int rows = canvas.TintRows(s.colour2);
    if (c.rows == 0) {
      EXPECT_EQ(rows, 0) << c.what;
    } else if (c.rows == 1) {
      EXPECT_GT(rows, 5) << c.what;
      if (oneLine == 0) oneLine = rows;
    } else {
      // The second line has to add clearly more than a few pixel rows, so that a label which is
      // merely a little taller does not pass.
      EXPECT_GT(rows, oneLine + 5) << c.what;
    }
  }
}

// Without a lookup of its own the drawer names sheets from the sheet-name table.
TEST(MeshDraw, SheetNamesFromTheTable) {
  MeshDispSettings s;
  s.names2 = 1;
  auto labelInk = [&s] {
    MeshDraw draw(TokyoMeshes());
    draw.SetSettings(s);
    vntest::Canvas canvas(500, 320);
    draw.Draw(&canvas.dc, CellTransform(500000.0), kMeshClient, kMeshClient);
    return canvas.CountTint(s.colour2);
  };
  // No sheet name is loaded yet, so the label falls back to the code. Its ink is the base for the
  // comparison, and the assertion below makes sure that there was a label at all.
  const int code = labelInk();
  ASSERT_GT(code, 0);
  ASSERT_EQ(ParseSheetNames25000("533945,東京西部東京西部\n"), FR_SUCCESS);
  const int named = labelInk();
  // The table is shared beyond this drawer, so it is emptied again before the result is checked
  // and later tests start without it.
  ResetSheetNames25000();
  EXPECT_GT(named, code);
}

TEST(MeshDraw, TokyoDatumCellsAndWebMercator) {
  MeshTables t = TokyoMeshes();
  // Move the table corners of the second-level cell 12" north, as the datum shift does.
  for (int k = 1; k < 9; k += 2) t.second[0].v[k] += 1200;
  // Packed angles count hundredths of a second in their last digits, so 1200 is 12". The latitudes
  // 35 40'00" and 35 45'00" take it without a carry into the minutes. The drawer gets its own
  // corner values at construction, so the shift has to come first.
  MeshDraw draw(t);
  MeshDispSettings s;
  s.lines2 = 1;
  s.tokyoDatum = 1;
  draw.SetSettings(s);
  vntest::Canvas canvas(500, 320);
  draw.Draw(&canvas.dc, CellTransform(50000.0), kMeshClient, kMeshClient);
  // 12" is 10 pixels: the south edge moves from y 280 to 270.
  EXPECT_EQ(canvas.bitmap.GetPixel(200, 270), s.colour2);
  EXPECT_NE(canvas.bitmap.GetPixel(200, 280), s.colour2);

  // The second call must change nothing: the mode is set, not toggled, and the cell is still there
  // with its code.
  draw.SetWebMercator();
  draw.SetWebMercator();
  EXPECT_TRUE(draw.IsWebMercator());
  ASSERT_EQ(draw.GetCells(MeshDraw::SET_SECOND).size(), 1u);
  EXPECT_EQ(draw.GetCells(MeshDraw::SET_SECOND)[0].code, 533945);
}

TEST(WtzDraw, FilesInRectIsStrict) {
  WtzDraw frames;
  frames.AddFrame("a.xml", MapRect{139.0, 35.0, 140.0, 36.0}, nullptr);
  frames.AddFrame("b.xml", MapRect{140.0, 35.0, 141.0, 36.0}, nullptr);
  struct Case {
    MapRect rect;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {{139.5, 35.5, 139.6, 35.6}, {"a.xml"}},
      {{139.9, 35.5, 140.1, 35.6}, {"a.xml", "b.xml"}},
      {{141.0, 35.0, 142.0, 36.0}, {}},          // touches b's east edge only
      {{139.0, 36.0, 141.0, 37.0}, {}},          // touches both north edges
      {{138.0, 34.0, 142.0, 37.0}, {"a.xml", "b.xml"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> paths;
    frames.FilesInRect(c.rect, paths);
    EXPECT_EQ(paths, c.expected);
  }
  // In Web-Mercator display frames are kept in metres and asked for in metres.
  WtzDraw mercator;
  mercator.SetWebMercator(true);
  // The rectangle is passed in degrees and stored in metres, so the display mode has to be set
  // before the frame is added.
  mercator.AddFrame("a.xml", MapRect{139.0, 35.0, 140.0, 36.0}, nullptr);
  // Longitude in Web Mercator is the angle in radians times the earth radius, 6378137 m: 139
  // degrees give about 15,473,409 m.
  EXPECT_NEAR(mercator.GetFrames()[0].extent.xmin, 139.0 * 6378137.0 * 3.141592653589793 / 180.0, 1e-3);
  std::vector<std::string> paths;
  // Read as metres, these numbers lie close to the origin, far from the frame, so nothing is
  // found.
  mercator.FilesInRect(MapRect{139.5, 35.5, 139.6, 35.6}, paths);
  EXPECT_TRUE(paths.empty());
  // 140 degrees are about 15,584,729 m, so x = 15,500,000 lies between the frame's west and east
  // edges. 4,200,000 lies likewise between 35 and 36 degrees north.
  mercator.FilesInRect(MapRect{15500000.0, 4200000.0, 15500001.0, 4200001.0}, paths);
  EXPECT_EQ(paths, std::vector<std::string>{"a.xml"});
}

TEST(WtzDraw, FramesFromFolderFilesKeptForTheSamePaths) {
  // One file name with the elevation kind it is read as, whether that gives a frame, and the frame
  // expected in degrees.
  struct Case {
    const char* name;
    int demKind;
    bool ok;
    MapRect extent;
  };
  // Each further code pair narrows the cell. 5339 alone is 1 degree by 40', and -45 steps 4 * 5'
  // north and 5 * 7.5' east in it. -67 then takes row 6 and column 7 of tenths, 30" by 45" each.
  // The last three fail: a kind that does not match the name, a letter in the mesh code, and no
  // elevation part.
  const Case cases[] = {
      {"FG-GML-5339-45-DEM10B-20161001.xml", 39, true, {139.625, 35.0 + 40.0 / 60.0, 139.75, 35.75}},
      {"fg-gml-5339-45-67-dem5a-20161001.xml", 37, true,
       {139.625 + 7 * 0.0125, 35.0 + 40.0 / 60.0 + 6 / 120.0, 139.625 + 8 * 0.0125, 35.0 + 40.0 / 60.0 + 7 / 120.0}},
      {"FG-GML-5339-DEM250-20161001-xxxxxx.xml", 41, true, {139.0, 35.0 + 20.0 / 60.0, 140.0, 36.0}},
      {"FG-GML-5339-45-DEM10B-20161001.xml", 12, false, {}},
      {"FG-GML-53X9-45-DEM10B-20161001.xml", 39, false, {}},
      {"FG-GML-5339-45.xml", 39, false, {}},
  };
  for (const Case& c : cases) {
    MapRect e;
    EXPECT_EQ(FgGmlFileExtent(c.name, c.demKind, e), c.ok) << c.name;
    if (c.ok) {
      EXPECT_NEAR(e.xmin, c.extent.xmin, 1e-9) << c.name;
      EXPECT_NEAR(e.ymin, c.extent.ymin, 1e-9) << c.name;
      EXPECT_NEAR(e.xmax, c.extent.xmax, 1e-9) << c.name;
      EXPECT_NEAR(e.ymax, c.extent.ymax, 1e-9) << c.name;
    }
  }

  WtzDraw frames;
  const std::vector<std::string> paths = {"/d/FG-GML-5339-45-DEM10B-20161001.xml",
                                          "/d/FG-GML-5339-46-DEM10B-20161001.xml", "/d/readme.txt"};
  // A list that yields no frame at all is reported as a failure.
  EXPECT_FALSE(frames.SetFramesFromFolderFiles({"/d/readme.txt"}, 39, 3));
  ASSERT_TRUE(frames.SetFramesFromFolderFiles({paths[0], paths[1]}, 39, 3));
  ASSERT_EQ(frames.GetFrames().size(), 2u);
  // Cell 46 follows 45 to the east, from 139.75 to 139.875, so the total extent has to take in
  // both frames.
  EXPECT_NEAR(frames.GetExtent().xmax, 139.875, 1e-9);
  // The address serves as a mark: if the frames stay as they are, it still points at the first of
  // them.
  const WtzDraw::Frame* first = &frames.GetFrames()[0];
  // The same files in another order and letter case: the frames stay as they are.
  ASSERT_TRUE(frames.SetFramesFromFolderFiles({"/d/FG-GML-5339-46-dem10b-20161001.xml", paths[0]}, 39, 3));
  EXPECT_EQ(&frames.GetFrames()[0], first);
  // The kept frames also keep their first order and the spelling of their paths, although the
  // second list begins with the other file.
  EXPECT_EQ(frames.GetFrames()[0].path, paths[0]);
  // Another list rebuilds them; a file that gives no frame is left out.
  ASSERT_TRUE(frames.SetFramesFromFolderFiles(paths, 39, 3));
  EXPECT_EQ(frames.GetFrames().size(), 2u);
  EXPECT_FALSE(frames.HasCorners());
}

TEST(WtzDraw, ElevationTextFilesAreFramedFromTheirHeaders) {
  // A header gives only the mesh code; where that mesh lies comes from these tables, so they must
  // be in place before the frames are made.
  SetBuiltInMeshTables(std::make_shared<MeshTables>(TokyoMeshes()));
  // Header records: mesh code, grid size in characters 24-26, the rest blank.
  const auto header = [](const char* code, const char* size) {
    // Starts all blank at full length. Both replacements put in as many characters as they take
    // out, so the fields behind them do not move.
    std::string h(1009, ' ');
    h.replace(0, 6, code);
    h.replace(23, 3, size);
    return h + "\r\n";
  };
  vntest::TempDir dir;
  const std::string second = dir.Write("533945.mem", header("533945", "200"));
  // With code 533900 and size 80 the file covers the whole first-level mesh 5339, while size 200
  // above stands for one second-level cell.
  const std::string first = dir.Write("533900.tem", header("533900", " 80"));
  const std::string unknown = dir.Write("533946.mem", header("533946", "200"));
  // Cut off at 800 characters, so the header record is incomplete although its code and size can
  // still be read.
  const std::string shortFile = dir.Write("533945b.mem", header("533945", "200").substr(0, 800));
  WtzDraw frames;
  ASSERT_TRUE(frames.SetFramesFromFolderFiles({second, first, unknown, shortFile, dir.Path() + "/missing.mem"}, 44, 7));
  // Taken out again before the checks below, so that later tests do not see these tables.
  SetBuiltInMeshTables(nullptr);
  const std::vector<WtzDraw::Frame>& got = frames.GetFrames();
  ASSERT_EQ(got.size(), 2u) << "a mesh outside the tables, a short header and a missing file give no frame";
  // The frames keep the order in which the files were given, not that of their codes.
  EXPECT_EQ(got[0].path, second);
  EXPECT_NEAR(got[0].extent.xmin, 139.625, 1e-9);
  EXPECT_NEAR(got[0].extent.xmax, 139.75, 1e-9);
  EXPECT_NEAR(got[0].extent.ymin, 35.0 + 40.0 / 60.0, 1e-9);
  EXPECT_NEAR(got[0].extent.ymax, 35.75, 1e-9);
  EXPECT_EQ(got[1].path, first);
  EXPECT_NEAR(got[1].extent.xmax, 140.0, 1e-9);
  EXPECT_NEAR(got[1].extent.ymin, 35.0 + 20.0 / 60.0, 1e-9);
  EXPECT_FALSE(frames.HasCorners());
  // A rectangle over the second-level cell picks both files; one east of it only the first-level one.
  std::vector<std::string> picked;
  // This point lies in cell 533945 and so also in mesh 5339 around it. The second rectangle, at
  // 139.9, is east of the cell's edge at 139.75 and lies in the mesh alone.
  frames.FilesInRect(MapRect{139.7, 35.7, 139.71, 35.71}, picked);
  EXPECT_EQ(picked.size(), 2u);
  picked.clear();
  frames.FilesInRect(MapRect{139.9, 35.5, 139.95, 35.55}, picked);
  EXPECT_EQ(picked, std::vector<std::string>{first});
}

TEST(WtzDraw, FramesOfOpenMeshesForClosingByArea) {
  // A laser quarter sheet lies askew in degrees: its frame is its four corners, with its file.
  GsiDem laser(10);
  // A smallest possible grid of 2 by 2 heights; the checks below look at its position and path,
  // not at the heights.
  DemGrid sheet;
  sheet.kind = 10;
  sheet.path = "/d/09LD1234.lem";
  sheet.name = "09LD1234.lem";
  sheet.columns = sheet.rows = 2;
  sheet.heights = {1, 2, 3, 4};
  sheet.zone = 9;
  sheet.planeExtent = {0.0, 0.0, 1000.0, 750.0};
  sheet.hasCorners = true;
  // The corners go round from the south-west by north-west and north-east to the south-east. The
  // extent below is the box around them, so its own corners are not those of the sheet.
  sheet.corners = {FPOINT{139.0, 35.001}, FPOINT{139.001, 35.011}, FPOINT{139.012, 35.01}, FPOINT{139.011, 35.0}};
  sheet.extent = {139.0, 35.0, 139.012, 35.011};
  ASSERT_NE(laser.AddGrid(std::move(sheet)), nullptr);
  WtzDraw frames;
  ASSERT_TRUE(frames.SetFramesFromDem(laser));
  ASSERT_EQ(frames.GetFrames().size(), 1u);
  EXPECT_TRUE(frames.HasCorners());
  EXPECT_EQ(frames.GetFrames()[0].path, "/d/09LD1234.lem");
  // Corner 2 is the north-east one and corner 0 the south-west one. A frame built from the extent
  // would have 35.0 as the latitude of corner 0.
  EXPECT_DOUBLE_EQ(frames.GetFrames()[0].corners[2].x, 139.012);
  EXPECT_DOUBLE_EQ(frames.GetFrames()[0].corners[0].y, 35.001);

  // Meshes in Web Mercator hold metres: the frames go back to degrees and, for a drawer in Web Mercator,
  // to metres again once.
  GsiDem grid50(3);
  grid50.SetMercator(true);
  DemGrid mesh;
  mesh.kind = 3;
  mesh.path = "/d/FG-GML-5339-45-DEM10B.xml";
  mesh.name = "FG-GML-5339-45-DEM10B";
  mesh.columns = mesh.rows = 2;
  mesh.heights = {1, 2, 3, 4};
  // Given in degrees, while the grid set is already in Web Mercator. The expected metres are
  // worked out separately below from the same rectangle.
  mesh.extent = {139.0, 35.0, 139.1, 35.1};
  ASSERT_NE(grid50.AddGrid(std::move(mesh)), nullptr);
  MapRect metres = {139.0, 35.0, 139.1, 35.1};
  LonLatRectToMercator(metres);
  WtzDraw inMercator;
  inMercator.SetWebMercator(true);
  ASSERT_TRUE(inMercator.SetFramesFromDem(grid50));
  EXPECT_FALSE(inMercator.HasCorners());
  // ymax is compared because latitude does not scale evenly in Web Mercator, so a missing or
  // doubled conversion would show clearly.
  EXPECT_NEAR(inMercator.GetFrames()[0].extent.ymax, metres.ymax, 1e-6);
  EXPECT_EQ(inMercator.GetFrames()[0].path, "/d/FG-GML-5339-45-DEM10B.xml");
  // The same grids give degrees again for a drawer that was not put into Web Mercator.
  WtzDraw inDegrees;
  ASSERT_TRUE(inDegrees.SetFramesFromDem(grid50));
  EXPECT_NEAR(inDegrees.GetFrames()[0].extent.ymax, 35.1, 1e-9);
}

TEST(WtzDraw, DrawsRedHatchedFrames) {
  WtzDraw frames;
  // This is the extent of cell 533945, so with CellTransform the frame spans x 75 to 450 and y 30
  // to 280.
  frames.AddFrame("a.xml", MapRect{139.625, 35.0 + 40.0 / 60.0, 139.75, 35.75}, nullptr);
  vntest::Canvas canvas(500, 320);
  frames.Draw(&canvas.dc, CellTransform(50000.0), kMeshClient);
  const COLORREF red = RGB(255, 0, 0);
  EXPECT_EQ(canvas.bitmap.GetPixel(75, 150), red);
  // The square lies well inside the frame and touches none of its edges, so red pixels in it can
  // only come from the hatch.
  EXPECT_GT(canvas.Count(red, RECT{100, 100, 200, 200}), 100);  // the hatch
  // The strip ends 5 pixels west of the frame: the hatch must not run out beyond the edge.
  EXPECT_EQ(canvas.Count(red, RECT{0, 0, 70, 320}), 0);
}

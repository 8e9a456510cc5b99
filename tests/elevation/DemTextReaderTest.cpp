/*
 * Checks the two text grid readers, ReadLaserText and ReadGsiText, against files built byte by
 * byte in memory. The helpers compose records and headers as strings, TempDir puts them on disk, a
 * reader fills a DemGrid, and the test compares its heights, name and extent. Laser sheets get
 * their place from the file name, while Digital Map grids get it from the mesh tables, so the
 * tests of ReadGsiText hold a ScopedMeshTables while they read. Message boxes are recorded because
 * some failures must show one and others must stay silent.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/DemTextReader.h"
#include "elevation/GsiDem.h"
#include "geodesy/GridSysTbl.h"
#include "geodesy/MeshTables.h"

using vntest::ScopedMessageBoxes;
using vntest::Sj;
using vntest::TempDir;

namespace {

// One laser record: a 10-character head with the row number, 5-character values, CR LF.
std::string LaserRecord(int row, const std::vector<int>& values, int columns) {
  char head[16];
  std::snprintf(head, sizeof head, "LEM001%4d", row);
  std::string r = head;
  for (int j = 0; j < columns; ++j) {
    char v[8];
    // The width pads but does not cut: a value outside -9999 to 99999 would take more than five
    // characters and shift the columns after it. Columns without a given value get 0, which is a
    // height and not a gap.
    std::snprintf(v, sizeof v, "%5d", j < static_cast<int>(values.size()) ? values[j] : 0);
    r += v;
  }
  return r + "\r\n";
}

// Rows are numbered from 1, so firstRows[0] goes into record 1; rows past the given ones are all
// zeros. With 400 columns a record is 10 + 400 * 5 + 2 = 2,012 bytes.
std::string LaserFile(int rows, int columns, const std::vector<std::vector<int>>& firstRows) {
  std::string s;
  for (int i = 1; i <= rows; ++i) {
    s += LaserRecord(i, i <= static_cast<int>(firstRows.size()) ? firstRows[i - 1] : std::vector<int>{}, columns);
  }
  return s;
}

// A Digital Map header: mesh code, grid size, title (CP932) and which rows have records.
std::string GsiHeader(const char* code, int n, const std::string& title, const std::vector<int>& rowsWithData,
                      bool crlf = true) {
  // Each replace below swaps a field for one of the same length, so the header stays 1,009 bytes
  // plus its line end. The code must therefore have six characters and n at most three digits.
  std::string h(1009, ' ');
  h.replace(0, 6, code);
  char size[8];
  std::snprintf(size, sizeof size, "%3d", n);
  h.replace(23, 3, size);
  h.replace(58, title.size(), title);
  // One flag a row from offset 225, with rows counted from 0: for 200 rows the flags take offsets
  // 225 to 424. The row records that follow must match the '1' flags in number and order, since
  // their heads are all alike.
  for (int i = 0; i < n; ++i) h[225 + i] = '0';
  for (int i : rowsWithData) h[225 + i] = '1';
  return h + (crlf ? "\r\n" : "\n");
}

// A row record of n values of 5 characters (tenths of a metre; the last digit is not read).
std::string GsiRow(int n, const std::vector<const char*>& values, char last = '\n') {
  // Nine characters of head, so a row of 200 values is 9 + 1000 + 2 = 1,011 bytes and a row of 80
  // is 411. Each given value must be exactly five characters, as nothing pads it.
  std::string r = "ROW000001";
  for (int j = 0; j < n; ++j) r += j < static_cast<int>(values.size()) ? values[j] : "00000";
  r += '\r';
  r += last;
  return r;
}

// Degrees, minutes and seconds as decimal digit groups, with two zeros after the seconds: 139
// degrees 37 minutes 30 seconds gives 139373000.
std::int32_t Packed(int deg, int min, int sec) { return deg * 1000000 + min * 10000 + sec * 100; }

// Mesh tables holding first-level mesh 5339 and second-level mesh 533945.
class ScopedMeshTables {
 public:
  ScopedMeshTables() {
    MeshTables t;
    MeshTableRecord first;
    first.v[MESH_CODE] = 5339;
    first.v[MESH_SW_LAT] = first.v[MESH_SE_LAT] = Packed(35, 20, 0);
    first.v[MESH_NW_LAT] = first.v[MESH_NE_LAT] = Packed(36, 0, 0);
    first.v[MESH_SW_LON] = first.v[MESH_NW_LON] = Packed(139, 0, 0);
    first.v[MESH_SE_LON] = first.v[MESH_NE_LON] = Packed(140, 0, 0);
    t.first.push_back(first);
    MeshTableRecord second;
    second.v[MESH_CODE] = 533945;
    second.v[MESH_SW_LAT] = second.v[MESH_SE_LAT] = Packed(35, 40, 0);
    second.v[MESH_NW_LAT] = second.v[MESH_NE_LAT] = Packed(35, 45, 0);
    second.v[MESH_SW_LON] = second.v[MESH_NW_LON] = Packed(139, 37, 30);
    second.v[MESH_SE_LON] = second.v[MESH_NE_LON] = Packed(139, 45, 0);
    t.second.push_back(second);
    SetBuiltInMeshTables(std::make_shared<MeshTables>(t));
  }
  // Sets null rather than the tables that were there before, so two of these objects must not
  // overlap: the first to end would take the tables from the other.
  ~ScopedMeshTables() { SetBuiltInMeshTables(nullptr); }
};

}  // namespace

TEST(DemTextReader, LaserFileSizesOfAKind) {
  const std::string whole = LaserFile(300, 400, {});
  ASSERT_EQ(whole.size(), 300u * 2012u);
  // A whole file is 603,600 bytes, and 603,598 is also accepted because the last CR LF may be
  // absent. 603,597 and 603,601 fall just outside, and the last case shows that the size is judged
  // against the kind asked for.
  struct Case {
    const char* what;
    std::string bytes;
    int kind;
    int result;
  } const cases[] = {
      {"300 records of 2,012 bytes", whole, 5, 1},
      {"the last without its line end", whole.substr(0, whole.size() - 2), 5, 1},
      {"one byte less", whole.substr(0, whole.size() - 3), 5, 0},
      {"one byte more", whole + " ", 5, 0},
      {"the right size for another kind", whole, 9, 0},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ScopedMessageBoxes boxes;
    DemGrid g;
    EXPECT_EQ(ReadLaserText(dir.Write("09ld123.lem", c.bytes), c.kind, g), c.result) << c.what;
    if (c.result == 0) {
      ASSERT_EQ(boxes.Boxes().size(), 1u) << c.what;
      EXPECT_NE(boxes.Boxes()[0].text.find(GsiDem::GetCaption(c.kind) + " " + Sj("ではありません")),
                std::string::npos)
          << c.what;
    } else {
      EXPECT_EQ(g.heights.size(), 400u * 300u) << c.what;
      EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
    }
  }
}

TEST(DemTextReader, LaserHeightsPlaceAndName) {
  // Rows are placed by their number, not their order: record 1 holds row 2, record 2 row 1; a record of an
  // unknown row (0) is skipped and leaves its row to the no-data value.
  std::string bytes = LaserRecord(2, {37761, -1111, -5, 12}, 400) + LaserRecord(1, {7}, 400) +
                      LaserRecord(0, {99}, 400);
  // Three records are already there, so rows 4 to 300 bring the count to 300 and the size check
  // passes although row 3 is missing.
  for (int i = 4; i <= 300; ++i) bytes += LaserRecord(i, {}, 400);
  bytes.resize(bytes.size() - 2);
  TempDir dir;
  DemGrid g;
  ASSERT_EQ(ReadLaserText(dir.Write("09LD123.lem", bytes), 5, g), FR_SUCCESS);
  EXPECT_EQ(g.heights[0], 7);
  EXPECT_EQ(g.heights[400], -27775) << "37761 tenths wrap";
  EXPECT_EQ(dem::UnwrapTenths(g.heights[400]), 37761);
  EXPECT_EQ(g.heights[401], -10000) << "-1111 is no data";
  EXPECT_EQ(g.heights[402], -5);
  EXPECT_EQ(g.heights[403], 12);
  // The index is 2 * 400. A row without a record gets -9999, which differs from the -10000 stored
  // for a value recorded as no data.
  EXPECT_EQ(g.heights[800], -9999) << "row 3 has no record";
  EXPECT_EQ(g.heights[300 * 400 - 1], 0);
  EXPECT_EQ(g.name, "09LD123.lem");
  EXPECT_EQ(g.columns, 400);
  EXPECT_EQ(g.rows, 300);

  GeoPoint corners[4];
  GeoRect plane{};
  // The lower-case name must give the same sheet as the upper-case file name. The return value is
  // the zone, 9.
  ASSERT_EQ(GetSheetCornersFromName("09ld123", corners, &plane), 9);
  EXPECT_EQ(g.zone, 9);
  EXPECT_EQ(g.planeExtent, plane);
  EXPECT_EQ(plane.xmax - plane.xmin, 2000.0);
  EXPECT_TRUE(g.hasCorners);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(g.corners[i], corners[i]);
  // Two corners on one side need not share a longitude or latitude, so the extent takes the
  // outermost of each pair.
  EXPECT_DOUBLE_EQ(g.extent.xmin, std::min(corners[0].x, corners[1].x));
  EXPECT_DOUBLE_EQ(g.extent.ymax, std::max(corners[1].y, corners[2].y));

  ScopedMessageBoxes boxes;
  DemGrid quiet;
  // The bytes are good, so the name alone causes the refusal; unlike a wrong size, it shows no
  // box.
  EXPECT_EQ(ReadLaserText(dir.Write("nosheet.lem", bytes), 5, quiet), 0) << "a name that names no sheet";
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(DemTextReader, LaserQuarterSheet) {
  // The finer grid has 1,500 records of 10 + 2000 * 5 + 2 = 10,012 bytes. Its sheet name has one
  // more digit, which picks the quarter.
  const std::string bytes = LaserFile(1500, 2000, {{1, 2}});
  TempDir dir;
  DemGrid g;
  ASSERT_EQ(ReadLaserText(dir.Write("09ld1234.lem", bytes), 10, g), FR_SUCCESS);
  GeoPoint corners[4];
  GeoRect quarter{};
  ASSERT_EQ(GetQuarterSheetCornersFromName("09ld1234", corners, &quarter), 9);
  EXPECT_EQ(g.planeExtent, quarter);
  EXPECT_EQ(quarter.xmax - quarter.xmin, 1000.0);
  EXPECT_EQ(g.heights[1], 2);
}

TEST(DemTextReader, DigitalMapGrids) {
  ScopedMeshTables tables;
  // The title ends in a full-width space and two plain ones; the expected name has none of them.
  const std::string title = Sj("東京　") + "  ";
  std::string mem = GsiHeader("533945", 200, title, {0, 2}) + GsiRow(200, {"01234", "-9999", "37761"}) +
                    GsiRow(200, {"00050"});
  TempDir dir;
  ScopedMessageBoxes boxes;
  DemGrid g;
  ASSERT_EQ(ReadGsiText(dir.Write("533945.mem", mem), 6, g), FR_SUCCESS);
  EXPECT_EQ(g.name, "533945.mem" + Sj("（東京）"));
  EXPECT_EQ(g.meshCode, 533945);
  EXPECT_EQ(g.columns, 200);
  EXPECT_EQ(g.rows, 200);
  EXPECT_DOUBLE_EQ(g.extent.xmin, 139.625);
  EXPECT_DOUBLE_EQ(g.extent.ymin, 35.0 + 40.0 / 60.0);
  EXPECT_DOUBLE_EQ(g.extent.xmax, 139.75);
  EXPECT_DOUBLE_EQ(g.extent.ymax, 35.75);
  // The first four of the five characters are read: "01234" gives 123, "-9999" gives -999 and
  // "37761" gives 3776. Whole metres need no wrapping, unlike the laser tenths.
  EXPECT_EQ(g.heights[0], 123) << "whole metres";
  EXPECT_EQ(g.heights[1], -999) << "no data";
  EXPECT_EQ(g.heights[2], 3776);
  EXPECT_EQ(g.heights[200], -999) << "a row without a record";
  EXPECT_EQ(g.heights[400], 5) << "the second record is row 2";

  // A header ended by a line feed alone; the first-level mesh for 80 and 320.
  const std::string lf = GsiHeader("533900", 80, "", {79}, false) + GsiRow(80, {"00100"});
  DemGrid k;
  // The six-digit code 533900 has to find the table record 5339. Row 79 is the only one flagged,
  // so the single record lands at 79 * 80, and a blank title leaves empty brackets in the name.
  ASSERT_EQ(ReadGsiText(dir.Write("5339.sem", lf), 8, k), FR_SUCCESS);
  EXPECT_EQ(k.heights[79 * 80], 10);
  EXPECT_DOUBLE_EQ(k.extent.xmin, 139.0);
  EXPECT_DOUBLE_EQ(k.extent.ymax, 36.0);
  EXPECT_EQ(k.name, "5339.sem" + Sj("（）"));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(DemTextReader, DigitalMapGridsThatDoNotHold) {
  ScopedMeshTables tables;
  // Every case must return 0 without a box. Code 533946 is well formed but has no table record;
  // the cut header loses just its CR LF, and the cut record keeps 1,000 of its 1,011 bytes.
  struct Case {
    const char* what;
    std::string bytes;
  } const cases[] = {
      {"mesh code below the range", GsiHeader("299999", 200, "", {})},
      {"a mesh not in the tables", GsiHeader("533946", 200, "", {})},
      {"a size of no kind", GsiHeader("533945", 100, "", {})},
      {"a header cut short", GsiHeader("533945", 200, "", {}).substr(0, 1009)},
      {"a header without its line end", GsiHeader("533945", 200, "", {}).substr(0, 1009) + "xx"},
      {"a record without its line feed", GsiHeader("533945", 200, "", {3}) + GsiRow(200, {}, 'x')},
      {"a record cut short", GsiHeader("533945", 200, "", {3}) + GsiRow(200, {}).substr(0, 1000)},
  };
  TempDir dir;
  for (const Case& c : cases) {
    ScopedMessageBoxes boxes;
    DemGrid g;
    EXPECT_EQ(ReadGsiText(dir.Write("a.mem", c.bytes), 6, g), 0) << c.what;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
  }
  ScopedMessageBoxes boxes;
  DemGrid g;
  // A file that cannot be opened is the failure that does show a box, with the full path in its
  // text.
  EXPECT_EQ(ReadGsiText(dir.Path() + "missing.mem", 6, g), 0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, dir.Path() + Sj("missing.mem を開くことができません。"));
}

TEST(DemTextReader, AnUnreadableGridEndsTheBatch) {
  ScopedMeshTables tables;
  TempDir dir;
  const std::string good = GsiHeader("533900", 80, "", {0}) + GsiRow(80, {"00100"});
  const std::string a = dir.Write("a.tem", good);
  // The good file has 1,011 + 411 = 1,422 bytes, so 1,200 leaves the header whole and breaks off
  // inside the row record.
  const std::string bad = dir.Write("b.tem", good.substr(0, 1200));
  const std::string c = dir.Write("c.tem", good);
  GsiDem dem(8);
  // The third file equals the first, so a count of 1 shows that loading stopped at the bad one;
  // the mesh loaded before it stays.
  EXPECT_EQ(dem.LoadFiles({a, bad, c}, true, ReadGsiText), 1);
  ASSERT_EQ(dem.GetMeshes().size(), 1u);
  EXPECT_EQ(dem.GetMeshes().front()->GetPath(), a);
}

/*
 * Exercises a set of elevation meshes in memory: taking grids in, finishing a load, querying
 * heights, removing meshes and changing the tint. Small hand-made grids go in through AddGrid or
 * through a reader passed to LoadFiles. FinishLoad then orders the meshes, merges duplicates of
 * the 5 m kind and links neighbours, so tests of merging and linking call it before they look at
 * the result. Tests that need overlapping meshes kept apart leave it out. The kind given to the
 * set decides its unit, its no-data value and whether heights are unwrapped, which is why many
 * tests repeat one check over several kinds.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/GsiDem.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"

namespace {

// The number of heights is not checked against columns and rows, so a test can hand AddGrid a grid
// that does not hold. A path without a slash becomes the name as a whole.
DemGrid SetGrid(int kind, const std::string& path, const MapRect& extent, std::vector<std::int16_t> heights,
                int columns = 2, int rows = 2) {
  DemGrid g;
  g.kind = kind;
  g.path = path;
  const std::size_t slash = path.find_last_of('/');
  g.name = path.substr(slash == std::string::npos ? 0 : slash + 1);
  g.extent = extent;
  g.columns = columns;
  g.rows = rows;
  g.heights = std::move(heights);
  return g;
}

std::vector<std::string> MeshNames(const GsiDem& dem) {
  std::vector<std::string> out;
  for (const auto& m : dem.GetMeshes()) out.push_back(m->GetName());
  return out;
}

}  // namespace

TEST(GsiDem, LoadFilesSkipsLoadedBaseNamesAndStopsOnlyOnResultZero) {
  struct Case {
    const char* what;
    std::vector<std::string> paths;
    std::map<std::string, int> results;  // reader result per path; 1 when absent
    std::vector<std::string> expectRead;
    int expectAdded;
  };
  // Base names are compared without regard to case or folder, so "/d2/a.XML" is dropped before the
  // reader is called. Only result 0 ends the batch: in the second case c.txt is never read, while
  // FR_NO_DATA in the third costs just that one file.
  const Case cases[] = {
      {"the same base name from another folder in another case adds nothing",
       {"/d1/A.xml", "/d2/a.XML"}, {}, {"/d1/A.xml"}, 1},
      {"result 0 ends the batch, the meshes before it stay",
       {"/d/a.txt", "/d/b.txt", "/d/c.txt"}, {{"/d/b.txt", 0}}, {"/d/a.txt", "/d/b.txt"}, 1},
      {"a file without heights is skipped and the batch goes on",
       {"/d/a.xml", "/d/b.xml", "/d/c.xml"}, {{"/d/b.xml", FR_NO_DATA}}, {"/d/a.xml", "/d/b.xml", "/d/c.xml"}, 2},
  };
  for (const Case& c : cases) {
    GsiDem dem(3);
    std::vector<std::string> read;
    double x = 0.0;
    // Logs each path before deciding its result, so expectRead also lists files that failed. The
    // order of the log is the order in which LoadFiles asked.
    const GsiDem::GridReader reader = [&](const std::string& path, int kind, DemGrid& grid) {
      read.push_back(path);
      const auto it = c.results.find(path);
      const int result = it == c.results.end() ? 1 : it->second;
      if (result == 1) {
        // Each grid lies one unit east of the last, so no two meshes of a batch share an extent.
        grid = SetGrid(kind, path, {x, 0, x + 1, 1}, {1, 2, 3, 4});
        x += 1.0;
      }
      return result;
    };
    EXPECT_EQ(dem.LoadFiles(c.paths, true, reader), c.expectAdded) << c.what;
    EXPECT_EQ(read, c.expectRead) << c.what;
    EXPECT_EQ(dem.GetMeshes().size(), static_cast<std::size_t>(c.expectAdded)) << c.what;
  }
}

TEST(GsiDem, AddGridRefusesOtherKindsAndGridsThatDoNotHold) {
  GsiDem dem(2);
  EXPECT_EQ(dem.AddGrid(SetGrid(3, "/d/a.xml", {0, 0, 1, 1}, {1, 2, 3, 4})), nullptr) << "another kind";
  // A 2 x 2 grid needs exactly columns times rows heights, which is 4; here there are 3.
  EXPECT_EQ(dem.AddGrid(SetGrid(2, "/d/a.xml", {0, 0, 1, 1}, {1, 2, 3})), nullptr) << "too few heights";
  EXPECT_EQ(dem.AddGrid(SetGrid(2, "/d/a.xml", {0, 0, 0, 1}, {1, 2, 3, 4})), nullptr) << "no width";
  GsiDemMesh* m = dem.AddGrid(SetGrid(2, "/d/a.xml", {0, 0, 1, 1}, {1, 2, 3, 4}));
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->GetNoData(), -9999);
  // One angle per height is allotted as soon as the grid is added, before any angle is computed.
  EXPECT_EQ(m->Angles().size(), 4u);
  // Corners run from the south-west by way of the north-west, so index 1 is xmin with ymax.
  EXPECT_EQ(m->GetCorners()[1], (FPOINT{0, 1})) << "corners of a degree grid are its extent's";
  EXPECT_EQ(dem.GetExtent(), (MapRect{0, 0, 1, 1}));
  // The no-data value depends on the kind: -9999 for kind 2 above, -999 for kind 7.
  EXPECT_EQ(GsiDem(7).GetNoData(), -999);
}

TEST(GsiDem, DuplicateFiveMetreMeshesOfOneMeshCodeMergeInNameOrder) {
  constexpr std::int16_t N = dem::kNoData;
  const MapRect tile{139.0, 35.0, 139.0125, 35.008333333333};
  // The eastern edge is off by 5e-13 degree, as rounding in a source might leave it. The mesh must
  // still count as lying on the same tile.
  const MapRect nudged{139.0, 35.0, 139.0125 + 5e-13, 35.008333333333};
  GsiDem dem(1);
  // Read out of order: the list is put in name order before merging.
  ASSERT_NE(dem.AddGrid(SetGrid(1, "/s/C.xml", nudged, {7, 7, 7, 7})), nullptr);
  ASSERT_NE(dem.AddGrid(SetGrid(1, "/s/A.xml", tile, {N, 1, N, N})), nullptr);
  ASSERT_NE(dem.AddGrid(SetGrid(1, "/s/B.xml", tile, {2, N, N, 5})), nullptr);
  ASSERT_NE(dem.AddGrid(SetGrid(1, "/s/D.xml", {139.0125, 35.0, 139.025, 35.008333333333}, {N, N, N, N})), nullptr);
  dem.FinishLoad(true);

  EXPECT_EQ(MeshNames(dem), (std::vector<std::string>{"A.xml", "D.xml"}));
  const GsiDemMesh& a = *dem.GetMeshes().front();
  // Merging runs from the back of the name order and fills only cells without data. B {2,N,N,5}
  // takes 7 and 7 from C and becomes {2,7,7,5}; A {N,1,N,N} then takes 2, 7 and 5 from B and keeps
  // its own 1.
  EXPECT_EQ(a.Heights(), (std::vector<std::int16_t>{2, 1, 7, 5})) << "B takes C's cell, then A takes B's";
  ASSERT_EQ(dem.GetMergedSources().size(), 2u);
  // The heights would come out the same if A took B first and C afterwards. C standing before B in
  // this list is what shows the order of merging. Each entry keeps the extent of its own source,
  // here the nudged one.
  EXPECT_EQ(dem.GetMergedSources()[0].path, "/s/C.xml");
  EXPECT_EQ(dem.GetMergedSources()[0].extent, nudged);
  EXPECT_EQ(dem.GetMergedSources()[1].path, "/s/B.xml");
  // D has no data in any cell but lies on another tile, so it stays a mesh of its own and is
  // linked across the shared edge at 139.0125.
  EXPECT_EQ(a.GetNeighbour(GsiDemMesh::kEast), dem.GetMeshes().back().get());
  EXPECT_EQ(dem.GetMeshes().back()->GetNeighbour(GsiDemMesh::kWest), &a);

  // The 50 m kind keeps duplicates apart.
  GsiDem fifty(3);
  fifty.AddGrid(SetGrid(3, "/s/A.xml", tile, {N, 1, N, N}));
  fifty.AddGrid(SetGrid(3, "/s/B.xml", tile, {2, N, N, 5}));
  fifty.FinishLoad(true);
  EXPECT_EQ(fifty.GetMeshes().size(), 2u);
  EXPECT_TRUE(fifty.GetMergedSources().empty());
}

// A shared edge is not enough for a link: the columns and rows must agree too. Links are checked
// from both ends, since each mesh holds its own four.
TEST(GsiDem, NeighboursNeedTheSameGridSize) {
  GsiDem dem(2);
  dem.AddGrid(SetGrid(2, "/d/w.xml", {0, 0, 1, 1}, {1, 2, 3, 4}));
  dem.AddGrid(SetGrid(2, "/d/e.xml", {1, 0, 2, 1}, std::vector<std::int16_t>(9, 1), 3, 3));
  dem.AddGrid(SetGrid(2, "/d/n.xml", {0, 1, 1, 2}, {1, 2, 3, 4}));
  dem.FinishLoad(true);
  const GsiDemMesh* w = nullptr;
  const GsiDemMesh* n = nullptr;
  // Looked up by name, because FinishLoad may reorder the list and positions from adding no longer
  // hold.
  for (const auto& m : dem.GetMeshes()) {
    if (m->GetName() == "w.xml") w = m.get();
    if (m->GetName() == "n.xml") n = m.get();
  }
  ASSERT_TRUE(w && n);
  EXPECT_EQ(w->GetNeighbour(GsiDemMesh::kEast), nullptr) << "3 x 3 beside 2 x 2";
  EXPECT_EQ(w->GetNeighbour(GsiDemMesh::kNorth), n);
  EXPECT_EQ(n->GetNeighbour(GsiDemMesh::kSouth), w);
  EXPECT_EQ(w->GetNeighbour(GsiDemMesh::kSouth), nullptr);
}

// FinishLoad's links are compared with those that FindNeighbours gets by going through the whole
// list for each mesh. Both must agree in every slot, empty ones included, so a faster search in
// FinishLoad may not choose another mesh where several would fit.
TEST(GsiDem, NeighboursOfManyMeshesAreThoseOfThePlainSearch) {
  // A 12 x 12 block of tiles with gaps, a few of another grid size, some duplicated and one wide mesh
  // across several tiles, first in name order.
  GsiDem dem(3);
  int n = 0;
  for (int i = 0; i < 12; ++i) {
    for (int j = 0; j < 12; ++j) {
      if ((i * 7 + j * 3) % 11 == 0) continue;
      const int size = (i + j) % 9 == 0 ? 3 : 2;
      // The eastern edge of one tile and the western edge of the next come from different sums and
      // can differ in their last bits, so matching has to allow for rounding.
      const MapRect r{139.0 + i * 0.0125, 35.0 + j * 0.008333, 139.0125 + i * 0.0125, 35.008333 + j * 0.008333};
      dem.AddGrid(SetGrid(3, "/n/m" + std::to_string(n++), r,
                          std::vector<std::int16_t>(static_cast<std::size_t>(size * size), 1), size, size));
      // The duplicate is always 2 x 2, even where its tile is 3 x 3. At i = 3, j = 6 the product
      // 18 leaves 5 and the sum 9 gives size 3, so two grid sizes lie on one extent there.
      if ((i * j) % 13 == 5) {
        dem.AddGrid(SetGrid(3, "/n/d" + std::to_string(n++), r, {1, 1, 1, 1}));
      }
    }
  }
  dem.AddGrid(SetGrid(3, "/n/a-wide", {139.0, 35.02, 139.05, 35.03}, {1, 1, 1, 1}));
  dem.FinishLoad(true);
  // Gathered in full before the next loop, because FindNeighbours sets the same links that are
  // read here. Both loops go by mesh and then by side, so equal positions in the two vectors mean
  // the same slot.
  std::vector<const GsiDemMesh*> indexed;
  for (const auto& m : dem.GetMeshes()) {
    for (int s = 0; s < 4; ++s) indexed.push_back(m->GetNeighbour(static_cast<GsiDemMesh::Side>(s)));
  }
  std::vector<const GsiDemMesh*> plain;
  int linked = 0;
  for (const auto& m : dem.GetMeshes()) {
    m->FindNeighbours(dem.GetMeshes());
    for (int s = 0; s < 4; ++s) {
      plain.push_back(m->GetNeighbour(static_cast<GsiDemMesh::Side>(s)));
      if (plain.back()) ++linked;
    }
  }
  EXPECT_EQ(indexed, plain);
  // Two vectors full of null pointers would also be equal; this makes sure that real links were
  // compared.
  EXPECT_GT(linked, 300);
}

TEST(GsiDem, PlaneGridMeshesAreDrawnWarpedUpToOneToTwentyThousand) {
  struct Case {
    int kind;
    double scale;
    bool warped;
  };
  // The limit acts on the scale as rounded to a whole number: 20000.49 still counts as 20,000 and
  // 20000.5 does not. Kinds 1 and 12 are not warped even within the limit.
  const Case cases[] = {{10, 20000, true}, {10, 20000.49, true}, {10, 20000.5, false}, {10, 20001, false},
                        {5, 500, true},    {9, 20001, false},    {1, 500, false},      {12, 20000, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(GsiDem(c.kind).DrawsWarped(c.scale), c.warped) << "kind " << c.kind << " at " << c.scale;
  }
}

TEST(GsiDem, OneUnitLabelsEveryGeoTiffMesh) {
  constexpr std::int16_t N = dem::kNoData;
  DemGrid tenths = SetGrid(12, "/t/t.tif", {0, 0, 1, 1}, {123, -27776, N, -15});
  tenths.decimetre = true;
  DemGrid metres = SetGrid(12, "/t/m.tif", {1, 0, 2, 1}, {10, 20, 30, 40});

  GsiDem dem(12);
  // AddGrid is handed a copy, as both grids are used again for the second set below.
  ASSERT_NE(dem.AddGrid(DemGrid(tenths)), nullptr);
  EXPECT_TRUE(dem.HasDecimetreMesh());
  EXPECT_EQ(dem.GetTint().unit, DEM_UNIT_TENTHS);
  ASSERT_NE(dem.AddGrid(DemGrid(metres)), nullptr);
  EXPECT_FALSE(dem.HasDecimetreMesh()) << "a mesh in metres brings the set to metres";
  EXPECT_EQ(dem.GetTint().unit, DEM_UNIT_METRES);
  // Going from tenths to metres: 123 is 12.3 and becomes 12. -27776 is a wrapped 37760 (plus
  // 65536) and becomes 3776, so unwrapping has to come before the division. No data stays as it
  // is, and -15 is -1.5, rounded away from zero to -2.
  EXPECT_EQ(dem.GetMeshes().front()->Heights(), (std::vector<std::int16_t>{12, 3776, N, -2}));
  double h = 0.0;
  ASSERT_TRUE(dem.GetElevationAt(0.75, 0.75, h, false));
  EXPECT_EQ(h, 3776.0);

  GsiDem other(12);
  ASSERT_NE(other.AddGrid(DemGrid(metres)), nullptr);
  tenths.path = "/t/t2.tif";
  // The reverse order of joining: here the newcomer is converted, where above the mesh already in
  // the set was.
  GsiDemMesh* joined = other.AddGrid(DemGrid(tenths));
  ASSERT_NE(joined, nullptr);
  EXPECT_FALSE(joined->IsDecimetre()) << "a mesh in tenths joining metres is held in metres";
  EXPECT_EQ(joined->Heights()[0], 12);
  EXPECT_EQ(other.GetTint().unit, DEM_UNIT_METRES);

  // Other kinds keep their own unit whatever the grid says.
  GsiDem laser(10);
  DemGrid l = SetGrid(10, "/l/a.txt", {0, 0, 1, 1}, {123, 4, 5, 6});
  l.decimetre = true;
  ASSERT_NE(laser.AddGrid(std::move(l)), nullptr);
  EXPECT_EQ(laser.GetTint().unit, DEM_UNIT_TENTHS);
}

TEST(GsiDem, HeightsAtPointsInEveryKind) {
  constexpr std::int16_t N = dem::kNoData;
  // Rows run from the north: the upper-left cell is index 0.
  struct Case {
    int kind;
    std::vector<std::int16_t> first;
    double x, y;
    bool water;
    bool found;
    double metres;
  };
  // With 2 x 2 cells on the unit square, (0.25, 0.75) falls in index 0 and (0.75, 0.25) in index
  // 3. The second mesh holds 500 throughout, so 50.0 in kind 1 or 500.0 in a metres kind means
  // that the search went past the first. -27776 in kind 1 is 37760 tenths, or 3776.0 m.
  const Case cases[] = {
      {1, {-27776, 2, 3, 4}, 0.25, 0.75, false, true, 3776.0},   // wrapped tenths
      {1, {-27776, 2, 3, 4}, 0.75, 0.25, false, true, 0.4},      // lower-right
      {1, {-9999, 2, 3, 4}, 0.25, 0.75, false, true, 50.0},      // water: the next mesh
      {1, {-9999, 2, 3, 4}, 0.25, 0.75, true, true, -999.9},     // water asked for
      {1, {N, 2, 3, 4}, 0.25, 0.75, true, true, 50.0},           // no data: the next mesh
      {6, {-999, 2, 3, 4}, 0.25, 0.75, false, true, 500.0},
      {6, {-27776, 2, 3, 4}, 0.25, 0.75, false, true, -27776.0},  // metres kinds do not unwrap
      {12, {N, 2, 3, 4}, 0.25, 0.75, false, true, 500.0},        // no data in GeoTIFF too
      {12, {-9999, 2, 3, 4}, 0.25, 0.75, false, true, -9999.0},
      {1, {1, 2, 3, 4}, 1.5, 0.5, false, false, 0.0},           // outside
  };
  for (const Case& c : cases) {
    GsiDem dem(c.kind);
    dem.AddGrid(SetGrid(c.kind, "/h/a", {0, 0, 1, 1}, c.first));
    // Lies on the same extent. FinishLoad is left out, since for kind 1 it would merge the two and
    // there would be no next mesh to fall back on.
    dem.AddGrid(SetGrid(c.kind, "/h/b", {0, 0, 1, 1}, {500, 500, 500, 500}));
    double h = 0.0;
    ASSERT_EQ(dem.GetElevationAt(c.x, c.y, h, c.water), c.found) << c.kind << " " << c.first[0];
    if (c.found) {
      EXPECT_DOUBLE_EQ(h, c.metres) << c.kind << " " << c.first[0];
    }
  }
}

TEST(GsiDem, LaserHeightsAreFoundThroughTheSheet) {
  // A 2 x 2 grid over a 2,000 x 1,500 m sheet of zone 9; its corners in degrees.
  const MapRect sheet{-8000.0, -36000.0, -6000.0, -34500.0};
  DemGrid g = SetGrid(5, "/l/09LD1234.txt", {}, {-27776, 20, 30, 40});
  g.zone = 9;
  g.planeExtent = sheet;
  GeoPoint corners[4];
  ASSERT_TRUE(PlaneRectToLatLonCorners(9, sheet, corners));
  g.hasCorners = true;
  // Starts as a single point and is widened by each corner. The sheet is a rectangle in the plane
  // but not in degrees, so two opposite corners would not give its bounds.
  g.extent = {corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (int i = 0; i < 4; ++i) {
    g.corners[static_cast<std::size_t>(i)] = corners[i];
    WidenMapRect(g.extent, {corners[i].x, corners[i].y, corners[i].x, corners[i].y});
  }
  GsiDem dem(5);
  ASSERT_NE(dem.AddGrid(std::move(g)), nullptr);
  // A quarter of the way along the diagonal from the north-western corner to the south-eastern
  // one, the middle of cell 0. The point se, at three quarters, is the middle of cell 3, whose 40
  // tenths give 4.0.
  const FPOINT nw{corners[1].x * 0.75 + corners[3].x * 0.25, corners[1].y * 0.75 + corners[3].y * 0.25};
  const FPOINT se{corners[1].x * 0.25 + corners[3].x * 0.75, corners[1].y * 0.25 + corners[3].y * 0.75};
  double h = 0.0;
  ASSERT_TRUE(dem.GetElevationAt(nw.x, nw.y, h, false));
  EXPECT_DOUBLE_EQ(h, 3776.0);
  ASSERT_TRUE(dem.GetElevationAt(se.x, se.y, h, false));
  EXPECT_DOUBLE_EQ(h, 4.0);
  // West of the sheet's south-western corner. Unlike GetElevationAt, this returns the stored value
  // itself, so a miss shows as no data.
  EXPECT_EQ(dem.GetMeshes().front()->HeightAtPlane(corners[0].x - 0.01, corners[0].y), dem::kNoData);

  // The same point after the set went over to Web Mercator.
  GsiDem merc(5);
  // Set before the grid is added: the grid still comes in degrees and AddGrid brings it to the
  // set's coordinates.
  merc.SetMercator(true);
  DemGrid again = SetGrid(5, "/l/09LD1234.txt", dem.GetExtent(), {-27776, 20, 30, 40});
  again.zone = 9;
  again.planeExtent = sheet;
  again.hasCorners = true;
  for (int i = 0; i < 4; ++i) again.corners[static_cast<std::size_t>(i)] = corners[i];
  ASSERT_NE(merc.AddGrid(std::move(again)), nullptr);
  // The conversion works in place, so it gets a copy of the point.
  GeoPoint p = nw;
  LonLatArrayToMercator(&p, 1);
  ASSERT_TRUE(merc.GetElevationAt(p.x, p.y, h, false));
  EXPECT_DOUBLE_EQ(h, 3776.0);
}

TEST(GsiDem, RemovingMeshesInAnAreaTakesTheirMergedSources) {
  GsiDem dem(1);
  const MapRect a{0, 0, 1, 1};
  dem.AddGrid(SetGrid(1, "/m/A.xml", a, {1, 2, 3, 4}));
  dem.AddGrid(SetGrid(1, "/m/B.xml", a, {1, 2, 3, 4}));
  dem.AddGrid(SetGrid(1, "/m/C.xml", {1, 0, 2, 1}, {1, 2, 3, 4}));
  // B merges into A here, leaving the meshes A and C and one merged source on A's extent.
  dem.FinishLoad(true);
  ASSERT_EQ(dem.GetMergedSources().size(), 1u);
  EXPECT_EQ(dem.RemoveMeshesInRect({2, 0, 3, 1}), 0) << "an edge touching is no overlap";
  // Lies wholly inside A. The result counts meshes, so the merged source that goes with A is not
  // added to it.
  EXPECT_EQ(dem.RemoveMeshesInRect({0.5, 0.5, 0.6, 0.6}), 1);
  EXPECT_TRUE(dem.GetMergedSources().empty()) << "the entry of the removed mesh's extent went with it";
  EXPECT_EQ(dem.GetExtent(), (MapRect{1, 0, 2, 1}));
  EXPECT_EQ(dem.RemoveMeshesInRect({0, 0, 5, 5}), 1);
  EXPECT_EQ(dem.GetExtent(), MapRect{});

  dem.AddGrid(SetGrid(1, "/m/A.xml", a, {1, 2, 3, 4}));
  dem.AddGrid(SetGrid(1, "/m/B.xml", a, {1, 2, 3, 4}));
  dem.AddGrid(SetGrid(1, "/m/D.xml", {5, 5, 6, 6}, {1, 2, 3, 4}));
  dem.FinishLoad(true);
  // After FinishLoad the front is A by name order, the mesh that took B in. B's entry outlives it
  // here, in contrast to removal by rectangle, until Clear empties the list.
  dem.RemoveMeshes({dem.GetMeshes().front().get()});
  EXPECT_EQ(dem.GetMergedSources().size(), 1u) << "removing chosen meshes keeps the merged list";
  dem.Clear();
  EXPECT_TRUE(dem.GetMergedSources().empty());
}

TEST(GsiDem, SettingsAskForAPaintOnlyWhenTheyChange) {
  GsiDem dem(10);
  DemTintStyle tint = dem.GetTint();
  tint.alpha = 120;
  // False means that no new paint is needed, not that the setting was refused: the new opacity is
  // stored all the same.
  EXPECT_FALSE(dem.SetDisplaySettings(tint)) << "opacity alone only redraws";
  EXPECT_EQ(dem.GetTint().alpha, 120);
  tint.count = 8;
  EXPECT_TRUE(dem.SetDisplaySettings(tint));
  EXPECT_FALSE(dem.GetTint().anglesStale) << "the exaggeration stayed";
  // The shading angles depend on the height factor, so changing it marks them stale, which a
  // change in the number of classes does not.
  tint.shadeScale += 1;
  EXPECT_TRUE(dem.SetDisplaySettings(tint));
  EXPECT_TRUE(dem.GetTint().anglesStale);

  DemIntervalTintStyle interval = dem.GetIntervalTint();
  interval.frame = 1;
  EXPECT_TRUE(dem.SetIntervalSettings(interval)) << "the interval tint takes over";
  EXPECT_EQ(dem.GetTintMode(), 1);
  EXPECT_FALSE(dem.SetIntervalSettings(interval));
  // Changing between the two tints asks for a paint in itself, even when the style handed in
  // equals the stored one.
  EXPECT_TRUE(dem.SetDisplaySettings(dem.GetTint())) << "back to the class tint, though unchanged";
  EXPECT_EQ(dem.GetTintMode(), 0);
}

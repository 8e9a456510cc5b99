#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/DemShade.h"
#include "elevation/GsiDem.h"
#include "geodesy/WebMercator.h"

namespace {

// An ASTER-kind grid over one degree from 139 E, 35 N, as the reader hands it over; heights vary by cell.
DemGrid AsterGrid(const std::string& name, int columns, int rows, bool blocked) {
  DemGrid g;
  g.kind = 11;
  g.path = "/aster/" + name + ".tif";
  g.name = name;
  g.extent = {139.0, 35.0, 140.0, 36.0};
  g.planeExtent = g.extent;
  g.blocked = blocked;
  g.columns = columns;
  g.rows = rows;
  for (int i = 0; i < rows; ++i)
    for (int j = 0; j < columns; ++j) g.heights.push_back(static_cast<std::int16_t>(100 + 15 * i + 10 * j));
  return g;
}

// Ten classes of 100 m from 1000 m down, plain colours.
DemTintStyle PlainClasses() {
  DemTintStyle t(DEM_UNIT_METRES, DEM_TINT_GENERAL);
  t.count = 10;
  for (int i = 0; i <= 10; ++i) t.boundaries[i] = 1000 - 100 * i;
  for (int i = 0; i < 10; ++i) t.colors[i] = RGB(20 * i + 30, 200 - 15 * i, 60 + 10 * i);
  t.shadeFactor = 0;
  return t;
}

MapRect Shifted(const MapRect& r, double dx, double dy) { return {r.xmin + dx, r.ymin + dy, r.xmax + dx, r.ymax + dy}; }

void ExpectRect(const MapRect& got, const MapRect& want, const std::string& what) {
  EXPECT_NEAR(got.xmin, want.xmin, 1e-9) << what;
  EXPECT_NEAR(got.ymin, want.ymin, 1e-9) << what;
  EXPECT_NEAR(got.xmax, want.xmax, 1e-9) << what;
  EXPECT_NEAR(got.ymax, want.ymax, 1e-9) << what;
}

}  // namespace

TEST(GsiDemBlock, BlocksCoverTheTileFromTheSouthWestAndFollowTheOffset) {
  GsiDem set(11);
  GsiDemMesh* m = set.AddGrid(AsterGrid("N35E139", 45, 30, true));
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->IsBlocked());
  struct Case {
    int block;
    MapRect rect;
  };
  const Case cases[] = {
      {0, {139.0, 35.0, 139.0 + 1.0 / 15, 35.0 + 1.0 / 15}},
      {14, {140.0 - 1.0 / 15, 35.0, 140.0, 35.0 + 1.0 / 15}},
      {16, {139.0 + 1.0 / 15, 35.0 + 1.0 / 15, 139.0 + 2.0 / 15, 35.0 + 2.0 / 15}},
      {224, {140.0 - 1.0 / 15, 36.0 - 1.0 / 15, 140.0, 36.0}},
  };
  for (const Case& c : cases) {
    ExpectRect(m->GetBlock(c.block).rect, c.rect, "block " + std::to_string(c.block));
    EXPECT_DOUBLE_EQ(m->GetBlock(c.block).colsPerUnit, 45.0);
    EXPECT_DOUBLE_EQ(m->GetBlock(c.block).rowsPerUnit, 30.0);
  }
  // An offset of 2.5 seconds east and 2.5 south moves the tile, every block and the set's extent.
  const double d = 2.5 / 3600;
  set.SetAsterOffset(d, -d);
  ExpectRect(m->GetExtent(), {139.0 + d, 35.0 - d, 140.0 + d, 36.0 - d}, "extent");
  ExpectRect(set.GetExtent(), m->GetExtent(), "set extent");
  for (const Case& c : cases) ExpectRect(m->GetBlock(c.block).rect, Shifted(c.rect, d, -d), "moved block");
  // Offsets are from the file's own place, not added up.
  set.SetAsterOffset(0.0, 0.0);
  ExpectRect(m->GetExtent(), {139.0, 35.0, 140.0, 36.0}, "back");
  // A mesh that is not blocked stays where it is.
  GsiDem plain(11);
  GsiDemMesh* p = plain.AddGrid(AsterGrid("N35E140", 45, 30, false));
  ASSERT_NE(p, nullptr);
  EXPECT_FALSE(p->IsBlocked());
  plain.SetAsterOffset(d, d);
  ExpectRect(p->GetExtent(), {139.0, 35.0, 140.0, 36.0}, "not blocked");
  // Sides that do not divide into fifteen cannot be blocked.
  GsiDem odd(11);
  EXPECT_FALSE(odd.AddGrid(AsterGrid("N35E141", 44, 30, true))->IsBlocked());
}

TEST(GsiDemBlock, InWebMercatorEachBlockRowHasItsOwnScale) {
  GsiDem set(11);
  set.SetMercator(true);
  GsiDemMesh* m = set.AddGrid(AsterGrid("N35E139", 45, 30, true));
  ASSERT_NE(m, nullptr);
  for (const int k : {0, 112, 224}) {
    MapRect want = {139.0 + (k % 15) / 15.0, 35.0 + (k / 15) / 15.0, 139.0 + (k % 15 + 1) / 15.0,
                    35.0 + (k / 15 + 1) / 15.0};
    LonLatRectToMercator(want);
    const DemBlock& b = m->GetBlock(k);
    EXPECT_NEAR(b.rect.ymin, want.ymin, 1e-6) << k;
    EXPECT_NEAR(b.rect.ymax, want.ymax, 1e-6) << k;
    EXPECT_NEAR(b.rowsPerUnit, 2.0 / (want.ymax - want.ymin), 1e-12) << k;
    EXPECT_NEAR(b.colsPerUnit, 3.0 / (want.xmax - want.xmin), 1e-12) << k;
  }
  // The middle block row holds grid rows 14 and 15 from the south, split at its own middle; over the whole
  // tile the projection's curve would put both sides of that line in row 14.
  const MapRect& middle = m->GetBlock(7 * 15).rect;
  const double line = (middle.ymin + middle.ymax) / 2.0;
  const double rowHeight = (middle.ymax - middle.ymin) / 2.0;
  const double x = m->GetExtent().xmin + 1.0;
  EXPECT_EQ(m->HeightAt(x, line - 0.01 * rowHeight), 100 + 15 * (29 - 14));
  EXPECT_EQ(m->HeightAt(x, line + 0.01 * rowHeight), 100 + 15 * (29 - 15));
  EXPECT_EQ(m->HeightAt(x, m->GetExtent().ymax), 100) << "the northern edge is the top row";
  EXPECT_EQ(m->HeightAt(x, m->GetExtent().ymin), 100 + 15 * 29);
  // Moved under Web Mercator, the tile is projected again from its place in degrees.
  const double d = 2.5 / 3600;
  set.SetAsterOffset(d, d);
  MapRect want = {139.0 + d, 35.0 + d, 140.0 + d, 36.0 + d};
  LonLatRectToMercator(want);
  EXPECT_TRUE(m->IsMercator());
  ExpectRect(m->GetExtent(), want, "moved in Web Mercator");
}

TEST(GsiDemBlock, BlocksShowTheirPartOfThePictureAsTheWholeTileWould) {
  // The same shaded heights drawn in blocks and drawn whole, over map units of ten pixels each: in degrees
  // the blocks tile the extent exactly, so every pixel must agree, also where the view cuts blocks.
  GsiDem blockedSet(11);
  GsiDem plainSet(11);
  DemGrid blockedGrid = AsterGrid("B", 45, 30, true);
  DemGrid plainGrid = AsterGrid("P", 45, 30, false);
  blockedGrid.extent = plainGrid.extent = blockedGrid.planeExtent = plainGrid.planeExtent = {0.0, 0.0, 45.0, 30.0};
  ASSERT_NE(blockedSet.AddGrid(std::move(blockedGrid)), nullptr);
  ASSERT_NE(plainSet.AddGrid(std::move(plainGrid)), nullptr);
  DemTintStyle tint = PlainClasses();
  tint.shadeFactor = 5;
  for (GsiDem* set : {&blockedSet, &plainSet}) {
    set->Tint() = tint;
    set->FinishLoad(true);
  }
  VcTransform t;
  t.sx = 10.0;
  t.sy = 10.0;
  t.oy = 300.0;
  t.scaleDenominator = 50000.0;
  const COLORREF ground = RGB(1, 2, 3);
  for (const RECT clip : {RECT{0, 0, 470, 310}, RECT{125, 95, 335, 215}, RECT{400, 270, 470, 320}}) {
    const int w = clip.right - clip.left;
    const int h = clip.bottom - clip.top;
    vntest::Canvas blocked(w, h, ground);
    vntest::Canvas whole(w, h, ground);
    ASSERT_TRUE(blockedSet.Draw(&blocked.dc, t, clip));
    ASSERT_TRUE(plainSet.Draw(&whole.dc, t, clip));
    EXPECT_LT(blocked.Count(ground), w * h) << "something is drawn";
    int differing = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) differing += blocked.Pixel(x, y) != whole.Pixel(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0) << "clip from " << clip.left << ", " << clip.top;
  }
}

TEST(GsiDemBlock, BlockedTilesDrawEveryBlockInItsPlace) {
  GsiDem dem(11);
  // One cell per block, fifteen map units square, drawn ten pixels to the unit; the cell in row i from the
  // top and column j is coloured by class (i + 2j) % 10.
  DemGrid g;
  g.kind = 11;
  g.path = "/aster/draw.tif";
  g.name = "draw";
  g.extent = {0.0, 0.0, 15.0, 15.0};
  g.planeExtent = g.extent;
  g.blocked = true;
  g.columns = 15;
  g.rows = 15;
  for (int i = 0; i < 15; ++i)
    for (int j = 0; j < 15; ++j) g.heights.push_back(static_cast<std::int16_t>(950 - 100 * ((i + 2 * j) % 10)));
  ASSERT_NE(dem.AddGrid(std::move(g)), nullptr);
  const DemTintStyle tint = PlainClasses();
  dem.Tint() = tint;
  dem.FinishLoad(true);
  VcTransform t;
  t.sx = 10.0;
  t.sy = 10.0;
  t.oy = 150.0;
  t.scaleDenominator = 50000.0;
  const COLORREF ground = RGB(1, 2, 3);
  {
    vntest::Canvas canvas(170, 150, ground);
    ASSERT_TRUE(dem.Draw(&canvas.dc, t, canvas.All()));
    for (int i = 0; i < 15; ++i)
      for (int j = 0; j < 15; ++j)
        ASSERT_EQ(canvas.Pixel(j * 10 + 5, i * 10 + 5), tint.colors[(i + 2 * j) % 10]) << i << ", " << j;
    EXPECT_EQ(canvas.Count(ground), 20 * 150);
  }
  {
    // Moved one unit east: the western column of the view is bare, the tile's cells one block further on.
    dem.SetAsterOffset(1.0, 0.0);
    vntest::Canvas canvas(170, 150, ground);
    ASSERT_TRUE(dem.Draw(&canvas.dc, t, canvas.All()));
    EXPECT_EQ(canvas.Pixel(5, 75), ground);
    for (int i = 0; i < 15; ++i) ASSERT_EQ(canvas.Pixel(15, i * 10 + 5), tint.colors[i % 10]) << i;
    dem.SetAsterOffset(0.0, 0.0);
  }
  {
    // A view over part of the tile: blocks cut at its edge draw only their part, the clip's corner at the
    // DC's origin.
    vntest::Canvas canvas(45, 50, ground);
    ASSERT_TRUE(dem.Draw(&canvas.dc, t, RECT{100, 100, 145, 150}));
    EXPECT_EQ(canvas.Count(ground), 0);
    EXPECT_EQ(canvas.Pixel(2, 2), tint.colors[(10 + 2 * 10) % 10]);
    EXPECT_EQ(canvas.Pixel(42, 47), tint.colors[(14 + 2 * 14) % 10]);
  }
}

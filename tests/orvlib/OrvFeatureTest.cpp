/*
 * Exercises the geometry and storage side of orvlib from the bottom up: boxes and the tolerance,
 * point memory, lines, layers with their attribute links, and last a polygon copied between
 * layers. Features come from a layer's NewFeature, are filled with vertices, and join the layer's
 * feature list, extent and largest id through Add. OrvEpsilon is state shared by the tests, so
 * those that compare near points set their own value first. The block cache keeps its contents per
 * thread, which is why its cases run on threads of their own.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "OrvTestUtil.h"
#include "orvlib/OrvAttrMap.h"
#include "orvlib/OrvBBox.h"
#include "orvlib/OrvBlockCache.h"
#include "orvlib/OrvFeature.h"
#include "orvlib/OrvLayer.h"

using namespace orvlib;
using orvtest::ScopedEpsilon;

namespace {

// Copies just the Count() vertices in use, not the spare capacity behind them, so comparing two
// results also catches a missing or extra vertex.
std::vector<OrvPoint> Vertices(const OrvMapLine& line) {
  return std::vector<OrvPoint>(line.Data(), line.Data() + line.Count());
}

// A default OrvBBox is invalid; going through Set gives one that counts as valid even at zero
// size.
OrvBBox Box(double x, double y, double w, double h) {
  OrvBBox b;
  b.Set(x, y, w, h);
  return b;
}

}  // namespace

// The left and top edges belong to the box, the right and bottom ones do not: x = 2 equals 0 + 2
// and is outside. The case of -1e-300 shows that no tolerance is applied.
TEST(OrvBBox, ContainsIsHalfOpen) {
  const OrvBBox b = Box(0, 0, 2, 1);
  struct Case {
    double x, y;
    bool inside;
  };
  const Case cases[] = {{0, 0, true}, {1, 0.5, true}, {2, 0.5, false}, {1, 1, false}, {-1e-300, 0.5, false}};
  for (const Case& c : cases) EXPECT_EQ(b.Contains(c.x, c.y), c.inside) << c.x << "," << c.y;
}

// Only a box with both sides zero is refused as a point. With one side zero the test is closed: x
// = 1 lies in 0..2 and y = -1..4 overlaps 0..2, so that box meets b.
TEST(OrvBBox, IntersectsIgnoresPointBoxesAndInvalidBoxes) {
  const OrvBBox b = Box(0, 0, 2, 2);
  struct Case {
    OrvBBox other;
    bool meets;
  };
  const Case cases[] = {
      {Box(1, 1, 0, 0), false},    // a point box meets nothing, even inside
      {Box(1, -1, 0, 5), true},    // zero width, positive height: closed comparisons
      {Box(2, 1, 1, 1), true},     // touching the right edge
      {Box(2.5, 1, 0, 1), false},  // zero width beside the box
      {Box(-3, -3, 1, 1), false},
  };
  for (const Case& c : cases) EXPECT_EQ(b.Intersects(c.other), c.meets) << c.other.x << "," << c.other.y;
  OrvBBox invalid;
  EXPECT_FALSE(invalid.Intersects(Box(0, 0, 5, 5)));
}

TEST(OrvBBox, ExtendScaleAndInflate) {
  OrvBBox b;
  b.ExtendPoint(3, 4);
  EXPECT_TRUE(b.valid);
  EXPECT_EQ(b.width, 0.0);
  // The box now spans x 1..3 and y 4..6: the origin moves to the new minimum while the far edges
  // stay at the first point, giving 2 by 2.
  b.ExtendPoint(1, 6);
  EXPECT_EQ(b.x, 1.0);
  EXPECT_EQ(b.y, 4.0);
  EXPECT_EQ(b.width, 2.0);
  EXPECT_EQ(b.height, 2.0);

  OrvBBox u;
  u.Extend(b);  // an invalid box becomes a copy
  EXPECT_EQ(u.x, 1.0);
  // Union of x 1..3, y 4..6 with x -1..0, y 5..15 is x -1..3, y 4..15, hence width 4 and height
  // 11.
  u.Extend(Box(-1, 5, 1, 10));
  EXPECT_EQ(u.x, -1.0);
  EXPECT_EQ(u.width, 4.0);
  EXPECT_EQ(u.height, 11.0);

  // Scale works about the centre, here (1, 2): width 2 becomes 3, so x is 1 - 1.5 = -0.5. Inflate
  // then moves each side out by 1, which adds 2 to the width.
  OrvBBox s = Box(0, 0, 2, 4);
  s.Scale(1.5);
  EXPECT_DOUBLE_EQ(s.x, -0.5);
  EXPECT_DOUBLE_EQ(s.y, -1.0);
  EXPECT_DOUBLE_EQ(s.width, 3.0);
  s.Inflate(1.0);
  EXPECT_DOUBLE_EQ(s.x, -1.5);
  EXPECT_DOUBLE_EQ(s.width, 5.0);
  OrvBBox none;
  // An invalid box must stay invalid and empty; growing it would turn "no extent" into a real area
  // around the origin.
  none.Inflate(1.0);
  none.Scale(2.0);
  EXPECT_FALSE(none.valid);
  EXPECT_EQ(none.width, 0.0);
}

TEST(OrvBBox, EpsilonFollowsTheLargestCoordinate) {
  ScopedEpsilon keep(1e-14);
  // The size of a coordinate counts without its sign: -200 outweighs -150, 10 and 15. An extent
  // lying wholly at the origin gives 0, after which only equal coordinates coincide.
  SetEpsilonFromExtent(Box(-200, 10, 50, 5));
  EXPECT_DOUBLE_EQ(OrvEpsilon, 200 * 1e-13);
  SetEpsilonFromExtent(Box(0, 0, 0, 0));
  EXPECT_EQ(OrvEpsilon, 0.0);
  OrvEpsilon = 0.5;
  // Each axis is compared by itself and the limit is included. The straight distance here is about
  // 0.707, which a radius of 0.5 would reject.
  EXPECT_TRUE(PointsCoincide({0, 0}, {0.5, -0.5}));
  EXPECT_FALSE(PointsCoincide({0, 0}, {0.5, 0.51}));
}

TEST(OrvPointPool, LargeRequestsGetTheirOwnDoubledBlock) {
  OrvPointPool pool(256);
  OrvPoint* a = pool.Allocate(10);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(pool.Allocate(0), nullptr);
  // Only 246 of the first 256 places are left, so a new block of twice the request is made, and
  // its size becomes the pool's block size.
  OrvPoint* big = pool.Allocate(1000);
  ASSERT_NE(big, nullptr);
  ASSERT_EQ(pool.BlockCount(), 2u);
  EXPECT_EQ(pool.Block(1).capacity, 2000u);
  EXPECT_EQ(pool.Block(1).used, 1000u);
  EXPECT_EQ(pool.BlockSize(), 2000);
  // The next small request still fits the new block.
  OrvPoint* next = pool.Allocate(500);
  EXPECT_EQ(next, big + 1000);
  EXPECT_EQ(pool.BlockCount(), 2u);
  // The second block has 1500 of 2000 places used and cannot hold 600 more. The next block doubles
  // the block size to 4000, which is more than twice this request.
  pool.Allocate(600);
  EXPECT_EQ(pool.BlockCount(), 3u);
  EXPECT_EQ(pool.Block(2).capacity, 4000u);
}

TEST(OrvPointPool, TakesNoBlockBeforeTheFirstRequest) {
  OrvPointPool pool(256);
  EXPECT_EQ(pool.BlockCount(), 0u);
  EXPECT_EQ(pool.Allocate(0), nullptr);
  EXPECT_EQ(pool.BlockCount(), 0u);
  OrvPoint* a = pool.Allocate(10);
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(pool.BlockCount(), 1u);
  EXPECT_EQ(pool.Block(0).capacity, 256u);
  EXPECT_EQ(pool.Allocate(20), a + 10);
}

// Each case on a fresh thread, so that it starts from an empty cache.
TEST(OrvBlockCache, KeepsGivenBlocksOfItsSizesForTheNextRequestOfTheirSize) {
  struct Case {
    std::size_t bytes;
    std::size_t kept;  // what the cache holds after the give
  };
  const Case cases[] = {{1, 0},          {1023, 0},           {1024, 1024},          {1025, 2048},
                        {4096, 4096},    {5000, 8192},        {std::size_t{1} << 18, std::size_t{1} << 18},
                        {(std::size_t{1} << 18) + 1, 0}};
  // Kept sizes are powers of two from 1024 to 262144 bytes, and a request is rounded up to one:
  // 5000 is counted as 8192. Requests below or above that range leave nothing in the cache.
  for (const Case& c : cases) {
    std::thread([&] {
      void* p = OrvBlockTake(c.bytes);
      ASSERT_NE(p, nullptr);
      static_cast<char*>(p)[c.bytes - 1] = 1;  // the whole request is usable
      OrvBlockGive(p, c.bytes);
      EXPECT_EQ(OrvBlockCachedBytes(), c.kept) << c.bytes;
      if (c.kept == 0) return;
      // A request of the same size class gets that block back; another class does not.
      void* other = OrvBlockTake(c.kept * 2);
      // Asked for while p is still cached, so a cache that ignored the size class would hand out p
      // here.
      EXPECT_NE(other, p) << c.bytes;
      void* again = OrvBlockTake(c.kept);
      EXPECT_EQ(again, p) << c.bytes;
      std::memset(again, 0, c.kept);  // the whole class size is the block's
      EXPECT_EQ(OrvBlockCachedBytes(), 0u) << c.bytes;
      OrvBlockGive(again, c.kept);
      OrvBlockGive(other, c.kept * 2);
    }).join();
  }
}

TEST(OrvBlockCache, KeepsEightBlocksOfASizeAndTwoMegabytesAtMost) {
  struct Case {
    std::vector<std::pair<std::size_t, int>> given;  // bytes, how many
    std::size_t kept;
  };
  const std::size_t k256 = std::size_t{1} << 18;
  // Two limits apply together. A ninth block of 4096 is dropped by the count; eight of 262144 fill
  // the 2 MiB exactly, so one more block of 4096 no longer fits. If that small block comes first,
  // only seven large ones fit after it.
  const Case cases[] = {{{{4096, 8}}, 8 * 4096},
                        {{{4096, 9}}, 8 * 4096},
                        {{{k256, 8}}, 8 * k256},
                        {{{k256, 8}, {4096, 1}}, 8 * k256},
                        {{{4096, 1}, {k256, 8}}, 4096 + 7 * k256}};
  for (const Case& c : cases) {
    std::thread([&] {
      // All blocks are taken before the first is given back; otherwise each take would reuse the
      // block just returned and the cache would never fill up.
      std::vector<std::pair<void*, std::size_t>> blocks;
      for (const auto& [bytes, count] : c.given)
        for (int i = 0; i < count; ++i) blocks.emplace_back(OrvBlockTake(bytes), bytes);
      for (const auto& [p, bytes] : blocks) OrvBlockGive(p, bytes);
      EXPECT_EQ(OrvBlockCachedBytes(), c.kept) << c.given.size() << " sizes, first " << c.given.front().first;
    }).join();
  }
}

TEST(OrvPointArray, ReserveKeepsOnePlaceFreeAndGrowsToTwiceNPlusFour) {
  OrvPointPool pool(64);
  OrvPointArray arr;
  arr.Attach(&pool, 10);
  for (int i = 0; i < 9; ++i) arr.points[arr.count++] = {double(i), 0.0};
  arr.Reserve(9);
  EXPECT_EQ(arr.capacity, 10u);
  OrvPoint* before = arr.points;
  // Ten points plus the spare place do not fit in 10, so the capacity becomes 2 * 10 + 4 = 24 and
  // the nine stored points move to new memory. Pointers taken before a Reserve may therefore be
  // out of date.
  arr.Reserve(10);
  EXPECT_EQ(arr.capacity, 24u);
  EXPECT_NE(arr.points, before);
  for (int i = 0; i < 9; ++i) EXPECT_EQ(arr.points[i].x, double(i));
  EXPECT_EQ(arr.At(9).x, 0.0);  // beyond the count: the spare point
  EXPECT_EQ(arr.At(-1).y, 0.0);

  OrvPointArray empty;
  empty.Attach(&pool, 0);
  empty.Reserve(1);
  EXPECT_EQ(empty.capacity, 6u);  // an array of capacity 0 grows on its first point
}

TEST(OrvMapLine, AddPointDropsRepeatsOfTheLastVertexOnly) {
  ScopedEpsilon eps(1e-9);
  OrvLineLayer layer;
  OrvMapLine* line = layer.NewFeature(2);
  line->AddPoint(1, 1);
  line->AddPoint(1 + 1e-10, 1);  // equal within OrvEpsilon
  line->AddPoint(2, 1);
  line->AddPoint(1, 1);  // equal to an earlier vertex, not the last
  EXPECT_EQ(Vertices(*line), (std::vector<OrvPoint>{{1, 1}, {2, 1}, {1, 1}}));
  line->AddPointKeepDuplicates(1, 1);
  EXPECT_EQ(line->Count(), 4);
  EXPECT_EQ(line->extent.width, 1.0);

  line->ClearPoints();
  EXPECT_EQ(line->Count(), 0);
  EXPECT_FALSE(line->extent.valid);
  // The last vertex before clearing was also (1, 1), so a comparison with that leftover would
  // wrongly drop this one.
  line->AddPoint(1, 1);  // the first vertex after clearing is always taken
  EXPECT_EQ(line->Count(), 1);

  line->SetPoint(0, 5, 5);
  EXPECT_EQ(line->At(0).x, 5.0);
  // The extent still covers the old x = 1 as well as 5. Code that moves vertices must call
  // UpdateExtent to get a tight box.
  EXPECT_EQ(line->extent.width, 4.0);  // extended, never shrunk
  line->UpdateExtent();
  EXPECT_EQ(line->extent.width, 0.0);
}

TEST(OrvMapLine, SimplifyKeepsEndsAndMinimalRings) {
  ScopedEpsilon eps(1e-3);  // tolerance 0.1
  OrvLineLayer layer;
  // Every gap is below 0.1, yet both end vertices survive, so a line never shrinks to a single
  // point here.
  OrvMapLine* close = orvtest::MakeLine(layer, {{0, 0}, {0.01, 0}, {0.02, 0}, {0.03, 0.01}});
  close->Simplify();
  EXPECT_EQ(Vertices(*close), (std::vector<OrvPoint>{{0, 0}, {0.03, 0.01}}));

  // Also closer than 0.1 throughout, but removing the middle vertex would leave a ring of two
  // equal points.
  OrvMapLine* ring = orvtest::MakeLine(layer, {{0, 0}, {0.05, 0}, {0, 0}});
  ring->Simplify();
  EXPECT_EQ(ring->Count(), 3);

  OrvMapLine* mixed = orvtest::MakeLine(layer, {{0, 0}, {1, 0}, {1.05, 0}, {2, 0}, {2, 1}, {2, 1.01}});
  mixed->Simplify();
  // Of a close pair inside the line the vertex nearer the first one goes; at the end the last stays.
  EXPECT_EQ(Vertices(*mixed), (std::vector<OrvPoint>{{0, 0}, {1.05, 0}, {2, 0}, {2, 1.01}}));
}

// Simplify works in one pass; it must remove exactly what repeating the single-step removal removes.
TEST(OrvMapLine, SimplifyMatchesRepeatedSingleRemovals) {
  ScopedEpsilon eps(1e-3);
  // A fixed seed makes a failing round repeatable. Steps of up to 0.25 against a tolerance of 0.1
  // give both close and distant neighbours, and lengths from 0 cover empty and one-vertex lines.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> step(0.0, 0.25);
  std::uniform_int_distribution<int> len(0, 14);
  for (int round = 0; round < 500; ++round) {
    OrvLineLayer layer;
    const int n = len(rng);
    OrvMapLine* a = layer.NewFeature(16);
    OrvMapLine* b = layer.NewFeature(16);
    double x = 0, y = 0;
    for (int i = 0; i < n; ++i) {
      if (i == n - 1 && round % 3 == 0) x = y = 0;  // some closed rings
      a->AddPointKeepDuplicates(x, y);
      b->AddPointKeepDuplicates(x, y);
      x += step(rng);
      y += step(rng) - 0.125;
    }
    a->Simplify();
    // Serves as the reference result: each call removes at most one vertex and returns false once
    // nothing is left to remove. The tolerance has to equal the one Simplify uses, 100 times
    // OrvEpsilon.
    while (b->points->RemoveNearDuplicate(100.0 * OrvEpsilon)) {
    }
    ASSERT_EQ(Vertices(*a), Vertices(*b)) << "round " << round;
  }
}

TEST(OrvLayer, FeaturePoolsDoubleTheirBlocks) {
  OrvPointLayer layer;
  for (int i = 0; i < 256; ++i) layer.NewFeature(0);
  EXPECT_EQ(layer.featurePool.BlockCount(), 1u);
  // The first block holds 256 features; the one that no longer fits opens a block of twice that
  // size.
  layer.NewFeature(0);  // the 257th
  ASSERT_EQ(layer.featurePool.BlockCount(), 2u);
  EXPECT_EQ(layer.featurePool.BlockSize(1), 512u);
}

TEST(OrvLayer, NewFeatureAndAdd) {
  OrvLineLayer lines;
  OrvMapLine* bare = lines.NewFeature(0);
  EXPECT_EQ(bare->points, nullptr);
  bare->AddPoint(1, 1);  // nothing to store into, nothing breaks
  EXPECT_EQ(bare->Count(), 0);

  OrvPolygonLayer polygons;
  OrvMapPolygon* p = polygons.NewFeature(0);
  ASSERT_NE(p->points, nullptr);
  EXPECT_EQ(p->Count(), 0);
  p->AddPoint(1, 2);
  p->AddPoint(3, 5);
  EXPECT_EQ(p->Count(), 2);
  p->id = 41;
  polygons.Add(p);
  OrvMapPolygon* q = orvtest::MakeSquare(polygons, -1, -1, 1, true, 7);
  q->UpdateExtent();
  polygons.Add(q);
  // The largest id stays 41 although 7 is added later. The extents y 2..5 and y -1..0 merge to a
  // height of 6.
  EXPECT_EQ(polygons.largestId, 41);
  EXPECT_EQ(polygons.extent.x, -1.0);
  EXPECT_EQ(polygons.extent.height, 6.0);
}

TEST(OrvLayer, SetAttrMapLinksOnlyTheIdsItHolds) {
  OrvAttrMap map;
  map.SetFieldNames({"name", "width"});
  OrvAttrRecord* r1 = map.Add(1, {"road", "12.5"});
  map.Add(3, {"river"});
  EXPECT_STREQ(r1->Text(1), "12.5");
  EXPECT_EQ(map.Find(3)->Text(1), nullptr);  // a field the record lacks
  EXPECT_EQ(map.Find(2), nullptr);

  OrvPointLayer layer;
  OrvAttrRecord own;
  for (int id : {1, 2, 3}) {
    OrvMapPoint* pt = layer.NewFeature(1);
    pt->id = id;
    pt->userData = &own;
    layer.Add(pt);
  }
  layer.SetAttrMap(&map);
  EXPECT_EQ(layer.features[0]->userData, r1);
  // Id 2 is not in the map, so the feature keeps the record it had instead of being reset to null.
  EXPECT_EQ(layer.features[1]->userData, &own);
  EXPECT_STREQ(layer.features[2]->userData->Text(0), "river");
  layer.SetAttrMap(nullptr);
  EXPECT_EQ(layer.attrMap, nullptr);
  // Passing null drops the layer's map but not the links already made, so the records must outlive
  // any use of userData.
  EXPECT_EQ(layer.features[0]->userData, r1);
}

TEST(OrvMapPolygon, CopyTakesHolesAndLabelsIntoTheLayer) {
  OrvPolygonLayer source;
  OrvMapPolygon* outer = orvtest::MakeSquare(source, 0, 0, 10, true, 5);
  OrvMapPolygon* hole = orvtest::MakeSquare(source, 2, 2, 2, false, 5);
  outer->AddHole(hole, true);
  OrvMapPoint* label = source.EnsureLabelLayer().NewFeature(1);
  label->SetPosition(8, 8);
  label->id = 9;
  outer->labels.push_back(label);
  outer->labelGenerated.push_back(false);
  outer->labelX = 8;
  outer->labelY = 8;
  outer->UpdateLabel(true);

  OrvPolygonLayer target;
  OrvMapPolygon* copy = outer->CopyTo(target);
  EXPECT_EQ(Vertices(*copy), Vertices(*outer));
  ASSERT_EQ(copy->holes.size(), 1u);
  // The copied hole must point at the copy; a parent left on the source polygon would tie the two
  // layers together.
  EXPECT_EQ(copy->holes[0]->parent, copy);
  EXPECT_EQ(copy->holes[0]->id, 5);
  EXPECT_EQ(copy->holeFlags, std::vector<bool>{true});
  EXPECT_EQ(Vertices(*copy->holes[0]), Vertices(*hole));
  ASSERT_EQ(copy->labels.size(), 1u);
  EXPECT_TRUE(target.OwnsLabelLayer());
  EXPECT_EQ(copy->labels[0]->x, 8.0);
  EXPECT_NE(copy->labels[0], label);
  EXPECT_EQ(copy->labelGenerated, std::vector<bool>{true});
  EXPECT_EQ(copy->id, 9);  // the copied label point's id
  EXPECT_FALSE(copy->areaValid);
  // Area and label are marked for renewal in the copy, even though the label position itself is
  // carried over.
  EXPECT_FALSE(copy->labelValid);
  EXPECT_EQ(copy->labelX, outer->labelX);
}

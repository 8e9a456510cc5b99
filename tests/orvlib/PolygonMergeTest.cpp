/*
 * Runs PolygonMerge on small closed rings and checks the union it returns. Each test adds polygons
 * under indices from 1, calls Run, whose result is the number of merged rings, and then reads each
 * ring and its id back with GetRing. The ring checks do not depend on the start vertex: they
 * compare the set of distinct points or the signed area.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "orvlib/PolygonMerge.h"

namespace {

// A clockwise square ring, closed.
std::vector<FPOINT> MergeSquare(double x0, double y0, double size) {
  return {{x0, y0}, {x0, y0 + size}, {x0 + size, y0 + size}, {x0 + size, y0}, {x0, y0}};
}

// Start vertex and closing point drop out here, so a closed ring of 7 points can give 6 entries.
std::set<std::pair<double, double>> DistinctPoints(const std::vector<FPOINT>& ring) {
  std::set<std::pair<double, double>> s;
  for (const FPOINT& p : ring) s.emplace(p.x, p.y);
  return s;
}

// Shoelace area, clockwise positive.
double SignedArea(const std::vector<FPOINT>& ring) {
  // The ring must be closed, as the sum does not wrap round. The unit square from MergeSquare adds
  // 0 + 1 + 1 + 0 = 2, halved to 1.
  double sum = 0.0;
  for (std::size_t i = 0; i + 1 < ring.size(); ++i) sum += ring[i + 1].x * ring[i].y - ring[i].x * ring[i + 1].y;
  return 0.5 * sum;
}

void Add(PolygonMerge& m, int index, const std::vector<FPOINT>& ring) {
  m.AddPolygon(index, static_cast<int>(ring.size()), ring.data());
}

}  // namespace

TEST(PolygonMerge, SquaresSharingAnEdgeBecomeOneRing) {
  PolygonMerge m(3, false, false);
  Add(m, 1, MergeSquare(0, 0, 1));
  Add(m, 2, MergeSquare(1, 0, 1));
  std::vector<std::vector<int>> offered;
  m.SetIdChooser([&](const std::vector<int>& candidates) {
    offered.push_back(candidates);
    // Picks 2 from {1, 2}, which is the id GetRing has to report for the merged ring.
    return candidates.back();
  });
  ASSERT_EQ(m.Run(), 1);
  std::vector<FPOINT> ring;
  EXPECT_EQ(m.GetRing(1, ring), 2) << "the chosen polygon";
  // Six distinct vertices and the closing point: the ends of the dissolved edge, (1, 0) and (1,
  // 1), stay although they now lie on straight sides.
  ASSERT_EQ(ring.size(), 7u);
  EXPECT_EQ(ring.front(), ring.back());
  EXPECT_EQ(DistinctPoints(ring), (std::set<std::pair<double, double>>{{0, 0}, {0, 1}, {1, 1}, {2, 1}, {2, 0}, {1, 0}}));
  EXPECT_DOUBLE_EQ(SignedArea(ring), 2.0);
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0], (std::vector<int>{1, 2})) << "both polygons are offered";
  // There is only one ring, so index 2 gives id 0, and the points left from the call before must
  // be cleared.
  EXPECT_EQ(m.GetRing(2, ring), 0);
  EXPECT_TRUE(ring.empty());
}

TEST(PolygonMerge, UnionsOfTouchingOverlappingAndSeparatePolygons) {
  struct Case {
    const char* what;
    std::vector<std::vector<FPOINT>> rings;
    std::vector<double> areas;  // of the merged rings, in ring order
  };
  // Overlap counts once: two squares of area 4 sharing a unit square give 4 + 4 - 1 = 7.
  const std::vector<Case> cases = {
      // The shared piece runs from (2, 1) to (2, 2): it is cut out at both touch points.
      {"half an edge", {MergeSquare(0, 0, 2), MergeSquare(2, 1, 2)}, {8.0}},
      {"overlapping", {MergeSquare(0, 0, 2), MergeSquare(1, 1, 2)}, {7.0}},
      {"disjoint", {MergeSquare(0, 0, 1), MergeSquare(5, 5, 2)}, {1.0, 4.0}},
      // A, B, A doubles back: the spike goes before merging.
      {"spike", {{{0, 0}, {0, 1}, {1, 1}, {3, 3}, {1, 1}, {1, 0}, {1, 0}, {0, 0}}, MergeSquare(1, 0, 1)}, {2.0}},
  };
  for (const Case& c : cases) {
    PolygonMerge m(static_cast<int>(c.rings.size()) + 1, false, false);
    for (std::size_t i = 0; i < c.rings.size(); ++i) Add(m, static_cast<int>(i) + 1, c.rings[i]);
    ASSERT_EQ(m.Run(), static_cast<int>(c.areas.size())) << c.what;
    std::vector<double> areas;
    std::vector<FPOINT> ring;
    for (int i = 1; i <= m.RingCount(); ++i) {
      EXPECT_NE(m.GetRing(i, ring), 0) << c.what;
      areas.push_back(SignedArea(ring));
    }
    // Sorting removes any dependence on ring order, so the expected areas are listed ascending.
    std::sort(areas.begin(), areas.end());
    EXPECT_EQ(areas, c.areas) << c.what;
  }
}

TEST(PolygonMerge, ACancelledChoiceLeavesNoRingOfTheFirstPass) {
  PolygonMerge m(3, false, false);
  Add(m, 1, MergeSquare(0, 0, 1));
  Add(m, 2, MergeSquare(1, 0, 1));
  // An answer of 0 names no polygon and cancels the run.
  m.SetIdChooser([](const std::vector<int>&) { return 0; });
  EXPECT_EQ(m.Run(), 0);
  EXPECT_EQ(m.RingCount(), 0) << "the first pass's rings name arcs that are gone";
  std::vector<FPOINT> ring;
  EXPECT_EQ(m.GetRing(1, ring), 0);
  EXPECT_TRUE(ring.empty());
}

TEST(PolygonMerge, AreasInMapCoordinatesAreSquareMetres) {
  // Two tiny squares of 0.00001 degrees (about 1 m): in degrees their area would count as degenerate.
  PolygonMerge m(3, false, true);
  // Each square covers 1e-10 square degrees but roughly one square metre, so the unit decides
  // whether it survives.
  Add(m, 1, MergeSquare(139.0, 35.0, 0.00001));
  Add(m, 2, MergeSquare(139.00001, 35.0, 0.00001));
  ASSERT_EQ(m.Run(), 1);
  std::vector<FPOINT> ring;
  EXPECT_EQ(m.GetRing(1, ring), 1);
  EXPECT_EQ(DistinctPoints(ring).size(), 6u);

  PolygonMerge plain(3, false, false);
  Add(plain, 1, MergeSquare(139.0, 35.0, 0.00001));
  Add(plain, 2, MergeSquare(139.00001, 35.0, 0.00001));
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(plain.Run(), 0) << "without map coordinates such rings are dropped as degenerate";
}

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "OrvTestUtil.h"
#include "orvlib/OrvCleanGrid.h"
#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvGridCells.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvProgress.h"

using namespace orvlib;
using orvtest::MakeLine;
using orvtest::ScopedEpsilon;

namespace {

struct CleanLine {
  std::int32_t id;
  std::vector<OrvPoint> points;
};

std::vector<CleanLine> Lines(const OrvLineLayer& layer) {
  std::vector<CleanLine> out;
  for (const OrvMapLine* line : layer.features) {
    CleanLine c{line->id, {}};
    for (std::int64_t i = 0; i < line->Count(); ++i) c.points.push_back(line->At(i));
    out.push_back(c);
  }
  return out;
}

double TotalLength(const OrvLineLayer& layer) {
  double sum = 0.0;
  for (const OrvMapLine* line : layer.features)
    for (std::int64_t i = 1; i < line->Count(); ++i)
      sum += std::hypot(line->At(i).x - line->At(i - 1).x, line->At(i).y - line->At(i - 1).y);
  return sum;
}

bool Same(const OrvPoint& a, const OrvPoint& b) { return a.x == b.x && a.y == b.y; }

// The output lines that end (either way round) at p.
int LinesEndingAt(const OrvLineLayer& layer, const OrvPoint& p) {
  int n = 0;
  for (const OrvMapLine* line : layer.features)
    n += Same(line->At(0), p) + Same(line->At(line->Count() - 1), p);
  return n;
}

class CancelAfter : public OrvProgressSink {
 public:
  explicit CancelAfter(int steps) : m_left(steps) {}
  void Begin(std::int32_t range) override { ranges.push_back(range); }
  bool Step(std::int32_t) override { return m_left-- > 0; }
  void End() override { ++ended; }
  std::vector<std::int32_t> ranges;
  int ended = 0;

 private:
  int m_left;
};


// A square frame and a lattice of lines inside it lying exactly on the borders of the cleaning grid's cells,
// at an offset where OrvEpsilon is large against the cell arithmetic; every line has 21 vertices, and a
// diagonal through the crossings and a second, backwards copy of one line join them.
std::vector<std::vector<OrvPoint>> CellBorderLattice(double x0, double y0, double size) {
  const int interior = 8, vertices = 21;
  const int lines = 4 + 2 * interior + 2;
  OrvBBox extent;
  extent.Set(x0, y0, size, size);
  OrvGridCells cells;
  cells.Setup(extent, OrvCleanSystemIS::GridSide(static_cast<std::int64_t>(lines) * vertices));
  auto line = [&](OrvPoint a, OrvPoint b) {
    std::vector<OrvPoint> pts;
    for (int i = 0; i < vertices; ++i) {
      const double t = i / (vertices - 1.0);
      pts.push_back(i == vertices - 1 ? b : OrvPoint{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
    }
    return pts;
  };
  const double x1 = x0 + size, y1 = y0 + size;
  std::vector<std::vector<OrvPoint>> out = {line({x0, y0}, {x1, y0}), line({x1, y0}, {x1, y1}),
                                            line({x1, y1}, {x0, y1}), line({x0, y1}, {x0, y0})};
  for (int k = 1; k <= interior; ++k) {
    const double bx = cells.originX + k * cells.cellWidth, by = cells.originY + k * cells.cellHeight;
    out.push_back(line({bx, y0}, {bx, y1}));
    out.push_back(line({x0, by}, {x1, by}));
  }
  const double bx = cells.originX + 3 * cells.cellWidth;
  out.push_back(line({bx, y1}, {bx, y0}));
  out.push_back(line({cells.originX + cells.cellWidth, cells.originY + cells.cellHeight},
                     {cells.originX + 8 * cells.cellWidth, cells.originY + 8 * cells.cellHeight}));
  return out;
}

// Enters the lines with ids 1, 2, ... in order.
void AddLines(OrvLineLayer& layer, const std::vector<std::vector<OrvPoint>>& input) {
  std::int32_t id = 0;
  for (const std::vector<OrvPoint>& pts : input) {
    OrvMapLine* l = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
    for (const OrvPoint& p : pts) l->AddPointKeepDuplicates(p.x, p.y);
    l->id = ++id;
    layer.Add(l);
  }
}

// The bits of every output line's id, vertex count and coordinates, in output order.
std::uint64_t CleanedFingerprint(const std::vector<std::vector<OrvPoint>>& input, std::int64_t* count) {
  OrvLineLayer layer;
  AddLines(layer, input);
  std::unique_ptr<OrvLineLayer> out = CleanLines(layer, 0.0, true);
  std::uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::uint64_t v) {
    for (int i = 0; i < 8; ++i) h = (h ^ ((v >> (8 * i)) & 0xff)) * 1099511628211ull;
  };
  for (const OrvMapLine* l : out->features) {
    mix(static_cast<std::uint64_t>(l->id));
    mix(static_cast<std::uint64_t>(l->Count()));
    for (std::int64_t i = 0; i < l->Count(); ++i) {
      mix(std::bit_cast<std::uint64_t>(l->At(i).x));
      mix(std::bit_cast<std::uint64_t>(l->At(i).y));
    }
  }
  *count = out->Count();
  return h;
}

}  // namespace

TEST(OrvCleanSystem, EndsMergeWithinTheToleranceSquare) {
  struct Case {
    double dx, dy;
    bool merged;
  };
  const double t = 0.5;
  const Case cases[] = {
      {0.9 * t, 0.9 * t, true},  // square test: the diagonal 1.27 t still merges
      {-0.9 * t, 0.9 * t, true},
      {t, 0.0, true},            // bounds included
      {1.01 * t, 0.0, false},
      {0.0, -1.01 * t, false},
  };
  for (const Case& c : cases) {
    ScopedEpsilon eps(OrvEpsilon);
    OrvLineLayer layer;
    MakeLine(layer, {{0, 0}, {10, 0}}, 1);
    MakeLine(layer, {{10 + c.dx, c.dy}, {20, 5}}, 2);
    OrvCleanSystemIS system(t, 16);
    ASSERT_TRUE(system.Build(layer, false));
    EXPECT_EQ(system.NodeCount(), c.merged ? 3 : 4) << c.dx << "," << c.dy;
  }
}

TEST(OrvCleanSystem, ToleranceZeroIsTheCoordinateMagnitude) {
  ScopedEpsilon eps(OrvEpsilon);
  struct Case {
    double gap;
    bool merged;
  };
  for (const Case c : {Case{1.3e-11, true}, Case{1.5e-11, false}}) {
    OrvLineLayer layer;
    MakeLine(layer, {{139, 35}, {139.5, 35.5}}, 1);
    MakeLine(layer, {{139.5 + c.gap, 35.5}, {140, 36}}, 2);
    OrvCleanSystemIS system(0.0, 16);
    ASSERT_TRUE(system.Build(layer, false));
    EXPECT_NEAR(system.Tolerance(), 1.4e-11, 1e-24);
    EXPECT_NEAR(OrvEpsilon, 1.4e-11, 1e-24);
    EXPECT_EQ(system.NodeCount(), c.merged ? 3 : 4) << c.gap;
  }
}

TEST(OrvCleanSystem, GridSideFollowsTheVertexCount) {
  struct Case {
    std::int64_t vertices;
    std::int32_t side;
  };
  for (const Case c : {Case{10000, 50}, Case{15, 1}, Case{3, 1}, Case{0, 1}, Case{16, 2}})
    EXPECT_EQ(OrvCleanSystemIS::GridSide(c.vertices), c.side) << c.vertices;

  ScopedEpsilon eps(OrvEpsilon);
  OrvLineLayer layer;
  for (int i = 0; i < 100; ++i) {
    OrvMapLine* line = layer.NewFeature(100);
    for (int k = 0; k < 100; ++k) line->AddPoint(k, i * 2.0 + (k % 2));
    line->id = i + 1;
    layer.Add(line);
  }
  OrvCleanSystemIS system(0.0, 64);
  ASSERT_TRUE(system.Build(layer, false));
  EXPECT_EQ(system.EdgeGrid().Columns(), 50);
  EXPECT_EQ(system.EdgeGrid().Rows(), 50);
  EXPECT_EQ(system.NodeGrid().Columns(), 50);
}

// All vertices on one vertical (or horizontal) line: the extent has no width, and the grid gets a single
// column instead of dividing by it.
TEST(OrvCleanSystem, ExtentWithoutWidthOrHeightCleans) {
  struct Case {
    bool vertical;
  };
  for (const Case c : {Case{true}, Case{false}}) {
    ScopedEpsilon eps(OrvEpsilon);
    auto at = [&](double along) { return c.vertical ? OrvPoint{5, along} : OrvPoint{along, 5}; };
    OrvLineLayer layer;
    for (int i = 0; i < 60; ++i) MakeLine(layer, {at(i), at(i + 1)}, i + 1);
    MakeLine(layer, {at(0.5), at(30.5)}, 100);  // overlaps the chain collinearly
    OrvCleanSystemIS system(0.0, 64);
    ASSERT_TRUE(system.Build(layer, true));
    EXPECT_EQ(c.vertical ? system.EdgeGrid().Columns() : system.EdgeGrid().Rows(), 1);
    EXPECT_EQ(c.vertical ? system.EdgeGrid().Rows() : system.EdgeGrid().Columns(), 5);
    std::unique_ptr<OrvLineLayer> out = system.CreateLayer();
    ASSERT_TRUE(out);
    EXPECT_NEAR(TotalLength(*out), 60.0, 1e-9);
    for (const OrvMapLine* line : out->features)
      for (std::int64_t i = 0; i < line->Count(); ++i) {
        EXPECT_TRUE(std::isfinite(line->At(i).x));
        EXPECT_EQ(c.vertical ? line->At(i).x : line->At(i).y, 5.0);
      }
  }
}

TEST(OrvCleanSystem, CrossingLinesMeetAtOneUnfixedNode) {
  ScopedEpsilon eps(OrvEpsilon);
  OrvLineLayer layer;
  MakeLine(layer, {{0, 0}, {10, 10}}, 1);
  MakeLine(layer, {{0, 10}, {10, 0}}, 2);
  std::unique_ptr<OrvLineLayer> out = CleanLines(layer, 0.0, true);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->Count(), 4);
  EXPECT_EQ(LinesEndingAt(*out, {5, 5}), 4);
  for (const CleanLine& l : Lines(*out)) {
    EXPECT_EQ(l.points.size(), 2u);
    // Each piece runs from an input end to the crossing (in the input's direction).
    EXPECT_TRUE(Same(l.points.back(), {5, 5}) || Same(l.points.front(), {5, 5}));
  }
  // The crossing node is no line end: with keep-ends off the pieces of one input still break there (four
  // edges meet), so the count stays.
  EXPECT_EQ(CleanLines(layer, 0.0, false)->Count(), 4);
}

TEST(OrvCleanSystem, TEndMovesOntoTheLineAndSplitsIt) {
  ScopedEpsilon eps(OrvEpsilon);
  OrvLineLayer layer;
  MakeLine(layer, {{0, 0}, {10, 0}}, 1);
  MakeLine(layer, {{5, 5}, {5, 0.05}}, 2);
  std::unique_ptr<OrvLineLayer> out = CleanLines(layer, 0.1, true);
  ASSERT_TRUE(out);
  ASSERT_EQ(out->Count(), 3);
  EXPECT_EQ(LinesEndingAt(*out, {5, 0}), 3);
  for (const CleanLine& l : Lines(*out)) {
    if (l.id == 2) {
      EXPECT_TRUE(Same(l.points.front(), {5, 5}));
      EXPECT_TRUE(Same(l.points.back(), {5, 0}));
    }
  }
  EXPECT_NEAR(TotalLength(*out), 15.0, 1e-12);
}

TEST(OrvCleanSystem, RepeatedAndOverlappingLinesAreWrittenOnce) {
  struct Case {
    const char* what;
    std::vector<std::vector<OrvPoint>> lines;
    int count;
    double length;
    std::int32_t firstId;
  };
  const Case cases[] = {
      {"twice, same way", {{{0, 0}, {5, 1}, {10, 0}}, {{0, 0}, {5, 1}, {10, 0}}}, 1, 2 * std::hypot(5, 1), 1},
      {"twice, reversed", {{{0, 0}, {5, 1}, {10, 0}}, {{10, 0}, {5, 1}, {0, 0}}}, 1, 2 * std::hypot(5, 1), 1},
      {"collinear overlap", {{{0, 0}, {10, 0}}, {{5, 0}, {15, 0}}}, 3, 15.0, 1},
      {"one inside another", {{{0, 0}, {10, 0}}, {{2, 0}, {4, 0}}}, 3, 10.0, 1},
  };
  for (const Case& c : cases) {
    ScopedEpsilon eps(OrvEpsilon);
    OrvLineLayer layer;
    std::int32_t id = 1;
    for (const std::vector<OrvPoint>& pts : c.lines) {
      OrvMapLine* line = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
      for (const OrvPoint& p : pts) line->AddPoint(p.x, p.y);
      line->id = id++;
      layer.Add(line);
    }
    std::unique_ptr<OrvLineLayer> out = CleanLines(layer, 0.0, true);
    ASSERT_TRUE(out) << c.what;
    EXPECT_EQ(out->Count(), c.count) << c.what;
    EXPECT_NEAR(TotalLength(*out), c.length, 1e-12) << c.what;
    if (c.count == 1) {
      EXPECT_EQ(out->features[0]->id, c.firstId) << c.what;
    }
  }
}

TEST(OrvCleanSystem, KeepEndsDecidesWhereChainsBreak) {
  struct Case {
    const char* what;
    OrvPoint secondFrom, secondTo;
    bool keepEnds;
    int count;
  };
  const OrvPoint a{0, 0}, b{10, 0}, c{20, 5};
  const Case cases[] = {
      {"A-B, B-C kept", b, c, true, 2},
      {"A-B, B-C joined", b, c, false, 1},
      {"head to head", c, b, false, 2},
      {"head to head kept", c, b, true, 2},
  };
  for (const Case& k : cases) {
    ScopedEpsilon eps(OrvEpsilon);
    OrvLineLayer layer;
    MakeLine(layer, {a, b}, 1);
    MakeLine(layer, {k.secondFrom, k.secondTo}, 2);
    std::unique_ptr<OrvLineLayer> out = CleanLines(layer, 0.0, k.keepEnds);
    ASSERT_TRUE(out) << k.what;
    ASSERT_EQ(out->Count(), k.count) << k.what;
    if (k.count == 1) {
      const CleanLine l = Lines(*out)[0];
      EXPECT_EQ(l.id, 1) << k.what;
      ASSERT_EQ(l.points.size(), 3u);
      EXPECT_TRUE(Same(l.points[0], a) && Same(l.points[1], b) && Same(l.points[2], c)) << k.what;
    }
  }
}

TEST(OrvCleanSystem, IsolatedRingIsOneClosedLine) {
  struct Case {
    bool keepEnds;
    OrvPoint start;
  };
  // A far line of twelve vertices makes the grid 2 x 2, so that the ring's first vertex (200, 200) is not
  // the first of its nodes in grid order.
  for (const Case c : {Case{true, {200, 200}}, Case{false, {0, 0}}}) {
    ScopedEpsilon eps(OrvEpsilon);
    OrvLineLayer layer;
    MakeLine(layer, {{200, 200}, {200, 0}, {0, 0}, {0, 200}, {200, 200}}, 4);
    OrvMapLine* far = layer.NewFeature(12);
    for (int i = 0; i < 12; ++i) far->AddPoint(240 + i, 240 + (i % 2));
    far->id = 9;
    layer.Add(far);
    OrvCleanSystemIS system(0.0, 64);
    system.SetKeepEnds(c.keepEnds);
    ASSERT_TRUE(system.Build(layer, true));
    ASSERT_EQ(system.NodeGrid().Columns(), 2);
    std::unique_ptr<OrvLineLayer> out = system.CreateLayer();
    ASSERT_EQ(out->Count(), 2);
    const CleanLine l = Lines(*out)[0].id == 4 ? Lines(*out)[0] : Lines(*out)[1];
    EXPECT_EQ(l.id, 4);
    ASSERT_EQ(l.points.size(), 5u);
    EXPECT_TRUE(Same(l.points.front(), l.points.back()));
    EXPECT_TRUE(Same(l.points.front(), c.start)) << c.keepEnds;
  }
}

TEST(OrvCleanSystem, EmptyAndShortLinesGiveNoEdges) {
  ScopedEpsilon eps(OrvEpsilon);
  OrvLineLayer empty;
  std::unique_ptr<OrvLineLayer> out = CleanLines(empty, 0.0, true);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Count(), 0);

  OrvLineLayer layer;
  MakeLine(layer, {{3, 3}}, 1);
  MakeLine(layer, {{1, 1}, {1, 1}}, 2);
  out = CleanLines(layer, 0.0, true);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Count(), 0);
}

TEST(OrvCleanSystem, CancelGivesNoLayer) {
  ScopedEpsilon eps(OrvEpsilon);
  OrvLineLayer layer;
  MakeLine(layer, {{0, 0}, {10, 10}}, 1);
  MakeLine(layer, {{0, 10}, {10, 0}}, 2);
  struct Case {
    int steps;  // steps before the cancel
    bool cleaned;
  };
  // One column: the snapping pass takes step 1, the crossing pass step 2.
  for (const Case c : {Case{0, false}, Case{1, false}, Case{2, true}}) {
    CancelAfter sink(c.steps);
    OrvProgressScope scope(&sink);
    std::unique_ptr<OrvLineLayer> out = CleanLines(layer, 0.0, true);
    EXPECT_EQ(out != nullptr, c.cleaned) << c.steps;
    EXPECT_EQ(sink.ranges, std::vector<std::int32_t>(c.cleaned ? 2 : (c.steps + 1), 1)) << c.steps;
    EXPECT_EQ(sink.ended, static_cast<int>(sink.ranges.size()));
  }
  EXPECT_EQ(CurrentProgressSink(), nullptr);
}

TEST(OrvCleanSystem, SnapsThatMeetWriteNoLineWithoutLength) {
  // One self-crossing line whose nodes the snapping pass moves onto the same spot: the edge between two such
  // nodes has no length left, and no output line may consist of it.
  const double q = 1.0 / 32.0;
  const std::vector<OrvPoint> pts = {{-11 * q, 3 * q}, {20 * q, 5 * q}, {-4, 30 * q}, {90 * q, 5 * q},
                                     {-4, 5 * q},      {5 * q, -4},     {5 * q, 120 * q}};
  for (const bool keepEnds : {false, true}) {
    SCOPED_TRACE(keepEnds);
    ScopedEpsilon eps(OrvEpsilon);
    OrvLineLayer layer;
    OrvMapLine* line = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
    for (const OrvPoint& p : pts) line->AddPointKeepDuplicates(p.x, p.y);
    line->id = 1;
    layer.Add(line);
    OrvCleanSystemIS system(0.5, 16);
    system.SetKeepEnds(keepEnds);
    ASSERT_TRUE(system.Build(layer, true));
    double live = 0.0;
    int edges = 0;
    struct Live : SCTabSimpleProc<OrvCSEdge> {
      double* sum;
      int* count;
      bool Apply(OrvCSEdge* e) override {
        if (e->deleted) return false;
        *sum += std::hypot(e->to->x - e->from->x, e->to->y - e->from->y);
        ++*count;
        return false;
      }
    } proc;
    proc.sum = &live;
    proc.count = &edges;
    system.EdgeGrid().ForEach(proc);
    std::unique_ptr<OrvLineLayer> out = system.CreateLayer();
    ASSERT_TRUE(out);
    ASSERT_GT(out->Count(), 0);
    for (const CleanLine& l : Lines(*out)) {
      ASSERT_GE(l.points.size(), 2u);
      EXPECT_FALSE(std::all_of(l.points.begin(), l.points.end(), [&](const OrvPoint& p) { return Same(p, l.points[0]); }));
    }
    EXPECT_NEAR(TotalLength(*out), live, 1e-12);
  }
}

// The crossing pass of a cleaning, counting its visits; past the cap it lets the walk run out unworked.
class CappedCrossing : public SCTabSimpleProc<OrvCSEdge> {
 public:
  CappedCrossing(OrvCleanSystemIS& system, std::int64_t cap) : m_cross(system, system.NextStamp()), m_cap(cap) {}
  bool Apply(OrvCSEdge* e) override { return ++visits > m_cap || m_cross.Apply(e); }
  std::int64_t visits = 0;

 private:
  CrossEdgeProc m_cross;
  std::int64_t m_cap;
};

// Lines (from fuzzing) where the crossing pass takes a crossing to a node off the edge, the bent edge
// crosses again by the old one and is split back onto it: the pass traded two sides of a triangle without
// end. It ends now, and every live edge is written once.
TEST(OrvCleanSystem, CrossingsTakenToNodesOffTheEdgeEnd) {
  const std::vector<std::vector<std::pair<int, int>>> input = {
      {{-128, -128}, {-128, 11}, {11, 11}, {-128, -128}, {-128, 127}, {111, -128}, {80, 120}, {78, 78}, {78, 78}},
      {{0, -128}, {0, -67}, {120, -29}, {-33, -33}, {-29, -20}, {-31, 120}, {0, 0}, {-13, -13}},
      {{11, 11}, {11, 11}, {11, 11}, {-50, -120}, {-128, -128}, {-128, -79}, {-80, -33}, {-33, 92}, {92, 92}},
      {{92, 92}, {92, 92}, {92, 92}, {76, -128}, {-128, -128}, {127, 111}},
      {{80, 120}, {78, 78}},
      {{78, 78}, {0, -128}, {0, -67}, {120, -29}, {-33, -33}, {-29, -20}, {-31, 120}, {0, 0}},
      {{-13, -33}, {-12, -7}, {-16, -27}, {0, -33}, {-23, -18}},
      {{-122, -122}, {20, 5}, {5, -128}}};
  for (const bool keepEnds : {true, false}) {
    SCOPED_TRACE(keepEnds);
    ScopedEpsilon eps(OrvEpsilon);
    std::vector<std::vector<OrvPoint>> lines;
    for (const auto& pts : input) {
      lines.emplace_back();
      for (const auto& [x, y] : pts) lines.back().push_back({x / 32.0, y / 32.0});
    }
    OrvLineLayer layer;
    AddLines(layer, lines);
    OrvCleanSystemIS system(0.5, 16);
    system.SetKeepEnds(keepEnds);
    ASSERT_TRUE(system.Build(layer, false));
    ASSERT_TRUE(system.SnapNodesToEdges());
    CappedCrossing crossing(system, 10000);
    system.EdgeGrid().Walk(crossing);
    ASSERT_LE(crossing.visits, 10000);
    system.MakeNetwork();
    struct Live : SCTabSimpleProc<OrvCSEdge> {
      std::vector<OrvCSEdge*> edges;
      bool Apply(OrvCSEdge* e) override {
        if (!e->deleted && std::find(edges.begin(), edges.end(), e) == edges.end()) edges.push_back(e);
        return false;
      }
    } live;
    system.EdgeGrid().ForEach(live);
    double length = 0.0;
    for (const OrvCSEdge* e : live.edges) length += std::hypot(e->to->x - e->from->x, e->to->y - e->from->y);
    std::unique_ptr<OrvLineLayer> out = system.CreateLayer();
    ASSERT_TRUE(out);
    for (const OrvCSEdge* e : live.edges) EXPECT_EQ(e->mark, 1);
    EXPECT_NEAR(TotalLength(*out), length, 1e-12);
    EXPECT_TRUE(CleanLines(layer, 0.5, keepEnds));
  }
}

// Crossings taken to nodes off the edges where the edge between one pair of nodes is replaced, made again and
// replaced once more: the crossing pass still splits it the second time, and (3, 1) stays the junction of
// three lines it was before the pass was bounded.
TEST(OrvCleanSystem, EdgeMadeAgainOnceIsSplitAgain) {
  const std::vector<std::vector<OrvPoint>> input = {{{2, 0}, {3, 0}, {0, 0}},
                                                    {{4, 3}, {3, 0}, {2, 3}, {3, 2}, {2, 0}},
                                                    {{1, 0}, {3, 1}, {3, 0}},
                                                    {{4, 0}, {0, 2}, {1, 4}, {2, 0}},
                                                    {{0, 4}, {2, 0}}};
  ScopedEpsilon eps(OrvEpsilon);
  OrvLineLayer layer;
  AddLines(layer, input);
  std::unique_ptr<OrvLineLayer> out = CleanLines(layer, 0.3, false);
  ASSERT_TRUE(out);
  EXPECT_EQ(out->Count(), 24);
  EXPECT_EQ(LinesEndingAt(*out, {3, 1}), 3);
}

// Lines on the cells' borders, crossings on them and more nodes than vertices (the node records run into a
// second block): the cleaning gives what it gave before its storage was reworked, bit for bit and in the
// same order (fingerprints taken from that version), here and where the coordinates are large.
TEST(OrvCleanSystem, LatticeOnCellBordersCleansAsBefore) {
  struct Case {
    double x0, y0, size;
    std::int64_t lines;
    std::uint64_t fingerprint;
  };
  for (const Case& c : {Case{0.0, 0.0, 100.0, 187, 0xf12f66fc29ee6f88ull},
                        Case{139.5, 35.5, 0.25, 187, 0x0d0dfe28bfd638f6ull},
                        Case{-3.2e6, 4.1e6, 9000.0, 187, 0x2f3aa946b5a98acdull}}) {
    SCOPED_TRACE(c.x0);
    ScopedEpsilon eps(OrvEpsilon);
    std::int64_t count = 0;
    EXPECT_EQ(CleanedFingerprint(CellBorderLattice(c.x0, c.y0, c.size), &count), c.fingerprint);
    EXPECT_EQ(count, c.lines);
  }
}

// The storage under the cleaning: records found again by number across blocks (also in a block large
// enough to be mapped apart), a table found again after growing, and box minima and maxima equal to the
// library's, NaN included.
TEST(OrvCleanGrid, StorageFindsWhatItHoldsAndMinMaxFollowTheLibrary) {
  struct Rec {
    double v[5];
  };
  for (const std::int64_t reserve : {std::int64_t{0}, std::int64_t{1000000}}) {
    SCOPED_TRACE(reserve);
    OrvCSPool<Rec> pool(3);
    pool.Reserve(reserve);
    std::vector<Rec*> taken;
    for (int i = 0; i < 1000; ++i) {
      taken.push_back(pool.Take());
      taken.back()->v[0] = i;
    }
    EXPECT_EQ(pool.BlockCount(), reserve > 0 ? 1u : 9u);
    for (int i = 0; i < 1000; ++i) {
      ASSERT_EQ(pool.At(i), taken[static_cast<std::size_t>(i)]) << i;
      EXPECT_EQ(pool.At(i)->v[0], i);
    }
  }

  struct Same {
    std::size_t operator()(std::uint32_t k) const { return k * 2654435761u; }
  };
  for (const std::size_t reserve : {std::size_t{0}, std::size_t{3000000}}) {
    SCOPED_TRACE(reserve);
    OrvCSFlatMap<std::uint32_t, std::uint32_t, Same> map;
    map.Reserve(reserve);
    for (std::uint32_t k = 0; k < 20000; ++k) map[k * 7] = k + 1;
    for (std::uint32_t k = 0; k < 20000; ++k) {
      const std::uint32_t* v = map.Find(k * 7);
      ASSERT_TRUE(v) << k;
      EXPECT_EQ(*v, k + 1);
    }
    EXPECT_FALSE(map.Find(3));
  }

  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  const double values[] = {0.0, -0.0, 1.0, -1.0, 1e-310, inf, -inf, nan, 139.5};
  auto same = [](double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; };
  for (const double a : values)
    for (const double b : values) {
      EXPECT_TRUE(same(OrvCSMin(a, b), std::fmin(a, b))) << a << " " << b;
      EXPECT_TRUE(same(OrvCSMax(a, b), std::fmax(a, b))) << a << " " << b;
    }
}

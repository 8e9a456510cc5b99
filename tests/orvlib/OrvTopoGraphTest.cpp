/*
 * Builds small line networks and polygon pairs by hand and checks the faces, holes and labels that
 * come out. Most cases sit in one table: each has a function that builds its input, runs it and
 * condenses the result into an Outcome, which a common loop compares with the expected numbers.
 * Input layers are released to PolygonizeLines, so a test that looks at a line afterwards needs a
 * pointer taken earlier. Areas carry a sign throughout: clockwise rings are positive, holes
 * negative. Separate tests cover trace order, snapping of ends, merging and degenerate lines.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "OrvTestUtil.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvTopoGraph.h"

using namespace orvlib;
using orvtest::MakeLine;

namespace {

// A clockwise square ring as one closed line.
void SquareRing(OrvLineLayer& lines, double x0, double y0, double size, int id = 1) {
  const double x1 = x0 + size, y1 = y0 + size;
  MakeLine(lines, {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}}, id);
}

// The id is what the enclosing face takes as its polygon's id, so each test can tell its faces
// apart.
void Label(OrvPointLayer& labels, double x, double y, int id) {
  OrvMapPoint* p = labels.NewFeature(1);
  p->SetPosition(x, y);
  p->id = id;
  labels.Add(p);
}

// Holes are added, not subtracted, because their signed area is already negative: a 10 by 10
// square with a 3 by 3 hole gives 100 - 9 = 91.
double RingArea(const OrvMapPolygon& p) {
  double a = p.SignedArea();
  for (const OrvMapPolygon* h : p.holes) a += h->SignedArea();
  return a;
}

// What a graph holds after Build, in face id order.
struct OuterFace {
  std::int32_t polygonId;
  double area;  // outer ring plus holes
  std::size_t holes;
  std::size_t labels;
  bool operator==(const OuterFace& o) const {
    // Areas come from sums of products and get a small tolerance; ids and counts must match
    // exactly.
    return polygonId == o.polygonId && std::fabs(area - o.area) < 1e-9 && holes == o.holes && labels == o.labels;
  }
  // GoogleTest finds this function by argument lookup and uses it to print readable faces when a
  // comparison of the vectors fails.
  friend void PrintTo(const OuterFace& f, std::ostream* os) {
    *os << "{id " << f.polygonId << " area " << f.area << " holes " << f.holes << " labels " << f.labels << "}";
  }
};

// The defaults are also the expectation for parts a case does not use: intersection cases leave
// the graph's counts at 0, and graph cases leave count at -1.
struct Outcome {
  std::vector<OuterFace> outer;
  int outsideFaces = 0;  // id 0
  int nestedHoles = 0;   // negative id with a face around it
  std::size_t removedEdges = 0;
  std::size_t polygons = 0;
  std::int32_t count = -1;  // what an intersection handed on, -1 when none was run
};


Outcome SummariseFaces(OrvPTopoGraph& g) {
  Outcome o;
  for (const auto& [key, face] : g.Faces()) {
    const OrvMapPolygon* p = face->polygon;
    if (face->id == 0) ++o.outsideFaces;
    if (face->id < 0 && face->prevHole) ++o.nestedHoles;
    // Only faces with a valid, positive area are listed in full; the outside and hole rings have
    // negative areas and appear just in the counts.
    if (p && p->areaValid && p->area > 0.0) o.outer.push_back({p->id, RingArea(*p), p->holes.size(), p->labels.size()});
  }
  o.removedEdges = g.RemovedEdges().size();
  // Counts the rings of the outside and of holes too, so a single square already gives 2.
  o.polygons = static_cast<std::size_t>(g.Polygons().Count());
  return o;
}

// Gives a polygon its label by hand. labels and labelGenerated are filled in step, one flag for
// each label, before UpdateLabel runs. The point itself is held by the labels layer, which
// therefore has to outlive the polygon's use.
OrvMapPolygon* SourceSquare(OrvPolygonLayer& layer, OrvPointLayer& labels, double x0, double y0, double size, int id,
                            double lx, double ly) {
  OrvMapPolygon* p = orvtest::MakeSquare(layer, x0, y0, size, true, id);
  OrvMapPoint* label = labels.NewFeature(1);
  label->SetPosition(lx, ly);
  label->id = id;
  labels.Add(label);
  p->labels.push_back(label);
  p->labelGenerated.push_back(false);
  p->UpdateLabel(true);
  return p;
}

class CountSink : public CLIPPolygonProc {
 public:
  // Keeps numbers instead of the polygon, so the results can be read after the call that produced
  // them.
  void Apply(OrvMapPolygon& polygon, std::int32_t id) override {
    areas.push_back(RingArea(polygon));
    ids.push_back(id);
  }
  std::vector<double> areas;
  std::vector<std::int32_t> ids;
};

// The members after run follow the order in which the table rows are written, so a new one in the
// middle would shift the meaning of the bare numbers.
struct TopoCase {
  const char* name;
  std::function<Outcome()> run;
  std::vector<OuterFace> outer;
  int outsideFaces;
  int nestedHoles;
  std::size_t removedEdges;
  std::size_t polygons;
  std::int32_t count;
};

// Lines and label points through PolygonizeLines.
std::function<Outcome()> Lines(std::function<void(OrvLineLayer&, OrvPointLayer&)> build) {
  // The builder is captured by value, since the returned function runs later, when the table is
  // walked.
  return [build] {
    auto lines = std::make_unique<OrvLineLayer>();
    auto labels = std::make_unique<OrvPointLayer>();
    build(*lines, *labels);
    std::unique_ptr<OrvPTopoGraph> g = PolygonizeLines(lines.release(), labels.release(), true);
    // Summarised while g is still alive; the Outcome holds only plain values and outlives the
    // graph.
    return SummariseFaces(*g);
  };
}

constexpr std::int32_t kNoId = OrvPTopoPolygon::kNoId;

TEST(OrvTopoGraph, FacesHolesBridgesAndLabels) {
  // The numbers after the faces are outside faces, nested holes, removed edges, polygons and
  // intersection count. "1, 0, 0, 2, -1" is one outside, no hole, nothing removed, two rings and
  // no intersection run.
  const std::vector<TopoCase> cases = {
      {"one closed ring: an outer face and the outside", Lines([](OrvLineLayer& l, OrvPointLayer&) {
         SquareRing(l, 0, 0, 1);
       }),
       {{kNoId, 1.0, 0, 0}}, 1, 0, 0, 2, -1},
      {"square of four lines with a label", Lines([](OrvLineLayer& l, OrvPointLayer& p) {
         // The lines share only their end points, and those joints are what closes the ring.
         MakeLine(l, {{0, 0}, {1, 0}});
         MakeLine(l, {{1, 0}, {1, 1}});
         MakeLine(l, {{1, 1}, {0, 1}});
         MakeLine(l, {{0, 1}, {0, 0}});
         Label(p, 0.5, 0.5, 7);
       }),
       {{7, 1.0, 0, 1}}, 1, 0, 0, 2, -1},
      {"dangle off a corner is pruned", Lines([](OrvLineLayer& l, OrvPointLayer&) {
         SquareRing(l, 0, 0, 1);
         // The line has three vertices but is a single edge, so one removed edge is expected.
         MakeLine(l, {{1, 1}, {2, 2}, {3, 2}});
       }),
       {{kNoId, 1.0, 0, 0}}, 1, 0, 1, 2, -1},
      {"island: the inner ring's outside is a hole of the outer face", Lines([](OrvLineLayer& l, OrvPointLayer& p) {
         // 100 - 9 = 91 for the outer face. Each of the two rings is traced on both sides, which
         // makes four polygons.
         SquareRing(l, 0, 0, 10);
         SquareRing(l, 3, 3, 3);
         Label(p, 1, 1, 1);
         Label(p, 4, 4, 2);
       }),
       {{1, 91.0, 1, 1}, {2, 9.0, 0, 1}}, 1, 1, 0, 4, -1},
      {"two islands chained as holes of one face", Lines([](OrvLineLayer& l, OrvPointLayer&) {
         // 100 - 4 - 9 = 87, with both islands counted as holes of the same face.
         SquareRing(l, 0, 0, 10);
         SquareRing(l, 1, 1, 2);
         SquareRing(l, 6, 6, 3);
       }),
       {{kNoId, 87.0, 2, 0}, {kNoId, 4.0, 0, 0}, {kNoId, 9.0, 0, 0}}, 1, 2, 0, 6, -1},
      {"bridge to an island is cut away", Lines([](OrvLineLayer& l, OrvPointLayer&) {
         // Both rings are split into two lines so that the bridge ends at (10, 10) and (6, 6) fall
         // on line ends. Once the bridge is gone the inner ring is an ordinary hole: 100 - 4 = 96.
         MakeLine(l, {{0, 0}, {0, 10}, {10, 10}});
         MakeLine(l, {{10, 10}, {10, 0}, {0, 0}});
         MakeLine(l, {{4, 4}, {4, 6}, {6, 6}});
         MakeLine(l, {{6, 6}, {6, 4}, {4, 4}});
         // Met halfway round the outer ring, so the walk leaves over the bridge and comes back.
         MakeLine(l, {{10, 10}, {6, 6}});
       }),
       {{kNoId, 96.0, 1, 0}, {kNoId, 4.0, 0, 0}}, 1, 1, 1, 4, -1},
      {"three deep: each hole goes to the innermost face", Lines([](OrvLineLayer& l, OrvPointLayer& p) {
         // Innermost first, so its outside meets both enclosing faces before either has a hole.
         SquareRing(l, 4, 4, 4);
         // Each face loses only the square directly inside it: 64 - 16 = 48 and 144 - 64 = 80, not
         // 144 - 64 - 16.
         SquareRing(l, 2, 2, 8);
         SquareRing(l, 0, 0, 12);
         Label(p, 1, 1, 1);
         Label(p, 3, 3, 2);
         Label(p, 6, 6, 3);
       }),
       {{3, 16.0, 0, 1}, {2, 48.0, 1, 1}, {1, 80.0, 1, 1}}, 1, 2, 0, 6, -1},
      {"two labels in one face: the later one names it", Lines([](OrvLineLayer& l, OrvPointLayer& p) {
         SquareRing(l, 0, 0, 4);
         Label(p, 1, 1, 5);
         Label(p, 3, 3, 9);
         Label(p, 8, 8, 11);  // in no face
       }),
       {{9, 16.0, 0, 2}}, 1, 0, 0, 2, -1},
      {"overlap of two sources of different ids", [] {
         // The squares share the 5 by 5 corner, leaving 100 - 25 = 75 for each. The shared face
         // counts two labels although neither label point lies in it, so it gets them from its
         // sources.
         OrvPolygonLayer src;
         OrvPointLayer srcLabels;
         std::vector<OrvMapPolygon*> list = {SourceSquare(src, srcLabels, 0, 0, 10, 10, 1, 1),
                                             SourceSquare(src, srcLabels, 5, 5, 10, 20, 14, 14)};
         std::unique_ptr<OrvPTopoGraph> g = PolygonizePolygons(list, 0.0);
         return SummariseFaces(*g);
       },
       {{10, 75.0, 0, 1}, {10 + 0x70000000, 25.0, 0, 2}, {20, 75.0, 0, 1}}, 1, 0, 0, 4, -1},
      {"intersection of an overlapping pair", [] {
         // The common part runs from 5 to 10 on both axes, area 25, and is handed on under the id
         // of the first polygon.
         OrvPolygonLayer src;
         OrvMapPolygon* a = orvtest::MakeSquare(src, 0, 0, 10, true, 3);
         OrvMapPolygon* b = orvtest::MakeSquare(src, 5, 5, 10, true, 4);
         CountSink sink;
         Outcome o;
         o.count = IntersectPolygonPair(*a, *b, 0.0, sink);
         for (std::size_t i = 0; i < sink.areas.size(); ++i)
           o.outer.push_back({sink.ids[i], sink.areas[i], 0, 0});
         return o;
       },
       {{3, 25.0, 0, 0}}, 0, 0, 0, 0, 1},
      {"intersection of a disjoint pair", [] {
         OrvPolygonLayer src;
         OrvMapPolygon* a = orvtest::MakeSquare(src, 0, 0, 1, true, 3);
         OrvMapPolygon* b = orvtest::MakeSquare(src, 5, 5, 1, true, 4);
         CountSink sink;
         Outcome o;
         o.count = IntersectPolygonPair(*a, *b, 0.0, sink);
         return o;
       },
       {}, 0, 0, 0, 0, 0},
      {"a polygon inside the other comes whole and clockwise, either way round", [] {
         OrvPolygonLayer src;
         // Built counterclockwise on purpose: the expected area is +9, so the ring must come out
         // turned round.
         OrvMapPolygon* a = orvtest::MakeSquare(src, 2, 2, 3, false, 3);
         OrvMapPolygon* b = orvtest::MakeSquare(src, 0, 0, 10, true, 4);
         CountSink sink;
         Outcome o;
         o.count = IntersectPolygonPair(*a, *b, 0.0, sink) + IntersectPolygonPair(*b, *a, 0.0, sink);
         for (std::size_t i = 0; i < sink.areas.size(); ++i) o.outer.push_back({sink.ids[i], sink.areas[i], 0, 0});
         return o;
       },
       {{3, 9.0, 0, 0}, {4, 9.0, 0, 0}}, 0, 0, 0, 0, 2},
      {"a hole of the outer polygon inside the inner one is cut out", [] {
         OrvPolygonLayer src;
         OrvMapPolygon* a = orvtest::MakeSquare(src, 2, 2, 6, true, 3);
         OrvMapPolygon* b = orvtest::MakeSquare(src, 0, 0, 10, true, 4);
         // The hole from 4 to 5 lies wholly within the inner square, so the result is 36 - 1 = 35.
         b->AddHole(orvtest::MakeSquare(src, 4, 4, 1, false, 5), false);
         CountSink sink;
         Outcome o;
         o.count = IntersectPolygonPair(*a, *b, 0.0, sink);
         for (std::size_t i = 0; i < sink.areas.size(); ++i) o.outer.push_back({sink.ids[i], sink.areas[i], 0, 0});
         return o;
       },
       {{3, 35.0, 0, 0}}, 0, 0, 0, 0, 1},
      {"a ring crossing itself inside the other gives its two lobes", [] {
         OrvPolygonLayer src;
         // The ring crosses itself at (4, 4). Each lobe is a triangle with base 4 and height 2,
         // area 4. The two halves run in opposite directions, yet both are expected with a
         // positive area.
         OrvMapPolygon* a = orvtest::MakeRing(src, {{2, 2}, {6, 6}, {6, 2}, {2, 6}, {2, 2}}, 3);
         OrvMapPolygon* b = orvtest::MakeSquare(src, 0, 0, 10, true, 4);
         CountSink sink;
         Outcome o;
         o.count = IntersectPolygonPair(*a, *b, 0.0, sink);
         for (std::size_t i = 0; i < sink.areas.size(); ++i) o.outer.push_back({sink.ids[i], sink.areas[i], 0, 0});
         return o;
       },
       {{3, 4.0, 0, 0}, {3, 4.0, 0, 0}}, 0, 0, 0, 0, 2},
  };
  for (const TopoCase& c : cases) {
    // Adds the case's name to each failure below, which would otherwise show only the loop's line.
    SCOPED_TRACE(c.name);
    const Outcome o = c.run();
    // The faces are compared in order, so the rows above must list them by ascending face id.
    EXPECT_EQ(o.outer, c.outer);
    EXPECT_EQ(o.outsideFaces, c.outsideFaces);
    EXPECT_EQ(o.nestedHoles, c.nestedHoles);
    EXPECT_EQ(o.removedEdges, c.removedEdges);
    EXPECT_EQ(o.polygons, c.polygons);
    EXPECT_EQ(o.count, c.count);
  }
}

TEST(OrvTopoGraph, FourLinesTraceTheOutsideFirst) {
  auto lines = std::make_unique<OrvLineLayer>();
  MakeLine(*lines, {{0, 0}, {1, 0}});
  MakeLine(*lines, {{1, 0}, {1, 1}});
  MakeLine(*lines, {{1, 1}, {0, 1}});
  MakeLine(*lines, {{0, 1}, {0, 0}});
  std::unique_ptr<OrvPTopoGraph> g = PolygonizeLines(lines.release(), nullptr, true);
  ASSERT_EQ(g->Faces().size(), 2u);
  // Faces are keyed from 1 in the order they were traced. The first is the outside and has id 0
  // with a negative area; the second keeps its key as its id.
  const OrvPTopoPolygon& first = *g->Faces().at(1);
  const OrvPTopoPolygon& second = *g->Faces().at(2);
  EXPECT_EQ(first.id, 0);
  EXPECT_LT(first.polygon->SignedArea(), 0.0);
  EXPECT_EQ(second.id, 2);
  EXPECT_DOUBLE_EQ(second.polygon->SignedArea(), 1.0);
  // Every live edge has the inside face on one side and the outside on the other.
  for (const auto& [id, e] : g->Edges()) {
    // Checked for null first, because two missing sides or a single one would make the comparison
    // below meaningless.
    ASSERT_TRUE(e->sideLeft && e->sideRight);
    EXPECT_NE(e->sideLeft, e->sideRight);
  }
}

TEST(OrvTopoGraph, LineEndsSnapOntoNodes) {
  auto lines = std::make_unique<OrvLineLayer>();
  MakeLine(*lines, {{0, 0}, {0, 1}, {1, 1}});
  // The last vertex misses (0, 0) by 1e-15. It must join that node, leaving two nodes instead of
  // three.
  OrvMapLine* second = MakeLine(*lines, {{1, 1}, {1, 0}, {1e-15, 0}});
  std::unique_ptr<OrvPTopoGraph> g = PolygonizeLines(lines.release(), nullptr, true);
  EXPECT_EQ(g->NodeCount(), 2u);
  // An exact comparison: the vertex stored in the input line is itself moved onto the node.
  EXPECT_EQ(second->At(2).x, 0.0);
}

class SameId : public OrvPolygonCmp {
 public:
  // MergeFaces asks this about neighbouring faces; true means the edge between them can go.
  bool equal(const OrvMapPolygon& a, const OrvMapPolygon& b) override { return a.id == b.id; }
};

TEST(OrvTopoGraph, MergeFacesRemovesEdgesBetweenEqualFaces) {
  // Three unit squares in a row; the left two carry id 1, the right one id 2.
  auto lines = std::make_unique<OrvLineLayer>();
  // The outline is broken at x = 1 and x = 2, top and bottom, so the two dividing lines below meet
  // it at line ends.
  MakeLine(*lines, {{0, 0}, {0, 1}, {1, 1}});
  MakeLine(*lines, {{1, 1}, {2, 1}});
  MakeLine(*lines, {{2, 1}, {3, 1}, {3, 0}, {2, 0}});
  MakeLine(*lines, {{2, 0}, {1, 0}});
  MakeLine(*lines, {{1, 0}, {0, 0}});
  MakeLine(*lines, {{1, 0}, {1, 1}});
  MakeLine(*lines, {{2, 0}, {2, 1}});
  auto labels = std::make_unique<OrvPointLayer>();
  Label(*labels, 0.5, 0.5, 1);
  Label(*labels, 1.5, 0.5, 1);
  Label(*labels, 2.5, 0.5, 2);
  std::unique_ptr<OrvPTopoGraph> g = PolygonizeLines(lines.release(), labels.release(), true);
  // Confirms three separate faces before the merge, so the two found afterwards are due to it.
  ASSERT_EQ(SummariseFaces(*g).outer.size(), 3u);
  SameId cmp;
  OrvLineLayer boundary;
  g->MergeFaces(cmp, &boundary);
  // Only the divider at x = 1 lies between equal ids and ends up in the boundary layer; the one at
  // x = 2 separates 1 from 2 and stays.
  EXPECT_EQ(boundary.Count(), 1);
  EXPECT_EQ(boundary.features[0]->At(0).x, 1.0);
  // The merged face has area 1 + 1 = 2 and keeps the labels of both squares.
  const std::vector<OuterFace> expected = {{1, 2.0, 0, 2}, {2, 1.0, 0, 1}};
  EXPECT_EQ(SummariseFaces(*g).outer, expected);
}

TEST(OrvTopoGraph, DegenerateLinesAreIgnored) {
  // A vertical run of lines: the extent has no width, and no line encloses anything.
  auto lines = std::make_unique<OrvLineLayer>();
  MakeLine(*lines, {{5, 0}, {5, 1}});
  MakeLine(*lines, {{5, 1}, {5, 1}});
  MakeLine(*lines, {{5, 2}});
  std::unique_ptr<OrvPTopoGraph> g = PolygonizeLines(lines.release(), nullptr, true);
  EXPECT_TRUE(g->Faces().empty());
  EXPECT_EQ(g->Edges().size(), 0u);
  // Only the first line has any length and becomes an edge, which is then removed as a dangle. The
  // repeated point and the single vertex never become edges.
  EXPECT_EQ(g->RemovedEdges().size(), 1u);
}

}  // namespace

// The line graphs, distance tests, offset outlines and face filters behind the buffer command.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "orvlib/OrvAttrMap.h"
#include "orvlib/OrvBuffer.h"
#include "orvlib/OrvBufferFaces.h"
#include "orvlib/OrvDistance.h"
#include "orvlib/OrvFaceFilters.h"
#include "orvlib/OrvLineGraph.h"
#include "orvlib/OrvTestUtil.h"

using namespace orvlib;
using orvtest::MakeLine;

namespace {

std::vector<OrvPoint> OutlineVertices(const OrvMapLine& line) { return {line.Data(), line.Data() + line.Count()}; }

// The summed area of the kept faces (positive ids).
double BufferKeptArea(OrvPTopoGraph& graph) {
  double sum = 0.0;
  for (const auto& [id, face] : graph.Faces()) {
    const OrvMapPolygon* p = face->polygon;
    if (!p || p->id <= 0 || !(p->areaValid && p->area > 0.0)) continue;
    sum += p->area;
  }
  return sum;
}

}  // namespace

TEST(OrvLineGraph, EndsWithinEpsilonShareANodeAndChainsStopWhereTheyShould) {
  // Ends 0.5 OrvEpsilon apart: one node, the second end moved onto it.
  {
    OrvLineLayer layer;
    MakeLine(layer, {{0, 0}, {10, 0}}, 1);
    MakeLine(layer, {{10, 0}, {20, 5}}, 2);
    OrvLineGraph g;
    ASSERT_TRUE(g.Build(&layer, false));
    const double half = 0.5 * OrvEpsilon;
    layer.features[1]->SetPoint(0, 10 + half, 0);
    OrvLineGraph g2;
    g2.Build(&layer, false);
    EXPECT_EQ(g2.Nodes().size(), 3u);
    EXPECT_EQ(layer.features[1]->At(0).x, 10.0);
  }
  // Three lines at a node: no pass-through; a chain stops there.
  {
    OrvLineLayer layer;
    MakeLine(layer, {{0, 0}, {5, 0}}, 1);
    MakeLine(layer, {{5, 0}, {10, 0}}, 2);
    MakeLine(layer, {{5, 0}, {5, 5}}, 3);
    OrvLineGraph g;
    g.Build(&layer, false);
    OrvSiNode* mid = g.NodeAt(5, 0);
    EXPECT_FALSE(mid->IsPassThrough(false));
    OrvLineLayer out;
    OrvMapLine* chain = out.NewFeature(4);
    g.TraceChain(*chain, g.Edges().at(1).get(), g.NodeAt(0, 0), nullptr, nullptr, nullptr, false);
    EXPECT_EQ(chain->Count(), 2);
  }
  // Two edges through a node join undirected; head to head they stop a directed chain.
  {
    OrvLineLayer layer;
    MakeLine(layer, {{0, 0}, {5, 0}}, 7);
    MakeLine(layer, {{10, 0}, {5, 0}}, 8);
    OrvLineGraph g;
    g.Build(&layer, false);
    OrvLineLayer out;
    OrvMapLine* chain = out.NewFeature(4);
    g.TraceChain(*chain, g.Edges().at(1).get(), g.NodeAt(0, 0), nullptr, nullptr, nullptr, true);
    EXPECT_EQ(OutlineVertices(*chain), (std::vector<OrvPoint>{{0, 0}, {5, 0}}));
    for (auto& [id, e] : g.edges) e->used = false;
    g.TraceChain(*chain, g.Edges().at(1).get(), g.NodeAt(0, 0), nullptr, nullptr, nullptr, false);
    EXPECT_EQ(OutlineVertices(*chain), (std::vector<OrvPoint>{{0, 0}, {5, 0}, {10, 0}}));
    EXPECT_EQ(chain->id, 7);
  }
  // A 2-vertex line of no length is left out.
  {
    OrvLineLayer layer;
    MakeLine(layer, {{1, 1}, {1, 1}}, 1);
    OrvLineGraph g;
    g.Build(&layer, false);
    EXPECT_TRUE(g.Edges().empty());
  }
}

TEST(OrvLineGraph2, NodesJoinEndsAlsoAcrossACellBorder) {
  // Two ends half an epsilon apart on either side of the first column border must still share one node.
  OrvLineLayer layer;
  for (int i = 0; i < 40; ++i) MakeLine(layer, {{0.0 + i, 0}, {0.0 + i, 1000}}, i + 1);
  OrvMapLine* left = MakeLine(layer, {{10, 500}, {5, 600}}, 100);
  OrvMapLine* right = MakeLine(layer, {{30, 500}, {35, 600}}, 101);
  OrvLineGraph2 probe;
  probe.Build(&layer, false);
  ASSERT_GE(probe.Grid().columns, 2);
  const double border = probe.Grid().originX + probe.Grid().cellWidth;
  const double h = 0.25 * OrvEpsilon;
  left->SetPoint(0, border - h, 500);
  right->SetPoint(0, border + h, 500);
  ASSERT_NE(probe.Grid().Column(border - h), probe.Grid().Column(border + h));
  OrvLineGraph2 g;
  g.Build(&layer, false);
  ASSERT_EQ(g.Grid().cellWidth, probe.Grid().cellWidth);
  ASSERT_LT(std::fabs(h * 2), OrvEpsilon);
  const OrvCiNode* a = g.FindNode(border - h, 500);
  const OrvCiNode* b = g.FindNode(border + h, 500);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->edges.size(), 2u);

  // Three lines at a point, a closed line listed twice, a 2-vertex loop left out, an empty layer.
  OrvLineLayer small;
  MakeLine(small, {{0, 0}, {1, 0}}, 1);
  MakeLine(small, {{0, 0}, {0, 1}}, 2);
  MakeLine(small, {{0, 0}, {-1, -1}}, 3);
  MakeLine(small, {{5, 5}, {6, 5}, {6, 6}, {5, 5}}, 4);
  MakeLine(small, {{7, 7}, {7, 7}}, 5);
  OrvLineGraph2 s;
  s.Build(&small, false);
  EXPECT_EQ(s.FindNode(0, 0)->edges.size(), 3u);
  EXPECT_EQ(s.FindNode(5, 5)->edges.size(), 2u);
  EXPECT_EQ(s.EdgeList().size(), 4u);
  OrvLineLayer none;
  OrvLineGraph2 e;
  e.Build(&none, false);
  EXPECT_TRUE(e.EdgeList().empty());
  EXPECT_EQ(e.Grid().CellCount(), 1);
}

TEST(OrvDistance, NearTestsTable) {
  OrvLineLayer layer;
  OrvMapLine* seg = MakeLine(layer, {{0, 0}, {10, 0}}, 1);
  const double d = 2.0;
  struct Case {
    double x, y;
    int side;
    bool excludeEnds, startFree, endFree, near;
  };
  const Case cases[] = {
      {5, 0.99 * d, 0, false, false, false, true},   // beside the middle
      {5, 1.0 * d, 0, false, false, false, false},   // exactly at the distance
      {11, 0, 0, false, true, true, true},           // beyond a free end, caps kept
      {11, 0, 0, true, true, true, false},           // free end cap left out
      {11, 0, 0, true, false, false, true},          // the end joins another line
      {5, 0, 1, false, false, false, true},          // side 1 accepts the line itself
      {5, 1, 1, false, false, false, true},          // left
      {5, -1, 1, false, false, false, false},        // right is not left
      {5, -1, 2, false, false, false, true},
      {5, -1, 3, false, false, false, false},        // an unknown side fails
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsNearLine(c.x, c.y, *seg, d, c.side, c.excludeEnds, c.startFree, c.endFree), c.near)
        << c.x << "," << c.y << " side " << c.side << " exclude " << c.excludeEnds;
  EXPECT_FALSE(IsNearLine(5, 0, *seg, 0.0, 0, false, false, false)) << "distance 0 is never near";

  // A point inside a hole but near its ring is near; deep inside a big hole it is not.
  OrvPolygonLayer polygons;
  OrvMapPolygon* outer = orvtest::MakeSquare(polygons, 0, 0, 100, true, 1);
  OrvMapPolygon* hole = orvtest::MakeSquare(polygons, 20, 20, 60, false, 1);
  outer->AddHole(hole, true);
  polygons.Add(outer);
  EXPECT_TRUE(IsNearPolygon(21, 50, *outer, 2.0));
  EXPECT_FALSE(IsNearPolygon(50, 50, *outer, 2.0));
  EXPECT_TRUE(IsNearPolygon(10, 10, *outer, 0.5)) << "inside";
  EXPECT_TRUE(IsNearAnyPolygon(21, 50, polygons, 2.0));

  // Attribute distances: a record's text; none or no text is never near.
  OrvAttrMap map;
  map.SetFieldNames({"id", "dist"});
  map.Add(1, {"1", "3.5"});
  layer.SetAttrMap(&map);
  EXPECT_TRUE(IsNearLineByAttr(5, 3, *seg, 1, 0, false, false, false));
  EXPECT_FALSE(IsNearLineByAttr(5, 3.6, *seg, 1, 0, false, false, false));
  EXPECT_FALSE(IsNearLineByAttr(5, 1, *seg, 5, 0, false, false, false));

  OrvPointLayer points;
  EXPECT_EQ(NearestPointDistance(0, 0, points), DBL_MAX);
  OrvMapPoint* q = points.NewFeature(0);
  q->SetPosition(3, 4);
  q->id = 1;
  points.Add(q);
  EXPECT_DOUBLE_EQ(NearestPointDistance(0, 0, points), 5.0);
  points.SetAttrMap(&map);
  EXPECT_TRUE(IsNearAnyPointByAttr(3, 1, points, 1));
  EXPECT_FALSE(IsNearAnyPointByAttr(3, 0, points, 1));
}

TEST(OrvBuffer, OutlinesCapsAndJoins) {
  OrvLineLayer layer;
  OrvMapLine* seg = MakeLine(layer, {{0, 0}, {10, 0}}, 1);
  OrvLineLayer out;
  OrvMapLine* outline = OffsetOutline(*seg, 1.0, kBufferArcStep, 0, 0, out);
  const std::vector<OrvPoint> want{{0, 0}, {0, 1}, {10, 1}, {10, 0}, {10, -1}, {0, -1}, {0, 0}};
  ASSERT_EQ(outline->Count(), static_cast<std::int64_t>(want.size()));
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_NEAR(outline->At(static_cast<std::int64_t>(i)).x, want[i].x, 1e-12) << i;
    EXPECT_NEAR(outline->At(static_cast<std::int64_t>(i)).y, want[i].y, 1e-12) << i;
  }

  // A right turn: 8 arc points on the left (outer) side, the offsets' crossing on the right.
  OrvMapLine* turn = MakeLine(layer, {{0, 0}, {10, 0}, {10, -10}}, 2);
  OrvMapLine* round = OffsetOutline(*turn, 1.0, kBufferArcStep, 0, 1, out);
  int arc = 0;
  for (std::int64_t i = 0; i < round->Count(); ++i) {
    const OrvPoint p = round->At(i);
    const double r = std::hypot(p.x - 10, p.y);
    if (std::fabs(r - 1.0) < 1e-9 && p.x > 10 + 1e-9 && p.y > 1e-9) ++arc;
  }
  EXPECT_EQ(arc, 8);
  OrvMapLine* right = OffsetOutline(*turn, 1.0, kBufferArcStep, 0, 2, out);
  bool corner = false;
  for (std::int64_t i = 0; i < right->Count(); ++i)
    corner |= std::fabs(right->At(i).x - 9) < 1e-9 && std::fabs(right->At(i).y + 1) < 1e-9;
  EXPECT_TRUE(corner);
  OrvMapLine* mitre = OffsetOutline(*turn, 1.0, kBufferArcStep, 2, 1, out);
  bool mitred = false;
  for (std::int64_t i = 0; i < mitre->Count(); ++i)
    mitred |= std::fabs(mitre->At(i).x - 11) < 1e-9 && std::fabs(mitre->At(i).y - 1) < 1e-9;
  EXPECT_TRUE(mitred);

  // Style 1: both ends free, no caps; style 0: two caps of 19 vertices.
  OrvLineLayer single;
  MakeLine(single, {{0, 0}, {10, 0}}, 1);
  std::unique_ptr<OrvLineLayer> flat = BufferLines(single, 1.0, 1);
  EXPECT_EQ(flat->Count(), 1);
  std::unique_ptr<OrvLineLayer> capped = BufferLines(single, 1.0, 0);
  ASSERT_EQ(capped->Count(), 3);
  EXPECT_EQ(capped->features[1]->Count(), 19);
  EXPECT_EQ(capped->features[2]->Count(), 19);
  EXPECT_EQ(capped->features[1]->id, 2);

  // The attribute form skips a line whose distance is 0 or missing.
  OrvAttrMap map;
  map.SetFieldNames({"id", "dist"});
  map.Add(1, {"1", "0"});
  single.SetAttrMap(&map);
  EXPECT_EQ(BufferLinesByAttr(single, 1, 0)->Count(), 0);
  EXPECT_EQ(BufferLinesByAttr(single, 4, 0)->Count(), 0);
}

TEST(OrvBuffer, VerticesWhereTheLineGoesStraightOnChangeNothing) {
  // A straight line of two 100 m segments buffered by 10 m covers what the one-segment line covers.
  struct Case {
    std::vector<OrvPoint> line;
  };
  const Case cases[] = {
      {{{0, 0}, {200, 0}}},
      {{{0, 0}, {100, 0}, {200, 0}}},
      {{{0, 0}, {100, 1e-10}, {200, 0}}},   // nearly straight, bending right
      {{{0, 0}, {100, -1e-10}, {200, 0}}},  // nearly straight, bending left
      {{{0, 0}, {0, 100}, {0, 200}}},       // vertical
  };
  const double want = 200.0 * 20.0 + std::acos(-1.0) * 100.0;
  for (const Case& c : cases) {
    OrvLineLayer layer;
    OrvMapLine* line = layer.NewFeature(static_cast<std::uint32_t>(c.line.size()));
    for (const OrvPoint& p : c.line) line->AddPointKeepDuplicates(p.x, p.y);
    line->id = 1;
    layer.Add(line);
    std::unique_ptr<OrvPTopoGraph> g = BufferLineFaces(layer, 10.0, 0);
    ASSERT_TRUE(g);
    // The round ends are 36-gon halves: within 0.5% of the true circle.
    EXPECT_NEAR(BufferKeptArea(*g), want, want * 0.005) << c.line.size() << " vertices";
  }
}

TEST(OrvFaceFilters, KeepDropAndMerge) {
  // A face whose inner point lies exactly at the distance from the nearest point is dropped.
  OrvPointLayer points;
  OrvMapPoint* p = points.NewFeature(0);
  p->SetPosition(0, 0);
  points.Add(p);
  OrvPolygonLayer faces;
  OrvMapPolygon* face = orvtest::MakeSquare(faces, 2, -1, 2);
  face->UpdateLabel(true);
  const double at = std::hypot(face->labelX, face->labelY);
  OrvPTopoGraph::FaceMap map;
  auto topo = std::make_unique<OrvPTopoPolygon>();
  topo->polygon = face;
  map.emplace(1, std::move(topo));
  for (const double distance : {at, at + 1e-9}) {
    OrvPointLayer labels;
    PolyDelCkPnt filter(points, distance, labels);
    filter.apply(*map.begin());
    ASSERT_EQ(labels.Count(), 1);
    EXPECT_EQ(labels.features[0]->id, distance == at ? -1 : 1) << distance;
    EXPECT_EQ(face->id, distance == at ? -1 : 1);
  }
  // Two close points give one merged face; two far ones two.
  for (const double gap : {15.0, 30.0}) {
    OrvPointLayer two;
    for (const double x : {0.0, gap}) {
      OrvMapPoint* q = two.NewFeature(0);
      q->SetPosition(x, 0);
      q->id = 1;
      two.Add(q);
    }
    std::unique_ptr<OrvPTopoGraph> g = BufferPointFaces(two, 10.0);
    ASSERT_TRUE(g);
    int kept = 0;
    for (const auto& [id, f] : g->Faces())
      if (f->polygon && f->polygon->id > 0 && f->polygon->areaValid && f->polygon->area > 0) ++kept;
    EXPECT_EQ(kept, gap < 20 ? 1 : 2) << gap;
  }
}

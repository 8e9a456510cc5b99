/*
 * Builds small planar graphs from rings and label points, writes their faces into Gen layers and
 * reads back which polygons came out, under which user id and with which label. The face tests
 * start either from a bare line ring or from the polygons of a source layer, and go through a
 * graph pointer that must be non-null before it is written. The last test covers the overlay step,
 * where lines and points are cut by a polygon and appended to a layer. Gen collections are indexed
 * from 1 throughout.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

#include "../GenTestUtil.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvProj.h"
#include "orvlib/OrvTopoGraph.h"
#include "userlayer/Gen.h"
#include "userlayer/orv/GenFaces.h"
#include "userlayer/orv/GenOverlay.h"

namespace {

// Coordinates are compared exactly, without a tolerance. That works because the expected labels
// are small whole numbers, which doubles hold exactly.
struct Written {
  int userId;
  double labelX;
  double labelY;
  bool operator==(const Written& o) const { return userId == o.userId && labelX == o.labelX && labelY == o.labelY; }
};

// GoogleTest finds this by argument-dependent lookup and prints readable values when a comparison
// of Written vectors fails.
void PrintTo(const Written& w, std::ostream* os) { *os << "{" << w.userId << " at " << w.labelX << "," << w.labelY << "}"; }

// x doubled, y plus 1000.
class ShiftBack : public orvlib::OrvCoordConv {
 public:
  // The two axes change differently, so a skipped conversion or swapped axes would show: the label
  // (1, 1) must come out as (2, 1001).
  void Convert(double inX, double inY, double& outX, double& outY) const override {
    outX = inX * 2.0;
    outY = inY + 1000.0;
  }
};

std::vector<Written> Polygons(const Gen& g) {
  std::vector<Written> out;
  // Gen collections count from 1, so the loop runs up to and including Count().
  for (int i = 1; i <= g.Polygons().Count(); ++i) {
    const GENPOL& p = g.Polygons()[i];
    out.push_back({p.userId, p.label.x, p.label.y});
  }
  return out;
}

// A 4 x 4 square ring with the given label points; the square is its only bounded face.
std::unique_ptr<orvlib::OrvPTopoGraph> Square(const std::vector<std::pair<orvlib::OrvPoint, int>>& labels) {
  auto lines = std::make_unique<orvlib::OrvLineLayer>();
  orvlib::OrvMapLine* ring = lines->NewFeature(5);
  for (const MapPoint& p : gentest::Square(0, 0, 4)) ring->AddPoint(p.x, p.y);
  lines->Add(ring);
  auto points = std::make_unique<orvlib::OrvPointLayer>();
  for (const auto& [pos, id] : labels) {
    orvlib::OrvMapPoint* pt = points->NewFeature(1);
    pt->SetPosition(pos.x, pos.y);
    pt->id = id;
    points->Add(pt);
  }
  // release() gives both layers up as raw pointers, so the unique_ptrs here no longer delete them.
  return orvlib::PolygonizeLines(lines.release(), points.release(), true);
}

TEST(GenFaces, WritersChooseLabelsAndSkipUnlabelledFaces) {
  enum Writer { kPlain, kPlus, kPlusTM };
  struct Case {
    const char* name;
    std::vector<std::pair<orvlib::OrvPoint, int>> labels;
    Writer writer;
    bool useFirstLabel;
    bool writeUnlabelled;
    std::vector<Written> expected;
  };
  // With two labels the face is dropped unless useFirstLabel is set; then position and id come
  // from different labels, (1, 1) from the first and 9 from the second. An unlabelled face is
  // written by the plain writer alone, on request, with INT_MIN as id and a label at (2, 2), the
  // middle of the 4 x 4 square.
  const std::vector<Case> cases = {
      {"one label", {{{1, 1}, 7}}, kPlain, false, false, {{7, 1, 1}}},
      {"one label, plus writer", {{{1, 1}, 7}}, kPlus, false, false, {{7, 1, 1}}},
      {"two labels without use-first-label", {{{1, 1}, 5}, {{3, 3}, 9}}, kPlain, false, false, {}},
      {"two labels with use-first-label: the later id at the first point",
       {{{1, 1}, 5}, {{3, 3}, 9}},
       kPlain,
       true,
       false,
       {{9, 1, 1}}},
      {"unlabelled, not asked for", {}, kPlain, false, false, {}},
      {"unlabelled, asked for", {}, kPlain, false, true, {{INT_MIN, 2, 2}}},
      {"unlabelled, plus writer never", {}, kPlus, false, true, {}},
      {"converted back", {{{1, 1}, 7}}, kPlusTM, false, false, {{7, 2, 1001}}},
      {"converted back, unlabelled never", {}, kPlusTM, false, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Graph and layer are made anew for each case, so polygons from one case cannot turn up in the
    // next.
    std::unique_ptr<orvlib::OrvPTopoGraph> graph = Square(c.labels);
    auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-faces.gen");
    const ShiftBack back;
    if (c.writer == kPlain)
      EXPECT_TRUE(WriteFaces(*graph, *g, c.useFirstLabel, c.writeUnlabelled));
    else if (c.writer == kPlus)
      EXPECT_TRUE(WriteFacesPlus(*graph, *g, c.useFirstLabel, c.writeUnlabelled));
    else
      EXPECT_TRUE(WriteFacesPlusTM(*graph, *g, c.useFirstLabel, c.writeUnlabelled, back));
    EXPECT_EQ(Polygons(*g), c.expected);
  }
}

TEST(GenFaces, OverlappingLayerPolygonsBecomeSeparateFaces) {
  auto src = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-src.gen");
  gentest::AddPolygon(*src, {gentest::Square(0, 0, 10)}, 10);
  gentest::AddPolygon(*src, {gentest::Square(5, 5, 10)}, 20);
  // The squares cover 0 to 10 and 5 to 15 and overlap from 5 to 10. Each label is moved to a spot
  // that lies in its own square and outside the overlap.
  src->Polygons()[1].label = {1, 1};
  src->Polygons()[2].label = {14, 14};
  orvlib::CollectingListener listener;
  std::unique_ptr<orvlib::OrvPTopoGraph> graph = PolygonizeGenPolygons(listener, *src, false, 0.0);
  ASSERT_TRUE(graph);
  EXPECT_TRUE(listener.texts.empty());
  auto out = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-out.gen");
  ASSERT_TRUE(WriteFacesPlus(*graph, *out, true, false));
  std::vector<int> ids;
  for (const Written& w : Polygons(*out)) ids.push_back(w.userId);
  // Sorting makes the check independent of the order in which faces are written.
  std::sort(ids.begin(), ids.end());
  // Two source polygons give three faces with three different ids; 10 + 0x70000000 is 1879048202,
  // which still fits a 32-bit int.
  EXPECT_EQ(ids, (std::vector<int>{10, 20, 10 + 0x70000000}));
}

TEST(GenFaces, PolygonizeGenPolygonsOfAnEmptyLayerGivesNothing) {
  auto src = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-empty.gen");
  orvlib::CollectingListener listener;
  // A layer without polygons yields a null graph, not an empty one, so callers must test the
  // pointer before writing faces.
  EXPECT_FALSE(PolygonizeGenPolygons(listener, *src, false, 0.0));
}

TEST(GenFaces, SelfCrossingRingsWhoseCleaningSnapsNodesTogether) {
  // The seven vertices of a line whose cleaning at tolerance 0.5 moves two nodes onto one spot (the line
  // cleaning's own test has it). Closed, the ring makes three faces; walked there and back, it encloses
  // nothing, and its doubled edges leave only faces without area, which carry no label.
  const double q = 1.0 / 32.0;
  // Multiples of 1/32 are exact in binary (-11 * q is -0.34375), so no rounding disturbs the input
  // before cleaning.
  const std::vector<MapPoint> line = {{-11 * q, 3 * q}, {20 * q, 5 * q}, {-4, 30 * q}, {90 * q, 5 * q},
                                      {-4, 5 * q},      {5 * q, -4},     {5 * q, 120 * q}};
  std::vector<MapPoint> closed = line;
  closed.push_back(line.front());
  std::vector<MapPoint> thereAndBack = line;
  // rbegin() + 1 leaves out the turning vertex, which would otherwise appear twice in a row. Seven
  // vertices out and six back make 13, ending on the first one, so this ring is closed too.
  thereAndBack.insert(thereAndBack.end(), line.rbegin() + 1, line.rend());
  struct Case {
    const char* name;
    std::vector<MapPoint> ring;
    // Polygons expected in the output. This can be lower than the number of faces in the graph,
    // because WriteFacesPlus leaves out faces without a label.
    std::size_t written;
  };
  for (const Case& c : {Case{"closed", closed, 2}, Case{"there and back", thereAndBack, 0}}) {
    SCOPED_TRACE(c.name);
    auto src = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-snap.gen");
    gentest::AddPolygon(*src, {c.ring}, 10);
    src->Polygons()[1].label = {-1, 0.5};
    orvlib::CollectingListener listener;
    std::unique_ptr<orvlib::OrvPTopoGraph> graph = PolygonizeGenPolygons(listener, *src, false, 0.5);
    ASSERT_TRUE(graph);
    for (const orvlib::OrvMapPolygon* p : graph->Polygons().features) {
      // Faces with a valid, positive area may carry labels; whatever is left must have none, or a
      // polygon without area would be written.
      if (p->areaValid && p->area > 0.0) continue;
      EXPECT_TRUE(p->labels.empty());
    }
    auto out = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/orv-snap-out.gen");
    ASSERT_TRUE(WriteFacesPlus(*graph, *out, true, false));
    ASSERT_EQ(static_cast<std::size_t>(out->Polygons().Count()), c.written);
    for (int i = 1; i <= out->Polygons().Count(); ++i) {
      EXPECT_EQ(out->Polygons()[i].userId, 10);
      // A polygon stores its rings as indices into the layer's line collection, so the points have
      // to be fetched from Lines().
      for (const std::int32_t ringLine : out->Polygons()[i].rings) {
        const GENARC& ring = out->Lines()[ringLine];
        EXPECT_TRUE(Gen::IsImportableRing(ring.points.data(), ring.points.size()));
      }
    }
  }
}

TEST(GenOverlay, InsidePiecesAndPointsAreAppended) {
  orvlib::OrvPolygonLayer polygons;
  orvlib::OrvMapPolygon* square = polygons.NewFeature(5);
  for (const MapPoint& p : gentest::Square(0, 0, 10)) square->AddPoint(p.x, p.y);
  square->id = 3;
  polygons.Add(square);

  orvlib::OrvLineLayer lines;
  orvlib::OrvMapLine* line = lines.NewFeature(2);
  line->AddPoint(5, 5);
  line->AddPoint(15, 5);
  line->id = 8;
  lines.Add(line);
  auto g = gentest::NewDegreeLayer(GEOM_LINE, "/tmp/orv-clip-lines.gen");
  ClipLinesToGen(lines, polygons, *g, 0.0);
  ASSERT_EQ(g->Lines().Count(), 1);
  const GENARC& piece = g->Lines()[1];
  EXPECT_EQ(piece.userId, 8);
  ASSERT_EQ(piece.PointCount(), 2);
  // The line from x = 5 to x = 15 is cut at the square's right edge, leaving (5, 5) to (10, 5).
  EXPECT_EQ(piece.points[1].x, 10.0);

  orvlib::OrvPointLayer points;
  // Edges are not treated alike: x = 0 on the left edge counts as inside, x = 10 on the right edge
  // does not. Ids 1 and 4 therefore remain, in source order.
  for (const auto& [x, id] : std::vector<std::pair<double, int>>{{5, 1}, {10, 2}, {-1, 3}, {0, 4}}) {
    orvlib::OrvMapPoint* pt = points.NewFeature(1);
    pt->SetPosition(x, 5);
    pt->id = id;
    points.Add(pt);
  }
  auto gp = gentest::NewDegreeLayer(GEOM_POINT, "/tmp/orv-clip-points.gen");
  ClipPointsToGen(points, polygons, *gp);
  ASSERT_EQ(gp->Points().Count(), 2);
  EXPECT_EQ(gp->Points()[1].userId, 1);
  EXPECT_EQ(gp->Points()[2].userId, 4);
}

}  // namespace

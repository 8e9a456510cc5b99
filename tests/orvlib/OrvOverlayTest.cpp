/*
 * Runs lines and points against a few squares and checks what the overlay reports. The overlay
 * hands its results to a recorder through the Inside and Outside callbacks; the recorder notes
 * them in call order and the test compares the whole list, so the number and order of calls count
 * as much as their content. Two further tests use no callbacks: they check how rings are split
 * into short line pieces and how a polygon layer turns into line and point layers.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "OrvTestUtil.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvOverlay.h"

using namespace orvlib;
using orvtest::MakeLine;

namespace {

// One recorded callback. polygonId is 0 for a piece outside, because Outside is given no polygon;
// the polygons laid out by Squares have ids from 1 up, so the two cases cannot be confused.
struct Piece {
  bool inside;
  std::int32_t polygonId;
  std::vector<OrvPoint> points;
  // Compares coordinates exactly, without a tolerance. This works because the expected cuts fall
  // on whole numbers, such as (10, 5).
  bool operator==(const Piece& o) const {
    if (inside != o.inside || polygonId != o.polygonId || points.size() != o.points.size()) return false;
    for (std::size_t i = 0; i < points.size(); ++i)
      if (points[i].x != o.points[i].x || points[i].y != o.points[i].y) return false;
    return true;
  }
  // gtest finds this by argument-dependent lookup, so a failing piece prints as "in 1: (5,5)
  // (10,5)" rather than as raw bytes.
  friend void PrintTo(const Piece& p, std::ostream* os) {
    *os << (p.inside ? "in " : "out ") << p.polygonId << ":";
    for (const OrvPoint& v : p.points) *os << " (" << v.x << "," << v.y << ")";
  }
};


// Copies the vertices, so a record does not depend on what becomes of the piece after the callback
// returns.
std::vector<OrvPoint> Points(const OrvMapLine& l) {
  std::vector<OrvPoint> out;
  for (std::int64_t i = 0; i < l.Count(); ++i) out.push_back(l.At(i));
  return out;
}

class RecordLines : public OvProcLin {
 public:
  bool Inside(OrvMapLine& piece, OrvMapPolygon& polygon) override {
    pieces.push_back({true, polygon.id, Points(piece)});
    return true;
  }
  bool Outside(OrvMapLine& piece) override {
    pieces.push_back({false, 0, Points(piece)});
    return false;
  }
  std::vector<Piece> pieces;
};

class RecordPoints : public OvProcPnt {
 public:
  bool Inside(OrvMapPoint& point, OrvMapPolygon& polygon) override {
    ids.push_back(polygon.id);
    return true;
  }
  bool Outside(OrvMapPoint& point) override {
    ids.push_back(0);
    return false;
  }
  std::vector<std::int32_t> ids;
};

// Squares: [0, 10]^2 with id 1, and [20, 30]^2 with id 2 inside which lies [22, 28]^2 with id 3 (a later
// polygon, so the outer one wins there); [40, 50] x [0, 10] with id 4 has the hole [43, 47] x [3, 7].
void Squares(OrvPolygonLayer& polygons) {
  polygons.Add(orvtest::MakeSquare(polygons, 0, 0, 10, true, 1));
  polygons.Add(orvtest::MakeSquare(polygons, 20, 20, 10, true, 2));
  polygons.Add(orvtest::MakeSquare(polygons, 22, 22, 6, true, 3));
  OrvMapPolygon* holed = orvtest::MakeSquare(polygons, 40, 0, 10, true, 4);
  // The hole runs counter-clockwise, against its outer ring. Its id 0 must not be reported: a
  // piece in the solid part belongs to polygon 4.
  holed->AddHole(orvtest::MakeSquare(polygons, 43, 3, 4, false, 0), false);
  polygons.Add(holed);
}

TEST(OrvOverlay, LinesAreCutAtBoundariesAndReported) {
  struct Case {
    const char* name;
    std::vector<OrvPoint> line;
    std::vector<Piece> expected;
  };
  // Neighbouring pieces share the cut vertex. The line from (-5, 5) to (15, 5) meets square 1 at x
  // = 0 and x = 10, which gives three pieces: -5 to 0 outside, 0 to 10 inside, 10 to 15 outside.
  const std::vector<Case> cases = {
      {"inside, untouched: once, uncut", {{2, 2}, {3, 3}, {4, 2}}, {{true, 1, {{2, 2}, {3, 3}, {4, 2}}}}},
      {"one crossing: an inside and an outside piece",
       {{5, 5}, {15, 5}},
       {{true, 1, {{5, 5}, {10, 5}}}, {false, 0, {{10, 5}, {15, 5}}}}},
      {"an end touch does not cut", {{10, 5}, {15, 5}, {15, 8}}, {{false, 0, {{10, 5}, {15, 5}, {15, 8}}}}},
      {"two crossings through a square",
       {{-5, 5}, {15, 5}},
       {{false, 0, {{-5, 5}, {0, 5}}}, {true, 1, {{0, 5}, {10, 5}}}, {false, 0, {{10, 5}, {15, 5}}}}},
      {"a 2-vertex line is tested at its midpoint, not its first vertex",
       {{10, 5}, {5, 5}},
       {{true, 1, {{10, 5}, {5, 5}}}}},
      {"the first containing polygon wins", {{24, 24}, {25, 26}, {26, 24}}, {{true, 2, {{24, 24}, {25, 26}, {26, 24}}}}},
      {"a line through a hole is cut at the hole's boundary, the piece in the hole outside",
       {{41, 5}, {49, 5}},
       {{true, 4, {{41, 5}, {43, 5}}}, {false, 0, {{43, 5}, {47, 5}}}, {true, 4, {{47, 5}, {49, 5}}}}},
      {"a line from the hole out of the polygon", {{45, 5}, {45, 12}},
       {{false, 0, {{45, 5}, {45, 7}}}, {true, 4, {{45, 7}, {45, 10}}}, {false, 0, {{45, 10}, {45, 12}}}}},
      {"a piece of three or more vertices is tested at its second vertex",
       {{8, 2}, {9, 3}, {12, 3}},
       {{true, 1, {{8, 2}, {9, 3}, {10, 3}}}, {false, 0, {{10, 3}, {12, 3}}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Layers are built anew for each case, so nothing the overlay does to the features carries
    // over to the next one.
    OrvPolygonLayer polygons;
    Squares(polygons);
    OrvLineLayer lines;
    OrvMapLine* line = lines.NewFeature(static_cast<std::uint32_t>(c.line.size()));
    for (const OrvPoint& p : c.line) line->AddPointKeepDuplicates(p.x, p.y);
    // The records must hold polygon ids, so this 4 may not turn up for a line in square 1 or 2.
    line->id = 4;
    lines.Add(line);
    RecordLines rec;
    OverlayLines(lines, polygons, rec, 0.0);
    EXPECT_EQ(rec.pieces, c.expected);
  }
}

TEST(OrvOverlay, PointsOnRightAndTopBordersAreOutside) {
  OrvPolygonLayer polygons;
  Squares(polygons);
  OrvPointLayer points;
  // (10, 5) and (5, 10) lie on the right and top borders of square 1 and get 0. (25, 25) lies in
  // both square 2 and square 3, and the earlier polygon is reported.
  const std::vector<std::pair<OrvPoint, std::int32_t>> cases = {
      {{5, 5}, 1}, {{10, 5}, 0}, {{5, 10}, 0}, {{15, 15}, 0}, {{25, 25}, 2}, {{-1, 5}, 0},
  };
  std::vector<std::int32_t> expected;
  for (const auto& [p, id] : cases) {
    OrvMapPoint* pt = points.NewFeature(1);
    pt->SetPosition(p.x, p.y);
    points.Add(pt);
    expected.push_back(id);
  }
  RecordPoints rec;
  OverlayPoints(points, polygons, rec);
  EXPECT_EQ(rec.ids, expected);
}

// A piece holds at most 20 vertices and starts on the last vertex of the piece before, so starts
// advance by 19. A ring of 45 vertices gives starts 0, 19 and 38, the last with 45 - 38 = 7
// vertices. One vertex has no edge and gives no piece.
TEST(OrvOverlay, RingPiecesViewTheRingsVertices) {
  struct Case {
    int vertices;
    std::vector<std::pair<int, int>> pieces;  // first vertex, count
  };
  const std::vector<Case> cases = {
      {45, {{0, 20}, {19, 20}, {38, 7}}},
      {20, {{0, 20}}},
      {21, {{0, 20}, {19, 2}}},
      {2, {{0, 2}}},
      {1, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.vertices);
    OrvPolygonLayer polygons;
    OrvMapPolygon* p = polygons.NewFeature(static_cast<std::uint32_t>(c.vertices));
    // x equals the vertex index, so the left side of a piece's extent tells which vertex it starts
    // at.
    for (int i = 0; i < c.vertices; ++i) p->AddPointKeepDuplicates(i, i % 3);
    polygons.Add(p);
    Poly2SplitedLineLayer layer;
    layer.Fill(polygons);
    ASSERT_EQ(layer.Count(), static_cast<std::int64_t>(c.pieces.size()));
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      const OrvMapLine& piece = *layer.features[i];
      // Equal addresses show that a piece points into the polygon's own vertex array instead of
      // holding a copy. The polygon must therefore outlive the pieces and keep its array in place.
      EXPECT_EQ(piece.Data(), p->Data() + c.pieces[i].first);
      EXPECT_EQ(piece.Count(), c.pieces[i].second);
      EXPECT_EQ(piece.extent.x, c.pieces[i].first);
      EXPECT_EQ(piece.id, 0);
    }
  }
}

TEST(OrvOverlay, PolygonLayerConversions) {
  OrvPolygonLayer polygons;
  OrvMapPolygon* outer = orvtest::MakeSquare(polygons, 0, 0, 10, true, 7);
  outer->AddHole(orvtest::MakeSquare(polygons, 2, 2, 2, false, 0), false);
  polygons.Add(outer);
  polygons.Add(orvtest::MakeSquare(polygons, 20, 0, 1, true, 9));
  OrvPointLayer labels;
  OrvMapPoint* label = labels.NewFeature(1);
  label->SetPosition(5, 5);
  label->id = 7;
  outer->labels.push_back(label);
  // labels and labelGenerated run in parallel, so an entry is pushed to both.
  outer->labelGenerated.push_back(false);

  std::unique_ptr<OrvLineLayer> byPolygon = PolygonsToLines(polygons, nullptr);
  ASSERT_EQ(byPolygon->Count(), 3);
  EXPECT_EQ(byPolygon->features[0]->id, 7);
  EXPECT_EQ(byPolygon->features[1]->id, 7);
  // x = 2 identifies this line as the hole's ring. It carries the id 7 of its polygon, not the
  // hole's own 0.
  EXPECT_EQ(byPolygon->features[1]->At(0).x, 2.0);
  EXPECT_EQ(byPolygon->features[2]->id, 9);
  EXPECT_EQ(byPolygon->largestId, 9);

  std::unique_ptr<OrvLineLayer> rings = PolygonRingsToLines(polygons);
  ASSERT_EQ(rings->Count(), 3);
  // Here the rings are numbered from 1 in output order, and the polygon ids 7 and 9 are dropped.
  for (std::int32_t i = 0; i < 3; ++i) EXPECT_EQ(rings->features[static_cast<std::size_t>(i)]->id, i + 1);
  EXPECT_EQ(rings->features[1]->Count(), 5);
  // From x = 0 of the first square to 20 + 1 of the second.
  EXPECT_EQ(rings->extent.width, 21.0);

  std::unique_ptr<OrvPointLayer> points = LabelPointLayer(polygons);
  ASSERT_EQ(points->Count(), 1);
  EXPECT_EQ(points->features[0]->id, 7);
  EXPECT_EQ(points->features[0]->x, 5.0);
  // The resulting layer holds a new point with the label's id and position, not the label object
  // itself.
  EXPECT_NE(points->features[0], label);
}

}  // namespace

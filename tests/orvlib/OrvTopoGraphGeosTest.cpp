// The world shorelines (VN_WORLD_LINES names world_h_lines.shp; skipped without it, and where GEOS's C
// library is not installed) against GEOS: the faces of the cleaned network against GEOS's polygonizing of
// the same lines (face count and each face's area), and the lines cut by a grid of 1-degree squares against
// GEOS's intersections (length per square).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "../../bench/WorldLines.h"
#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvLayer.h"
#include "orvlib/OrvOverlay.h"
#include "orvlib/OrvTopoGraph.h"

#ifdef VN_HAVE_GEOS
#include <geos_c.h>
#endif

using namespace orvlib;

namespace {

#ifdef VN_HAVE_GEOS
// Ids count from 1 in input order. Repeated vertices are kept, so the layer holds the same
// vertices as the input that the GEOS side reads.
std::unique_ptr<OrvLineLayer> LayerOf(const std::vector<std::vector<FPOINT>>& lines) {
  auto layer = std::make_unique<OrvLineLayer>();
  std::int32_t id = 0;
  for (const std::vector<FPOINT>& pts : lines) {
    OrvMapLine* line = layer->NewFeature(static_cast<std::uint32_t>(pts.size()));
    for (const FPOINT& p : pts) line->AddPointKeepDuplicates(p.x, p.y);
    line->id = ++id;
    layer->Add(line);
  }
  return layer;
}

// The line string takes over the coordinate sequence, so only the returned geometry has to be
// destroyed, and that is up to the caller. The vertices are copied, leaving pts untouched.
GEOSGeometry* GeosLine(GEOSContextHandle_t h, const OrvPoint* pts, std::size_t n) {
  GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(n), 2);
  for (std::size_t i = 0; i < n; ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), pts[i].x, pts[i].y);
  return GEOSGeom_createLineString_r(h, seq);
}

// Starts at the second vertex, so a line with one vertex or none has length 0.
double LineLength(const OrvMapLine& l) {
  double sum = 0.0;
  for (std::int64_t i = 1; i < l.Count(); ++i) sum += std::hypot(l.At(i).x - l.At(i - 1).x, l.At(i).y - l.At(i - 1).y);
  return sum;
}

// Sums the length of the inside pieces per polygon id.
class LengthPerPolygon : public OvProcLin {
 public:
  // Several pieces can fall into one square; the map entry starts at 0.0 and gathers them all.
  bool Inside(OrvMapLine& piece, OrvMapPolygon& polygon) override {
    lengths[polygon.id] += LineLength(piece);
    return true;
  }
  bool Outside(OrvMapLine&) override { return false; }
  std::map<std::int32_t, double> lengths;
};

// Distinct as long as row stays below 1000, and never 0 for the first square: column 2, row 5
// gives 2006.
std::int32_t SquareId(int column, int row) { return column * 1000 + row + 1; }
#endif

}  // namespace

// Both sides get the same cleaned lines, so a difference comes from building faces and not from
// cleaning. The GEOS half has to run first, because the cleaned layer is then released to
// PolygonizeLines.
TEST(OrvTopoGraphGeos, WorldShorelineFacesMatchGeosPolygonize) {
#ifndef VN_HAVE_GEOS
  GTEST_SKIP() << "GEOS's C library is not installed";
#else
  if (!worldlines::Path()) GTEST_SKIP() << "VN_WORLD_LINES does not name world_h_lines.shp";
  const auto input = worldlines::Read(worldlines::Path());
  ASSERT_FALSE(input.empty());
  std::unique_ptr<OrvLineLayer> layer = LayerOf(input);
  std::unique_ptr<OrvLineLayer> cleaned = CleanLines(*layer, 0.0, true);
  ASSERT_TRUE(cleaned);

  // GEOS on the same noded lines.
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> parts;
  for (const OrvMapLine* l : cleaned->features) parts.push_back(GeosLine(h, l->Data(), static_cast<std::size_t>(l->Count())));
  GEOSGeometry* faces = GEOSPolygonize_r(h, parts.data(), static_cast<unsigned>(parts.size()));
  // Polygonizing does not take over its inputs. They are freed before the assertion, which would
  // leave the test early on failure.
  for (GEOSGeometry* g : parts) GEOSGeom_destroy_r(h, g);
  ASSERT_TRUE(faces);
  std::vector<double> theirs;
  for (int i = 0; i < GEOSGetNumGeometries_r(h, faces); ++i) {
    double a = 0.0;
    // The geometry from GEOSGetGeometryN_r still belongs to the collection, so it is not destroyed
    // on its own.
    GEOSArea_r(h, GEOSGetGeometryN_r(h, faces, i), &a);
    theirs.push_back(a);
  }
  GEOSGeom_destroy_r(h, faces);
  GEOS_finish_r(h);

  std::unique_ptr<OrvPTopoGraph> graph = PolygonizeLines(cleaned.release(), nullptr, true);
  std::vector<double> ours;
  for (const auto& [id, face] : graph->Faces()) {
    const OrvMapPolygon* p = face->polygon;
    // Faces without a positive area, such as the outside and the rings around islands, have no
    // counterpart among the GEOS polygons.
    if (!p || !(p->areaValid && p->area > 0.0)) continue;
    double a = p->SignedArea();
    // Hole rings run the other way and have negative areas, so adding them subtracts: 100 + (-9) =
    // 91.
    for (const OrvMapPolygon* hole : p->holes) a += hole->SignedArea();
    ours.push_back(a);
  }
  // The two results share neither ids nor order, so faces are matched by rank of area. That only
  // works if the counts are equal, which is asserted before the comparison.
  std::sort(theirs.begin(), theirs.end());
  std::sort(ours.begin(), ours.end());
  std::printf("faces: GEOS %zu, ours %zu\n", theirs.size(), ours.size());
  ASSERT_EQ(ours.size(), theirs.size());
  // Each mismatch is counted, but only the first ten are reported. The tolerance is relative: an
  // area of 2 may be off by 2e-9.
  std::size_t differing = 0;
  for (std::size_t i = 0; i < ours.size(); ++i)
    if (std::fabs(ours[i] - theirs[i]) > 1e-9 * std::max(std::fabs(theirs[i]), 1e-300) && ++differing <= 10)
      ADD_FAILURE() << "face " << i << ": GEOS area " << theirs[i] << ", ours " << ours[i];
  EXPECT_EQ(differing, 0u);
#endif
}

TEST(OrvTopoGraphGeos, WorldShorelinesClippedToDegreeSquaresMatchGeos) {
#ifndef VN_HAVE_GEOS
  GTEST_SKIP() << "GEOS's C library is not installed";
#else
  if (!worldlines::Path()) GTEST_SKIP() << "VN_WORLD_LINES does not name world_h_lines.shp";
  const auto input = worldlines::Read(worldlines::Path());
  ASSERT_FALSE(input.empty());
  std::unique_ptr<OrvLineLayer> layer = LayerOf(input);
  const OrvBBox world = layer->extent;
  // The upper bounds are exclusive. An extent from -3.5 to 2.2 gives c0 = -4 and c1 = 3, so the
  // columns are -4 to 2.
  const int c0 = static_cast<int>(std::floor(world.x)), c1 = static_cast<int>(std::ceil(world.x + world.width));
  const int r0 = static_cast<int>(std::floor(world.y)), r1 = static_cast<int>(std::ceil(world.y + world.height));

  OrvPolygonLayer squares;
  for (int c = c0; c < c1; ++c)
    for (int r = r0; r < r1; ++r) {
      // Five vertices: the four corners clockwise, then the first again to close the ring.
      OrvMapPolygon* s = squares.NewFeature(5);
      for (const OrvPoint& p : {OrvPoint{double(c), double(r)}, OrvPoint{double(c), double(r + 1)},
                                OrvPoint{double(c + 1), double(r + 1)}, OrvPoint{double(c + 1), double(r)},
                                OrvPoint{double(c), double(r)}})
        s->AddPointKeepDuplicates(p.x, p.y);
      // Taking off c0 and r0 makes column and row start at 0 even for negative degrees. The GEOS
      // half builds its keys the same way, which lets the two maps be compared.
      s->id = SquareId(c - c0, r - r0);
      squares.Add(s);
    }
  LengthPerPolygon ours;
  OverlayLines(*layer, squares, ours, 0.0);

  // GEOS: every segment against the squares its envelope meets. Segment by segment, because GEOS's
  // intersection is a point set: a line running out and back over itself would count once.
  GEOSContextHandle_t h = GEOS_init_r();
  std::map<std::int32_t, double> theirs;
  std::map<std::int32_t, GEOSGeometry*> squareGeoms;
  // Makes each square on first use: a new map entry is null, and the reference g stores the
  // geometry back into it. The squares live until the loop after the last segment destroys them.
  auto squareGeom = [&](int c, int r) {
    GEOSGeometry*& g = squareGeoms[SquareId(c - c0, r - r0)];
    if (!g) g = GEOSGeom_createRectangle_r(h, c, r, c + 1, r + 1);
    return g;
  };
  for (const std::vector<FPOINT>& pts : input) {
    for (std::size_t i = 1; i < pts.size(); ++i) {
      const FPOINT& a = pts[i - 1];
      const FPOINT& b = pts[i];
      // A repeated vertex makes a segment without length, which could add nothing.
      if (a.x == b.x && a.y == b.y) continue;
      GEOSGeometry* segment = GeosLine(h, &pts[i - 1], 2);
      // Range of squares under the segment's bounding box, cut to the grid: x from 2.3 to 4.1
      // gives columns 2 to 4. The upper clamp matters for a point exactly on the grid's right
      // border, whose floor is c1.
      const int cx0 = std::max(c0, int(std::floor(std::min(a.x, b.x))));
      const int cx1 = std::min(c1 - 1, int(std::floor(std::max(a.x, b.x))));
      const int ry0 = std::max(r0, int(std::floor(std::min(a.y, b.y))));
      const int ry1 = std::min(r1 - 1, int(std::floor(std::max(a.y, b.y))));
      for (int c = cx0; c <= cx1; ++c)
        for (int r = ry0; r <= ry1; ++r) {
          double len = 0.0;
          if (cx0 == cx1 && ry0 == ry1 && a.x > c && a.x < c + 1 && b.x > c && b.x < c + 1 && a.y > r &&
              a.y < r + 1 && b.y > r && b.y < r + 1) {
            len = std::hypot(b.x - a.x, b.y - a.y);  // strictly inside one square
          } else if (GEOSGeometry* cut = GEOSIntersection_r(h, segment, squareGeom(c, r))) {
            // A cut that is just a point has length 0. If the intersection fails and returns null,
            // len also stays 0.
            GEOSLength_r(h, cut, &len);
            GEOSGeom_destroy_r(h, cut);
          }
          // Squares that are only touched get no entry, so the printed count covers squares with
          // real length.
          if (len > 0.0) theirs[SquareId(c - c0, r - r0)] += len;
        }
      GEOSGeom_destroy_r(h, segment);
    }
  }
  for (auto& [id, g] : squareGeoms) GEOSGeom_destroy_r(h, g);
  GEOS_finish_r(h);

  std::printf("squares with shoreline: GEOS %zu, ours %zu\n", theirs.size(), ours.lengths.size());
  std::size_t differing = 0;
  for (const auto& [id, len] : theirs) {
    const auto it = ours.lengths.find(id);
    // A square missing on our side counts as length 0 and so appears as a mismatch.
    const double mine = it == ours.lengths.end() ? 0.0 : it->second;
    if (std::fabs(mine - len) > 1e-9 * len && ++differing <= 10)
      ADD_FAILURE() << "square " << id << ": GEOS " << len << ", ours " << mine;
  }
  // The loop before only visits squares GEOS knows; this one finds those that appear on our side
  // alone. Both share the counter and the limit of ten messages.
  for (const auto& [id, len] : ours.lengths)
    if (!theirs.count(id) && len > 0.0 && ++differing <= 10) ADD_FAILURE() << "square " << id << ": only ours " << len;
  EXPECT_EQ(differing, 0u);
#endif
}

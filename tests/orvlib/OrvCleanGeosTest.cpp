// The cleaning of the world shorelines (VN_WORLD_LINES names world_h_lines.shp; skipped without it, and
// where GEOS's C library is not installed) against GEOS's noding of the same lines: the same nodes where
// other than two lines meet, with the same degrees, and the same total length. GEOS decides exactly
// whether a vertex lies on another segment; tolerance 0 here joins a vertex lying within OrvEpsilon (1e-13
// of the coordinates) of one. A node on which the two differ must be such a near touch in the input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "orvlib/OrvCleanSystem.h"
#include "orvlib/OrvLayer.h"

#ifdef VN_HAVE_GEOS
#include <geos_c.h>
#endif

using namespace orvlib;

namespace {

using Polyline = std::vector<OrvPoint>;

// The PolyLine parts of a Shapefile, one line each.
std::vector<Polyline> ReadShpLines(const char* path) {
  std::vector<Polyline> lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto le32 = [&](std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  auto be32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                                     bytes[at + 2] << 8 | bytes[at + 3]);
  };
  std::size_t at = 100;
  while (at + 8 <= bytes.size()) {
    const std::size_t length = static_cast<std::size_t>(be32(at + 4)) * 2, content = at + 8;
    if (length < 4 || content + length > bytes.size()) break;
    if (le32(content) == 3 && length >= 44) {
      const std::int32_t parts = le32(content + 36), points = le32(content + 40);
      const std::size_t xy = content + 44 + 4 * static_cast<std::size_t>(parts);
      if (parts < 0 || points < 0 || xy + 16 * static_cast<std::size_t>(points) > content + length) break;
      for (std::int32_t k = 0; k < parts; ++k) {
        const std::int32_t from = le32(content + 44 + 4 * k);
        const std::int32_t to = k + 1 < parts ? le32(content + 44 + 4 * (k + 1)) : points;
        if (from < 0 || to > points || to - from < 2) continue;
        Polyline line(static_cast<std::size_t>(to - from));
        std::memcpy(line.data(), &bytes[xy + 16 * static_cast<std::size_t>(from)], 16 * line.size());
        lines.push_back(std::move(line));
      }
    }
    at = content + length;
  }
  return lines;
}

// Line ends counted per position (rounded to 1e-7, far below the data's vertex spacing), those met by
// other than two line ends kept.
struct NodeEnds {
  int degree = 0;
  OrvPoint at;
};
using NodeDegrees = std::map<std::pair<long long, long long>, NodeEnds>;

struct Network {
  NodeDegrees oddNodes;
  double length = 0.0;
};

Network Summarise(const std::vector<Polyline>& lines) {
  NodeDegrees all;
  Network net;
  auto key = [](const OrvPoint& p) { return std::make_pair(std::llround(p.x * 1e7), std::llround(p.y * 1e7)); };
  for (const Polyline& l : lines) {
    if (l.size() < 2) continue;
    for (const OrvPoint& end : {l.front(), l.back()}) {
      NodeEnds& n = all[key(end)];
      ++n.degree;
      n.at = end;
    }
    for (std::size_t i = 1; i < l.size(); ++i) net.length += std::hypot(l[i].x - l[i - 1].x, l[i].y - l[i - 1].y);
  }
  for (const auto& [at, node] : all)
    if (node.degree != 2) net.oddNodes.emplace(at, node);
  return net;
}

#ifdef VN_HAVE_GEOS
std::vector<Polyline> GeosNode(const std::vector<Polyline>& lines) {
  GEOSContextHandle_t h = GEOS_init_r();
  std::vector<GEOSGeometry*> parts;
  for (const Polyline& pts : lines) {
    GEOSCoordSequence* seq = GEOSCoordSeq_create_r(h, static_cast<unsigned>(pts.size()), 2);
    for (std::size_t i = 0; i < pts.size(); ++i) GEOSCoordSeq_setXY_r(h, seq, static_cast<unsigned>(i), pts[i].x, pts[i].y);
    parts.push_back(GEOSGeom_createLineString_r(h, seq));
  }
  GEOSGeometry* all = GEOSGeom_createCollection_r(h, GEOS_MULTILINESTRING, parts.data(), static_cast<unsigned>(parts.size()));
  GEOSGeometry* noded = GEOSNode_r(h, all);
  std::vector<Polyline> out;
  const int n = noded ? GEOSGetNumGeometries_r(h, noded) : 0;
  for (int i = 0; i < n; ++i) {
    const GEOSCoordSequence* seq = GEOSGeom_getCoordSeq_r(h, GEOSGetGeometryN_r(h, noded, i));
    unsigned size = 0;
    GEOSCoordSeq_getSize_r(h, seq, &size);
    Polyline l(size);
    for (unsigned k = 0; k < size; ++k) GEOSCoordSeq_getXY_r(h, seq, k, &l[k].x, &l[k].y);
    out.push_back(std::move(l));
  }
  if (noded) GEOSGeom_destroy_r(h, noded);
  GEOSGeom_destroy_r(h, all);
  GEOS_finish_r(h);
  return out;
}
#endif

// Whether p lies within OrvEpsilon of the interior of an input segment that does not end at p.
bool NearTouch(const std::vector<Polyline>& lines, const OrvPoint& p) {
  const double eps = OrvEpsilon;
  for (const Polyline& l : lines)
    for (std::size_t i = 1; i < l.size(); ++i) {
      const OrvPoint& a = l[i - 1];
      const OrvPoint& b = l[i];
      if (p.x < std::min(a.x, b.x) - eps || p.x > std::max(a.x, b.x) + eps || p.y < std::min(a.y, b.y) - eps ||
          p.y > std::max(a.y, b.y) + eps)
        continue;
      if (std::hypot(p.x - a.x, p.y - a.y) <= 1e-9 || std::hypot(p.x - b.x, p.y - b.y) <= 1e-9) continue;
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double d = std::fabs((p.x - a.x) * dy - (p.y - a.y) * dx) / std::hypot(dx, dy);
      if (d <= eps) return true;
    }
  return false;
}

// The lines numbered 1, 2, ... cleaned with tolerance 0; none when cleaning gives no layer.
std::vector<Polyline> CleanPolylines(const std::vector<Polyline>& input) {
  OrvLineLayer layer;
  std::int32_t id = 0;
  for (const Polyline& pts : input) {
    OrvMapLine* line = layer.NewFeature(static_cast<std::uint32_t>(pts.size()));
    for (const OrvPoint& p : pts) line->AddPointKeepDuplicates(p.x, p.y);
    line->id = ++id;
    layer.Add(line);
  }
  std::vector<Polyline> chains;
  std::unique_ptr<OrvLineLayer> cleaned = CleanLines(layer, 0.0, true);
  if (!cleaned) return chains;
  for (const OrvMapLine* line : cleaned->features) chains.emplace_back(line->Data(), line->Data() + line->Count());
  return chains;
}

struct Segment {
  OrvPoint a, b;
};

// Turn 0: upright; 1: a quarter turn (exact, so the grid meets the same geometry in another order); 2:
// turned by 30 degrees, where crossings and touches are rounded.
std::vector<Polyline> DenseFixture(int turn) {
  std::vector<Polyline> lines;
  for (int k = 1; k <= 14; ++k) {
    lines.push_back({{0.0, double(k)}, {15.0, double(k)}});
    lines.push_back({{double(k), 0.0}, {double(k), 15.0}});
  }
  // Diagonals through lattice crossings and between them.
  lines.push_back({{0.0, 0.0}, {15.0, 15.0}});
  lines.push_back({{0.0, 15.0}, {15.0, 0.0}});
  lines.push_back({{0.0, 0.5}, {15.0, 8.0}});
  // Ends touching the interior of lattice lines.
  lines.push_back({{0.5, 3.0}, {0.5, 7.0}});
  lines.push_back({{11.25, 2.0}, {13.75, 2.0}});
  // A line digitised twice, once backwards, and partial overlaps.
  lines.push_back({{15.0, 2.0}, {0.0, 2.0}});
  lines.push_back({{3.0, 5.0}, {9.0, 5.0}});
  lines.push_back({{12.0, 4.5}, {12.0, 10.5}});
  // Collinear runs along lattice lines and along a diagonal.
  lines.push_back({{2.0, 10.0}, {4.0, 10.0}, {6.0, 10.0}, {8.0, 10.0}});
  lines.push_back({{7.0, 1.0}, {7.0, 3.0}, {7.0, 6.0}});
  lines.push_back({{3.0, 3.0}, {5.0, 5.0}, {6.5, 6.5}});
  const double a = turn == 2 ? 30.0 * std::numbers::pi / 180.0 : 0.0, c = std::cos(a), s = std::sin(a);
  for (Polyline& l : lines)
    for (OrvPoint& p : l)
      p = turn == 1 ? OrvPoint{100.0 - p.y, 200.0 + p.x}
                    : OrvPoint{100.0 + c * p.x - s * p.y, 200.0 + s * p.x + c * p.y};
  return lines;
}

// Two runs of eight short segments that meet only in their last segments, with a far line that spreads
// the grid so that both runs lie in its first cell, one after the other: a search must not pass over the
// last segment of a run.
std::vector<Polyline> RunsFixture() {
  Polyline a, b;
  for (int k = 0; k <= 8; ++k) a.push_back({double(k), 0.0});
  for (int k = 0; k <= 7; ++k) b.push_back({7.5, 10.0 - k});
  b.push_back({7.5, -1.0});
  return {a, b, {{1000.0, 1000.0}, {1001.0, 1001.0}}};
}

// Long polylines of random vertices in a square: each crosses most others, so that splits made late in
// the walk land in cells an edge searched before and must be met on its visit in a later cell.
std::vector<Polyline> TangleFixture(unsigned seed) {
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull + 1;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<double>(state >> 11) / 9007199254740992.0 * 100.0;
  };
  std::vector<Polyline> lines(12);
  for (Polyline& l : lines)
    for (int k = 0; k < 6; ++k) l.push_back({next(), next()});
  return lines;
}

std::vector<Segment> SegmentsOf(const std::vector<Polyline>& lines) {
  std::vector<Segment> out;
  for (const Polyline& l : lines)
    for (std::size_t i = 1; i < l.size(); ++i) out.push_back({l[i - 1], l[i]});
  return out;
}

bool WithinSquare(const OrvPoint& p, const OrvPoint& q, double d) {
  return std::fabs(p.x - q.x) <= d && std::fabs(p.y - q.y) <= d;
}

bool SameSegment(const Segment& s, const Segment& t, double d) {
  return (WithinSquare(s.a, t.a, d) && WithinSquare(s.b, t.b, d)) ||
         (WithinSquare(s.a, t.b, d) && WithinSquare(s.b, t.a, d));
}

// Whether the two segments meet anywhere but at an end both share.
bool CrossInside(const Segment& s, const Segment& t, double d) {
  auto side = [](const OrvPoint& a, const OrvPoint& b, const OrvPoint& p) {
    return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
  };
  const double lenS = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y), lenT = std::hypot(t.b.x - t.a.x, t.b.y - t.a.y);
  const double t1 = side(s.a, s.b, t.a) / lenS, t2 = side(s.a, s.b, t.b) / lenS;
  const double s1 = side(t.a, t.b, s.a) / lenT, s2 = side(t.a, t.b, s.b) / lenT;
  if (std::fabs(t1) <= d && std::fabs(t2) <= d) {
    // Collinear: they may only touch at an end.
    const double ux = (s.b.x - s.a.x) / lenS, uy = (s.b.y - s.a.y) / lenS;
    double lo = (t.a.x - s.a.x) * ux + (t.a.y - s.a.y) * uy, hi = (t.b.x - s.a.x) * ux + (t.b.y - s.a.y) * uy;
    if (lo > hi) std::swap(lo, hi);
    return std::fmin(hi, lenS) - std::fmax(lo, 0.0) > d;
  }
  const bool tApart = (t1 > d && t2 > d) || (t1 < -d && t2 < -d);
  const bool sApart = (s1 > d && s2 > d) || (s1 < -d && s2 < -d);
  if (tApart || sApart) return false;
  // They meet; fine only where the meeting point is an end of both.
  for (const OrvPoint& p : {s.a, s.b})
    for (const OrvPoint& q : {t.a, t.b})
      if (WithinSquare(p, q, d)) return false;
  return true;
}

}  // namespace

TEST(OrvCleanGeos, WorldShorelinesNodeLikeGeos) {
#ifndef VN_HAVE_GEOS
  GTEST_SKIP() << "GEOS's C library is not installed";
#else
  const char* path = std::getenv("VN_WORLD_LINES");
  if (!path) GTEST_SKIP() << "VN_WORLD_LINES does not name world_h_lines.shp";
  const std::vector<Polyline> input = ReadShpLines(path);
  ASSERT_FALSE(input.empty()) << path;

  const std::vector<Polyline> ours = CleanPolylines(input);
  ASSERT_FALSE(ours.empty());

  const Network mine = Summarise(ours), theirs = Summarise(GeosNode(input));
  EXPECT_NEAR(mine.length, theirs.length, 1e-9 * theirs.length);
  std::vector<std::pair<std::pair<long long, long long>, OrvPoint>> differing;
  for (const auto& [at, node] : theirs.oddNodes) {
    const auto it = mine.oddNodes.find(at);
    if (it == mine.oddNodes.end() || it->second.degree != node.degree) differing.emplace_back(at, node.at);
  }
  for (const auto& [at, node] : mine.oddNodes)
    if (!theirs.oddNodes.count(at)) differing.emplace_back(at, node.at);
  std::size_t nearTouches = 0;
  for (const auto& [at, p] : differing) {
    if (NearTouch(input, p)) {
      ++nearTouches;
      continue;
    }
    const auto m = mine.oddNodes.find(at);
    const auto t = theirs.oddNodes.find(at);
    ADD_FAILURE() << "node (" << p.x << ", " << p.y << "): GEOS degree "
                  << (t == theirs.oddNodes.end() ? 2 : t->second.degree) << ", ours "
                  << (m == mine.oddNodes.end() ? 2 : m->second.degree);
  }
  // The near touches are rare: a few in the whole world.
  EXPECT_LE(nearTouches * 20, theirs.oddNodes.size());
  std::printf("nodes of degree other than 2: GEOS %zu, ours %zu, near touches %zu\n", theirs.oddNodes.size(),
              mine.oddNodes.size(), nearTouches);
#endif
}

// The cleaning of a small dense fixture (a lattice of crossings, touching ends, a line digitised twice,
// partial overlaps and collinear runs; upright, a quarter turned and turned by 30 degrees): every segment
// written once and none crossing another, and where the turn is exact the same segments as GEOS's noding.
// The fixture is dense enough that the cells' entry lists overflow and replaced edges pile up in them, so
// the grid's overflow and its passing over replaced edges and distant runs take part in every pass.
TEST(OrvCleanGeos, DenseFixtureNodesLikeGeos) {
  for (const int turn : {0, 1, 2, 3}) {
    SCOPED_TRACE(turn);
    const std::vector<Polyline> input = turn == 3 ? RunsFixture() : DenseFixture(turn);
    const std::vector<Segment> ours = SegmentsOf(CleanPolylines(input));
    ASSERT_FALSE(ours.empty());
    const double d = 1e-9;

    for (std::size_t i = 0; i < ours.size(); ++i)
      for (std::size_t j = i + 1; j < ours.size(); ++j) {
        EXPECT_FALSE(SameSegment(ours[i], ours[j], d)) << "written twice: " << i << ", " << j;
        EXPECT_FALSE(CrossInside(ours[i], ours[j], d)) << "not noded: " << i << ", " << j;
      }

#ifdef VN_HAVE_GEOS
    // GEOS nodes exactly: where rounding leaves a touch or an overlap off by a few units of the last
    // place it keeps the pieces apart, while the tolerance joins them here.
    if (turn == 2) continue;
    std::vector<Segment> theirs;
    for (const Segment& s : SegmentsOf(GeosNode(input))) {
      bool known = false;
      for (const Segment& t : theirs) known = known || SameSegment(s, t, d);
      if (!known) theirs.push_back(s);
    }
    EXPECT_EQ(ours.size(), theirs.size());
    for (const Segment& s : ours) {
      bool found = false;
      for (const Segment& t : theirs) found = found || SameSegment(s, t, d);
      EXPECT_TRUE(found) << "(" << s.a.x << ", " << s.a.y << ")-(" << s.b.x << ", " << s.b.y
                         << ") not in GEOS's noding";
    }
#endif
  }
}

TEST(OrvCleanGeos, RandomTanglesAreFullyNoded) {
  for (unsigned seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    const std::vector<Segment> ours = SegmentsOf(CleanPolylines(TangleFixture(seed)));
    ASSERT_FALSE(ours.empty());
    for (std::size_t i = 0; i < ours.size(); ++i)
      for (std::size_t j = i + 1; j < ours.size(); ++j)
        ASSERT_FALSE(CrossInside(ours[i], ours[j], 1e-9)) << "not noded: " << i << ", " << j;
  }
}

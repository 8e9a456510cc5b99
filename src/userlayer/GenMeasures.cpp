// Stored measures of lines and polygons, the point-in-part test and the label point placed inside every
// polygon.
#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <utility>
#include <vector>

#include "geodesy/Distance.h"
#include "geodesy/MeasureSettings.h"
#include "userlayer/Gen.h"
#include "userlayer/GenMeasureScope.h"
#include "util/Geometry.h"
#include "util/Messages.h"
#include "platform/Sjis.h"

// ---- Measuring frame ------------------------------------------------------------------------------------------

GenMeasureScope::GenMeasureScope(const PuxData& layer) : m_saved(GetMeasureSettings()) {
  // A layer without a coordinate system is measured as degrees when its extent is geographic. For
  // the remaining kinds the frame stays unusable and the global settings are not touched.
  const int kind = layer.GetCoordSystem();
  if (kind == COORD_MERCATOR) {
    m_usable = true;
    m_mercator = true;
  } else if (kind == COORD_LATLON || ((kind == COORD_NONE) && layer.IsExtentGeographic())) {
    m_usable = true;
  }
  // The settings are global, so they are replaced only when the mode differs. A frame opened
  // inside a matching one therefore changes nothing and has nothing to restore.
  if (m_usable && m_saved.mercatorMode != m_mercator) {
    MeasureSettings s = m_saved;
    s.mercatorMode = m_mercator;
    SetMeasureSettings(s);
    m_changed = true;
  }
}

GenMeasureScope::GenMeasureScope(const MeasureSettings& settings)
    : m_saved(GetMeasureSettings()), m_usable(true), m_mercator(settings.mercatorMode) {
  // Set without comparing, because the settings taken earlier may differ from the present ones in
  // more than the Mercator mode.
  SetMeasureSettings(settings);
  m_changed = true;
}

MeasureSettings GenMeasureScope::Settings() const {
  MeasureSettings s = GetMeasureSettings();
  // On a usable frame this equals the settings in force, and can be kept to open an equal frame
  // later, as DeferMeasures does.
  s.mercatorMode = m_mercator;
  return s;
}

GenMeasureScope::~GenMeasureScope() {
  // Puts back what was in force when this frame opened, so frames must close in the reverse order
  // of opening, as local variables do.
  if (m_changed) SetMeasureSettings(m_saved);
}

double GenMeasureScope::Length(std::span<const MapPoint> points) const {
  return PolylineLengthMetres(points.data(), static_cast<int>(points.size()));
}

// Limits the stored counts to the rings that exist: 5 rings with counts 3 and 4 give (0,3) and
// (3,2). A count below 1 ends the list, and rings beyond the last count belong to no part.
std::vector<std::pair<int, int>> GenPolygonParts(const GENPOL& pol) {
  std::vector<std::pair<int, int>> parts;
  const int rings = pol.RingCount();
  if (rings == 0) return parts;
  if (pol.ringsPerPart.empty()) {
    parts.emplace_back(0, rings);
    return parts;
  }
  int at = 0;
  for (std::int32_t count : pol.ringsPerPart) {
    if (count < 1 || at >= rings) break;
    const int n = count > rings - at ? rings - at : count;
    parts.emplace_back(at, n);
    at += n;
  }
  return parts;
}

// ---- Measures ---------------------------------------------------------------------------------------------------

void Gen::RecomputeMeasures() {
  if (m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return;
  // Held across the loop, so the frames ComputePolygonMeasures opens for each polygon find the
  // mode already right.
  GenMeasureScope scope(*this);
  if (!scope.Usable()) return;
  if (m_nGeomType == GEOM_LINE) {
    for (int i = 1; i <= m_lines.Count(); ++i) {
      if (m_lines[i].status != ST_DELETED) m_lines[i].length = scope.Length(m_lines[i].points);
    }
    return;
  }
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    if (m_polygons[i].status != ST_DELETED) ComputePolygonMeasures(i);
  }
}

void Gen::ComputePolygonMeasures(int i) {
  if (!m_polygons.IsIndex(i)) return;
  // Measures still pending are taken first, under the settings saved when they were put off; only
  // then is this polygon measured under the present ones.
  EnsureMeasures();
  GenMeasureScope scope(*this);
  if (!scope.Usable()) return;
  MeasurePolygonInFrame(m_polygons[i], i, scope);
}

// Expects a usable frame to be open and `pol` to be polygon `i` itself; it is passed separately so
// that this const method can store the results. The perimeter adds up all rings, holes included.
void Gen::MeasurePolygonInFrame(GENPOL& pol, int i, const GenMeasureScope& scope) const {
  double perimeter = 0.0;
  for (std::int32_t line : pol.rings) {
    if (m_lines.IsIndex(line)) perimeter += scope.Length(m_lines[line].points);
  }
  pol.perimeter = perimeter;
  pol.area = MeasuredPolygonArea(i);
}

// Marks the measures as pending instead of taking them. False means nothing was marked and the
// caller still has to measure, if the layer can be measured at all.
bool Gen::DeferMeasures() {
  if (m_nGeomType != GEOM_LINE && m_nGeomType != GEOM_POLYGON) return false;
  GenMeasureScope scope(*this);
  if (!scope.Usable()) return false;
  // Measuring in plane rectangular zones can warn; such measures are taken at once, as the warning belongs
  // to the read.
  const MeasureSettings settings = scope.Settings();
  // Polygons need both methods at 0, since their perimeter is a distance; for lines the area
  // method does not matter.
  if (settings.calcDistMethod != 0 || (m_nGeomType == GEOM_POLYGON && settings.calcAreaMethod != 0)) return false;
  const double pending = GenPendingMeasure();
  if (m_nGeomType == GEOM_LINE) {
    for (int i = 1; i <= m_lines.Count(); ++i) {
      if (m_lines[i].status != ST_DELETED) m_lines[i].length = pending;
    }
  } else {
    for (int i = 1; i <= m_polygons.Count(); ++i) {
      if (m_polygons[i].status == ST_DELETED) continue;
      m_polygons[i].area = pending;
      m_polygons[i].perimeter = pending;
    }
  }
  // Kept so that a measure taken later comes out as it would have now, even if the program's
  // settings change in between.
  m_pendingMeasureSettings = settings;
  m_measuresPending = true;
  return true;
}

// The measures are a cache of the geometry: taking them changes no state a caller can see but their values.
void Gen::EnsureMeasures() const {
  if (!m_measuresPending) return;
  m_measuresPending = false;
  Gen& self = const_cast<Gen&>(*this);
  GenMeasureScope scope(m_pendingMeasureSettings);
  // Both tables are scanned whatever the geometry type. The marker decides, so polygon rings,
  // which are never marked, and values LineLength or PolygonMeasures has already filled in are
  // left alone.
  for (int i = 1; i <= m_lines.Count(); ++i) {
    GENARC& a = self.m_lines[i];
    if (IsGenPendingMeasure(a.length)) a.length = scope.Length(a.points);
  }
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    GENPOL& pol = self.m_polygons[i];
    if (IsGenPendingMeasure(pol.area) || IsGenPendingMeasure(pol.perimeter)) MeasurePolygonInFrame(pol, i, scope);
  }
}

// Takes just this line's measure if it is still pending and stores it; the flag stays set for the
// rest. An index out of range gives 0.
double Gen::LineLength(int i) const {
  if (!m_lines.IsIndex(i)) return 0.0;
  GENARC& a = const_cast<Gen&>(*this).m_lines[i];
  if (m_measuresPending && IsGenPendingMeasure(a.length)) {
    GenMeasureScope scope(m_pendingMeasureSettings);
    a.length = scope.Length(a.points);
  }
  return a.length;
}

void Gen::PolygonMeasures(int i, double& area, double& perimeter) const {
  area = perimeter = 0.0;
  if (!m_polygons.IsIndex(i)) return;
  GENPOL& pol = const_cast<Gen&>(*this).m_polygons[i];
  // Either marker triggers measuring, because MeasurePolygonInFrame fills in both values in one
  // go.
  if (m_measuresPending && (IsGenPendingMeasure(pol.area) || IsGenPendingMeasure(pol.perimeter))) {
    GenMeasureScope scope(m_pendingMeasureSettings);
    MeasurePolygonInFrame(pol, i, scope);
  }
  area = pol.area;
  perimeter = pol.perimeter;
}

// Checks neither the index nor the frame, so callers do both. The first ring of each part counts
// as positive and the rest as holes: a part of 100 with holes of 30 and 10, plus a second part of
// 20, gives 80.
double Gen::MeasuredPolygonArea(int i) const {
  const GENPOL& pol = m_polygons[i];
  double area = 0.0;
  for (const auto& [start, count] : GenPolygonParts(pol)) {
    for (int k = start; k < start + count; ++k) {
      const std::int32_t line = pol.rings[static_cast<std::size_t>(k)];
      if (!m_lines.IsIndex(line)) continue;
      const GenVertices& pts = m_lines[line].points;
      const double a = PolygonAreaMetres(pts.data(), static_cast<int>(pts.size()), false);
      // One ring that cannot be measured makes the whole result -1, as a partial sum would pass
      // for a real area.
      if (a < 0.0) return -1.0;
      area += k == start ? a : -a;
    }
    if (area < 0.0) return -1.0;
  }
  return area;
}

// Works the area out anew and stores nothing. Where the layer cannot be measured on the ground,
// the result is in squared coordinate units instead of square metres.
double Gen::PolygonArea(int i) const {
  if (!m_polygons.IsIndex(i)) return -1.0;
  GenMeasureScope scope(*this);
  return scope.Usable() ? MeasuredPolygonArea(i) : PolygonPlanarArea(i);
}

// Uses the same sum over parts as the ground area, but on the raw coordinates, so it needs no
// measuring frame.
double Gen::PolygonPlanarArea(int i) const {
  if (!m_polygons.IsIndex(i)) return 0.0;
  const GENPOL& pol = m_polygons[i];
  double area = 0.0;
  for (const auto& [start, count] : GenPolygonParts(pol)) {
    for (int k = start; k < start + count; ++k) {
      const std::int32_t line = pol.rings[static_cast<std::size_t>(k)];
      if (!m_lines.IsIndex(line)) continue;
      const GenVertices& pts = m_lines[line].points;
      const double a = PolygonAreaXY(pts.data(), static_cast<int>(pts.size()));
      area += k == start ? a : -a;
    }
  }
  return area;
}

// ---- Inside tests and label points ------------------------------------------------------------------------------

int Gen::IsInPolygonPart(const MapPoint& p, int i, int ringPos, int part) const {
  if (!m_polygons.IsIndex(i)) return 0;
  const GENPOL& pol = m_polygons[i];
  auto inside = [&](int pos) {
    if (pos < 0 || pos >= pol.RingCount()) return false;
    const std::int32_t line = pol.rings[static_cast<std::size_t>(pos)];
    if (!m_lines.IsIndex(line)) return false;
    const GenVertices& pts = m_lines[line].points;
    // Only a result of 1 counts as inside; any other answer is treated as outside, for outer rings
    // and holes alike.
    return PointInPolygon(p, static_cast<int>(pts.size()), pts.data()) == 1;
  };
  // With a single ring, both `ringPos` and `part` are ignored.
  if (pol.RingCount() == 1) return inside(0) ? 1 : 0;
  if (!inside(ringPos)) return 0;
  int rings = pol.RingCount() - ringPos;  // without parts every later ring is a hole
  // `ringPos` must be the position where `part` starts, since the count is applied from there. An
  // island inside a hole is a part of its own, so a point on it is outside this one.
  if (part >= 0 && part < pol.PartCount()) rings = pol.ringsPerPart[static_cast<std::size_t>(part)];
  for (int k = ringPos + 1; k < ringPos + rings && k < pol.RingCount(); ++k) {
    if (inside(k)) return 0;
  }
  return 1;
}

namespace {

// Scan lines a label search draws at most, at heights spread over the outer ring's vertices.
constexpr int kGenLabelScanLines = 8;
// Vertex visits (inside tests times the part's vertices) the widening search from the frame's centre may
// take: a few milliseconds.
constexpr double kGenLabelWideningBudget = 4.0e6;

// Where the rings cross the horizontal line at y (no vertex of the outer ring lies on it), sorted; between
// crossings 0 and 1, 2 and 3 ... the line runs inside.
void GenScanLineCrossings(std::span<const std::span<const MapPoint>> rings, double y, std::vector<double>& xs) {
  xs.clear();
  for (std::span<const MapPoint> ring : rings) {
    const std::size_t n = ring.size();
    for (std::size_t k = 0; k < n; ++k) {
      const MapPoint& a = ring[k];
      // Joins the last vertex to the first. If the ring already repeats its first vertex, that
      // edge has no height and is skipped by the next test.
      const MapPoint& b = ring[k + 1 < n ? k + 1 : 0];
      // Counts an edge only when its ends lie on different sides, with a vertex exactly at y taken
      // as below. Each ring thus adds an even number of crossings, and the division below never
      // meets a level edge.
      if ((a.y > y) == (b.y > y)) continue;
      // For the edge from (0,0) to (4,8) at y = 2 this gives 0 + 2 * 4 / 8 = 1.
      xs.push_back(a.x + (y - a.y) * (b.x - a.x) / (b.y - a.y));
    }
  }
  std::sort(xs.begin(), xs.end());
}

}  // namespace

bool FindGenLabelPoint(std::span<const std::span<const MapPoint>> rings, const MapRect& frame,
                       const std::function<bool(const MapPoint&)>& inside, MapPoint& out) {
  // The frame's centre and four lines of ten probes across it: the middle hit of the line with most hits.
  const double u = (frame.xmin + frame.xmax) / 2.0;
  const double v = (frame.ymin + frame.ymax) / 2.0;
  const double w = (frame.xmax - frame.xmin) / 10.0;
  const double h = (frame.ymax - frame.ymin) / 10.0;
  // Probes start half a step inside the frame: across 0 to 100 they fall at 5, 15 ... 95. The
  // lines run level, upright and along both diagonals.
  MapPoint probe[4] = {{frame.xmin + w / 2, v}, {u, frame.ymin + h / 2}, {frame.xmin + w / 2, frame.ymin + h / 2},
                       {frame.xmin + w / 2, frame.ymax - h / 2}};
  const MapPoint step[4] = {{w, 0.0}, {0.0, h}, {w, h}, {w, -h}};
  std::vector<MapPoint> found[4];
  const bool centreInside = inside(MapPoint{u, v});
  for (int s = 0; s < 10; ++s) {
    // The centre lies between the fifth and sixth probes, so adding it here keeps each list in
    // order along its line, which the middle pick relies on.
    if (s == 5 && centreInside) {
      for (auto& list : found) list.push_back(MapPoint{u, v});
    }
    for (int k = 0; k < 4; ++k) {
      if (inside(probe[k])) found[k].push_back(probe[k]);
      probe[k].x += step[k].x;
      probe[k].y += step[k].y;
    }
  }
  int longest = 0;
  for (int k = 1; k < 4; ++k) {
    if (found[k].size() > found[longest].size()) longest = k;
  }
  if (!found[longest].empty()) {
    // With all ten probes and the centre inside, index 5 of 11 is the centre itself; with 4 hits
    // it is the second. The hits may have gaps between them, but the one picked has itself passed
    // the test.
    out = found[longest][(found[longest].size() - 1) / 2];
    return true;
  }

  // A thin part, or one whose frame a few outlying vertices stretch, slips between the probes. Rounds of
  // probes widening from the centre, as far as the budget takes them, then a line between two neighbouring
  // vertex heights of the outer ring, which crosses any part: the middle of its widest inside stretch.
  double vertices = 0.0;
  for (std::span<const MapPoint> ring : rings) vertices += static_cast<double>(ring.size());
  double spent = 0.0;
  for (int n : {100, 1000, 10000, 100000}) {
    // The cost is charged before the rounds run. A part of 500 vertices spends 400,000 on the
    // first 100 rounds; the next 1000 would bring it to 4.4 million, so they are not started.
    spent += 8.0 * n * vertices;
    if (spent > kGenLabelWideningBudget) break;
    // Half the frame divided by the number of rounds, so the last round ends just short of the
    // edge: for a width of 100 and n = 100, the offsets run 0.25, 0.75 ... 49.75.
    const double dx = (frame.xmax - frame.xmin) / (2.0 * n);
    const double dy = (frame.ymax - frame.ymin) / (2.0 * n);
    double a = dx / 2;
    double b = dy / 2;
    for (int round = 0; round < n; ++round) {
      const MapPoint tries[8] = {{u + a, v},     {u - a, v},     {u, v + b},     {u, v - b},
                                 {u + a, v + b}, {u - a, v + b}, {u - a, v - b}, {u + a, v - b}};
      for (const MapPoint& t : tries) {
        if (inside(t)) {
          out = t;
          return true;
        }
      }
      a += dx;
      b += dy;
    }
  }
  if (rings.empty()) return false;
  std::vector<double> heights;
  heights.reserve(rings.front().size());
  for (const MapPoint& p : rings.front()) {
    // A height that is not a number would break the ordering the sort depends on.
    if (std::isfinite(p.y)) heights.push_back(p.y);
  }
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  if (heights.size() < 2) return false;
  const std::size_t gaps = heights.size() - 1;
  struct Candidate {
    double width;
    MapPoint point;
  };
  std::vector<Candidate> candidates;
  std::vector<double> xs;
  // No gap has this index, so the first line is never taken for a repeat.
  std::size_t previous = gaps;
  for (int k = 1; k <= kGenLabelScanLines; ++k) {
    // Spreads the lines over the gaps: 90 gaps give 10, 20 ... 80. With only 4 gaps the indices
    // run 0, 0, 1, 1, 2, 2, 3, 3, and the repeats are skipped.
    const std::size_t gap = std::min(gaps - 1, gaps * static_cast<std::size_t>(k) / (kGenLabelScanLines + 1));
    if (gap == previous) continue;
    previous = gap;
    const double y = heights[gap] + (heights[gap + 1] - heights[gap]) / 2.0;
    // When two heights are neighbouring doubles, their middle rounds to one of them and the line
    // would run through a vertex.
    if (!(y > heights[gap] && y < heights[gap + 1])) continue;
    GenScanLineCrossings(rings, y, xs);
    Candidate best{0.0, {}};
    // Hole crossings are in the list too, so stepping by pairs passes over the holes.
    for (std::size_t c = 0; c + 1 < xs.size(); c += 2) {
      const double width = xs[c + 1] - xs[c];
      if (width > best.width) best = {width, MapPoint{xs[c] + width / 2.0, y}};
    }
    if (best.width > 0.0) candidates.push_back(best);
  }
  // Tries the widest stretch first; equal widths keep the order of the scan lines. Each point
  // still has to pass `inside`, which has the last word.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate& a, const Candidate& b) { return a.width > b.width; });
  for (const Candidate& c : candidates) {
    if (inside(c.point)) {
      out = c.point;
      return true;
    }
  }
  return false;
}

// Returns true only when the label lies inside. On failure the label may still be moved, to a
// vertex of the outer ring, so the result must be checked rather than the label.
bool Gen::PlaceLabelPoint(int i, bool report) {
  if (!m_polygons.IsIndex(i) || m_polygons[i].rings.empty()) return false;
  GENPOL& pol = m_polygons[i];
  auto ringPoints = [&](int pos) -> const GenVertices* {
    const std::int32_t line = pol.rings[static_cast<std::size_t>(pos)];
    return m_lines.IsIndex(line) ? &m_lines[line].points : nullptr;
  };

  if (pol.RingCount() == 1) {
    if (const auto* pts = ringPoints(0)) {
      MapPoint c;
      PolygonCentroid(&c, pts->data(), static_cast<int>(pts->size()));
      // The centroid of a bent shape, such as a C, can fall outside it; the probing search below
      // then takes over.
      if (PointInPolygon(c, static_cast<int>(pts->size()), pts->data()) == 1) {
        pol.label = c;
        return true;
      }
    }
  }

  // The working part: the largest of several parts (its outer ring's extent is the frame), else the whole.
  const std::vector<std::pair<int, int>> parts = GenPolygonParts(pol);
  int ringPos = 0;
  int partIndex = 0;
  MapRect frame = pol.extent;
  double partArea = 0.0;
  // Planar area is enough here, as it serves only to compare parts of one polygon and to detect an
  // empty one.
  auto partPlanarArea = [&](int start, int count) {
    double a = 0.0;
    for (int k = start; k < start + count; ++k) {
      if (const auto* pts = ringPoints(k)) {
        const double r = PolygonAreaXY(pts->data(), static_cast<int>(pts->size()));
        a += k == start ? r : -r;
      }
    }
    return a;
  };
  if (parts.size() > 1) {
    double best = 0.0;
    for (std::size_t k = 0; k < parts.size(); ++k) {
      const double a = partPlanarArea(parts[k].first, parts[k].second);
      // Taking the first part unconditionally leaves a part chosen even when no area is above 0;
      // on a tie the earlier part stays.
      if (k == 0 || a > best) {
        best = a;
        ringPos = parts[k].first;
        partIndex = static_cast<int>(k);
      }
    }
    partArea = best;
    const std::int32_t outer = pol.rings[static_cast<std::size_t>(ringPos)];
    // The probes spread over the frame, and the extent of all parts together could centre them on
    // the space between parts.
    if (m_lines.IsIndex(outer)) frame = m_lines[outer].extent;
  } else if (!parts.empty()) {
    partArea = partPlanarArea(parts[0].first, parts[0].second);
  }
  // A part without area holds no inner point; the search would only spend time.
  if (partArea > 0.0) {
    std::vector<std::span<const MapPoint>> rings;
    const int count = parts.empty() ? 1 : parts[static_cast<std::size_t>(partIndex)].second;
    for (int k = ringPos; k < ringPos + count && k < pol.RingCount(); ++k) {
      if (const auto* pts = ringPoints(k)) rings.emplace_back(pts->data(), pts->size());
    }
    auto inside = [&](const MapPoint& p) { return IsInPolygonPart(p, i, ringPos, partIndex) == 1; };
    // The label is written only when a point is found, so a failed search leaves it for the
    // fallback below.
    if (!rings.empty() && FindGenLabelPoint(rings, frame, inside, pol.label)) return true;
  }

  if (const auto* pts = ringPoints(ringPos); pts && !pts->empty()) pol.label = pts->front();
  if (report) ShowWarning("ポリゴン(%d)のCentroidを生成できませんでした。\n"_sj, i);
  return false;
}

// Returns the number of the first polygon that lists the line, or 0 when none does. It scans all
// ring lists on each call.
int Gen::IsLineInPolygon(int line) const {
  for (int i = 1; i <= m_polygons.Count(); ++i) {
    for (std::int32_t r : m_polygons[i].rings) {
      if (r == line) return i;
    }
  }
  return 0;
}

int Gen::LocateOnLine(const MapPoint& p, int line, int& index) {
  // Set before the check, so the caller does not see a stale index when the line does not exist.
  index = -1;
  if (!m_lines.IsIndex(line)) return 0;
  const GenVertices& pts = m_lines[line].points;
  return LocateOnPolyline(p, static_cast<int>(pts.size()), pts.data(), index);
}

int Gen::IntersectLines(int line1, int line2, std::vector<MapPoint>& out, int mode) const {
  // If either line does not exist, the result is 0 and `out` keeps what it held.
  if (!m_lines.IsIndex(line1) || !m_lines.IsIndex(line2)) return 0;
  const GenVertices& a = m_lines[line1].points;
  const GenVertices& b = m_lines[line2].points;
  return PolylineIntersections(static_cast<int>(a.size()), a.data(), static_cast<int>(b.size()), b.data(), out, mode);
}

// Coordinate conversions of the user layer.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "geodesy/WebMercator.h"
#include "layer/LayerCoordConversion.h"
#include "userlayer/Gen.h"

// Web-Mercator metres do not give back the degrees they were made from to the last digit, so a layer shown
// in Web Mercator keeps its degrees. On the way back, a coordinate still at the metres its kept degrees give
// takes them again, and so does one moved onto the metres of any kept coordinate (a vertex snapped to
// another); only coordinates moved elsewhere or added are converted. Nodes lie on line ends and take the
// degrees of their end.
struct Gen::MercatorOrigin {
  std::vector<MapPoint> linePoints;
  std::vector<std::size_t> lineStart;  // line i's points start at lineStart[i - 1] and end at lineStart[i]
  std::vector<MapPoint> points;
  std::vector<MapPoint> labels;
  std::vector<MapPoint> texts;
};

namespace {

// The Web-Mercator point the degrees give; false for a latitude beyond the Web-Mercator range, which was
// clamped on the way in and stays clamped.
bool MercatorOfKept(const MapPoint& degrees, double& x, double& y) {
  if (ClampMercatorLat(degrees.y) != degrees.y) return false;
  LonLatToMercatorXY(degrees.x, degrees.y, x, y);
  return true;
}

bool IsMercatorOf(const MapPoint& degrees, double x, double y) {
  double mx = 0.0, my = 0.0;
  return MercatorOfKept(degrees, mx, my) && mx == x && my == y;
}

struct MercatorKey {
  std::uint64_t x;
  std::uint64_t y;
  bool operator==(const MercatorKey&) const = default;
};

struct MercatorKeyHash {
  std::size_t operator()(const MercatorKey& k) const {
    return static_cast<std::size_t>(k.x * 0x9E3779B97F4A7C15ULL ^ (k.y + (k.y << 17)));
  }
};

MercatorKey KeyOf(double x, double y) {
  // Both zeros are one place.
  return {std::bit_cast<std::uint64_t>(x + 0.0), std::bit_cast<std::uint64_t>(y + 0.0)};
}

// Gives coordinates their kept degrees: at once where the kept degrees at their own place fit, later for
// the others, which are looked up among all kept degrees and converted when none fits.
class DegreeRestorer {
 public:
  explicit DegreeRestorer(const std::function<void(double& x, double& y)>& convert) : m_convert(convert) {}

  void Take(const MapPoint* kept, double& x, double& y) {
    if (kept && IsMercatorOf(*kept, x, y)) {
      x = kept->x;
      y = kept->y;
    } else {
      m_pending.push_back({&x, &y});
    }
  }

  // A line's vertices, matched from both ends, so that an inserted or removed vertex leaves the vertices
  // before and after it at their own places.
  void TakeLine(GenVertices& points, const MapPoint* kept, std::size_t keptCount) {
    const std::size_t n = points.size();
    std::size_t head = 0;
    while (head < n && head < keptCount && IsMercatorOf(kept[head], points[head].x, points[head].y)) {
      points[head] = kept[head];
      ++head;
    }
    std::size_t tail = 0;
    while (tail < n - head && tail < keptCount - head &&
           IsMercatorOf(kept[keptCount - 1 - tail], points[n - 1 - tail].x, points[n - 1 - tail].y)) {
      points[n - 1 - tail] = kept[keptCount - 1 - tail];
      ++tail;
    }
    for (std::size_t k = head; k < n - tail; ++k) m_pending.push_back({&points[k].x, &points[k].y});
  }

  void Finish(std::initializer_list<const std::vector<MapPoint>*> keptTables) {
    if (m_pending.empty()) return;
    std::unordered_map<MercatorKey, std::optional<MapPoint>, MercatorKeyHash> found;
    for (const Pending& p : m_pending) found.emplace(KeyOf(*p.x, *p.y), std::nullopt);
    std::size_t open = found.size();
    for (const std::vector<MapPoint>* table : keptTables) {
      for (const MapPoint& kept : *table) {
        if (open == 0) break;
        double x = 0.0, y = 0.0;
        if (!MercatorOfKept(kept, x, y)) continue;
        auto it = found.find(KeyOf(x, y));
        if (it != found.end() && !it->second) {
          it->second = kept;
          --open;
        }
      }
    }
    for (const Pending& p : m_pending) {
      const std::optional<MapPoint>& kept = found.at(KeyOf(*p.x, *p.y));
      if (kept) {
        *p.x = kept->x;
        *p.y = kept->y;
      } else {
        m_convert(*p.x, *p.y);
      }
    }
    m_pending.clear();
  }

 private:
  struct Pending {
    double* x;
    double* y;
  };
  const std::function<void(double& x, double& y)>& m_convert;
  std::vector<Pending> m_pending;
};

}  // namespace

void Gen::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  // Pending measures belong to the coordinates as they were read.
  EnsureMeasures();
  // Lines first, vertex by vertex: consecutive points mostly share a grid cell of the datum shift.
  for (int i = 1; i <= m_lines.Count(); ++i) {
    for (MapPoint& p : m_lines[i].points) fn(p.x, p.y);
  }
  ForEachOtherCoordinate(fn);
}

void Gen::ForEachCoordinateRun(const std::function<void(MapPoint* points, std::size_t n)>& runs,
                               const std::function<void(double& x, double& y)>& fn) {
  EnsureMeasures();
  for (int i = 1; i <= m_lines.Count(); ++i) runs(m_lines[i].points.data(), m_lines[i].points.size());
  ForEachOtherCoordinate(fn);
}

void Gen::ForEachOtherCoordinate(const std::function<void(double& x, double& y)>& fn) {
  for (int i = 1; i <= m_nodes.Count(); ++i) fn(m_nodes[i].x, m_nodes[i].y);
  for (int i = 1; i <= m_points.Count(); ++i) fn(m_points[i].x, m_points[i].y);
  for (int i = 1; i <= m_polygons.Count(); ++i) fn(m_polygons[i].label.x, m_polygons[i].label.y);
  for (int i = 1; i <= m_texts.Count(); ++i) fn(m_texts[i].x, m_texts[i].y);
}

void Gen::RecomputeBoxes() {
  for (int i = 1; i <= m_lines.Count(); ++i) {
    GENARC& a = m_lines[i];
    if (a.points.empty()) continue;
    MapRect r{a.points[0].x, a.points[0].y, a.points[0].x, a.points[0].y};
    for (const MapPoint& p : a.points) {
      r.xmin = std::min(r.xmin, p.x);
      r.ymin = std::min(r.ymin, p.y);
      r.xmax = std::max(r.xmax, p.x);
      r.ymax = std::max(r.ymax, p.y);
    }
    a.extent = r;
    a.DropVertexRuns();
  }
  // Deleted polygons too: undoing a deletion brings them back with the box they have.
  for (int i = 1; i <= m_polygons.Count(); ++i) ComputePolygonExtent(i);
  UpdateExtent();
}

std::shared_ptr<const Gen::MercatorOrigin> Gen::KeepDegrees() const {
  auto origin = std::make_shared<MercatorOrigin>();
  std::size_t vertices = 0;
  for (int i = 1; i <= m_lines.Count(); ++i) vertices += m_lines[i].points.size();
  origin->linePoints.reserve(vertices);
  origin->lineStart.reserve(static_cast<std::size_t>(m_lines.Count()) + 1);
  origin->lineStart.push_back(0);
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const GenVertices& pts = m_lines[i].points;
    origin->linePoints.insert(origin->linePoints.end(), pts.begin(), pts.end());
    origin->lineStart.push_back(origin->linePoints.size());
  }
  for (int i = 1; i <= m_points.Count(); ++i) origin->points.push_back({m_points[i].x, m_points[i].y});
  for (int i = 1; i <= m_polygons.Count(); ++i) origin->labels.push_back(m_polygons[i].label);
  for (int i = 1; i <= m_texts.Count(); ++i) origin->texts.push_back({m_texts[i].x, m_texts[i].y});
  return origin;
}

void Gen::RestoreDegrees(const MercatorOrigin& origin, const std::function<void(double& x, double& y)>& convert) {
  // Pending measures belong to the coordinates as they were read.
  EnsureMeasures();
  // The line end each node lies on, found while both are still in metres.
  std::vector<const MapPoint*> nodeEnds(static_cast<std::size_t>(m_nodes.Count()) + 1, nullptr);
  for (int i = 1; i <= m_nodes.Count(); ++i) {
    const GENNODE& node = m_nodes[i];
    if (node.lines.empty()) continue;
    const std::int32_t ref = node.lines.front();
    const int line = ref < 0 ? -ref : ref;
    if (!m_lines.IsIndex(line) || m_lines[line].points.empty()) continue;
    const MapPoint& end = ref > 0 ? m_lines[line].points.front() : m_lines[line].points.back();
    if (end.x == node.x && end.y == node.y) nodeEnds[static_cast<std::size_t>(i)] = &end;
  }

  DegreeRestorer restorer(convert);
  const std::size_t keptLines = origin.lineStart.size() - 1;
  for (int i = 1; i <= m_lines.Count(); ++i) {
    const std::size_t k = static_cast<std::size_t>(i) - 1;
    const std::size_t start = k < keptLines ? origin.lineStart[k] : 0;
    const std::size_t count = k < keptLines ? origin.lineStart[k + 1] - start : 0;
    restorer.TakeLine(m_lines[i].points, origin.linePoints.data() + start, count);
  }
  auto records = [&restorer](auto& table, const std::vector<MapPoint>& kept, auto at) {
    for (int i = 1; i <= table.Count(); ++i) {
      auto [x, y] = at(table[i]);
      const std::size_t k = static_cast<std::size_t>(i) - 1;
      restorer.Take(k < kept.size() ? &kept[k] : nullptr, *x, *y);
    }
  };
  records(m_points, origin.points, [](GENPNT& r) { return std::pair{&r.x, &r.y}; });
  records(m_polygons, origin.labels, [](GENPOL& r) { return std::pair{&r.label.x, &r.label.y}; });
  records(m_texts, origin.texts, [](GENTXT& r) { return std::pair{&r.x, &r.y}; });
  restorer.Finish({&origin.linePoints, &origin.points, &origin.labels, &origin.texts});

  for (int i = 1; i <= m_nodes.Count(); ++i) {
    GENNODE& node = m_nodes[i];
    if (const MapPoint* end = nodeEnds[static_cast<std::size_t>(i)]) {
      node.x = end->x;
      node.y = end->y;
    } else {
      convert(node.x, node.y);
    }
  }
}

bool Gen::LatLonToMercator() {
  std::shared_ptr<const MercatorOrigin> origin;
  if (GetCoordSystem() == COORD_LATLON && GetCoordUnit() == UNIT_DEGREE) origin = KeepDegrees();
  if (!PuxData::LatLonToMercator()) return false;
  m_mercatorOrigin = std::move(origin);
  return true;
}

bool Gen::MercatorToLatLon() {
  // Once in degrees again the layer needs them no more.
  const std::shared_ptr<const MercatorOrigin> origin = std::move(m_mercatorOrigin);
  if (!origin) return PuxData::MercatorToLatLon();
  LayerCoordConversion back(
      *this, [this, &origin](const LayerCoordConversion::PointFn& fn) { RestoreDegrees(*origin, fn); },
      [this] { RecomputeBoxes(); });
  return back.MercatorToLatLon();
}

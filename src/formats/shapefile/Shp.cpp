// The Shapefile layer: shape types, tables, counts, boxes, snapping and its coordinate conversions.
#include "formats/shapefile/Shp.h"

#include <algorithm>
#include <utility>

#include "formats/shapefile/NearestSnap.h"
#include "layer/LayerUi.h"
#include "layer/LineSnap.h"
#include "platform/Sjis.h"
#include "util/Geometry.h"

void ShpPart::UpdateExtent() {
  // The box may then be out of date, which is why the unions below pass over parts without points.
  if (points.empty()) return;
  double b[4];
  GetPointsExtent(points.data(), PointCount(), b);
  box = MapRect{b[0], b[1], b[2], b[3]};
}

Shp::Shp() = default;

Shp::~Shp() = default;

// ---- Types ------------------------------------------------------------------------------------------------

const char* Shp::ShapeTypeName(int type) {
  switch (type) {
    case SHPT_NULL: return "Null_Shape";
    case SHPT_POINT: return "Point";
    case SHPT_POLYLINE: return "PolyLine";
    case SHPT_POLYGON: return "Polygon";
    case SHPT_MULTIPOINT: return "MultiPoint";
    case SHPT_POINTZ: return "PointZ";
    case SHPT_POLYLINEZ: return "PolyLineZ";
    case SHPT_POLYGONZ: return "PolygonZ";
    case SHPT_MULTIPOINTZ: return "MultiPointZ";
    case SHPT_POINTM: return "PointM";
    case SHPT_POLYLINEM: return "PolyLineM";
    case SHPT_POLYGONM: return "PolygonM";
    case SHPT_MULTIPOINTM: return "MultiPointM";
    case SHPT_MULTIPATCH: return "MultiPatch";
    default: return "";
  }
}

const char* Shp::GetShapeTypeName() const { return ShapeTypeName(m_nShapeType); }

// The MultiPoint types and MultiPatch are refused here although SetGeomTypeFromShapeType gives
// them a geometry kind: they can be held as a layer but not written back.
bool Shp::IsWritableType(int type) {
  switch (type) {
    case SHPT_POINT:
    case SHPT_POLYLINE:
    case SHPT_POLYGON:
    case SHPT_POINTZ:
    case SHPT_POLYLINEZ:
    case SHPT_POLYGONZ:
    case SHPT_POINTM:
    case SHPT_POLYLINEM:
    case SHPT_POLYGONM:
      return true;
    default:
      return false;
  }
}

bool Shp::SetGeomTypeFromShapeType() {
  switch (m_nShapeType) {
    case SHPT_POINT:
    case SHPT_MULTIPOINT:
    case SHPT_POINTZ:
    case SHPT_MULTIPOINTZ:
    case SHPT_POINTM:
    case SHPT_MULTIPOINTM:
      return SetGeomType(GEOM_POINT);
    case SHPT_POLYLINE:
    case SHPT_POLYLINEZ:
    case SHPT_POLYLINEM:
      return SetGeomType(GEOM_LINE);
    case SHPT_POLYGON:
    case SHPT_POLYGONZ:
    case SHPT_POLYGONM:
    case SHPT_MULTIPATCH:
      return SetGeomType(GEOM_POLYGON);
    default:
      return false;
  }
}

// ---- Tables -----------------------------------------------------------------------------------------------

int Shp::AddPart(ShpPart part) {
  // Entry 0 is a placeholder, so the count after the append is also the new id: the first part
  // gets 1. Moving keeps the points in the store they came from, while a copy would allocate its
  // own. The append may move the table, so references from Part() do not survive it.
  m_parts.push_back(std::move(part));
  return PartCount();
}

int Shp::AddPolygon(ShpPolygon polygon) {
  m_polygons.push_back(std::move(polygon));
  return PolygonCount();
}

int Shp::AddPoint(ShpPoint point) {
  m_points.push_back(point);
  return PointCount();
}

// Deleted parts are counted too, so the result is an upper bound for the live ones; it is 0 for a
// layer without parts.
int Shp::GetLargestPartPointCount() const {
  int n = 0;
  for (std::size_t i = 1; i < m_parts.size(); ++i) n = std::max(n, m_parts[i].PointCount());
  return n;
}

// Entries already in the list stay and count in the result. Record numbers are not made unique: a
// record 5 with three live line parts adds 5 three times. Each reserve covers the whole table, so
// the appends do not reallocate.
int Shp::ListRecordIndexes(std::vector<int>& list) const {
  switch (m_nGeomType) {
    case GEOM_POINT:
      list.reserve(list.size() + m_points.size());
      for (std::size_t i = 1; i < m_points.size(); ++i) {
        if (m_points[i].status != ST_DELETED) list.push_back(m_points[i].record);
      }
      break;
    case GEOM_LINE:
      list.reserve(list.size() + m_parts.size());
      for (std::size_t i = 1; i < m_parts.size(); ++i) {
        if (m_parts[i].status != ST_DELETED) list.push_back(m_parts[i].record);
      }
      break;
    case GEOM_POLYGON:
      list.reserve(list.size() + m_polygons.size());
      for (std::size_t i = 1; i < m_polygons.size(); ++i) {
        if (m_polygons[i].status != ST_DELETED) list.push_back(m_polygons[i].record);
      }
      break;
    default:
      break;
  }
  return static_cast<int>(list.size());
}

// Works from the boxes of the rings, not their points, so those must be up to date first. Part()
// does no range check, hence the test of each id. A record with no usable ring keeps its box.
void Shp::UpdateRecordExtent(int polygon) {
  ShpPolygon& poly = Polygon(polygon);
  bool any = false;
  MapRect r;
  for (int id : poly.rings) {
    if (id < 1 || id > PartCount() || Part(id).points.empty()) continue;
    if (!any) {
      r = Part(id).box;
      any = true;
    } else {
      WidenMapRect(r, Part(id).box);
    }
  }
  if (any) poly.box = r;
}

void Shp::UpdateRecordExtents() {
  for (int i = 1; i <= PolygonCount(); ++i) {
    if (Polygon(i).status != ST_DELETED) UpdateRecordExtent(i);
  }
}

// A ring id listed twice is counted twice, and ids outside the table add nothing.
int Shp::CountRecordPoints(int polygon) const {
  int n = 0;
  for (int id : Polygon(polygon).rings) {
    if (id >= 1 && id <= PartCount()) n += Part(id).PointCount();
  }
  return n;
}

// ---- Counts and extent ------------------------------------------------------------------------------------

int Shp::GetLineCount() const {
  // Starting at begin() + 1 relies on the placeholder entry 0 always being there. In a polygon
  // layer this counts the rings, since they are stored as parts.
  return static_cast<int>(std::count_if(m_parts.begin() + 1, m_parts.end(),
                                        [](const ShpPart& e) { return e.status != ST_DELETED; }));
}

int Shp::GetPolygonCount() const {
  return static_cast<int>(std::count_if(m_polygons.begin() + 1, m_polygons.end(),
                                        [](const ShpPolygon& e) { return e.status != ST_DELETED; }));
}

int Shp::GetPointCount() const {
  return static_cast<int>(std::count_if(m_points.begin() + 1, m_points.end(),
                                        [](const ShpPoint& e) { return e.status != ST_DELETED; }));
}

// Polygon records are not visited, because their rings are already among the parts. Points enter
// as boxes of no size: (1, 2) and (3, 5) give 1, 2, 3, 5. The output is left untouched when the
// result is false.
bool Shp::LiveBoxUnion(MapRect& out) const {
  bool any = false;
  auto take = [&](const MapRect& r) {
    if (!any) {
      out = r;
      any = true;
    } else {
      WidenMapRect(out, r);
    }
  };
  for (std::size_t i = 1; i < m_parts.size(); ++i) {
    if (m_parts[i].status != ST_DELETED && !m_parts[i].points.empty()) take(m_parts[i].box);
  }
  for (std::size_t i = 1; i < m_points.size(); ++i) {
    if (m_points[i].status != ST_DELETED) take(MapRect{m_points[i].x, m_points[i].y, m_points[i].x, m_points[i].y});
  }
  return any;
}

void Shp::UpdateExtent() {
  MapRect r;
  if (LiveBoxUnion(r)) m_extent = r;
  // Runs even when nothing is live, so an extent that was kept is padded as well.
  PadDegenerateExtent();
}

// ---- Coordinate conversions -------------------------------------------------------------------------------

void Shp::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  // The callback changes coordinates in place and no box follows, so RecomputeBoxes must run after
  // a conversion.
  for (std::size_t i = 1; i < m_parts.size(); ++i) {
    for (MapPoint& p : m_parts[i].points) fn(p.x, p.y);
  }
  for (std::size_t i = 1; i < m_points.size(); ++i) fn(m_points[i].x, m_points[i].y);
}

// The vertices of a part lie side by side and go out as one run, which may have length 0. Point
// elements keep a status and record beside their coordinates, so they can only be passed one at a
// time.
void Shp::ForEachCoordinateRun(const std::function<void(MapPoint* points, std::size_t n)>& runs,
                               const std::function<void(double& x, double& y)>& fn) {
  for (std::size_t i = 1; i < m_parts.size(); ++i) runs(m_parts[i].points.data(), m_parts[i].points.size());
  for (std::size_t i = 1; i < m_points.size(); ++i) fn(m_points[i].x, m_points[i].y);
}

// The order matters: record boxes and the extent are both built from the part boxes, so a part box
// refreshed later would leave them with old coordinates.
void Shp::RecomputeBoxes() {
  for (std::size_t i = 1; i < m_parts.size(); ++i) m_parts[i].UpdateExtent();
  UpdateRecordExtents();
  UpdateExtent();
}

bool Shp::PlaneToLatLon() {
  if (!PuxData::PlaneToLatLon()) return false;
  // Degrees read as plane metres shrink to a speck: such a file was not in plane coordinates.
  MapRect r;
  // Uses the plain union because m_extent has been through padding, which could hide a tiny width.
  // A file 0.05 degrees tall read as 0.05 m comes out near 4.5e-7 degrees, below the limit. The
  // coordinates are already converted when this returns false.
  if (LiveBoxUnion(r) && (r.xmax - r.xmin < 1e-6 || r.ymax - r.ymin < 1e-6)) {
    ShowWarning("\"%s\" の読み込みを中止しました。\n\nこのファイルの座標形式は、平面直角座標系ではありません。\n\n"
                "経緯度座標系で開いてみて下さい。\n"_sj,
                m_path.c_str());
    return false;
  }
  return true;
}

// ---- Properties and snapping ------------------------------------------------------------------------------

void Shp::ShowProperties() {
  // Without a registered user interface this does nothing.
  if (LayerUi* ui = LayerUi::Get()) ui->EditProperties(*this);
}

namespace {

// A part the snaps look at: none once deleted.
const ShpPart* LivePart(const Shp& shp, int i) {
  // The pointer leads into the layer's own table and holds until a part is added. The index must
  // be within 1 to PartCount().
  const ShpPart& part = shp.Part(i);
  return part.status == ST_DELETED ? nullptr : &part;
}

}  // namespace

// Searches all parts, so the rings of polygons are snapped to like lines; the callback gives null
// for a deleted part.
int Shp::SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) {
  return SnapToLineSegments(*this, 1, PartCount(), [this](int i) { return LivePart(*this, i); }, p, out, distSq);
}

int Shp::SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) {
  return SnapToLineVertices(*this, 1, PartCount(), [this](int i) { return LivePart(*this, i); }, p, out, distSq, skipLine,
                            skipVertex);
}

int Shp::SnapToPoint(const MapPoint& p, MapPoint& out, double& distSq) {
  // SetPickRect has to come before the loop, because its result is the squared distance a
  // candidate must beat. With a limit of 25, squared distances 30, 16 and 9 leave the 9.
  NearestSnap snap(SetPickRect(p, 12.0));
  // Going from the last id down, together with Offer keeping the first of equals, makes the
  // highest id win when points coincide.
  for (int i = PointCount(); i >= 1; --i) {
    const ShpPoint& e = Point(i);
    if (e.status == ST_DELETED) continue;
    const MapPoint v{e.x, e.y};
    if (OutCode(v) != 0) continue;
    snap.Offer(DistanceSq(p, v), i, v);
  }
  // Gives -1 and leaves both outputs as they were when no point was near enough.
  return snap.Result(out, distSq);
}

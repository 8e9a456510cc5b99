// Moving, scaling, rotating and aligning features. Moves and the one-point alignment add map offsets;
// scaling, rotating and the two-point alignment are computed in the layer's unrounded device coordinates,
// so that they act as the user sees the map. Every record is saved before it changes and marked after.
#include <cmath>

#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace {

// Turns the radians of RotateText into degrees; the other rotations hand their angle to cos and
// sin as it is.
constexpr double kTransformPi = 3.14159265358979323846;

// Both tests are needed, because NaN != 0.0 is true and would pass the second one alone. Negative
// factors are accepted: -1 mirrors the features about the centre.
bool IsUsableFactor(double f) { return std::isfinite(f) && f != 0.0; }

}  // namespace

// ---- Shared steps -------------------------------------------------------------------------------------------------

// A map through the layer's unrounded device coordinates: P' = t + m (P - s), s and t device points, m row by
// row. Needs a transform.
class GenDeviceMap {
 public:
  // The device point that lands exactly on t. The matrix is applied to the offset from s, so s
  // itself is unaffected by m.
  MapPoint s;
  MapPoint t;
  // The default is the identity, with which the map is a plain shift by t - s.
  double m[4] = {1.0, 0.0, 0.0, 1.0};
};

namespace {

// The map of the two-point fit, from device points.
GenDeviceMap MakeTwoPointMap(const MapPoint& s1, double a, double b, const MapPoint& t1) {
  GenDeviceMap map;
  map.s = s1;
  map.t = t1;
  // a and b are scale times cosine and scale times sine, so one pair of numbers turns and scales
  // evenly in x and y. With a = 0 and b = 2, the offset (10, 0) becomes (0, 20): a quarter turn at
  // double size.
  map.m[0] = a;
  map.m[1] = -b;
  map.m[2] = b;
  map.m[3] = a;
  return map;
}

// The map of a scale or rotation about a map point; false without a transform.
bool MakeScaleMap(const Gen& g, const MapPoint& centre, double sx, double sy, GenDeviceMap& map) {
  MapPoint c;
  if (!g.MapToDeviceF(centre, c)) return false;
  // Source and target are the same point, which keeps the centre in place. With sx = 2, sy = 1 and
  // the centre at device (100, 50), the point (110, 60) goes to (120, 60).
  map.s = c;
  map.t = c;
  map.m[0] = sx;
  map.m[1] = 0.0;
  map.m[2] = 0.0;
  map.m[3] = sy;
  return true;
}

// The angle is in radians. A rotation is the two-point map with scale 1 and the centre as both
// source and target: for a quarter turn about device (100, 50), the point (110, 50) goes to (100,
// 60), which is below the centre on the screen.
bool MakeRotateMap(const Gen& g, const MapPoint& centre, double angle, GenDeviceMap& map) {
  MapPoint c;
  if (!g.MapToDeviceF(centre, c)) return false;
  // Device y grows downwards: a positive angle turns clockwise on the screen.
  map = MakeTwoPointMap(c, std::cos(angle), std::sin(angle), c);
  return true;
}

// Takes p from map to device coordinates, through the map and back, in place. Without a transform
// p keeps its value and the caller gets no signal, so callers that must report failure test for
// the transform beforehand.
void ApplyDeviceMap(const Gen& g, const GenDeviceMap& map, MapPoint& p) {
  MapPoint d;
  if (!g.MapToDeviceF(p, d)) return;
  const double dx = d.x - map.s.x;
  const double dy = d.y - map.s.y;
  const MapPoint moved{map.t.x + dx * map.m[0] + dy * map.m[1], map.t.y + dx * map.m[2] + dy * map.m[3]};
  g.DeviceToMapF(moved, p);
}

}  // namespace

// ---- Moving records ------------------------------------------------------------------------------------------------

void Gen::MovePoint(int i, double dx, double dy) {
  if (!m_points.IsIndex(i)) return;
  PuxUndo* undo = GetUndoLog();
  // The save has to come before the change and the marker after it. GenUndo::Apply reads the group
  // backwards: it meets the marker first and removes the moved point, then the save puts the old
  // one back.
  if (undo) undo->SavePoint(i);
  m_points[i].x += dx;
  m_points[i].y += dy;
  if (undo) undo->AppendMarker(UNDO_POINT_ADDED, i);
}

void Gen::MoveLine(int i, double dx, double dy) {
  if (!m_lines.IsIndex(i)) return;
  if (PuxUndo* undo = GetUndoLog()) undo->SaveLine(i);
  for (MapPoint& v : m_lines[i].points) {
    v.x += dx;
    v.y += dy;
  }
  // Called after the last vertex has moved, so that it sees the finished line. No marker is
  // appended in this method, unlike in the point, polygon and text moves.
  UpdateEditedLine(i);
}

// The polygon record holds the label and the indexes of its ring lines, so the outline moves by
// moving those lines. Each goes through MoveLine and gets its own save in the same undo group.
void Gen::MovePolygon(int i, double dx, double dy) {
  if (!m_polygons.IsIndex(i)) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SavePolygon(i);
  m_polygons[i].label.x += dx;
  m_polygons[i].label.y += dy;
  for (std::int32_t r : m_polygons[i].rings) MoveLine(r, dx, dy);
  // Extent and measures are recomputed after all ring lines have moved; done earlier they would
  // describe the old outline.
  ComputePolygonExtent(i);
  ComputePolygonMeasures(i);
  if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, i);
}

void Gen::MoveText(int i, double dx, double dy) {
  if (!m_texts.IsIndex(i)) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SaveText(i);
  m_texts[i].x += dx;
  m_texts[i].y += dy;
  if (undo) undo->AppendMarker(UNDO_TEXT_ADDED, i);
}

// ---- Records through a device map ---------------------------------------------------------------------------------

void Gen::MapPointRecord(int i, const GenDeviceMap& map) {
  if (!m_points.IsIndex(i)) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SavePoint(i);
  MapPoint p{m_points[i].x, m_points[i].y};
  // If the conversion to device coordinates fails, p is unchanged and the old position is written
  // back.
  ApplyDeviceMap(*this, map, p);
  m_points[i].x = p.x;
  m_points[i].y = p.y;
  if (undo) undo->AppendMarker(UNDO_POINT_ADDED, i);
}

void Gen::MapLineRecord(int i, const GenDeviceMap& map) {
  if (!m_lines.IsIndex(i)) return;
  if (PuxUndo* undo = GetUndoLog()) undo->SaveLine(i);
  for (MapPoint& v : m_lines[i].points) ApplyDeviceMap(*this, map, v);
  UpdateEditedLine(i);
}

void Gen::MapPolygonRecord(int i, const GenDeviceMap& map) {
  if (!m_polygons.IsIndex(i)) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SavePolygon(i);
  // The label goes through the same map as the rings and so keeps its place relative to the
  // outline.
  ApplyDeviceMap(*this, map, m_polygons[i].label);
  for (std::int32_t r : m_polygons[i].rings) MapLineRecord(r, map);
  ComputePolygonExtent(i);
  ComputePolygonMeasures(i);
  if (undo) undo->AppendMarker(UNDO_POLYGON_ADDED, i);
}

// Builds the map anew for a single record and does nothing without a transform. The factors are
// not tested here, so the caller must pass finite values other than 0, as ScaleSelected makes sure
// of for its own.
void Gen::ScalePoint(int i, const MapPoint& centre, double sx, double sy) {
  GenDeviceMap map;
  if (MakeScaleMap(*this, centre, sx, sy, map)) MapPointRecord(i, map);
}

void Gen::ScaleLine(int i, const MapPoint& centre, double sx, double sy) {
  GenDeviceMap map;
  if (MakeScaleMap(*this, centre, sx, sy, map)) MapLineRecord(i, map);
}

void Gen::ScalePolygon(int i, const MapPoint& centre, double sx, double sy) {
  GenDeviceMap map;
  if (MakeScaleMap(*this, centre, sx, sy, map)) MapPolygonRecord(i, map);
}

void Gen::RotatePoint(int i, const MapPoint& centre, double angle) {
  GenDeviceMap map;
  if (MakeRotateMap(*this, centre, angle, map)) MapPointRecord(i, map);
}

void Gen::RotateLine(int i, const MapPoint& centre, double angle) {
  GenDeviceMap map;
  if (MakeRotateMap(*this, centre, angle, map)) MapLineRecord(i, map);
}

void Gen::RotatePolygon(int i, const MapPoint& centre, double angle) {
  GenDeviceMap map;
  if (MakeRotateMap(*this, centre, angle, map)) MapPolygonRecord(i, map);
}

// Turns the text about its own anchor: the centre is ignored and x and y stay. A quarter turn
// subtracts 900, so an angle of 300 becomes -600.
void Gen::RotateText(int i, const MapPoint&, double angle) {
  if (!m_texts.IsIndex(i)) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SaveText(i);
  // Annotation angles are tenths of a degree, counter-clockwise; the screen angle turns clockwise.
  m_texts[i].angle -= RoundHalfAwayFromZero(angle * 180.0 / kTransformPi * 10.0);
  if (undo) undo->AppendMarker(UNDO_TEXT_ADDED, i);
}

// s1 and t1 are device points already, not map points; AlignTwoPoints converts them once for the
// whole layer.
void Gen::TransformPoint(int i, const MapPoint& s1, double a, double b, const MapPoint& t1) {
  MapPointRecord(i, MakeTwoPointMap(s1, a, b, t1));
}

void Gen::TransformLine(int i, const MapPoint& s1, double a, double b, const MapPoint& t1) {
  MapLineRecord(i, MakeTwoPointMap(s1, a, b, t1));
}

void Gen::TransformPolygon(int i, const MapPoint& s1, double a, double b, const MapPoint& t1) {
  MapPolygonRecord(i, MakeTwoPointMap(s1, a, b, t1));
}

// The anchor goes through the map, while the annotation angle keeps its value.
void Gen::TransformText(int i, const MapPoint& s1, double a, double b, const MapPoint& t1) {
  if (!m_texts.IsIndex(i)) return;
  PuxUndo* undo = GetUndoLog();
  if (undo) undo->SaveText(i);
  MapPoint p{m_texts[i].x, m_texts[i].y};
  ApplyDeviceMap(*this, MakeTwoPointMap(s1, a, b, t1), p);
  m_texts[i].x = p.x;
  m_texts[i].y = p.y;
  if (undo) undo->AppendMarker(UNDO_TEXT_ADDED, i);
}

// ---- The selection ------------------------------------------------------------------------------------------------

void Gen::MoveSelected(double dx, double dy) {
  if (!HasSelection()) return;
  const char* name = NameByKind(m_nGeomType, "点の移動"_sj, "線の移動"_sj, "面の移動"_sj, "注記の移動"_sj);
  if (!name) return;
  // Opened after the refusals above, so a call that does nothing leaves no empty group. The saves
  // and markers of the whole loop then belong to one undo step.
  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup(name, true);
  const int n = GetRecordCount();
  // Record numbers start at 1, and the last one is the count itself.
  for (int i = 1; i <= n; ++i) {
    if (GetFeatureStatus(i) != ST_SELECTED) continue;
    switch (m_nGeomType) {
      case GEOM_POINT: MovePoint(i, dx, dy); break;
      case GEOM_LINE: MoveLine(i, dx, dy); break;
      case GEOM_POLYGON: MovePolygon(i, dx, dy); break;
      default: MoveText(i, dx, dy); break;
    }
  }
  // The nodes are rebuilt once, after the last line has moved, and not for points and texts.
  if (m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON) BuildNodes();
}

bool Gen::ScaleSelected(const MapPoint& centre, double sx, double sy) {
  // A factor of 0 would fold the features onto a line or a point, and one that is not a number would
  // leave them nowhere; both come from reference points that coincide.
  if (m_nGeomType == GEOM_TEXT || !IsUsableFactor(sx) || !IsUsableFactor(sy)) return false;
  // Texts have no scale step, hence the null name; they were already turned away above.
  const char* name = NameByKind(m_nGeomType, "点の拡大・縮小"_sj, "線の拡大・縮小"_sj, "面の拡大・縮小"_sj, nullptr);
  GenDeviceMap map;
  // The map is built once, before the group is opened: a missing transform then fails without a
  // trace in the log, and all records share the same centre.
  if (!name || !HasSelection() || !MakeScaleMap(*this, centre, sx, sy, map)) return false;
  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup(name, true);
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetFeatureStatus(i) != ST_SELECTED) continue;
    switch (m_nGeomType) {
      case GEOM_POINT: MapPointRecord(i, map); break;
      case GEOM_LINE: MapLineRecord(i, map); break;
      default: MapPolygonRecord(i, map); break;
    }
  }
  BuildNodes();
  return true;
}

bool Gen::RotateSelected(const MapPoint& centre, double angle) {
  if (!std::isfinite(angle)) return false;
  const char* name = NameByKind(m_nGeomType, "点の回転"_sj, "線の回転"_sj, "面の回転"_sj, "注記の回転"_sj);
  GenDeviceMap map;
  if (!name || !HasSelection()) return false;
  // Texts need no transform, since RotateText changes the angle alone; they can be rotated where
  // the other kinds are refused.
  if (m_nGeomType != GEOM_TEXT && !MakeRotateMap(*this, centre, angle, map)) return false;
  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup(name, true);
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetFeatureStatus(i) != ST_SELECTED) continue;
    switch (m_nGeomType) {
      case GEOM_POINT: MapPointRecord(i, map); break;
      case GEOM_LINE: MapLineRecord(i, map); break;
      case GEOM_POLYGON: MapPolygonRecord(i, map); break;
      default: RotateText(i, centre, angle); break;
    }
  }
  if (m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON) BuildNodes();
  return true;
}

// ---- Alignment of the whole layer ---------------------------------------------------------------------------------

void Gen::AlignOnePoint(const MapPoint& from, const MapPoint& to, std::vector<int>& ids) {
  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup("１点で位置合せ"_sj, true);
  // The offset is in map units and the same for each record, so no transform is needed here.
  const double dx = to.x - from.x;
  const double dy = to.y - from.y;
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    // The selection plays no part in an alignment: whatever is not deleted moves.
    if (GetFeatureStatus(i) == ST_DELETED) continue;
    switch (m_nGeomType) {
      case GEOM_POINT: MovePoint(i, dx, dy); break;
      case GEOM_LINE: MoveLine(i, dx, dy); break;
      case GEOM_POLYGON: MovePolygon(i, dx, dy); break;
      default: MoveText(i, dx, dy); break;
    }
    // Appended to what the caller's list already holds; the list is not cleared.
    ids.push_back(i);
  }
  if (m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON) BuildNodes();
}

// Fits the turn, even scale and shift that take from1 to to1 and from2 to to2, then applies them
// to all records that are not deleted. False means that nothing was changed, logged or added to
// ids.
bool Gen::AlignTwoPoints(const MapPoint& from1, const MapPoint& to1, const MapPoint& from2, const MapPoint& to2,
                         std::vector<int>& ids) {
  MapPoint s1, t1, s2, t2;
  if (!MapToDeviceF(from1, s1) || !MapToDeviceF(to1, t1) || !MapToDeviceF(from2, s2) || !MapToDeviceF(to2, t2)) {
    return false;
  }
  // Two sources on one pixel give no direction or scale, two targets on one pixel fold the layer onto a point.
  const double sourceLength = std::hypot(s2.x - s1.x, s2.y - s1.y);
  const double targetLength = std::hypot(t2.x - t1.x, t2.y - t1.y);
  // Lengths are in device pixels, so 0.9 is refused. The negated comparison also refuses NaN,
  // which a plain < 1.0 would let through.
  if (!(sourceLength >= 1.0) || !(targetLength >= 1.0)) return false;
  // Example: sources (0, 0) and (10, 0), targets (5, 5) and (5, 25). The scale is 20 / 10 = 2 and
  // the turn a quarter, so a = 0 and b = 2; the second source lands on (5 + 0, 5 + 20), its
  // target.
  const double s = targetLength / sourceLength;
  const double t = std::atan2(t2.y - t1.y, t2.x - t1.x) - std::atan2(s2.y - s1.y, s2.x - s1.x);
  const double a = s * std::cos(t);
  const double b = s * std::sin(t);
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  if (PuxUndo* undo = GetUndoLog()) undo->BeginGroup("２点で位置合せ"_sj, true);
  const int n = GetRecordCount();
  for (int i = 1; i <= n; ++i) {
    if (GetFeatureStatus(i) == ST_DELETED) continue;
    switch (m_nGeomType) {
      case GEOM_POINT: TransformPoint(i, s1, a, b, t1); break;
      case GEOM_LINE: TransformLine(i, s1, a, b, t1); break;
      case GEOM_POLYGON: TransformPolygon(i, s1, a, b, t1); break;
      default: TransformText(i, s1, a, b, t1); break;
    }
    ids.push_back(i);
  }
  // Waits until the loop is done, because lines that should meet are partly moved and partly not
  // while it runs.
  if (m_nGeomType == GEOM_LINE || m_nGeomType == GEOM_POLYGON) BuildNodes();
  return true;
}

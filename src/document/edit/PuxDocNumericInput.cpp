// Features from numbers: a point from typed coordinates, a line or polygon from a coordinate list
// (longitude/latitude or plane rectangular), the equidistance circle and the rectangle from two clicked
// points and two side lengths. The numbers are turned into map coordinates here and handed to the add
// operations of the edit layer.
#include <cmath>
#include <cstdlib>

#include "document/CoordUi.h"
#include "document/DocViewHooks.h"
#include "document/PuxDoc.h"
#include "document/edit/NumericInputDialogs.h"
#include "geodesy/Distance.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "platform/CLocaleNumber.h"
#include "platform/CommandRouter.h"
#include "platform/MessageBox.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "util/text/TextUtil.h"

namespace {

// The rectangle dialog's texts are kept in 40-byte buffers.
constexpr std::size_t kRectTextMaxBytes = 39;

// The box is filled as xmin, ymin, xmax, ymax, the same order as MapRect's members. The result
// serves only as a repaint rectangle.
MapRect BoundsOfMapPoints(const std::vector<MapPoint>& points) {
  double box[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointVectorExtent(points, box);
  return MapRect{box[0], box[1], box[2], box[3]};
}

// Plane rectangular pairs of a zone to longitude/latitude degrees. The list's X column is the northing and
// its Y column the easting, as in the Japanese plane rectangular system.
bool PlaneListToLonLatDegrees(std::vector<MapPoint>& points, int zone) {
  ProjGK proj;
  // A refused datum or zone ends the conversion before any point is touched, and the caller then
  // adds nothing.
  if (!proj.SetDatum("GRS80") || !proj.SetPlaneZone(zone)) return false;
  proj.Setup();
  for (MapPoint& p : points) {
    // The swap happens here: a typed pair X = 1000, Y = 2000 is passed as (2000, 1000), easting
    // first. The answer is in radians, hence the scaling to degrees, and it overwrites the pair in
    // place.
    const GeoPoint ll = proj.XYToLonLat(p.y, p.x);
    p.x = ll.x * kRadToDeg;
    p.y = ll.y * kRadToDeg;
  }
  return true;
}

}  // namespace

template <class Doc>
void DocNumericInput<Doc>::RegisterNumericInputCommands(vn::CommandRouter& router) {
  using vn::CmdTarget;
  router.OnCommand(CmdTarget::Document, res::ID_ADD_FROM_COORDINATES, [this](int) { OnAddFromCoordinates(); });
  Self().RegisterCommandUpdate(router, res::ID_ADD_FROM_COORDINATES);
}

template <class Doc>
void DocNumericInput<Doc>::OnAddFromCoordinates() {
  PuxData* edit = Self().WritableEditLayer();
  if (!edit) return;
  // The edit layer's geometry type picks the input form. On an annotation layer the command does
  // nothing.
  switch (edit->GetGeomType()) {
    case GEOM_POINT: AddPointFromCoordinate(); break;
    case GEOM_LINE: AddShapeFromCoordinateList(true); break;
    case GEOM_POLYGON: AddShapeFromCoordinateList(false); break;
    default: break;
  }
}

template <class Doc>
void DocNumericInput<Doc>::AddPointFromCoordinate() {
  Doc& doc = Self();
  if (!doc.WritableEditLayer()) return;
  MapRect visible;
  // The dialog opens on the centre of the visible map, or of the full extent when there is no view
  // or it reports no rectangle.
  if (!doc.m_pHooks || !doc.m_pHooks->GetVisibleMapRect(visible)) doc.GetFullExtent(visible);
  GeoPoint start{(visible.xmin + visible.xmax) / 2.0, (visible.ymin + visible.ymax) / 2.0};
  // The dialog works in longitude/latitude, so a Mercator map's centre is converted on the way in
  // and the answer converted back before it is added.
  if (!doc.IsLatLonDisplay()) MercatorToLonLat(start);
  GeoPoint p = start;
  bool decimal = m_numericInput.decimalDegrees;
  if (!CoordUi::Get().AskPosition("点データの追加"_sj, p.x, p.y, decimal, nullptr)) return;
  // Stored only after the dialog is accepted, so cancelling keeps the remembered notation.
  m_numericInput.decimalDegrees = decimal;
  if (!doc.IsLatLonDisplay()) LonLatToMercator(p);
  doc.AddPointAt(p);
}

template <class Doc>
void DocNumericInput<Doc>::AddShapeFromCoordinateList(bool line) {
  Doc& doc = Self();
  if (!m_pNumericDialogs || !doc.EditLayerOrNull()) return;
  bool plane = m_numericInput.plane;
  int zone = m_numericInput.zone;
  std::string countText;
  if (!m_pNumericDialogs->AskCoordinateCount(line, plane, zone, countText)) return;
  // Remembered once the first dialog is accepted, even if the coordinate list is then cancelled.
  m_numericInput.plane = plane;
  m_numericInput.zone = zone;
  // Text without leading digits counts as 0, and "12abc" as 12. The number is only handed to the
  // list dialog; the points that come back decide whether anything is added.
  const int count = std::atoi(countText.c_str());
  std::vector<MapPoint> points;
  if (!m_pNumericDialogs->AskCoordinateList(line, plane, count, points) || points.empty()) return;
  // Plane pairs become degrees first, because the Mercator step below expects longitude/latitude
  // for both kinds of list.
  if (plane && !PlaneListToLonLatDegrees(points, zone)) return;
  if (!doc.IsLatLonDisplay()) LonLatArrayToMercator(points.data(), static_cast<int>(points.size()));
  if (line) {
    doc.AddLine(points);
  } else {
    doc.AddPolygon(points);
  }
  // AddLine and AddPolygon count the edit but do not repaint, so the map is repainted here, after
  // a refused shape too.
  doc.RepaintAll();
}

// Returns the number of points left in `out`, or 0 with `out` empty when n is below 1 or the
// radius cannot be made around the centre.
template <class Doc>
int DocNumericInput<Doc>::MakeCirclePoints(const MapPoint& centre, double radius, int n,
                                           std::vector<MapPoint>& out) const {
  out.clear();
  if (n < 1) return 0;
  // Room for one point more than n, so n = 120 reserves 121; the list is cut below to the number
  // really made.
  out.assign(static_cast<std::size_t>(n) + 1, MapPoint{0.0, 0.0});
  const ProjDistance distance(centre);
  const int made = distance.MakeCircle(radius, n, out.data());
  if (made <= 0) {
    out.clear();
    return 0;
  }
  out.resize(static_cast<std::size_t>(made));
  // The circle is made in longitude/latitude and converted only for a Mercator map.
  if (!Self().IsLatLonDisplay()) LonLatArrayToMercator(out.data(), made);
  return made;
}

template <class Doc>
void DocNumericInput<Doc>::AddCircle(const MapPoint& centre, double radius, int n) {
  Doc& doc = Self();
  PuxData* edit = doc.WritableEditLayer();
  if (!edit) return;
  std::vector<MapPoint> points;
  if (MakeCirclePoints(centre, radius, n, points) == 0) {
    vn::AfxMessageBox("この基点に対してサポート外の半径です。"_sj);
    if (doc.m_pHooks) doc.m_pHooks->InvalidateLayersInRects({MapRect{centre.x, centre.y, centre.x, centre.y}});
    return;
  }
  // Stays 0 on a layer that is neither line nor polygon, or when the add is refused; then no edit
  // is counted, but the circle's extent is still repainted.
  int id = 0;
  if (edit->GetGeomType() == GEOM_LINE) {
    id = edit->AddLine(points);
  } else if (edit->GetGeomType() == GEOM_POLYGON) {
    id = edit->AddPolygon(points);
  }
  if (id > 0) {
    doc.CountEdit(edit, true);
    doc.UpdateFrameTitle();
  }
  if (doc.m_pHooks) doc.m_pHooks->InvalidateLayersInRects({BoundsOfMapPoints(points)});
}

template <class Doc>
int DocNumericInput<Doc>::AddRectangle(const MapPoint& first, const MapPoint& second) {
  Doc& doc = Self();
  if (!m_pNumericDialogs) return 0;
  std::string length = m_numericInput.rectLength;
  std::string width = m_numericInput.rectWidth;
  if (!m_pNumericDialogs->AskRectangleSides(length, width)) return 0;
  m_numericInput.rectLength = TruncatedMbcs(length.c_str(), kRectTextMaxBytes);
  m_numericInput.rectWidth = TruncatedMbcs(width.c_str(), kRectTextMaxBytes);
  // The sides are read from the shortened texts, so the rectangle matches what the dialog will
  // offer next time.
  const double a = vn::StrtodC(m_numericInput.rectLength.c_str());
  const double b = vn::StrtodC(m_numericInput.rectWidth.c_str());

  GeoPoint ends[2] = {first, second};
  if (!doc.IsLatLonDisplay()) MercatorArrayToLonLat(ends, 2);
  // The midpoint of the two clicks, in radians, is the origin of a local plane in which the side
  // lengths can be laid off directly. It has to be taken while the ends are still in degrees, as
  // the next call overwrites them with plane coordinates.
  const GeoPoint origin{(ends[0].x + ends[1].x) / 2.0 * kDegToRad, (ends[0].y + ends[1].y) / 2.0 * kDegToRad};
  LatLonToLocalTm(ends, 2, origin, "GRS80");
  // The second click gives only the direction of the first side; its distance from the first click
  // has no effect on the size.
  const double o = std::atan2(ends[1].y - ends[0].y, ends[1].x - ends[0].x);
  // d along the first side, e turned a right angle clockwise from it.
  const GeoPoint d{std::cos(o), std::sin(o)};
  // With the second click due east in the plane, o = 0, d = (1, 0) and e = (0, -1). Sides of 30
  // and 10 then give corners at offsets (0, 0), (30, 0), (30, -10) and (0, -10) from the first
  // click, and the first corner is repeated to close the outline.
  const GeoPoint e{std::sin(o), -std::cos(o)};
  const GeoPoint& p0 = ends[0];
  std::vector<MapPoint> outline = {
      p0,
      {p0.x + a * d.x, p0.y + a * d.y},
      {p0.x + a * d.x + b * e.x, p0.y + a * d.y + b * e.y},
      {p0.x + b * e.x, p0.y + b * e.y},
      p0,
  };
  // The way back must use the same origin and ellipsoid as the way in, or the rectangle would land
  // elsewhere.
  LocalTmToLatLon(outline.data(), static_cast<int>(outline.size()), origin, "GRS80");
  if (!doc.IsLatLonDisplay()) LonLatArrayToMercator(outline.data(), static_cast<int>(outline.size()));

  PuxData* edit = doc.WritableEditLayer();
  if (!edit) return 0;
  const int id = edit->GetGeomType() == GEOM_LINE ? edit->AddLine(outline) : edit->AddPolygon(outline);
  if (id <= 0) return 0;
  edit->SetModifiedCount(edit->GetModifiedCount() + 1);
  // Clearing must come before the new feature is selected, or it would be deselected again. The
  // attribute windows are refreshed after both.
  edit->DeselectAllAndRedraw();
  // The new polygon itself is selected on a polygon layer, not the line record of the same number.
  edit->SelectFeature(edit->GetGeomType() == GEOM_POLYGON ? GEOM_POLYGON : GEOM_LINE, id);
  edit->RefreshAttributeWindows(nullptr);
  edit->UpdateExtent();
  doc.UpdateFrameTitle();
  doc.RefreshLayerWindows(false);
  if (doc.m_pHooks) doc.m_pHooks->InvalidateLayersInRects({BoundsOfMapPoints(outline)});
  return id;
}

// The member bodies live in this source file, so the instantiation for CPuxDoc has to be made here
// for other units to link against it.
template class DocNumericInput<CPuxDoc>;

/*
 * Loads one DM file and takes it from plane metres to degrees, ready for drawing. Load runs its
 * steps in a fixed order: the reader fills the tables, Classify gives elements their boxes,
 * subclasses and marks, UpdateExtent joins the boxes, and PlaneToLatLon converts with the help of
 * that extent. Entry 0 of a table is not an element, so the loops start at 1, which also passes
 * over an empty table. The conversion overrides check the layer's state and leave the coordinates
 * to PuxData; where the map unit changes, they bring the text sizes along first.
 */
#include "formats/dm/DmData.h"

#include <algorithm>
#include <cmath>

#include "formats/dm/DmReader.h"
#include "geodesy/GeoTypes.h"
#include "geodesy/GridSysTbl.h"
#include "geodesy/ProjGK.h"
#include "geodesy/WebMercator.h"
#include "util/PathUtil.h"

namespace {

void BoxOf(const std::vector<MapPoint>& points, MapRect& box) {
  double b[4] = {0.0, 0.0, 0.0, 0.0};
  GetPointsExtent(points.data(), static_cast<int>(points.size()), b);
  box = MapRect{b[0], b[1], b[2], b[3]};
}

// The first rectangle is copied, not merged, so the start value of `extent` never counts; `any`
// stays false when nothing was added.
void Widen(MapRect& extent, bool& any, const MapRect& r) {
  if (!any) {
    extent = r;
    any = true;
  } else {
    WidenMapRect(extent, r);
  }
}

}  // namespace

// The result is a position in the group's style list, with the highest value as the catch-all. It
// has to agree with kDmStyleListSizes: group 0 ends at 5 for a list of 6. Groups 15 and 17 stop at
// 8 and 11, because the two entries after those are the annotation switches HasVisibleAnnotations
// tests.
int DmLineSubclass(int group, int code) {
  switch (group) {
    case 0:
      switch (code) {
        case 1101: return 0;
        case 1102: return 1;
        case 1103: return 2;
        case 1104: return 3;
        case 1106: return 4;
        default: return 5;
      }
    case 1:
      switch (code) {
        case 2101: return 0;
        case 2102: return 1;
        case 2103: return 2;
        case 2106: return 3;
        case 2107: return 4;
        case 2109: return 5;
        default: return 6;
      }
    case 2:
      if (code == 2213) return 0;
      if (code == 2222) return 1;
      if (code == 2226) return 2;
      if (code >= 2231 && code <= 2233) return 3;
      return 4;
    case 3:
      if (code == 2301 || code == 2302) return 0;
      if (code == 2303) return 1;
      if (code == 2304 || code == 2305) return 2;
      if (code == 2306) return 3;
      if (code == 2309) return 4;
      if (code >= 2311 && code <= 2315) return 5;
      return 6;
    case 5:
      // Consecutive codes map by subtraction: 3003 gives 2, while 3005 falls to the catch-all 4.
      if (code >= 3001 && code <= 3004) return code - 3001;
      return 4;
    case 7: return -1;
    case 10:
      if (code >= 5101 && code <= 5107) return code - 5101;
      return 7;
    case 12:
      if (code >= 6101 && code <= 6123) return 0;
      if (code >= 6130 && code <= 6142) return 1;
      return 2;
    case 15:
      if (code >= 7101 && code <= 7108) return code - 7101;
      return 8;
    case 17:
      if (code >= 7301 && code <= 7309) return code - 7301;
      if (code == 7311) return 9;
      if (code == 7312) return 10;
      return 11;
    case 18: return code == 8199 ? 0 : -1;
    case 4: case 6: case 8: case 9: case 11: case 13: case 14: case 16: return 0;
    default: return -1;
  }
}

// For group 18 the result is also the offset from kDmGroup18Styles: code 8171 gives 7 and so text
// style 11. Codes in the gaps between the ranges, such as 8120, get 8.
int DmAnnotationSubclass(int group, int code) {
  switch (group) {
    case 15: return code == 7101 || code == 7105 ? 0 : 1;
    case 17: return code == 7311 || code == 7312 ? 0 : 1;
    case 18:
      if (code >= 8110 && code <= 8112) return 0;
      if (code >= 8113 && code <= 8119) return 1;
      if (code >= 8121 && code <= 8126) return 2;
      if (code >= 8131 && code <= 8134) return 3;
      if (code >= 8140 && code <= 8142) return 4;
      if (code >= 8151 && code <= 8153) return 5;
      if (code >= 8161 && code <= 8163) return 6;
      if (code == 8171) return 7;
      if (code == 8199) return 12;
      if (code >= 8200 && code <= 8299) return 9;
      if (code >= 8300 && code <= 8399) return 10;
      if (code >= 9100 && code <= 9199) return 11;
      return 8;
    default: return -1;
  }
}

// A plain scan of the table, run once per point by Classify, which stores the result in the point.
// Different classes may share a mark: 4201 and 6215 both give 1121.
int DmClassMark(int code) {
  struct Entry {
    int code;
    int mark;
  };
  static constexpr Entry kMarks[] = {
      {2421, 1111}, {3503, 1064}, {3504, 1065}, {3507, 1066}, {3509, 1073}, {3510, 1067}, {3514, 1071},
      {3515, 1072}, {3516, 1069}, {3521, 1081}, {3522, 1082}, {3523, 1207}, {3524, 1075}, {3525, 1201},
      {3526, 1202}, {3527, 1079}, {3528, 1080}, {3529, 3621}, {3530, 1199}, {3531, 1070}, {3532, 1078},
      {3534, 1203}, {3539, 1204}, {3545, 1206}, {3548, 1123}, {3549, 1124}, {3559, 2813}, {3560, 4064},
      {4201, 1121}, {4202, 1085}, {4203, 1209}, {4225, 1088}, {4228, 1208}, {4234, 1086}, {4235, 1084},
      {4236, 1087}, {4239, 1198}, {4241, 1089}, {6212, 3131}, {6215, 1121}, {6221, 1126}, {6222, 1125},
      {6225, 1129}, {6226, 1130}, {6233, 1127}, {6311, 1106}, {6313, 1107}, {6317, 1108}, {6318, 1109},
      {6319, 1110}, {6321, 1111}, {6331, 1112}, {6332, 1113}, {6333, 1114}, {6334, 1118}, {6335, 1116},
      {6336, 1117}, {6337, 1115}, {8199, 12},
  };
  for (const Entry& e : kMarks) {
    if (e.code == code) return e.mark;
  }
  return 0;
}

DmData::DmData() { SetKind(LK_DM); }

DmData::~DmData() = default;

FileResult DmData::Load(const char* path, int zone, bool zoneFromName, bool tokyo) {
  m_bTokyo = tokyo;
  if (const FileResult r = ReadDmFile(*this, path); r != FR_SUCCESS) return r;
  SetPathName(path);
  // Classify must come before UpdateExtent, which joins the line boxes set there. Both must come
  // before PlaneToLatLon, which measures the standard heights at the centre of the extent while it
  // is still in metres.
  Classify();
  UpdateExtent();
  // A zone number found in the file name wins over the `zone` argument; a result of 0 or less
  // leaves the argument in force.
  if (zoneFromName) {
    if (const int fromName = ParseZoneNumber(GetFileBaseName(path).c_str()); fromName > 0) zone = fromName;
  }
  SetDatum(tokyo ? DATUM_TOKYO : DATUM_JGD2011);
  SetCoordSystem(COORD_PLANE);
  SetPlaneZone(zone);
  // Without a zone the file would stay in metres among layers in degrees.
  if (!PlaneToLatLon()) return FR_CANCELLED;
  // The datum shift accepts only a layer in degrees that is still marked Tokyo, so it has to
  // follow both SetDatum and PlaneToLatLon.
  if (tokyo) TokyoToJgd2011();
  SetReadOnly(true);
  return FR_SUCCESS;
}

// Needs the tables filled and may be run again, since the point maximum restarts at 0 and the
// other results are overwritten.
void DmData::Classify() {
  m_nMaxPoints = 0;
  for (int g = 0; g < kDmGroupCount; ++g) {
    std::vector<DmLine>& lines = Lines(g);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      DmLine& line = lines[i];
      m_nMaxPoints = std::max(m_nMaxPoints, line.PointCount());
      BoxOf(line.points, line.box);
      line.subclass = DmLineSubclass(g, line.code);
    }
    std::vector<DmPoint>& points = Points(g);
    for (std::size_t i = 1; i < points.size(); ++i) points[i].mark = DmClassMark(points[i].code);
    std::vector<DmText>& texts = Texts(g);
    for (std::size_t i = 1; i < texts.size(); ++i) texts[i].subclass = DmAnnotationSubclass(g, texts[i].code);
  }
  for (std::size_t i = 1; i < m_contours.size(); ++i) {
    DmContour& c = m_contours[i];
    m_nMaxPoints = std::max(m_nMaxPoints, c.PointCount());
    BoxOf(c.points, c.box);
    // Contours and control points have tables of their own but share the subclasses of groups 15
    // and 17.
    c.subclass = DmLineSubclass(15, c.code);
  }
  for (std::size_t i = 1; i < m_controls.size(); ++i) m_controls[i].subclass = DmLineSubclass(17, m_controls[i].code);
}

bool DmData::HasGroupElements(int group) const {
  // The range test has to come first, because Lines, Points and Texts index their arrays with the
  // group unchecked.
  if (group < 0 || group >= kDmGroupCount) return false;
  const bool lines = Count(Lines(group)) > 0;
  const bool points = Count(Points(group)) > 0;
  const bool texts = Count(Texts(group)) > 0;
  switch (group) {
    case 4: case 9: case 13: case 14: case 16: return lines || points;
    // Group 7 counts its points alone, in step with DmLineSubclass, which gives its lines -1.
    case 7: return points;
    case 15: return Count(m_contours) > 0 || texts;
    case 17: return Count(m_controls) > 0 || texts;
    case 18: return points || texts;
    default: return lines;
  }
}

// Contours count as lines here, just as control points count as points in GetPointCount.
int DmData::GetLineCount() const {
  int n = Count(m_contours);
  for (int g = 0; g < kDmGroupCount; ++g) n += Count(Lines(g));
  return n;
}

int DmData::GetPointCount() const {
  int n = Count(m_controls);
  for (int g = 0; g < kDmGroupCount; ++g) n += Count(Points(g));
  return n;
}

int DmData::GetTextCount() const {
  int n = 0;
  for (int g = 0; g < kDmGroupCount; ++g) n += Count(Texts(g));
  return n;
}

// Relies on the stored boxes of lines and contours, so they must be current; after a change of
// coordinates call RecomputeBoxes, which ends here. Points and texts enter as rectangles of zero
// size.
void DmData::UpdateExtent() {
  MapRect e;
  bool any = false;
  for (int g = 0; g < kDmGroupCount; ++g) {
    const std::vector<DmLine>& lines = Lines(g);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      // A line without points has no place on the map, so its box must not widen the union.
      if (!lines[i].points.empty()) Widen(e, any, lines[i].box);
    }
    const std::vector<DmPoint>& points = Points(g);
    for (std::size_t i = 1; i < points.size(); ++i) Widen(e, any, MapRect{points[i].x, points[i].y, points[i].x, points[i].y});
    const std::vector<DmText>& texts = Texts(g);
    for (std::size_t i = 1; i < texts.size(); ++i) Widen(e, any, MapRect{texts[i].x, texts[i].y, texts[i].x, texts[i].y});
  }
  for (std::size_t i = 1; i < m_contours.size(); ++i) {
    if (!m_contours[i].points.empty()) Widen(e, any, m_contours[i].box);
  }
  for (std::size_t i = 1; i < m_controls.size(); ++i) {
    Widen(e, any, MapRect{m_controls[i].x, m_controls[i].y, m_controls[i].x, m_controls[i].y});
  }
  // Without any element m_extent keeps the value it had.
  if (!any) return;
  m_extent = e;
  PadDegenerateExtent();
}

// The callback gets references into the tables and may change the coordinates in place. Boxes,
// extent and text sizes do not follow by themselves.
void DmData::ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) {
  for (int g = 0; g < kDmGroupCount; ++g) {
    std::vector<DmLine>& lines = Lines(g);
    for (std::size_t i = 1; i < lines.size(); ++i) {
      for (MapPoint& p : lines[i].points) fn(p.x, p.y);
    }
    std::vector<DmPoint>& points = Points(g);
    for (std::size_t i = 1; i < points.size(); ++i) fn(points[i].x, points[i].y);
    std::vector<DmText>& texts = Texts(g);
    for (std::size_t i = 1; i < texts.size(); ++i) fn(texts[i].x, texts[i].y);
  }
  for (std::size_t i = 1; i < m_contours.size(); ++i) {
    for (MapPoint& p : m_contours[i].points) fn(p.x, p.y);
  }
  for (std::size_t i = 1; i < m_controls.size(); ++i) fn(m_controls[i].x, m_controls[i].y);
}

void DmData::RecomputeBoxes() {
  for (int g = 0; g < kDmGroupCount; ++g) {
    std::vector<DmLine>& lines = Lines(g);
    for (std::size_t i = 1; i < lines.size(); ++i) BoxOf(lines[i].points, lines[i].box);
  }
  for (std::size_t i = 1; i < m_contours.size(); ++i) BoxOf(m_contours[i].points, m_contours[i].box);
  UpdateExtent();
}

// Text sizes and standard heights are worked out here while the coordinates are still plane
// metres; the base call at the end must stay last. A missing zone or a projection that cannot be
// set up returns false before any size is changed.
bool DmData::PlaneToLatLon() {
  if (GetCoordSystem() != COORD_PLANE || !AskPlaneZone()) return false;
  ProjGK proj;
  if (!proj.SetDatum(GetEllipsoidName()) || !proj.SetPlaneZone(GetPlaneZone())) return false;
  proj.Setup();
  // A length east of a plane point as the longitude difference it spans.
  const auto lengthInDegrees = [&proj](double x, double y, double metres) {
    // Both ends are projected at the given place because the longitude a metre spans grows with
    // latitude, so one factor for the whole file would not do.
    const GeoPoint a = proj.XYToLonLat(x, y);
    const GeoPoint b = proj.XYToLonLat(x + metres, y);
    return std::fabs(b.x - a.x) * kRadToDeg;
  };
  const double level = m_nMapLevel;
  for (int g = 0; g < kDmGroupCount; ++g) {
    std::vector<DmText>& texts = Texts(g);
    for (std::size_t i = 1; i < texts.size(); ++i) {
      // With map level 2500 a size of 20 gives 2500 * 20 / 10000 = 5 metres, which is then stored
      // as degrees.
      texts[i].mapSize = lengthInDegrees(texts[i].x, texts[i].y, level * texts[i].size / 10000.0);
    }
  }
  m_standardHeights.fill(0.0);
  // Without a map level the standard heights stay 0.
  if (m_nMapLevel != 0) {
    const double cx = (m_extent.xmin + m_extent.xmax) / 2.0, cy = (m_extent.ymin + m_extent.ymax) / 2.0;
    for (int k = 0; k < 5; ++k) {
      // The same scale as for the texts, measured once at the centre of the extent: at level 2500,
      // k = 1 gives 2.5 * 2.0 = 5 metres, the height of size 20, and k = 4 gives 8.75 metres for
      // size 35.
      m_standardHeights[static_cast<std::size_t>(k)] = lengthInDegrees(cx, cy, level / 1000.0 * (1.5 + 0.5 * k));
    }
  }
  return PuxData::PlaneToLatLon();
}

bool DmData::LatLonToMercator() {
  // Tested before the scaling, so a refused call leaves the sizes as they were.
  if (GetCoordSystem() != COORD_LATLON || GetCoordUnit() != UNIT_DEGREE) return false;
  // Mercator x is linear in longitude, so one factor, about 111319 metres per degree, suits all
  // sizes: 0.00005 degrees becomes about 5.6.
  const double perDegree = LonToMercatorX(1.0) - LonToMercatorX(0.0);
  for (int g = 0; g < kDmGroupCount; ++g) {
    std::vector<DmText>& texts = Texts(g);
    for (std::size_t i = 1; i < texts.size(); ++i) texts[i].mapSize *= perDegree;
  }
  for (double& h : m_standardHeights) h *= perDegree;
  return PuxData::LatLonToMercator();
}

// Text sizes are left alone, since the layer stays in degrees.
bool DmData::TokyoToJgd2011() {
  if (GetCoordSystem() != COORD_LATLON || GetDatum() != DATUM_TOKYO) return false;
  return PuxData::TokyoToJgd2011();
}

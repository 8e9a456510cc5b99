// The photos linked to the points of a user layer: which points fit a photo command.
#include <cmath>
#include <strings.h>

#include "geodesy/WebMercator.h"
#include "userlayer/Gen.h"
#include "util/PathUtil.h"

namespace {

bool IsJpegPath(const std::string& path) {
  const std::string ext = GetFileExt(path.c_str());
  return ::strcasecmp(ext.c_str(), ".jpg") == 0 || ::strcasecmp(ext.c_str(), ".jpeg") == 0;
}

// Only results that say the position is absent count here; any other failure of the reader must
// not pass for a photo without a position.
bool IsReadableWithoutPosition(FileResult r) { return r == FR_NO_EXIF || r == FR_NO_GPS || r == FR_NO_LATLON; }

// GPS tags hold unsigned degrees; the point's own degrees are brought within the world and unsigned too.
double PhotoUnsignedLongitude(double lon) {
  // One turn is added or taken at most: 190 becomes -170 and then 170.
  if (lon > 180.0) lon -= 360.0;
  if (lon < -180.0) lon += 360.0;
  return std::fabs(lon);
}

// With the sign dropped, taking 180 away equals mirroring at the pole: 100 becomes -80 and then
// 80.
double PhotoUnsignedLatitude(double lat) {
  if (lat > 90.0) lat -= 180.0;
  if (lat < -90.0) lat += 180.0;
  return std::fabs(lat);
}

}  // namespace

// The tests on the record come before the reader is called, so a point that fails them costs no
// file access. A layer of another type, a missing reader, a dead record or an empty link gives
// false.
bool Gen::PhotoPointFits(int mode, int i, const PhotoPositionReader& read, double tolerance) const {
  // Only the standard fields carry the linked file (the sixth text).
  if (m_nGeomType != GEOM_POINT || m_nAttrLayout != 0 || !read || !IsLiveFeature(i)) return false;
  const GENATR* attr = GetAttribute(i);
  if (!attr || attr->texts[5].empty()) return false;
  const std::string& path = attr->texts[5];
  if (mode != PHOTO_WITHOUT_POSITION && !IsJpegPath(path)) return false;
  MapPoint photo{};
  const FileResult r = read(path, photo);
  switch (mode) {
    case PHOTO_WITHOUT_POSITION: return IsReadableWithoutPosition(r);
    case PHOTO_WITH_POSITION: return r == FR_SUCCESS;
    case PHOTO_MOVED: {
      // Without a position in the photo there is nothing to compare, so such a photo never counts
      // as moved.
      if (r != FR_SUCCESS) return false;
      double lon = m_points[i].x;
      double lat = m_points[i].y;
      if (GetCoordSystem() == COORD_MERCATOR) MercatorXYToLonLat(m_points[i].x, m_points[i].y, lon, lat);
      // Either axis beyond the tolerance, in degrees, is enough, and a difference equal to it is
      // not. Longitude 139.70 against 139.75 differs by 0.05 and counts as moved for a tolerance
      // of 0.01.
      return std::fabs(PhotoUnsignedLongitude(lon) - std::fabs(photo.x)) > tolerance ||
             std::fabs(PhotoUnsignedLatitude(lat) - std::fabs(photo.y)) > tolerance;
    }
    default: return false;
  }
}

// Stops at the first fit, so linked files after it are not read.
bool Gen::FindPhotoPoint(int mode, const PhotoPositionReader& read, double tolerance) const {
  if (m_nGeomType != GEOM_POINT) return false;
  for (int i = 1; i <= m_points.Count(); ++i) {
    if (PhotoPointFits(mode, i, read, tolerance)) return true;
  }
  return false;
}

void Gen::CollectPhotoPoints(std::vector<PhotoPointEntry>& entries, int mode, const PhotoPositionReader& read,
                             double tolerance) const {
  if (m_nGeomType != GEOM_POINT) return;
  // The list is replaced only for a point layer; on another type the caller's entries stay as they
  // were.
  entries.clear();
  entries.reserve(static_cast<std::size_t>(m_points.Count()));
  const bool mercator = GetCoordSystem() == COORD_MERCATOR;
  for (int i = 1; i <= m_points.Count(); ++i) {
    if (!PhotoPointFits(mode, i, read, tolerance)) continue;
    PhotoPointEntry e;
    e.point = i;
    e.lon = m_points[i].x;
    e.lat = m_points[i].y;
    if (mercator) MercatorXYToLonLat(m_points[i].x, m_points[i].y, e.lon, e.lat);
    // PhotoPointFits has already required an attribute record, so this is not null here.
    e.attributes = GetAttribute(i);
    entries.push_back(e);
  }
}

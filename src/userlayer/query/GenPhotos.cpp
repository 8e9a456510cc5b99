// The photos linked to the points of a user layer: whether one fits a photo command.
#include <cmath>
#include <strings.h>

#include "userlayer/Gen.h"
#include "util/PathUtil.h"

namespace {

bool IsJpegPath(const std::string& path) {
  const std::string ext = GetFileExt(path.c_str());
  return ::strcasecmp(ext.c_str(), ".jpg") == 0 || ::strcasecmp(ext.c_str(), ".jpeg") == 0;
}

bool IsReadableWithoutPosition(FileResult r) { return r == FR_NO_EXIF || r == FR_NO_GPS || r == FR_NO_LATLON; }

}  // namespace

bool Gen::FindPhotoPoint(int mode, const PhotoPositionReader& read, double tolerance) const {
  // Only the standard fields carry the linked file (the sixth text).
  if (m_nGeomType != GEOM_POINT || m_nAttrLayout != 0 || !read) return false;
  const int n = m_points.Count();
  for (int i = 1; i <= n; ++i) {
    if (!IsLiveFeature(i)) continue;
    const GENATR* attr = GetAttribute(i);
    if (!attr || attr->texts[5].empty()) continue;
    const std::string& path = attr->texts[5];
    if (mode != PHOTO_WITHOUT_POSITION && !IsJpegPath(path)) continue;
    MapPoint position{};
    const FileResult r = read(path, position);
    switch (mode) {
      case PHOTO_WITHOUT_POSITION:
        if (IsReadableWithoutPosition(r)) return true;
        break;
      case PHOTO_WITH_POSITION:
        if (r == FR_SUCCESS) return true;
        break;
      case PHOTO_MOVED: {
        const GENPNT& p = m_points[i];
        if (r == FR_SUCCESS && (std::fabs(position.x - p.x) > tolerance || std::fabs(position.y - p.y) > tolerance)) {
          return true;
        }
        break;
      }
      default: return false;
    }
  }
  return false;
}

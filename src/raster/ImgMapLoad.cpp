// Loading a registered image: placed in the view, from its corner file, by scale, from whatever it finds
// beside it, from a plane-rectangular world file, or as a turned KML ground overlay. Every loader leaves
// the corners in degrees.
#include <string>

#include "geodesy/GeoTypes.h"
#include "geodesy/ProjGK.h"
#include "platform/Sjis.h"
#include "raster/ImgMap.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/ShellUtil.h"

namespace {

// An address without the "user:password@" part, which must not travel into the layer's path.
std::string ImgMapUrlWithoutUserInfo(const std::string& url) {
  const std::size_t scheme = url.find("://");
  if (scheme == std::string::npos) return url;
  const std::size_t start = scheme + 3;
  const std::size_t end = url.find_first_of("/?#", start);
  const std::size_t at = url.rfind('@', end == std::string::npos ? url.size() : end);
  if (at == std::string::npos || at < start) return url;
  return url.substr(0, start) + url.substr(at + 1);
}

}  // namespace

FileResult ImgMap::LoadPicture(const char* path) {
  if (const FileResult probe = ProbeImageFile(path, nullptr, nullptr, nullptr, nullptr); probe != FR_SUCCESS) {
    return ProbeFailure(probe);
  }
  const FileResult r = Load(path);
  if (r != FR_SUCCESS) return r;
  if (!CDib::IsSupportedDepth(m_dib.BitCount())) return FR_UNSUPPORTED_FORMAT;
  return FR_SUCCESS;
}

void ImgMap::FinishPlacement() {
  SetCoordSystem(COORD_LATLON);
  SetCoordUnit(UNIT_DEGREE);
  if (GetDatum() == DATUM_NONE) SetDatum(DATUM_JGD2011);
  UpdateExtent();
  if (m_dib.BitCount() == 1 || m_dib.BitCount() == 8) KeepPalette();
}

FileResult ImgMap::LoadAndPlace(const char* path, const ImgMapView* view, int choice) {
  const FileResult r = LoadPicture(path);
  if (r != FR_SUCCESS) return r;
  switch (choice) {
    case PLACE_IN_VIEW:
      if (!view) return FR_CANCELLED;
      PlaceInView(*view);
      break;
    case PLACE_FROM_CORNER_FILE:
      if (ReadCornerFile() != FR_SUCCESS) {
        ShowWarning("%s", "VeldeNokaで作成した画像位置設定ファイルがありません。"_sj);
        return FR_CANCELLED;
      }
      break;
    case PLACE_BY_SCALE:
      if (!view || !PlaceByScaleAndDpi(*view)) return FR_CANCELLED;
      break;
    default:
      // The corner file, the world file and the GeoTIFF georeference all have to be in degrees here.
      if (ReadCornerFile() == FR_SUCCESS || ReadWorldFile(path) == FR_SUCCESS) {
        if (!CheckGeographicCorners()) return FR_CANCELLED;
      } else if (ReadGeoTiffCorners(path) == FR_SUCCESS) {
        if (!HasGeographicCorners()) {
          ShowProjectedGeoTiff(path, false);
          return FR_CANCELLED;
        }
      } else if (!view) {
        return FR_CANCELLED;
      } else {
        PlaceInView(*view);
      }
      break;
  }
  FinishPlacement();
  return FR_SUCCESS;
}

FileResult ImgMap::LoadWithPlaneWorldFile(const char* path, int zone) {
  const FileResult r = LoadPicture(path);
  if (r != FR_SUCCESS) return r;
  const FileResult world = ReadWorldFile(path);
  if (world != FR_SUCCESS) {
    ShowWarning(world == FR_CANNOT_OPEN ? "%s\nワールドファイルを開けません。"_sj : "%s\nサポートしていないワールドファイルです。"_sj,
                path);
    return FR_CANCELLED;
  }
  ProjGK proj;
  if (!proj.SetDatum("GRS80") || !proj.SetPlaneZone(zone)) return FR_CANCELLED;
  proj.Setup();
  MapPoint corners[4];
  for (int i = 0; i < 4; ++i) {
    const GeoPoint ll = proj.XYToLonLat(m_corners[i].x, m_corners[i].y);
    corners[i] = MapPoint{ll.x * kRadToDeg, ll.y * kRadToDeg};
  }
  SetCorners(corners);
  LockMarked();
  SetPlaneZone(zone);
  FinishPlacement();
  return FR_SUCCESS;
}

FileResult ImgMap::LoadKmlOverlay(const char* reference, const MapPoint (&corners)[4]) {
  const std::string text = reference ? reference : "";
  const bool url = IsHttpUrl(text.c_str());
  const FileResult r = url ? LoadFromUrl(text.c_str()) : Load(text.c_str());
  if (r != FR_SUCCESS) return r;
  if (url) {
    SetPathName(ImgMapUrlWithoutUserInfo(text).c_str());
    // A picture on a server has no folder to keep a corner file in.
    SetCornerFilePath("");
  } else {
    SetPathName(text.c_str());
    SetCornerFilePath(ChangeFileExt(text.c_str(), ".imw").c_str());
  }
  SetCorners(corners);
  FinishPlacement();
  return FR_SUCCESS;
}

FileResult ImgMap::SaveCornerFile() {
  const FileResult r = SaveCornerFileAsking();
  if (r == FR_SUCCESS || r == FR_CANCELLED) return r;
  ShowFileError(r, GetCornerFilePath().empty() ? GetPathName().c_str() : GetCornerFilePath().c_str());
  return FR_CANCELLED;
}

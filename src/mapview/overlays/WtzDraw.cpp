/*
 * Works out the ground area of each candidate data file from its path, name or header, and draws
 * these areas as red hatched frames over the map. The Set functions clear the list, pass each
 * file's extent in degrees to AddFrame, and end with FinishFrames, which joins the extents.
 * AddFrame converts to Web-Mercator metres when that display is on, so the switch must be set
 * before frames are added; stored frames are not converted later. Draw and FilesInRect then work
 * on the stored map units.
 */
#include "mapview/overlays/WtzDraw.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "mapview/overlays/OverlayDrawCulling.h"
#include "elevation/DemTextReader.h"
#include "elevation/GsiDem.h"
#include "geodesy/GridSysTbl.h"
#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "layer/LayerKind.h"
#include "platform/draw/Dc.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "raster/ImgNrm.h"
#include "util/PathUtil.h"

namespace {

// Reads exactly n digits from a fixed position; a sign, a blank or a name that is too short fails.
// value may hold a partial number after a failure.
bool WtzDigits(const std::string& s, std::size_t at, std::size_t n, int& value) {
  if (at + n > s.size()) return false;
  value = 0;
  for (std::size_t i = at; i < at + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    value = value * 10 + (s[i] - '0');
  }
  return true;
}

MapRect WtzCornersBox(const MapPoint corners[4]) {
  MapRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
  for (int k = 1; k < 4; ++k) WidenMapRect(r, MapRect{corners[k].x, corners[k].y, corners[k].x, corners[k].y});
  return r;
}

// The path with single-byte letters lower-cased, for comparisons without regard to case.
std::string WtzFoldCase(const std::string& s) {
  std::string out = s;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    // The second byte of a CP932 character can have the value of an ASCII letter. It is skipped,
    // since lower-casing 0x41 to 0x61 there would turn the character into another one.
    if (vn::IsLeadByte(c) && i + 1 < out.size()) {
      ++i;
    } else {
      out[i] = static_cast<char>(std::tolower(c));
    }
  }
  return out;
}

// The last folder or file name of a path that ends at `end`, and where it begins.
bool WtzLastNumber(const std::string& path, std::size_t end, std::size_t& begin, long& value) {
  begin = end;
  while (begin > 0 && path[begin - 1] != '/' && path[begin - 1] != '\\') --begin;
  // Nine digits at most, so the value stays below 2^31 and fits a 32-bit long.
  if (begin == end || end - begin > 9) return false;
  value = 0;
  for (std::size_t i = begin; i < end; ++i) {
    if (path[i] < '0' || path[i] > '9') return false;
    value = value * 10 + (path[i] - '0');
  }
  return true;
}

// The mesh cell a Digital Map text grid covers, from its header record.
bool DemTextFileExtent(const std::string& path, MapRect& extent) {
  std::FILE* file = vn::OpenFile(path.c_str(), "rb");
  if (!file) return false;
  char header[kGsiTextHeaderSize];
  const int size = ReadGsiDemTextHeader(file, extent, header);
  std::fclose(file);
  return size > 0;
}

}  // namespace

bool GsiTileFileExtent(const std::string& path, MapRect& extent) {
  const std::size_t dot = path.find_last_of("./\\");
  // The last of dot and separators must be the dot; otherwise a dot in a folder name would pass
  // for the start of an extension.
  if (dot == std::string::npos || path[dot] != '.') return false;
  std::size_t begin = 0;
  long y = 0, x = 0, z = 0;
  // Reads the path backwards: y ends at the dot, x at the separator before y, and zoom at the
  // separator before x. begin must be at least 2 to leave room for a separator and one more digit.
  if (!WtzLastNumber(path, dot, begin, y) || begin < 2) return false;
  if (!WtzLastNumber(path, begin - 1, begin, x) || begin < 2) return false;
  // The limit of 30 keeps the shift below within a 32-bit long.
  if (!WtzLastNumber(path, begin - 1, begin, z) || z > 30) return false;
  const long count = 1L << z;
  if (x >= count || y >= count) return false;
  const int zoom = static_cast<int>(z);
  // Tile rows count from the north, so row y + 1 gives the south edge. Tile 1/1/0 runs from
  // longitude 0 to 180 and from the equator north to about 85.05.
  extent = MapRect{TileXToLon(static_cast<double>(x), zoom), TileYToLat(static_cast<double>(y + 1), zoom),
                   TileXToLon(static_cast<double>(x + 1), zoom), TileYToLat(static_cast<double>(y), zoom)};
  return true;
}

bool FgGmlFileExtent(const char* path, int demKind, MapRect& extent) {
  std::string name = GetFileBaseName(path);
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (name.size() <= 26 || name.compare(0, 7, "FG-GML-") != 0) return false;
  int first = 0, second = 0, third = 0;
  // Mesh digits sit at fixed places: in FG-GML-5339-45-67-... the first-level code 5339 is at 7,
  // 45 at 12 and 67 at 15. A third-level kind joins them to 53394567, a second-level kind to
  // 533945.
  if (!WtzDigits(name, 7, 4, first)) return false;
  double lat = 0.0, lon = 0.0, w = 0.0, h = 0.0;
  if (demKind == LK_DEM_GML1 || demKind == LK_DEM_GML5) {
    if (!WtzDigits(name, 12, 2, second) || !WtzDigits(name, 15, 2, third)) return false;
    if (!ThirdMeshToLatLon(first * 10000 + second * 100 + third, lat, lon)) return false;
    w = 45.0 / 3600.0;
    h = 30.0 / 3600.0;
  } else if (demKind == LK_DEM_GML10 || demKind == LK_DEM_GML50) {
    if (!WtzDigits(name, 12, 2, second) || !SecondMeshToLatLon(first * 100 + second, lat, lon)) return false;
    w = 7.5 / 60.0;
    h = 5.0 / 60.0;
  } else if (demKind == LK_DEM_GML250) {
    if (!FirstMeshToLatLon(first, lat, lon)) return false;
    w = 1.0;
    h = 40.0 / 60.0;
  } else {
    return false;
  }
  extent = MapRect{lon, lat, lon + w, lat + h};
  return true;
}

WtzDraw::WtzDraw() = default;
WtzDraw::~WtzDraw() = default;

// Takes degrees even in Web-Mercator display, because the conversion happens here on the stored
// copy.
void WtzDraw::AddFrame(const std::string& path, const MapRect& extent, const MapPoint* corners) {
  Frame f;
  f.path = path;
  f.extent = extent;
  if (corners) std::copy(corners, corners + 4, f.corners);
  if (m_mercator) {
    LonLatRectToMercator(f.extent);
    if (corners) LonLatArrayToMercator(f.corners, 4);
  }
  m_frames.push_back(std::move(f));
  // One flag serves the whole list, so do not mix frames with and without corners. Each Set
  // function passes corners for all of its frames or for none.
  m_corners = corners != nullptr;
}

void WtzDraw::ClearFrames() {
  m_frames.clear();
  m_corners = false;
}

// With no frames m_extent keeps its earlier value, so callers must go by the result.
bool WtzDraw::FinishFrames() {
  if (m_frames.empty()) return false;
  m_extent = m_frames.front().extent;
  for (const Frame& f : m_frames) WidenMapRect(m_extent, f.extent);
  return true;
}

bool WtzDraw::SetFramesFromFolderFiles(const std::vector<std::string>& paths, int demKind, int fileKind) {
  // A list in which some file gave no frame has fewer frames than paths, so it is built again.
  if (!m_frames.empty() && paths.size() == m_frames.size()) {
    // A folder listed again usually comes in the same order; otherwise sorted keys, as a folder of tiles
    // holds a hundred thousand files.
    std::size_t i = 0;
    while (i < paths.size() && (m_frames[i].path == paths[i] || EqualNoCaseSjis(m_frames[i].path, paths[i]))) ++i;
    if (i == paths.size()) return true;
    std::vector<std::string> framed;
    framed.reserve(m_frames.size());
    for (const Frame& f : m_frames) framed.push_back(WtzFoldCase(f.path));
    std::sort(framed.begin(), framed.end());
    // As both lists have the same length, looking up each path among the frames is enough,
    // provided no path is listed twice.
    const bool same = std::all_of(paths.begin(), paths.end(), [&framed](const std::string& p) {
      return std::binary_search(framed.begin(), framed.end(), WtzFoldCase(p));
    });
    if (same) return true;
  }
  ClearFrames();
  m_frames.reserve(paths.size());
  for (const std::string& path : paths) {
    MapRect extent;
    GeoPoint corners[4];
    // The file kind selects how the extent is found. A file that gives none is left out without a
    // message, and an unknown kind leaves the list empty.
    switch (fileKind) {
      case 2:
        if (GsiTileFileExtent(path, extent)) AddFrame(path, extent, nullptr);
        break;
      case 3:
        if (FgGmlFileExtent(path.c_str(), demKind, extent)) AddFrame(path, extent, nullptr);
        break;
      case 4:
      case 8:
        if (GetQuarterSheetCornersFromName(GetFileNameExt(path.c_str()).c_str(), corners, nullptr)) {
          AddFrame(path, WtzCornersBox(corners), corners);
        }
        break;
      case 5:
      case 6:
        if (GetSheetCornersFromName(GetFileNameExt(path.c_str()).c_str(), corners, nullptr)) {
          AddFrame(path, WtzCornersBox(corners), corners);
        }
        break;
      case 1: {
        // A name or ".vnr" header gives the extent; no pixels are read.
        ImgNrm probe;
        if (probe.ProbeBackgroundFile(path.c_str())) AddFrame(path, probe.GetExtent(), nullptr);
        break;
      }
      case 7:
        if (DemTextFileExtent(path, extent)) AddFrame(path, extent, nullptr);
        break;
      default:
        break;
    }
  }
  return FinishFrames();
}

bool WtzDraw::SetFramesFromDem(const GsiDem& dem) {
  ClearFrames();
  // Laser sheets lie askew in degrees: their four corners frame them.
  const bool corners = GsiDem::IsPlaneGridKind(dem.GetType());
  for (const auto& mesh : dem.GetMeshes()) {
    MapRect extent = mesh->GetExtent();
    MapPoint points[4];
    std::copy(mesh->GetCorners().begin(), mesh->GetCorners().end(), points);
    // AddFrame expects degrees and would project metres a second time, so Mercator meshes are
    // converted back first.
    if (mesh->IsMercator()) {
      MercatorRectToLonLat(extent);
      MercatorArrayToLonLat(points, 4);
    }
    AddFrame(mesh->GetPath(), extent, corners ? points : nullptr);
  }
  return FinishFrames();
}

bool WtzDraw::SetFramesFromPaths(const std::vector<std::string>& paths) {
  ClearFrames();
  for (const std::string& path : paths) {
    GeoPoint corners[4];
    if (GetQuarterSheetCornersFromName(GetFileNameExt(path.c_str()).c_str(), corners, nullptr)) {
      AddFrame(path, WtzCornersBox(corners), corners);
    }
  }
  return FinishFrames();
}

void WtzDraw::Draw(CDC* dc, const VcTransform& t, const RECT& paint) {
  if (!dc || m_frames.empty() || t.sx == 0.0) return;
  SetTransform(t);
  m_clip = paint;
  // Must follow SetTransform, as the device rectangle is turned into map units with it. The result
  // is what the culling in the loop tests against.
  if (!SetVisibleFromDevice(*this, paint, 2)) return;
  CPen pen(PS_SOLID, DeviceLineWidth(1), RGB(255, 0, 0));
  CBrush brush;
  brush.CreateHatchBrush(HS_DIAGCROSS, RGB(255, 0, 0));
  dc->SelectObject(&pen);
  dc->SelectObject(&brush);
  // Transparent mode leaves the gaps of the hatching unpainted, so the map stays visible through
  // the frames.
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  // In printing mode 2 coordinates are relative to the clip's corner: with m_clip.left at 100,
  // device x 350 is drawn at 250.
  const int dx = m_printing == 2 ? m_clip.left : 0, dy = m_printing == 2 ? m_clip.top : 0;
  for (const Frame& f : m_frames) {
    if (IsRectOutside(f.extent)) continue;
    if (m_corners) {
      POINT pts[4];
      for (int k = 0; k < 4; ++k) {
        MapToDevice(f.corners[k], pts[k]);
        pts[k].x -= dx;
        pts[k].y -= dy;
      }
      dc->Polygon(pts, 4);
    } else {
      RECT r{};
      MapRectToDevice(f.extent, r);
      // The added 1 is there because a GDI rectangle leaves out its right and bottom edges.
      dc->Rectangle(r.left - dx, r.top - dy, r.right + 1 - dx, r.bottom + 1 - dy);
    }
  }
  dc->SetBkMode(oldMode);
  // Stock objects replace the local pen and brush before these are destroyed on return. The DC
  // does not get its earlier pen and brush back.
  dc->SelectStockObject(BLACK_PEN);
  dc->SelectStockObject(NULL_BRUSH);
}

// Appends without clearing paths. The rectangle must be in the frames' map units. A rectangle of
// zero size still finds the frames around it: x 135.5 to 135.5 lies within 135 to 136, while one
// that starts at 136 misses that frame.
void WtzDraw::FilesInRect(const MapRect& rect, std::vector<std::string>& paths) const {
  for (const Frame& f : m_frames) {
    if (f.extent.xmax > rect.xmin && rect.xmax > f.extent.xmin && f.extent.ymax > rect.ymin &&
        rect.ymax > f.extent.ymin) {
      paths.push_back(f.path);
    }
  }
}

// The loaders of images placed by extent, one per kind, and the extent of a background-image file from
// its name or header.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "geodesy/MeshTables.h"
#include "geodesy/TileMath.h"
#include "picture/PngCodec.h"
#include "platform/Sjis.h"
#include "raster/ImgNrm.h"
#include "raster/RasVnr.h"
#include "util/Messages.h"
#include "util/PathUtil.h"
#include "util/ShellUtil.h"

namespace {

bool IsExtNoCase(const char* path, const char* ext) { return EqualNoCaseSjis(GetFileExt(path), ext); }

// The decimal number at the start of a name, as the C library reads it; 0 when none.
long long NameNumber(const std::string& name) {
  long long v = 0;
  std::size_t i = 0;
  bool negative = false;
  if (i < name.size() && (name[i] == '-' || name[i] == '+')) negative = name[i++] == '-';
  for (; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    // Digits after the value reaches 10^11 are passed over, so a long numeric name cannot
    // overflow, and its value still lies above the mesh code ranges tested by the callers.
    if (v < 100000000000LL) v = v * 10 + (name[i] - '0');
  }
  return negative ? -v : v;
}

// The extent of a built-in mesh record: west, south, east, north. The tables are generated from the
// cells of the old datum expressed in JGD2011, so the extent is close to, not exactly, the sheet's.
MapRect MeshRecordExtent(const std::int32_t* record) {
  return MapRect{PackedDmsToDegrees(record[MESH_SW_LON]), PackedDmsToDegrees(record[MESH_SW_LAT]),
                 PackedDmsToDegrees(record[MESH_NE_LON]), PackedDmsToDegrees(record[MESH_NE_LAT])};
}

// The Watchizu extent of a name: its south-west corner, or a block of five by five third meshes with a
// margin; zero width when the name is neither.
MapRect WatchizuExtent(const std::string& name) {
  // Left at zero width when neither reading of the name fits; callers compare xmax with xmin to
  // find that out.
  MapRect extent{};
  double lon = 0.0, lat = 0.0;
  if (name.size() > 15 && ParseWatchizuCoordName(name, lon, lat)) {
    // A sheet named by its corner measures 30 seconds, 1/120 degree, each way.
    extent = MapRect{lon, lat, lon + 1.0 / 120.0, lat + 1.0 / 120.0};
  }
  const long long code = NameNumber(name);
  // The width test keeps a corner already found from being replaced by a reading as a mesh code.
  if (extent.xmax == extent.xmin && code >= 30000000 && code <= 70000000 &&
      ThirdMeshToLatLon(static_cast<int>(code), lat, lon)) {
    // A third mesh is 0.0125 degrees wide and 1/120 high. Five of them plus the margin of 0.005
    // make 0.0625 + 0.005 = 0.0675 eastwards and 5/120 + 0.005 = 7/150 northwards, counted from
    // the mesh's south-west corner.
    extent = MapRect{lon - 0.005, lat - 0.005, lon + 0.0675, lat + 7.0 / 150.0};
  }
  return extent;
}

}  // namespace

std::string StripUrlUserInfo(const char* url) {
  std::string text = url ? url : "";
  const std::size_t scheme = text.find("://");
  if (scheme == std::string::npos) return text;
  const std::size_t start = scheme + 3;
  const std::size_t end = text.find_first_of("/?#", start);
  // Searches backwards from the end of the authority, so an "@" in the path or query does not
  // count, and a password containing "@" goes as a whole: u:p@q@host/a@b becomes host/a@b.
  const std::size_t at = text.rfind('@', end == std::string::npos ? std::string::npos : end - 1);
  if (at == std::string::npos || at < start) return text;
  text.erase(start, at + 1 - start);
  return text;
}

OverlayRef ResolveOverlayReference(const char* kmlPath, const char* href, std::string& out) {
  out.clear();
  std::string ref = href ? href : "";
  while (!ref.empty() && (ref.front() == ' ' || ref.front() == '\t')) ref.erase(0, 1);
  while (!ref.empty() && (ref.back() == ' ' || ref.back() == '\t' || ref.back() == '\r' || ref.back() == '\n')) {
    ref.pop_back();
  }
  if (ref.empty()) return OverlayRef::Refused;
  if (IsHttpUrl(ref.c_str())) {
    out = ref;
    return OverlayRef::Ask;
  }
  // The size test leaves at least one character after the prefix is cut, so ref.front() below has
  // something to read.
  if (ref.size() > 7 && EqualNoCaseSjis(ref.substr(0, 7), "file://")) {
    ref.erase(0, 7);
  } else if (ref.find("://") != std::string::npos || (ref.size() > 1 && ref[1] == ':')) {
    // Other schemes, and drive-letter paths of another system, name nothing this program may open.
    return OverlayRef::Refused;
  }
  // Done before the split, so that "..\" climbs a folder just as "../" does.
  ref = BackslashToSlash(ref.c_str());
  if (ref.front() == '/') {
    out = ref;
    return OverlayRef::Ask;
  }
  const std::string folder = GetFileFolder(kmlPath ? kmlPath : "");
  // Resolved by the text alone: a ".." that climbs out of the KML's folder leaves it, whatever exists.
  std::string resolved;
  // Number of folder or file names now held in `resolved`. For "a/../b.png" it goes 1, 0, 1 and
  // the reference stays inside; for "a/../../b.png" the second ".." meets depth 0 and leaves.
  int depth = 0;
  bool left = false;
  std::size_t pos = 0;
  while (pos <= ref.size()) {
    const std::size_t next = std::min(ref.find('/', pos), ref.size());
    const std::string part = ref.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (depth == 0) {
        left = true;
        break;
      }
      --depth;
      // `resolved` ends in a slash, so the search starts one character before it: "a/b/" is cut to
      // "a/". With "a/" nothing is found, and npos + 1 wraps to 0, which empties the string. A
      // depth above 0 guarantees the two characters needed.
      resolved.erase(resolved.rfind('/', resolved.size() - 2) + 1);
      continue;
    }
    ++depth;
    resolved += part;
    resolved += '/';
  }
  // An empty result means that the reference names the folder itself, such as "." or "a/..", and
  // it is put to the user like one that leaves.
  if (left || resolved.empty()) {
    out = MakeAbsolutePath(folder.c_str(), ref.c_str());
    return OverlayRef::Ask;
  }
  // Removes the slash added after the last name. The folder is joined without a separator and so
  // has to bring its own.
  resolved.pop_back();
  out = folder + resolved;
  return OverlayRef::Inside;
}

// Clockwise from the south-west, the order in which DrawReprojected lists its corners too. Call it
// after each change of the extent, since the corners are stored separately.
void ImgNrm::CornersFromExtent() {
  const MapRect& e = GetExtent();
  m_corners[0] = {e.xmin, e.ymin};
  m_corners[1] = {e.xmin, e.ymax};
  m_corners[2] = {e.xmax, e.ymax};
  m_corners[3] = {e.xmax, e.ymin};
}

bool ImgNrm::PlaceFromCorners(const char* path) {
  if (!CheckGeographicCorners()) return false;
  // Asked before the next two calls, which replace the corners read from the file by those of
  // their upright box; afterwards no tilt would be left to report.
  if (IsTilted()) ShowWarning("%s\nこの画像は傾きがありますが無視されます。"_sj, path);
  ExtentFromCorners();
  CornersFromExtent();
  return true;
}

FileResult ImgNrm::LoadWatchizu(const char* path) {
  int bits = 0;
  if (const FileResult probe = ProbeImageFile(path, nullptr, nullptr, &bits, nullptr); probe != FR_SUCCESS) {
    return ProbeFailure(probe);
  }
  if (bits != 8 && bits != 24) return FR_UNSUPPORTED_FORMAT;
  FileResult r;
  if (IsExtNoCase(path, ".vnr")) {
    r = ReadVnr(path);
  } else {
    // The name is judged before the pixels are decoded. FR_CANCELLED tells the caller that the
    // message has already been shown.
    const MapRect extent = WatchizuExtent(GetFileBaseName(path));
    if (extent.xmax == extent.xmin) {
      ShowWarning("%s\nファイル名が不正です。\n「ウォッちず」のファイル名として解釈できません。\n"_sj, path);
      return FR_CANCELLED;
    }
    // Watchizu images are PNG whatever their extension says.
    r = ReadPngFile(path);
    if (r == FR_SUCCESS) SetExtent(extent);
  }
  if (r != FR_SUCCESS) return r;
  if (GetDib().IsEmpty()) return FR_NONE;
  SetPathName(path);
  SetCoordSystem(COORD_LATLON);
  // Corners and pixel scale are derived from the extent, so they follow it in each of the loaders.
  CornersFromExtent();
  UpdatePixelScale();
  return FR_SUCCESS;
}

FileResult ImgNrm::LoadGsiTile(const char* path) {
  MapRect extent{};
  if (!ParseGsiTileFileName(extent, path)) return FR_UNSUPPORTED_FORMAT;
  if (extent.xmax == extent.xmin) {
    ShowWarning("%s\nファイル名が不正です。\n「地理院地図」のファイル名として解釈できません。\n"_sj, path);
    return FR_CANCELLED;
  }
  // Every extension other than ".png" is decoded as JPEG.
  const FileResult r = IsExtNoCase(path, ".png") ? ReadPngFile(path) : ReadJpegFile(path);
  if (r != FR_SUCCESS) return r;
  if (GetDib().IsEmpty()) return FR_NONE;
  SetPathName(path);
  SetCoordSystem(COORD_LATLON);
  SetExtent(extent);
  CornersFromExtent();
  UpdatePixelScale();
  return FR_SUCCESS;
}

FileResult ImgNrm::LoadReliefSheet(const char* path) {
  // Set before anything is read, because ReadReliefSheetIndex opens the layer's own path.
  SetPathName(path);
  if (!IsExtNoCase(path, ".csv")) {
    if (const FileResult probe = ProbeImageFile(path, nullptr, nullptr, nullptr, nullptr); probe != FR_SUCCESS) {
      return ProbeFailure(probe);
    }
    // The number ends at the first character that is not a digit, so 533946_a is looked up as
    // 533946.
    const std::int32_t* mesh = FindSecondaryMesh(static_cast<int>(NameNumber(GetFileBaseName(path))));
    if (!mesh) {
      ShowWarning(
          "%s　ファイル名が不正です。\n25000段彩・陰影画像（日本地図センター）のファイル名は、先頭６文字が２次メッシュコードであることを想定しています。\n"_sj,
          path);
      return FR_CANCELLED;
    }
    const MapRect extent = MeshRecordExtent(mesh);
    const FileResult r = Load(path);
    if (r != FR_SUCCESS) return r;
    SetExtent(extent);
  } else {
    const FileResult r = ReadReliefSheetIndex();
    if (r != FR_SUCCESS) return r;
    const std::string six = GetFileBaseName(path).substr(0, 6);
    // The index supplies the extent and a picture beside it the pixels: for an index named
    // 533946x.csv that is 533946.png in the same folder.
    const std::string png = GetFileFolder(path) + six + ".png";
    FileResult pr = GetPngInfo(png.c_str(), nullptr, nullptr, nullptr, nullptr);
    if (pr == FR_SUCCESS) pr = ReadPngFile(png.c_str());
    if (pr != FR_SUCCESS) {
      // Reported here with the picture's path, as the caller knows just that of the index;
      // FR_CANCELLED then prevents a second message.
      ShowFileError(pr, png.c_str());
      return FR_CANCELLED;
    }
    // Replaces the sheet name that ReadReliefSheetIndex took from the index.
    SetName(six.c_str());
  }
  if (GetDib().IsEmpty()) return FR_NONE;
  SetCoordSystem(COORD_LATLON);
  CornersFromExtent();
  UpdatePixelScale();
  return FR_SUCCESS;
}

// Tries the sources of a position in turn: the ".vnr" header, corner file, world file, GeoTIFF
// tags, a mesh code in the name and last the user. `placed` stops the search, and a source whose
// corners are not degrees leaves it false so that the next one gets its chance.
FileResult ImgNrm::LoadMeshImage(const char* path, ImagePlacementHost* view) {
  int width = 0, height = 0;
  if (const FileResult probe = ProbeImageFile(path, &width, &height, nullptr, nullptr); probe != FR_SUCCESS) {
    return ProbeFailure(probe);
  }
  SetPathName(path);
  const std::string cornerFile = ChangeFileExt(path, ".imw");
  SetCornerFilePath(cornerFile.c_str());
  bool placed = false;
  bool projectedGeoTiff = false;
  if (IsExtNoCase(path, ".vnr")) {
    const FileResult r = ReadVnr(path);
    if (r != FR_SUCCESS) return r;
    placed = true;
  } else {
    const FileResult r = Load(path);
    if (r != FR_SUCCESS) return r;
    SetCornerFilePath(cornerFile.c_str());
    // A corner file, else a world file; corners that are not degrees let the next source be tried.
    if (ReadCornerFile() == FR_SUCCESS || ReadWorldFile(path) == FR_SUCCESS) placed = PlaceFromCorners(path);
    // A projected GeoTIFF is never placed as if it were in degrees; the user hears why once it is known
    // where the image goes instead.
    if (!placed && ImageKindOfPath(path) == IMG_TIFF && ReadGeoTiffCorners(path) == FR_SUCCESS) {
      projectedGeoTiff = !HasGeographicCorners();
      if (!projectedGeoTiff) placed = PlaceFromCorners(path);
    }
  }
  if (!placed) {
    MapRect extent{};
    const long long code = NameNumber(GetFileBaseName(path));
    const std::int32_t* mesh = nullptr;
    // Four digits mean a primary mesh and six a secondary one: 5339 and 533946 are looked up,
    // while 12345 fits neither range and leaves `mesh` null.
    if (code >= 3001 && code <= 6999) mesh = FindPrimaryMesh(static_cast<int>(code));
    else if (code >= 300001 && code <= 699999) mesh = FindSecondaryMesh(static_cast<int>(code));
    if (mesh) extent = MeshRecordExtent(mesh);
    SetExtent(extent);
    CornersFromExtent();
    // Without a mesh the extent is still all zero, so a west edge of 0 stands for "no place
    // found".
    const bool toView = extent.xmin == 0.0 && view;
    if (projectedGeoTiff) ShowProjectedGeoTiff(path, toView);
    if (extent.xmin == 0.0) {
      if (!view) return FR_CANCELLED;
      if (!view->FitImageRectInView(extent, GetDib().Width(), GetDib().Height())) return FR_CANCELLED;
      // Extent, corners and kind are in place before the dialog opens, since it works on this
      // layer. It may change the extent, which is why the corners are derived once more after this
      // block.
      SetExtent(extent);
      CornersFromExtent();
      SetKind(LK_IMG_NRM);
      if (!view->EditImageProperties(*this)) return FR_CANCELLED;
    }
  }
  SetCoordSystem(COORD_LATLON);
  CornersFromExtent();
  UpdatePixelScale();
  if (GetDib().BitCount() == 1 || GetDib().BitCount() == 8) KeepPalette();
  return FR_SUCCESS;
}

FileResult ImgNrm::LoadKmlOverlay(const char* pathOrUrl, double west, double south, double east, double north) {
  const bool url = IsHttpUrl(pathOrUrl);
  // Nothing of the position is set until the image has loaded; a failure goes back to the caller
  // with its own code.
  const FileResult r = url ? LoadFromUrl(pathOrUrl) : Load(pathOrUrl);
  if (r != FR_SUCCESS) return r;
  if (url) {
    // The layer path is shown and saved: no credentials in it, and no corner file beside a URL.
    SetPathName(StripUrlUserInfo(pathOrUrl).c_str());
    SetCornerFilePath("");
  } else {
    SetPathName(pathOrUrl);
    SetCornerFilePath(ChangeFileExt(pathOrUrl, ".imw").c_str());
  }
  SetCoordSystem(COORD_LATLON);
  SetExtent(MapRect{west, south, east, north});
  CornersFromExtent();
  UpdatePixelScale();
  if (GetDib().BitCount() == 1 || GetDib().BitCount() == 8) KeepPalette();
  return FR_SUCCESS;
}

bool ImgNrm::ProbeBackgroundFile(const char* path) {
  MapRect extent{};
  const std::string name = GetFileBaseName(path);
  if (!IsExtNoCase(path, ".vnr")) {
    int bits = 0;
    // Narrower than LoadWatchizu, which also takes 8-bit images: a background file other than
    // ".vnr" has to be 24-bit.
    if (ProbeImageFile(path, nullptr, nullptr, &bits, nullptr) != FR_SUCCESS || bits != 24) return false;
    extent = WatchizuExtent(name);
  } else {
    double lat = 0.0, lon = 0.0;
    // A six-digit secondary mesh code may carry a leading "s", which is dropped before the number
    // is read.
    const bool sPrefixed = name.size() == 7 && name[0] == 's';
    if (name.size() == 6 || sPrefixed) {
      const long long code = NameNumber(sPrefixed ? name.substr(1) : name);
      if (code > 0 && code < 1000000 && SecondMeshToLatLon(static_cast<int>(code), lat, lon)) {
        // A secondary mesh spans 7.5 minutes of longitude, 0.125 degrees, and 5 minutes of
        // latitude, 1/12 degree.
        extent = MapRect{lon, lat, lon + 0.125, lat + 1.0 / 12.0};
      }
    } else if (name.size() == 10) {
      // Drops the first character and the last digit: x533946121 gives 53394612. The extent below
      // is two third meshes each way, 2 * 0.0125 = 0.025 and 2/120 = 1/60 degrees.
      const long long code = NameNumber(name.substr(1)) / 10;
      if (code > 0 && code < 100000000 && ThirdMeshToLatLon(static_cast<int>(code), lat, lon)) {
        extent = MapRect{lon, lat, lon + 0.025, lat + 1.0 / 60.0};
      }
    } else {
      VnrHeader header;
      if (ReadVnrHeader(path, header) != FR_SUCCESS || (header.bits != 8 && header.bits != 24)) return false;
      extent = MapRect{header.xmin, header.ymin, header.xmax, header.ymax};
    }
  }
  // A ".vnr" name with the length of a mesh name but no valid code ends here as well; its header
  // is not consulted instead.
  if (extent.xmax == extent.xmin) return false;
  SetExtent(extent);
  return true;
}

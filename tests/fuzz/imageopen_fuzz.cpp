// Opening pictures as a whole, as the image menus do: the plain load by extension and its probe, the
// registered image placed by choice or by a plane world file, the background image placed by header, corner
// file, world file, GeoTIFF tags or mesh code, GSI map tiles, Watchizu sheets and colour-relief sheets, and
// the file-name parsers that place the last three. Whatever the files hold, a load that succeeds has a
// picture; a name that parses gives an extent with area (a Watchizu corner within its range).
//
// Input layout: a function byte (low nibble: 0 load, 1 probe, 2 registered image, 3 registered image by
// plane world file, 4 background image, 5 GSI tile, 6 Watchizu, 7 relief sheet, 8 the name parsers; high
// nibble: the place choice or the zone), an extension byte, a side-file byte (0 none, 1 world file,
// 2 corner file), a name length byte and the name (under a private folder, "/" making folders, ".."
// and NUL left out; empty: "in"), a 2-byte little-endian side-file length and its bytes, then the picture.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzDraw.h"
#include "FuzzSupport.h"
#include "raster/ImgMap.h"
#include "raster/ImgNrm.h"

namespace {

class ImageOpenMapView : public ImgMapView {
 public:
  bool FitImageRect(int, int, MapRect& out) const override {
    out = MapRect{139.0, 35.0, 139.1, 35.1};
    return true;
  }
  bool GetVisibleMapRect(MapRect& out) const override {
    out = MapRect{138.9, 34.9, 139.2, 35.2};
    return true;
  }
  bool IsMercatorDisplay() const override { return false; }
};

class ImageOpenHost : public ImagePlacementHost {
 public:
  bool FitImageRectInView(MapRect& out, int, int) override {
    out = MapRect{139.0, 35.0, 139.1, 35.1};
    return true;
  }
  bool EditImageProperties(Ras&) override { return false; }
};

const char* const kImageOpenExtensions[] = {".png", ".jpg", ".bmp", ".tif", ".vnr", ".JPEG", ".tiff", ".csv"};

// The name's bytes as a relative path without ".." or empty segments.
std::string ImageOpenName(const std::uint8_t* p, std::size_t n) {
  std::string name;
  for (std::size_t i = 0; i < n; ++i) name.push_back(p[i] == 0 ? '_' : static_cast<char>(p[i]));
  std::string out, segment;
  auto flush = [&] {
    if (segment.empty() || segment == "." || segment == "..") {
      segment.clear();
      return;
    }
    if (!out.empty()) out.push_back('/');
    out += segment;
    segment.clear();
  };
  for (char c : name) {
    if (c == '/') flush();
    else segment.push_back(c);
  }
  flush();
  return out.empty() ? std::string("in") : out;
}

bool ImageOpenHasArea(const MapRect& r) { return r.xmax > r.xmin && r.ymax > r.ymin; }

void ImageOpenCheckLoaded(FileResult r, const Ras& layer) {
  if (r == FR_SUCCESS && (layer.GetDib().Width() <= 0 || layer.GetDib().Height() <= 0)) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 4) return 0;
  const int function = data[0] & 15;
  const int option = data[0] >> 4;
  const std::string ext = kImageOpenExtensions[data[1] % 8];
  const int side = data[2] % 3;
  std::size_t at = 4;
  const std::size_t nameLength = std::min<std::size_t>(data[3], size - at);
  const std::string name = ImageOpenName(data + at, nameLength);
  at += nameLength;

  if (function >= 8) {
    MapRect extent{};
    if (ParseGsiTileFileName(extent, ("/" + name).c_str()) && !ImageOpenHasArea(extent)) __builtin_trap();
    double lon = 0.0, lat = 0.0;
    const std::string base = name.substr(name.find_last_of('/') + 1);
    if (ParseWatchizuCoordName(base, lon, lat) && !(lon >= 120 && lon <= 155 && lat >= 20 && lat <= 46))
      __builtin_trap();
    return 0;
  }

  std::size_t sideLength = 0;
  if (at + 2 <= size) {
    sideLength = std::min(vnfuzz::LittleEndian(data + at, 2), size - at - 2);
    at += 2;
  }
  // A folder of its own, emptied of the earlier run's files.
  const std::string root = vnfuzz::ScratchFolder() + "imageopen/";
  std::error_code ec;
  std::filesystem::remove_all(root, ec);
  const std::string path = root + name + ext;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  const std::string relative = "imageopen/" + name + ext;
  vnfuzz::WriteScratch(relative.c_str(), data + at + sideLength, size - at - sideLength);
  if (side == 1) {
    const std::string world = "imageopen/" + name + "." + ext[1] + ext.back() + "w";
    vnfuzz::WriteScratch(world.c_str(), data + at, sideLength);
  } else if (side == 2) {
    vnfuzz::WriteScratch(("imageopen/" + name + ".imw").c_str(), data + at, sideLength);
  }

  switch (function) {
    case 0: {
      Ras layer;
      ImageOpenCheckLoaded(layer.Load(path.c_str()), layer);
      break;
    }
    case 1: {
      ImageHeaderInfo info;
      const FileResult r = Ras::ProbeImageFile(path.c_str(), info);
      if (r == FR_SUCCESS && info.type != IMG_VNR && (info.width <= 0 || info.height <= 0)) __builtin_trap();
      Ras layer;
      int width = 0, height = 0, bits = 0;
      std::string resolution;
      layer.ProbeImageFile(path.c_str(), &width, &height, &bits, &resolution);
      break;
    }
    case 2: {
      const int choices[] = {ImgMap::PLACE_IN_VIEW, ImgMap::PLACE_FROM_CORNER_FILE, ImgMap::PLACE_BY_SCALE, 0};
      const ImageOpenMapView view;
      ImgMap layer;
      ImageOpenCheckLoaded(layer.LoadAndPlace(path.c_str(), &view, choices[option & 3]), layer);
      break;
    }
    case 3: {
      ImgMap layer;
      ImageOpenCheckLoaded(layer.LoadWithPlaneWorldFile(path.c_str(), 1 + option % 19), layer);
      break;
    }
    case 4: {
      ImageOpenHost host;
      ImgNrm layer;
      ImageOpenCheckLoaded(layer.LoadMeshImage(path.c_str(), (option & 1) ? nullptr : &host), layer);
      break;
    }
    default: {
      // The loaders placed by the file's name alone.
      FileResult (ImgNrm::*const loaders[])(const char*) = {&ImgNrm::LoadGsiTile, &ImgNrm::LoadWatchizu,
                                                            &ImgNrm::LoadReliefSheet};
      ImgNrm layer;
      ImageOpenCheckLoaded((layer.*loaders[function - 5])(path.c_str()), layer);
      break;
    }
  }
  return 0;
}

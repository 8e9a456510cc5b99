#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "geodesy/MeshTables.h"
#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "picture/JpegCodec.h"
#include "picture/PngCodec.h"
#include "picture/TiffImage.h"
#include "platform/Sjis.h"
#include "raster/ImgNrm.h"
#include "util/PathUtil.h"

namespace {

void IlSolid(CDib& dib, int width, int height, int bits) {
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, bits));
  std::memset(dib.Bits(), 0x60, static_cast<std::size_t>(dib.Stride()) * height);
  if (bits == 8) {
    for (std::uint32_t i = 0; i < 256; ++i) dib.SetPaletteColor(i, RGB(i, i, i));
  }
}

// A picture file of the format its extension names (".png", ".jpg", ".tif").
std::string IlWriteImage(const std::string& path, int width = 8, int height = 6, int bits = 24) {
  CDib dib;
  IlSolid(dib, width, height, bits);
  const std::string ext = path.substr(path.rfind('.'));
  FileResult r = FR_NONE;
  if (ext == ".png") r = WritePngFile(dib, path.c_str(), 6);
  else if (ext == ".jpg") r = WriteJpegFile(dib, path.c_str(), 80);
  else r = WriteTiffImage(path.c_str(), dib, 0, 0, nullptr);
  EXPECT_EQ(r, FR_SUCCESS) << path;
  return path;
}

std::string IlReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void IlWriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Replaces the first stored double of one value by another (little-endian, as our TIFFs are written).
void IlPatchDouble(std::string& bytes, double from, double to) {
  char a[8], b[8];
  std::memcpy(a, &from, 8);
  std::memcpy(b, &to, 8);
  const std::size_t at = bytes.find(std::string(a, 8));
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at, 8, std::string(b, 8));
}

// Built-in mesh tables holding one primary mesh (5339) and one secondary mesh (533946).
class IlMeshTables {
 public:
  IlMeshTables() {
    auto t = std::make_shared<MeshTables>();
    // Code, then SW, SE, NW, NE corners as latitude and longitude, DDDMMSSss.
    t->first.push_back(MeshTableRecord{{5339, 35200000, 139000000, 35200000, 140000000, 36000000, 139000000,
                                        36000000, 140000000}});
    t->second.push_back(MeshTableRecord{{533946, 35350000, 139450000, 35350000, 139520000, 35400000,
                                         139450000, 35400000, 139520000}});
    SetBuiltInMeshTables(t);
  }
  ~IlMeshTables() { SetBuiltInMeshTables(nullptr); }
};

class IlFakeView : public ImagePlacementHost {
 public:
  bool FitImageRectInView(MapRect& out, int w, int h) override {
    fitCalls++;
    fitSize = {w, h};
    out = MapRect{139.1, 35.1, 139.2, 35.2};
    return true;
  }
  bool EditImageProperties(Ras& layer) override {
    editKind = layer.GetKind();
    editExtent = layer.GetExtent();
    return answer;
  }
  bool answer = true;
  int fitCalls = 0;
  SIZE fitSize{};
  int editKind = 0;
  MapRect editExtent{};
};

void IlExpectExtent(const MapRect& got, const MapRect& want, double tolerance = 1e-9) {
  EXPECT_NEAR(got.xmin, want.xmin, tolerance);
  EXPECT_NEAR(got.ymin, want.ymin, tolerance);
  EXPECT_NEAR(got.xmax, want.xmax, tolerance);
  EXPECT_NEAR(got.ymax, want.ymax, tolerance);
}

}  // namespace

// Watchizu images are always decoded as PNG: a JPEG with a valid name is refused by the decoder. Names give
// the south-west corner in hundredths of a second, or a third-mesh code; anything else is refused after the
// message.
TEST(ImgNrmLoad, WatchizuNamesAndDecoding) {
  vntest::TempDir dir;
  // 139.5 E, 35.5 N in hundredths of a second.
  const std::string png = IlWriteImage(dir.Path() + "50220000_12780000.png");
  const std::string jpg = IlWriteImage(dir.Path() + "50220000_12780000.jpg");
  IlWriteFile(dir.Path() + "53394611.png", IlReadFile(png));
  // Longitude in range, latitude 0: tried as the third mesh the name's number is.
  IlWriteFile(dir.Path() + "53394611_00000000.png", IlReadFile(png));
  IlWriteFile(dir.Path() + "photo.png", IlReadFile(png));
  double lat3 = 0, lon3 = 0;
  ASSERT_TRUE(ThirdMeshToLatLon(53394611, lat3, lon3));
  const MapRect meshBlock{lon3 - 0.005, lat3 - 0.005, lon3 + 0.0675, lat3 + 7.0 / 150.0};
  struct Case {
    const char* name;
    FileResult result;
    MapRect extent;
    int boxes;
  } const cases[] = {
      {"50220000_12780000.png", FR_SUCCESS, {139.5, 35.5, 139.5 + 1 / 120.0, 35.5 + 1 / 120.0}, 0},
      {"53394611.png", FR_SUCCESS, meshBlock, 0},
      {"53394611_00000000.png", FR_SUCCESS, meshBlock, 0},
      {"photo.png", FR_CANCELLED, {}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    ImgNrm layer;
    const std::string path = dir.Path() + c.name;
    EXPECT_EQ(layer.LoadWatchizu(path.c_str()), c.result);
    EXPECT_EQ(boxes.Boxes().size(), static_cast<std::size_t>(c.boxes));
    if (c.result != FR_SUCCESS) {
      if (c.boxes) {
        EXPECT_NE(boxes.OnlyText().find("ウォッちず"_sj), std::string::npos);
      }
      continue;
    }
    IlExpectExtent(layer.GetExtent(), c.extent);
    EXPECT_EQ(layer.GetPathName(), path);
    EXPECT_EQ(layer.GetName(), c.name);
    EXPECT_NEAR(layer.GetPixelsPerUnitX(), 8 / (c.extent.xmax - c.extent.xmin), 1e-6);
  }
  ImgNrm layer;
  const FileResult r = layer.LoadWatchizu(jpg.c_str());
  EXPECT_NE(r, FR_SUCCESS);
  EXPECT_NE(r, FR_CANCELLED);
  EXPECT_TRUE(layer.GetDib().IsEmpty());
}

// A GSI tile's place comes from its folders; a ".jpg" tile decodes as JPEG, a ".png" as PNG; the layer
// folder is spelt exactly.
TEST(ImgNrmLoad, GsiTilePaths) {
  vntest::TempDir dir;
  const std::string folder = dir.Path() + "cyberjapandata/xyz/";
  struct Case {
    const char* relative;
    FileResult result;
  } const cases[] = {
      {"std/15/29100/12903.jpg", FR_SUCCESS},
      {"pale/15/29100/12903.png", FR_SUCCESS},
      {"seamlessphoto/15/29100/12903.JPG", FR_SUCCESS},
      {"Std/15/29100/12903.png", FR_UNSUPPORTED_FORMAT},
      {"ort/15/29100/12903.png", FR_UNSUPPORTED_FORMAT},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.relative);
    std::string path = folder + c.relative;
    std::string writeAs = path;
    if (writeAs.ends_with(".JPG")) writeAs.replace(writeAs.size() - 4, 4, ".jpg");
    dir.Write(path.substr(dir.Path().size()), "");
    IlWriteImage(writeAs);
    if (writeAs != path) std::rename(writeAs.c_str(), path.c_str());
    ImgNrm layer;
    EXPECT_EQ(layer.LoadGsiTile(path.c_str()), c.result);
    if (c.result != FR_SUCCESS) continue;
    IlExpectExtent(layer.GetExtent(), MapRect{TileXToLon(29100, 15), TileYToLat(12904, 15), TileXToLon(29101, 15),
                                              TileYToLat(12903, 15)});
    EXPECT_EQ(layer.GetDib().Width(), 8);
  }
  MapRect extent{};
  EXPECT_FALSE(ParseGsiTileFileName(extent, "s/1/2.png"));  // folder part shorter than 8 characters
  EXPECT_TRUE(ParseGsiTileFileName(extent, "/x/std/2/3/1.png"));
  IlExpectExtent(extent, MapRect{TileXToLon(3, 2), TileYToLat(2, 2), TileXToLon(4, 2), TileYToLat(1, 2)});
  // Outside the zoom's grid: no extent.
  for (const char* outside : {"/x/std/2/4/1.png", "/x/std/2/3/4.png", "/x/std/2/-1/1.png", "/x/pale/10/90/8403.png",
                              "/x/std/31/0/0.png", "/x/std/-1/0/0.png"}) {
    EXPECT_FALSE(ParseGsiTileFileName(extent, outside)) << outside;
  }
}

// An image placed by world file, corner file, GeoTIFF or mesh code; corners that are not degrees are
// refused with a message naming their source (a world file, or a UTM GeoTIFF, which also says when it is
// put in the view to be placed) and the next source is tried; with none left, a view fits the image in and
// asks, and without a view the load gives up.
TEST(ImgNrmLoad, MeshImagePlacementSources) {
  IlMeshTables tables;
  vntest::TempDir dir;
  const std::string d = dir.Path();
  // A world file in degrees: 0.01 degrees per pixel, upper-left pixel centre at (139.005, 35.995).
  IlWriteImage(d + "photo.jpg");
  IlWriteFile(d + "photo.jgw", "0.01\r\n0\r\n0\r\n-0.01\r\n139.005\r\n35.995\r\n");
  // A world file in metres.
  IlWriteImage(d + "plan.png");
  IlWriteFile(d + "plan.pgw", "2\n0\n0\n-2\n-12001\n30001\n");
  // GeoTIFFs: one in degrees, one moved into UTM metres, one in UTM named after a primary mesh.
  CDib dib;
  IlSolid(dib, 8, 6, 24);
  const TiffDegreeExtent degrees{139, 35, 140, 36};
  ASSERT_EQ(WriteTiffImage((d + "geo.tif").c_str(), dib, 0, 0, &degrees), FR_SUCCESS);
  std::string utm = IlReadFile(d + "geo.tif");
  IlPatchDouble(utm, 139.0, 400000.0);
  IlPatchDouble(utm, 36.0, 3985000.0);
  IlWriteFile(d + "utm.tif", utm);
  IlWriteFile(d + "5339utm.tif", utm);
  IlWriteImage(d + "533946relief.png");
  IlWriteImage(d + "nothing.png");

  const MapRect primary{139, 35 + 20 / 60.0, 140, 36};
  const std::string worldNotDegrees = "経緯度座標系以外のワールドファイルを利用できません。"_sj;
  const std::string geoTiffNotDegrees = "\nこのGeoTIFFの座標系は経緯度座標系ではないため、位置情報を利用できません。"_sj;
  const std::string placeByHand = "\n画面の中央に配置しますので、画像の位置を設定して下さい。"_sj;
  struct Case {
    const char* name;
    bool withView;
    FileResult result;
    MapRect extent;
    std::string message;  // the only box, empty for none
    bool fitted;
  } const cases[] = {
      {"photo.jpg", false, FR_SUCCESS, {139, 35.94, 139.08, 36}, "", false},
      {"geo.tif", false, FR_SUCCESS, {139, 35, 140, 36}, "", false},
      {"533946relief.png", false, FR_SUCCESS, {139.75, 35 + 35 / 60.0, 139 + 52 / 60.0, 35 + 40 / 60.0}, "", false},
      {"plan.png", false, FR_CANCELLED, {}, worldNotDegrees, false},
      {"utm.tif", false, FR_CANCELLED, {}, d + "utm.tif" + geoTiffNotDegrees, false},
      {"5339utm.tif", false, FR_SUCCESS, primary, d + "5339utm.tif" + geoTiffNotDegrees, false},
      {"5339utm.tif", true, FR_SUCCESS, primary, d + "5339utm.tif" + geoTiffNotDegrees, false},
      {"nothing.png", false, FR_CANCELLED, {}, "", false},
      {"nothing.png", true, FR_SUCCESS, {139.1, 35.1, 139.2, 35.2}, "", true},
      {"utm.tif", true, FR_SUCCESS, {139.1, 35.1, 139.2, 35.2}, d + "utm.tif" + geoTiffNotDegrees + placeByHand,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.withView ? " with a view" : ""));
    vntest::ScopedMessageBoxes boxes;
    IlFakeView view;
    ImgNrm layer;
    const std::string path = d + c.name;
    EXPECT_EQ(layer.LoadMeshImage(path.c_str(), c.withView ? &view : nullptr), c.result);
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      EXPECT_EQ(boxes.OnlyText(), c.message);
    }
    EXPECT_EQ(view.fitCalls, c.fitted ? 1 : 0);
    if (c.result != FR_SUCCESS) continue;
    IlExpectExtent(layer.GetExtent(), c.extent, 1e-6);
    EXPECT_EQ(layer.GetCornerFilePath(), ChangeFileExt(path.c_str(), ".imw"));
    EXPECT_EQ(layer.GetCorner(1).x, layer.GetExtent().xmin);
    EXPECT_EQ(layer.GetCorner(1).y, layer.GetExtent().ymax);
    EXPECT_GT(layer.GetPixelsPerUnitX(), 0.0);
    if (c.fitted) {
      EXPECT_EQ(view.editKind, LK_IMG_NRM);
      EXPECT_EQ(view.fitSize.cx, 8);
    }
  }
  // Cancel in the properties dialog drops the image.
  IlFakeView view;
  view.answer = false;
  ImgNrm layer;
  EXPECT_EQ(layer.LoadMeshImage((d + "nothing.png").c_str(), &view), FR_CANCELLED);
}

TEST(ImgNrmLoad, TiltedWorldFileIsPlacedByItsExtentAfterAWarning) {
  vntest::TempDir dir;
  IlWriteImage(dir.Path() + "tilt.png");
  IlWriteFile(dir.Path() + "tilt.pgw", "0.01\n0.001\n0.001\n-0.01\n139.005\n35.995\n");
  vntest::ScopedMessageBoxes boxes;
  ImgNrm layer;
  EXPECT_EQ(layer.LoadMeshImage((dir.Path() + "tilt.png").c_str(), nullptr), FR_SUCCESS);
  EXPECT_NE(boxes.OnlyText().find("この画像は傾きがありますが無視されます。"_sj), std::string::npos);
  EXPECT_FALSE(layer.IsTilted());
}

// A relief sheet: an image named by its secondary mesh, or the sheet's index with 35 fields on its second
// line naming the PNG beside it.
TEST(ImgNrmLoad, ReliefSheets) {
  IlMeshTables tables;
  vntest::TempDir dir;
  const std::string d = dir.Path();
  IlWriteImage(d + "533946.png");
  IlWriteImage(d + "999999.png");
  auto indexText = [](int fields) {
    std::string second;
    for (int i = 1; i <= fields; ++i) {
      std::string v = "x";
      if (i == 3) v = "東京"_sj;
      if (i == 18) v = "354000.00";
      if (i == 27) v = "1395230.00";
      if (i == 30) v = "353500.00";
      if (i == 31) v = "1394500.00";
      second += (i > 1 ? "," : "") + v;
    }
    return std::string("２次メッシュ,１次メッシュ,図名,その他"_sj) + "\r\n" + second + "\r\n";
  };
  IlWriteFile(d + "533946_index.csv", indexText(35));
  IlWriteFile(d + "533946_short.csv", indexText(34));
  IlWriteFile(d + "533946_long.csv", indexText(36));
  IlWriteFile(d + "777777_index.csv", indexText(35));
  const MapRect sheet{139.75, 35 + 35 / 60.0, 139 + 52.5 / 60.0, 35 + 40 / 60.0};
  struct Case {
    const char* name;
    FileResult result;
    const char* displayName;
    int boxes;
  } const cases[] = {
      {"533946.png", FR_SUCCESS, "533946.png", 0},
      {"999999.png", FR_CANCELLED, "", 1},
      {"533946_index.csv", FR_SUCCESS, "533946", 0},
      {"533946_short.csv", FR_UNSUPPORTED_FORMAT, "", 0},
      {"533946_long.csv", FR_UNSUPPORTED_FORMAT, "", 0},
      {"777777_index.csv", FR_CANCELLED, "", 1},  // no 777777.png beside it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    ImgNrm layer;
    EXPECT_EQ(layer.LoadReliefSheet((d + c.name).c_str()), c.result);
    EXPECT_EQ(boxes.Boxes().size(), static_cast<std::size_t>(c.boxes));
    if (c.result != FR_SUCCESS) continue;
    EXPECT_EQ(layer.GetName(), c.displayName);
    const MapRect want = std::string(c.name).ends_with(".csv")
                             ? sheet
                             : MapRect{139.75, 35 + 35 / 60.0, 139 + 52 / 60.0, 35 + 40 / 60.0};
    IlExpectExtent(layer.GetExtent(), want, 1e-9);
  }
}

// A ground overlay's image from a URL keeps no credentials in its path and has no corner file; a local
// one has its corner file beside it.
TEST(ImgNrmLoad, KmlOverlayPathsAndCornerFiles) {
  vntest::TempDir dir;
  const std::string png = IlWriteImage(dir.Path() + "overlay.png");
  const std::string bytes = IlReadFile(png);
  RasDownloader previous = Ras::SetDownloader([&](const char*, FILE* f) {
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  });
  struct Case {
    std::string ref;
    std::string path;
    std::string cornerFile;
  } const cases[] = {
      {"https://user:secret@maps.example.org/a/overlay.png", "https://maps.example.org/a/overlay.png", ""},
      {"http://maps.example.org/overlay.png", "http://maps.example.org/overlay.png", ""},
      {png, png, dir.Path() + "overlay.imw"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ref);
    ImgNrm layer;
    ASSERT_EQ(layer.LoadKmlOverlay(c.ref.c_str(), 139, 35, 140, 36), FR_SUCCESS);
    EXPECT_EQ(layer.GetPathName(), c.path);
    EXPECT_EQ(layer.GetCornerFilePath(), c.cornerFile);
    IlExpectExtent(layer.GetExtent(), MapRect{139, 35, 140, 36});
    EXPECT_DOUBLE_EQ(layer.GetPixelsPerUnitY(), 6.0);
  }
  Ras::SetDownloader(previous);
}

TEST(ImgNrmLoad, UrlCredentialsAreStripped) {
  struct Case {
    const char* in;
    const char* out;
  } const cases[] = {
      {"https://user:pw@host/x.png", "https://host/x.png"},
      {"http://user@host:8080/x.png?a=b@c", "http://host:8080/x.png?a=b@c"},
      {"http://host/path@x.png", "http://host/path@x.png"},
      {"https://a@b@host", "https://host"},
      {"/local/photo.png", "/local/photo.png"},
  };
  for (const Case& c : cases) EXPECT_EQ(StripUrlUserInfo(c.in), c.out) << c.in;
}

// Relative references open inside the KML's folder only; anything else needs the user's consent or is
// never opened.
TEST(ImgNrmLoad, OverlayReferences) {
  vntest::TempDir dir;
  const std::string kml = dir.Write("maps/doc.kml", "");
  const std::string folder = dir.Path() + "maps/";
  struct Case {
    const char* href;
    OverlayRef kind;
    std::string out;
  } const cases[] = {
      {"files/overlay.png", OverlayRef::Inside, folder + "files/overlay.png"},
      {"./files/../overlay.png", OverlayRef::Inside, folder + "overlay.png"},
      {"files\\overlay.png", OverlayRef::Inside, folder + "files/overlay.png"},
      {"../secret.png", OverlayRef::Ask, dir.Path() + "secret.png"},
      {"files/../../secret.png", OverlayRef::Ask, dir.Path() + "secret.png"},
      {"/etc/overlay.png", OverlayRef::Ask, "/etc/overlay.png"},
      {"file:///etc/overlay.png", OverlayRef::Ask, "/etc/overlay.png"},
      {"https://example.org/o.png", OverlayRef::Ask, "https://example.org/o.png"},
      {"ftp://example.org/o.png", OverlayRef::Refused, ""},
      {"C:\\maps\\o.png", OverlayRef::Refused, ""},
      {"", OverlayRef::Refused, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.href);
    std::string out;
    EXPECT_EQ(ResolveOverlayReference(kml.c_str(), c.href, out), c.kind);
    EXPECT_EQ(out, c.out);
  }
}

// The background-image index learns a file's extent from its name or ".vnr" header only: Watchizu names
// of 24-bit images; secondary and doubled third meshes for ".vnr" names.
TEST(ImgNrmLoad, ProbeBackgroundFiles) {
  vntest::TempDir dir;
  const std::string d = dir.Path();
  IlWriteImage(d + "50220000_12780000.png");
  dir.Write("8bit/50220000_12780000.png", "");
  IlWriteImage(d + "8bit/50220000_12780000.png", 8, 6, 8);
  IlWriteImage(d + "photo.png");
  IlWriteFile(d + "533946.vnr", "");
  IlWriteFile(d + "s533946.vnr", "");
  IlWriteFile(d + "x533946110.vnr", "");
  IlWriteFile(d + "other.vnr", "not a header");
  double lat2 = 0, lon2 = 0, lat3 = 0, lon3 = 0;
  ASSERT_TRUE(SecondMeshToLatLon(533946, lat2, lon2));
  ASSERT_TRUE(ThirdMeshToLatLon(53394611, lat3, lon3));
  struct Case {
    std::string name;
    bool known;
    MapRect extent;
  } const cases[] = {
      {"50220000_12780000.png", true, {139.5, 35.5, 139.5 + 1 / 120.0, 35.5 + 1 / 120.0}},
      {"8bit/50220000_12780000.png", false, {}},
      {"photo.png", false, {}},
      {"533946.vnr", true, {lon2, lat2, lon2 + 0.125, lat2 + 1 / 12.0}},
      {"s533946.vnr", true, {lon2, lat2, lon2 + 0.125, lat2 + 1 / 12.0}},
      {"x533946110.vnr", true, {lon3, lat3, lon3 + 0.025, lat3 + 1 / 60.0}},
      {"other.vnr", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImgNrm layer;
    EXPECT_EQ(layer.ProbeBackgroundFile((d + c.name).c_str()), c.known);
    if (c.known) IlExpectExtent(layer.GetExtent(), c.extent);
    EXPECT_TRUE(layer.GetDib().IsEmpty());
  }
}

TEST(ImgNrmLoad, WebMercatorConvertsExtentAndCornersOnce) {
  vntest::TempDir dir;
  ImgNrm layer;
  ASSERT_EQ(layer.LoadKmlOverlay(IlWriteImage(dir.Path() + "o.png").c_str(), 139, 35, 140, 36), FR_SUCCESS);
  ASSERT_TRUE(layer.LatLonToMercator());
  MapRect want{139, 35, 140, 36};
  LonLatRectToMercator(want);
  IlExpectExtent(layer.GetExtent(), want, 1e-6);
  EXPECT_NEAR(layer.GetCorner(2).x, want.xmax, 1e-6);
  EXPECT_NEAR(layer.GetPixelsPerUnitX(), 8 / (want.xmax - want.xmin), 1e-12);
  ASSERT_TRUE(layer.LatLonToMercator());
  IlExpectExtent(layer.GetExtent(), want, 1e-6);
  EXPECT_EQ(layer.GetCoordSystem(), COORD_MERCATOR);
}

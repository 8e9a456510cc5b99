#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gui/layer/GuiLayerUi.h"
#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "geodesy/GeoTypes.h"
#include "geodesy/ProjGK.h"
#include "picture/TiffImage.h"
#include "platform/Sjis.h"
#include "gui/raster/ImageScaleDlg.h"
#include "raster/ImgMap.h"
#include "raster/ImgMapUndo.h"

namespace {

// Writes a 40 x 20 24-bit picture (BMP or TIFF by extension; a TIFF gets the georeference when given).
std::string IlPicture(const vntest::TempDir& dir, const std::string& name, const TiffDegreeExtent* geo = nullptr) {
  CDib dib;
  EXPECT_TRUE(vntest::AllocDib(dib, 40, 20, 24));
  std::memset(dib.Bits(), 0x80, static_cast<std::size_t>(dib.Stride()) * 20);
  const std::string path = dir.Path() + name;
  if (name.ends_with(".tif")) {
    EXPECT_EQ(WriteTiffImage(path.c_str(), dib, TIFF_WRITE_NONE, 0, geo), FR_SUCCESS);
  } else {
    EXPECT_EQ(dib.WriteBmp(path.c_str()), FR_SUCCESS);
  }
  return path;
}

// A world file of six lines (A, D, B, E, C, F).
std::string IlWorld(double a, double e, double c, double f) {
  char text[256];
  std::snprintf(text, sizeof text, "%.10g\r\n0\r\n0\r\n%.10g\r\n%.10g\r\n%.10g\r\n", a, e, c, f);
  return text;
}

class IlView : public ImgMapView {
 public:
  bool FitImageRect(int width, int height, MapRect& out) const override {
    out = MapRect{139.0, 35.0, 139.0 + width / 1000.0, 35.0 + height / 1000.0};
    return true;
  }
  bool GetVisibleMapRect(MapRect& out) const override {
    out = MapRect{138.5, 34.5, 139.5, 35.5};
    return true;
  }
  bool IsMercatorDisplay() const override { return false; }
};

void IlExpectCorners(const ImgMap& image, const MapPoint (&want)[4], double tolerance) {
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(image.GetCorner(i).x, want[i].x, tolerance);
    EXPECT_NEAR(image.GetCorner(i).y, want[i].y, tolerance);
  }
}

// Every open choice, with what lies beside the picture. Positions from the corner file, the world file or
// the GeoTIFF must be in degrees: a projected one stops the registered image with 19 after a message naming
// where the position came from.
TEST(ImgMapLoad, OpenChoicesAndWhatLiesBesideThePicture) {
  const std::string notDegrees = vntest::Sj("経緯度座標系以外のワールドファイルを利用できません。");
  // After the picture's path.
  const std::string geoTiffNotDegrees =
      vntest::Sj("\nこのGeoTIFFの座標系は経緯度座標系ではないため、位置情報を利用できません。");
  const MapPoint inView[4] = {{139.0, 35.0}, {139.0, 35.02}, {139.04, 35.02}, {139.04, 35.0}};
  const MapPoint fromWorld[4] = {{140.0, 36.0 - 0.02}, {140.0, 36.0}, {140.04, 36.0}, {140.04, 36.0 - 0.02}};
  const MapPoint fromImw[4] = {{138.0, 34.0}, {138.0, 34.5}, {138.5, 34.5}, {138.5, 34.0}};
  struct Case {
    const char* name;
    const char* file;
    int choice;
    bool view;
    bool imw;
    std::string world;   // beside the BMP as ".bpw"
    bool geoUtm;         // a TIFF georeferenced in UTM metres
    bool geoDegrees;     // a TIFF georeferenced in degrees
    FileResult result;
    std::string message;
    const MapPoint* corners;
    int modified;
  };
  const Case cases[] = {
      {"in the view", "a.bmp", 54, true, false, "", false, false, FR_SUCCESS, "", inView, 1},
      {"in the view without a view", "a.bmp", 54, false, false, "", false, false, FR_CANCELLED, "", nullptr, 0},
      {"from the corner file", "a.bmp", 55, true, true, "", false, false, FR_SUCCESS, "", fromImw, 0},
      {"no corner file", "a.bmp", 55, true, false, "", false, false, FR_CANCELLED,
       vntest::Sj("VeldeNokaで作成した画像位置設定ファイルがありません。"), nullptr, 0},
      {"world file in degrees", "a.bmp", 0, false, false, IlWorld(0.001, -0.001, 140.0005, 35.9995), false, false,
       FR_SUCCESS, "", fromWorld, 0},
      {"corner file before world file", "a.bmp", 0, false, true, IlWorld(0.001, -0.001, 140.0005, 35.9995), false,
       false, FR_SUCCESS, "", fromImw, 0},
      {"world file in metres", "a.bmp", 0, true, false, IlWorld(1, -1, 500000.5, 3900000.5), false, false,
       FR_CANCELLED, notDegrees, nullptr, 0},
      {"GeoTIFF in UTM metres", "a.tif", 0, true, false, "", true, false, FR_CANCELLED, geoTiffNotDegrees, nullptr,
       0},
      {"GeoTIFF in degrees", "a.tif", 0, true, false, "", false, true, FR_SUCCESS, "", fromWorld, 0},
      {"nothing beside it", "a.bmp", 0, true, false, "", false, false, FR_SUCCESS, "", inView, 1},
      {"nothing beside it, no view", "a.bmp", 0, false, false, "", false, false, FR_CANCELLED, "", nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const TiffDegreeExtent utm{500000, 3900000, 500040, 3900020};
    const TiffDegreeExtent degrees{140.0, 36.0 - 0.02, 140.04, 36.0};
    const std::string path = IlPicture(dir, c.file, c.geoUtm ? &utm : c.geoDegrees ? &degrees : nullptr);
    if (!c.world.empty()) dir.Write("a.bpw", c.world);
    if (c.imw) {
      Ras writer;
      writer.SetCoordSystem(COORD_LATLON);
      writer.SetCorners(fromImw);
      ASSERT_EQ(writer.WriteCornerFile((dir.Path() + "a.imw").c_str()), FR_SUCCESS);
    }
    vntest::ScopedMessageBoxes boxes;
    ImgMap image;
    const IlView view;
    EXPECT_EQ(image.LoadAndPlace(path.c_str(), c.view ? &view : nullptr, c.choice), c.result);
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      EXPECT_EQ(boxes.OnlyText(), c.message == geoTiffNotDegrees ? path + c.message : c.message);
    }
    if (!c.corners) continue;
    IlExpectCorners(image, *reinterpret_cast<const MapPoint(*)[4]>(c.corners), 1e-6);
    EXPECT_EQ(image.GetModifiedCount(), c.modified);
    EXPECT_EQ(image.GetCoordSystem(), COORD_LATLON);
    EXPECT_EQ(image.GetCoordUnit(), UNIT_DEGREE);
    EXPECT_EQ(image.GetCornerFilePath(), dir.Path() + "a.imw");
    EXPECT_EQ(image.GetName(), c.file);
    EXPECT_FALSE(image.HasLockedFeatures());
  }
}

// By scale: 40 pixels at 100 dpi and 1:10,000 are 101.6 m on the ground; laid round the view's centre.
TEST(ImgMapLoad, ByScaleAndResolution) {
  const ScopedGuiLayerUi layerUi;
  vntest::TempDir dir;
  const std::string path = IlPicture(dir, "scan.bmp");
  ImgMap image;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.SetDlgItemText(CImageScaleDlg::IDC_SCALE, "10000");
    d.SetDlgItemText(CImageScaleDlg::IDC_DPI, "100");
    d.CheckDlgButton(CImageScaleDlg::IDC_PLANE, true);
    d.CheckDlgButton(CImageScaleDlg::IDC_GEOGRAPHIC, false);
    d.SetCurSel(CImageScaleDlg::IDC_ZONE, 8);
    d.ClickButton(vn::IDOK);
  });
  const IlView view;
  ASSERT_EQ(image.LoadAndPlace(path.c_str(), &view, ImgMap::PLACE_BY_SCALE), FR_SUCCESS);
  EXPECT_EQ(image.GetModifiedCount(), 1);
  ProjGK proj;
  ASSERT_TRUE(proj.SetDatum("GRS80"));
  ASSERT_TRUE(proj.SetPlaneZone(9));
  proj.Setup();
  double x0 = 0, y0 = 0, x2 = 0, y2 = 0;
  proj.LonLatToXY(image.GetCorner(0).x * kDegToRad, image.GetCorner(0).y * kDegToRad, x0, y0);
  proj.LonLatToXY(image.GetCorner(2).x * kDegToRad, image.GetCorner(2).y * kDegToRad, x2, y2);
  EXPECT_NEAR(x2 - x0, 40 * 10000 * 0.0254 / 100, 1e-6);
  EXPECT_NEAR(y2 - y0, 20 * 10000 * 0.0254 / 100, 1e-6);
  EXPECT_NEAR((image.GetCorner(0).x + image.GetCorner(2).x) / 2, 139.0, 1e-6);
  EXPECT_NEAR((image.GetCorner(0).y + image.GetCorner(2).y) / 2, 35.0, 1e-6);

  ImgMap cancelled;
  vntest::ScopedModalHook cancel([](vn::CDialog& d) { d.ClickButton(vn::IDCANCEL); });
  EXPECT_EQ(cancelled.LoadAndPlace(path.c_str(), &view, ImgMap::PLACE_BY_SCALE), FR_CANCELLED);
}

// A plane-rectangular world file: the corners go to degrees through the zone, and the image arrives locked.
TEST(ImgMapLoad, PlaneWorldFile) {
  ProjGK proj;
  ASSERT_TRUE(proj.SetDatum("GRS80"));
  ASSERT_TRUE(proj.SetPlaneZone(9));
  proj.Setup();
  struct Case {
    const char* name;
    const char* world;  // null: none
    FileResult result;
    const char* message;
  };
  const std::string fine = IlWorld(2, -2, -20001, 30001);
  const Case cases[] = {
      {"zone 9", fine.c_str(), FR_SUCCESS, nullptr},
      {"no world file", nullptr, FR_CANCELLED, "%s\nワールドファイルを開けません。"},
      {"three numbers", "2\r\n0\r\n0\r\n", FR_CANCELLED, "%s\nサポートしていないワールドファイルです。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path = IlPicture(dir, "plan.bmp");
    if (c.world) dir.Write("plan.bpw", c.world);
    vntest::ScopedMessageBoxes boxes;
    ImgMap image;
    ASSERT_EQ(image.LoadWithPlaneWorldFile(path.c_str(), 9), c.result);
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), FormatMessageText(vntest::Sj(c.message).c_str(), path.c_str()));
      continue;
    }
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(image.HasLockedFeatures());
    EXPECT_EQ(image.GetPlaneZone(), 9);
    EXPECT_EQ(image.GetCoordSystem(), COORD_LATLON);
    // Upper-left outer corner (-20002, 30002), lower-right (-20002 + 80, 30002 - 40).
    const GeoPoint ul = proj.XYToLonLat(-20002, 30002);
    const GeoPoint lr = proj.XYToLonLat(-19922, 29962);
    EXPECT_NEAR(image.GetCorner(1).x, ul.x * kRadToDeg, 1e-9);
    EXPECT_NEAR(image.GetCorner(1).y, ul.y * kRadToDeg, 1e-9);
    EXPECT_NEAR(image.GetCorner(3).x, lr.x * kRadToDeg, 1e-9);
    EXPECT_NEAR(image.GetCorner(3).y, lr.y * kRadToDeg, 1e-9);
    // The tools do not register it until the lock is cleared.
    EXPECT_FALSE(image.RegisterByPoints(ImgMap::REGISTER_ONE_POINT, {{0, 0}, {1, 1}}));
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

// A registered image saved and opened again lies where it was left, whether the map was in degrees or in
// Web Mercator; only a written file clears the count and the logs.
TEST(ImgMapLoad, SavedCornersReopenInPlace) {
  for (bool mercator : {false, true}) {
    SCOPED_TRACE(mercator ? "Web Mercator" : "degrees");
    vntest::TempDir dir;
    const std::string path = IlPicture(dir, "scan.bmp");
    const IlView view;
    ImgMap image;
    ASSERT_EQ(image.LoadAndPlace(path.c_str(), &view, ImgMap::PLACE_IN_VIEW), FR_SUCCESS);
    if (mercator) {
      ASSERT_TRUE(image.LatLonToMercator());
    }
    image.GetImageUndo()->BeginGroup("画像の変形"_sj, true);
    image.GetImageUndo()->LogCorners();
    image.SetCorner(2, MapPoint{image.GetCorner(2).x * 1.0000001, image.GetCorner(2).y * 1.0000002});
    ASSERT_GT(image.GetModifiedCount(), 0);
    ASSERT_TRUE(image.MercatorToLatLon() || !mercator);
    MapPoint want[4];
    image.GetCorners(want);
    if (mercator) {
      ASSERT_TRUE(image.LatLonToMercator());
    }

    vntest::ScopedMessageBoxes boxes;
    ASSERT_EQ(image.SaveCornerFile(), FR_SUCCESS);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(image.GetModifiedCount(), 0);
    EXPECT_EQ(image.GetUndoCount(), 0);

    ImgMap again;
    ASSERT_EQ(again.LoadAndPlace(path.c_str(), &view, 0), FR_SUCCESS);
    // The corner file keeps thousandths of a second.
    IlExpectCorners(again, want, 0.0006 / 3600);
    EXPECT_EQ(again.GetModifiedCount(), 0);

    // A second save asks first; No keeps the layer modified with its log.
    again.Move(0.001, 0);
    again.GetImageUndo()->BeginGroup("x", true);
    again.GetImageUndo()->LogCorners();
    boxes.Answer(vn::IDNO);
    EXPECT_EQ(again.SaveCornerFile(), FR_CANCELLED);
    EXPECT_EQ(again.GetModifiedCount(), 1);
    EXPECT_EQ(again.GetUndoCount(), 1);
  }
}

// A corner file that cannot be written is reported once, with its path, and leaves the layer modified.
TEST(ImgMapLoad, FailedSaveIsReportedAndKeepsTheChange) {
  vntest::TempDir dir;
  const std::string path = IlPicture(dir, "scan.bmp");
  const IlView view;
  ImgMap image;
  ASSERT_EQ(image.LoadAndPlace(path.c_str(), &view, ImgMap::PLACE_IN_VIEW), FR_SUCCESS);
  image.SetCornerFilePath((dir.Path() + "missing/scan.imw").c_str());
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(image.SaveCornerFile(), FR_CANCELLED);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_NE(boxes.Boxes()[0].text.find(dir.Path() + "missing/scan.imw"), std::string::npos);
  EXPECT_EQ(image.GetModifiedCount(), 1);
}

// A turned ground overlay takes the corners the KML gave. A picture on a server keeps no password in its
// path and has no corner file; a local one has its own beside it.
TEST(ImgMapLoad, KmlOverlayFromAFileOrAnAddress) {
  vntest::TempDir dir;
  const std::string local = IlPicture(dir, "over.bmp");
  const std::string bytes = vntest::ReadFileBytes(local);
  const MapPoint corners[4] = {{139.0, 35.0}, {139.1, 35.2}, {139.3, 35.1}, {139.2, 34.9}};
  struct Case {
    const char* name;
    std::string reference;
    std::string path;
    std::string cornerFile;
  };
  const Case cases[] = {
      {"file", local, local, dir.Path() + "over.imw"},
      {"address with a password", "https://user:secret@example.org/tiles/over.bmp?x=1",
       "https://example.org/tiles/over.bmp?x=1", ""},
  };
  std::vector<std::string> asked;
  RasDownloader previous = Ras::SetDownloader([&](const char* url, FILE* f) {
    asked.emplace_back(url);
    return std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ImgMap image;
    ASSERT_EQ(image.LoadKmlOverlay(c.reference.c_str(), corners), FR_SUCCESS);
    IlExpectCorners(image, corners, 0);
    EXPECT_EQ(image.GetPathName(), c.path);
    EXPECT_EQ(image.GetCornerFilePath(), c.cornerFile);
    EXPECT_EQ(image.GetModifiedCount(), 0);
    EXPECT_EQ(image.GetDib().Width(), 40);
  }
  Ras::SetDownloader(std::move(previous));
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], cases[1].reference) << "the download itself goes to the address as given";
}

}  // namespace

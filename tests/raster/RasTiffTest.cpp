/*
 * Writes a plain grey layer as TIFF under each coordinate system and reads the file's georeference
 * back on its own. Where one is expected, the picture is then read as well, so the test covers
 * both the tags and the pixels.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "picture/DibTestUtil.h"
#include "TestSupport.h"
#include "geodesy/WebMercator.h"
#include "picture/TiffHeader.h"
#include "picture/TiffImage.h"
#include "raster/Ras.h"

namespace {

void RtSolid(CDib& dib, int width, int height) {
  ASSERT_TRUE(vntest::AllocDib(dib, width, height, 24));
  std::memset(dib.Bits(), 0x40, static_cast<std::size_t>(dib.Stride()) * height);
}

// GeoKeys go only with an extent in degrees: a layer in degrees, or in Web Mercator converted back; an
// unplaced image's pixel grid and plane metres are written without a georeference.
TEST(RasTiff, GeoreferenceOnlyInDegrees) {
  vntest::TempDir dir;
  // The rectangle is converted in place, so this case covers the same ground as the one in degrees
  // and shares its expected corners.
  MapRect mercator{139, 35, 140, 36};
  LonLatRectToMercator(mercator);
  struct Case {
    const char* name;
    int coord;
    MapRect extent;
    bool georeferenced;
  };
  const Case cases[] = {
      {"degrees", COORD_LATLON, {139, 35, 140, 36}, true},
      {"Web Mercator", COORD_MERCATOR, mercator, true},
      {"unplaced pixel grid", COORD_NONE, {0, 0, 100, 80}, false},
      {"plane metres", COORD_PLANE, {-10000, -20000, -9000, -19000}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ras layer;
    RtSolid(layer.GetDib(), 100, 80);
    layer.SetCoordSystem(c.coord);
    layer.SetExtent(c.extent);
    const std::string path = dir.Path() + "layer.tif";
    // Writing succeeds in every case; what the coordinate system decides is whether the
    // georeference goes into the file, which the next read shows. All cases write the same path.
    ASSERT_EQ(layer.WriteTiff(path.c_str(), TIFF_WRITE_LZW, 96), FR_SUCCESS);
    GeoTiffInfo info;
    const FileResult r = ReadGeoTiffInfo(info, path.c_str());
    if (!c.georeferenced) {
      EXPECT_EQ(r, FR_UNSUPPORTED_FORMAT);
      continue;
    }
    ASSERT_EQ(r, FR_SUCCESS);
    // Corner 0 is the lower-left and corner 2 the upper-right; the tolerance absorbs the rounding
    // of the trip through Web Mercator.
    EXPECT_NEAR(info.corners[0].x, 139, 1e-9);
    EXPECT_NEAR(info.corners[0].y, 35, 1e-9);
    EXPECT_NEAR(info.corners[2].x, 140, 1e-9);
    EXPECT_NEAR(info.corners[2].y, 36, 1e-9);

    Ras back;
    ASSERT_EQ(back.ReadTiff(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(back.GetDib().Width(), 100);
    EXPECT_EQ(back.GetDib().GetPixelColor(5, 5), RGB(0x40, 0x40, 0x40));
  }
}

}  // namespace

// Elevation tiles of the GSI source shaded in their tint: a shader for each 256 x 256 24-bit tile, heights
// kept through the painting, and the decoded colours back when the tint is switched off.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "tiles/TileSetRecord.h"
#include "elevation/Shader.h"
#include "picture/DibTestUtil.h"
#include "picture/PngCodec.h"
#include "platform/files/FileSys.h"
#include "styling/DemTintStyle.h"
#include "tiles/GsimapManager.h"
#include "tiles/ImgAuto.h"

namespace {

// PNG bytes of a square picture of one colour.
std::string ShadeTilePng(const vntest::TempDir& dir, int size, COLORREF c) {
  CDib dib;
  EXPECT_TRUE(vntest::AllocDib(dib, size, size, 24));
  for (int y = 0; y < size; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < size; ++x) {
      row[3 * x] = GetBValue(c);
      row[3 * x + 1] = GetGValue(c);
      row[3 * x + 2] = GetRValue(c);
    }
  }
  const std::string path = dir.Path() + "shade-source.png";
  EXPECT_EQ(WritePngFile(dib, path.c_str(), 1), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(path);
  vn::DeleteFile(path.c_str());
  return bytes;
}

ImgAuto* ShadeTileAt(GsimapManager& m, int x, int y) { return m.FindTile(x, y); }

}  // namespace

TEST(GsimapShade, ElevationTilesShadeInTheirTintAndKeepTheirHeights) {
  vntest::TempDir dir;
  GsimapManager m(kGsiFirstDemLayer);
  m.SetCaching(false);
  m.SetZoom(14);
  const std::string level = ShadeTilePng(dir, 256, RGB(0x00, 0x27, 0x10));  // 100.00 m
  ASSERT_EQ(m.StoreTile(14550, 6450, reinterpret_cast<const std::uint8_t*>(level.data()), level.size()), FR_SUCCESS);
  const std::string small = ShadeTilePng(dir, 8, RGB(0x00, 0x27, 0x10));
  ASSERT_EQ(m.StoreTile(14551, 6450, reinterpret_cast<const std::uint8_t*>(small.data()), small.size()), FR_SUCCESS);
  ImgAuto* tile = ShadeTileAt(m, 14550, 6450);
  ASSERT_TRUE(tile && tile->GetShader());
  EXPECT_EQ(ShadeTileAt(m, 14551, 6450)->GetShader(), nullptr) << "a picture of another size stays unshaded";

  RasterDispSettings settings = m.GetDisplaySettings();
  TileDemShade(settings) = 1;
  m.SetDisplaySettings(settings);
  DemTintStyle tint = *m.GetTintStyle();
  tint.shadeFactor = 0;
  m.SetTintStyle(tint);
  m.ShadeTiles();
  EXPECT_TRUE(tile->painted);
  EXPECT_TRUE(tile->GetShader()->AnglesComputed());
  // One height in view: one class, its colour everywhere.
  const COLORREF painted = tile->GetDib().GetPixelColor(10, 10);
  EXPECT_EQ(painted, m.GetTintStyle()->colors[0]);
  const MapRect& e = tile->GetExtent();
  double height = 0;
  ASSERT_TRUE(m.GetElevationAt(MapPoint{(e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2}, height));
  EXPECT_DOUBLE_EQ(height, 100.0);

  TileDemShade(settings) = 0;
  m.SetDisplaySettings(settings);
  m.DrawDemTiles(nullptr, VcTransform{}, RECT{}, RECT{});
  EXPECT_FALSE(tile->painted);
  EXPECT_EQ(tile->GetDib().GetPixelColor(10, 10), RGB(0x00, 0x27, 0x10));
}

// A tile set drawn into a buffer of two pixels a unit (a high-density screen's) takes the next zoom's
// tiles at the same scale denominator and draws them from their own pixels at that resolution.
#include <gtest/gtest.h>

#include <QImage>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "picture/DibTestUtil.h"
#include "picture/PngCodec.h"
#include "platform/draw/Dc.h"
#include "platform/draw/GdiObjects.h"
#include "platform/files/FileSys.h"
#include "tiles/GsimapLayer.h"
#include "tiles/RasManager.h"
#include "view/VcCoord.h"

namespace {

// PNG bytes of a 256 x 256 tile of one-pixel black and white columns.
std::string TrStripedTile(const vntest::TempDir& dir) {
  CDib dib;
  EXPECT_TRUE(vntest::AllocDib(dib, 256, 256, 24));
  for (int y = 0; y < 256; ++y) {
    std::uint8_t* row = dib.RowFromTop(y);
    for (int x = 0; x < 256; ++x) {
      const std::uint8_t v = x % 2 ? 255 : 0;
      row[3 * x] = row[3 * x + 1] = row[3 * x + 2] = v;
    }
  }
  const std::string path = dir.Path() + "striped.png";
  EXPECT_EQ(WritePngFile(dib, path.c_str(), 1), FR_SUCCESS);
  const std::string bytes = vntest::ReadFileBytes(path);
  vn::DeleteFile(path.c_str());
  return bytes;
}

struct TrDrawn {
  int zoom = -1;
  int evenEdges = 0;
  int oddEdges = 0;
};

TrDrawn TrDraw(const std::string& tile, double ratio) {
  GsimapLayer layer(0);
  layer.enabled = 1;
  layer.ApplyToManager();
  layer.GetManager()->SetImageType(TILE_IMAGE_PNG);
  layer.GetManager()->SetFetcher(
      [&tile](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& out) {
        out.assign(urls.size(), TileBody{1, tile});
      });
  // 1:6,000 (zoom 17 at one pixel a unit), 128 units to a zoom-18 tile's width.
  const double degrees = 360.0 / (1 << 18);
  VcTransform t;
  t.sx = t.sy = 128.0 / degrees;
  t.ox = -139.70 * t.sx;
  t.oy = 35.66 * t.sy;
  t.scaleDenominator = 6000;
  CBitmap bitmap;
  EXPECT_TRUE(bitmap.CreateColor(64, 64, ratio));
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const RECT all{0, 0, 64, 64};
  TrDrawn drawn;
  if (!layer.Draw(&dc, t, all, all, true)) return drawn;
  dc.SelectObject(static_cast<CBitmap*>(nullptr));
  drawn.zoom = layer.GetManager()->GetZoom();
  const QImage& image = bitmap.Image();
  for (int y = 0; y < image.height(); y += 3) {
    for (int x = 1; x < image.width(); ++x) {
      if ((image.pixel(x, y) & 0xFFFFFF) != (image.pixel(x - 1, y) & 0xFFFFFF)) (x % 2 ? drawn.oddEdges : drawn.evenEdges)++;
    }
  }
  return drawn;
}

}  // namespace

TEST(TileRatio, TwoPixelsAUnitTakeTheNextZoomAndItsPixels) {
  vntest::TempDir dir;
  const std::string tile = TrStripedTile(dir);
  const TrDrawn one = TrDraw(tile, 1.0);
  const TrDrawn two = TrDraw(tile, 2.0);
  EXPECT_EQ(one.zoom, 17);
  EXPECT_EQ(two.zoom, 18);
  // At one pixel a unit a zoom-17 tile is 64 units wide: every other column of stripes shows.
  EXPECT_GT(one.evenEdges + one.oddEdges, 100);
  // At two the tile's columns land one to one on the pixels: a change at every pixel column.
  EXPECT_GT(two.oddEdges, 1000);
  EXPECT_GT(two.evenEdges, 1000);
}

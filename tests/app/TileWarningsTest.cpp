// Tiles are fetched while the map paints; a warning they raise opens only once control is back in the
// event loop, after the paint.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "AppFakes.h"
#include "TestSupport.h"
#include "platform/Sjis.h"
#include "tiles/RasManager.h"

TEST(TileWarnings, OpenAfterThePaintThatRaisedThem) {
  StartedApp s;
  vntest::ScopedMessageBoxes boxes;
  RasManager tiles(0, TILE_SOURCE_GSI);
  tiles.SetFetcher([](const std::vector<std::string>& urls, std::size_t, std::vector<TileBody>& out) {
    out.assign(urls.size(), TileBody{3, {}});
  });
  ASSERT_TRUE(tiles.SetView(50000, GeoRect{139.70, 35.60, 139.72, 35.62}));
  EXPECT_EQ(tiles.FetchViewTiles(), TILE_FETCH_OFFLINE);
  EXPECT_TRUE(boxes.Boxes().empty());
  QCoreApplication::processEvents();
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("インターネットに接続できません。"));
}

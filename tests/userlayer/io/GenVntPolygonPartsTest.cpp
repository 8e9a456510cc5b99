// How a polygon's parts are stored in a ".vnt" image.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "userlayer/VntTestUtil.h"
#include "userlayer/Gen.h"

// A polygon of one ring is stored with a part count of 0 and no parts list, also when it carries a parts
// list of its own (as one left of a polygon whose holes were removed).
TEST(GenVntPolygonParts, OneRingIsWrittenWithoutParts) {
  const std::string expected = vnttest::ImageBuilder(5, 0, 1, 1, 0, 1)
                                   .SquareLine(7, 0, 0, 10)
                                   .Polygon(7, {1}, 0x00FF00, 3, 0x123456, 2)
                                   .Attributes({"a"})
                                   .Bytes();
  for (const std::vector<std::int32_t>& parts : {std::vector<std::int32_t>{}, std::vector<std::int32_t>{1}}) {
    Gen g;
    ASSERT_GT(g.Deserialize(reinterpret_cast<const std::uint8_t*>(expected.data()), expected.size(), nullptr), 0);
    ASSERT_EQ(g.Polygons().Count(), 1);
    g.Polygons()[1].ringsPerPart = parts;
    std::unique_ptr<std::uint8_t[]> block;
    const int n = g.Serialize(block, nullptr, false);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.get()), static_cast<std::size_t>(n)), expected)
        << parts.size() << " parts";
  }
}

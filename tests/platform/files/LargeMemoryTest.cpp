// Memory for large tables: blocks of either size come zeroed and go back where they came from.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory_resource>
#include <vector>

#include "platform/files/LargeMemory.h"

TEST(LargeMemory, BlocksAreZeroedAndWritable) {
  // Nothing, a small block and 5 MiB; even the empty block must give a pointer that is not null.
  for (std::size_t bytes : {std::size_t{0}, std::size_t{100}, std::size_t{5} << 20}) {
    vn::LargeBlock block(bytes);
    ASSERT_NE(block.Data(), nullptr) << bytes;
    EXPECT_EQ(block.Size(), bytes);
    bool zero = true;
    // The step is just below 4096, so every 4 KiB stretch is sampled without reading each byte.
    for (std::size_t i = 0; i < bytes; i += 4093) zero = zero && block.Data()[i] == 0;
    EXPECT_TRUE(zero) << bytes;
    if (bytes) block.Data()[bytes - 1] = 7;
  }
}

TEST(LargeMemory, TablesGrowInTheResource) {
  std::pmr::vector<std::uint64_t> small(vn::LargeTableResource());
  std::pmr::vector<std::uint64_t> large(vn::LargeTableResource());
  small.assign(10, 1);
  large.assign(std::size_t{1} << 19, 2);  // 4 MiB
  vn::AdviseHugePages(large.data(), large.size() * sizeof(std::uint64_t));
  // Growing may move the table to a new block; the values checked below must come along.
  large.push_back(3);
  EXPECT_EQ(small[9], 1u);
  EXPECT_EQ(large[12345], 2u);
  EXPECT_EQ(large.back(), 3u);
}

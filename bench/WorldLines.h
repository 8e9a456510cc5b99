#pragma once
// The world shorelines of the shared benchmark data (world_h_lines.shp, 164,441 lines, 1,949,580 vertices in
// degrees), named by the environment variable VN_WORLD_LINES; the benchmarks that use them skip without it.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "util/Geometry.h"

namespace worldlines {

inline const char* Path() { return std::getenv("VN_WORLD_LINES"); }

// The PolyLine parts of a Shapefile, one line each; empty when the file is missing or malformed.
inline std::vector<std::vector<FPOINT>> Read(const char* path) {
  std::vector<std::vector<FPOINT>> lines;
  if (!path) return lines;
  std::ifstream in(path, std::ios::binary);
  if (!in) return lines;
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto le32 = [&](std::size_t at) {
    std::int32_t v;
    std::memcpy(&v, &bytes[at], 4);
    return v;
  };
  auto be32 = [&](std::size_t at) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(bytes[at]) << 24 | bytes[at + 1] << 16 |
                                     bytes[at + 2] << 8 | bytes[at + 3]);
  };
  std::size_t at = 100;
  while (at + 8 <= bytes.size()) {
    const std::int64_t length = static_cast<std::int64_t>(be32(at + 4)) * 2;
    const std::size_t content = at + 8;
    if (length < 4 || content + static_cast<std::size_t>(length) > bytes.size()) break;
    if (le32(content) == 3 && length >= 44) {
      const std::int32_t parts = le32(content + 36), points = le32(content + 40);
      const std::size_t xy = content + 44 + 4 * static_cast<std::size_t>(parts);
      if (parts < 0 || points < 0 || xy + 16 * static_cast<std::size_t>(points) > content + length) break;
      for (std::int32_t k = 0; k < parts; ++k) {
        const std::int32_t from = le32(content + 44 + 4 * k);
        const std::int32_t to = k + 1 < parts ? le32(content + 44 + 4 * (k + 1)) : points;
        if (from < 0 || to > points || to - from < 2) continue;
        std::vector<FPOINT> line(static_cast<std::size_t>(to - from));
        std::memcpy(line.data(), &bytes[xy + 16 * static_cast<std::size_t>(from)], 16 * line.size());
        lines.push_back(std::move(line));
      }
    }
    at = content + static_cast<std::size_t>(length);
  }
  return lines;
}

}  // namespace worldlines

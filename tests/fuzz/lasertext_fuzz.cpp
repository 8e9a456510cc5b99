// Laser text grids: a file of a kind's size made of any bytes (the input repeated) is read without reading
// or writing outside its grid; the first byte picks the kind and whether the last line end is there.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>

#include "FuzzSupport.h"
#include "elevation/DemTextReader.h"
#include "util/Messages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  // Kind 5 and 9 only: the 0.5 m grid's 15 MB file would make every run slow; it differs in its numbers.
  const int kind = (data[0] & 1) ? 9 : 5;
  const std::size_t columns = kind == 5 ? 400 : 1000, rows = kind == 5 ? 300 : 750;
  std::size_t length = (5 * columns + 12) * rows;
  if (data[0] & 2) length -= 2;
  if (data[0] & 4) length -= 1;  // not the kind's size: refused
  std::string bytes;
  bytes.reserve(length);
  while (bytes.size() < length)
    bytes.append(reinterpret_cast<const char*>(data + 1), std::min(size - 1, length - bytes.size()));
  const std::string path = vnfuzz::WriteScratch("09ld123.lem", reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                bytes.size());
  DemGrid grid;
  const int result = ReadLaserText(path, kind, grid);
  if ((data[0] & 4) && result != 0) __builtin_trap();
  if (result == FR_SUCCESS && grid.heights.size() != columns * rows) __builtin_trap();
  return 0;
}

// The values of a joined-CSV row from the clipboard (the "GEN_CSV" block, which any process may write): any
// bytes are taken whole or refused. A block taken packs back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "userlayer/table/JoinedCsv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  // A copy of exactly `size` bytes, so that a read past the block's end is caught.
  std::vector<std::uint8_t> block(data, data + size);
  std::vector<std::string> values;
  const bool taken = ParseJoinedValueBlock(block.data(), block.size(), values);
  if (!taken) {
    if (!values.empty()) __builtin_trap();
    if (size > 0 && data[size - 1] == 0) __builtin_trap();
    return 0;
  }
  if (GetPackedStringsSize(values) != size) __builtin_trap();
  std::vector<char> again(size);
  PackStrings(values, again.data());
  if (std::memcmp(again.data(), data, size) != 0) __builtin_trap();
  return 0;
}

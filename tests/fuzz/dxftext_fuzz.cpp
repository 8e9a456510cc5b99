// The DXF reader's file, read block by block: whatever the bytes and the block size, it hands out the lines
// and positions of the whole text in text mode and gives them again after going back one or two lines.
//
// Input layout: a block-size byte (1 + byte % 64), a going-back byte (every (byte % 7 + 3)th line, back
// over one line, or two when the byte is odd), then the file's bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "formats/dxf/DxfTextFile.h"
#include "formats/dxf/DxfTextRef.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  const std::size_t block = 1 + data[0] % 64;
  const int every = data[1] % 7 + 3;  // more than the lines gone back over, so the reading moves on
  const std::size_t back = data[1] % 2 ? 2 : 1;
  const std::string bytes(reinterpret_cast<const char*>(data + 2), size - 2);
  const std::string path = vnfuzz::WriteScratch("in.dxf", data + 2, size - 2);
  const std::vector<DxfRefLine> expected = DxfRefLines(bytes);

  DxfTextFile file(block);
  if (file.Open(path.c_str()) != FR_SUCCESS) __builtin_trap();
  std::string_view line;
  std::size_t i = 0;
  int step = 0;
  while (i < expected.size()) {
    if (file.Position() != expected[i].position) __builtin_trap();
    if (!file.NextLine(line) || line != expected[i].text) __builtin_trap();
    ++i;
    if (++step % every == 0 && i >= back) {
      i -= back;
      file.SetPosition(expected[i].position);
    }
  }
  if (file.NextLine(line) || file.ReadFailed()) __builtin_trap();
  return 0;
}

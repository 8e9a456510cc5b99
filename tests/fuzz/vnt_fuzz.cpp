// ".vnt" reader: any bytes are read or refused cleanly; what is read serialises again into an image that
// reads back to the same number of features.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "userlayer/Gen.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  static const std::string path = vnfuzz::WriteScratch("layer.vnt", nullptr, 0);
  vnfuzz::WriteScratch("layer.vnt", data, size);
  Gen g;
  if (g.LoadVnt(path.c_str()) != FR_SUCCESS) {
    if (g.GetFeatureCount() != 0 || !g.Attributes().empty()) __builtin_trap();  // a refused file changes nothing
    return 0;
  }
  g.BuildNodes();
  std::unique_ptr<std::uint8_t[]> block;
  const int n = g.Serialize(block, nullptr, false);
  if (n < 0) __builtin_trap();
  if (n > 0) {
    Gen again;
    const int read = again.Deserialize(block.get(), static_cast<std::size_t>(n), nullptr);
    if (read != g.GetPointCount() + g.GetLineCount() + g.GetPolygonCount() + g.GetTextCount()) __builtin_trap();
  }
  return 0;
}

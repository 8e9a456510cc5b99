// File-kind test: any first bytes give one of the kinds, under a ".kml" name and under another, and the
// test through a file agrees with the test through a stream.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "document/files/FileKind.h"
#include "document/PuxDoc.h"

namespace {

bool IsFileKind(int kind) {
  switch (kind) {
    case 1: case 2: case 6: case 16: case 20: case 22: case 24: case 26: return true;
    default: return false;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  for (const char* name : {"probe.kml", "probe.xml"}) {
    const std::string path = vnfuzz::WriteScratch(name, data, size);
    const int kind = CPuxDoc::DetectFileKind(path.c_str());
    if (size == 0) {
      if (kind != 0) __builtin_trap();
      continue;
    }
    if (!IsFileKind(kind)) __builtin_trap();
    std::FILE* f = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
    if (!f) continue;
    const int streamed = ClassifyFileStart(f, name);
    std::fclose(f);
    if (streamed != kind) __builtin_trap();
  }
  return 0;
}

// The GPX scanner against the XML parser: whatever the scanner reads, the parser reads alike, and what the
// parser refuses the scanner never reads, however the bytes arrive (the first byte picks the piece size).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "exchange/GpxHandler.h"
#include "exchange/GpxScan.h"
#include "support/GpxSame.h"
#include "util/text/Sax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size == 0) return 0;
  const std::size_t chunk = data[0] < 64 ? data[0] + 1u : std::size_t(1) << 20;
  const std::string_view xml(reinterpret_cast<const char*>(data + 1), size - 1);
  GpxHandler scanned, parsed;
  SAXErrorHandlerImpl errors;
  const GpxScanResult scan = ScanGpxText(xml, scanned, chunk);
  const bool ok = SaxParseText(xml, parsed, errors);
  if (scan == GpxScanResult::kRead && (!ok || !gpxsame::SameGpx(scanned, parsed))) __builtin_trap();
  if (scan == GpxScanResult::kCannotRead) __builtin_trap();
  return 0;
}

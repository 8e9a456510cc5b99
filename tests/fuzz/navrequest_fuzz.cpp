// The navigation link's request file: parsed whole and byte by byte alike, and the match mode one of the
// three.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzSupport.h"
#include "exchange/NavRequest.h"
#include "support/SaxByteByByte.h"
#include "util/text/Sax.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string_view xml(reinterpret_cast<const char*>(data), size);
  NavHandler whole, split;
  SAXErrorHandlerImpl errors1, errors2;
  SaxByteByByte splitter(split);
  const bool ok = SaxParseText(xml, whole, errors1);
  if (SaxParseText(xml, splitter, errors2) != ok) __builtin_trap();
  if (!ok) return 0;
  const PescoriaLinkRequest& a = whole.request;
  const PescoriaLinkRequest& b = split.request;
  if (a.workFile != b.workFile || a.layerPath != b.layerPath || a.itemName != b.itemName || a.op != b.op ||
      a.value != b.value || a.caseSensitive != b.caseSensitive)
    __builtin_trap();
  const int mode = PescoriaMatchMode(a.op);
  if (mode < 0 || mode > 2) __builtin_trap();
  return 0;
}

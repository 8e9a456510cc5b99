// JSON parser: any bytes parse or fail cleanly; what parses can be walked whole.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "util/text/Json.h"

namespace {

std::size_t Walk(const JsonValue& v, int depth) {
  if (depth > kJsonMaxDepth + 1) __builtin_trap();  // the parser bounds nesting
  std::size_t n = 1 + v.text.size();
  for (const JsonValue& e : v.elements) n += Walk(e, depth + 1);
  for (const auto& [name, m] : v.members) n += Walk(m, depth + 1);
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  JsonValue value;
  if (ParseJson(value, std::string(reinterpret_cast<const char*>(data), size))) Walk(value, 0);
  return 0;
}

// The text comparisons of the attribute searches: any bytes on both sides, and the modes agree.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "FuzzSupport.h"
#include "layer/FindMatch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  // The field text and the searched value are separated by the first NUL byte.
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t cut = all.find('\0');
  const std::string_view text = all.substr(0, cut);
  const std::string_view value = cut == std::string_view::npos ? std::string_view() : all.substr(cut + 1);

  const std::string lower = LowerSjisLatin(text);
  if (lower.size() != text.size() || LowerSjisLatin(lower) != lower) __builtin_trap();
  bool results[4];
  for (int mode = 0; mode < 4; ++mode) results[mode] = MatchSjisText(lower, value, mode);
  if (results[2] == results[3]) __builtin_trap();                     // equal and not equal
  if (results[2] && !(results[0] && results[1])) __builtin_trap();    // equal text begins with and holds it
  if (results[0] && !value.empty() && !results[1]) __builtin_trap();  // a prefix is contained
  if (MatchSjisText(lower, value, 4) || MatchSjisText(lower, value, -1)) __builtin_trap();
  return 0;
}

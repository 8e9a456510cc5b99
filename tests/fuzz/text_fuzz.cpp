// CP932 text helpers: copies, trims, number texts, fixed-width fields, escapes, half-width kana, the
// encoding conversions and the path splitters, on any bytes. Two-byte characters are never cut in half
// by the truncating copies.
#include <cstddef>
#include <cstdint>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "platform/Sjis.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"

namespace {

// Whether the text ends inside a two-byte character (a lead byte left without its trail byte).
bool EndsInsideCharacter(const std::string& s) {
  bool lead = false;
  for (char c : s) lead = !lead && vn::IsLeadByte(static_cast<unsigned char>(c));
  return lead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = bytes.substr(0, bytes.find('\0'));
  const char* t = text.c_str();
  std::size_t seen = 0;

  const int limit = size > 0 ? data[0] % 64 : 0;
  std::vector<char> dest(static_cast<std::size_t>(limit) + 1);
  CopyTruncatedMbcs(dest.data(), t, limit);
  if (std::strlen(dest.data()) > static_cast<std::size_t>(limit)) __builtin_trap();
  const std::string truncated = TruncatedMbcs(t, static_cast<std::size_t>(limit));
  if (truncated.size() > static_cast<std::size_t>(limit)) __builtin_trap();
  if (!EndsInsideCharacter(text.substr(0, truncated.size())) && EndsInsideCharacter(truncated)) __builtin_trap();

  // ParseDecimal is strtod for plain decimal texts (strtod's hexadecimal, infinity and not-a-number forms
  // and its leading blanks aside).
  if (!text.empty() && std::strchr("0123456789.+-", text[0])) {
    char* strtodStop = nullptr;
    const double expected = std::strtod(t, &strtodStop);
    const std::size_t used = static_cast<std::size_t>(strtodStop - t);
    if (std::strspn(t, "0123456789.eE+-") >= used) {
      double value = 0.0;
      const char* stop = nullptr;
      const bool finite = ParseDecimal(t, t + text.size(), value, stop);
      if (static_cast<std::size_t>(stop - t) != used || std::memcmp(&value, &expected, sizeof value) != 0 ||
          finite != std::isfinite(expected)) {
        __builtin_trap();
      }
    }
  }

  std::string trimmed = text;
  seen += std::strlen(TrimBlanks(trimmed.data()));
  seen += static_cast<std::size_t>(IsNumericText(t) + 1);
  seen += static_cast<std::size_t>(ParseNumberText(t) != 0.0);
  seen += FormatThousands(t).size();

  const int n = static_cast<int>(bytes.size() > 1023 ? 1023 : bytes.size());
  seen += static_cast<std::size_t>(ParseIntField(bytes.data(), n));
  seen += ParseHexField(bytes.data(), n);
  seen += static_cast<std::size_t>(ParseDoubleField(bytes.data(), n) != 0.0);
  std::vector<char> field(static_cast<std::size_t>(n) + 1);
  seen += std::strlen(CopyFieldTrimmed(field.data(), bytes.data(), n));

  std::string escaped, back;
  CrLfToEscape(t, escaped);
  EscapeToCrLf(escaped.c_str(), back);
  seen += back.size();
  std::vector<char> half(text.size() + 1);
  seen += std::strlen(ToHalfWidthKana(half.data(), t));

  std::vector<char16_t> wide(text.size() + 2);
  seen += static_cast<std::size_t>(AnsiToWide(t, wide.data(), static_cast<int>(wide.size())));
  std::string utf8, sjis;
  SjisToUtf8(t, utf8);
  Utf8ToSjis(t, sjis);
  seen += utf8.size() + sjis.size() + EscapeXml(t).size() + EscapeJsonText(t).size();

  // Path texts: the input split at its first newline into a base and a path.
  const std::size_t nl = text.find('\n');
  const std::string base = text.substr(0, nl);
  const std::string path = nl == std::string::npos ? text : text.substr(nl + 1);
  seen += AddBackslash(path.c_str()).size() + GetFileFolder(path.c_str()).size() + GetFileNameExt(path.c_str()).size();
  seen += GetFileBaseName(path.c_str()).size() + GetFileExt(path.c_str()).size();
  seen += ChangeFileExt(path.c_str(), base.c_str()).size() + BackslashToSlash(path.c_str()).size();
  seen += MakeRelativePath(base.c_str(), path.c_str()).size();
  seen += static_cast<std::size_t>(EqualNoCaseSjis(base, path));
  return seen == 0xFFFFFFFF ? 1 : 0;
}

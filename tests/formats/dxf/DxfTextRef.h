#pragma once
// The lines of a DXF text as the whole text in memory gives them, against which the reader's file, read
// block by block, is checked (tests and the dxftext fuzz target).
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct DxfRefLine {
  std::size_t position;
  std::string text;
  bool operator==(const DxfRefLine&) const = default;
};

// The lines as the whole text gives them: CR LF is LF, 0x1A ends the text, lines of more than 2,047
// characters come in pieces, spaces and tabs trimmed at both ends and CRs at the end.
inline std::vector<DxfRefLine> DxfRefLines(const std::string& bytes) {
  std::string text;
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    text += bytes[i];
  }
  std::vector<DxfRefLine> out;
  std::size_t p = 0;
  while (p < text.size()) {
    const std::size_t lf = text.find('\n', p);
    std::size_t length = (lf == std::string::npos ? text.size() : lf) - p;
    std::size_t advance = lf == std::string::npos ? length : length + 1;
    if (length > 2047) length = advance = 2047;
    std::string line = text.substr(p, length);
    const std::size_t a = std::min(line.find_first_not_of(" \t"), line.size());
    line.erase(0, a);
    while (!line.empty() && std::string_view(" \t\r\n").find(line.back()) != std::string_view::npos) line.pop_back();
    out.push_back({p, line});
    p += advance;
  }
  return out;
}

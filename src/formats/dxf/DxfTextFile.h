#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

#include "util/text/TFile.h"

// The text held in memory, handed out as trimmed lines of at most 2,047 characters.
class DxfTextFile : public TFile {
 public:
  // False at the end of the text.
  bool NextLine(std::string_view& line) {
    if (m_position >= m_size) return false;
    const char* begin = m_text.get() + m_position;
    const std::size_t left = static_cast<std::size_t>(m_size - m_position);
    const void* lf = std::memchr(begin, '\n', left);
    std::size_t length = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : left;
    std::size_t advance = lf ? length + 1 : length;
    if (length > kLongest) {
      // A longer line goes on as the next one.
      length = kLongest;
      advance = kLongest;
    }
    m_position += advance;
    std::size_t a = 0;
    while (a < length && (begin[a] == ' ' || begin[a] == '\t')) ++a;
    while (length > a && (begin[length - 1] == ' ' || begin[length - 1] == '\t' || begin[length - 1] == '\r' ||
                          begin[length - 1] == '\n')) {
      --length;
    }
    line = std::string_view(begin + a, length - a);
    return true;
  }
  std::size_t Position() const { return static_cast<std::size_t>(m_position); }
  void SetPosition(std::size_t p) { m_position = p; }

 private:
  static constexpr std::size_t kLongest = 2047;
};


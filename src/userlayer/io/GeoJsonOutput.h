#pragma once
// The text of a GeoJSON file, gathered in large pieces and written to a stream. Line ends go out as CR LF
// like the program's other exchange files. A failed write is remembered; nothing more is written after it.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "util/text/TextUtil.h"

class GeoJsonOutput {
 public:
  explicit GeoJsonOutput(FILE* stream) : m_stream(stream) { m_buffer.reserve(kFlushBytes + 4096); }
  ~GeoJsonOutput() { Flush(); }
  GeoJsonOutput(const GeoJsonOutput&) = delete;
  GeoJsonOutput& operator=(const GeoJsonOutput&) = delete;

  void Put(std::string_view text) {
    m_buffer.append(text);
    if (m_buffer.size() >= kFlushBytes) Flush();
  }
  void Put(char c) { m_buffer += c; }
  void LineEnd() { Put("\r\n"); }
  // Fixed-point with `decimals` digits after the point ("%.8f" and "%.0f" alike).
  void Fixed(double v, int decimals) {
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) m_buffer.append(buf, r.ptr);
  }
  void Int(long long v) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    m_buffer.append(buf, r.ptr);
  }
  // A CP932 text as a UTF-8 JSON string; null for no text.
  void String(const char* sjis) {
    if (!sjis) {
      Put("null");
      return;
    }
    std::string utf8;
    if (*sjis && !SjisToUtf8(EscapeJsonText(sjis).c_str(), utf8)) utf8.clear();
    m_buffer += '"';
    m_buffer += utf8;
    Put("\"");
  }
  void Key(const char* sjis) {
    String(sjis ? sjis : "");
    Put(':');
  }
  // Writes what is gathered; false once any write has failed.
  bool Flush() {
    if (!m_failed && !m_buffer.empty()) {
      if (!m_stream || std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_stream) != m_buffer.size()) m_failed = true;
    }
    m_buffer.clear();
    return !m_failed;
  }
  bool Failed() const { return m_failed; }

 private:
  static constexpr std::size_t kFlushBytes = 1 << 20;
  FILE* m_stream;
  std::string m_buffer;
  bool m_failed = false;
};

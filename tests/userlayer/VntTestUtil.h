#pragma once
// Hand-made ".vnt" images of any version for the reader tests and the fuzz seeds: little-endian fields
// appended one after another, the total length patched in at the end.
#include <cstdint>
#include <cstring>
#include <string>

namespace vnttest {

class ImageBuilder {
 public:
  // Header of a version 3 to 6 image with the counts given (versions 3 and 4 have no annotations).
  ImageBuilder(int version, int points, int lines, int polygons, int texts, int attributes, int attrKind = 0)
      : m_version(version) {
    m_bytes = "VeldeNoka Binary";
    m_bytes += ' ';
    m_bytes += 'v';
    m_bytes += static_cast<char>('0' + version);
    m_bytes += '\0';
    I32(0);  // total length (versions 4 to 6)
    I32(0);  // layer flag; version 3: total length
    I32(version >= 5 ? attrKind : 0);
    I32(points);
    I32(lines);
    I32(polygons);
    if (version >= 5) {
      I32(texts);
      I32(attributes);
      I32(0);
      I32(0);
      I32(0);
    } else {
      I32(attributes);
    }
  }

  ImageBuilder& I32(std::int32_t v) {
    for (int k = 0; k < 4; ++k) m_bytes.push_back(static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * k)));
    return *this;
  }
  ImageBuilder& F64(double v) {
    std::uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) m_bytes.push_back(static_cast<char>(u >> (8 * k)));
    return *this;
  }
  ImageBuilder& Byte(std::uint8_t v) {
    m_bytes.push_back(static_cast<char>(v));
    return *this;
  }
  ImageBuilder& Raw(const std::string& bytes) {
    m_bytes += bytes;
    return *this;
  }

  ImageBuilder& Point(int userId, double x, double y, std::uint32_t colour, int mark) {
    return I32(userId).F64(x).F64(y).I32(static_cast<std::int32_t>(colour)).I32(mark);
  }
  // A closed square ring as a line record.
  ImageBuilder& SquareLine(int userId, double x0, double y0, double size) {
    I32(userId).I32(5);
    F64(x0).F64(y0).F64(x0).F64(y0 + size).F64(x0 + size).F64(y0 + size).F64(x0 + size).F64(y0).F64(x0).F64(y0);
    return I32(0).I32(1);
  }
  // A polygon of the given ring numbers, one part of them all when there are several.
  ImageBuilder& Polygon(int userId, std::initializer_list<int> rings, std::uint32_t fill, int pattern,
                        std::uint32_t border = 0, int borderLine = 1) {
    I32(userId).F64(0.5).F64(0.5).I32(static_cast<std::int32_t>(rings.size()));
    for (int r : rings) I32(r);
    if (rings.size() > 1) {
      I32(1).I32(static_cast<std::int32_t>(rings.size()));
    } else {
      I32(0);
    }
    I32(static_cast<std::int32_t>(fill)).I32(pattern);
    if (m_version >= 5) I32(static_cast<std::int32_t>(border)).I32(borderLine);
    return *this;
  }
  // An annotation record of the builder's version.
  ImageBuilder& Text(double x, double y, int italic, int hAlign, int vAlign) {
    I32(0).F64(x).F64(y).I32(0x0000FF).I32(0xFFFFFF).I32(1).I32(0).I32(0);
    char face[32] = "IPAGothic";
    m_bytes.append(face, sizeof face);
    I32(-12).I32(400).I32(0);
    if (m_version == 6) {
      Byte(static_cast<std::uint8_t>(italic)).I32(hAlign).I32(vAlign).F64(0.0);
    } else {
      Byte(static_cast<std::uint8_t>(italic + hAlign * 4 + vAlign * 16));
    }
    return *this;
  }
  // Nine texts of an attribute record, stored plus one; missing texts are empty.
  ImageBuilder& Attributes(std::initializer_list<std::string> texts) {
    int n = 0;
    for (const std::string& t : texts) {
      for (char c : t) m_bytes.push_back(static_cast<char>(static_cast<std::uint8_t>(c) + 1));
      m_bytes.push_back('\0');
      ++n;
    }
    for (; n < 9; ++n) m_bytes.push_back('\0');
    return *this;
  }

  // The image with its stored length (plus `lengthDelta`).
  std::string Bytes(int lengthDelta = 0) const {
    std::string b = m_bytes;
    const auto length = static_cast<std::uint32_t>(static_cast<std::int64_t>(b.size()) + lengthDelta);
    const int at = m_version == 3 ? 24 : 20;
    for (int k = 0; k < 4; ++k) b[static_cast<std::size_t>(at + k)] = static_cast<char>(length >> (8 * k));
    return b;
  }

 private:
  int m_version;
  std::string m_bytes;
};

}  // namespace vnttest

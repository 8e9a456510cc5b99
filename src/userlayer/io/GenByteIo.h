#pragma once
// Little-endian fields of the user layer's binary forms (the ".vnt" image and the undo log's record copies):
// a reader that never passes the end of its bytes, and the annotation fields both forms share.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "userlayer/GenRecords.h"

inline void GenPut32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

inline std::uint32_t GenGet32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

inline void GenPutDouble(std::uint8_t* p, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, 8);
  GenPut32(p, static_cast<std::uint32_t>(bits));
  GenPut32(p + 4, static_cast<std::uint32_t>(bits >> 32));
}

inline double GenGetDouble(const std::uint8_t* p) {
  const std::uint64_t bits = static_cast<std::uint64_t>(GenGet32(p)) | static_cast<std::uint64_t>(GenGet32(p + 4)) << 32;
  double v;
  std::memcpy(&v, &bits, 8);
  return v;
}

// Reads fields in order. A read past the end yields zeros and leaves Ok() false for good.
class GenByteReader {
 public:
  GenByteReader(const std::uint8_t* p, std::size_t n) : m_p(p), m_end(p + n) {}
  bool Ok() const { return m_ok; }
  std::size_t Left() const { return static_cast<std::size_t>(m_end - m_p); }
  bool Has(std::size_t n) const { return m_ok && Left() >= n; }
  const std::uint8_t* Here() const { return m_p; }
  bool Take(std::size_t n) {
    if (!Has(n)) {
      m_ok = false;
      return false;
    }
    m_p += n;
    return true;
  }
  std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
  std::uint32_t U32() { return Take(4) ? GenGet32(m_p - 4) : 0; }
  double F64() { return Take(8) ? GenGetDouble(m_p - 8) : 0.0; }
  std::uint8_t Byte() { return Take(1) ? m_p[-1] : 0; }
  void Bytes(void* out, std::size_t n) {
    if (Take(n)) {
      std::memcpy(out, m_p - n, n);
    } else {
      std::memset(out, 0, n);
    }
  }
  void Skip(std::size_t n) { Take(n); }

 private:
  const std::uint8_t* m_p;
  const std::uint8_t* m_end;
  bool m_ok = true;
};

// The annotation fields from the position through the angle, 73 bytes: x, y, text colour, background colour,
// background mode, vertical flag, real height, face name (32 bytes), font height, weight and angle.
inline constexpr std::size_t kGenTextBodyBytes = 2 * 8 + 5 * 4 + 32 + 3 * 4;

template <class Writer>
void WriteGenTextBody(Writer& w, const GENTXT& t) {
  w.F64(t.x);
  w.F64(t.y);
  w.U32(t.textColor);
  w.U32(t.backColor);
  w.I32(t.backMode);
  w.I32(t.vertical);
  w.I32(t.realHeight);
  char face[sizeof t.faceName] = {};
  std::memcpy(face, t.faceName, sizeof face - 1);
  w.Bytes(face, sizeof face);
  w.I32(t.fontHeight);
  w.I32(t.fontWeight);
  w.I32(t.angle);
}

inline void ReadGenTextBody(GenByteReader& in, GENTXT& t) {
  t.x = in.F64();
  t.y = in.F64();
  t.textColor = in.U32();
  t.backColor = in.U32();
  t.backMode = in.I32();
  t.vertical = in.I32();
  t.realHeight = in.I32();
  in.Bytes(t.faceName, sizeof t.faceName);
  t.faceName[sizeof t.faceName - 1] = '\0';
  t.fontHeight = in.I32();
  t.fontWeight = in.I32();
  t.angle = in.I32();
}

#pragma once
// Little-endian packing of the ".vne" cache.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "util/ByteOrder.h"

namespace dembytes {

using lebytes::GetF64;
using lebytes::GetI32;
using lebytes::PutF64;
using lebytes::PutI32;

// Writes 16-bit values in pieces; false on a short write.
inline bool WriteI16(std::FILE* f, const std::int16_t* v, std::size_t n) {
  constexpr std::size_t kPiece = 32768;
  std::vector<std::uint8_t> buf(2 * (n < kPiece ? n : kPiece));
  for (std::size_t at = 0; at < n;) {
    const std::size_t k = n - at < kPiece ? n - at : kPiece;
    for (std::size_t i = 0; i < k; ++i) {
      const auto u = static_cast<std::uint16_t>(v[at + i]);
      buf[2 * i] = static_cast<std::uint8_t>(u);
      buf[2 * i + 1] = static_cast<std::uint8_t>(u >> 8);
    }
    if (std::fwrite(buf.data(), 1, 2 * k, f) != 2 * k) return false;
    at += k;
  }
  return true;
}
inline void ReadI16(const std::uint8_t* p, std::int16_t* v, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    v[i] = static_cast<std::int16_t>(static_cast<std::uint16_t>(p[2 * i] | (p[2 * i + 1] << 8)));
}

// Bytes of a ".vne" file handed out piece by piece, from memory or from an open file.
class Input {
 public:
  virtual ~Input() = default;
  // The next n bytes, valid until the next call; null when fewer remain or reading fails.
  virtual const std::uint8_t* Take(std::size_t n) = 0;
  virtual std::uint64_t Remaining() const = 0;
};

class MemoryInput : public Input {
 public:
  MemoryInput(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  const std::uint8_t* Take(std::size_t n) override {
    if (n > m_size - m_at) return nullptr;
    const std::uint8_t* p = m_data + m_at;
    m_at += n;
    return p;
  }
  std::uint64_t Remaining() const override { return m_size - m_at; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

class FileInput : public Input {
 public:
  FileInput(std::FILE* f, std::uint64_t remaining) : m_file(f), m_remaining(remaining) {}
  const std::uint8_t* Take(std::size_t n) override {
    if (n > m_remaining) return nullptr;
    m_buf.resize(n);
    if (n > 0 && std::fread(m_buf.data(), 1, n, m_file) != n) return nullptr;
    m_remaining -= n;
    return m_buf.data();
  }
  std::uint64_t Remaining() const override { return m_remaining; }

 private:
  std::FILE* m_file;
  std::uint64_t m_remaining;
  std::vector<std::uint8_t> m_buf;
};

}  // namespace dembytes

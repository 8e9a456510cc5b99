/*
 * Turns bytes into 16-, 32- and 64-bit numbers and back by shifting single bytes, so a pointer
 * into a buffer needs no alignment. The memory readers do the composing; each file reader fetches
 * its bytes into a small local buffer and hands them to the matching memory reader. The writers
 * split a value into bytes in the wanted order and write them in one call. Nothing is kept between
 * calls except the position of the caller's file.
 */
#include "picture/ByteOrder.h"

#include <bit>
#include <cstring>

// The shifts below give the same values on any machine; this check is what makes the word Native
// in the names true.
static_assert(std::endian::native == std::endian::little, "the TIFF and photo readers assume a little-endian machine");

namespace {

const unsigned char* OrderBytes(const void* p) { return static_cast<const unsigned char*>(p); }

// Each step moves the bytes read so far up by eight bits, so b[0] ends as the highest byte.
std::uint64_t ReadU64Be(const unsigned char* b) {
  std::uint64_t v = 0;
  for (int i = 0; i < 8; ++i) v = (v << 8) | b[i];
  return v;
}

std::uint64_t ReadU64Le(const unsigned char* b) {
  std::uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

// A null file counts as a failed read. After a short read the position may have moved past the
// bytes that were there.
bool ReadOrderBytes(FILE* f, unsigned char* b, std::size_t n) { return f && std::fread(b, 1, n, f) == n; }

bool WriteOrderBytes(FILE* f, const unsigned char* b, std::size_t n) { return f && std::fwrite(b, 1, n, f) == n; }

}  // namespace

std::uint16_t ReadU16Native(const void* p) {
  const unsigned char* b = OrderBytes(p);
  // Bytes 34 12 give 0x34 | 0x1200 = 0x1234; ReadU16Be makes 0x3412 of them.
  return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}

std::uint16_t ReadU16Be(const void* p) {
  const unsigned char* b = OrderBytes(p);
  return static_cast<std::uint16_t>((b[0] << 8) | b[1]);
}

std::uint32_t ReadU32Native(const void* p) {
  const unsigned char* b = OrderBytes(p);
  // Widened before the shift: as an int, a top byte of 0x80 or more would be shifted into the sign
  // bit.
  return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
         (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}

std::uint32_t ReadU32Be(const void* p) {
  const unsigned char* b = OrderBytes(p);
  return (static_cast<std::uint32_t>(b[0]) << 24) | (static_cast<std::uint32_t>(b[1]) << 16) |
         (static_cast<std::uint32_t>(b[2]) << 8) | static_cast<std::uint32_t>(b[3]);
}

// The integer is composed first and its bit pattern then taken as a double, with no numeric
// conversion.
double ReadDoubleNative(const void* p) { return std::bit_cast<double>(ReadU64Le(OrderBytes(p))); }

double ReadDoubleBe(const void* p) { return std::bit_cast<double>(ReadU64Be(OrderBytes(p))); }

// As in the other file readers, value is assigned only after all its bytes arrived; on false it
// keeps what the caller had in it.
bool ReadFileU16Le(FILE* f, std::uint16_t& value) {
  unsigned char b[2];
  if (!ReadOrderBytes(f, b, 2)) return false;
  value = ReadU16Native(b);
  return true;
}

bool ReadFileU16Be(FILE* f, std::uint16_t& value) {
  unsigned char b[2];
  if (!ReadOrderBytes(f, b, 2)) return false;
  value = ReadU16Be(b);
  return true;
}

bool ReadFileU32Le(FILE* f, std::uint32_t& value) {
  unsigned char b[4];
  if (!ReadOrderBytes(f, b, 4)) return false;
  value = ReadU32Native(b);
  return true;
}

bool ReadFileU32Be(FILE* f, std::uint32_t& value) {
  unsigned char b[4];
  if (!ReadOrderBytes(f, b, 4)) return false;
  value = ReadU32Be(b);
  return true;
}

bool ReadFileDoubleLe(FILE* f, double& value) {
  unsigned char b[8];
  if (!ReadOrderBytes(f, b, 8)) return false;
  value = ReadDoubleNative(b);
  return true;
}

bool ReadFileDoubleBe(FILE* f, double& value) {
  unsigned char b[8];
  if (!ReadOrderBytes(f, b, 8)) return false;
  value = ReadDoubleBe(b);
  return true;
}

bool WriteU16Native(FILE* f, std::uint16_t value) {
  // The casts keep the low eight bits: 0x1234 is stored as 34 12.
  const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  return WriteOrderBytes(f, b, 2);
}

bool WriteU32Native(FILE* f, std::uint32_t value) {
  const unsigned char b[4] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
                              static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
  return WriteOrderBytes(f, b, 4);
}

bool WriteU16Be(FILE* f, std::uint16_t value) {
  const unsigned char b[2] = {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  return WriteOrderBytes(f, b, 2);
}

bool WriteU32Be(FILE* f, std::uint32_t value) {
  const unsigned char b[4] = {static_cast<unsigned char>(value >> 24), static_cast<unsigned char>(value >> 16),
                              static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)};
  return WriteOrderBytes(f, b, 4);
}

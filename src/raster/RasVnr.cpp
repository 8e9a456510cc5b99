// ".vnr" files: the header check and the layer's reading of the payload.
#include "raster/RasVnr.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/files/FileSys.h"
#include "raster/Ras.h"

namespace {

// Builds the number byte by byte, lowest first, so neither the host's byte order nor the alignment
// of p matters: bytes 50 00 00 00 (hex) give 80. The casts come before the shifts because p[3] <<
// 24 could overflow a signed int.
std::uint32_t VnrLe32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

double VnrLeDouble(const std::uint8_t* p) {
  std::uint64_t bits = 0;
  // Starts at p[7] so that it ends up in the top eight bits and p[0] in the lowest.
  for (int i = 7; i >= 0; --i) bits = bits << 8 | p[i];
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

FileResult CheckVnrHeader(const std::uint8_t* h, std::uint64_t fileLength, VnrHeader& header) {
  // The length is tested before any byte of h is used, and header is filled only after all checks,
  // so a refused file leaves it unchanged.
  if (fileLength < kVnrHeaderBytes || !h) return FR_UNSUPPORTED_FORMAT;
  // Bytes 0 to 16 are the fixed text and byte 17 is the version character. The stored size has 32
  // bits, so a file of 4 GiB or more can never match.
  if (std::memcmp(h, "VeldeNoka Image v", 17) != 0 || h[17] > '2' || VnrLe32(h + 20) != fileLength) {
    return FR_UNSUPPORTED_FORMAT;
  }
  header.payloadType = static_cast<int>(VnrLe32(h + 24));
  header.keptValue = static_cast<int>(VnrLe32(h + 28));
  header.width = static_cast<int>(VnrLe32(h + 36));
  header.height = static_cast<int>(VnrLe32(h + 40));
  header.bits = static_cast<int>(VnrLe32(h + 44));
  header.xmin = VnrLeDouble(h + 48);
  header.ymin = VnrLeDouble(h + 56);
  header.xmax = VnrLeDouble(h + 64);
  header.ymax = VnrLeDouble(h + 72);
  header.version = h[17] - '0';
  return FR_SUCCESS;
}

FileResult ReadVnrHeader(const char* path, VnrHeader& header) {
  const std::int64_t size = vn::FileSize(path);
  if (size < 0) return FR_CANNOT_OPEN;
  if (size < kVnrHeaderBytes) return FR_UNSUPPORTED_FORMAT;
  std::unique_ptr<FILE, int (*)(FILE*)> f(vn::OpenFile(path, "rb"), &std::fclose);
  if (!f) return FR_CANNOT_OPEN;
  std::uint8_t h[kVnrHeaderBytes];
  if (std::fread(h, 1, sizeof h, f.get()) != sizeof h) return FR_READ_FAILED;
  return CheckVnrHeader(h, static_cast<std::uint64_t>(size), header);
}

// Versions other than 1 have 48 further bytes after the 80 that CheckVnrHeader reads, and ReadVnr
// skips them.
std::uint64_t VnrPayloadOffset(const VnrHeader& header) { return header.version == 1 ? 80 : 128; }

FileResult Ras::ReadVnr(const char* path) {
  VnrHeader header;
  FileResult r = ReadVnrHeader(path, header);
  if (r != FR_SUCCESS) return r;
  if (header.payloadType != IMG_PNG && header.payloadType != IMG_JPEG) return FR_UNSUPPORTED_FORMAT;
  // The size is asked for again because ReadVnrHeader does not hand it back. It sets the buffer
  // length, and the offset test keeps the subtraction below from wrapping.
  const std::int64_t size = vn::FileSize(path);
  if (size < 0) return FR_CANNOT_OPEN;
  const std::uint64_t offset = VnrPayloadOffset(header);
  // A version "2" header needs 128 bytes before its payload.
  if (static_cast<std::uint64_t>(size) < offset) return FR_UNSUPPORTED_FORMAT;
  std::vector<std::uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size));
  } catch (const std::bad_alloc&) {
    return FR_OUT_OF_MEMORY;
  }
  std::unique_ptr<FILE, int (*)(FILE*)> f(vn::OpenFile(path, "rb"), &std::fclose);
  if (!f) return FR_CANNOT_OPEN;
  if (std::fread(bytes.data(), 1, bytes.size(), f.get()) != bytes.size()) return FR_READ_FAILED;
  const std::uint8_t* payload = bytes.data() + offset;
  const std::size_t length = bytes.size() - static_cast<std::size_t>(offset);
  r = header.payloadType == IMG_PNG ? ReadPngMemory(payload, length) : ReadJpegMemory(payload, length);
  if (r != FR_SUCCESS) return r;
  // Reached only after the payload has decoded, so this method does not apply the header's extent,
  // type or kept value to a layer whose picture failed.
  SetExtent(MapRect{header.xmin, header.ymin, header.xmax, header.ymax});
  m_imageType = header.payloadType;
  m_vnrValue = header.keptValue;
  return FR_SUCCESS;
}

// BMP files: uncompressed bitmaps with the 40-byte info header only.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "picture/Dib.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"

namespace {

// Built byte by byte from little-endian data, so neither the host's byte order nor the alignment
// of p matters: 36 00 00 00 (hex) gives 54. The casts keep the shifts unsigned, since a top byte
// of 128 or more would not fit an int after the shift by 24.
std::uint32_t BmpU32(const std::uint8_t* p) {
  return p[0] | (static_cast<std::uint32_t>(p[1]) << 8) | (static_cast<std::uint32_t>(p[2]) << 16) |
         (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint16_t BmpU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

void BmpPut32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// The two headers, checked: FR_SUCCESS, or 14 for anything but an uncompressed 40-byte header.
FileResult ParseBmpHeaders(const std::uint8_t* file, const std::uint8_t* info, DibHeader& header,
                           std::uint32_t& pixelOffset) {
  if (file[0] != 'B' || file[1] != 'M') return FR_UNSUPPORTED_FORMAT;
  // Counted from the start of the file, not from the end of the headers. ReadBmpFrom takes 0 as
  // "the rows follow the colour table directly".
  pixelOffset = BmpU32(file + 10);
  header.size = BmpU32(info);
  header.width = static_cast<std::int32_t>(BmpU32(info + 4));
  header.height = static_cast<std::int32_t>(BmpU32(info + 8));
  header.planes = BmpU16(info + 12);
  header.bitCount = BmpU16(info + 14);
  header.compression = BmpU32(info + 16);
  header.sizeImage = BmpU32(info + 20);
  header.xPelsPerMeter = static_cast<std::int32_t>(BmpU32(info + 24));
  header.yPelsPerMeter = static_cast<std::int32_t>(BmpU32(info + 28));
  header.clrUsed = BmpU32(info + 32);
  header.clrImportant = BmpU32(info + 36);
  // Width, height and depth are not judged here. ReadBmpFrom checks them itself before using them,
  // while ProbeBmpFile passes them on as the header states them.
  if (header.size != 40 || header.compression != 0) return FR_UNSUPPORTED_FORMAT;
  return FR_SUCCESS;
}

// A byte source over a file or memory.
class BmpSource {
 public:
  virtual ~BmpSource() = default;
  virtual bool Read(void* out, std::size_t bytes) = 0;
  virtual bool Seek(std::uint64_t offset) = 0;
  // Bytes from the current position to the end.
  virtual std::uint64_t Remaining() = 0;
};

// Owns the FILE from construction on: the destructor closes it, so whoever creates the source must
// not call fclose as well.
class BmpFileSource : public BmpSource {
 public:
  explicit BmpFileSource(FILE* f) : m_file(f) {}
  ~BmpFileSource() override { std::fclose(m_file); }
  bool Read(void* out, std::size_t bytes) override { return std::fread(out, 1, bytes, m_file) == bytes; }
  bool Seek(std::uint64_t offset) override { return fseeko(m_file, static_cast<off_t>(offset), SEEK_SET) == 0; }
  // Measured by seeking to the end and back, so the read position is the same afterwards. A failed
  // measurement gives 0, which ReadBmpFrom treats like a file that has no bytes left.
  std::uint64_t Remaining() override {
    const off_t here = ftello(m_file);
    if (here < 0 || fseeko(m_file, 0, SEEK_END) != 0) return 0;
    const off_t end = ftello(m_file);
    fseeko(m_file, here, SEEK_SET);
    return end > here ? static_cast<std::uint64_t>(end - here) : 0;
  }

 private:
  FILE* m_file;
};

// Borrows the bytes, so the buffer must outlive the source. Read and Seek keep m_pos at or below
// m_size, which is why the unsigned m_size - m_pos cannot wrap.
class BmpMemorySource : public BmpSource {
 public:
  BmpMemorySource(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool Read(void* out, std::size_t bytes) override {
    if (bytes > m_size - m_pos) return false;
    if (bytes) std::memcpy(out, m_data + m_pos, bytes);
    m_pos += bytes;
    return true;
  }
  bool Seek(std::uint64_t offset) override {
    if (offset > m_size) return false;
    m_pos = static_cast<std::size_t>(offset);
    return true;
  }
  std::uint64_t Remaining() override { return m_size - m_pos; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
};

// Reads the picture into a new block: FR_SUCCESS with `block` set, or the failure (19 means "too large").
FileResult ReadBmpFrom(BmpSource& in, std::uint8_t*& block) {
  std::uint8_t file[14], info[40];
  if (!in.Read(file, sizeof file)) return FR_READ_FAILED;
  // ParseBmpHeaders tests this again, but testing before the next read lets a short file of
  // another kind come back as an unsupported format instead of a read failure.
  if (file[0] != 'B' || file[1] != 'M') return FR_UNSUPPORTED_FORMAT;
  if (!in.Read(info, sizeof info)) return FR_READ_FAILED;
  DibHeader header;
  std::uint32_t pixelOffset = 0;
  if (FileResult r = ParseBmpHeaders(file, info, header, pixelOffset); r != FR_SUCCESS) return r;
  // A negative height means the top row comes first. INT32_MIN is refused because its positive
  // counterpart does not fit the 32-bit height stored below.
  if (!CDib::IsSupportedDepth(header.bitCount) || header.width <= 0 || header.height == 0 ||
      header.height == INT32_MIN) {
    return FR_UNSUPPORTED_FORMAT;
  }
  const int bits = header.bitCount;
  if (bits <= 8 && header.clrUsed > (1u << bits)) return FR_UNSUPPORTED_FORMAT;
  const bool topDown = header.height < 0;
  const std::int64_t height = topDown ? -static_cast<std::int64_t>(header.height) : header.height;
  const std::int64_t stride = CDib::CalcStride(header.width, bits);
  // Multiplied as doubles so that the comparison itself cannot overflow. FR_CANCELLED is the "too
  // large" result that ReadBmp turns into a warning and ReadBmpMemory into FR_OUT_OF_MEMORY.
  if (stride < 0 || static_cast<double>(stride) * static_cast<double>(height) > CDib::kMaxImageBytes) {
    return FR_CANCELLED;
  }
  const std::int64_t rowBytes = stride * height;
  // The block is kept bottom row first whatever the file had, so the height becomes positive, and
  // the image size and colour count are recomputed instead of being taken from the file.
  header.height = static_cast<std::int32_t>(height);
  header.sizeImage = static_cast<std::uint32_t>(rowBytes);
  header.clrUsed = CDib::ColorCountOf(header);
  const std::int64_t tableBytes = 4 * static_cast<std::int64_t>(header.clrUsed);
  // The table and rows must be in the file before anything is allocated.
  const std::uint64_t remaining = in.Remaining();
  // 54 is the 14-byte file header plus the 40-byte info header. With 256 colours and no stated
  // offset the rows start at 54 + 1024 = 1078.
  const std::uint64_t rowsStart = pixelOffset != 0 ? pixelOffset : 54 + tableBytes;
  // Both headers are already consumed, so `remaining` counts from byte 54 and offsets are reduced
  // by 54 before comparing. The order matters: the earlier tests keep the later unsigned
  // subtractions from wrapping.
  if (remaining < static_cast<std::uint64_t>(tableBytes) || rowsStart < 54 + static_cast<std::uint64_t>(tableBytes) ||
      rowsStart - 54 > remaining || remaining - (rowsStart - 54) < static_cast<std::uint64_t>(rowBytes)) {
    return FR_READ_FAILED;
  }
  // One allocation holds the header, then the colour table, then the rows. It is released with
  // free on failure and handed to the caller through `block` on success.
  auto* data = static_cast<std::uint8_t*>(CDib::AllocateBlock(static_cast<std::size_t>(40 + tableBytes + rowBytes)));
  if (!data) return FR_OUT_OF_MEMORY;
  std::memcpy(data, &header, 40);
  std::uint8_t* rows = data + 40 + tableBytes;
  bool ok = in.Read(data + 40, static_cast<std::size_t>(tableBytes));
  if (ok && pixelOffset != 0) ok = in.Seek(pixelOffset);
  if (ok && !topDown) ok = in.Read(rows, static_cast<std::size_t>(rowBytes));
  // Top row first in the file: each row goes to its place from the bottom.
  for (std::int64_t y = 0; ok && topDown && y < height; ++y) {
    // In a picture three rows high the first row of the file lands at row 2 of the block, the
    // second at row 1 and the last at row 0.
    ok = in.Read(rows + (height - 1 - y) * stride, static_cast<std::size_t>(stride));
  }
  if (!ok) {
    std::free(data);
    return FR_READ_FAILED;
  }
  block = data;
  return FR_SUCCESS;
}

}  // namespace

// Reads just the 54 header bytes, so a file whose rows are cut short still succeeds here. Outputs
// may be null and are written only on success; the height is given without its top-down sign.
FileResult CDib::ProbeBmpFile(const char* path, int* width, int* height, int* bitCount, std::uint32_t* pixelOffset) {
  FILE* f = vn::OpenFile(path, "rb");
  if (!f) return FR_CANNOT_OPEN;
  std::uint8_t file[14], info[40];
  const bool whole = std::fread(file, 1, sizeof file, f) == sizeof file && std::fread(info, 1, sizeof info, f) == sizeof info;
  std::fclose(f);
  if (!whole) return FR_READ_FAILED;
  DibHeader header;
  std::uint32_t offset = 0;
  if (FileResult r = ParseBmpHeaders(file, info, header, offset); r != FR_SUCCESS) return r;
  if (width) *width = header.width;
  if (height) *height = header.height < 0 ? -header.height : header.height;
  if (bitCount) *bitCount = header.bitCount;
  if (pixelOffset) *pixelOffset = offset;
  return FR_SUCCESS;
}

FileResult CDib::ReadBmp(const char* path) {
  FILE* f = vn::OpenFile(path, "rb");
  if (!f) return FR_CANNOT_OPEN;
  BmpFileSource in(f);
  std::uint8_t* block = nullptr;
  const FileResult r = ReadBmpFrom(in, block);
  if (r == FR_CANCELLED) ShowWarning("%s", "データが大きくて処理できませんでした。"_sj);
  if (r != FR_SUCCESS) return r;
  std::free(AttachPacked(block));
  return FR_SUCCESS;
}

// Works like ReadBmp on bytes in memory, but shows no warning: a picture over the size limit is
// reported as FR_OUT_OF_MEMORY.
FileResult CDib::ReadBmpMemory(const std::uint8_t* data, std::size_t size) {
  BmpMemorySource in(data, size);
  std::uint8_t* block = nullptr;
  const FileResult r = ReadBmpFrom(in, block);
  if (r == FR_CANCELLED) return FR_OUT_OF_MEMORY;
  if (r != FR_SUCCESS) return r;
  std::free(AttachPacked(block));
  return FR_SUCCESS;
}

FileResult CDib::WriteBmp(const char* path) const {
  if (!m_block) return FR_WRITE_FAILED;
  // The rows are written straight from the block below, so rows still waiting to be decoded have
  // to be filled in first.
  DecodeAllRows();
  const std::int64_t packed = CalcPackedSize(*Header());
  const std::uint32_t offset = 14 + 40 + 4 * ColorCount();
  std::uint8_t file[14] = {'B', 'M'};
  BmpPut32(file + 2, static_cast<std::uint32_t>(offset + static_cast<std::int64_t>(Stride()) * Height()));
  BmpPut32(file + 10, offset);
  // Every failure from here on returns before Commit, so the writer is asked to complete the file
  // only after the header, table and rows have all been written.
  vn::AtomicFileWriter out(path);
  if (!out.File()) return FR_CANNOT_OPEN;
  if (std::fwrite(file, 1, sizeof file, out.File()) != sizeof file) return FR_WRITE_FAILED;
  // The header as this class writes it, whatever the block came with.
  DibHeader header = *Header();
  header.sizeImage = static_cast<std::uint32_t>(static_cast<std::int64_t>(Stride()) * Height());
  if (std::fwrite(&header, 1, 40, out.File()) != 40) return FR_WRITE_FAILED;
  const std::size_t rest = static_cast<std::size_t>(packed - 40);
  if (std::fwrite(m_block + 40, 1, rest, out.File()) != rest) return FR_WRITE_FAILED;
  return out.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}

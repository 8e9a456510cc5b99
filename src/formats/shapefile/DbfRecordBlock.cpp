/*
 * Packs the counts and field definitions of copied DBF rows into a flat byte block and reads such
 * a block back as a checked view. The writers fill only the header or one definition; placing the
 * definitions and adding the row bytes is left to the caller. The parser first proves the buffer
 * long enough for its counts, then checks the definitions in order, and sets the view's counts and
 * pointers only at the end. The clipboard functions carry the block as plain bytes and do not
 * parse it.
 */
#include "formats/shapefile/DbfRecordBlock.h"

#include <cstring>

#include "platform/Clipboard.h"

namespace {

// Each byte is widened to unsigned before shifting, since a top byte of 128 or more would not fit
// a signed int shifted by 24. Bytes 28 01 00 00 (hex) give 40 + 256 = 296.
std::int32_t DbfBlockInt(const std::uint8_t* p) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
                                   static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24);
}

void DbfPutBlockInt(std::uint8_t* p, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
  p[2] = static_cast<std::uint8_t>(v >> 16);
  p[3] = static_cast<std::uint8_t>(v >> 24);
}

// One definition of a block, checked on its own; false when it cannot describe a field.
bool ReadDbfBlockField(const std::uint8_t* p, DbfFieldDef& def) {
  // Both names are later read as C strings, so each needs its NUL inside its own area before
  // SetName and SetJoinedFile see it.
  if (std::memchr(p, 0, 11) == nullptr || std::memchr(p + 36, 0, 260) == nullptr) return false;
  def.SetName(reinterpret_cast<const char*>(p));
  def.type = DbfBlockInt(p + 12);
  def.length = DbfBlockInt(p + 16);
  def.decimals = DbfBlockInt(p + 20);
  def.kind = DbfBlockInt(p + 24);
  def.width = DbfBlockInt(p + 28);
  def.offset = DbfBlockInt(p + 32);
  def.SetJoinedFile(reinterpret_cast<const char*>(p + 36));
  // Letters, lengths and decimals are single bytes in a ".dbf".
  if (def.type < 0 || def.type > 255 || def.length < 0 || def.length > 255 || def.decimals < 0 || def.decimals > 255) {
    return false;
  }
  if (def.kind != DBF_TEXT && def.kind != DBF_INTEGER && def.kind != DBF_REAL) return false;
  // SetWidthFromKind replaces the width, so the stored one is kept aside for the comparison.
  const int expected = def.width;
  def.SetWidthFromKind();
  return def.width == expected;
}

}  // namespace

void WriteDbfBlockHeader(std::uint8_t* block, int records, int fieldCount, int recordLength) {
  std::memset(block, 0, kDbfBlockHeaderSize);
  DbfPutBlockInt(block + 8, records);
  DbfPutBlockInt(block + 12, records);
  DbfPutBlockInt(block + 16, fieldCount);
  DbfPutBlockInt(block + 20, recordLength);
}

void WriteDbfBlockField(const DbfFieldDef& def, std::uint8_t* out) {
  // Clearing first gives the bytes that no value covers a fixed content, which comparing
  // definitions byte by byte relies on.
  std::memset(out, 0, kDbfBlockFieldSize);
  std::memcpy(out, def.name, sizeof def.name);
  DbfPutBlockInt(out + 12, def.type);
  DbfPutBlockInt(out + 16, def.length);
  DbfPutBlockInt(out + 20, def.decimals);
  DbfPutBlockInt(out + 24, def.kind);
  DbfPutBlockInt(out + 28, def.width);
  DbfPutBlockInt(out + 32, def.offset);
  std::memcpy(out + 36, def.joinedFile, sizeof def.joinedFile);
}

bool ParseDbfRecordBlock(const void* bytes, std::size_t size, DbfRecordBlockView& view) {
  view = DbfRecordBlockView();
  if (!bytes || size < kDbfBlockHeaderSize) return false;
  const auto* b = static_cast<const std::uint8_t*>(bytes);
  const std::int32_t n = DbfBlockInt(b + 8);
  const std::int32_t f = DbfBlockInt(b + 16);
  const std::int32_t len = DbfBlockInt(b + 20);
  if (n < 0 || f < 0 || len < 0) return false;
  // Rows of no bytes cannot be checked against anything.
  if (n > 0 && len == 0) return false;
  // Two fields and three records of 12 bytes need 40 + 592 + 36 = 668 bytes. A longer buffer is
  // accepted. The check comes before the resize, so the field count is already bounded by the real
  // data.
  const std::uint64_t need = kDbfBlockHeaderSize + kDbfBlockFieldSize * static_cast<std::uint64_t>(f) +
                             static_cast<std::uint64_t>(len) * static_cast<std::uint64_t>(n);
  if (need > size) return false;
  view.fields.resize(static_cast<std::size_t>(f));
  std::int64_t offset = 0;
  for (std::int32_t i = 0; i < f; ++i) {
    DbfFieldDef& def = view.fields[static_cast<std::size_t>(i)];
    if (!ReadDbfBlockField(b + kDbfBlockHeaderSize + kDbfBlockFieldSize * static_cast<std::size_t>(i), def)) {
      view.fields.clear();
      return false;
    }
    // Each field must start where the previous one ended: widths 4 and 8 require offsets 0 and 4
    // and a record length of 12.
    if (def.offset != offset) {
      view.fields.clear();
      return false;
    }
    offset += def.width;
  }
  if (offset != len) {
    view.fields.clear();
    return false;
  }
  view.records = n;
  view.fieldCount = f;
  view.recordLength = len;
  // Both pointers lead into the caller's buffer, so the view is usable only while that buffer
  // stays alive and unmoved; the fields are copies.
  view.fieldBytes = b + kDbfBlockHeaderSize;
  view.recordBytes = view.fieldBytes + kDbfBlockFieldSize * static_cast<std::size_t>(f);
  return true;
}

unsigned DbfClipboardFormat() {
  static const unsigned format = vn::RegisterClipboardFormat("SHP_DBF");
  return format;
}

bool SetDbfClipboardBlock(const std::vector<std::uint8_t>& block) {
  return vn::SetClipboardBlock(DbfClipboardFormat(), block.data(), block.size());
}

std::vector<std::uint8_t> GetDbfClipboardBlock() { return vn::GetClipboardBlock(DbfClipboardFormat()); }

#pragma once
// The flat image in which copied DBF rows travel: the record copy of the DBF list on the clipboard (format
// "SHP_DBF") and the rows the Shapefile-backed user layer keeps with its copied features. Little-endian:
//   0 reserved (8), 8 record count n, 12 capacity (written as n), 16 field count f, 20 record length L,
//   24 reserved (16), 40 f field definitions of 296 bytes, then n record buffers of L bytes.
// A field definition: 0 name (11, NUL-padded), 11 zero, 12 type letter, 16 length, 20 decimals, 24 kind,
// 28 width, 32 offset, 36 joined file name (260, NUL-padded). Two tables have the same fields when their
// field counts, record lengths and definition bytes are equal.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "formats/shapefile/DbfField.h"

inline constexpr std::size_t kDbfBlockHeaderSize = 40;
inline constexpr std::size_t kDbfBlockFieldSize = 296;

void WriteDbfBlockHeader(std::uint8_t* block, int records, int fieldCount, int recordLength);
void WriteDbfBlockField(const DbfFieldDef& def, std::uint8_t* out);

// A block checked against the bytes that hold it.
struct DbfRecordBlockView {
  int records = 0;
  int fieldCount = 0;
  int recordLength = 0;
  const std::uint8_t* fieldBytes = nullptr;  // fieldCount x 296
  const std::uint8_t* recordBytes = nullptr; // records x recordLength
  std::vector<DbfFieldDef> fields;
};

// False for a block that cannot be used: shorter than its counts say (64-bit arithmetic), a kind other than
// text, integer or real, a width that does not match its kind and length, offsets that leave gaps or
// overlap, widths that do not add up to the record length, unterminated names, or rows of no bytes.
bool ParseDbfRecordBlock(const void* bytes, std::size_t size, DbfRecordBlockView& view);

// The clipboard format of copied rows ("SHP_DBF", a private MIME type).
unsigned DbfClipboardFormat();
bool SetDbfClipboardBlock(const std::vector<std::uint8_t>& block);
// The rows on the clipboard; empty when there are none.
std::vector<std::uint8_t> GetDbfClipboardBlock();

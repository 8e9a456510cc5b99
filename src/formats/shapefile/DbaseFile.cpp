// Reading and writing dBase III ".dbf" files: a 32-byte header, 32-byte field descriptors ended by 0x0D,
// fixed-length records that begin with a flag byte (' ' live, '*' deleted), and 0x1A after the last.
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include "formats/shapefile/Dbase.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"

namespace {

struct DbfFileCloser {
  // Runs on whichever return path ReadDbf takes; unique_ptr skips it for a null handle, so a file
  // that did not open is never passed to fclose.
  void operator()(FILE* f) const { std::fclose(f); }
};

// Assembles the value low byte first, so the result does not depend on the host's byte order. Each
// byte is widened to unsigned before its shift, because p[3] << 24 on a plain int could run into
// the sign bit.
std::uint32_t DbfU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

std::uint32_t DbfU16(const std::uint8_t* p) { return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8; }

// Records are read and written in slices of about this many bytes.
constexpr std::size_t kDbfIoSlice = 1 << 20;

// The language driver byte of Japanese Shift-JIS (code page 932).
constexpr std::uint8_t kDbfLanguageShiftJis = 0x13;

// The largest header and record length a ".dbf" header can state.
constexpr std::int64_t kDbfMaxHeaderField = 0xFFFF;

}  // namespace

// Everything is built in a local table and moved into this object on the last step, so any failure
// leaves the current contents as they were. An expectedRecords of -1 accepts any count.
FileResult Dbase::ReadDbf(const char* path, int expectedRecords) {
  std::unique_ptr<FILE, DbfFileCloser> file(path ? vn::OpenFile(path, "rb") : nullptr);
  if (!file) return FR_CANNOT_OPEN;
  struct stat st {};
  if (::fstat(::fileno(file.get()), &st) != 0) return FR_CANNOT_OPEN;
  // Anything but a regular file counts as size 0, so the size check below refuses it as soon as
  // its header claims a record.
  const std::int64_t fileSize = S_ISREG(st.st_mode) ? static_cast<std::int64_t>(st.st_size) : 0;

  std::uint8_t header[32];
  if (std::fread(header, 1, sizeof header, file.get()) != sizeof header) return FR_UNSUPPORTED_FORMAT;
  const std::uint32_t n = DbfU32(header + 4);
  const std::uint32_t headerLength = DbfU16(header + 8);
  const std::uint32_t fileRecordLength = DbfU16(header + 10);
  // 64 is the header plus one descriptor, the least that can define a field.
  if (headerLength < 64 || fileRecordLength == 0) {
    // The handle is released before the warning is shown.
    file.reset();
    ShowWarning("%s\n\nフィールド定義がありません。\n"_sj, path);
    return FR_CANCELLED;
  }
  // The descriptor area and its 0x0D terminator; an even count cannot be whole descriptors plus one byte.
  std::size_t areaLength = headerLength - 32;
  // A header length that leaves out the terminator is accepted: 64 gives an area of 32, raised to
  // 33, which is one descriptor plus 0x0D.
  if (areaLength % 2 == 0) ++areaLength;
  // Compared in 64 bits, so a count above INT_MAX cannot wrap round to equal a negative
  // expectation.
  if (expectedRecords != -1 && static_cast<std::int64_t>(n) != expectedRecords) return FR_UNSUPPORTED_FORMAT;
  std::vector<std::uint8_t> area(areaLength);
  if (std::fread(area.data(), 1, areaLength, file.get()) != areaLength || area.back() != 0x0D) {
    return FR_UNSUPPORTED_FORMAT;
  }

  Dbase table;
  const std::size_t fieldCount = (areaLength - 1) / kDbfDescriptorSize;
  table.m_fields.resize(fieldCount);
  std::int64_t fieldBytes = 1;  // the flag byte
  // Offsets in memory differ from those in the file, since the flag is kept apart in m_marks and
  // numbers are stored in binary. Text of 10, an integer of 5 and a real of 12 characters take
  // 1+10+5+12 = 28 bytes in the file, but sit at offsets 0, 10 and 14 of a 22-byte record.
  int offset = 0;
  for (std::size_t i = 0; i < fieldCount; ++i) {
    DbfFieldDef& f = table.m_fields[i];
    f.FromDescriptor(&area[i * kDbfDescriptorSize]);
    f.offset = offset;
    offset += f.width;
    fieldBytes += f.length;
  }
  table.m_nRecordLength = offset;
  // Fields that reach past the stated record length would be read from the next record.
  if (fieldBytes > static_cast<std::int64_t>(fileRecordLength)) return FR_DAMAGED;
  // A count the file cannot hold: every record needs its bytes after the header.
  const std::int64_t dataBytes = fileSize - 32 - static_cast<std::int64_t>(areaLength);
  // A 32-bit count times a 16-bit length fits easily in 64 bits. The final 0x1A is not counted, so
  // a file that lacks it still loads.
  const std::int64_t need = static_cast<std::int64_t>(n) * static_cast<std::int64_t>(fileRecordLength);
  if (need > std::max<std::int64_t>(dataBytes, 0)) return FR_DAMAGED;
  // Record numbers are ints that start at 1, so the count must leave room for a loop to step one
  // past the last.
  if (n > static_cast<std::uint32_t>(INT_MAX - 1)) return FR_UNSUPPORTED_FORMAT;

  const std::size_t count = n;
  const std::size_t memLength = static_cast<std::size_t>(table.m_nRecordLength);
  const std::size_t recLength = fileRecordLength;
  // The sizes are bounded by the file's own, which may still be more than this machine can hold.
  try {
    table.m_marks.assign(count, ' ');
    table.m_data.assign(count * memLength, 0);
  } catch (const std::bad_alloc&) {
    return FR_OUT_OF_MEMORY;
  }
  // Slices hold whole records, so none straddles two reads: at 100 bytes a record, 10485 records
  // are read at a time.
  const std::size_t perSlice = std::max<std::size_t>(1, kDbfIoSlice / recLength);
  std::vector<std::uint8_t> slice(std::min(count, perSlice) * recLength);
  for (std::size_t first = 0; first < count; first += perSlice) {
    const std::size_t k = std::min(perSlice, count - first);
    if (std::fread(slice.data(), recLength, k, file.get()) != k) return FR_DAMAGED;
    for (std::size_t j = 0; j < k; ++j) {
      const std::uint8_t* src = &slice[j * recLength];
      // Any other flag byte means that the records do not lie where the header says.
      if (src[0] != ' ' && src[0] != '*') return FR_UNSUPPORTED_FORMAT;
      table.m_marks[first + j] = static_cast<char>(src[0]);
      std::uint8_t* dst = table.Record(static_cast<int>(first + j + 1));
      std::size_t at = 1;
      // The source advances by the length in the file while ParseText writes at f.offset. Bytes
      // after the last field are skipped, because src is computed from the stated record length.
      for (const DbfFieldDef& f : table.m_fields) {
        f.ParseText(dst, reinterpret_cast<const char*>(src + at), static_cast<std::size_t>(f.length));
        at += static_cast<std::size_t>(f.length);
      }
    }
  }
  *this = std::move(table);
  return FR_SUCCESS;
}

// Commit is reached only when the whole table was written without error; number overflows count as
// success and are committed too.
FileResult Dbase::WriteDbf(const char* path, const std::vector<int>& records) const {
  vn::AtomicFileWriter writer(path);
  if (!writer.File()) return FR_CANNOT_OPEN;
  const FileResult result = WriteDbf(writer.File(), path, records);
  if (result != FR_SUCCESS) return result;
  return writer.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}

// Writes to a file the caller has opened and still has to close. The path serves only the warning
// text, and utf8 changes only the language driver byte: text goes out as the bytes that are
// stored.
FileResult Dbase::WriteDbf(FILE* f, const char* path, const std::vector<int>& records, bool utf8) const {
  std::int64_t recordBytes = 1;
  for (const DbfFieldDef& f : m_fields) {
    // Each of these values becomes a single byte of the descriptor, so anything outside 0 to 255
    // would be stored as another value.
    if (f.length < 0 || f.length > 255 || f.decimals < 0 || f.decimals > 255 || f.type < 0 || f.type > 255) {
      return FR_UNSUPPORTED_FORMAT;
    }
    recordBytes += f.length;
  }
  // 32 for the header, 32 for each field and 1 for the terminator; the 16-bit limit therefore
  // allows 2046 fields.
  const std::int64_t headerBytes = 32 * static_cast<std::int64_t>(m_fields.size()) + 33;
  if (headerBytes > kDbfMaxHeaderField || recordBytes > kDbfMaxHeaderField) return FR_UNSUPPORTED_FORMAT;

  if (!f) return FR_CANNOT_OPEN;

  // The header states the count ahead of the records, so they are counted first, with the same
  // test the writing loop uses. A number listed twice is counted and written twice.
  std::uint32_t written = 0;
  for (int r : records) written += IsValidRecord(r) ? 1 : 0;
  std::string out;
  const std::int64_t total = headerBytes + static_cast<std::int64_t>(written) * recordBytes + 1;
  out.reserve(static_cast<std::size_t>(std::min<std::int64_t>(total, static_cast<std::int64_t>(kDbfIoSlice) + recordBytes)));
  const std::time_t now = std::time(nullptr);
  std::tm local {};
  localtime_r(&now, &local);
  std::uint8_t header[32] = {};
  header[0] = 3;
  // tm_year counts from 1900, so 2024 is stored as 124; tm_mon counts from 0, hence the added 1.
  header[1] = static_cast<std::uint8_t>(local.tm_year);
  header[2] = static_cast<std::uint8_t>(local.tm_mon + 1);
  header[3] = static_cast<std::uint8_t>(local.tm_mday);
  // Low byte first, as DbfU32 reads it: 1000 becomes E8 03 00 00.
  for (int i = 0; i < 4; ++i) header[4 + i] = static_cast<std::uint8_t>(written >> (8 * i));
  header[8] = static_cast<std::uint8_t>(headerBytes);
  header[9] = static_cast<std::uint8_t>(headerBytes >> 8);
  header[10] = static_cast<std::uint8_t>(recordBytes);
  header[11] = static_cast<std::uint8_t>(recordBytes >> 8);
  header[29] = utf8 ? 0 : kDbfLanguageShiftJis;
  out.append(reinterpret_cast<const char*>(header), sizeof header);
  for (const DbfFieldDef& d : m_fields) {
    char desc[kDbfDescriptorSize] = {};
    // Byte 10 of the descriptor stays zero, which ends a name of full length.
    std::memcpy(desc, d.name, 10);
    desc[11] = static_cast<char>(d.type);
    desc[16] = static_cast<char>(d.length);
    desc[17] = static_cast<char>(d.decimals);
    out.append(desc, sizeof desc);
  }
  out.push_back('\x0D');

  bool ok = true;
  int overflowField = -1, overflowRecord = 0, overflows = 0;
  for (int r : records) {
    if (!IsValidRecord(r)) continue;
    out.push_back(m_marks[static_cast<std::size_t>(r - 1)]);
    const std::uint8_t* rec = Record(r);
    for (std::size_t i = 0; i < m_fields.size(); ++i) {
      // FormatFixed appends exactly the field's length even on overflow, so later fields stay in
      // their columns and writing goes on.
      if (m_fields[i].FormatFixed(rec, out)) continue;
      if (overflows++ == 0) {
        overflowField = static_cast<int>(i);
        overflowRecord = r;
      }
    }
    if (out.size() >= kDbfIoSlice) {
      ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
      out.clear();
      if (!ok) break;
    }
  }
  // Added after the last flush, so the closing fwrite always has at least this byte to send.
  out.push_back('\x1A');
  ok = ok && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  if (!ok) return FR_WRITE_FAILED;
  // Reported once after the data is written, naming the first overflow and the number of further
  // values: three overflows show one place and a 2.
  if (overflows > 0) {
    const DbfFieldDef& d = m_fields[static_cast<std::size_t>(overflowField)];
    std::string text = FormatMessageText(
        "%s\n\nフィールド %s の数値が桁数( %d )に収まらないため、* で埋めました。\nレコード: %d"_sj, path, d.name,
        d.length, overflowRecord);
    if (overflows > 1) text += FormatMessageText("\n（ほかに %d 件）"_sj, overflows - 1);
    // Passed as an argument because a path or field name may itself contain a percent sign.
    ShowWarning("%s", text.c_str());
  }
  return FR_SUCCESS;
}

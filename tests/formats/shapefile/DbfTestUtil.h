#pragma once
// Building small dBase tables and ".dbf" byte images for the tests.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/shapefile/Dbase.h"

namespace dbftest {

inline DbfFieldDef Def(const char* name, char type, int length, int decimals = 0) {
  DbfFieldDef d;
  d.SetName(name);
  d.type = type;
  d.length = length;
  d.decimals = decimals;
  d.DeriveKind();
  return d;
}

// The display text of a value, "<none>" for a bad number.
inline std::string Text(const Dbase& t, int record, int field) { return t.GetText(record, field).value_or("<none>"); }

// A table of these fields with n empty records.
inline void Make(Dbase& t, const std::vector<DbfFieldDef>& defs, int n) {
  t.RedefineFields(defs, {});
  t.AppendEmptyRecords(n);
}

inline std::string Le32(std::uint32_t v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

inline std::string Le16(std::uint32_t v) {
  std::string s(2, '\0');
  s[0] = static_cast<char>(v);
  s[1] = static_cast<char>(v >> 8);
  return s;
}

// A 32-byte header: version 3, a fixed date, n records, header length h, record length r.
inline std::string Header(std::uint32_t n, std::uint32_t h, std::uint32_t r) {
  return std::string("\x03\x7D\x01\x02", 4) + Le32(n) + Le16(h) + Le16(r) + std::string(20, '\0');
}

inline std::string Descriptor(const std::string& name, char type, int length, int decimals = 0) {
  std::string d(32, '\0');
  d.replace(0, name.size(), name);
  d[11] = type;
  d[16] = static_cast<char>(length);
  d[17] = static_cast<char>(decimals);
  return d;
}

// A whole file: descriptors, 0x0D, the records (each given with its flag byte), 0x1A.
inline std::string File(const std::vector<std::string>& descriptors, const std::vector<std::string>& records,
                        std::uint32_t recordLength) {
  std::string bytes = Header(static_cast<std::uint32_t>(records.size()),
                             static_cast<std::uint32_t>(32 * descriptors.size() + 33), recordLength);
  for (const std::string& d : descriptors) bytes += d;
  bytes += '\x0D';
  for (const std::string& r : records) bytes += r;
  bytes += '\x1A';
  return bytes;
}

}  // namespace dbftest

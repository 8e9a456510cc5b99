/*
 * Keeps a table of sheet codes and CP932 names, sorted by code, behind a shared pointer that a
 * mutex guards. A lookup copies the pointer under the lock and bisects outside it. Parsing builds
 * a complete new table aside and swaps it in only after each line has passed; loading reads a file
 * and hands its bytes to the parser, and a reset swaps in the built-in rows alone. A table is not
 * changed once it is in the slot.
 */
#include "geodesy/SheetNames25000.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Sjis.h"
#include "util/FileBytes.h"
#include "util/text/TFile.h"

namespace {

struct SheetNameRow {
  std::int32_t code;
  std::string name;  // CP932
};

using SheetNameTable = std::vector<SheetNameRow>;

// The mesh system has at most 100 x 100 first-level codes of 64 second-level cells each.
constexpr std::size_t kSheetNameMaxRows = 640000;
// Counted in CP932 after any conversion, so 31 double-byte characters fit.
constexpr std::size_t kSheetNameMaxBytes = 63;

// The rows known without the file: both ends of the index and two in between.
SheetNameTable BuiltInSheetNames() {
  // Keep these in ascending code order without duplicates: the first table and the reset table use
  // them unsorted, and the bisection in FindSheetName25000 depends on that order.
  const struct {
    std::int32_t code;
    const char* utf8;
  } rows[] = {{303650, "沖ノ鳥島"}, {362257, "与那国島"}, {503472, "阿波寄井"}, {503473, "阿波三溪"},
              {684827, "ラッキベツ岬"}};
  SheetNameTable table;
  for (const auto& r : rows) table.push_back(SheetNameRow{r.code, vn::Utf8ToSjis(r.utf8)});
  return table;
}

std::mutex& SheetNameMutex() {
  static std::mutex m;
  return m;
}

// Callers hold SheetNameMutex while they read or replace the slot. It starts with the built-in
// table and is never set to null, so the lookup dereferences it unchecked.
std::shared_ptr<const SheetNameTable>& SheetNameSlot() {
  static std::shared_ptr<const SheetNameTable> slot = std::make_shared<const SheetNameTable>(BuiltInSheetNames());
  return slot;
}

// Six digits: latitude band, longitude band, then row and column 0-7 of the second-level mesh.
bool ParseSheetCode(std::string_view text, std::int32_t& code) {
  if (text.size() != 6) return false;
  code = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    code = code * 10 + (c - '0');
  }
  // 503477 passes; 503478 and 503480 fail, since a mesh row or column ends at 7.
  return text[4] <= '7' && text[5] <= '7';
}

// Cutting single bytes cannot split a double-byte character: CP932 trail bytes start at 0x40,
// above the space, tab and CR. Dropping the CR at the end is what makes CR LF lines work.
std::string_view TrimSheetField(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

}  // namespace

const char* FindSheetName25000(int code) {
  // This copy keeps the table alive during the search even if another thread swaps in a new one.
  std::shared_ptr<const SheetNameTable> table;
  {
    std::lock_guard<std::mutex> lock(SheetNameMutex());
    table = SheetNameSlot();
  }
  int low = 0, high = static_cast<int>(table->size()) - 1;
  while (low <= high) {
    // With the five built-in rows, 503473 is compared with row 2 (503472), then found at row 3;
    // 400000 tries rows 2, 0 and 1 and ends with low 2 above high 1, giving null.
    const int middle = low + (high - low) / 2;
    const SheetNameRow& row = (*table)[static_cast<std::size_t>(middle)];
    if (row.code == code) return row.name.c_str();
    if (code < row.code) {
      high = middle - 1;
    } else {
      low = middle + 1;
    }
  }
  return nullptr;
}

FileResult ParseSheetNames25000(std::string_view bytes) {
  // Declared out here because `bytes` becomes a view of it for the rest of the parse.
  std::string converted;
  const bool bom = bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF";
  if (bom) bytes.remove_prefix(3);
  if (IsMultiByteUtf8(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size())) {
    if (!vn::Utf8ToSjis(bytes, converted)) return FR_DAMAGED;
    bytes = converted;
  } else if (bom && std::any_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; })) {
    // Marked as UTF-8 but not UTF-8.
    return FR_DAMAGED;
  }
  // 0x1A ends a text file made on Windows.
  if (const std::size_t eof = bytes.find('\x1a'); eof != std::string_view::npos) bytes = bytes.substr(0, eof);

  SheetNameTable rows;
  while (!bytes.empty()) {
    const std::size_t lf = bytes.find('\n');
    const std::string_view line = TrimSheetField(bytes.substr(0, lf));
    // The last line may lack its LF; adding 1 to npos would wrap to 0 and the loop would never
    // end.
    bytes.remove_prefix(lf == std::string_view::npos ? bytes.size() : lf + 1);
    if (line.empty()) continue;
    // Just the first comma separates, so "503472,A,B" yields the name "A,B".
    const std::size_t comma = line.find(',');
    if (comma == std::string_view::npos) return FR_DAMAGED;
    std::int32_t code = 0;
    const std::string_view name = TrimSheetField(line.substr(comma + 1));
    if (!ParseSheetCode(TrimSheetField(line.substr(0, comma)), code) || name.empty() ||
        name.size() > kSheetNameMaxBytes || rows.size() >= kSheetNameMaxRows ||
        std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; })) {
      return FR_DAMAGED;
    }
    rows.push_back(SheetNameRow{code, std::string(name)});
  }

  // File rows first, so that a stable sort and unique keep them over a built-in row of the same code.
  SheetNameTable builtIn = BuiltInSheetNames();
  rows.insert(rows.end(), std::make_move_iterator(builtIn.begin()), std::make_move_iterator(builtIn.end()));
  std::stable_sort(rows.begin(), rows.end(), [](const SheetNameRow& a, const SheetNameRow& b) { return a.code < b.code; });
  // Among file lines with the same code, the first one wins.
  rows.erase(std::unique(rows.begin(), rows.end(),
                         [](const SheetNameRow& a, const SheetNameRow& b) { return a.code == b.code; }),
             rows.end());
  // Built before the lock is taken, so lookups are not held up by the copying.
  auto table = std::make_shared<const SheetNameTable>(std::move(rows));
  std::lock_guard<std::mutex> lock(SheetNameMutex());
  SheetNameSlot() = std::move(table);
  return FR_SUCCESS;
}

FileResult LoadSheetNames25000(const char* path) {
  std::string bytes;
  const FileResult r = ReadWholeFile(path, bytes);
  if (r != FR_SUCCESS) return r;
  return ParseSheetNames25000(bytes);
}

void ResetSheetNames25000() {
  auto table = std::make_shared<const SheetNameTable>(BuiltInSheetNames());
  std::lock_guard<std::mutex> lock(SheetNameMutex());
  SheetNameSlot() = std::move(table);
}

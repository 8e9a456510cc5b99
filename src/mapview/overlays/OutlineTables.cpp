/*
 * Reads, checks and writes the binary outline tables and keeps the current set in one process-wide
 * slot. The parser fills a local OutlineTables from a byte cursor and hands it over only after the
 * last check, so a damaged file never yields half a table. Loading goes from file to bytes to
 * parsed tables to slot, and the slot is swapped and read under a mutex. Readers get a shared
 * pointer, so a later load does not disturb tables that are already in use.
 */
#include "mapview/overlays/OutlineTables.h"

#include <cstring>
#include <mutex>

#include "geodesy/MeshTables.h"
#include "geodesy/SheetNames25000.h"
#include "platform/files/FileSys.h"
#include "util/FileBytes.h"

namespace {

constexpr char kOutlineMagic[8] = {'V', 'N', 'O', 'U', 'T', 'L', 'N', '1'};
constexpr std::uint32_t kOutlineMaxArcs = 32767;  // references are 16-bit
// Together the four limits keep the size sum in ParseOutlineTables at 136,544,251 bytes or less,
// so it cannot overflow size_t.
constexpr std::uint32_t kOutlineMaxPoints = 16u << 20;
constexpr std::uint32_t kOutlineMaxAreas = 65535;
constexpr std::uint32_t kOutlineMaxRefs = 1u << 20;

// Little-endian cursor that starts at byte 8, just behind the magic. The reads do not check
// bounds: call Has first for the bytes about to be read. That also keeps m_pos within the size, so
// the subtraction in Has cannot wrap.
class OutlineByteReader {
 public:
  explicit OutlineByteReader(std::string_view bytes) : m_bytes(bytes) {}
  bool Has(std::size_t n) const { return m_bytes.size() - m_pos >= n; }
  std::uint32_t U32() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(Byte()) << (8 * i);
    return v;
  }
  std::uint16_t U16() {
    // The low byte needs its own statement, because the operands of | have no fixed order of
    // evaluation and both move the cursor.
    const std::uint16_t lo = Byte();
    return static_cast<std::uint16_t>(lo | Byte() << 8);
  }
  std::uint8_t Byte() { return static_cast<std::uint8_t>(m_bytes[m_pos++]); }
  std::string_view Take(std::size_t n) {
    std::string_view s = m_bytes.substr(m_pos, n);
    m_pos += n;
    return s;
  }
  bool AtEnd() const { return m_pos == m_bytes.size(); }

 private:
  std::string_view m_bytes;
  std::size_t m_pos = 8;
};

void AppendOutlineLe(std::string& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::mutex& OutlineMutex() {
  static std::mutex m;
  return m;
}

// Starts with an empty table, so readers get a valid pointer before anything is loaded. Hold
// OutlineMutex while using the reference.
std::shared_ptr<const OutlineTables>& OutlineSlot() {
  static std::shared_ptr<const OutlineTables> slot = std::make_shared<const OutlineTables>();
  return slot;
}

}  // namespace

FileResult ParseOutlineTables(std::string_view bytes, OutlineTables& out) {
  // 24 bytes are the 8 of the magic and four 32-bit counts.
  if (bytes.size() < 24 || std::memcmp(bytes.data(), kOutlineMagic, sizeof kOutlineMagic) != 0) return FR_DAMAGED;
  OutlineByteReader in(bytes);
  const std::uint32_t arcs = in.U32(), points = in.U32(), areas = in.U32(), refs = in.U32();
  if (arcs > kOutlineMaxArcs || points > kOutlineMaxPoints || areas > kOutlineMaxAreas || refs > kOutlineMaxRefs) {
    return FR_DAMAGED;
  }
  // Fixed parts first, so that a short file is refused before anything is sized by its counts.
  if (!in.Has(std::size_t{arcs} * 3 + std::size_t{points} * 8 + std::size_t{areas} * 2 + std::size_t{refs} * 2)) {
    return FR_DAMAGED;
  }
  OutlineTables t;
  t.kinds.resize(arcs);
  for (std::int8_t& k : t.kinds) k = static_cast<std::int8_t>(in.Byte());
  t.counts.resize(arcs);
  std::uint64_t total = 0;
  for (std::int16_t& c : t.counts) {
    c = static_cast<std::int16_t>(in.U16());
    // A stored count of 32768 or more turns negative in the cast and is refused here too.
    if (c < 2) return FR_DAMAGED;
    total += static_cast<std::uint64_t>(c);
  }
  if (total != points) return FR_DAMAGED;
  t.points.resize(std::size_t{points} * 2);
  for (std::int32_t& v : t.points) v = static_cast<std::int32_t>(in.U32());
  t.areas.resize(areas);
  std::uint64_t refTotal = 0;
  for (OutlineArea& a : t.areas) {
    // Names vary in length, and the size check above allowed only 2 bytes per area, so each entry
    // is checked again. An area "AB" takes 4 bytes: length 2, the two letters and the reference
    // count.
    if (!in.Has(1)) return FR_DAMAGED;
    const std::uint8_t n = in.Byte();
    if (!in.Has(std::size_t{n} + 1)) return FR_DAMAGED;
    a.name = std::string(in.Take(n));
    a.refCount = in.Byte();
    refTotal += static_cast<std::uint64_t>(a.refCount);
  }
  if (refTotal != refs || !in.Has(std::size_t{refs} * 2)) return FR_DAMAGED;
  t.refs.resize(refs);
  for (std::int16_t& r : t.refs) {
    r = static_cast<std::int16_t>(in.U16());
    // Negating as int turns -32768 into 32768, which is above any permitted arc count. 0 passes,
    // as it ends a ring.
    const int arc = r < 0 ? -r : r;
    if (arc > static_cast<int>(arcs)) return FR_DAMAGED;
  }
  if (!in.AtEnd()) return FR_DAMAGED;
  out = std::move(t);
  return FR_SUCCESS;
}

std::string FormatOutlineTables(const OutlineTables& t) {
  std::string out(kOutlineMagic, sizeof kOutlineMagic);
  AppendOutlineLe(out, static_cast<std::uint32_t>(t.kinds.size()), 4);
  AppendOutlineLe(out, static_cast<std::uint32_t>(t.points.size() / 2), 4);
  AppendOutlineLe(out, static_cast<std::uint32_t>(t.areas.size()), 4);
  AppendOutlineLe(out, static_cast<std::uint32_t>(t.refs.size()), 4);
  for (std::int8_t k : t.kinds) out.push_back(static_cast<char>(k));
  for (std::int16_t c : t.counts) AppendOutlineLe(out, static_cast<std::uint16_t>(c), 2);
  for (std::int32_t v : t.points) AppendOutlineLe(out, static_cast<std::uint32_t>(v), 4);
  for (const OutlineArea& a : t.areas) {
    out.push_back(static_cast<char>(a.name.size()));
    out += a.name;
    out.push_back(static_cast<char>(a.refCount));
  }
  // The unsigned cast keeps the 16-bit pattern: -3 becomes 0xFFFD and is written as FD FF.
  for (std::int16_t r : t.refs) AppendOutlineLe(out, static_cast<std::uint16_t>(r), 2);
  return out;
}

// The slot changes only after a complete parse; on failure the earlier tables stay in place.
FileResult LoadBuiltInOutlineTables(const char* path) {
  std::string bytes;
  FileResult r = ReadWholeFile(path, bytes);
  if (r != FR_SUCCESS) return r;
  auto tables = std::make_shared<OutlineTables>();
  r = ParseOutlineTables(bytes, *tables);
  if (r != FR_SUCCESS) return r;
  SetBuiltInOutlineTables(std::move(tables));
  return FR_SUCCESS;
}

void SetBuiltInOutlineTables(std::shared_ptr<const OutlineTables> tables) {
  std::lock_guard<std::mutex> lock(OutlineMutex());
  // Null stands for "no tables" and is stored as an empty set, so the slot never holds null.
  OutlineSlot() = tables ? std::move(tables) : std::make_shared<const OutlineTables>();
}

std::shared_ptr<const OutlineTables> BuiltInOutlineTables() {
  std::lock_guard<std::mutex> lock(OutlineMutex());
  return OutlineSlot();
}

// A null or empty folder leaves the bare file names, relative to the current directory. The three
// files are handled independently: one that is missing or damaged does not stop the next.
void LoadMapReferenceData(const char* folder) {
  std::string dir = folder ? folder : "";
  if (!dir.empty() && dir.back() != '/') dir += '/';
  const struct {
    const char* name;
    FileResult (*load)(const char*);
  } files[] = {{kOutlineTableFileName, &LoadBuiltInOutlineTables},
               {kMeshTableFileName, &LoadBuiltInMeshTables},
               {kSheetNameFileName, &LoadSheetNames25000}};
  for (const auto& f : files) {
    const std::string path = vn::FindFileNoCase((dir + f.name).c_str());
    if (path.empty()) continue;
    const FileResult r = f.load(path.c_str());
    if (r != FR_SUCCESS) ShowFileError(r, path.c_str());
  }
}

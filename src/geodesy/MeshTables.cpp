/*
 * Converts the mesh tables between their file bytes and memory and holds the set in use. Loading
 * reads the whole file, parses it into a fresh object and swaps that into a mutex-guarded shared
 * slot only on success. Lookups then scan the current set for a code. The packed angle helpers at
 * the end stand apart from that state.
 */
#include "geodesy/MeshTables.h"

#include <cmath>
#include <cstring>
#include <mutex>

#include "util/FileBytes.h"

namespace {

constexpr char kMeshTableMagic[8] = {'V', 'N', 'M', 'E', 'S', 'H', '0', '1'};
// The mesh system has at most 100 x 100 first-level codes of 64 second-level cells each.
constexpr std::uint32_t kMeshTableMaxRecords = 640000;

// Goes through unsigned char because a plain char may be signed, and bytes from 0x80 up would then
// sign-extend into the higher bits.
std::uint32_t MeshTableU32(const char* p) {
  const auto* b = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

void AppendMeshTableU32(std::string& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::mutex& MeshTableMutex() {
  static std::mutex m;
  return m;
}

std::shared_ptr<const MeshTables>& MeshTableSlot() {
  static std::shared_ptr<const MeshTables> slot = std::make_shared<const MeshTables>();
  return slot;
}

// A linear scan, so records need no order; with duplicate codes the first one wins.
const std::int32_t* FindMeshRecord(const std::vector<MeshTableRecord>& table, int code) {
  for (const MeshTableRecord& r : table) {
    if (r.v[MESH_CODE] == code) return r.v;
  }
  return nullptr;
}

}  // namespace

FileResult ParseMeshTables(std::string_view bytes, MeshTables& out) {
  constexpr std::size_t header = sizeof kMeshTableMagic + 12;
  if (bytes.size() < header || std::memcmp(bytes.data(), kMeshTableMagic, sizeof kMeshTableMagic) != 0) {
    return FR_DAMAGED;
  }
  std::uint32_t counts[3];
  for (int i = 0; i < 3; ++i) {
    counts[i] = MeshTableU32(bytes.data() + sizeof kMeshTableMagic + 4 * i);
    // Bounding each count also keeps the size product below from overflowing, even with a 32-bit
    // size_t.
    if (counts[i] > kMeshTableMaxRecords) return FR_DAMAGED;
  }
  const std::size_t records = std::size_t{counts[0]} + counts[1] + counts[2];
  // A record is 9 values of 4 bytes: one record in each table needs 20 + 3 * 36 = 128 bytes. This
  // exact match lets the loops below read without further checks.
  if (bytes.size() != header + records * 36) return FR_DAMAGED;
  MeshTables tables;
  std::vector<MeshTableRecord>* sets[3] = {&tables.first, &tables.sheets50k, &tables.second};
  const char* p = bytes.data() + header;
  for (int s = 0; s < 3; ++s) {
    sets[s]->resize(counts[s]);
    for (MeshTableRecord& r : *sets[s]) {
      for (std::int32_t& v : r.v) {
        v = static_cast<std::int32_t>(MeshTableU32(p));
        p += 4;
      }
    }
  }
  out = std::move(tables);
  return FR_SUCCESS;
}

std::string FormatMeshTables(const MeshTables& tables) {
  std::string out(kMeshTableMagic, sizeof kMeshTableMagic);
  // The table order must match the one in ParseMeshTables, since the file carries no table tags.
  const std::vector<MeshTableRecord>* sets[3] = {&tables.first, &tables.sheets50k, &tables.second};
  for (const auto* s : sets) AppendMeshTableU32(out, static_cast<std::uint32_t>(s->size()));
  for (const auto* s : sets) {
    for (const MeshTableRecord& r : *s) {
      for (std::int32_t v : r.v) AppendMeshTableU32(out, static_cast<std::uint32_t>(v));
    }
  }
  return out;
}

FileResult LoadBuiltInMeshTables(const char* path) {
  std::string bytes;
  FileResult r = ReadWholeFile(path, bytes);
  if (r != FR_SUCCESS) return r;
  auto tables = std::make_shared<MeshTables>();
  r = ParseMeshTables(bytes, *tables);
  if (r != FR_SUCCESS) return r;
  SetBuiltInMeshTables(std::move(tables));
  return FR_SUCCESS;
}

void SetBuiltInMeshTables(std::shared_ptr<const MeshTables> tables) {
  std::lock_guard<std::mutex> lock(MeshTableMutex());
  // Null becomes empty tables, so the slot is never null and BuiltInMeshTables can dereference it.
  MeshTableSlot() = tables ? std::move(tables) : std::make_shared<const MeshTables>();
}

const MeshTables& BuiltInMeshTables() {
  std::lock_guard<std::mutex> lock(MeshTableMutex());
  return *MeshTableSlot();
}

const std::int32_t* FindPrimaryMesh(int code) { return FindMeshRecord(BuiltInMeshTables().first, code); }

const std::int32_t* FindSecondaryMesh(int code) { return FindMeshRecord(BuiltInMeshTables().second, code); }

// Removes the gaps between packed units: 35301500 (35 deg 30 min 15.00 s) less 35 * 640000 and 30
// * 4000 leaves 12781500 hundredths, or 35.50417 degrees. Truncating division keeps this right for
// negative values.
double PackedDmsToDegrees(std::int32_t v) {
  const std::int64_t w = v;
  return static_cast<double>(w - (w / 1000000) * 640000 - ((w % 1000000) / 10000) * 4000) / 360000.0;
}

std::int32_t DegreesToPackedDms(double degrees) {
  const bool negative = degrees < 0.0;
  // Rounding before the split lets carries propagate: 35.9999999 becomes 12960000 hundredths and
  // packs as 36000000, never as 60 seconds.
  const long long hundredths = std::llround(std::fabs(degrees) * 360000.0);
  const long long d = hundredths / 360000;
  const long long m = hundredths / 6000 % 60;
  const long long s = hundredths % 6000;
  const long long packed = d * 1000000 + m * 10000 + s;
  return static_cast<std::int32_t>(negative ? -packed : packed);
}

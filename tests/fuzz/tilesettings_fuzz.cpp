// Tile settings files ("rastile" and "gsimap" lines) read into a family's records. The first byte picks the
// family and which records are in use already; the rest is the file. Whatever is read stays within the free
// records and the limits the dialogs keep, and what was read, written and read again gives the same file.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/TileSettingsFile.h"

namespace {

struct SettingsRecords {
  SettingsRecords(bool gsi, unsigned usedMask) : first(gsi ? kGsiFirstUserLayer : 0) {
    const int count = gsi ? kGsiFirstDemLayer : 20;
    for (int i = 0; i < count; ++i) {
      if (gsi) {
        owned.push_back(std::make_unique<GsimapLayer>(i));
      } else {
        owned.push_back(std::make_unique<OsmLayer>(i, OSM_SOURCE_URL));
      }
      owned.back()->enabled = (usedMask >> (i % 7)) & 1 ? 1 : 0;
      records.push_back(owned.back().get());
    }
  }
  int first;
  std::vector<std::unique_ptr<TileSetRecord>> owned;
  std::vector<TileSetRecord*> records;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  const bool gsi = data[0] & 1;
  const TileSettingsKind kind = gsi ? TileSettingsKind::Gsi : TileSettingsKind::Url;
  SettingsRecords s(gsi, data[0] >> 1);
  std::vector<int> wasUsed;
  for (TileSetRecord* r : s.records) wasUsed.push_back(r->enabled);
  const std::string path = vnfuzz::WriteScratch("tiles.txt", data + 1, size - 1);
  std::vector<int> states(s.records.size(), 0);
  TileSettingsImport result;
  if (LoadTileSettingsFile(path.c_str(), kind, s.records, s.first, states, result) != FR_SUCCESS) return 0;
  std::vector<const TileSetRecord*> read;
  for (std::size_t i = 0; i < s.records.size(); ++i) {
    if (states[i] == 0) continue;
    // Only free records of the list are taken, and each stays taken.
    if (states[i] != 1 || wasUsed[i] || static_cast<int>(i) < s.first || !s.records[i]->enabled) __builtin_trap();
    const RasManager* m = s.records[i]->GetManager();
    if (m->GetTitle().size() > 43 || s.records[i]->cacheFolder.size() > 260) __builtin_trap();
    if (gsi && !IsValidGsiLayerId(static_cast<const GsimapLayer*>(s.records[i])->GetLayerId())) __builtin_trap();
    if (!gsi && !IsHttpTileTemplate(static_cast<const OsmLayer*>(s.records[i])->GetOsmManager()->GetUrlTemplate())) {
      __builtin_trap();
    }
    read.push_back(s.records[i]);
  }
  if (static_cast<int>(read.size()) != result.added) __builtin_trap();
  if (read.empty()) return 0;

  const std::string once = TileSettingsText(kind, read);
  const std::string again = vnfuzz::WriteScratch("again.txt", reinterpret_cast<const std::uint8_t*>(once.data()),
                                                 once.size());
  SettingsRecords fresh(gsi, 0);
  std::vector<int> freshStates(fresh.records.size(), 0);
  TileSettingsImport second;
  if (LoadTileSettingsFile(again.c_str(), kind, fresh.records, fresh.first, freshStates, second) != FR_SUCCESS) {
    __builtin_trap();
  }
  if (second.added != result.added) __builtin_trap();
  std::vector<const TileSetRecord*> readAgain;
  for (std::size_t i = 0; i < fresh.records.size(); ++i) {
    if (freshStates[i]) readAgain.push_back(fresh.records[i]);
  }
  if (TileSettingsText(kind, readAgain) != once) __builtin_trap();
  return 0;
}

#pragma once
// The places of the tile-set records and the elevation handlers of the document.

// The number of tile-set records: 40 GSI map sets, 4 elevation-tile sets, the vector tiles, records 45
// (kind 61) and 46 (kind 60), 20 local tile folders, 20 other tile sources, 10 historical map sets.
inline constexpr int kTileRecordCount = 97;
// Record indexes of the tile-set families.
inline constexpr int kGsimapRecords = 44;        // records 0-43: GSI map sets, then elevation-tile sets
inline constexpr int kVecTileRecord = 44;
inline constexpr int kOsmRecord = 45;            // kind 61
inline constexpr int kLumo50Record = 46;         // kind 60
inline constexpr int kIntraFirstRecord = 47;     // 47-66
inline constexpr int kAutoEtcFirstRecord = 67;   // 67-86
inline constexpr int kKjmapFirstRecord = 87;     // 87-96
inline constexpr int kDemHandlerCount = 13;

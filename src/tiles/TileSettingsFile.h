#pragma once
// The tile settings files through which users exchange the definitions of their own tile layers: text
// lines "key=definition line", "rastile" with the XYZ line of a tile URL, "gsimap" with the GSI line of a
// user GSI layer. Folders are written as stored; logins never.
#include <string>
#include <vector>

#include "util/Messages.h"

class TileSetRecord;

enum class TileSettingsKind { Url, Gsi };

// "rastile" or "gsimap".
const char* TileSettingsKey(TileSettingsKind kind);

// The lines of the records (OsmLayer for Url, GsimapLayer for Gsi; others left out), in order, each
// ending in CR LF.
std::string TileSettingsText(TileSettingsKind kind, const std::vector<const TileSetRecord*>& records);
// Writes them to `path` (CP932) in place of the file only once all is written: FR_SUCCESS, or
// FR_CANNOT_OPEN or FR_WRITE_FAILED with the file as it was.
FileResult SaveTileSettingsFile(const char* path, TileSettingsKind kind,
                                const std::vector<const TileSetRecord*>& records);

struct TileSettingsImport {
  int added = 0;
  // A definition met every slot in use and reading stopped there.
  bool full = false;
};

// Reads the file's definitions of that kind into the slots not in use (enabled 0) from `first` on, in
// order: each definition stored takes its slot (enabled 1, state 1 in `states`, which has a state per
// slot). Skipped like lines that do not parse: lines of another key, titles over 43 bytes, folders over
// 260 bytes, and URL templates not over http or https. FR_SUCCESS, or the file's error with nothing read.
FileResult LoadTileSettingsFile(const char* path, TileSettingsKind kind, const std::vector<TileSetRecord*>& slots,
                                int first, std::vector<int>& states, TileSettingsImport& result);

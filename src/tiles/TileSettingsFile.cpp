/*
 * Turns tile set records into text lines and stores such lines back into free records. Saving
 * builds the whole text in memory before it goes to the writer, and the file is replaced at the
 * commit. Loading takes the file line by line, picks a free slot and lets the record parse the
 * definition after a check of its texts. The kind chooses the key and the record class on both
 * ways, and a record's `enabled` flag is what marks its slot as taken.
 */
#include "tiles/TileSettingsFile.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/AtomicFile.h"
#include "tiles/GsimapLayer.h"
#include "tiles/OsmLayer.h"
#include "util/text/TFile.h"
#include "util/text/TextUtil.h"

namespace {

// A line is read in pieces of at most this many bytes.
constexpr std::size_t kSettingsLineBuffer = 10000;
constexpr std::size_t kImportMaxTitleBytes = 43;
constexpr std::size_t kImportMaxFolderBytes = 260;
constexpr int kSettingsMaxFields = 50;

// Where the definition lines keep the texts the import checks.
struct SettingsLineTexts {
  // Field numbers within a definition line; a negative `url` means that the line has no template
  // to check.
  int folder, title, url;
};
constexpr SettingsLineTexts kUrlLineTexts{18, 19, 20};
constexpr SettingsLineTexts kGsiLineTexts{15, 16, -1};

// Whether a definition fits a slot: what the dialogs could have written.
bool FitsASlot(const std::string& value, const SettingsLineTexts& at) {
  const TileLineFields f(value.c_str(), kSettingsMaxFields);
  if (f.Text(at.title).size() > kImportMaxTitleBytes || f.Text(at.folder).size() > kImportMaxFolderBytes) return false;
  return at.url < 0 || IsHttpTileTemplate(f.Text(at.url));
}

// The record parses the line itself, after the check, so a definition that fails the check leaves
// it untouched. A null slot or a record of the other class gives false. Without a base folder, a
// folder is not resolved against one.
bool ParseSettingsInto(TileSetRecord* record, TileSettingsKind kind, const std::string& value) {
  if (kind == TileSettingsKind::Url) {
    auto* osm = dynamic_cast<OsmLayer*>(record);
    return osm && FitsASlot(value, kUrlLineTexts) && osm->ParseSettingsLine(value.c_str(), nullptr);
  }
  auto* gsi = dynamic_cast<GsimapLayer*>(record);
  return gsi && FitsASlot(value, kGsiLineTexts) && gsi->ParseSettingsLine(value.c_str(), nullptr);
}

}  // namespace

const char* TileSettingsKey(TileSettingsKind kind) { return kind == TileSettingsKind::Url ? "rastile" : "gsimap"; }

std::string TileSettingsText(TileSettingsKind kind, const std::vector<const TileSetRecord*>& records) {
  std::string text;
  for (const TileSetRecord* record : records) {
    std::string line;
    if (kind == TileSettingsKind::Url) {
      if (const auto* osm = dynamic_cast<const OsmLayer*>(record)) line = osm->WriteSettingsLine(nullptr, "rastile");
    } else if (const auto* gsi = dynamic_cast<const GsimapLayer*>(record)) {
      line = gsi->WriteSettingsLine(nullptr, "gsimap");
    }
    if (line.empty()) continue;
    // The record's own line end goes first, so that the text has CR LF and not LF CR LF.
    if (line.back() == '\n') line.pop_back();
    text += line + "\r\n";
  }
  return text;
}

FileResult SaveTileSettingsFile(const char* path, TileSettingsKind kind,
                                const std::vector<const TileSetRecord*>& records) {
  vn::AtomicFileWriter writer(path);
  // Returning before Commit leaves the file at `path` as it was.
  if (!writer.File()) return FR_CANNOT_OPEN;
  const std::string text = TileSettingsText(kind, records);
  if (std::fwrite(text.data(), 1, text.size(), writer.File()) != text.size()) return FR_WRITE_FAILED;
  return writer.Commit() ? FR_SUCCESS : FR_WRITE_FAILED;
}

FileResult LoadTileSettingsFile(const char* path, TileSettingsKind kind, const std::vector<TileSetRecord*>& slots,
                                int first, std::vector<int>& states, TileSettingsImport& result) {
  result = TileSettingsImport{};
  TFile file;
  const FileResult opened = file.Open(path);
  if (opened != FR_SUCCESS) return opened;
  // The list only grows here; states already set for the slots stay.
  if (states.size() < slots.size()) states.resize(slots.size(), 0);
  const char* key = TileSettingsKey(kind);
  auto buffer = std::make_unique<char[]>(kSettingsLineBuffer);
  while (char* line = file.ReadLine(buffer.get(), kSettingsLineBuffer)) {
    char* equals = std::strchr(line, '=');
    if (!equals) continue;
    *equals = '\0';
    // The first "=" has become the end of the key, so later ones, as in a URL with "?a=1", stay in
    // the value. The key is compared without regard to case.
    if (strcasecmp(TrimBlanks(line), key) != 0) continue;
    // The search starts over for every definition, and slots filled by earlier lines are passed
    // over because their `enabled` is 1. A negative `first` means from slot 0.
    std::size_t slot = first < 0 ? 0 : static_cast<std::size_t>(first);
    while (slot < slots.size() && (!slots[slot] || slots[slot]->enabled)) ++slot;
    if (slot >= slots.size()) {
      result.full = true;
      break;
    }
    // A rejected line is not counted and sets no state; reading goes on with the next one.
    if (!ParseSettingsInto(slots[slot], kind, TrimBlanks(equals + 1))) continue;
    // The slot is in use now, whatever the line's own flag said, so the next definition takes another.
    slots[slot]->enabled = 1;
    states[slot] = 1;
    ++result.added;
  }
  return FR_SUCCESS;
}

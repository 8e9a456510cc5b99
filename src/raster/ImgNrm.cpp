// The image placed by extent: construction, name grammars, the relief-sheet index and the layer
// operations. Its loaders are in ImgNrmLoad.cpp, its drawing in ImgNrmDraw.cpp.
#include "raster/ImgNrm.h"

#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "layer/LayerUi.h"
#include "platform/Sjis.h"
#include "util/PathUtil.h"
#include "util/text/Csv.h"
#include "util/text/DateTimeText.h"
#include "util/text/TextUtil.h"
#include "util/text/TFile.h"

namespace {

// The one set of hooks shared by all layers of this class, built at first use so that it exists
// however early SetPropertiesHooks is called.
ImgNrm::PropertiesHooks& PropertiesHookSlot() {
  static ImgNrm::PropertiesHooks hooks;
  return hooks;
}

// The C library's reading of a decimal integer: leading blanks and a sign, digits up to the first other
// character; 0 when none. Saturates instead of overflowing.
long long LeadingInteger(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  long long v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    // From 10^14 on, further digits are passed over without being added, so v stays below 10^15.
    // Such a value is far outside a tile grid, and the range check in ParseGsiTileFileName still
    // turns it down.
    if (v < 100000000000000LL) v = v * 10 + (s[i] - '0');
  }
  return negative ? -v : v;
}

}  // namespace

ImgNrm::ImgNrm() { m_raster.drawBoundary = 0; }

ImgNrm::~ImgNrm() = default;

void ImgNrm::SetPropertiesHooks(PropertiesHooks hooks) { PropertiesHookSlot() = std::move(hooks); }

// Converts extent and corners separately, since both are stored. The test of the coordinate system
// makes a second call harmless; without it, metres would be converted as if they were degrees. The
// pixel scale comes last because it counts pixels per map unit, and the unit has changed.
bool ImgNrm::LatLonToMercator() {
  if (GetCoordSystem() == COORD_MERCATOR) return true;
  SetCoordSystem(COORD_MERCATOR);
  MapRect e = GetExtent();
  WarnBeyondMercatorRange(GetName().c_str(), e);
  LonLatRectToMercator(e);
  SetExtent(e);
  GeoPoint corners[4];
  for (int i = 0; i < 4; ++i) corners[i] = m_corners[i];
  LonLatArrayToMercator(corners, 4);
  for (int i = 0; i < 4; ++i) m_corners[i] = corners[i];
  UpdatePixelScale();
  return true;
}

void ImgNrm::ShowProperties() {
  LayerUi* ui = LayerUi::Get();
  if (!ui) return;
  const PropertiesHooks& hooks = PropertiesHookSlot();
  // A copy, not a reference: the dialog may change the extent, and the repaint needs the old area
  // as well as the new.
  const MapRect before = GetExtent();
  // The dialog converts what it edits back to Web Mercator itself and renews the pixel scale.
  if (!ui->EditProperties(*this)) return;
  if (hooks.repaint) hooks.repaint(before, GetExtent());
}

// ---- Name grammars -------------------------------------------------------------------------------------

bool ParseWatchizuCoordName(const std::string& name, double& lon, double& lat) {
  if (name.size() < 16) return false;
  const int lonHundredths = ParseIntField(name.c_str(), 8);
  const int latHundredths = ParseIntField(name.c_str() + 9, 8);
  // One degree is 3600 seconds, or 360000 hundredths: a field of 50400000 gives 140.0 degrees.
  lon = lonHundredths / 360000.0;
  lat = latHundredths / 360000.0;
  return lon >= 120.0 && lon <= 155.0 && lat >= 20.0 && lat <= 46.0;
}

bool ParseGsiTileFileName(MapRect& extent, const char* path) {
  if (!path) return false;
  const std::string slashed = BackslashToSlash(path);
  const std::size_t lastSep = slashed.rfind('/');
  if (lastSep == std::string::npos) return false;
  // The folder part, at least 8 characters with its final separator.
  if (lastSep + 1 < 8) return false;
  // Folder names from the innermost outwards: a path ending in std/14/14552/6451.png gives
  // "14552", "14", "std". A path with too few folders yields empty parts, which fail the layer
  // test. The views point into `slashed`, which has to outlive them.
  std::vector<std::string_view> parts;
  std::string_view folder(slashed.data(), lastSep);
  for (int i = 0; i < 3; ++i) {
    const std::size_t sep = folder.rfind('/');
    if (sep == std::string_view::npos) {
      parts.push_back(folder);
      folder = {};
    } else {
      parts.push_back(folder.substr(sep + 1));
      folder = folder.substr(0, sep);
    }
  }
  const std::string_view layer = parts[2];
  if (layer != "std" && layer != "pale" && layer != "seamlessphoto") return false;
  const long long zoom = LeadingInteger(parts[1]);
  const long long column = LeadingInteger(parts[0]);
  const long long row = LeadingInteger(GetFileBaseName(slashed.c_str()));
  // A tile outside its zoom's grid has no place on the map (nor, far beyond it, any width).
  if (zoom < 0 || zoom > 30 || column < 0 || row < 0 || column >= (1LL << zoom) || row >= (1LL << zoom)) return false;
  const int z = static_cast<int>(zoom);
  const double x = static_cast<double>(column);
  const double y = static_cast<double>(row);
  // Rows count southwards, so row y gives the north edge and y + 1 the south edge. Columns count
  // eastwards: column 1 at zoom 1 runs from 0 to 180 degrees.
  extent.xmin = TileXToLon(x, z);
  extent.xmax = TileXToLon(x + 1, z);
  extent.ymax = TileYToLat(y, z);
  extent.ymin = TileYToLat(y + 1, z);
  return true;
}

FileResult ParseReliefSheetIndex(const char* text, std::size_t size, std::string& sheetName, MapRect& extent) {
  if (!text) return FR_UNSUPPORTED_FORMAT;
  const std::string_view all(text, size);
  const std::size_t end1 = all.find('\n');
  if (end1 == std::string_view::npos) return FR_UNSUPPORTED_FORMAT;
  const std::string_view head = "２次メッシュ,１次メッシュ,図名"_sj;
  if (all.substr(0, end1).substr(0, head.size()) != head) return FR_UNSUPPORTED_FORMAT;
  std::string_view second = all.substr(end1 + 1);
  second = second.substr(0, second.find('\n'));
  if (!second.empty() && second.back() == '\r') second.remove_suffix(1);
  // SplitCsvLine is handed writable text, so the line is copied out of the caller's constant
  // buffer.
  std::string line(second);
  line += '\n';
  char* fields[40] = {};
  CsvCursor cursor;
  // The exact count guarantees that the fields read below, up to number 30, were found. Name and
  // extent are assigned after this last check, so a rejected text leaves the caller's values
  // alone.
  if (SplitCsvLine(cursor, line.data(), 40, fields) != 35) return FR_UNSUPPORTED_FORMAT;
  sheetName = fields[2];
  extent.ymax = ParsePackedDms(fields[17]);
  extent.xmax = ParsePackedDms(fields[26]);
  extent.ymin = ParsePackedDms(fields[29]);
  extent.xmin = ParsePackedDms(fields[30]);
  return FR_SUCCESS;
}

FileResult ImgNrm::ReadReliefSheetIndex() {
  TFile file;
  const FileResult opened = file.Open(GetPathName().c_str());
  if (opened != FR_SUCCESS) return opened;
  // Two lines are all the index needs.
  std::string text;
  char buffer[4096];
  for (int i = 0; i < 2; ++i) {
    std::string line;
    // A line longer than the buffer arrives in pieces, which are joined until one ends in a
    // newline.
    while (const char* piece = file.ReadLine(buffer, sizeof buffer)) {
      line += piece;
      if (!line.empty() && line.back() == '\n') break;
    }
    text += line;
    // The parser looks for the newline after the heading. A line cut short by the end of the file
    // gets one here, and a missing second line becomes an empty one, which then fails the field
    // count.
    if (line.empty() || line.back() != '\n') text += '\n';
  }
  std::string name;
  MapRect extent;
  const FileResult r = ParseReliefSheetIndex(text.data(), text.size(), name, extent);
  if (r != FR_SUCCESS) return r;
  SetName(name.c_str());
  SetExtent(extent);
  return FR_SUCCESS;
}

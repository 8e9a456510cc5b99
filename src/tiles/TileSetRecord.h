#pragma once
// What every tile set record shares (GSI maps, historical maps, OpenStreetMap-type sources): on/off, the
// user's choices for caching and labels, the display settings, the Web-Mercator switch, the largest scale
// denominator drawn and the tile source; and the pieces the records' settings lines are made of.
#include <memory>
#include <string>
#include <vector>

#include "raster/RasterDispSettings.h"
#include "tiles/RasManager.h"

// Display settings of a tile set after a reset: no tile coordinates, tone 0, opaque, no multiply, the
// given stretch mode, no scale-range control over 1:1 to 1:100,000,000. Other fields are kept.
void ResetTileDisplaySettings(RasterDispSettings& settings, int stretchMode);

// Fields of the display record that tile sets use beyond the named ones: the second tile-coordinate flag,
// the option that defaults to 1 and the elevation tint-and-shading flag.
inline int& TileCoordsSecond(RasterDispSettings& s) { return s.tileOptions[1]; }
inline int TileCoordsSecond(const RasterDispSettings& s) { return s.tileOptions[1]; }
inline int& TileOption(RasterDispSettings& s) { return s.tileOptions[0]; }
inline int TileOption(const RasterDispSettings& s) { return s.tileOptions[0]; }
inline int& TileDemShade(RasterDispSettings& s) { return s.recolor; }
inline int TileDemShade(const RasterDispSettings& s) { return s.recolor; }

// The fields of one settings or work-file line, split by the CSV rules; numbers read as the C library
// reads them (text that is no number reads 0).
class TileLineFields {
 public:
  TileLineFields(const char* value, int maxFields);
  int Count() const { return static_cast<int>(m_fields.size()); }
  const std::string& Text(int i) const;
  int Int(int i) const;
  double Double(int i) const;

 private:
  std::vector<std::string> m_fields;
};

// Where one kind of settings or work-file line keeps the fields every tile set record has; -1 where the
// line has none of them (the record keeps its value, the display settings their default).
struct TileLineLayout {
  int tone = -1, alpha = -1, stretchMode = -1, multiply = -1;
  int tileCoords = -1;        // the first tile-coordinate flag
  int tileCoordsSecond = -1;  // the second; -1 with `tileCoords` set: both from that field
  int option = -1;            // TileOption, then TileDemShade in the field after it
  int scaleLimit = -1;        // scale limit on, then the smallest and the largest scale's denominator
  int extrasFrom = 0;         // the option and the scale fields only in lines of this many fields or more
  int enabled = -1, saveImages = -1, offline = -1, showZoom = -1, showNoData = -1, absolutePath = -1;
};

// Builds a settings line: numbers as decimal integers, doubles with "%.0f", texts as CSV fields, each
// followed by a comma except the last.
class TileLineWriter {
 public:
  TileLineWriter& Int(long long v);
  TileLineWriter& Scale(double v);
  TileLineWriter& Text(const std::string& text);
  // The fields without the final comma.
  std::string Finish() const;

 private:
  std::string m_text;
};

// A folder as a line carries it: relative to `baseFolder` unless there is no base or `absolute` is set.
std::string TileFolderForLine(const std::string& folder, const char* baseFolder, bool absolute);
// A folder read from a line: "\" of a Windows file is a separator, and a relative folder is resolved
// against `baseFolder` unless there is no base or `absolute` is set.
std::string TileFolderFromLine(const std::string& text, const char* baseFolder, bool absolute);

// User and password in a URL template stay on this machine: the template a line carries has none, and they
// are kept in the login store under the template's host (unless the user chose not to keep that login
// when a work file brought it). Logins the profile still holds move into the store.
std::string UrlTemplateForLine(const std::string& urlTemplate);
// The template read from a line with the user and password put back from the login store when the line
// has none. A template that carries them keeps them for the document; they are kept in the store only
// when the user says so (a Yes/No box, asked once per host and login).
std::string UrlTemplateFromLine(const std::string& text);
// The template as lists show it: without user and password, and the login store left alone.
std::string UrlTemplateWithoutLogin(const std::string& urlTemplate);
// Tiles are fetched over http and https only: the template begins with "http://" or "https://" and goes on.
bool IsHttpTileTemplate(const std::string& urlTemplate);

class TileSetRecord {
 public:
  TileSetRecord();
  virtual ~TileSetRecord();
  TileSetRecord(const TileSetRecord&) = delete;
  TileSetRecord& operator=(const TileSetRecord&) = delete;

  int enabled = 0;  // 1: the set is open
  int saveImages = 0;  // tiles kept in the disk cache
  int offline = 0;  // tiles taken from the disk cache only
  int showZoom = 0;  // the zoom level follows the attribution line
  int showNoData = 1;  // tiles without data are drawn
  int absolutePath = 0;  // the folder is written as it stands, not relative to the work file
  std::string cacheFolder;  // where the set's dialog keeps its tiles

  // An open record is pushed into its tile source: its tiles deleted, the cache folder, caching (only into
  // an absolute folder), offline use, tiles without data and the display settings.
  virtual void ApplyToManager();

  // Web Mercator on in the record and its tile source; tiles drawn up to 1:1,000,000,000.
  void EnableMercator();
  bool IsMercator() const { return m_bMercator; }
  int GetMaxDrawDenominator() const { return m_nMaxDenominator; }

  const RasterDispSettings& GetDisplaySettings() const { return m_disp; }
  // Keeps the record and passes it to the tile source when it differs; true when it did.
  bool SetDisplaySettings(const RasterDispSettings& settings);
  RasManager* GetManager() const { return m_pManager.get(); }

  // The display settings and the flags of a line laid out as `at`.
  void ReadLineFields(const TileLineFields& f, const TileLineLayout& at);

  // The manager's zoom-to-scale table with entries 1-21 from `entries` (entry 0 kept), as the current and
  // the saved table.
  void SetScaleEntries(const int (&entries)[21]);

  // The tiles of the view through `t` in the clip rectangle `clip`, drawn into `dc` when `draw` is set;
  // false when nothing is drawn (record off, outside the scale limits or the set's coverage).
  bool Draw(CDC* dc, const VcTransform& t, const RECT& clip, const RECT& view, bool draw = true);

 protected:
  // Switched off, flags 0 but "No Data" 1, display settings at the tile defaults with the stretch mode,
  // largest scale denominator drawn 1,000,000,000 in Web Mercator (or when `alwaysFar`), else 20,000,000.
  void ResetRecord(int stretchMode, bool alwaysFar);
  // The set's coverage: 120-156 degrees east and 20-46 north for the map images and historical maps.
  virtual bool CoversJapanOnly() const { return false; }
  // Replaces the tile source (records of sources with their own rules).
  void SetManager(std::unique_ptr<RasManager> manager);
  // Draws the tiles the view has fetched.
  virtual void DrawViewTiles(CDC* dc, const VcTransform& t, const RECT& clip, const RECT& view);

 private:
  bool m_bMercator = false;
  RasterDispSettings m_disp;
  std::unique_ptr<RasManager> m_pManager;
  int m_nMaxDenominator = 0;
};

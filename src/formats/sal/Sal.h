#pragma once
// One kind of a Digital Map 25000 data set in the SAL text form (layer kind 15): the line records (roads,
// railways, boundaries, water lines) or text records (names, facilities) of one kind, or its 2" height grid,
// read from the ".slm", ".slp" and ".sal" files sharing one path stem. Read-only, in degrees; the document's
// one SalDraw draws every such layer.
#include <cstdint>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "layer/PuxData.h"

struct DemTintStyle;
class DemTintPainter;

// SAL layer kinds.
enum : int {
  SAL_KIND_ROAD = 1,
  SAL_KIND_RAILWAY = 2,
  SAL_KIND_BOUNDARY = 3,
  SAL_KIND_RIVER = 4,
  SAL_KIND_PLACE = 5,
  SAL_KIND_CONTROL = 12,
  SAL_KIND_FACILITY = 14,
  SAL_KIND_ELEVATION = 16,
  SAL_KIND_WATER_AREA = 17,
};

// Groups of line and text records.
enum : int {
  SAL_GROUP_NONE = 0,
  SAL_GROUP_ROAD = 1,
  SAL_GROUP_RAILWAY = 2,
  SAL_GROUP_BOUNDARY = 3,
  SAL_GROUP_WATER = 4,
  SAL_GROUP_PLACE = 5,
  SAL_GROUP_MUNICIPAL = 9,
  SAL_GROUP_FACILITY = 14,
};

// Line flags: the record holds the item of that tag.
enum : int { SAL_FLAG_ER = 1, SAL_FLAG_TR = 2, SAL_FLAG_HR = 4, SAL_FLAG_YR = 8 };

// Element kind of the attribute look-up: only lines are served.
inline constexpr int kSalElementLine = 2;
inline constexpr double kSalNoLabel = -9999.0;
inline constexpr int kSalNoHeight = -10000;
// A grid cell not drawn.
inline constexpr COLORREF kSalNoColour = 0xFFFFFFFFu;

// Byte limits of the value slots; longer values are cut at a character boundary.
inline constexpr std::size_t kSalNameBytes = 79;
inline constexpr std::size_t kSalValueBytes = 19;
inline constexpr std::size_t kSalRecordIdBytes = 15;
inline constexpr std::size_t kSalReferenceBytes = 47;
inline constexpr std::size_t kSalNameListBytes = 255;

struct SalLine {
  int group = SAL_GROUP_NONE;
  int cls = 0;
  int flags = 0;
  int widthClass = 0;  // 2 for 幅員 "1A" or "1B"
  std::vector<MapPoint> points;
  MapRect box;
  std::string id;
  std::string names;  // from the name files, joined with ","
  bool hasNames = false;
  std::vector<std::string> values;  // in the order of the layer's item names
  double labelX = kSalNoLabel;
  double labelY = kSalNoLabel;

  int PointCount() const { return static_cast<int>(points.size()); }
  // The box from the points; left as it is without points.
  void UpdateExtent();
};

struct SalText {
  int group = SAL_GROUP_NONE;
  double x = 0.0;
  double y = 0.0;
  std::string id;
  std::string pointId;
  std::string code;  // the first two characters of the code item
  std::string name;
  bool hasName = false;
  std::string facilityText;  // JS of a facility
  std::string controlText;   // HK of a control point
};

// One parsed item of a record.
struct SalItem {
  int tag = -1;
  std::string value;
  std::vector<int> points;
};

// Tag numbers of the items the reader takes.
enum : int {
  SAL_TAG_JT = 0, SAL_TAG_SB, SAL_TAG_FI, SAL_TAG_YU, SAL_TAG_SR, SAL_TAG_NM, SAL_TAG_HK, SAL_TAG_JS,
  SAL_TAG_KN, SAL_TAG_HR, SAL_TAG_TR, SAL_TAG_ER, SAL_TAG_YR, SAL_TAG_DH, SAL_TAG_DT, SAL_TAG_DY,
  SAL_TAG_TH, SAL_TAG_TT, SAL_TAG_TY, SAL_TAG_KH, SAL_TAG_KT, SAL_TAG_KB, SAL_TAG_KA, SAL_TAG_PT,
  SAL_TAG_CV, SAL_TAG_COUNT_USED,
};

// The kinds a data set opens, in order: 16, 14, 5, 17, 4, 3, 1, 2.
const std::vector<int>& ListSalLayerKinds();
// The meaning of a coded value's first two characters; empty for a code not in the table.
const char* DecodeSalValue(const char* value);
// The items of a record from `at` (just inside its item list) in order; parsing stops at the first item that
// does not parse.
std::vector<SalItem> SalParseItems(const char* at);
// `text` cut to at most `limit` bytes, never inside a two-byte character.
std::string SalCutAt(const char* text, std::size_t length, std::size_t limit);

class Sal : public PuxData {
 public:
  Sal();
  ~Sal() override;

  // 1 on success, 10 when no point file is found, 0 on any other failure (a file that could not be opened
  // has been reported).
  int LoadLayer(const char* slmPath, int kind);
  int GetSalKind() const { return m_salKind; }

  // ---- Records (1-based, entry 0 empty) ------------------------------------------------------------------
  int LineCount() const { return static_cast<int>(m_lines.size()) - 1; }
  int TextCount() const { return static_cast<int>(m_texts.size()) - 1; }
  const SalLine& Line(int i) const { return m_lines[static_cast<std::size_t>(i)]; }
  SalLine& Line(int i) { return m_lines[static_cast<std::size_t>(i)]; }
  const SalText& Text(int i) const { return m_texts[static_cast<std::size_t>(i)]; }
  const std::vector<std::string>& ItemNames() const { return m_itemNames; }
  COLORREF GetLineColour() const { return m_lineColour; }
  int GetLineStyleCode() const { return m_lineStyle; }

  // The index of an item name found without regard to case; -1 when absent.
  int FindAttributeIndex(const char* name) const;
  // The value of the named item in `values`; null for another element kind, an unknown name or a record
  // with fewer values. Coded items come decoded.
  const char* GetAttributeValue(int elementKind, const char* name, const std::vector<std::string>& values) const;

  // ---- Height grid ---------------------------------------------------------------------------------------
  // Reads the "MH" record file of the stem into the grid; false (after its message) on failure.
  bool ReadMeshElevation();
  int GridColumns() const { return m_columns; }
  int GridRows() const { return m_rows; }
  const MapRect& GridExtent() const { return m_gridExtent; }
  // Row 0 northern, west to east.
  const std::vector<std::int16_t>& Heights() const { return m_heights; }
  const std::vector<std::int16_t>& Angles() const { return m_angles; }
  const std::vector<COLORREF>& Colours() const { return m_colours; }
  double GetBrightnessFactor() const { return m_brightness; }
  // The cell's height at a map point; false outside the grid or without data.
  bool GetElevationAt(const MapPoint& p, double& height) const;
  // Whether the grid extent overlaps the map rectangle.
  bool GridIntersects(const MapRect& r) const;
  // Light angles of every cell with data under the tint's exaggeration; nothing without a grid.
  void ShadeElevationGrid(const DemTintStyle& tint);
  // Colours of every cell from the tint's classes, shaded through the painter (HSV) when the tint shades.
  void ColourGrid(const DemTintStyle& tint, const DemTintPainter& painter);
  // The angle of cell j of the middle row from three padded rows (columns + 2 values each).
  int LightAngle(const std::int16_t* upper, const std::int16_t* middle, const std::int16_t* lower, int j) const;

  // ---- PuxData ------------------------------------------------------------------------------------------
  int GetLineCount() const override { return LineCount(); }
  int GetPositionRecordCount() const override { return 0; }
  int GetPolygonCount() const override { return 0; }
  int GetPointCount() const override { return TextCount(); }
  int GetGridCellCount() const override;
  bool LatLonToMercator() override;
  int SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) override;
  int SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) override;
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override;
  void RecomputeBoxes() override;
  // The extent is the data set's, from the map information.
  void UpdateExtent() override {}

  // ---- Reading steps -------------------------------------------------------------------------------------
  bool ReadMapInfo(const char* path);
  // Into the elevation point table when `elevation`, else the point table.
  bool ReadPoints(const char* path, bool elevation);
  // A line, text or name record file with its two letters; false fails the kind.
  bool ReadLineFile(const char* code);
  bool ReadTextFile(const char* code);
  bool ReadNameFile(const char* code);
  // The first line record (1-based) whose id matches the reference, 0 for none.
  int FindLineByRef(const std::string& reference);
  std::size_t PointTableSize(bool elevation) const { return (elevation ? m_meshPoints : m_points).size(); }

 protected:
  bool HasConvertibleCoordinates() const override { return true; }

 private:
  // The record file "<stem><code>.sal", found without regard to case.
  std::string RecordFile(const char* code) const;
  // Every line of a record file after checking its prefix: false (after the file error) when it cannot be
  // opened, false for a line without its prefix. `each` gets the record id and the items.
  bool ForEachRecord(const char* code, const std::function<void(std::string& id, std::vector<SalItem>& items)>& each,
                     std::size_t* lineCount);
  bool PointOf(const std::vector<MapPoint>& table, const SalItem& item, MapPoint& out) const;
  void CopyPaddedRow(int row, std::int16_t* out) const;

  int m_salKind = 0;
  std::string m_stem;
  std::vector<SalLine> m_lines;
  std::vector<SalText> m_texts;
  std::vector<std::string> m_itemNames;
  std::vector<MapPoint> m_points;      // of the ".slp" file, while reading
  std::vector<MapPoint> m_meshPoints;  // of the "MH.slp" file, while reading
  std::unordered_map<std::string, int> m_lineById;
  COLORREF m_lineColour = 0;
  int m_lineStyle = 1;

  int m_columns = 0;
  int m_rows = 0;
  MapRect m_gridExtent{0, 0, 0, 0};
  std::vector<std::int16_t> m_heights;
  std::vector<std::int16_t> m_angles;
  std::vector<COLORREF> m_colours;
  double m_z = 3.0;
  double m_brightness = 1.0;
  double m_cellWidth = 0.0;
  double m_cellHeight = 0.0;
};

// A colour component lightened or darkened for a light angle with the layer's brightness factor.
double SalShadeBrightness(const Sal& layer, int angle, double value);

// Elevation classes over the grids of every SAL layer (newest first): a histogram of heights -100 to
// 3,899 m, classes of about equal counts, fewer classes when there are fewer heights. A grid with heights
// outside the range warns once with how many cells it left out.
void RankSalHeights(const std::vector<const Sal*>& layers, DemTintStyle& tint);

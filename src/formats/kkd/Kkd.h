#pragma once
// One theme of one Digital Map 2500 sheet (layer kind 13): arcs, polygons built from them, points and their
// attribute records, read from the text files of a sheet folder in plane rectangular coordinates. The
// layer is read-only; the document's one KkdDraw draws every such layer.
#include <functional>
#include <string>
#include <unordered_set>
#include <vector>

#include "layer/PuxData.h"

class TFile;

// Themes by code; the list-file names select 0-5 and 7.
enum : int {
  KKD_THEME_CITY = 0,       // 市区町村
  KKD_THEME_TOWN = 1,       // 町丁目
  KKD_THEME_BLOCK = 2,      // 街区
  KKD_THEME_ROAD = 3,       // 道路
  KKD_THEME_OTHERS = 4,     // その他
  KKD_THEME_WATER = 5,      // 内水面
  KKD_THEME_CONTROL = 6,    // 基準点
  KKD_THEME_BUILDING = 7,   // 公共建物
};

// Element kinds of the attribute look-up.
enum : int { KKD_ELEM_POINT = 1, KKD_ELEM_LINE = 2, KKD_ELEM_POLYGON = 3 };

// The label position of an element that has none.
constexpr double kKkdNoLabel = -9999.0;

struct KkdAttr {
  int code = 0;
  int id = 0;
  std::vector<std::string> values;
};

struct KkdArc {
  int id = 0;
  int cls = 0;   // class code
  int kind = 0;  // line kind
  std::vector<MapPoint> points;
  MapRect box;
  const KkdAttr* attr = nullptr;
  double labelX = kKkdNoLabel;
  double labelY = kKkdNoLabel;
  int PointCount() const { return static_cast<int>(points.size()); }
  void UpdateBox();
};

struct KkdPolygon {
  int id = 0;
  int cls = 0;
  // 1-based arc-table indices, negative for an arc walked backwards; 0 starts a further ring.
  std::vector<int> arcs;
  MapRect box;
  const KkdAttr* attr = nullptr;
  double labelX = kKkdNoLabel;
  double labelY = kKkdNoLabel;
};

struct KkdPoint {
  int id = 0;
  int cls = 0;
  double x = 0.0;
  double y = 0.0;
  double height = 0.0;
  const KkdAttr* attr = nullptr;
};

// The theme codes a sheet's list file names, in the order of the built-in theme table, each once. False
// (after the file error box) when the list cannot be opened.
bool ReadKkdThemeList(const char* listPath, std::vector<int>& themes);

class Kkd : public PuxData {
 public:
  Kkd();
  ~Kkd() override;

  // 1 on success, 10 when no sheet folder is found beside the list file, 0 on any other failure (a file
  // that cannot be opened has been reported by then).
  int LoadTheme(const char* listPath, int theme);

  // ---- Elements (tables 1-based: entry 0 is empty) -------------------------------------------------------
  int ArcCount() const { return static_cast<int>(m_arcs.size()) - 1; }
  int PolygonCount() const { return static_cast<int>(m_polygons.size()) - 1; }
  int PointCount() const { return static_cast<int>(m_points.size()) - 1; }
  const KkdArc& Arc(int i) const { return m_arcs[static_cast<std::size_t>(i)]; }
  KkdArc& Arc(int i) { return m_arcs[static_cast<std::size_t>(i)]; }
  const KkdPolygon& Polygon(int i) const { return m_polygons[static_cast<std::size_t>(i)]; }
  KkdPolygon& Polygon(int i) { return m_polygons[static_cast<std::size_t>(i)]; }
  const KkdPoint& Point(int i) const { return m_points[static_cast<std::size_t>(i)]; }
  const std::vector<KkdAttr>& Attributes(int elementKind) const;
  const std::vector<std::string>& ItemNames(int elementKind) const;
  // Corners 1-4 (x east, y north); all zero when the headers gave none.
  const MapPoint& Corner(int i) const { return m_corners[static_cast<std::size_t>(i - 1)]; }
  bool HasCorners() const { return m_corners[0].x != m_corners[2].x; }
  const std::string& GetThemeFolder() const { return m_themeFolder; }

  // The index of an item name of that element kind, found without regard to case; -1 when absent.
  int FindAttributeIndex(int elementKind, const char* name) const;
  // The record's value of the named item; null without the name, the record or the value.
  const char* GetAttributeValue(int elementKind, const char* name, const KkdAttr* record) const;
  // The points of every arc the polygon lists.
  int PolygonPointCount(const KkdPolygon& polygon) const;
  // Appends one ring, from arc-list entry `first` to the next 0 entry or the end, as device points through
  // the layer's transform; the new count (the count given when the ring has fewer than 4 points).
  int RingToDevice(const KkdPolygon& polygon, int first, std::vector<POINT>& out, int count) const;

  // ---- PuxData ------------------------------------------------------------------------------------------
  int GetLineCount() const override { return ArcCount(); }
  int GetPositionRecordCount() const override { return 0; }
  int GetPolygonCount() const override { return PolygonCount(); }
  int GetPointCount() const override { return PointCount(); }
  bool PlaneToLatLon() override;
  bool LatLonToMercator() override;
  int SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) override;
  int SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) override;
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override;
  void RecomputeBoxes() override;
  // The extent is the sheet's, from the headers.
  void UpdateExtent() override {}

  // ---- Reading steps (one file each; false fails the theme) ----------------------------------------------
  bool ReadArcs(const char* path);
  bool ReadMunicipalArcs(const char* pgnPath, const char* arcPath);
  bool ReadPolygons(const char* path);
  bool ReadPoints(const char* path);
  bool ReadAttributes(const char* path, int elementKind);

 protected:
  bool HasConvertibleCoordinates() const override { return true; }

 private:
  // Opens a theme file (reported on failure) and reads its header; false fails the file. `count` gets the
  // header's record count, `lines` the number of lines after the header.
  bool OpenThemeFile(const char* path, TFile& file, int& count, long long& lines);
  // The header line: "FH", the record count (field 5), the zone (7), then the extent (11 fields) or the
  // four corners (16 or more).
  bool ReadHeader(char* line, int& count);
  // The arc records after the header, up to the end (false at a line that opens no arc); only the arcs whose
  // ids `only` holds, when given.
  bool ReadArcRecords(TFile& file, long long lines, const std::unordered_set<int>* only);
  bool LoadThemeFiles(int theme);
  std::string ThemeFile(const char* name) const;
  void UpdatePolygonExtents();
  void SetItemNames(int theme);
  void LinkAttributes();
  int FindArcIndex(int id) const;

  std::string m_themeFolder;
  std::vector<KkdArc> m_arcs;
  std::vector<KkdPolygon> m_polygons;
  std::vector<KkdPoint> m_points;
  // By element kind - 1: points, lines, polygons.
  std::vector<KkdAttr> m_attrs[3];
  std::vector<std::string> m_itemNames[3];
  MapPoint m_corners[4] = {};
};

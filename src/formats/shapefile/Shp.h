#pragma once
// The layer of an ESRI Shapefile set: ".shp" geometry, ".shx" index, ".dbf" attributes, ".prj" coordinate
// system and ".cpg" code page. Every shape type is reduced to one geometry kind of the layer base: points
// (Point, MultiPoint), lines (PolyLine) or polygons (Polygon, MultiPatch); Z and M values are not read.
//
// Invariants:
// - The three tables are 1-based; entry 0 is left empty.
// - Every element carries the 1-based number of the shapefile record it came from, which is also its
//   attribute row; null records count, so the numbering matches the ".dbf".
// - A polygon's rings are line elements. After MakeRegion a record of several rings lists them region by
//   region, each region an outer ring followed by its holes; a record of one ring is one region of one ring.
// - Elements of status 8 (deleted) are skipped by every operation.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <memory_resource>
#include <string>
#include <vector>

#include "formats/shapefile/Dbase.h"
#include "layer/PuxData.h"

class RingNesting;
class ShpFeatureSource;
namespace vn {
class AtomicFileSet;
}

// One line element: a PolyLine part or a polygon ring. The reader takes the points of all elements from one
// store of the layer; a copy of an element has points of its own.
struct ShpPart {
  ShpPart() = default;
  explicit ShpPart(std::pmr::memory_resource* store) : points(store) {}

  int status = 0;
  int record = 0;                // 1-based shapefile record
  int partCount = 1;             // 1 for every element the reader builds
  std::vector<int> partStarts;   // partCount + 1 entries, only when partCount > 1
  std::pmr::vector<MapPoint> points;
  MapRect box;

  int PointCount() const { return static_cast<int>(points.size()); }
  // The box of the points; unchanged for an element without points.
  void UpdateExtent();
};

// One Polygon or MultiPatch record.
struct ShpPolygon {
  int status = 0;
  int record = 0;
  MapRect box;
  std::vector<int> rings;           // ids of the line elements that are its rings
  std::vector<int> ringsPerRegion;  // per region; empty for a record of one ring

  int RingCount() const { return static_cast<int>(rings.size()); }
  int RegionCount() const { return static_cast<int>(ringsPerRegion.size()); }
  // Recursive parts of Shp::MakeRegion over a containment tree: the regions that the islands below a
  // hole node start, and the appending of a node's regions.
  static int CountRegions(const RingNesting& tree, int hole);
  void AppendRegions(const RingNesting& tree, int node);
};

struct ShpPoint {
  int status = 0;
  int record = 0;
  double x = 0.0;
  double y = 0.0;
};

// Shape type codes of the file header.
enum : int {
  SHPT_NULL = 0,
  SHPT_POINT = 1,
  SHPT_POLYLINE = 3,
  SHPT_POLYGON = 5,
  SHPT_MULTIPOINT = 8,
  SHPT_POINTZ = 11,
  SHPT_POLYLINEZ = 13,
  SHPT_POLYGONZ = 15,
  SHPT_MULTIPOINTZ = 18,
  SHPT_POINTM = 21,
  SHPT_POLYLINEM = 23,
  SHPT_POLYGONM = 25,
  SHPT_MULTIPOINTM = 28,
  SHPT_MULTIPATCH = 31,
};

// The ".cpg" text of CP932 tables that other programs (GDAL) read as code page 932 with its extensions;
// "SHIFT_JIS" would lose characters such as "髙" and "①". This program reads every text other than
// "UTF-8" as CP932.
inline constexpr char kShpCp932CodePage[] = "CP932";

// A UTF-8 ".dbf" rewritten in CP932 (source and target may be the same file) with a ".cpg" beside it
// saying so, both replaced together; `table` is scratch. False after the message of the step that failed.
bool ConvertDbfToShiftJis(Dbase& table, const char* source, const char* target);

// 1..19 for the Roman numerals "I" .. "XIX", else 0.
int RomanZoneNumber(const char* text);

class Shp : public PuxData {
 public:
  Shp();
  ~Shp() override;

  // ---- Reading (ShpRead.cpp) -----------------------------------------------------------------------------
  // The header alone: shape type, extent and geometry kind. 1, 10, 11 (header not readable), 14 (not a
  // Shapefile header or shorter than 50 words), 19 (unsupported type, after its message).
  FileResult ReadFileHeader(const char* path);
  // The whole set. readDbf reads the ".dbf" for any geometry; without it only point layers read it (their
  // labels need it). 1, 10, 11, 14 (malformed records or offsets), 17, 19 (reported already). A failed read
  // leaves a partly filled layer for the caller to delete; the path is set before anything is read.
  FileResult Read(const char* path, bool readDbf);
  using PuxData::Read;
  // The ".cpg" text: sets the UTF-8 flag for "UTF-8" in any case. 1, 10, 14.
  FileResult ReadCpgFile(const char* path);

  // ---- Projection file (ShpPrj.cpp) ----------------------------------------------------------------------
  // Sets datum, coordinate kind, unit and zone from the first line's PROJCS or GEOGCS name. 1 (recognised,
  // or not a coordinate-system text at all), 10 (missing), 14 (empty, unknown name, southern UTM).
  FileResult ReadPrjFile(const char* path);
  // The text of the layer's coordinate state: 1 written, 0 when the state cannot be described or the file
  // cannot be written (reported).
  int WritePrjFile(const char* path) const;

  // ---- Writing (ShpWrite.cpp) ----------------------------------------------------------------------------
  // The whole set (".shp", ".shx", ".dbf", and ".cpg" and ".prj" when the layer knows them, else an older
  // one there is removed with the set) to the path, or to the layer's own path, through temporary files
  // that replace the old set (its files found in any case) only when every one of them was written and
  // closed. Z and M layers are written as their 2D type after the user agrees, and keep it.
  // 1; 10 when the ".shp" cannot be created; 12 when a write, a close or the replacing failed (the old set
  // is as it was); 14 too large for the format; 19 refused, declined, or another file of the set not
  // created or its table not writable (reported). 10, 12 and 14 are the caller's to report.
  FileResult Write(const char* path = nullptr) override;
  // As Write, with files that belong to the set: `companions` adds them to the set and writes them after
  // the Shapefile's own files, and answers false (having reported why) to drop the whole set (19).
  using Companions = std::function<bool(vn::AtomicFileSet& set, const std::string& target)>;
  FileResult Write(const char* path, const Companions& companions);
  // The code-page text as the whole file: 1 written, 0 when the layer has none or the file cannot be
  // written (reported).
  int WriteCpgFile(const char* path) const;
  // The ".prj" text of the layer's coordinate state; false when the state cannot be described.
  bool GetPrjText(std::string& text) const;

  // ---- Conversions (ShpConvert.cpp) ----------------------------------------------------------------------
  // A Tokyo-datum Shapefile in degrees, or in plane metres of the zone its ".prj" names, written as a
  // JGD2011 set of the same coordinate kind. False, after the reader's and writer's messages, for a file
  // that cannot be read, a type other than Point, PolyLine and Polygon, or a failed write; the target is
  // then left as it was. Source and target may be the same file.
  static bool ConvertLatLonFileToJgd(const char* source, const char* target);
  static bool ConvertPlaneFileToJgd(const char* source, const char* target);
  // Fills this empty layer from a user layer for export: its live features, their style and measure
  // columns and attribute texts, its path, name and coordinate state, and the CP932 code page.
  void CreateFromGen(const ShpFeatureSource& source);
  // Fills this empty layer from a Shapefile-backed user layer for saving: the live features' shapes only,
  // and as table the rows of `table` that belong to them (row k to feature k of the source), with the
  // path, name and coordinate state.
  void CreateFromGenEx(const ShpFeatureSource& source, const Dbase& table);

  // The sibling of the ".shp" with that extension, found without regard to case; the plain changed path
  // when there is none.
  static std::string SiblingFile(const char* path, const char* ext);

  // ---- Types ---------------------------------------------------------------------------------------------
  int GetShapeType() const { return m_nShapeType; }
  void SetShapeType(int type) { m_nShapeType = type; }
  // "Point", "PolyLine", ... ; empty for an unknown code.
  const char* GetShapeTypeName() const;
  static const char* ShapeTypeName(int type);
  static bool IsWritableType(int type);
  bool IsWritableType() const { return IsWritableType(m_nShapeType); }
  // The geometry kind of the shape type; false (kind unchanged) for an unsupported type.
  bool SetGeomTypeFromShapeType();

  // ---- Tables --------------------------------------------------------------------------------------------
  int PartCount() const { return static_cast<int>(m_parts.size()) - 1; }
  int PolygonCount() const { return static_cast<int>(m_polygons.size()) - 1; }
  int PointCount() const { return static_cast<int>(m_points.size()) - 1; }
  ShpPart& Part(int id) { return m_parts[static_cast<std::size_t>(id)]; }
  const ShpPart& Part(int id) const { return m_parts[static_cast<std::size_t>(id)]; }
  ShpPolygon& Polygon(int id) { return m_polygons[static_cast<std::size_t>(id)]; }
  const ShpPolygon& Polygon(int id) const { return m_polygons[static_cast<std::size_t>(id)]; }
  ShpPoint& Point(int id) { return m_points[static_cast<std::size_t>(id)]; }
  const ShpPoint& Point(int id) const { return m_points[static_cast<std::size_t>(id)]; }
  // Appends an element and returns its id (builders and tests).
  int AddPart(ShpPart part);
  int AddPolygon(ShpPolygon polygon);
  int AddPoint(ShpPoint point);
  int GetMultiPartLineCount() const { return m_nMultiPartLines; }
  int GetLargestPartPointCount() const;

  Dbase& GetTable() { return m_dbf; }
  const Dbase& GetTable() const { return m_dbf; }
  bool IsUtf8() const { return m_bUtf8; }
  const std::string& GetCodePageText() const { return m_codePage; }
  // The ".cpg" text the set is written with; "UTF-8" (any case) writes the table in UTF-8.
  void SetCodePageText(const std::string& text);
  // False for a record the ".dbf" marks deleted: such shapes are not drawn.
  bool IsRecordLive(int record) const { return !m_dbf.IsRecordDeleted(record); }

  // Appends the record number of every live element of the layer's geometry kind in table order; returns
  // the list's length.
  int ListRecordIndexes(std::vector<int>& list) const;
  // Each live polygon record's box becomes the union of its rings' boxes.
  void UpdateRecordExtents();
  void UpdateRecordExtent(int polygon);
  int CountRecordPoints(int polygon) const;

  // ---- Regions (ShpRegion.cpp) ---------------------------------------------------------------------------
  // Orders the rings of a record of several rings into regions. False when the rebuilt ring list has
  // another length than before (the record keeps the rebuilt list); the callers report that once.
  bool MakeRegion(int polygon, RingNesting& scratch);
  // Turns every ring to the orientation of the format: outer rings clockwise, holes counter-clockwise.
  // Rings claimed twice and rings of no polygon are reported once each, with their count.
  void CleanPolygonRings();

  // ---- Layer operations ----------------------------------------------------------------------------------
  int GetLineCount() const override;
  int GetPolygonCount() const override;
  int GetPointCount() const override;
  // Union of the live elements' boxes (the previous extent when nothing is live), then padding.
  void UpdateExtent() override;
  // Also false, after its message, when the degrees reached are narrower than 1e-6 on an axis: the file
  // was in degrees, not in plane metres. The opener then drops the layer.
  bool PlaneToLatLon() override;
  // Every part vertex and every point, whatever its status.
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override;
  void ForEachCoordinateRun(const std::function<void(MapPoint* points, std::size_t n)>& runs,
                            const std::function<void(double& x, double& y)>& fn) override;
  // Part boxes, record boxes, then the extent.
  void RecomputeBoxes() override;
  void ShowProperties() override;
  int SnapToSegment(const MapPoint& p, MapPoint& out, double& distSq) override;
  int SnapToVertex(const MapPoint& p, MapPoint& out, double& distSq, int skipLine, int skipVertex) override;
  int SnapToPoint(const MapPoint& p, MapPoint& out, double& distSq) override;

 private:
  friend class ShpFileReader;

  // The first line of a text file (at most 1,023 bytes, its line feed kept): 1, 10, 14 (no line).
  static FileResult ReadFirstLine(const char* path, std::string& line);
  bool HasConvertibleCoordinates() const override { return true; }
  // Union of the live boxes; false when nothing is live.
  bool LiveBoxUnion(MapRect& out) const;
  // The header of both files, the file length in bytes.
  bool WriteFileHeader(FILE* file, std::int64_t byteLength) const;
  // The records of the type into both files; 1, 12 (a write failed), 14 (past the format's 4 GB).
  FileResult WritePoints(FILE* shp, FILE* shx) const;
  FileResult WritePolyLines(FILE* shp, FILE* shx) const;
  FileResult WritePolygons(FILE* shp, FILE* shx);
  // Shifts every coordinate of a Point, PolyLine or Polygon layer from Tokyo to JGD2011 degrees; false for
  // any other type.
  bool ShiftTokyoDegreesToJgd2011();
  // Shows "makeRegion ..." once for a run of records whose ring lists changed length.
  static void ReportRegionMismatches(int count, int firstRecord, int newRings, int oldRings);
  // The style and measure values of the features a user layer export collects.
  struct SourceValues;
  // The live features of a user layer as elements (polygons with their rings oriented); the source
  // feature of each element, in order. `values` collects their styles and measures when given.
  std::vector<int> AddSourceShapes(const ShpFeatureSource& source, SourceValues* values);
  // Path, name, extent and coordinate state of a user layer.
  void CopySourceState(const PuxData& layer);

  int m_nShapeType = SHPT_NULL;
  int m_nMultiPartLines = 0;
  // The points of the elements read, in one block; outlives the elements.
  std::unique_ptr<std::pmr::monotonic_buffer_resource> m_pointStore;
  std::vector<ShpPart> m_parts{1};
  std::vector<ShpPolygon> m_polygons{1};
  std::vector<ShpPoint> m_points{1};
  Dbase m_dbf;
  bool m_bUtf8 = false;
  std::string m_codePage;  // first line of the ".cpg", at most 31 bytes
};

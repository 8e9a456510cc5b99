#pragma once
// The user layer: the user's own points, lines, polygons or annotations (one geometry kind per layer), each
// feature with a GENATR of nine texts. Records are numbered from 1 and never removed while the layer is
// open (deleting sets status 8), so indices stay stable for undo, the attribute lists and the joined rows.
// A point layer uses the point table, a line layer the line and node tables, a polygon layer the polygon
// table with its rings in the line table (and the node table), an annotation layer the annotation table.
//
// Attribute kind (PuxData::GetAttrLayout): 0 the nine standard texts, 1 the road-route set of twelve names
// packed into the nine texts, 2 and 3 no attribute texts of their own.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "geodesy/MeasureSettings.h"
#include "layer/PuxData.h"
#include "userlayer/GenRecords.h"
#include "userlayer/GenTable.h"
#include "util/text/CsvRecords.h"

struct CadastralImportOptions;
struct CadastralSource;
struct DxfSourceLine;
struct DxfSourceText;
struct FeatureListRow;
struct GpxSource;
struct JoinedCsvRow;
struct JoinedListRow;
class JoinedTable;
struct KmlPlacemarks;
struct SimaPolygonStyle;
struct SimaSource;
class TFile;
struct UniqueValue;
namespace orvlib {
class OrvCoordConv;
class OrvMapLine;
class OrvMapPoint;
class OrvMapPolygon;
class OrvPointLayer;
}  // namespace orvlib
class Shp;
class GenDeviceMap;
class GenMeasureScope;
class GpsNmea;
struct GpxItemMap;
class GenNodeIndex;
class GenTextReader;
class GeoJsonOutput;
struct RankStyle;

class Gen : public PuxData {
 public:
  Gen();
  ~Gen() override;

  // ---- Tables ------------------------------------------------------------------------------------------
  GenTable<GENNODE>& Nodes() { return m_nodes; }
  GenTable<GENARC>& Lines() { return m_lines; }
  GenTable<GENPOL>& Polygons() { return m_polygons; }
  GenTable<GENPNT>& Points() { return m_points; }
  GenTable<GENTXT>& Texts() { return m_texts; }
  const GenTable<GENNODE>& Nodes() const { return m_nodes; }
  const GenTable<GENARC>& Lines() const { return m_lines; }
  const GenTable<GENPOL>& Polygons() const { return m_polygons; }
  const GenTable<GENPNT>& Points() const { return m_points; }
  const GenTable<GENTXT>& Texts() const { return m_texts; }

  // Frees every table; all counts and capacities become 0.
  void FreeRecords();
  // Room for n records after the current count; false after the out-of-memory message.
  bool ReserveLines(int n) { return m_lines.Reserve(n); }
  bool ReservePoints(int n) { return m_points.Reserve(n); }
  bool ReservePolygons(int n) { return m_polygons.Reserve(n); }
  bool ReserveTexts(int n) { return m_texts.Reserve(n); }
  // Records of the table of the layer's geometry kind (deleted ones included); 0 for another kind.
  int GetRecordCount() const;
  // Whether i is a record of the layer's kind that is not deleted.
  bool IsLiveFeature(int i) const;
  // The status word of record i of the layer's kind; ST_DELETED when there is no such record.
  int GetFeatureStatus(int i) const;
  // Largest UserID of the records of the layer's kind, deleted ones included; 0 for none or annotations.
  virtual int GetMaxUserId() const;
  // The UserID of feature i of the layer's kind (points, lines or polygons); 0 out of range or for
  // annotation layers.
  int GetUserId(int i) const;

  // ---- Attribute records -------------------------------------------------------------------------------
  // Indexed like the table of the layer's kind; element 0 is a placeholder (or the header texts of a read
  // ".csv" file).
  std::vector<std::unique_ptr<GENATR>>& Attributes() { return m_attributes; }
  const std::vector<std::unique_ptr<GENATR>>& Attributes() const { return m_attributes; }
  // The attribute record of feature i, or null.
  GENATR* GetAttribute(int i) const;
  // Attribute records 1 .. n-1 whose status is not 8.
  int CountAttributeRecords() const;
  void FreeAttributeRecords();

  // ---- Geometry helpers --------------------------------------------------------------------------------
  // Extent of polygon i from the stored extents of its ring lines.
  void ComputePolygonExtent(int i);
  void ComputePolygonExtents();
  // Orders the rings of polygon i (more than one ring) into parts and fills its ringsPerPart.
  void BuildRingParts(int i);
  // The same for a ring list of lines of this layer: the list reordered part by part and the counts.
  void OrderRingParts(std::vector<std::int32_t>& ringList, std::vector<std::int32_t>& partCounts) const;
  // Sum of the point counts of polygon i's rings.
  int CountPolygonVertices(int i) const;
  // Writes the device points of ring number `ring` (index into polygon i's ring list) from position
  // `start` on, keeping a vertex only when it lies a device unit or more from the last one kept; the last
  // vertex is always kept. Returns the position after the last point, or `start` when fewer than 4 points
  // remain (the ring is dropped); 0 while either scale is 0.
  int RingToDevicePoints(int i, int ring, std::vector<POINT>& points, int start) const;

  // ---- Features from the geometry library (orv/GenOrv.cpp) ------------------------------------------------
  // Raw records appended after growing the table: no undo, attributes, nodes or layer extent. A converter,
  // when given, maps every coordinate first.
  bool AddOrvPoint(int userId, const orvlib::OrvMapPoint& point);
  // Nothing for a line without vertices.
  bool AddOrvLine(int userId, const orvlib::OrvMapLine& line);
  bool AddOrvLineTransformed(int userId, const orvlib::OrvMapLine& line, const orvlib::OrvCoordConv* conv);
  // A label point record, a line per ring (holes with UserID -99999) and the polygon.
  bool AddOrvPolygon(int userId, double labelX, double labelY, const orvlib::OrvMapPolygon& polygon);
  bool AddOrvPolygonTM(int userId, double labelX, double labelY, const orvlib::OrvMapPolygon& polygon,
                       const orvlib::OrvCoordConv& conv);
  bool AddOrvPolygonTransformed(int userId, double labelX, double labelY, const orvlib::OrvMapPolygon& polygon,
                                const orvlib::OrvCoordConv* conv);
  // A 36-sided circle polygon of that radius around every point of the layer (the ring is round in the
  // layer's own coordinates, then converted); no point records.
  bool AddCirclePolygons(const orvlib::OrvPointLayer& points, double radius, const orvlib::OrvCoordConv* conv);

  // ---- PuxData operations ------------------------------------------------------------------------------
  int GetLineCount() const override;
  int GetPolygonCount() const override;
  int GetPointCount() const override;
  int GetTextCount() const override;
  // The read-only property dialog: file, extent and element counts.
  void ShowProperties() override;
  // Names the layer "<file name> <suffix>": （点）, （線）, （面）, （注記）; empty suffix for another kind.
  void SetPathName(const char* path) override;
  // Union of the live lines' extents; else the live points; else the live annotations; then padded. All
  // records deleted: the previous extent stays.
  void UpdateExtent() override;
  // Rebuilds the node table from the live lines' ends (bit-identical coordinates meet); false without
  // line records or when the table cannot be allocated.
  bool BuildNodes() override;

  // ---- Coordinate conversions (every record, whatever its status) -----------------------------------------
  // Web Mercator keeps the degrees it was made from and gives them back (GenConvert.cpp).
  bool LatLonToMercator() override;
  bool MercatorToLatLon() override;
  // Hands every coordinate of the layer to fn: line vertices, nodes, points, polygon label points and
  // annotation anchors.
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override;
  void ForEachCoordinateRun(const std::function<void(MapPoint* points, std::size_t n)>& runs,
                            const std::function<void(double& x, double& y)>& fn) override;
  // Each line's box from its points, each polygon's box from its rings, then the extent.
  void RecomputeBoxes() override;

  // Whether the layer keeps a DBF table beside its attribute records (the Shapefile-backed layer).
  virtual bool HasDbfTable() const { return false; }
  // The record of the "SHP_DBF" clipboard block over the records of the listed features (negative ones and
  // locked features skipped), or the clipboard text into one field of them; "DBFの変更". True when a record
  // changed. A layer without a DBF table changes nothing.
  virtual bool PasteDbfRecords(const std::vector<int>& features) {
    (void)features;
    return false;
  }
  virtual bool PasteDbfField(const std::vector<int>& features, int field) {
    (void)features;
    (void)field;
    return false;
  }

  // ---- Shapefile export (GenShpSource.cpp) ---------------------------------------------------------------
  // The live features as a Shapefile set with their texts, styles and measures, in degrees or, with the
  // plane flag, in JGD2011 plane coordinates (asking the zone when none is known). The writer's result, or
  // 19 when the zone question is cancelled.
  FileResult ExportShp(const char* path, int plane) override;

  // ---- Background-line export (GenBackLine.cpp) ----------------------------------------------------------
  // The live lines as a ".vnb" file after the style question of the installed `LayerUi` (none: the default
  // style): 18 without lines, 19 when the question is cancelled, else the file's write result. A
  // Web-Mercator layer is written in degrees.
  FileResult ExportBackLine(const char* path) override;

  // ---- KML and KMZ export (GenExportKml.cpp) -------------------------------------------------------------
  // The live features as KML 2.2: 1; 10 when the file cannot be created; 12 when a write fails (nothing is
  // left behind). The KMZ export packs that document with its pictures and gives the packer's result.
  FileResult ExportKml(const char* path, KmlExportOptions& options) override;
  FileResult ExportKmz(const char* path, KmlExportOptions& options) override;

  // ---- GPS track import (GenImportGps.cpp) ---------------------------------------------------------------
  // Fills a fresh layer whose geometry kind (1 points, 2 lines) is set from the received track: one point
  // per position with the row of the same number, or one line through all positions with the first row;
  // named after the settings' point or line layer path with ".gen". Returns FR_SUCCESS.
  FileResult ImportGpsTrack(const GpsNmea& gps, const std::array<int, 13>& map,
                            const std::vector<std::vector<std::string>>& rows, COLORREF colour, int style);

  // ---- Coordinate imports (GenImportCsv.cpp, GenGeoJson.cpp) ----------------------------------------------
  // Each fills a fresh layer, names it after the path, marks it imported and modified and takes its extent.
  // A line that would have fewer than 2 vertices (or two equal ones) and a polygon with a ring of fewer
  // than 4 points or fewer than three different points are left out: no record, no attribute record, no
  // joined row, so that the saved ".gen" opens again.
  struct ImportSummary {
    int made = 0;     // features made
    int skipped = 0;  // features left out for too few vertices
  };
  // CSV column map, 0-based columns, -1 unassigned. Points: 0 UserID, 1 latitude (X), 2 longitude (Y),
  // 3-11 the nine texts, 12 colour, 13 mark code. Lines and polygons: 0 latitude (X), 1 longitude (Y).
  using CsvColumnMap = std::array<int, 14>;
  using CsvRows = std::vector<std::vector<std::string>>;
  // One point per data row (rows from index 1 with skipFirst); nothing but the kind is set while a
  // coordinate column is unassigned.
  ImportSummary ImportCsvPoints(const char* csvPath, const CsvRecordTable& rows, int format,
                                const CsvColumnMap& map, bool skipFirst, COLORREF colour, int mark);
  // One line through the data rows holding both coordinates.
  ImportSummary ImportCsvLines(const char* csvPath, const CsvRecordTable& rows, int format,
                               const CsvColumnMap& map, bool skipFirst, COLORREF colour, int lineStyle);
  // One polygon whose ring runs through those rows, closed when the file leaves it open.
  ImportSummary ImportCsvPolygons(const char* csvPath, const CsvRecordTable& rows, int format,
                                  const CsvColumnMap& map, bool skipFirst, COLORREF fillColour, int fillPattern,
                                  COLORREF borderColour, int borderLine);
  // What the imports take as a line (2 vertices or more, two only when they differ) and as a ring (4 points
  // or more, three of them different).
  static bool IsImportableLine(const MapPoint* points, std::size_t n);
  static bool IsImportableRing(const MapPoint* points, std::size_t n);
  // The end every import shares: the name after `path`, a change, the imported mark and the extent.
  void FinishImport(const char* path);
  // "<folder>import_<base name>.gen" for a CSV path.
  static std::string CsvImportLayerPath(const char* csvPath);

  // Parsed GeoJSON geometry in degrees. A polygon is a list of parts, a part its outer ring and holes.
  using GeoJsonRing = std::vector<MapPoint>;
  using GeoJsonPolygon = std::vector<std::vector<GeoJsonRing>>;
  // Points numbered 1, 2, ... in input order.
  ImportSummary ImportGeoJsonPoints(const char* path, const std::vector<MapPoint>& points);
  // Lines numbered among those made. With `rows` (one per line string, in input order) the rows of the
  // line strings left out are removed, so that row k belongs to line k.
  ImportSummary ImportGeoJsonLines(const char* path, const std::vector<GeoJsonRing>& lines, CsvRows* rows = nullptr);
  // Polygons with their rings as lines (copied unchanged, no closing vertex added); the label points
  // placed when asked. `rows` as for lines.
  ImportSummary BuildPolygonLayer(const char* path, const std::vector<GeoJsonPolygon>& polygons, bool labels,
                                  CsvRows* rows = nullptr);
  // Installs the joined table: the header (its first name the key column) and row i keyed i + 1; the path
  // is only remembered. The table counts as changed.
  void SetJoinedTable(const char* csvPath, const std::vector<std::string>& header, const CsvRows& rows);

  // ---- GeoJSON export (GenGeoJson.cpp) -------------------------------------------------------------------
  // Whether the chosen standard columns and joined columns give distinct property names; else the warning
  // naming the clashes, and false.
  // The table fields are joined-table columns here and DBF fields in a Shapefile-backed layer.
  bool CheckExportFieldNames(const std::vector<int>& attributeFields, const std::vector<int>& tableFields) const;
  virtual const char* GetExportTableFieldName(int field) const { return GetJoinedColumnName(field); }
  // The live features as a FeatureCollection in degrees (longitudes as ExportPositions gives them, the
  // layer keeping its own; features with a coordinate that is no finite number left out and told): 1; 10
  // when the file cannot be created; 12 when a write or the close failed (nothing is left behind); 19 after
  // the name-clash warning.
  FileResult ExportGeoJson(const char* path, const std::vector<int>& attributeFields,
                           const std::vector<int>& tableFields) override;
  // The joined members of one feature: header name and cell text (null without a row or cell).
  virtual void WriteJsonProperties(GeoJsonOutput& out, const std::vector<int>& tableFields, int feature,
                                   int userId) const;
  // ---- Conversions into a fresh layer (io/GenConvertShp.cpp, GenImportKml.cpp, GenImportCad.cpp, GenGpx.cpp) --
  // No conversion makes a line of fewer than 2 vertices or a ring of fewer than 4 points: such a feature is
  // left out and counted, so that the saved ".gen" always opens again.
  static constexpr int kMinImportLineVertices = 2;
  static constexpr int kMinImportRingPoints = 4;
  const ImportSummary& LastImportSummary() const { return m_importSummary; }

  // Fills this empty layer from a Shapefile layer with the DBF rows as its joined table (header "UserID"
  // and the field names, one row per feature keyed by its UserID); path and coordinate state come from
  // the source. FR_SUCCESS, or FR_CANCELLED when the label placing was cancelled.
  FileResult ConvertFromShp(const Shp& source);
  // Fills this empty layer with a line per ring (UserID, border colour and line code, attributes of its
  // polygon) or a point at the label point of each live polygon of the source.
  virtual void PolygonsToLines(const Gen& source);
  virtual void PolygonsToPoints(const Gen& source);

  // Each of the following fills a fresh layer, names it, marks it imported and changed, and takes its
  // extent. A polygon layer places its label points under a progress dialog whose Cancel gives 19.
  //
  // GPX kinds 1-7 of the options: waypoints, route points or track points as points (one attribute record
  // per row, in row order); routes or tracks as lines or as closed rings, each with the row of its
  // position. Named after the options' layer name of the kind with ".gen". Returns FR_SUCCESS.
  FileResult ImportGpx(const GpxItemMap& options, const GpxSource& gpx, const std::array<int, 13>& map,
                       const std::vector<std::vector<std::string>>& rows);
  // The listed points (kinds 8-10) or lines (11, 12) in degrees: 1; 10 when the file cannot be created;
  // 12 when a write fails (no file is left). A kind that does not fit the layer writes an empty document.
  FileResult ExportGpx(const char* path, const GpxItemMap& options, const std::vector<int>& features);
  // The placemark list of the layer's kind, named after the KML path ("-point.gen", "-line.gen",
  // "-polygon.gen" when the document holds other kinds too, else ".gen"); longitudes below -30 gain 360.
  FileResult ImportKml(const char* path, const KmlPlacemarks& placemarks);
  // The line entities (joined rows "Layer", "Color", "Elevation", named "<base>_l.gen") or the texts as
  // annotations ("<base>_t.gen") of a drawing read into `dxf`: 0 when there is none, else 1.
  int ImportDxfLines(const PuxData& dxf, std::vector<DxfSourceLine> lines);
  int ImportDxfTexts(const PuxData& dxf, const std::vector<DxfSourceText>& texts);
  // The parcels of a SIMA file read into `sim` as polygons: FR_SUCCESS, or FR_CANCELLED after Cancel.
  FileResult ImportSima(const PuxData& sim, const SimaSource& sima, const SimaPolygonStyle& style);
  // One group of a cadastral map file with one attribute row per feature: 0 for a group outside 1-6 or a
  // failed plane conversion, else 1.
  int ImportCadastralXml(const CadastralImportOptions& options, const CadastralSource& source,
                         const std::array<int, 13>& map, const std::vector<std::vector<std::string>>& rows);
  // x' = a x + c, y' = b y + d for every coordinate but the annotations'; the layer is then in degrees.
  void TransformLinear(double a, double b, double c, double d);

  // ---- ".gen" and ".csv" files -------------------------------------------------------------------------
  // Reads the ".gen" geometry, names the layer, computes the extent and reads the ".csv" beside it (found
  // without regard to case). 1, or 19 when the user declined the attribute file; 10, 11 or 17 from opening,
  // 14 for a malformed line, 18 when the file holds no feature. A block the reader cannot take (a line of
  // one vertex, a ring of fewer than three different points, a number beyond a double, an extra ring
  // without its polygon) is kept as a deleted record, so that the attribute rows still meet their features,
  // and is named in one warning. A ring left open is closed.
  FileResult Read(const char* path) override;
  // Writes the ".gen" and ".csv" pair (null: the layer's own path; an existing attribute file whose name
  // differs only in case is the one written) through temporary files that replace both only when both
  // were written: 1; 10 when the ".gen" cannot be created; 12 when it cannot be written; 19 when the
  // attribute file failed (its message has been shown). On failure the previous pair is untouched.
  FileResult Write(const char* path = nullptr) override;
  // Fills the attribute records (one per record of the layer's kind, record 0 included) and the styles
  // from a ".csv" file; 1, or 19 when the user declined.
  FileResult ReadAttributeCsv(const char* path);
  // Coordinate columns of the attribute writer.
  enum : int { CSV_NO_COORDS = 0, CSV_LATLON = 1, CSV_PLANE = 2 };
  // Writes the attribute file alone (the selected records only when asked); 1, or 0 after the message.
  int WriteAttributeCsv(const char* path, int coordColumns, bool selectedOnly);
  // Turns the old style code held in the point's colour into a mark code and colour.
  static void ApplyLegacyPointCode(GENPNT& point);
  // Whether the writers write feature i: live, a line of 2 or more vertices, a polygon with a ring of three
  // or more different points. The ".gen" and ".csv" writers skip the same features.
  bool IsWritableFeature(int i) const;
  // Whether ring line `line` of a polygon is written.
  bool IsWritableRing(int line) const;


  // ---- Joined CSV table ---------------------------------------------------------------------------------
  // The join key mode is PuxData::GetJoinedKey; the table path PuxData::GetJoinedPath; its change count
  // PuxData::GetJoinedModifiedCount.
  //
  // Reads a CSV file (or its ".ref" twin when it does not exist) into the released, empty table. Nothing
  // happens for a missing, unreadable or empty file; a first record of fewer than 2 fields is reported.
  void LoadJoinedCsv(const char* path);
  // Row choice: 0 the rows of the selected features, 1 all rows. 1 written, 18 nothing to write, 19 failed
  // (reported). The previous file stays when the write fails.
  FileResult SaveJoinedCsv(const char* path, int rowChoice, bool keepChangeCount);
  void ReleaseJoinedTable();
  void RebuildJoinedIndex();
  JoinedCsvRow* FindJoinedRowById(int userId) const;
  JoinedCsvRow* FindJoinedRowByKeyword(const char* text) const;
  // The row of a feature: by its keyword text in mode 1, else by the UserID given.
  JoinedCsvRow* FindJoinedRow(int feature, int userId) const;
  // Value column `column` of the feature's row; null when there is none.
  const char* GetJoinedText(int feature, int userId, int column) const;
  // The same as a number (thousands commas allowed); 1e-12 for no value.
  double GetJoinedNumber(int feature, int userId, int column) const;
  // Header element i (0 the key column), or null.
  const char* GetJoinedColumnName(int i) const;
  // Table flag 0: name of attribute field n of the layer's attribute kind; else value column n.
  const char* GetFieldName(int tableFlag, int n) const override;
  int GetJoinedRecordCount() const override;
  // One row as a CSV line; false as soon as a write fails.
  bool WriteJoinedRow(FILE* f, const JoinedCsvRow& row) const;

  JoinedTable& Joined() { return *m_joined; }
  const JoinedTable& Joined() const { return *m_joined; }
  std::vector<std::string>& JoinedHeader();
  const std::vector<std::string>& JoinedHeader() const;
  std::vector<std::unique_ptr<JoinedCsvRow>>& JoinedRows();
  const std::vector<std::unique_ptr<JoinedCsvRow>>& JoinedRows() const;
  bool IsJoinedHeaderFromFile() const;
  void SetJoinedHeaderFromFile(bool on);

  // ---- Attribute fields -------------------------------------------------------------------------------
  // Column numbers (0 "UserID", 1.. the texts, then styles and measures) and field numbers (column - 1 for
  // the texts) of the layer's attribute kind. Kinds 2 and 3 have neither.
  //
  // Name of a column, or null.
  const char* GetAttributeColumnName(int column) const;
  // Appends the nine standard names (kind 0) or the twelve road-route names (kind 1).
  void GetFieldNames(std::vector<std::string>& names) const;
  // Compiles a label expression (string mode, silently) against "UserID" and the attribute item names, or
  // with `table` the joined table's header; false when there is none or it does not compile.
  virtual bool CompileLabelExpression(const char* expression, bool table);
  // The calculator input of the compiled expression for feature i: each [field] reference becomes ESC, its
  // text, ESC (ESC ESC without a text): field 0 the UserID as "%d" (the keyword text in keyword join mode),
  // field f the joined column f - 1 with `table`, else attribute text f - 1.
  virtual std::string ExpandFieldExpression(int i, int userId, const char* expression, bool table) const;
  // Text of a field of feature i; null for kinds 2 and 3, a bad index, a deleted record or a field without
  // text. A road-route part of text 5 lives in a buffer of the layer until the next call.
  const char* GetAttributeText(int feature, int field) const;
  // The text as a number (thousands commas allowed); 1e-12 for no value.
  double GetAttributeNumber(int feature, int field) const;
  // Kind 0 fields 0-8 and kind 1 fields 0-4 store into the text of the same number; false otherwise.
  bool SetAttributeText(int feature, int field, const char* text);
  // At least one live record holds a number in the field and none a non-blank text that is not one.
  bool IsAttributeFieldNumeric(int field) const;
  // One width per field name: the longer of the name and the longest text of the field (bytes).
  void MeasureFieldWidths(std::vector<int>& widths) const;
  // The number of one column of an attribute-list row (table flag: of a joined value column).
  virtual double GetRowCellNumber(int tableFlag, int column, const FeatureListRow& row) const;
  // Text i = cell map[i] for every text whose entry names an existing cell.
  static void SetAttributesFromRow(const std::array<int, 13>& map, GENATR& attr, const std::vector<std::string>& cells);
  // Texts and styles of every live feature with a joined row, from the mapped cells.
  void CopyJoinedToAttributes(const std::array<int, 13>& map);
  // Whether the joined table (made from a DBF) has the program's own column layout.
  bool IsOwnDbfLayout() const;
  // Attribute records from the joined DBF table after a Shapefile import: FR_SUCCESS, or FR_CANCELLED when
  // the user cancelled the mapping dialog.
  FileResult RestoreAttributesFromDbf();
  // Runs the mapping dialog for n features; false on Cancel.
  bool MapDbfColumnsToAttributes(int n);
  // Statistical boundary layouts: 1, 2, 3 or 0; the row cells of the named columns go to `cells` (-1 when
  // absent), in the order of EstatColumn.
  enum EstatColumn : int { ES_KEY_CODE, ES_PREF_NAME, ES_CITY_NAME, ES_S_NAME, ES_KEN_NAME, ES_GST_NAME,
                           ES_CSS_NAME, ES_MOJI, ES_COUNT };
  int DetectEstatDbfLayout(std::array<int, ES_COUNT>& cells) const;
  // Attribute records from a statistical boundary DBF: FR_SUCCESS, or FR_UNSUPPORTED_FORMAT (nothing
  // changed) when rows and features differ or the layout is unknown.
  FileResult AttributesFromEstatDbf();

  // ---- Attribute list rows and value collections -----------------------------------------------------
  // One row per live feature of the layer's kind (only the selected ones when asked), in index order.
  void ListFeatureRows(std::vector<FeatureListRow>& rows, bool onlySelected) const;
  // The joined rows keyed to at least one listed feature, in file order, each with those features.
  // Annotation layers list none.
  void ListJoinedRows(std::vector<JoinedListRow>& rows, bool onlySelected, bool flagUnmatched) const;
  // Text of a column code of a row on a layer of the standard attribute kind; false for -1 or a column
  // without a value.
  bool FormatRowCell(int code, const FeatureListRow& row, std::string& out) const;
  // Table flag: joined value column `column` of the row's feature; else attribute field column - 1.
  virtual const char* GetRowCellText(int tableFlag, int column, const FeatureListRow& row) const;
  // Smallest and largest number of a column over the live features; left untouched when none has one.
  void GetValueRange(int tableFlag, int column, double& minimum, double& maximum) const override;
  // Distinct texts (trimmed, at most 63 bytes) of a joined value column or a 0-based attribute field over
  // the live features; the list stops at 1001 entries, which tells the caller there are too many.
  virtual void CollectUniqueValues(int tableFlag, int column, std::vector<UniqueValue>& values) const;
  // Distinct (value, second value) pairs of one or two column codes (second -1: one column), with the
  // first style number of the feature that first showed each pair; stops at 1001 entries.
  void CollectFieldValues(int tableFlag, int column, int second, std::vector<UniqueValue>& values,
                          std::vector<COLORREF>& colours) const override;
  // Whether a live point, line or polygon has a joined row.
  bool HasJoinedMatch() const;
  // Over the rows having the value column: true when one holds a number and none a non-blank non-number.
  bool IsJoinedColumnNumeric(int column) const;

  // ---- Linked photos ---------------------------------------------------------------------------------------
  // Reads a photo's GPS position in longitude/latitude degrees: FR_SUCCESS with the position; FR_NO_EXIF,
  // FR_NO_GPS or FR_NO_LATLON for a readable image without one; any other code for an unreadable file.
  using PhotoPositionReader = std::function<FileResult(const std::string& path, MapPoint& lonLat)>;
  enum PhotoMode : int {
    PHOTO_WITHOUT_POSITION = 0,  // a readable image without a GPS position
    PHOTO_WITH_POSITION = 1,     // a JPEG with a GPS position
    PHOTO_MOVED = 2,             // a JPEG whose GPS position is more than the tolerance away from its point
  };
  // Degrees of longitude or latitude beyond which a photo counts as moved, unless the caller gives more.
  static constexpr double kPhotoMoveTolerance = 1e-7;
  // A point of the photo lists: its number, its position in degrees and its attribute record.
  struct PhotoPointEntry {
    int point = 0;
    double lon = 0.0;
    double lat = 0.0;
    const GENATR* attributes = nullptr;
  };
  // Whether live point i of a standard-field point layer links a photo that fits the mode.
  bool PhotoPointFits(int mode, int i, const PhotoPositionReader& read,
                      double tolerance = kPhotoMoveTolerance) const;
  // Whether some point fits; false at once for other layers.
  bool FindPhotoPoint(int mode, const PhotoPositionReader& read, double tolerance = kPhotoMoveTolerance) const;
  // The fitting points in record order (the list emptied first); other layers leave the list as it is.
  void CollectPhotoPoints(std::vector<PhotoPointEntry>& entries, int mode, const PhotoPositionReader& read,
                          double tolerance = kPhotoMoveTolerance) const;

  // ==== Hit tests, finding features, snapping and geometry queries =========================================
  // Tolerances are device units turned into map units by the layer's scales (PuxData::SetPickRect), which
  // store the test box; a candidate wins only when strictly nearer than the best so far, which starts at the
  // box's squared half-diagonal. Deleted records, records hidden by a classification that hides features in
  // no class, and unselected records while only the selection is shown cannot be hit; locked ones only
  // where said. Tables are walked from the highest index down (ties go to the higher index) unless said.
  static constexpr int GEN_PICK_TOLERANCE = 16;
  static constexpr int GEN_SNAP_TOLERANCE = 12;
  static constexpr int GEN_SEGMENT_SNAP_TOLERANCE = 8;

  // ---- Nearest feature, vertex, node or segment ---------------------------------------------------------
  // Index, 0 for none; the point's position.
  int PickPoint(const MapPoint& p, MapPoint& position);
  int PickPoint(const MapPoint& p) override;
  // -1 for none; locked points count; the distance is written always (the box's when none).
  int SnapToPoint(const MapPoint& p, MapPoint& position, double& distSq) override;
  // Locked annotations count; the selected-only switch and classes do not apply.
  int PickText(const MapPoint& p, MapPoint& anchor);
  int PickText(const MapPoint& p) override;
  // -1 for none; unselected annotations are left out while only the selection is shown.
  int SnapToText(const MapPoint& p, MapPoint& anchor, double& distSq) override;
  // The nearest point on the line and its segment; a line of two equal vertices is taken as a point.
  int PickLine(const MapPoint& p, MapPoint& nearest, int& segment);
  int PickLine(const MapPoint& p) override;
  // 8 units; -1 for none; locked lines count.
  int SnapToSegment(const MapPoint& p, MapPoint& nearest, double& distSq) override;
  // The line of the nearest vertex but the excluded one (line 0: none excluded); 0 for none. Outputs may be
  // null.
  int PickLineVertex(const MapPoint& p, MapPoint* position, int* vertex, double* distSq, int excludedLine,
                     int excludedVertex);
  int PickLineVertex(const MapPoint& p, MapPoint& vertex, int& vertexIndex) override;
  // -1 for none; locked lines count; the distance is written always.
  int SnapToVertex(const MapPoint& p, MapPoint& position, double& distSq, int excludedLine,
                   int excludedVertex) override;
  // 16 units among the lines whose status & 2 equals `wantedState`; a ring's closing vertex is left out.
  int PickVertexBySelection(const MapPoint& p, MapPoint& position, int& vertex, int wantedState);
  // The first polygon from the top that contains the point.
  int PickPolygon(const MapPoint& p) override;
  // Selects the nearest node (walking up), then answers the topmost live unlocked line that starts (end 1)
  // or else ends (end 2) there; 0 when none does, the node staying selected.
  int PickNode(const MapPoint& p, int& end);
  int PickNode(const MapPoint& p) override;
  // The nearest node none of whose lines is locked, but the excluded one; 0 for none.
  virtual int PickFreeNode(const MapPoint& p, MapPoint* position, double* distSq, int excludedNode);
  // A click on a line layer: 1 first, 2 last, 3 inner vertex (of selected lines first when `preferSelected`,
  // then of unselected ones), 4 on a segment (the vertex output its index), 0 nothing.
  int PickLinePosition(const MapPoint& p, MapPoint& position, int& line, int& vertex, bool preferSelected);
  int PickLinePosition(const MapPoint& p, int& line, int& index) override;
  int FindLinesAtPosition(const MapPoint& p, MapPoint& position, std::vector<int>& lines, std::vector<int>& indices,
                          std::vector<int>& kinds) override;
  // The nearest free node's first line with the vertex at the node; the node, 0 for none.
  int FindLineEndAt(const MapPoint& p, MapPoint& position, int& line, int& vertex) override;
  bool IsNearSelected(const MapPoint& p, MapPoint& position) override;
  // Whether the device point lies in polygon i at the present scale: holes by parity per part; a ring that
  // collapses below 4 device points is hit at its first vertex (within 2 units when tolerant).
  bool HitTestPolygon(const POINT& device, int polygon, bool tolerant) const;
  // Whether a classification hiding features in no class hides line i (a ring by its first polygon).
  bool IsHiddenByClass(int line) const;

  // ---- Every feature at a point, with a running best distance -------------------------------------------
  // Walking up: a distance equal to the running best within 1e-12 appends, a smaller one becomes the best
  // and empties the list first.
  void FindPointsAt(const MapPoint& p, double& best, std::vector<int>& ids) override;
  void FindTextsAt(const MapPoint& p, double& best, std::vector<int>& ids) override;
  // A line is listed once, with the first segment that reached its distance.
  void FindLinesAt(const MapPoint& p, double& best, std::vector<int>& lines, std::vector<int>* segments);
  void FindLinesAt(const MapPoint& p, double& best, std::vector<int>& ids) override;
  // Polygons containing the point (the best is not used).
  void FindPolygonsAt(const MapPoint& p, double& best, std::vector<int>& ids) override;
  void FindPolygonsAtTolerant(const MapPoint& p, std::vector<int>& ids);
  // The nearest node (at most one), its distance written.
  void FindNodesAt(const MapPoint& p, double& distSq, std::vector<int>& ids) override;
  int FindNodeLinesAt(const MapPoint& p, std::vector<int>& lines, std::vector<int>& ends) override;
  int FindLineVerticesAt(const MapPoint& p, std::vector<int>& lines, std::vector<int>& vertices,
                         std::vector<int>& kinds) override;
  // The (line, vertex) pairs nearest the point, for deleting a vertex; see the definition for rings.
  int FindNearestVertices(const MapPoint& p, std::vector<int>& lines, std::vector<int>& vertices, bool strict);

  // ---- Features in a rectangle, a lasso or a ground circle (index order) -------------------------------
  void FindPointsInRect(const MapRect& r, std::vector<int>& ids) override;
  void FindTextsInRect(const MapRect& r, std::vector<int>& ids) override;
  void FindLinesInRect(const MapRect& r, std::vector<int>& ids) override;
  void FindPolygonsInRect(const MapRect& r, std::vector<int>& ids) override;
  // Selects the nodes in the rectangle, then lists the live unlocked lines with an end in it.
  void FindNodesInRect(const MapRect& r, std::vector<int>& lines) override;
  int FindLineEndsInRect(const MapRect& r, std::vector<int>& lines, std::vector<int>& ends) override;
  void FindPointsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids) override;
  void FindTextsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids) override;
  // A vertex inside or a segment cutting the outline.
  void FindLinesInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids) override;
  // A segment cutting the outline only.
  void FindLinesCrossingPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids);
  void FindPolygonsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& ids) override;
  int FindLineEndsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& lines,
                            std::vector<int>& ends) override;
  // Geodesic distance from a centre (map point) at most `metres`.
  void FindPointsWithinDistance(const MapPoint& centre, double metres, std::vector<int>& ids);
  void FindTextsWithinDistance(const MapPoint& centre, double metres, std::vector<int>& ids);
  void FindLinesWithinDistance(const MapPoint& centre, double metres, std::vector<int>& ids);
  void FindPolygonsWithinDistance(const MapPoint& centre, double metres, std::vector<int>& ids);
  // Marks the features of the layer's kind within the distance selected; their number. The caller redraws.
  int SelectNear(const MapPoint& centre, double metres);

  // ---- Vertices in an area ---------------------------------------------------------------------------------
  // The distinct vertex positions in the rectangle, in the order met.
  int CollectVerticesInRect(const MapRect& r, std::vector<MapPoint>& points) override;
  int CollectVertexRefsInRect(const MapRect& r, std::vector<int>& lines,
                              std::vector<std::vector<int>>& vertices) override;
  int CollectVertexRefsInRect2(const MapRect& r, std::vector<int>& lines,
                               std::vector<std::vector<int>>& vertices) override;
  int CollectVertexRefsInPolygon(const std::vector<MapPoint>& lasso, std::vector<int>& lines,
                                 std::vector<std::vector<int>>& vertices) override;

  // ---- Geometry of the selection and of single features ----------------------------------------------------
  bool GetLineVertex(int line, int index, MapPoint& out) const override;
  bool GetFeatureRect(MapRect& out, int id) const override;
  void GetGeometryByStatus(std::vector<MapRect>& rects, int status) const override;
  // Headers and positions of the selected features (see the definition).
  void GetSelectedPositions(std::vector<MapPoint>& out) const override;
  void CollectVertexCoordinates(std::vector<MapPoint>& out, const std::vector<int>& lines,
                                const std::vector<std::vector<int>>& vertices) override;
  int GetSelectedLineVertices(std::vector<LineVertexEntry>& vertices) const override;
  double SumSelectedLengths() const override;
  double SumSelectedAreas() const override;

  // ==== Undo log, binary image, selection, classification and measures =====================================

  // ---- Record steps shared by the edits ---------------------------------------------------------------
  // Appends n attribute records (n + 1 when the list is empty: the first becomes the placeholder 0); each
  // is empty but for text 1, today's local date as "%04d-%02d-%02d".
  void AppendAttributeRecords(int n);
  // Saves polygon i to the undo log, then clears it: status 8, no rings, no parts. DeletePolygonWithLines
  // first saves and clears each of its ring lines (status 8, no vertices); DeletePolygonRecord leaves them.
  void DeletePolygonWithLines(int i);
  void DeletePolygonRecord(int i);
  // The DBF side of the Shapefile-backed layer: its row copy for the undo log, a new row (copied from a
  // source layer's table layout when one is given) and a row copied onto another. A plain user layer has
  // none: false, 0, nothing.
  virtual bool GetDbfRowBytes(int feature, std::vector<std::uint8_t>& row) const;
  virtual bool SetDbfRowBytes(int feature, const std::uint8_t* bytes, int n);
  virtual int AppendDbfRecord(const Gen* source);
  virtual void CopyDbfRecord(int to, int from);
  virtual void CopyDbfRecordFrom(int to, const Gen& source, int from);

  // ---- Binary image: the ".vnt" file and the clipboard block of copied features ------------------------
  // Builds the image of the live features (only the selected ones when asked; the attribute statuses then
  // become 2 or 0 from the features); a polygon's ring lines go with it. With a base path texts 5 and 6 are
  // stored relative to it (see GENATR). Result: the length, 0 when there is nothing to write, -1 after the
  // out-of-memory message, -2 when an attribute text holds a byte 0xFF, which the format cannot store.
  virtual int Serialize(std::unique_ptr<std::uint8_t[]>& out, const char* basePath, bool selectedOnly);
  // Appends the features of an image; the number appended, or -1 when the image is refused (a bad block,
  // or another geometry kind than the layer's), with the layer unchanged. An image without features
  // leaves a new layer's kind open. With a rectangle list (a paste) every appended record gets its added
  // marker in the undo log, whose group the caller opened, and its map rectangle in the list.
  virtual int Deserialize(const std::uint8_t* block, std::size_t length, std::vector<MapRect>* rects);
  // The image as a ".vnt" file (null: the layer's own path, texts kept absolute) through a temporary file:
  // 1; 10 when it cannot be created; 12 when it cannot be written or a text cannot be stored; 19 when there
  // is nothing to write or the block could not be made (reported). A layer whose features are all
  // deleted writes an image without features.
  FileResult WriteBinary(const char* path) override;
  // Reads a ".vnt" file into the layer: 1; 10 cannot open; 11 read error; 14 shorter than 48 bytes or
  // refused; 17 no memory. Relative texts 5 and 6 become absolute when the file exists; then the name,
  // extent and measures.
  FileResult LoadVnt(const char* path);

  // ---- Attribute searches (GenFindAttributes.cpp) ------------------------------------------------------------
  // Each selects the matching live, unlocked features of the layer's kind that its classification does not
  // hide (a polygon with its rings) and returns how many; nothing is deselected. Annotation layers find
  // nothing by string, number or date.
  int FindByString(const FindRequest& request) override;
  int FindByNumber(const FindRequest& request) override;
  // Registration (targets 0) or update date (1) between the two dates, in either order; nothing without a
  // last date.
  int FindByDate(const FindTextRequest& request) override;
  // Among the candidates: the road-information fields of a road layer, or the annotation texts.
  int FindByText(const FindTextRequest& request, const std::vector<int>& candidates) override;
  // The conditions of a request on feature i (text items 0-8; numeric items as the numeric search lists them).
  bool MatchStringConditions(const FindRequest& request, int i) const;
  bool MatchNumberConditions(const FindRequest& request, int i) const;
  bool MatchDateRange(const FindTextRequest& request, int i) const;
  // The joined table's rows that meet a request (item k tests value column k) select their features: 0 without
  // joined rows, and, unless hidden layers are included, after a notice for a hidden layer. Deselects first;
  // a request that is not silent reports finding nothing and redraws.
  int SelectJoinedMatches(const FindRequest& request);
  int SelectTableMatches(const FindRequest& request) override { return SelectJoinedMatches(request); }
  bool MatchJoinedConditions(const FindRequest& request, const std::vector<std::string>& cells) const;
  // Each listed feature of the layer's kind that is neither deleted nor locked (a polygon with its rings).
  int SelectIndexList(const std::vector<int>& ids);
  // `text` is the search text, already lower-cased when the request ignores case.
  bool MatchRoadRouteText(const FindTextRequest& request, const std::string& text, int i) const;
  bool MatchAnnotationText(const FindTextRequest& request, const std::string& text, int i) const;

  // ---- Selection and feature status ---------------------------------------------------------------------
  // Deselection never goes from 2 straight to 0: it leaves 1 until the drawer has repainted the feature and
  // ClearRedrawMarks turns it into 0. Locked (4) and deleted (8) records keep their status unless named.
  void ResetSelection() override;
  void ClearRedrawMarks() override;
  bool DeselectFeature(int id) override;
  bool DeselectAll() override;
  void InvertSelection() override;
  void UnlockAll() override;
  void LockMarked() override;
  // Selects every record that is neither locked nor deleted in the four feature tables; the count set.
  int SelectAll() override;
  // Element types: 1 point, 2 line, 3 polygon (with its ring lines), 4 node, 5 annotation.
  void ToggleFeature(int type, int index);
  void SelectFeature(int type, int id) override { ToggleFeature(type, id); }
  void MarkSelected(int type, const std::vector<int>& ids) override;
  // Status of feature n of the layer's kind; 0 (false) outside the table or for another kind.
  int GetStatus(int n) const;
  bool IsDeleted(int n) const { return GetStatus(n) == ST_DELETED; }
  bool IsLocked(int n) const { return GetStatus(n) == ST_LOCKED; }
  bool IsSelected(int n) const { return GetStatus(n) == ST_SELECTED; }
  bool HasSelection() const override;
  // A selected feature of the layer's kind under the point; coincident features count together.
  bool IsSelectedAt(const MapPoint& p) override;
  bool HasLockedFeatures() const override;
  // Records of an element type (0: the layer's kind) with status 2.
  int CountSelected(int type = 0) const override;
  bool AnyLocked(const std::vector<int>& ids) const;
  // Lists in ascending index order; all but ListSelectedKeywords empty the list first.
  int GetSelectedIds(std::vector<int>& ids) const override;
  int ListSelectedUserIds(std::vector<int>& ids) const;
  int ListSelectedKeywords(std::vector<std::string>& keywords) const;
  int ListLiveRecords(std::vector<int>& ids) const;
  int ListIdsByUserId(int key, std::vector<int>& ids) const;
  // Position of record n among the live records of the layer's kind; 0 when deleted or out of range, and
  // on annotation layers.
  int LiveOrdinal(int n) const;
  bool GetSelectionExtent(MapRect& out) const override;
  const GENTXT* GetFirstSelectedAnnotation() const;
  void GetFeatureStyle(FeatureStyle& style) const;
  void GetFirstSelectedStyle(FeatureStyle& style) const;

  // ---- Classification ------------------------------------------------------------------------------------
  // The class style of one row by the drawer's classification record; outputs are left as they are when
  // the row is in no class (callers preset -1). The border outputs may be null.
  void EvaluateRankStyle(const FeatureListRow& row, int& colour, int& style, int* borderColour, int* borderLine) const;
  void EvaluateRankStyleTwoKeys(const FeatureListRow& row, int& colour, int& style, int* borderColour,
                                int* borderLine) const;
  // The two-key form for unique values with a second key, else the other; false without a record.
  bool GetRankStyle(const FeatureListRow& row, int& colour, int& style, int* borderColour, int* borderLine) const;
  // Recomputes and stores the class of one feature, or of the features of one joined row, with undo.
  void ApplyRankStyle(int feature);
  void ApplyRankStyleFromRow(const JoinedListRow& row);
  // Every live feature, without undo; true when any class changed.
  bool UpdateClassification() override;
  // Store class values with undo; deleted and locked features and unchanged values are left.
  void SetPointClass(int i, int colour, int mark);
  void SetLineClass(int i, int colour, int lineStyle);
  void SetPolygonClass(int i, int fillColour, int fillPattern, int borderColour, int borderLine);
  // The attribute-list row of feature i of the layer's kind (deleted ones too).
  void BuildFeatureRow(int i, FeatureListRow& row) const;

  // ---- Feature information for the map tooltip (GenTooltip.cpp) -------------------------------------------
  // The stored length of line i as distance text; nothing on other layers.
  void FormatLineLength(int i, std::string& text) const;
  // The stored area and perimeter of polygon i as texts; nothing on other layers.
  void FormatPolygonMeasures(int i, std::string& area, std::string& perimeter) const;
  // Appends the map-tooltip lines of feature i, chosen by the layer's tooltip settings, each after a line
  // feed when the text is not empty; stops after the row that made the text longer than 79 bytes. Nothing
  // while the layer's tooltip is off.
  void GetTooltipText(int i, std::string& text) const;

  // ---- Attribute forms of single features (GenFormEdit.cpp) ---------------------------------------------
  // Open the installed form of feature id; a form confirmed with a change is stored as one undo step (and
  // the class refreshed while classified). True when the feature changed; false without a form.
  bool EditPointAttributes(int id) override;
  bool EditLineAttributes(int id) override;
  bool EditPolygonAttributes(int id) override;
  bool EditTextAttributes(int id) override;

  // ---- Bulk changes (GenBulkChange.cpp) ------------------------------------------------------------------
  // Each opens one undo group (emptying the redo log) and records every feature it touches in place; when
  // anything changed the change count grows by one. Field number n above 0 sets attribute text n - 1, 0
  // sets the UserID to the text read as a decimal number, below 0 leaves both. Negative colours, codes and
  // patterns (colour -1 for polygons and annotations) leave their value. Arrow choice: 0 sets the arrow
  // flag, 1 clears it, other values leave it. True when anything changed.
  bool BulkChangeAttributes(int field, const char* text, int colour, int code, int arrow);
  bool BulkChangePolygonAttributes(int field, const char* text, COLORREF fillColour, int fillPattern,
                                   COLORREF borderColour, int borderLine);
  // A non-empty text replaces each selected annotation's text; with `changeStyle` the style record's values
  // that are set (and the whole font when it names a face) are copied. The angle is never changed.
  bool BulkChangeAnnotationAttributes(const char* text, bool changeStyle, const GENTXT& style);
  // While the classification is shown, every live feature in a class (locked and unselected ones too) takes
  // the class values named by the mask as its own: bit 0 colour (fill colour), bit 1 mark, line style or
  // fill pattern, bit 2 border colour, bit 3 border line. The number of features changed.
  int CopyRankToAttributes(int mask);
  // The picture file (text 5) of feature `index`, recorded as one step; false for no attribute record.
  bool SetImageFile(int index, const char* path);

  // ---- Attribute clipboard and joined-table edits (GenClipboard.cpp, GenJoinedEdit.cpp) ------------------
  // The pastes open one undo group (emptying the redo log), skip locked features (a joined row when any
  // of its features is locked) and drop the group again when nothing changed; a missing clipboard block
  // is a warning. When something changed the change count (of the joined table for its edits) grows by one.
  //
  // The row's feature on the clipboard ("GEN_ATR"): geometry kind, UserID, the row's four style numbers and
  // the nine texts; false after the message when the clipboard cannot be set.
  bool CopyRecordsToClipboard(const FeatureListRow& row);
  // The copied texts onto each row's feature, and the styles too when the copy came from a layer of the
  // same geometry kind. True when a feature changed (the attribute windows are refreshed).
  bool PasteRecordsFromClipboard(const std::vector<FeatureListRow>& rows);
  // The "GEN_CSV" values over each row's values, at most as many as the row holds.
  bool PasteJoinedRecords(const std::vector<JoinedListRow>& rows);
  // One cell typed in the joined list: value `column` of the row, in the group "結合CSVの変更"; false,
  // with no group, when the row has no such value or already holds the text.
  bool EditJoinedCell(const JoinedListRow& row, int column, const char* text);
  // The clipboard text, whole, as value `column` of each row that has one.
  bool PasteJoinedField(const std::vector<JoinedListRow>& rows, int column);
  // Value `column` of every joined row keyed to a selected feature (locked ones too) becomes the text; the
  // number of rows changed, 0 for a negative column. The group stays even when no row changed.
  int BulkChangeJoinedField(int column, const char* text);

  // ---- Feature information, key selection and line sampling (GenInfo.cpp) --------------------------------
  // The attribute record of a feature for 0 < index < the number of attribute records, else null.
  GENATR* GetAttributeRecord(int index) const;
  // On a point layer, the point's latitude and longitude texts: a hemisphere letter and d:mm:ss.ss in 12
  // columns. Longitudes past 180 read from the other side ("W" 160 for 200); nothing on other layers.
  void FormatPointPosition(int i, std::string& latitude, std::string& longitude) const;
  // Selects (or deselects to 1) the features of one joined row: by keyword in keyword join mode, else the
  // unlocked points, lines or polygons with the UserID. Already selected features stay selected.
  void SelectByKey(int userId, const char* keyword);
  void DeselectByKey(int userId, const char* keyword);
  // Points along line `line` every `spacing` metres on the ground (densify: the vertices kept, extra ones
  // inserted), with their running distances; the number of points, 0 for a line of fewer than 2 vertices.
  int SampleLine(int line, std::vector<SampledPoint>& out, double spacing, bool densify) const override;
  // True for 0 < index < the number of attribute records.
  bool IsValidRecord(int index) const override;

  // ---- Measures, label points, splits and layer copies ---------------------------------------------------
  // Lengths of the live lines, or areas and perimeters of the live polygons, in metres from degrees (or Web
  // Mercator when the layer is in it). A layer in plane or UTM coordinates keeps its values.
  void RecomputeMeasures();
  // After a read or an import: the live lines' or polygons' measures marked pending, to be taken with the
  // settings of now; false (nothing marked) when the layer cannot be measured or the settings could report
  // on the way.
  bool DeferMeasures();
  // A layer just read takes its measures when they are first asked for, with the settings of the read, so
  // that the values are those the read would have taken. Whatever reads lengths, areas or perimeters
  // (other than through BuildFeatureRow, LineLength and PolygonMeasures) or changes vertices calls this
  // first; it takes every measure still pending.
  void EnsureMeasures() const;
  // The stored length of line i and measures of polygon i, taken now when still pending.
  double LineLength(int i) const;
  void PolygonMeasures(int i, double& area, double& perimeter) const;
  // Perimeter of every ring; area of each part's outer ring minus its holes, -1 when one cannot be
  // measured.
  void ComputePolygonMeasures(int i);
  // The same area in map units.
  double PolygonPlanarArea(int i) const;
  // The area by which polygons are compared: as ComputePolygonMeasures takes it (-1 when a ring cannot be
  // measured), or the area in map units on a layer in plane or UTM metres.
  double PolygonArea(int i) const;
  // 1 when the point lies inside the part whose outer ring is ring number `ringPos` of polygon i and in
  // none of its holes.
  int IsInPolygonPart(const MapPoint& p, int i, int ringPos, int part) const;
  // Places polygon i's label point inside it; false with the fallback (the first vertex of the working
  // part), reported when asked.
  bool PlaceLabelPoint(int i, bool report);
  int IsLineInPolygon(int line) const override;
  int LocateOnLine(const MapPoint& p, int line, int& index);
  int IntersectLines(int line1, int line2, std::vector<MapPoint>& out, int mode) const;
  // Splits line L at inner vertex k into L and a new line, or with a point p on segment k (the first
  // segment too) at p; the new index.
  int SplitLineAt(int line, int vertex, const MapPoint* p);
  bool MakeSplitArc(const std::vector<MapPoint>& drawn, const std::vector<MapPoint>& crossings, int ringLine,
                    std::vector<MapPoint>& arc);
  bool SplitPolygonByArc(int polygon, const std::vector<MapPoint>& arc, const std::vector<MapPoint>& crossings);
  void ReleaseMultipart(int polygon);
  void ReleaseHoles(int polygon);
  // Fills this new, empty layer with the live (or selected) lines, polygons with their ring lines, and
  // points of the source.
  void CopyGeometryFrom(const Gen& source, bool selectedOnly);
  void OffsetX(double dx);
  void SetResultCoordinateKind(bool mercator);
  void InheritJoinedRows(const Gen& source);

  // ==== Feature edits with undo ===============================================================================
  // An edit opens one named undo group (which empties the redo log) unless the caller has opened it,
  // records every record it creates by its added marker and every record it changes in place by a saved
  // copy followed by the marker, and marks deleted records with status 8. No edit leaves a line of fewer
  // than 2 vertices or a ring of fewer than 4 points.

  // ---- Adding and deleting (GenAdd.cpp) ---------------------------------------------------------------------
  // Each add appends the record with the next UserID and the layer's defaults (its display settings), shows
  // the feature's attribute form (GenForms.h) and commits only on OK: the group, the markers, the DBF row of
  // the Shapefile-backed layer and the class values; the form's styles become the new defaults. Cancel
  // leaves the tables, the attribute list and both logs as they were. A line needs 2 points; a ring handed
  // over open is closed and then needs 4.
  int AddPoint(const MapPoint& p, const char* imagePath) override;
  int AddLine(const std::vector<MapPoint>& points) override;
  int AddPolygon(const std::vector<MapPoint>& ring) override;
  int AddText(const MapPoint& p) override;
  // One point per position without forms, in one group "点の追加" (opened even for no position). The
  // texts of each come from its row through the column map; the rows become or join the layer's joined
  // table (see the definition). Returns the number of points added.
  int AddPhotoPoints(const std::vector<MapPoint>& positions, COLORREF colour, const std::vector<int>& marks,
                     const std::vector<std::string>& columnNames, const std::vector<std::vector<std::string>>& rows,
                     const std::array<int, 13>& columnMap, const char* joinedFile);
  // Deletes every selected (status 2) feature of the layer's kind; locked ones stay.
  void DeleteSelected(int openGroup) override;

  // ---- Copies (GenCopy.cpp, GenClipboard.cpp) --------------------------------------------------------------
  // Copies of the selected features shifted by (dx, dy) in one group; the copies take the selection.
  void CopySelected(double dx, double dy) override;
  // Appends copies of the source's selected features of this layer's kind, unshifted, with extents and
  // measures taken over; with a group name the step is recorded under it, with none nothing is recorded.
  // Returns the number copied.
  int CopySelectedFrom(const Gen& source, const char* groupName);
  // One record of this layer copied to the end of its table, shifted; the new index, 0 when out of memory.
  int CopyPointShifted(int i, double dx, double dy);
  int CopyLineShifted(int i, double dx, double dy);
  int CopyPolygonShifted(int i, double dx, double dy);
  int CopyTextShifted(int i, double dx, double dy);
  // One record of another layer copied unshifted.
  int CopyPointFrom(const Gen& source, int i);
  int CopyLineFrom(const Gen& source, int i);
  int CopyPolygonFrom(const Gen& source, int i);
  int CopyTextFrom(const Gen& source, int i);
  bool CopyToClipboard() override;
  int PasteFromClipboard(std::vector<MapRect>& rects) override;
  unsigned GetClipboardFormat() const override;

  // ---- Moving, rotating, scaling and aligning (GenTransform.cpp) --------------------------------------------
  void MoveSelected(double dx, double dy) override;
  // Refused without a transform, with a factor that is 0 or not finite, and on annotation layers.
  bool ScaleSelected(const MapPoint& centre, double sx, double sy) override;
  bool RotateSelected(const MapPoint& centre, double angle) override;
  void AlignOnePoint(const MapPoint& from, const MapPoint& to, std::vector<int>& ids) override;
  bool AlignTwoPoints(const MapPoint& from1, const MapPoint& to1, const MapPoint& from2, const MapPoint& to2,
                      std::vector<int>& ids) override;
  // The per-record steps; each records its own entries inside the caller's group.
  void MovePoint(int i, double dx, double dy);
  void MoveLine(int i, double dx, double dy);
  void MovePolygon(int i, double dx, double dy);
  void MoveText(int i, double dx, double dy);
  void ScalePoint(int i, const MapPoint& centre, double sx, double sy);
  void ScaleLine(int i, const MapPoint& centre, double sx, double sy);
  void ScalePolygon(int i, const MapPoint& centre, double sx, double sy);
  void RotatePoint(int i, const MapPoint& centre, double angle);
  void RotateLine(int i, const MapPoint& centre, double angle);
  void RotatePolygon(int i, const MapPoint& centre, double angle);
  // The angle only: it goes down by the angle in tenths of a degree, the position stays.
  void RotateText(int i, const MapPoint& centre, double angle);
  // The two-point fit, with S1 and T1 in device coordinates: X' = T1.x + dX a - dY b, Y' = T1.y + dY a + dX b
  // for (dX, dY) = P - S1. An annotation moves and keeps its angle.
  void TransformPoint(int i, const MapPoint& s1, double a, double b, const MapPoint& t1);
  void TransformLine(int i, const MapPoint& s1, double a, double b, const MapPoint& t1);
  void TransformPolygon(int i, const MapPoint& s1, double a, double b, const MapPoint& t1);
  void TransformText(int i, const MapPoint& s1, double a, double b, const MapPoint& t1);

  // ---- Vertex edits (GenVertexEdit.cpp) ---------------------------------------------------------------------
  // The vertex becomes vertex+1; the caller has opened the group.
  void InsertVertex(const MapPoint& p, int line, int vertex, std::vector<MapRect>& rects) override;
  // A ring stays closed; the caller has opened the group.
  void MoveVertex(const MapPoint& p, int line, int vertex, std::vector<MapRect>& rects) override;
  // The vertex nearest the point, of the first line found there or of every one; "補間点の削除". Returns
  // the number of lines changed.
  int DeleteVertex(const MapPoint& p, std::vector<int>& lines, std::vector<MapRect>& rects, bool allLines) override;
  // The listed vertices (ascending per line), down to 2 vertices a line or 4 points a ring;
  // "補間点の一括削除". Returns the number of lines listed.
  int DeleteVerticesInArea(const std::vector<int>& lines, const std::vector<std::vector<int>>& vertices,
                           std::vector<MapRect>& rects) override;
  // "補間点の一括移動".
  void MoveVertices(double dx, double dy, const std::vector<int>& lines, const std::vector<std::vector<int>>& vertices,
                    std::vector<MapRect>& rects) override;
  // Drops repeated vertices (A, A) and spikes (A, B, A) of a line the caller has saved; records nothing.
  void RemoveDuplicateVertices(int line) override;
  // Removes the vertices at the given positions (ascending) of a line, from the last one down while more
  // than `minimum` remain; the number removed. On a ring the closing vertex stands for vertex 0, and a
  // ring whose vertex 0 went is closed over its new first vertex.
  int RemoveLineVertices(int line, const std::vector<int>& vertices, int minimum);
  // The vertex deletion at (line, vertex) pairs found by the caller: the first pair, or every one; lines
  // at their fewest vertices are passed over. Opens "補間点の削除" when a vertex goes; the lines changed.
  int DeleteVertexPairs(const std::vector<int>& lines, const std::vector<int>& vertices, bool allLines,
                        std::vector<int>& changed, std::vector<MapRect>& rects);

  // ---- Line operations (GenLineEdit.cpp) --------------------------------------------------------------------
  // Reverses every selected line ("線の反転") and rebuilds the node table.
  void ReverseLine() override;
  // Splits the line at the clicked inner vertex or segment position ("線の分割").
  int SplitLine(const MapPoint& p, MapRect& rect) override;
  // Splits line `line` at a located position: code 3 inner vertex `index`, code 4 on segment `index` at q.
  int SplitLineAtPosition(int line, int code, int index, const MapPoint& q, MapRect& rect);
  // Joins the two selected lines at their one or two selected nodes ("線の結合"); the first keeps its
  // UserID, styles and attributes, the second is deleted.
  bool JoinLines(std::vector<MapRect>& rects, int* kept, int* removed) override;
  // Extends or trims each listed line at its end `end` (1 first, 2 last vertex) to its cutting line
  // ("線の延長・トリム"); true when a line changed.
  bool ExtendTrimLine(const std::vector<int>& lines, const std::vector<int>& cutting, int end, const MapPoint& click,
                      std::vector<MapRect>& rects);
  // The same with an end per line, all in one group.
  bool ExtendTrimLine(const std::vector<int>& lines, const std::vector<int>& cutting, const std::vector<int>& ends,
                      const MapPoint& click, std::vector<MapRect>& rects);
  bool ExtendTrimOne(MapRect& rect, int line, int cutting, int end, const MapPoint& click);

  // ---- Polygon operations (GenPolygonEdit.cpp) --------------------------------------------------------------
  bool MakeMultipart(MapRect& rect, std::vector<MapPoint>& crossings, std::vector<int>& ids, int& result);
  bool SplitPolygon(const std::vector<MapPoint>& drawn, std::vector<MapRect>& rects, std::vector<MapPoint>& crossings,
                    std::vector<int>& splitIds);
  bool MergePolygons(std::vector<MapRect>& rects, std::vector<int>& ids, std::vector<int>& newIds);
  bool MakeHoles(std::vector<MapRect>& rects, std::vector<MapPoint>& crossings, std::vector<int>& mergedIds,
                 std::vector<int>& resultIds);
  bool ReleaseHolesAndMultipart(std::vector<MapRect>& rects, std::vector<int>& ids, int& multiparts, int& holed);
  // The polygons' ring lists one after the other.
  std::vector<std::int32_t> CollectRingLines(const std::vector<int>& polygons) const;
  // The only polygon of a one-element list, else the one of largest area (the first of equal ones); 0
  // when no area can be computed.
  int LargestPolygon(const std::vector<int>& polygons);
  // Gives the largest polygon of the list every ring of the list; the others are deleted. The polygon
  // kept, 0 when none has an area (nothing is changed then).
  int MergeIntoLargest(const std::vector<int>& polygons);

 private:
  // The nodes, points, polygon labels and texts: every coordinate the conversions change but line vertices.
  void ForEachOtherCoordinate(const std::function<void(double& x, double& y)>& fn);
  const RankStyle* GetRankSettings() const;
  // Saves attribute record i, sets field number `field` (1-based) and adds its marker; whether it was stored.
  bool BulkChangeText(int i, int field, const char* text);
  bool EvaluateRankKey(const RankStyle& rank, int key, int kind, const FeatureListRow& row, int entry,
                       bool& missingText) const;
  // Attribute record `to` (the list grown to it) takes the status and texts of record `from`.
  void CopyAttributeRecord(int to, int from);
  // Attribute record `to` takes the status and texts of the source's record `from`.
  void CopyAttributeRecordFrom(int to, const Gen& source, int from);
  // On a layer with a DBF table: a new DBF row copied from row `from`, and its marker 16.
  void AppendDbfCopy(int to, int from);
  // A new polygon like `model` (status 0) with these rings, its extent, label point, measures, attribute
  // record copied from `source` and its markers; the new index.
  int AppendPolygonFromRings(const GENPOL& model, int source, std::vector<std::int32_t> rings);
  // Saves and clears the polygon, then rebuilds it with these rings (marker 10).
  void RebuildPolygonFromRings(int polygon, std::vector<std::int32_t> rings);
  // The area of polygon i in square metres inside a measuring frame; -1 when a ring cannot be measured.
  double MeasuredPolygonArea(int i) const;
  // Perimeter and area of polygon i inside a measuring frame.
  void MeasurePolygonInFrame(GENPOL& pol, int i, const GenMeasureScope& scope) const;
  // The one of four names (undo groups of an edit) that belongs to a geometry kind; null for another kind.
  static const char* NameByKind(int geometry, const char* point, const char* line, const char* polygon,
                                const char* text);
  // The attribute list made as long as the table of the layer's kind (plus record 0) before an add.
  void AlignAttributeRecords();
  // The class values of a new feature when the layer shows its classification.
  void StoreNewFeatureClass(int i);
  // Cancel of an add: the last attribute record goes and the table's count comes back.
  void WithdrawNewFeature(int attributesBefore);
  // After a line's vertices changed: its extent, its length on a line layer and marker 9.
  void UpdateEditedLine(int line);
  // After a ring line changed: the polygon that uses it saved, its extent, label point and measures, and
  // marker 10. `owner` is the polygon, -1 to look it up.
  void UpdateRingOwner(int line, int owner = -1);
  // The first polygon of each line (index order, whatever its status), 0 for none.
  std::vector<int> RingOwnerTable() const;
  // The head of a vertex edit of line `line` at `vertex`: checked, saved, its old extent listed.
  bool BeginVertexEdit(int line, int vertex, std::vector<MapRect>& rects);
  // Each polygon of the list saved and cleared with its rings kept; each but `kept` loses its attribute
  // record too.
  void RetirePolygons(const std::vector<int>& polygons, int kept);
  // Places the label point of every polygon under the progress dialog "データ変換中" titled `title`; false
  // when the user cancelled (the polygons after that keep their old label points).
  bool PlaceLabelPointsWithProgress(const char* title);
  // Appends the attribute record `from` of the source (an empty one when it has none).
  void AppendAttributeCopy(const Gen& source, int from);
  // The joined table that photo points fill: a new one for the column names, the one joined already when
  // its header is the same, or after the question a new one in its place; false when the points get no rows.
  bool PreparePhotoTable(const std::vector<std::string>& columnNames, const char* joinedFile);
  // The common start of the adds: the attribute record and the next record of the layer's kind (room made
  // by the caller) with the next UserID; the new index. `attributesBefore` is what WithdrawNewFeature takes.
  int StartNewFeature(int& attributesBefore);
  // Records through a map of the layer's device coordinates (edit/GenTransform.cpp).
  void MapPointRecord(int i, const GenDeviceMap& map);
  void MapLineRecord(int i, const GenDeviceMap& map);
  void MapPolygonRecord(int i, const GenDeviceMap& map);

 protected:
  // Whether the drawer shows the classification (and has one).
  bool IsClassifiedDisplay() const;
  // The calculator input of a compiled expression: each [field] reference is handed, with the next
  // stored field number (-1 past the last), to `appendValue`; two-byte characters and other bytes are
  // copied.
  std::string ExpandFieldReferences(const char* expression,
                                    const std::function<void(std::string&, int)>& appendValue) const;
  // The second pass of Read for each kind, over the ".gen" text from its start.
  FileResult ReadGenPoints(GenTextReader& text, std::string& messages);
  FileResult ReadGenLines(GenTextReader& text, std::string& messages);
  FileResult ReadGenPolygons(GenTextReader& text, std::string& messages);
  // Reads the annotation attribute file from the reader's start for c annotations.
  void ReadAnnotationCsv(TFile& reader, int count);
  bool WriteGenBody(FILE* f) const;
  // Checks the attribute records against the features (steps that need no file); false after the message.
  bool CheckAttributesForWrite();
  bool WriteAttributeRows(FILE* f, const char* path, int coordColumns, bool selectedOnly, int planeZone);
  bool WriteAnnotationCsv(FILE* f);
  bool WriteRoadRouteCsv(FILE* f);
  // The texts 5 and 6 as the attribute file at `path` stores them.
  std::string PathForCsv(const char* csvPath, const std::string& text, bool link) const;

  bool HasConvertibleCoordinates() const override { return true; }
  // The degrees every coordinate had when the layer went to Web Mercator (GenConvert.cpp).
  struct MercatorOrigin;
  std::shared_ptr<const MercatorOrigin> KeepDegrees() const;
  void RestoreDegrees(const MercatorOrigin& origin, const std::function<void(double& x, double& y)>& convert);

  void AddNode(double x, double y, int ref, GenNodeIndex& index);

  GenTable<GENNODE> m_nodes;
  GenTable<GENARC> m_lines;
  GenTable<GENPOL> m_polygons;
  GenTable<GENPNT> m_points;
  GenTable<GENTXT> m_texts;
  std::vector<std::unique_ptr<GENATR>> m_attributes;
  // Measures marked pending by a read, and the settings they are to be taken with.
  mutable bool m_measuresPending = false;
  MeasureSettings m_pendingMeasureSettings;
  mutable std::string m_partBuffer;  // a road-route part of text 5
  std::unique_ptr<JoinedTable> m_joined;
  // Kept while the layer is in Web Mercator, so that saving writes back unchanged coordinates exactly.
  std::shared_ptr<const MercatorOrigin> m_mercatorOrigin;
  ImportSummary m_importSummary;
};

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
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "layer/PuxData.h"
#include "styling/UniqueValue.h"
#include "userlayer/GenRecords.h"
#include "userlayer/GenRows.h"
#include "userlayer/GenTable.h"
#include "userlayer/JoinedCsv.h"
#include "util/TFile.h"

class LayerCoordConversion;
class ProjGK;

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
  // Sum of the point counts of polygon i's rings.
  int CountPolygonVertices(int i) const;
  // Writes the device points of ring number `ring` (index into polygon i's ring list) from position
  // `start` on, keeping a vertex only when it lies a device unit or more from the last one kept; the last
  // vertex is always kept. Returns the position after the last point, or `start` when fewer than 4 points
  // remain (the ring is dropped); 0 while either scale is 0.
  int RingToDevicePoints(int i, int ring, std::vector<POINT>& points, int start) const;
  // Node hash scale for a layer of this x width: 8192 / width truncated, 1 below 10, 1 for a width that is
  // 0 or not a number; never beyond the int range.
  static int NodeHashScale(double width);

  // ---- PuxData operations ------------------------------------------------------------------------------
  int GetLineCount() const override;
  int GetPolygonCount() const override;
  int GetPointCount() const override;
  int GetTextCount() const override;
  // Names the layer "<file name> <suffix>": （点）, （線）, （面）, （注記）; empty suffix for another kind.
  void SetPathName(const char* path) override;
  // Union of the live lines' extents; else the live points; else the live annotations; then padded. All
  // records deleted: the previous extent stays.
  void UpdateExtent() override;
  // Rebuilds the node table from the live lines' ends (bit-identical coordinates meet); false without
  // line records or when the table cannot be allocated.
  bool BuildNodes() override;

  // ---- Coordinate conversions (every record, whatever its status) -----------------------------------------
  bool LatLonToPlane() override;
  bool PlaneToLatLon() override;
  bool LatLonToMercator() override;
  bool MercatorToLatLon() override;
  bool TokyoToJgd2011() override;
  // Kind 4 with a UTM zone -> degrees; degrees with a UTM zone -> kind 4.
  bool UtmToLatLon() override;
  bool LatLonToUtm();
  // Degrees -> the given kind (2 or 4) with a projection after Setup, and back; false in another state.
  bool ProjectAll(const ProjGK& proj, int kind);
  bool UnprojectAll(const ProjGK& proj);
  // Hands every coordinate of the layer to fn: line vertices, nodes, points, polygon label points and
  // annotation anchors.
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn);
  // Each line's box from its points, each polygon's box from its rings, then the extent.
  void RecomputeBoxes();

  // ---- Measures -------------------------------------------------------------------------------------------
  // Line layers: every live line's length; polygon layers: every live polygon's area and perimeter; other
  // kinds nothing. Measured as the measuring settings say, from map points.
  void RecomputeMeasures();
  // Perimeter: every ring, holes included. Area: per part the outer ring minus its holes; -1 when an outer
  // ring cannot be measured.
  void ComputePolygonMeasures(int i);

  // ---- Copies between layers ------------------------------------------------------------------------------
  // Appends copies of the source's selected live features of this layer's geometry kind, with their
  // attribute records (a polygon's rings become new lines here), extents and measures taken over; rebuilds
  // the nodes of a line layer. No undo step is recorded. Returns the number copied.
  int CopySelectedFrom(const Gen& source);

  // Whether the layer keeps a DBF table beside its attribute records (the Shapefile-backed layer).
  virtual bool HasDbfTable() const { return false; }

  // ---- KML and KMZ export (GenExportKml.cpp) -------------------------------------------------------------
  // The live features as KML 2.2: 1; 10 when the file cannot be created; 12 when a write fails (nothing is
  // left behind). The KMZ export packs that document with its pictures and gives the packer's result.
  FileResult ExportKml(const char* path, KmlExportOptions& options) override;
  FileResult ExportKmz(const char* path, KmlExportOptions& options) override;

  // ---- ".gen" and ".csv" files -------------------------------------------------------------------------
  // Reads the ".gen" geometry, names the layer, computes the extent and reads the ".csv" beside it. 1, or
  // 19 when the user declined the attribute file; 10, 11 or 17 from opening, 14 for a malformed line, 18
  // when the file holds no feature. A block the reader cannot take (a line of one vertex, a ring of fewer
  // than 4 points, an extra ring without its polygon) is kept as a deleted record, so that the attribute
  // rows still meet their features, and is named in one warning.
  FileResult Read(const char* path) override;
  // Writes the ".gen" and ".csv" pair (null: the layer's own path) through temporary files that replace
  // both only when both were written: 1; 10 when the ".gen" cannot be created; 12 when it cannot be
  // written; 19 when the attribute file failed (its message has been shown). On failure the previous pair
  // is untouched.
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
  // Whether the writers write feature i: live, a line of 2 or more vertices, a polygon with a ring of 4 or
  // more points. The ".gen" and ".csv" writers skip the same features.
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
  int GetJoinedRecordCount() const override { return static_cast<int>(m_joinedRows.size()); }
  // One row as a CSV line; false as soon as a write fails.
  bool WriteJoinedRow(FILE* f, const JoinedCsvRow& row) const;

  std::vector<std::string>& JoinedHeader() { return m_joinedHeader; }
  const std::vector<std::string>& JoinedHeader() const { return m_joinedHeader; }
  std::vector<std::unique_ptr<JoinedCsvRow>>& JoinedRows() { return m_joinedRows; }
  const std::vector<std::unique_ptr<JoinedCsvRow>>& JoinedRows() const { return m_joinedRows; }
  bool IsJoinedHeaderFromFile() const { return m_joinedHeaderFromFile != 0; }
  void SetJoinedHeaderFromFile(bool on) { m_joinedHeaderFromFile = on ? 1 : 0; }

  // ---- Attribute fields -------------------------------------------------------------------------------
  // Column numbers (0 "UserID", 1.. the texts, then styles and measures) and field numbers (column - 1 for
  // the texts) of the layer's attribute kind. Kinds 2 and 3 have neither.
  //
  // Name of a column, or null.
  const char* GetAttributeColumnName(int column) const;
  // Appends the nine standard names (kind 0) or the twelve road-route names (kind 1).
  void GetFieldNames(std::vector<std::string>& names) const;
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
  // Attribute records from the joined DBF table after a Shapefile import: 1, or 19 when the user cancelled
  // the mapping dialog.
  int RestoreAttributesFromDbf();
  // Runs the mapping dialog for n features; false on Cancel.
  bool MapDbfColumnsToAttributes(int n);
  // Statistical boundary layouts: 1, 2, 3 or 0; the row cells of the named columns go to `cells` (-1 when
  // absent), in the order of EstatColumn.
  enum EstatColumn : int { ES_KEY_CODE, ES_PREF_NAME, ES_CITY_NAME, ES_S_NAME, ES_KEN_NAME, ES_GST_NAME,
                           ES_CSS_NAME, ES_MOJI, ES_COUNT };
  int DetectEstatDbfLayout(std::array<int, ES_COUNT>& cells) const;
  // Attribute records from a statistical boundary DBF: 1, or 14 (nothing changed) when rows and features
  // differ or the layout is unknown.
  int AttributesFromEstatDbf();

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

 protected:
  FileResult ReadGenPoints(std::string& messages);
  FileResult ReadGenLines(std::string& messages);
  FileResult ReadGenPolygons(std::string& messages);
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

  LayerCoordConversion Conversion();

  void AddNode(double x, double y, int ref, std::vector<std::vector<int>>& buckets, double xmin, int scale);

  TFile m_reader;
  GenTable<GENNODE> m_nodes;
  GenTable<GENARC> m_lines;
  GenTable<GENPOL> m_polygons;
  GenTable<GENPNT> m_points;
  GenTable<GENTXT> m_texts;
  std::vector<std::unique_ptr<GENATR>> m_attributes;
  mutable std::string m_partBuffer;  // a road-route part of text 5
  int m_joinedHeaderFromFile = 0;
  std::vector<std::string> m_joinedHeader;
  std::vector<std::unique_ptr<JoinedCsvRow>> m_joinedRows;  // file order
  std::vector<JoinedCsvRow*> m_joinedIndex;                 // by ascending key
};

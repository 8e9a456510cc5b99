#pragma once
// The user layer kept as a Shapefile set: a Gen whose table is the Shapefile's own dBase table. DBF record
// k belongs to feature k of the layer's kind (deleted features keep their record, so the counts stay
// equal), and every feature's UserID is its index. The joined path holds the ".dbf" path.
//
// Points, lines and polygons only; a GenEx holds no annotations.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "formats/shapefile/Dbase.h"
#include "userlayer/Gen.h"

class Shp;

class GenEx : public Gen {
 public:
  GenEx();
  ~GenEx() override;

  Dbase& Table() { return m_dbf; }
  const Dbase& Table() const { return m_dbf; }

  // ---- Reading and writing --------------------------------------------------------------------------------
  // Reads a ".shp" set with its ".dbf" and the attribute file beside it (".csv"): 1, the header's or the
  // reader's result, the attribute file's, or 19 when the label placing was cancelled. Shape types that
  // are read as another kind are named in a notice first; split multipart lines after the read.
  FileResult Read(const char* path) override;
  // Fills the layer from a Shapefile layer already read (features, DBF records in feature order, the
  // coordinate state); the label placing may be cancelled (19). Used by Read.
  FileResult BuildFromShp(const Shp& shp);
  // Writes the live features as one set: ".shp", ".shx", ".dbf", ".prj" (and ".cpg" when the file had
  // one; an older one there goes) and the attribute file (".csv"), all replaced together or none. Numbers
  // that were blank in the file and not edited are written blank. The copy written goes back into
  // the file's plane or UTM zone. 1; the Shapefile writer's 10, 12 and 14 for the caller to report; 19
  // when a zone was refused or a file could not be written (reported).
  FileResult Write(const char* path = nullptr) override;

  // ---- Table side of the Gen operations -------------------------------------------------------------------
  bool HasDbfTable() const override { return true; }
  // The number of DBF records.
  int GetJoinedRecordCount() const override { return m_dbf.GetRecordCount(); }
  // Table flag set: the name of DBF field n (null out of range); else as Gen.
  const char* GetFieldName(int tableFlag, int n) const override;
  const char* GetExportTableFieldName(int field) const override { return GetFieldName(1, field); }
  // The GeoJSON members of DBF fields: field name and the text of the feature's record.
  void WriteJsonProperties(GeoJsonOutput& out, const std::vector<int>& tableFields, int feature,
                           int userId) const override;
  // The DBF record count.
  int GetMaxUserId() const override;
  double GetRowCellNumber(int tableFlag, int column, const FeatureListRow& row) const override;
  const char* GetRowCellText(int tableFlag, int column, const FeatureListRow& row) const override;
  // Table flag set: the distinct texts of DBF field `column` (trimmed, at most 63 bytes) over the live
  // features, stopping at 1001 entries; else as Gen.
  void CollectUniqueValues(int tableFlag, int column, std::vector<UniqueValue>& values) const override;
  unsigned GetClipboardFormat() const override;
  // The conversions of the plain layer; then, from a source that is a GenEx, the DBF table becomes its
  // fields with a copy of the record of each new feature's UserID, and every feature takes its index as
  // UserID.
  void PolygonsToLines(const Gen& source) override;
  void PolygonsToPoints(const Gen& source) override;

  // ---- DBF table operations (GenExDbf.cpp) -------------------------------------------------------------------
  // Changes of records go into one undo group each (saved row, then marker 16), reclassify the features while
  // the classification is shown, and raise the change count once when anything changed.
  //
  // The text stored (Dbase::SetText) into `field` of every selected feature's record, "DBFの一括変更"; the
  // number of records changed, 0 for a field outside the table.
  int BulkChangeDbfField(int field, const char* text);
  // One cell typed in the DBF list: feature's record, `field` set to the text in the group "DBFの変更".
  // False, with no group, when the text equals the stored value (a number read as one: "0012" is 12).
  bool EditDbfCell(int feature, int field, const char* text);
  // The rows of the DBF list and card windows: every live feature (only selected ones when asked) in index
  // order, position = feature index, numbered from 1. Stops, keeping the rows so far, at a feature whose
  // UserID is not its index (a warning).
  void CollectDbfRecordIds(std::vector<JoinedListRow>& rows, bool selectedOnly) const;
  // Whether feature i's record meets the request: conditions on fields outside the table, without an
  // operator or without a value are left out; none left means no match. Joined strictly left to right.
  bool DbfRecordMatches(const FindRequest& request, int feature) const;
  // Deselects, then selects the live, unlocked features whose records match (a classification hiding
  // features in no class leaves those out); the number selected. A hidden layer is refused unless the
  // request includes hidden layers; a request that is not silent redraws and opens the attribute window
  // on the hits, or says that nothing was found.
  int SelectDbfMatches(const FindRequest& request);
  int SelectTableMatches(const FindRequest& request) override { return SelectDbfMatches(request); }
  // Source code per DBF field: 0-8 attribute text, 9 line length or polygon area, 10 polygon perimeter (0
  // where the kind has none); other codes leave the field. Every live feature, "属性情報をDBFへ転記"; the
  // number of records written.
  int CopyAttributesToDbf(const std::vector<int>& codes);
  // DBF field per entry (-1 or outside the table: none): texts 0-8, then colour, mark / line style / fill
  // pattern, border colour, border line. Every live feature, "DBFを属性情報へ転記"; the number changed.
  int CopyDbfToAttributes(const std::array<int, 13>& mapping);
  // The selected features' records as CSV, replacing the file only when all was written: 1; 10 without a
  // path; 19 after the warning when nothing is selected; else the writer's result.
  FileResult ExportSelectedDbfCsv(const char* path) const;
  bool PasteDbfRecords(const std::vector<int>& features) override;
  bool PasteDbfField(const std::vector<int>& features, int field) override;
  // Table flag set: (value, label) pairs of DBF fields with the first style of the feature that first showed
  // each, stopping at 1001 entries; else as Gen.
  void CollectFieldValues(int tableFlag, int column, int second, std::vector<UniqueValue>& values,
                          std::vector<COLORREF>& colours) const override;

  // ---- DBF rows for edits and undo --------------------------------------------------------------------------
  // A row's bytes for the undo log: its deletion mark, then the record.
  bool GetDbfRowBytes(int feature, std::vector<std::uint8_t>& row) const override;
  bool SetDbfRowBytes(int feature, const std::uint8_t* bytes, int n) override;
  // One empty record; an empty table first takes the source's fields (a GenEx), or without one becomes
  // the single numeric field "id". The new record count.
  int AppendDbfRecord(const Gen* source) override;
  void CopyDbfRecord(int to, int from) override;
  void CopyDbfRecordFrom(int to, const Gen& source, int from) override;

  // ---- Clipboard image -------------------------------------------------------------------------------------
  // The ".vnt" image followed by the DBF block of the same features: header (40 bytes), the field
  // definitions (296 bytes each), the records, and 16 reserved bytes per record.
  int Serialize(std::unique_ptr<std::uint8_t[]>& out, const char* basePath, bool selectedOnly) override;
  // -1, with nothing pasted, for an image that holds no DBF block after its ".vnt" part or whose block
  // counts do not fit the bytes. Otherwise the ".vnt" paste; the new features take their indices as
  // UserIDs and the block's records are appended (empty records, with a notice, for other fields).
  int Deserialize(const std::uint8_t* block, std::size_t length, std::vector<MapRect>* rects) override;

  // ---- Field calculation (GenFieldCalc.cpp) -------------------------------------------------------------------
  // Labels: with `table` the expression is compiled against the DBF field names and each reference
  // expands to the text of that field of the feature's record; else as Gen.
  bool CompileLabelExpression(const char* expression, bool table) override;
  std::string ExpandFieldExpression(int i, int userId, const char* expression, bool table) const override;
  // The calculator input of the expression compiled against the DBF field names for one record: each
  // reference ESC and the field as 8 bytes of a double, or in string mode ESC, its text, ESC.
  std::string ExpandFieldExpression(int record, const char* expression, bool stringMode) const;
  // DBF field `field` of every live feature's record (or of the selected ones) set to the expression's
  // value, in one undo group "DBFのフィールド演算". A record whose expression fails stops the run after a
  // warning naming its position; the records before it keep their values. False when there is no record,
  // no such field or the expression does not compile (reported), else true.
  bool CalculateDbfField(const char* expression, int field, bool selectedOnly, bool stringMode);

 private:
  // The row number of feature i in the table; 0 for none.
  int RowOf(int feature) const;
  // After a polygon conversion: the source's DBF rows by the new features' UserIDs, then UserID = index.
  void TakeDbfRowsByUserId(const Gen& source);

  Dbase m_dbf;
  std::string m_codePage;  // the ".cpg" text the Shapefile was read with
  mutable std::string m_cellText;  // the last GetRowCellText result
};

#pragma once
// The user layer kept as a Shapefile set: a Gen whose table is the Shapefile's own dBase table. DBF record
// k belongs to feature k of the layer's kind (deleted features keep their record, so the counts stay
// equal), and every feature's UserID is its index. The joined path holds the ".dbf" path.
//
// Points, lines and polygons only; a GenEx holds no annotations.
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
  // one) and the attribute file (".csv"), all replaced together or none. The copy written goes back into
  // the file's plane or UTM zone. 1; the Shapefile writer's 10, 12 and 14 for the caller to report; 19
  // when a zone was refused or a file could not be written (reported).
  FileResult Write(const char* path = nullptr) override;

  // ---- Table side of the Gen operations -------------------------------------------------------------------
  bool HasDbfTable() const override { return true; }
  // The number of DBF fields.
  int GetJoinedRecordCount() const override { return m_dbf.GetFieldCount(); }
  // Table flag set: the name of DBF field n (null out of range); else as Gen.
  const char* GetFieldName(int tableFlag, int n) const override;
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

 private:
  // The row number of feature i in the table; 0 for none.
  int RowOf(int feature) const;
  // After a polygon conversion: the source's DBF rows by the new features' UserIDs, then UserID = index.
  void TakeDbfRowsByUserId(const Gen& source);

  Dbase m_dbf;
  std::string m_codePage;  // the ".cpg" text the Shapefile was read with
  mutable std::string m_cellText;  // the last GetRowCellText result
};

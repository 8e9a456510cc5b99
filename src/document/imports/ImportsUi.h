#pragma once
// The dialogs of the document's import and export commands, which live above the document (gui/imports):
// the import and export menus, the column mappings of the CSV, GPX, GPS track, photo and Shapefile table
// imports, and the options of the GeoJSON, KML/KMZ and GPX exports. The application installs them; with none
// installed every dialog counts as cancelled.
#include <array>
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "util/text/CsvRecords.h"

class Dbase;
class Gen;
class QWidget;
struct GpxItemMap;
struct KmlExportOptions;

// A polygon layer's default style as the CSV and GPX mappings hand it back.
struct PolygonStyleValues {
  COLORREF m_fillColour = 12632256;
  int m_fillPattern = 6;
  COLORREF m_borderColour = 10526880;
  int m_borderStyle = 1;
};

// What a column mapping answers: the source column of each item (0-based, -1 for none) and the style of the
// features no column styles.
struct ImportColumns : PolygonStyleValues {
  std::array<int, 20> m_map{};
  COLORREF m_colour = 255;
  int m_mark = 1;
  int m_lineStyle = 2;
  // The CSV import: the coordinate format and whether the first record is left out.
  int m_format = 0;
  bool m_skipFirst = true;
  // The photo import: whether photos with a direction take a direction arrow.
  bool m_arrows = true;

  // The first 13 entries, as the user layer's conversions take them.
  std::array<int, 13> AttributeMap() const;
};

// The codes of the export menu's formats.
struct ExportFormats {
  enum Code : int {
    kBackLine = 5,
    kShpLatLon = 7,
    kShpPlane = 8,
    kGeoJson = 21,
    kKml = 22,
    kKmz = 23,
    kGpx = 24,
    kCsvLatLon = 30,
    kCsvPlane = 31,
  };
};

class ImportsUi {
 public:
  using Rows = std::vector<std::vector<std::string>>;
  // The conversions of a GPX file (1-7: waypoints to points; route points, routes as lines, routes as
  // polygons; the same three for tracks).
  static constexpr int kGpxKindCount = 7;

  // The kind (LK_*) of the foreign format whose files are imported, 0 when none was chosen.
  virtual int AskImportFormat(QWidget* parent) = 0;
  // The CSV columns: kind 1 points, 2 lines, 3 a polygon; format 0 to 8 for latitude/longitude texts, -1
  // plane X/Y. True on OK.
  virtual bool AskCsvColumns(const char* fileName, const CsvRecordTable& records, int kind, int format,
                             ImportColumns& answer, QWidget* parent) = 0;
  // Which conversions of a GPX file run and the layer name of each, into items; true on OK.
  virtual bool AskGpxConversions(GpxItemMap& items, const char* path, int waypoints, int routes, int tracks,
                                 QWidget* parent) = 0;
  // The columns of the conversion items.kind (named as the handler names them) onto the attribute texts, and
  // the style of its points, lines or polygons.
  virtual bool AskGpxColumns(const GpxItemMap& items, const Rows& rows, const std::vector<std::string>& columns,
                             bool polygons, ImportColumns& answer, QWidget* parent) = 0;
  // The columns of the received GPS track: kind 1 points, 2 a line.
  virtual bool AskGpsTrackColumns(const Rows& rows, int kind, ImportColumns& answer, QWidget* parent) = 0;
  // The Exif items of imported photos (columns with "UserID" first) onto the attribute texts.
  virtual bool AskPhotoColumns(const std::vector<std::string>& columns, const Rows& rows, ImportColumns& answer,
                               QWidget* parent) = 0;
  // Makes these the dialogs the user layer runs to map an imported Shapefile's table.
  virtual void InstallShpTableDialogs() = 0;

  // The export format (ExportFormats) the edit layer of geometry geomType is written to; anything else when
  // none was chosen.
  virtual int AskExportFormat(int geomType, QWidget* parent) = 0;
  // The attribute items and table fields the GeoJSON export writes: read to check the boxes, replaced on OK.
  virtual bool AskGeoJsonProperties(Gen& layer, std::vector<int>& attributes, std::vector<int>& tableFields,
                                    QWidget* parent) = 0;
  // The KML/KMZ options; table is the dBase table of a Shapefile-backed layer, else null.
  virtual bool AskKmlOptions(KmlExportOptions& options, bool pointLayer, const Dbase* table, QWidget* parent) = 0;
  // The GPX output and its item map; listed holds the rows of the shown attribute list (null when none is
  // shown); rows gets the feature rows to write.
  virtual bool AskGpxExport(GpxItemMap& items, Gen& layer, const std::vector<int>* listed, std::vector<int>& rows,
                            QWidget* parent) = 0;

  // The installed one, or one that cancels everything; Install(nullptr) takes it away.
  static ImportsUi& Get();
  static void Install(ImportsUi* ui);

 protected:
  ~ImportsUi() = default;
};

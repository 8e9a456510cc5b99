#pragma once
// The KML 2.2 writer of one user layer: the document head, an optional legend overlay, one shared style
// per distinct colour (and symbol size or line width), one Placemark per live feature with its name, an
// HTML description and its geometry in longitude/latitude, and the end. Lines end in CR LF as the
// exchange files of this program always have. The file is written beside its target and replaces it only
// when every write and the close succeeded. Also writes the stand-alone GroundOverlay file of an exported
// map image.
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "exchange/ExportPositions.h"
#include "userlayer/GenRecords.h"
#include "util/Messages.h"

struct KmlExportOptions;
namespace vn {
class AtomicFileWriter;
}

class KmlWriter {
 public:
  using Attributes = std::vector<std::unique_ptr<GENATR>>;

  KmlWriter();
  ~KmlWriter();
  KmlWriter(const KmlWriter&) = delete;
  KmlWriter& operator=(const KmlWriter&) = delete;

  // Starts the file and writes the head: 1, or 10 when it cannot be created. The options are not owned.
  FileResult Open(const char* path, KmlExportOptions& options);
  // The legend picture as a screen overlay; nothing (after a message) when the href has no UTF-8 form.
  void WriteLegendOverlay(const char* href);
  void SetClassOptions(bool useClassColours, bool skipUnclassified, int alpha);
  // Coordinates of the records are Web Mercator metres and are written as longitude/latitude.
  void SetSourceMercator(bool on) { m_sourceMercator = on; }
  // Records 1..count of the tables (element 0 unused); attribute record i belongs to record i. Polygon
  // rings are indices into `lines` (1..lineCount).
  void WritePoints(int count, const GENPNT* points, const Attributes& attributes);
  void WriteLines(int count, const GENARC* lines, const Attributes& attributes);
  void WritePolygons(int count, const GENPOL* polygons, const GENARC* lines, int lineCount,
                     const Attributes& attributes);
  // Writes the end and puts the file in place: 1, or 12 when any write or the close failed (the partial
  // file is gone, the target untouched). Features skipped for a latitude beyond ±90, and those skipped for
  // a coordinate that is no finite number, are then named in one message each. Longitudes are written as
  // ExportPositions gives them.
  FileResult WriteFooter();

  // The GroundOverlay file of an image: the image path with ".kml", the box west, south, east, north in
  // degrees. 1; 10 or 12 after the file-error message; 19 after its own message (a name without UTF-8
  // form, a latitude beyond ±90).
  static FileResult WriteImageOverlay(const char* imagePath, const double extent[4]);

  // The point at half the planar length of a polyline; the first vertex for a length of 0, (0, 0) for no
  // vertex.
  static MapPoint PolylineMidPoint(int count, const MapPoint* points);
  // A longitude brought into -180..180 by one step of 360.
  static double FoldLongitude(double lon);
  // The text of the CDATA section holding `text`: every "]]>" is split across two sections.
  static std::string CdataText(const std::string& text);

  int SkippedForLatitude() const { return m_badLatitude; }

 private:
  // The records a geometry writer writes, each with its style key; the keys are numbered in key order.
  struct StyleTable {
    std::vector<char> written;          // per record
    std::vector<std::uint32_t> keys;    // per record
    std::map<std::uint32_t, int> numbers;
    std::vector<double> shifts;         // per record, of its longitudes
    int NumberOf(int i) const { return numbers.at(keys[static_cast<std::size_t>(i)]); }
    double ShiftOf(int i) const { return shifts[static_cast<std::size_t>(i)]; }
  };
  // Fills the table for records 1..count: `skipped(i)` leaves a record out; `positions(i, latitudesValid)`
  // gathers its written positions and clears the flag for a latitude beyond ±90; a record with a
  // coordinate that is no finite number or such a latitude is left out and counted; `key(i)` gives its
  // style key.
  template <class Skipped, class Positions, class Key>
  void SelectRecords(int count, Skipped skipped, Positions positions, Key key, StyleTable& table);
  // The start of a placemark: name, description and style.
  void BeginPlacemark(const GENATR* attr, int userId, const MapPoint& position, const char* style, int number);

  void Put(const std::string& text);
  // The points with `shift` added to each longitude.
  void PutCoordinates(const char* indent, std::span<const MapPoint> points, double shift);
  // The positions of the points; `latitudesValid` cleared when one of them lies beyond ±90.
  static ExportPositions PositionsOf(std::span<const MapPoint> points, bool& latitudesValid);
  // The record's points as they are written (converted from Web Mercator when asked).
  std::span<const MapPoint> Converted(std::span<const MapPoint> points, std::vector<MapPoint>& scratch) const;
  MapPoint Converted(const MapPoint& p) const;
  static bool IsLatitudeValid(double lat) { return lat >= -90.0 && lat <= 90.0; }
  static bool AreLatitudesValid(std::span<const MapPoint> points);
  const GENATR* AttributeOf(const Attributes& attributes, int i) const;
  void WriteName(const GENATR* attr, int userId);
  void WriteDescription(const GENATR* attr, int userId, const MapPoint& position);
  bool AppendImageTag(const GENATR* attr, std::string& text);
  void AppendLinkTag(const GENATR* attr, std::string& text);

  std::unique_ptr<vn::AtomicFileWriter> m_file;
  std::string m_path;
  KmlExportOptions* m_options = nullptr;
  bool m_useClassColours = false;
  bool m_skipUnclassified = false;
  int m_fillAlpha = 160;
  bool m_sourceMercator = false;
  bool m_failed = false;
  int m_badLatitude = 0;
  int m_nonFinite = 0;
};

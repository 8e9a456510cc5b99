#pragma once
// One feature class of the fundamental geospatial data (基盤地図情報): the content of one GML file or of
// one layer record of a ".vnk" cache. A read-only background layer kept by its set (Kbn), never by the
// document's own lists. A file holds one geometry, so exactly one of the three tables is used, except that
// a polygon layer also keeps its rings in the lines table.
//
// The tables are numbered from 1: entry 0 exists and holds no feature, so feature n is table[n] and the
// ".vnk" records and polygon arc references share that numbering. Positions are JGD2011 degrees with
// longitude as x, or Web-Mercator metres after LatLonToMercator.
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "layer/PuxData.h"

class CDC;
class CPuxView;
class MarkLib;
struct KbnDispSettings;
class KbnHandler;
struct KbnPointRec;
struct KbnLineRec;
struct KbnPolygonRec;

// The feature class of a layer, fixed when the layer is read.
enum KbnFeatureClass : int {
  KBN_NONE = 0,
  KBN_ADMAREA = 1,
  KBN_ADMBDRY = 2,
  KBN_ADMPT = 3,
  KBN_BLDA = 4,
  KBN_BLDL = 5,
  KBN_CNTR = 6,
  KBN_COMMBDRY = 7,
  KBN_COMMPT = 8,
  KBN_CSTLINE = 9,
  KBN_ELEVPT = 10,
  KBN_GCP = 11,
  KBN_RAILCL = 12,
  KBN_RDEDG = 13,
  KBN_WL = 14,
  KBN_RDAREA = 15,
  KBN_RDASL = 16,
  KBN_RDCOMPT = 17,
  KBN_WA = 18,
  KBN_SBAREA = 19,
  KBN_SBBDRY = 20,
  KBN_SBAPT = 21,
  KBN_WSTRA = 22,
  KBN_WSTRL = 23,
  KBN_CLASS_COUNT = 23,
};

// Geometry of a class: 1 point, 2 line, 3 polygon; 0 for a code outside 1-23.
int KbnGeometryOf(int featureClass);
// The GML element name of a class ("BldA"); empty for a code outside 1-23.
const char* KbnElementName(int featureClass);
// The class of a feature element's local name; 0 for any other name.
int KbnClassOfElement(std::string_view localName);

// One line, or one ring of a polygon layer.
struct KbnArc {
  int drawClass = 0;  // entry in the class's style list
  int typeIndex = 0;  // position of the type text in the class's type table
  std::string name;   // CP932; empty = no name. Contours have none.
  int elevation = 0;  // whole metres, contours only
  std::vector<FPOINT> points;
  MapRect box;  // of the points

  int GetPointCount() const { return static_cast<int>(points.size()); }
  // The box from the points (left as it is for a line without points).
  void UpdateExtent();
};

struct KbnPoint {
  int drawClass = 0;
  int typeIndex = 0;
  int admCode = 0;   // AdmPt, CommPt
  std::string name;  // AdmPt, CommPt, SBAPt (its block number); empty = none
  int altitude = 0;  // millimetres: ElevPt, GCP
  double x = 0.0;
  double y = 0.0;
};

struct KbnPolygon {
  int typeClass = 0;  // type index, also the draw class
  std::string name;   // empty = none
  int admCode = 0;
  // Rings per part (1 + the part's holes), one per part; empty for a polygon of one ring.
  std::vector<int> ringsPerPart;
  // Line numbers of the rings, part by part, each part's exterior first.
  std::vector<int> arcs;
  MapRect box;   // union of the arcs' boxes
  FPOINT label;  // where the name is drawn; (0, 0) on administrative areas, which draw no name

  // 0 for a polygon of one ring, else the number of parts.
  int GetPartCount() const { return static_cast<int>(ringsPerPart.size()); }
  int GetArcCount() const { return static_cast<int>(arcs.size()); }
};

// The head of a layer record in a ".vnk" cache (128 bytes in the file).
struct KbnRecordSizes {
  int lines = 0;     // bytes of the lines section
  int points = 0;    // bytes of the points section
  int polygons = 0;  // bytes of the polygons section
  int Total() const { return 128 + lines + points + polygons; }
};

class KbnData : public PuxData {
 public:
  KbnData();
  ~KbnData() override;

  // ---- Reading a GML file -------------------------------------------------------------------------------
  // 1 when the layer holds data, 18 for a metadata file or one holding an "MD_Metadata" element (no
  // message), 0 otherwise (the message has been shown). Path and name are set on success.
  FileResult Read(const char* path) override;
  // The first-element test: sets the class from the first 2,047 bytes and returns the number of that
  // element's start tags in the file (the progress range); 0 when the file cannot be used.
  int SniffFeatureClass(const char* path);
  // The test on bytes in memory, without a message: the class code, 0 when no feature name is found,
  // -1 for a metadata file. `count` gets the start-tag count.
  static int SniffFeatureClassText(const std::string& bytes, int& count);
  // Start tags in a file, each search resuming 9 bytes after the start of the previous hit; the file is
  // read in pieces of `piece` bytes.
  static int CountStartTags(const char* path, std::string_view tag, std::size_t piece = std::size_t(1) << 20);
  // Read on a file's bytes held in memory; `path` names the layer and the messages.
  FileResult ReadText(const std::string& bytes, const char* path, bool showProgress);

  // ---- Type tables ------------------------------------------------------------------------------------
  // Position of the text in the class's type table (exact comparison); the last index for a text not in
  // it; 0 for a class without a table.
  int LookupTypeIndex(const std::string& text) const;
  static int LookupTypeIndex(int featureClass, const std::string& text);
  // The class's type table; null for a class without one ("Error getTypeStr" for a code outside 1-23).
  static const std::vector<std::string>* GetTypeTable(int featureClass);
  // Drawing class of a control point from its gcpClass text.
  static int GetGcpClassIndex(const std::string& text);

  // ---- Contents ---------------------------------------------------------------------------------------
  int GetFeatureClass() const { return m_nFeatureClass; }
  void SetFeatureClass(int featureClass) { m_nFeatureClass = featureClass; }
  int GetLineCount() const override { return m_nLines; }
  int GetPointCount() const override { return m_nPoints; }
  int GetPolygonCount() const override { return m_nPolygons; }
  // Largest point count of any line: the size of the device-point buffers when drawing.
  int GetMaxLinePoints() const { return m_nMaxLinePoints; }
  void UpdateMaxLinePoints();
  // 1-based; entry 0 is empty.
  const std::vector<KbnArc>& Lines() const { return m_lines; }
  const std::vector<KbnPoint>& Points() const { return m_points; }
  const std::vector<KbnPolygon>& Polygons() const { return m_polygons; }
  // Replaces the tables (each numbered from 1: entry 0 is added in front) and sets the counts.
  void SetTables(std::vector<KbnArc> lines, std::vector<KbnPoint> points, std::vector<KbnPolygon> polygons);

  // ---- Extents ----------------------------------------------------------------------------------------
  // Union of the line boxes when there are lines, else of the point positions (else the extent as it
  // was); then PadDegenerateExtent.
  void UpdateExtent() override;
  // Every polygon's box from its arcs' boxes.
  void UpdatePolygonExtents();

  // ---- Label points -----------------------------------------------------------------------------------
  // Whether p lies inside part `part` of the polygon, whose first arc is poly.arcs[firstArc]: inside
  // that ring and, when the part has holes, inside none of them. 1 or 0.
  int IsInPolygonPart(const FPOINT& p, const KbnPolygon& poly, int firstArc, int part) const;
  // Sets polygon n's label point; true when it lies inside the polygon. A polygon with no inside point
  // found gets its first vertex; with `report` it is counted (see FlushCentroidFailures).
  bool ComputeCentroid(int n, bool report);
  // Polygons whose label point could not be placed since the last flush.
  int GetCentroidFailures() const { return m_nCentroidFailures; }
  // One warning with that count, when it is above 0; then the count starts again.
  void FlushCentroidFailures();

  // ---- Display coordinates ----------------------------------------------------------------------------
  bool LatLonToMercator() override;
  bool MercatorToLatLon() override;
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override;
  // Line boxes, polygon boxes, then the extent.
  void RecomputeBoxes() override;

  // ---- ".vnk" cache records ---------------------------------------------------------------------------
  // The section sizes the record of this layer takes.
  KbnRecordSizes GetRecordSize() const;
  // Reads one record at the stream's position (positions in degrees); the layer's path becomes the cache's
  // path. False when the record is cut short or its counts and sizes disagree.
  bool ReadRecord(std::FILE* fp, const char* vnkPath, int version);
  // Writes this layer's record (positions must be degrees); the layer's path becomes the cache's path.
  // False on a failed write.
  bool WriteRecord(std::FILE* fp, const char* vnkPath);
  // Type index of a line of an old cache (versions 2-4) in the current tables.
  static int RemapOldClassIndex(int featureClass, int version, int oldIndex);

  // ---- Drawing ----------------------------------------------------------------------------------------
  // The symbol library and the main view, whose client area places the names.
  void SetDrawContext(MarkLib* marks, CPuxView* mainView) {
    m_pMarks = marks;
    m_pMainView = mainView;
  }
  void BeginDraw(CDC* dc, const VcTransform& t, const RECT& client, const RECT& clip);
  // Pass 0 fills, 1 administrative-area outlines, 2 lines, 3 point symbols, 4 polygon names, 5 line
  // names, 6 point names.
  void DrawPass(int pass, const KbnDispSettings& disp);
  // False when a polygon in the device rectangle is filled with a pattern or translucent style.
  bool HasNoPatternFills(const VcTransform& t, const RECT& rect, const KbnDispSettings& disp);

 private:
  friend class KbnDataTestAccess;

  // The first-element test on bytes in memory, with its messages: sets the class, returns the estimate
  // (0: not usable).
  int SniffBytes(const std::string& bytes, const char* path);
  // After a successful parse: the collected features into the tables, path, name and extent.
  FileResult TakeResults(KbnHandler& handler, const char* path);
  void TakePoints(std::vector<KbnPointRec>& recs);
  void TakeLines(std::vector<KbnLineRec>& recs);
  void TakePolygons(std::vector<KbnPolygonRec>& recs);

  int m_nFeatureClass = KBN_NONE;
  int m_nLines = 0;
  int m_nPoints = 0;
  int m_nPolygons = 0;
  int m_nMaxLinePoints = 0;
  std::vector<KbnArc> m_lines;
  std::vector<KbnPoint> m_points;
  std::vector<KbnPolygon> m_polygons;
  int m_nCentroidFailures = 0;

  // Drawing state, set by BeginDraw.
  CDC* m_pDC = nullptr;
  MarkLib* m_pMarks = nullptr;
  CPuxView* m_pMainView = nullptr;
  int m_nPrintMode = 0;  // 1: device positions absolute, else relative to the clip origin
};

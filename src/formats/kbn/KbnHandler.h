#pragma once
// The content handler that streams one fundamental-geodata GML file: it collects the points, lines or
// polygons of the feature elements with their attribute texts, for KbnData to turn into its tables.
// Element names compare by local name, except the point position "gml:pos", which compares by its
// qualified name. Positions are latitude before longitude in the file; the records hold x = longitude.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "util/Geometry.h"
#include "util/text/Sax.h"

namespace vn {
class WaitWindow;
}

struct KbnPointRec {
  double x = 0.0;
  double y = 0.0;
  std::string name;  // CP932, as are the other texts
  std::string type;
  std::string gcpClass;
  std::string sbaNo;
  int admCode = 0;
  int altitude = 0;  // millimetres
};

struct KbnLineRec {
  std::vector<FPOINT> points;
  std::string name;
  std::string type;
  int altitude = 0;  // millimetres
};

struct KbnPart {
  std::vector<FPOINT> exterior;
  std::vector<std::vector<FPOINT>> interiors;
};

struct KbnPolygonRec {
  std::vector<KbnPart> parts;
  std::string name;
  std::string type;
  int admCode = 0;
};

class KbnHandler : public SAXContentHandlerImpl {
 public:
  // With `showProgress`, a progress window titled "基盤地図情報の読み込み" shows the file name and runs from 0
  // to the estimated feature count while the file is parsed.
  KbnHandler(const char* path, int estimatedCount, bool showProgress = true);
  ~KbnHandler() override;
  KbnHandler(const KbnHandler&) = delete;
  KbnHandler& operator=(const KbnHandler&) = delete;

  int startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                   const SAXAttributes& attributes) override;
  int endElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
  int characters(std::string_view chars) override;

  // Room for about `count` features of the geometry (1 point, 2 line, 3 polygon).
  void Reserve(int count, int geometry);

  // An "MD_Metadata" element was met.
  bool HasMetadata() const { return m_bMetadata; }
  // Feature elements closed, kept or not.
  int FinishedCount() const { return m_nFinished; }
  std::vector<KbnPointRec>& Points() { return m_points; }
  std::vector<KbnLineRec>& Lines() { return m_lines; }
  std::vector<KbnPolygonRec>& Polygons() { return m_polygons; }

  // The numbers of a position text, split at tab, line feed, carriage return and space, appended to `out`;
  // a piece that does not start with a number gives 0.
  static void AppendNumbers(std::string_view text, std::vector<double>& out);

 private:
  // Which text element is being read.
  enum Capture { kNoText, kName, kType, kAdmCode, kGcpClass, kAlti, kSbaNo, kPos, kPosList };

  void OpenChild(std::string_view localName, std::string_view qName);
  void TakeText(Capture what);
  void FinishRing(bool exterior);
  void FinishFeature();
  void ClearFeature();
  // The buffer's (latitude, longitude) pairs as (x, y) positions; a trailing odd number is ignored.
  void TakePositions(std::vector<FPOINT>& out) const;

  std::unique_ptr<vn::WaitWindow> m_progress;
  bool m_bDataset = false;
  bool m_bMetadata = false;
  int m_nClass = 0;     // the feature element open, 0 for none
  int m_nGeometry = 0;  // 0 none, 1 point, 2 line, 3 polygon
  bool m_bLoc = false;
  bool m_bArea = false;
  bool m_bExterior = false;
  bool m_bInterior = false;
  Capture m_capture = kNoText;
  std::string m_text;  // character data of the captured element (UTF-8)

  std::string m_name, m_type, m_gcpClass, m_sbaNo;  // CP932
  int m_admCode = 0;
  int m_altitude = 0;
  std::vector<double> m_coords;
  std::vector<FPOINT> m_exterior;
  std::vector<std::vector<FPOINT>> m_interiors;
  std::vector<KbnPart> m_parts;
  // The last type text converted, since a file repeats a handful of them.
  std::string m_lastTypeUtf8, m_lastTypeSjis;

  std::vector<KbnPointRec> m_points;
  std::vector<KbnLineRec> m_lines;
  std::vector<KbnPolygonRec> m_polygons;
  int m_nFinished = 0;
};

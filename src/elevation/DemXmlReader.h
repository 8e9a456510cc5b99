#pragma once
// Fundamental-geodata elevation XML (kinds 1-4 and 13): the grid of one file, read through the SAX parser.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "elevation/GsiDemMesh.h"
#include "util/text/Sax.h"

// Grids beyond this many cells are refused as an allocation failure (the largest sheet holds far fewer).
inline constexpr std::size_t kDemXmlMaxCells = std::size_t{1} << 26;

// Collects the header fields and the tuples of one elevation document.
class DemHandler : public SAXContentHandlerImpl {
 public:
  explicit DemHandler(std::size_t maxCells = kDemXmlMaxCells) : m_maxCells(maxCells) {}

  int startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                   const SAXAttributes& attributes) override;
  int endElement(std::string_view uri, std::string_view localName, std::string_view qName) override;
  int characters(std::string_view chars) override;

  bool HasMetadata() const { return m_bMetadata; }
  bool IsDecimetre() const { return m_bDecimetre; }
  const std::string& TypeText() const { return m_type; }  // CP932
  const std::string& MeshText() const { return m_mesh; }  // CP932
  double LowerLat() const { return m_lowerLat; }
  double LowerLon() const { return m_lowerLon; }
  double UpperLat() const { return m_upperLat; }
  double UpperLon() const { return m_upperLon; }
  // "high" plus one; 0 until read.
  std::int64_t Columns() const { return m_columns; }
  std::int64_t Rows() const { return m_rows; }
  std::int64_t StartColumn() const { return m_startColumn; }
  std::int64_t StartRow() const { return m_startRow; }
  const std::vector<std::int16_t>& Heights() const { return m_heights; }

  // One "type,value" token as a stored height.
  static std::int16_t TupleHeight(std::string_view token, bool decimetre);

 private:
  enum Target { kNone, kTuples, kStartPoint, kType, kMesh, kLower, kUpper, kHigh };
  Target CurrentTarget() const;
  void TakeTuples(std::string_view chars, bool last);
  void AddHeight(std::int16_t h);
  void Finish(Target target);

  std::size_t m_maxCells;
  bool m_bDataset = false, m_bMetadata = false, m_bDem = false, m_bType = false, m_bMeshElem = false;
  bool m_bCoverage = false, m_bBoundedBy = false, m_bLower = false, m_bUpper = false, m_bGridDomain = false;
  bool m_bLow = false, m_bHigh = false, m_bRangeSet = false, m_bTupleList = false, m_bCoverageFunction = false;
  bool m_bStartPoint = false;
  bool m_bDecimetre = false;
  std::string m_text;     // character data of the element being read (UTF-8)
  std::string m_pending;  // a tuple cut at the end of a piece of character data
  std::string m_type, m_mesh;
  double m_lowerLat = 0.0, m_lowerLon = 0.0, m_upperLat = 0.0, m_upperLon = 0.0;
  std::int64_t m_columns = 0, m_rows = 0, m_startColumn = 0, m_startRow = 0;
  std::vector<std::int16_t> m_heights;
};

// Reads one file for a kind into `grid`: 1 read; 0 (a message shown) when it cannot be parsed or its grid
// cannot be held, which ends a batch; 18 when it holds no heights (a metadata file quietly).
int ReadDemXml(const std::string& path, int kind, DemGrid& grid);
// The same over a document in memory; `path` names the grid and the messages.
int ReadDemXmlText(std::string_view xml, const std::string& path, int kind, DemGrid& grid,
                   std::size_t maxCells = kDemXmlMaxCells);

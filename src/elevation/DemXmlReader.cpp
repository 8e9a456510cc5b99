/*
 * Builds a DemGrid from an elevation XML document by way of a SAX handler. startElement and
 * endElement keep flags for the elements the parser is inside, and CurrentTarget turns them into
 * the field that characters collects. Finish converts that text at the closing tag, while the long
 * tuple list goes through TakeTuples piece by piece. When the parse is complete, FinishGrid checks
 * what was gathered and lays the heights into the grid from the start point. The caller's grid is
 * not touched before those checks pass.
 */
#include "elevation/DemXmlReader.h"

#include <algorithm>
#include <cmath>

#include "platform/Sjis.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

bool IsTupleSeparator(char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; }

// The first two blank-separated fields of a text.
void SplitPair(std::string_view text, std::string_view& first, std::string_view& second) {
  // A missing field stays an empty view. The views lead into the caller's text, so Finish clears
  // m_text only after converting them.
  std::string_view out[2];
  int n = 0;
  std::size_t i = 0;
  while (n < 2 && i < text.size()) {
    while (i < text.size() && IsTupleSeparator(text[i])) ++i;
    const std::size_t start = i;
    while (i < text.size() && !IsTupleSeparator(text[i])) ++i;
    if (i > start) out[n++] = text.substr(start, i - start);
  }
  first = out[0];
  second = out[1];
}

std::string AsciiUpper(std::string s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    // The second byte of a double-byte character can lie in the range of a to z; changing it would
    // make another character, so it is skipped.
    if (vn::IsLeadByte(c) && i + 1 < s.size()) {
      ++i;
    } else if (c >= 'a' && c <= 'z') {
      s[i] = static_cast<char>(c - 'a' + 'A');
    }
  }
  return s;
}

}  // namespace

std::int16_t DemHandler::TupleHeight(std::string_view token, bool decimetre) {
  // The parser hands UTF-8: the surface types by their first character.
  constexpr std::string_view kSea = "海", kInland = "内", kNoValue = "デ";
  // The surface type decides before the number is looked at, so a value after sea or inland water
  // is ignored.
  if (token.starts_with(kSea) || token.starts_with(kInland)) return -9999;
  if (token.starts_with(kNoValue)) return dem::kNoData;
  const std::size_t comma = token.find(',');
  // A token without a comma still yields a height, so the tokens after it keep their cells.
  if (comma == std::string_view::npos) return static_cast<std::int16_t>(0);
  std::string_view value = token.substr(comma + 1);
  value = value.substr(0, value.find(','));
  double v = WideToDouble(value);
  // Tested before the scaling, while the value is still in the file's own unit.
  if (v == -9999.0 || !std::isfinite(v)) return dem::kNoData;
  if (decimetre) v *= 10.0;
  // Kept as 16 bits: tenths above 3276.7 m wrap and are read back through dem::UnwrapTenths.
  const double r = std::fmod(std::round(v), 65536.0);
  // fmod leaves less than 65536 in magnitude, so the cast to 32 bits is defined. In tenths, 12.34
  // m gives 123, and 3500.0 m gives 35000, stored as -30536.
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::int32_t>(r)));
}

DemHandler::Target DemHandler::CurrentTarget() const {
  // The order decides if more than one flag is set. m_bLow has no target, so the text of "low" is
  // dropped.
  if (m_bTupleList) return kTuples;
  if (m_bStartPoint) return kStartPoint;
  if (m_bType) return kType;
  if (m_bMeshElem) return kMesh;
  if (m_bLower) return kLower;
  if (m_bUpper) return kUpper;
  if (m_bHigh) return kHigh;
  return kNone;
}

int DemHandler::startElement(std::string_view, std::string_view name, std::string_view, const SAXAttributes&) {
  // Text seen before this tag belongs to an outer element and must not run into the field that
  // starts here.
  m_text.clear();
  if (name == "Dataset") {
    m_bDataset = true;
    return 0;
  }
  if (name == "MD_Metadata") {
    // Not reset at the closing tag: one such element makes FinishGrid return FR_NO_DATA for the
    // whole document.
    m_bMetadata = true;
    return 0;
  }
  // From here on a name counts only inside its parents: Dataset, then DEM, then coverage, then the
  // part that holds the field. The same name elsewhere in the document sets no flag.
  if (!m_bDataset) return 0;
  if (name == "DEM") {
    m_bDem = true;
  } else if (!m_bDem) {
    return 0;
  } else if (name == "type") {
    m_bType = true;
  } else if (name == "mesh") {
    m_bMeshElem = true;
  } else if (name == "coverage") {
    m_bCoverage = true;
  } else if (!m_bCoverage) {
    return 0;
  } else if (name == "boundedBy") {
    m_bBoundedBy = true;
  } else if (name == "gridDomain") {
    m_bGridDomain = true;
  } else if (name == "rangeSet") {
    m_bRangeSet = true;
  } else if (name == "coverageFunction") {
    m_bCoverageFunction = true;
  } else if (m_bBoundedBy && name == "lowerCorner") {
    m_bLower = true;
  } else if (m_bBoundedBy && name == "upperCorner") {
    m_bUpper = true;
  } else if (m_bGridDomain && name == "low") {
    m_bLow = true;
  } else if (m_bGridDomain && name == "high") {
    m_bHigh = true;
  } else if (m_bRangeSet && name == "tupleList") {
    m_bTupleList = true;
    m_pending.clear();
  } else if (m_bCoverageFunction && name == "startPoint") {
    m_bStartPoint = true;
  }
  return 0;
}

void DemHandler::Finish(Target target) {
  std::string_view a, b;
  switch (target) {
    case kStartPoint:
      SplitPair(m_text, a, b);
      m_startColumn = WideToInt(a);
      m_startRow = WideToInt(b);
      break;
    case kType:
      WideToAnsi(m_text, m_type);
      break;
    case kMesh:
      WideToAnsi(m_text, m_mesh);
      break;
    case kLower:
      SplitPair(m_text, a, b);
      // The corner texts give latitude first and longitude second.
      m_lowerLat = WideToDouble(a);
      m_lowerLon = WideToDouble(b);
      break;
    case kUpper:
      SplitPair(m_text, a, b);
      m_upperLat = WideToDouble(a);
      m_upperLon = WideToDouble(b);
      break;
    case kHigh:
      SplitPair(m_text, a, b);
      // "high" holds the last index, not the count: "224 149" means 225 columns and 150 rows.
      // Widening before the addition keeps the largest int from overflowing.
      m_columns = static_cast<std::int64_t>(WideToInt(a)) + 1;
      m_rows = static_cast<std::int64_t>(WideToInt(b)) + 1;
      break;
    default:
      break;
  }
  m_text.clear();
}

int DemHandler::endElement(std::string_view, std::string_view name, std::string_view) {
  // Taken before the branches below clear the flags it is derived from.
  const Target target = CurrentTarget();
  if (name == "Dataset") {
    m_bDataset = false;
  } else if (name == "DEM") {
    m_bDem = false;
  } else if (name == "type" && m_bType) {
    Finish(target);
    m_bType = false;
    // TupleHeight uses this flag while the tuples stream in, so the type has to come before the
    // tuple list for its unit to apply.
    m_bDecimetre = m_type.starts_with("1m") || m_type.starts_with("5m");
  } else if (name == "mesh" && m_bMeshElem) {
    Finish(target);
    m_bMeshElem = false;
  } else if (name == "coverage") {
    m_bCoverage = false;
  } else if (name == "boundedBy") {
    m_bBoundedBy = false;
  } else if (name == "lowerCorner" && m_bLower) {
    Finish(target);
    m_bLower = false;
  } else if (name == "upperCorner" && m_bUpper) {
    Finish(target);
    m_bUpper = false;
  } else if (name == "gridDomain" && m_bGridDomain) {
    m_bGridDomain = false;
    if (m_columns > 0 && m_rows > 0) {
      const auto cells = static_cast<std::uint64_t>(m_columns) * static_cast<std::uint64_t>(m_rows);
      // Reserving only saves regrowth. A declared size above the limit is ignored here, so it
      // cannot cause a huge allocation; FinishGrid refuses it later.
      if (cells <= m_maxCells) m_heights.reserve(cells);
    }
  } else if (name == "low") {
    m_bLow = false;
  } else if (name == "high" && m_bHigh) {
    Finish(target);
    m_bHigh = false;
  } else if (name == "rangeSet") {
    m_bRangeSet = false;
  } else if (name == "tupleList" && m_bTupleList) {
    // The last token may have no separator after it and still wait in m_pending; the empty final
    // piece completes it.
    TakeTuples({}, true);
    m_bTupleList = false;
  } else if (name == "coverageFunction") {
    m_bCoverageFunction = false;
  } else if (name == "startPoint" && m_bStartPoint) {
    Finish(target);
    m_bStartPoint = false;
  }
  m_text.clear();
  return 0;
}

void DemHandler::AddHeight(std::int16_t h) {
  // Never more than a grid holds: the grid may be declared before or after the tuples.
  if (m_heights.size() < m_maxCells) m_heights.push_back(h);
}

void DemHandler::TakeTuples(std::string_view chars, bool last) {
  // Tokens are parsed as they come; one cut at the end of a piece waits for the rest.
  std::size_t i = 0;
  // With pieces ending in ",12" and starting with "3.4 ", the pending token is completed to
  // ",123.4". A piece that starts with a separator adds nothing and just ends the token.
  if (!m_pending.empty()) {
    while (i < chars.size() && !IsTupleSeparator(chars[i])) ++i;
    m_pending.append(chars.substr(0, i));
    // The whole piece was the middle of one token, so the wait goes on.
    if (i == chars.size() && !last) return;
    AddHeight(TupleHeight(m_pending, m_bDecimetre));
    m_pending.clear();
  }
  while (i < chars.size()) {
    while (i < chars.size() && IsTupleSeparator(chars[i])) ++i;
    const std::size_t start = i;
    while (i < chars.size() && !IsTupleSeparator(chars[i])) ++i;
    if (i == start) break;
    if (i == chars.size() && !last) {
      // Copied, because the piece is only a view of the parser's text and the rest comes in a
      // later call.
      m_pending.assign(chars.substr(start));
      return;
    }
    AddHeight(TupleHeight(chars.substr(start, i - start), m_bDecimetre));
  }
}

int DemHandler::characters(std::string_view chars) {
  const Target target = CurrentTarget();
  if (target == kTuples) {
    TakeTuples(chars, false);
  } else if (target != kNone && m_text.size() < 4096) {
    // The text of one element may come in several pieces, so it is appended; the cap of 4096 bytes
    // is ample for the short fields read this way.
    m_text.append(chars.substr(0, 4096 - m_text.size()));
  }
  return 0;
}

namespace {

int FinishGrid(const DemHandler& h, const std::string& path, int kind, DemGrid& grid, std::size_t maxCells) {
  // Returns without a message, unlike the other refusals here.
  if (h.HasMetadata()) return FR_NO_DATA;
  if (h.Heights().empty() || h.Columns() < 1 || h.Rows() < 1) {
    ShowWarning("%s\nVeldeNokaで読み込めるデータがありませんでした。"_sj, path.c_str());
    return FR_NO_DATA;
  }
  const auto cells = static_cast<std::uint64_t>(h.Columns()) * static_cast<std::uint64_t>(h.Rows());
  // A last index of 2147483647 gives a count one above the int range, so the counts are tested
  // before the casts below.
  if (h.Columns() > 0x7fffffff || h.Rows() > 0x7fffffff || cells > maxCells) {
    ShowWarning("%s\nメモリの確保に失敗しました。"_sj, path.c_str());
    return 0;
  }
  grid = DemGrid{};
  grid.kind = kind;
  grid.path = path;
  grid.name = AsciiUpper(GetFileBaseName(path.c_str()));
  grid.extent = MapRect{h.LowerLon(), h.LowerLat(), h.UpperLon(), h.UpperLat()};
  grid.meshCode = WideToInt(h.MeshText());
  grid.columns = static_cast<int>(h.Columns());
  grid.rows = static_cast<int>(h.Rows());
  grid.heights.assign(cells, static_cast<std::int16_t>(dem::kNoData));
  // A start point beyond the grid leaves it all without data.
  const std::int64_t first = h.Columns() * std::max<std::int64_t>(h.StartRow(), 0) + std::max<std::int64_t>(h.StartColumn(), 0);
  // With 225 columns and a start point of column 10, row 2, the first height goes to cell 225 * 2
  // + 10 = 460. Negative start values count as 0.
  const auto start = std::min<std::uint64_t>(static_cast<std::uint64_t>(first), cells);
  // Surplus heights are cut off at the end of the grid; where there are too few, the remaining
  // cells keep no data.
  const std::uint64_t n = std::min<std::uint64_t>(h.Heights().size(), cells - start);
  std::copy_n(h.Heights().begin(), n, grid.heights.begin() + static_cast<std::ptrdiff_t>(start));
  return FR_SUCCESS;
}

}  // namespace

int ReadDemXmlText(std::string_view xml, const std::string& path, int kind, DemGrid& grid, std::size_t maxCells) {
  // The same limit holds for the heights kept during the parse and for the grid size checked
  // afterwards.
  DemHandler handler(maxCells);
  SAXErrorHandlerImpl errors;
  if (!SaxParseText(xml, handler, errors)) {
    ShowWarning("%s を開けませんでした。　%s"_sj, path.c_str(), errors.ErrorText().c_str());
    return 0;
  }
  return FinishGrid(handler, path, kind, grid, maxCells);
}

int ReadDemXml(const std::string& path, int kind, DemGrid& grid) {
  DemHandler handler;
  SAXErrorHandlerImpl errors;
  // After a failed parse, heights already gathered are discarded with the handler and the grid
  // stays as it was.
  if (!SaxParseFile(path.c_str(), handler, errors)) {
    ShowWarning("%s を開けませんでした。　%s"_sj, path.c_str(), errors.ErrorText().c_str());
    return 0;
  }
  return FinishGrid(handler, path, kind, grid, kDemXmlMaxCells);
}

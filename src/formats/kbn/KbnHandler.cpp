/*
 * SAX callbacks turn the elements inside a Dataset into point, line and polygon records. A start
 * tag naming a known class opens a feature and fixes its geometry kind, which decides the child
 * elements that are listened to. Text gathers while a capture is set and is converted when the
 * matching end tag arrives; positions collect in one flat number list. The feature's end tag moves
 * the collected values into a record and clears the state, so nothing carries over to the next
 * feature.
 */
#include "formats/kbn/KbnHandler.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "formats/kbn/KbnData.h"
#include "platform/Sjis.h"
#include "util/WaitWindow.h"

// Without progress the window pointer stays null, and the later uses test it. A null path gives an
// empty message.
KbnHandler::KbnHandler(const char* path, int estimatedCount, bool showProgress) {
  if (!showProgress) return;
  m_progress = std::make_unique<vn::WaitWindow>(vn::WaitWindowKind::kProgressNoCancel);
  m_progress->Create(nullptr);
  m_progress->SetTitle("基盤地図情報の読み込み"_sj);
  m_progress->SetMessage(std::filesystem::path(path ? path : "").filename().string().c_str());
  m_progress->SetRange(0, estimatedCount);
}

KbnHandler::~KbnHandler() {
  if (m_progress) m_progress->DestroyWindow();
}

// Geometry 1 is points, 2 lines, 3 polygons. The clamp also turns a negative count into 0, which
// would otherwise become a huge size_t.
void KbnHandler::Reserve(int count, int geometry) {
  // The count is only a hint from the file's tags: a file of bare tags must not reserve gigabytes.
  const std::size_t n = static_cast<std::size_t>(std::clamp(count, 0, 1 << 20));
  if (geometry == 1) m_points.reserve(n);
  if (geometry == 2) m_lines.reserve(n);
  if (geometry == 3) m_polygons.reserve(n);
}

// Appends to the list without clearing it. Each token yields exactly one number, so a token that
// fails to parse becomes 0.0 rather than shifting the latitude and longitude order of those after
// it.
void KbnHandler::AppendNumbers(std::string_view text, std::vector<double>& out) {
  const char* p = text.data();
  const char* const end = p + text.size();
  auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (p < end) {
    while (p < end && isSpace(*p)) ++p;
    if (p == end) break;
    const char* tokenEnd = p;
    while (tokenEnd < end && !isSpace(*tokenEnd)) ++tokenEnd;
    const char* first = p;
    // from_chars rejects a leading plus, so "+35.5" is read from the 3. In "+-5" the plus stays,
    // the parse fails and the value is 0.
    if (*first == '+' && first + 1 < tokenEnd && *(first + 1) != '-') ++first;
    double value = 0.0;
    if (std::from_chars(first, tokenEnd, value).ec != std::errc{}) value = 0.0;
    out.push_back(value);
    p = tokenEnd;
  }
}

// The text holds y before x, so each pair is swapped: 35.1 139.2 35.3 139.4 gives the points
// (139.2, 35.1) and (139.4, 35.3). An odd last number is ignored.
void KbnHandler::TakePositions(std::vector<FPOINT>& out) const {
  const std::size_t pairs = m_coords.size() / 2;
  out.resize(pairs);
  for (std::size_t i = 0; i < pairs; ++i) out[i] = FPOINT{m_coords[2 * i + 1], m_coords[2 * i]};
}

int KbnHandler::startElement(std::string_view, std::string_view localName, std::string_view qName,
                             const SAXAttributes&) {
  if (localName == "MD_Metadata") m_bMetadata = true;
  if (!m_bDataset) {
    if (localName == "Dataset") m_bDataset = true;
    return 0;
  }
  // While no feature is open, tags that name no class are passed over, so wrapper elements do no
  // harm. Once one is open, tags go to OpenChild instead.
  if (m_nClass == 0) {
    const int c = KbnClassOfElement(localName);
    if (c > 0) {
      m_nClass = c;
      m_nGeometry = KbnGeometryOf(c);
      ClearFeature();
    }
    return 0;
  }
  OpenChild(localName, qName);
  return 0;
}

void KbnHandler::OpenChild(std::string_view localName, std::string_view qName) {
  Capture capture = kNoText;
  switch (m_nGeometry) {
    case 1:
      if (qName == "gml:pos") capture = kPos;
      else if (localName == "name") capture = kName;
      else if (localName == "type") capture = kType;
      else if (localName == "admCode") capture = kAdmCode;
      else if (localName == "gcpClass") capture = kGcpClass;
      else if (localName == "alti") capture = kAlti;
      else if (localName == "sbaNo") capture = kSbaNo;
      break;
    case 2:
      // A posList counts only inside loc, and inside loc the attribute names are not looked at.
      if (m_bLoc) {
        if (localName == "posList") capture = kPosList;
      } else if (localName == "loc") {
        m_bLoc = true;
      } else if (localName == "name") {
        capture = kName;
      } else if (localName == "type") {
        capture = kType;
      } else if (localName == "alti") {
        capture = kAlti;
      }
      break;
    case 3:
      if (m_bArea) {
        // Coordinates are taken only within an exterior or interior of an area, so the ring's role
        // is known when it ends.
        if (m_bExterior || m_bInterior) {
          if (localName == "posList") capture = kPosList;
        } else if (localName == "exterior") {
          m_bExterior = true;
        } else if (localName == "interior") {
          m_bInterior = true;
        }
      } else if (localName == "area") {
        m_bArea = true;
      } else if (localName == "name") {
        capture = kName;
      } else if (localName == "type") {
        capture = kType;
      } else if (localName == "admCode") {
        capture = kAdmCode;
      }
      break;
    default:
      break;
  }
  // An element of no interest leaves a running capture and its text untouched.
  if (capture != kNoText) {
    m_capture = capture;
    m_text.clear();
  }
}

int KbnHandler::characters(std::string_view chars) {
  // Appended, since a SAX parser may deliver one element's text in several pieces.
  if (m_capture != kNoText) m_text.append(chars);
  return 0;
}

void KbnHandler::TakeText(Capture what) {
  switch (what) {
    case kPos:
    case kPosList:
      // Several posList elements before the next clear run together into one sequence of
      // positions.
      AppendNumbers(m_text, m_coords);
      break;
    case kName:
      m_name.clear();
      WideToAnsi(m_text, m_name);
      break;
    case kType:
      // The last type is kept in both encodings across features, so a run of equal types is
      // converted once. The value is copied to m_type because FinishFeature moves m_type away.
      if (m_text != m_lastTypeUtf8) {
        m_lastTypeUtf8 = m_text;
        m_lastTypeSjis.clear();
        WideToAnsi(m_text, m_lastTypeSjis);
      }
      m_type = m_lastTypeSjis;
      break;
    case kGcpClass:
      m_gcpClass.clear();
      WideToAnsi(m_text, m_gcpClass);
      break;
    case kSbaNo:
      m_sbaNo.clear();
      WideToAnsi(m_text, m_sbaNo);
      break;
    case kAdmCode:
      m_admCode = WideToInt(m_text);
      break;
    case kAlti:
      // Metres become whole millimetres: "12.3" is stored as 12300.
      m_altitude = RoundToInt(WideToDouble(m_text) * 1000.0);
      break;
    case kNoText:
      break;
  }
  m_text.clear();
}

void KbnHandler::FinishRing(bool exterior) {
  // Six numbers are three positions, the least that can bound an area. A shorter ring is dropped,
  // but its numbers are still cleared so they can't leak into the next one.
  if (m_coords.size() >= 6) {
    if (exterior) {
      TakePositions(m_exterior);
    } else {
      m_interiors.emplace_back();
      TakePositions(m_interiors.back());
    }
  }
  m_coords.clear();
}

int KbnHandler::endElement(std::string_view, std::string_view localName, std::string_view qName) {
  if (!m_bDataset) return 0;
  if (localName == "Dataset") {
    m_bDataset = false;
    return 0;
  }
  if (m_nClass == 0) return 0;
  // Tested before the capture, so the feature closes even if a child's text is still being
  // gathered.
  if (localName == KbnElementName(m_nClass)) {
    FinishFeature();
    return 0;
  }
  if (m_capture != kNoText) {
    // The end tag must match by the same name form that OpenChild used: the qualified name for
    // pos, the local name for the rest. Other end tags are swallowed while a capture runs.
    const bool ends = m_capture == kPos ? qName == "gml:pos" : [&] {
      switch (m_capture) {
        case kName: return localName == "name";
        case kType: return localName == "type";
        case kAdmCode: return localName == "admCode";
        case kGcpClass: return localName == "gcpClass";
        case kAlti: return localName == "alti";
        case kSbaNo: return localName == "sbaNo";
        case kPosList: return localName == "posList";
        default: return false;
      }
    }();
    if (ends) {
      const Capture what = m_capture;
      m_capture = kNoText;
      TakeText(what);
    }
    return 0;
  }
  if (localName == "loc") {
    m_bLoc = false;
  } else if (localName == "exterior" && m_bExterior) {
    m_bExterior = false;
    FinishRing(true);
  } else if (localName == "interior" && m_bInterior) {
    m_bInterior = false;
    FinishRing(false);
  } else if (localName == "area" && m_bArea) {
    m_bArea = false;
    // Without a usable exterior the whole part is dropped, its interiors included.
    if (!m_exterior.empty()) {
      m_parts.push_back(KbnPart{std::move(m_exterior), std::move(m_interiors)});
    }
    // A moved-from vector has no guaranteed content, so both are cleared before the next area of
    // the same feature.
    m_exterior.clear();
    m_interiors.clear();
  }
  return 0;
}

// Builds the record if the geometry suffices: exactly one position for a point, at least one for a
// line, at least one part for a polygon. Otherwise the feature is dropped, though it still counts
// towards progress.
void KbnHandler::FinishFeature() {
  ++m_nFinished;
  // Every 64 features: the window pumps events on each move.
  if (m_progress && (m_nFinished & 63) == 0) m_progress->SetPos(m_nFinished);
  switch (m_nGeometry) {
    case 1:
      if (m_coords.size() == 2) {
        KbnPointRec& r = m_points.emplace_back();
        r.y = m_coords[0];
        r.x = m_coords[1];
        r.name = std::move(m_name);
        r.type = std::move(m_type);
        r.gcpClass = std::move(m_gcpClass);
        r.sbaNo = std::move(m_sbaNo);
        r.admCode = m_admCode;
        r.altitude = m_altitude;
      }
      break;
    case 2:
      if (m_coords.size() >= 2) {
        KbnLineRec& r = m_lines.emplace_back();
        TakePositions(r.points);
        r.name = std::move(m_name);
        r.type = std::move(m_type);
        r.altitude = m_altitude;
      }
      break;
    case 3:
      if (!m_parts.empty()) {
        KbnPolygonRec& r = m_polygons.emplace_back();
        r.parts = std::move(m_parts);
        r.name = std::move(m_name);
        r.type = std::move(m_type);
        r.admCode = m_admCode;
      }
      break;
    default:
      break;
  }
  // Class 0 makes startElement look for the next feature again.
  m_nClass = 0;
  m_nGeometry = 0;
  ClearFeature();
}

void KbnHandler::ClearFeature() {
  m_bLoc = m_bArea = m_bExterior = m_bInterior = false;
  m_capture = kNoText;
  m_text.clear();
  m_name.clear();
  m_type.clear();
  m_gcpClass.clear();
  m_sbaNo.clear();
  m_admCode = 0;
  m_altitude = 0;
  m_coords.clear();
  m_exterior.clear();
  m_interiors.clear();
  m_parts.clear();
}

/*
 * Turns the SAX events of a KML document into lists of point, line and polygon features and of
 * ground overlays. Start tags raise flags that tell where the parser stands, character data is
 * gathered only while a flag asks for it, and end tags parse the gathered text and lower the
 * flags. A placemark is collected in members shared by all callbacks and becomes a feature at its
 * own end tag; an overlay is filled and stored in the same way. The helpers at the top read
 * numbers, coordinate tuples and the HTML of descriptions.
 */
#include "exchange/KmlHandler.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

constexpr double kKmlPi = 3.14159265358979323846;

bool IsKmlBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The result is a view into the caller's characters and must not outlive them. Text of blanks only
// gives an empty view.
std::string_view TrimKmlText(std::string_view text) {
  while (!text.empty() && IsKmlBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsKmlBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A decimal number as written in KML (no locale); 0 when the text does not start with one.
double KmlNumber(std::string_view text) {
  // std::from_chars accepts no leading plus sign, so one is dropped first: "+12.5" gives 12.5.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  double value = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  (void)end;
  // from_chars also reads "inf" and "nan", and reports a number beyond the range of a double as an
  // error. Both cases end as 0, so the callers get finite values only.
  return ec == std::errc() && std::isfinite(value) ? value : 0.0;
}

// One tuple "lon,lat[,alt]".
FPOINT ParseCoordinateTuple(std::string_view tuple) {
  const std::size_t c1 = tuple.find(',');
  const std::string_view lon = tuple.substr(0, c1);
  std::string_view lat;
  // For "139.5,35.25,12" the commas stand at 5 and 11, so the latitude is the 5 characters from 6
  // on. Without a second comma substr cuts the huge count down to the rest of the tuple; without a
  // first one the latitude stays empty and reads as 0.
  if (c1 != std::string_view::npos) lat = tuple.substr(c1 + 1, tuple.find(',', c1 + 1) - (c1 + 1));
  return FPOINT{KmlNumber(lon), KmlNumber(lat)};
}

// In CP932 the byte after a lead byte can have the value of an ASCII letter, so whoever changes or
// compares letters has to step over both bytes together.
bool IsSjisLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// A copy of the same length with ASCII capitals outside quotes made small; quoted parts and double-byte
// characters stay as they are.
std::string LowerCaseTags(const std::string& text) {
  // The length must not change: offsets found in this copy are used on the original text as well.
  std::string out = text;
  char quote = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsSjisLead(c) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    // A quoted part ends only at the same kind of quote that opened it, so an apostrophe inside
    // double quotes changes nothing.
    if (quote) {
      if (c == static_cast<unsigned char>(quote)) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = static_cast<char>(c);
    } else if (c >= 'A' && c <= 'Z') {
      out[i] = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// The end of the tag that starts at `from`: the first ">" outside quotes, or the end of the text.
std::size_t TagEnd(const std::string& lower, std::size_t from) {
  // A ">" inside a quoted value, as in alt="a>b", does not end the tag. Double-byte characters
  // need no stepping over here, because a CP932 trail byte is at least 0x40 and so is never a
  // quote or ">".
  char quote = 0;
  for (std::size_t i = from; i < lower.size(); ++i) {
    const char c = lower[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i;
    }
  }
  return lower.size();
}

// The value of attribute `name` inside [from, end) of the tag: quoted up to the matching quote, else up
// to the next blank or the tag's end. Searching stops at the tag's end, so that a tag without the
// attribute takes nothing from a later one.
bool GetHtmlAttribute(const std::string& text, const std::string& lower, std::size_t from, std::size_t end,
                      std::string_view name, std::string& value) {
  // The name is sought in the lower-case copy, so callers pass it in small letters.
  const std::string_view tag(lower.data() + from, end - from);
  for (std::size_t at = tag.find(name); at != std::string_view::npos; at = tag.find(name, at + 1)) {
    std::size_t i = at + name.size();
    while (i < tag.size() && IsKmlBlank(tag[i])) ++i;
    // An occurrence with no "=" after it is not the attribute; the search goes on behind it.
    if (i >= tag.size() || tag[i] != '=') continue;
    ++i;
    while (i < tag.size() && IsKmlBlank(tag[i])) ++i;
    std::size_t stop;
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
      const char quote = tag[i++];
      stop = tag.find(quote, i);
      // A quote that is never closed lets the value run to the end of the tag.
      if (stop == std::string_view::npos) stop = tag.size();
    } else {
      stop = i;
      while (stop < tag.size() && !IsKmlBlank(tag[stop]) && tag[stop] != '>') ++stop;
    }
    // Taken from the original text, not the lower-case copy, since an unquoted file name or link
    // has lost its capitals there.
    value.assign(text, from + i, stop - i);
    return true;
  }
  return false;
}

// Reads the leading digits only, so "120px" gives 120. Empty text, text without a leading number
// and a number too large for an int leave n at 0, which ParseDescriptionLinks treats as a size not
// given.
int HtmlInt(const std::string& value) {
  std::string_view v = TrimKmlText(value);
  if (!v.empty() && v.front() == '+') v.remove_prefix(1);
  int n = 0;
  std::from_chars(v.data(), v.data() + v.size(), n);
  return n;
}

// The extension is everything from the last dot on, compared without regard to ASCII case: "a.JPG"
// counts as a picture, "a.jpg?x=1" does not.
bool IsPictureSource(const std::string& source) {
  static const char* const kExtensions[] = {".bmp", ".jpg", ".jpeg", ".png", ".tif", ".tiff"};
  const std::size_t dot = source.rfind('.');
  if (dot == std::string::npos) return false;
  std::string ext = source.substr(dot);
  for (char& c : ext) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const char* e : kExtensions) {
    if (ext == e) return true;
  }
  return false;
}

}  // namespace

KmlHandler::KmlHandler() = default;
KmlHandler::~KmlHandler() = default;

// Besides the standard element this accepts the name a Schema has declared for its own kind of
// placemark. The empty test keeps an unset alias from matching an empty name.
bool KmlHandler::IsPlacemark(std::string_view localName) const {
  return localName == "Placemark" || (!m_placemarkAlias.empty() && localName == m_placemarkAlias);
}

// Nothing is looked at before the kml element. After that an open placemark takes the tag first,
// and the overlay branch is reached only when no placemark is open.
int KmlHandler::startElement(std::string_view, std::string_view localName, std::string_view qName,
                             const SAXAttributes& attributes) {
  if (localName == "kml") {
    m_inKml = true;
    return 0;
  }
  if (!m_inKml) return 0;
  if (localName == "Schema") {
    std::string_view parent, name;
    const bool hasParent = attributes.getValueFromLocalName("parent", parent) && parent == "Placemark";
    // A Schema with name="Road" and parent="Placemark" makes Road elements be read as placemarks
    // from here on; a Schema without that parent drops the alias again.
    if (hasParent && attributes.getValueFromLocalName("name", name)) {
      m_placemarkAlias.assign(name);
    } else if (!hasParent) {
      m_placemarkAlias.clear();
    }
  }
  if (IsPlacemark(localName)) {
    m_inPlacemark = true;
    return 0;
  }
  if (localName == "GroundOverlay") {
    m_inGroundOverlay = true;
    return 0;
  }
  if (m_inPlacemark) {
    if (localName == "name") {
      m_inName = true;
      m_text.clear();
    } else if (localName == "description") {
      m_inDescription = true;
      m_description.clear();
    } else if (localName == "MultiGeometry") {
      m_inMultiGeometry = true;
    } else if (qName == "gx:coord" && m_inGxTrack) {
      m_inGxCoord = true;
      m_text.clear();
    } else if (localName == "coordinates") {
      // Coordinates count only inside one of these three geometries; elsewhere the flag stays down
      // and characters() drops the text.
      if (m_inPoint || m_inLineString || m_inPolygon) {
        m_inCoordinates = true;
        m_text.clear();
      }
    } else if (localName == "Point") {
      m_inPoint = true;
      // The kind is overwritten by each geometry that opens, so the one opened last decides which
      // feature the end of the placemark adds.
      m_geometryKind = 1;
    } else if (localName == "LineString") {
      m_inLineString = true;
      m_geometryKind = 2;
    } else if (qName == "gx:Track") {
      // A track is kept as a line: each gx:coord adds one point to the same list that a LineString
      // fills from its single coordinates element.
      m_inGxTrack = true;
      m_geometryKind = 2;
    } else if (localName == "Polygon") {
      m_inPolygon = true;
      m_geometryKind = 3;
    } else if (m_inPolygon) {
      if (localName == "outerBoundaryIs") m_inOuterBoundary = true;
      if (localName == "innerBoundaryIs") m_inInnerBoundary = true;
      if (localName == "LinearRing") m_inLinearRing = true;
    }
    return 0;
  }
  if (m_inGroundOverlay) {
    // Points to the flag of an element whose text is wanted. Icon and LatLonBox only mark where
    // the parser is and leave it null, so m_text is not restarted for them.
    bool* value = nullptr;
    if (localName == "name") {
      value = &m_inName;
    } else if (localName == "Icon") {
      m_inIcon = true;
    } else if (localName == "LatLonBox") {
      m_inLatLonBox = true;
    } else if (m_inIcon && localName == "href") {
      value = &m_inHref;
    } else if (m_inLatLonBox) {
      if (localName == "north") value = &m_inNorth;
      if (localName == "south") value = &m_inSouth;
      if (localName == "east") value = &m_inEast;
      if (localName == "west") value = &m_inWest;
      if (localName == "rotation") value = &m_inRotation;
    }
    if (value) {
      *value = true;
      m_text.clear();
    }
  }
  return 0;
}

// May be called several times for one element, so the text is appended and never parsed here. The
// description has its own buffer; the other elements share m_text, and blanks between tags are
// dropped because no flag is up.
int KmlHandler::characters(std::string_view chars) {
  if (m_inDescription) {
    m_description.append(chars);
  } else if (m_inName || m_inCoordinates || m_inGxCoord || m_inHref ||
             (m_inLatLonBox && (m_inNorth || m_inSouth || m_inEast || m_inWest || m_inRotation))) {
    m_text.append(chars);
  }
  return 0;
}

// The counterpart of startElement: the text of an element is whole only now, so parsing and
// conversion happen here, before the buffer is emptied for the next element.
int KmlHandler::endElement(std::string_view, std::string_view localName, std::string_view qName) {
  if (!m_inKml) return 0;
  if (localName == "kml") {
    m_inKml = false;
    return 0;
  }
  if (m_inPlacemark) {
    if (localName == "name") {
      if (m_inName) {
        m_name.clear();
        WideToAnsi(TrimKmlText(m_text), m_name);
      }
      m_inName = false;
      m_text.clear();
      return 0;
    }
    if (qName == "gx:coord") {
      if (m_inGxCoord) ParseGxCoord(m_text);
      m_inGxCoord = false;
      m_text.clear();
      return 0;
    }
    if (localName == "coordinates") {
      if (m_inCoordinates) ParseCoordinates(m_text);
      m_inCoordinates = false;
      m_text.clear();
      return 0;
    }
    if (localName == "MultiGeometry") {
      m_inMultiGeometry = false;
      return 0;
    }
    if (localName == "description") {
      m_inDescription = false;
      std::string text;
      WideToAnsi(m_description, text);
      // The lists are added to, not replaced, so a second description in the same placemark
      // extends those of the first.
      ParseDescriptionLinks(text, m_pictures, m_mainPicture, m_links);
      m_description.clear();
      return 0;
    }
    if (IsPlacemark(localName)) {
      m_inPlacemark = false;
      // The geometry is added only now, because name and description may come after it in the
      // document. Everything collected is then reset, or the next placemark would inherit points,
      // pictures or links.
      if (m_geometryKind == 1) AddPointFeature();
      if (m_geometryKind == 2) AddLineFeature();
      if (m_geometryKind == 3) AddPolygonFeature();
      m_geometryKind = 0;
      m_coordinates.clear();
      m_polygonParts.clear();
      m_outerRing.clear();
      m_innerRings.clear();
      m_name.clear();
      m_pictures.clear();
      m_links.clear();
      m_mainPicture = -1;
      return 0;
    }
    if (m_inPoint) {
      if (localName == "Point") m_inPoint = false;
    } else if (m_inLineString) {
      if (localName == "LineString") m_inLineString = false;
    } else if (m_inGxTrack) {
      if (qName == "gx:Track") m_inGxTrack = false;
    } else if (m_inPolygon) {
      if (localName == "outerBoundaryIs") m_inOuterBoundary = false;
      if (localName == "innerBoundaryIs") m_inInnerBoundary = false;
      if (localName == "LinearRing") {
        m_inLinearRing = false;
        // A polygon's coordinates arrive ring by ring through the shared list, and the boundary
        // element around the ring tells where they belong. The list must be emptied after each
        // ring, or a hole would begin with the points of the outer ring.
        if (m_inOuterBoundary) m_outerRing = m_coordinates;
        if (m_inInnerBoundary) m_innerRings.push_back(m_coordinates);
        m_coordinates.clear();
      }
      if (localName == "Polygon") {
        m_inPolygon = false;
        if (!m_outerRing.empty()) {
          // Only inside a MultiGeometry do several polygons add up to the parts of one feature;
          // otherwise a later polygon replaces the earlier one. A polygon without an outer ring is
          // dropped along with its holes.
          if (!m_inMultiGeometry) m_polygonParts.clear();
          m_polygonParts.push_back(KmlPolygonRings{std::move(m_outerRing), std::move(m_innerRings)});
        }
        // A moved-from vector has no guaranteed content, so both are cleared before the next
        // polygon uses them.
        m_outerRing.clear();
        m_innerRings.clear();
      }
    }
    return 0;
  }
  if (m_inGroundOverlay) {
    // This is a view into m_text, so m_text may be cleared only after the branches below have used
    // it.
    const std::string_view text = TrimKmlText(m_text);
    if (localName == "name" && m_inName) {
      m_overlay.name.clear();
      WideToAnsi(text, m_overlay.name);
      m_inName = false;
    } else if (localName == "GroundOverlay") {
      m_inGroundOverlay = false;
      // Done at the end tag, when the box and the rotation are both known whatever their order in
      // the file.
      if (m_overlay.rotation != 0.0) ComputeOverlayCorners(m_overlay);
      m_overlays.push_back(std::move(m_overlay));
      // Starts the next overlay from the defaults, so that a side or rotation it lacks reads as 0
      // and not as the value of this one.
      m_overlay = KmlOverlay{};
    } else if (m_inIcon) {
      if (localName == "href" && m_inHref) {
        m_overlay.href.clear();
        WideToAnsi(text, m_overlay.href);
        m_inHref = false;
      }
      if (localName == "Icon") m_inIcon = false;
    } else if (m_inLatLonBox) {
      struct Value {
        const char* name;
        bool* flag;
        double* value;
      };
      const Value values[] = {{"north", &m_inNorth, &m_overlay.north},
                              {"south", &m_inSouth, &m_overlay.south},
                              {"east", &m_inEast, &m_overlay.east},
                              {"west", &m_inWest, &m_overlay.west},
                              {"rotation", &m_inRotation, &m_overlay.rotation}};
      for (const Value& v : values) {
        // The flag must be up as well, so a value is stored only for an element that was opened
        // inside the box.
        if (localName != v.name || !*v.flag) continue;
        *v.value = WideToDouble(text);
        *v.flag = false;
      }
      if (localName == "LatLonBox") m_inLatLonBox = false;
    }
    m_text.clear();
  }
  return 0;
}

// Tuples are separated by any run of blanks or line ends: "139.5,35.2,0 139.6,35.3,0" adds two
// points. The points are appended to those already collected.
void KmlHandler::ParseCoordinates(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && IsKmlBlank(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !IsKmlBlank(text[end])) ++end;
    if (end > i) m_coordinates.push_back(ParseCoordinateTuple(text.substr(i, end - i)));
    i = end;
  }
}

// Here the values are separated by blanks instead of commas: "139.5 35.2 12" gives x 139.5 and y
// 35.2, and the loop stops before the altitude.
void KmlHandler::ParseGxCoord(std::string_view text) {
  FPOINT p;
  double* values[] = {&p.x, &p.y};
  std::size_t i = 0;
  int n = 0;
  while (i < text.size() && n < 2) {
    while (i < text.size() && IsKmlBlank(text[i])) ++i;
    std::size_t end = i;
    while (end < text.size() && !IsKmlBlank(text[end])) ++end;
    if (end == i) break;
    *values[n++] = KmlNumber(text.substr(i, end - i));
    i = end;
  }
  // A position with fewer than two values adds no point.
  if (n == 2) m_coordinates.push_back(p);
}

// Copies the members instead of moving them; endElement clears them once the feature is stored.
template <class Feature>
void KmlHandler::FillFeature(Feature& feature) const {
  feature.name = m_name;
  feature.mainPicture = m_mainPicture;
  feature.pictures = m_pictures;
  feature.links = m_links;
}

// Takes the last position collected. Without one no feature is made, so the placemark leaves no
// trace in the list.
void KmlHandler::AddPointFeature() {
  if (m_coordinates.empty()) return;
  KmlPointFeature f;
  FillFeature(f);
  f.x = m_coordinates.back().x;
  f.y = m_coordinates.back().y;
  m_points.push_back(std::move(f));
}

void KmlHandler::AddLineFeature() {
  if (m_coordinates.empty()) return;
  KmlLineFeature f;
  FillFeature(f);
  f.points = std::move(m_coordinates);
  // The move leaves the list in an unspecified state; clearing makes it empty for certain.
  m_coordinates.clear();
  m_lines.push_back(std::move(f));
}

// Works from the finished parts, not from m_coordinates, which each LinearRing has already
// emptied.
void KmlHandler::AddPolygonFeature() {
  if (m_polygonParts.empty()) return;
  KmlPolygonFeature f;
  FillFeature(f);
  f.parts = std::move(m_polygonParts);
  m_polygonParts.clear();
  m_polygons.push_back(std::move(f));
}

void KmlHandler::ParseDescriptionLinks(const std::string& description, std::vector<std::string>& pictures,
                                       int& mainPicture, std::vector<std::string>& links) {
  const std::string lower = LowerCaseTags(description);
  std::string mainSource;
  long long mainArea = 0;
  bool haveMain = false;
  for (std::size_t at = lower.find("<img"); at != std::string::npos;) {
    const std::size_t end = TagEnd(lower, at + 4);
    std::string source;
    if (GetHtmlAttribute(description, lower, at + 4, end, "src", source) && IsPictureSource(source)) {
      pictures.push_back(source);
      std::string width, height;
      GetHtmlAttribute(description, lower, at + 4, end, "width", width);
      GetHtmlAttribute(description, lower, at + 4, end, "height", height);
      long long w = HtmlInt(width), h = HtmlInt(height);
      // A missing size counts as 1, so width 200 without a height gives an area of 200 and loses
      // to a 20 by 15 picture with 300. The product is formed in long long because two int sizes
      // can overflow an int.
      if (w == 0) w = 1;
      if (h == 0) h = 1;
      // Strictly greater, so the first of several equally large pictures stays the main one.
      if (!haveMain || w * h > mainArea) {
        haveMain = true;
        mainArea = w * h;
        mainSource = source;
      }
    }
    if (end >= lower.size()) break;
    at = lower.find("<img", end + 1);
  }
  // A description without pictures keeps the main picture of an earlier one of the same placemark.
  if (haveMain) {
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      // The index is looked up in the whole list, which may hold pictures from before this call;
      // if a source occurs twice, the first entry is taken.
      if (pictures[i] == mainSource) {
        mainPicture = static_cast<int>(i);
        break;
      }
    }
  }
  for (std::size_t at = lower.find("<a"); at != std::string::npos;) {
    const std::size_t end = TagEnd(lower, at + 2);
    std::string href;
    if (GetHtmlAttribute(description, lower, at + 2, end, "href", href)) links.push_back(href);
    if (end >= lower.size()) break;
    at = lower.find("<a", end + 1);
  }
}

void KmlHandler::ComputeOverlayCorners(KmlOverlay& o) {
  const double cx = (o.west + o.east) / 2.0;
  const double cy = (o.south + o.north) / 2.0;
  // A degree of longitude is shorter than one of latitude by this factor, so the offsets are
  // brought to one scale before turning; otherwise the box would be sheared.
  const double k = std::cos(cy * kKmlPi / 180.0);
  const double r = o.rotation * kKmlPi / 180.0;
  const FPOINT box[4] = {{o.west, o.south}, {o.west, o.north}, {o.east, o.north}, {o.east, o.south}};
  for (int i = 0; i < 4; ++i) {
    const double dx = box[i].x - cx;
    const double dy = box[i].y - cy;
    // Scaled, turned and scaled back. With west 0, east 4, south 59, north 61 and rotation 90, k
    // is 0.5 and the south-west corner has dx -2 and dy -1: x becomes 1 / 0.5 + 2 = 4 and y
    // becomes -1 + 60 = 59, the place of the old south-east corner.
    o.corners[i].x = (dx * k * std::cos(r) - dy * std::sin(r)) / k + cx;
    o.corners[i].y = dx * k * std::sin(r) + dy * std::cos(r) + cy;
  }
}

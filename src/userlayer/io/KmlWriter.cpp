/*
 * Writes points, lines and polygons as KML placemarks with shared styles, and separately a small
 * KML that lays an image on the map. Open must come first, because the geometry writers use its
 * options and file; WriteFooter closes the document and commits it. Each geometry writer makes two
 * passes: SelectRecords chooses the records, their longitude shifts and style keys, then the
 * styles and the placemarks that refer to them are put out. Write errors are only remembered along
 * the way and decide in WriteFooter whether the file is kept. Attribute texts are handled as CP932
 * and converted to UTF-8 just before output.
 */
#include "userlayer/io/KmlWriter.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <optional>

#include "exchange/ExportPositions.h"
#include "formats/shapefile/Dbase.h"
#include "geodesy/WebMercator.h"
#include "layer/KmlExportOptions.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "raster/Ras.h"
#include "util/PathUtil.h"
#include "util/ShellUtil.h"
#include "util/text/TextUtil.h"
#include "view/LineStyle.h"

namespace {

const char kKmlNamespaceLine[] = "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n";
const char kKmlIconHref[] = "https://maps.google.com/mapfiles/kml/pal2/icon18.png";
const char kKmlMapLinkHost[] = "https://maps.google.com";
// Bytes of one description item; a two-byte character is never cut.
constexpr std::size_t kKmlItemBytes = 1000;
// Description items in option order: the GENATR texts they show.
const int kKmlItemTexts[7] = {0, 1, 2, 3, 4, 7, 8};

void ShowKmlLatitudeWarning(int count) {
  ShowWarning("緯度が -90～90 度の範囲にないデータが %d 件あります。\nこれらは書き出していません。"_sj, count);
}

// Text-mode output: every line feed goes out as CR LF.
std::string KmlCrLf(const std::string& text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16 + 2);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// printf into a string, for the program's own formats only (never outside text as the format).
std::string KmlFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string KmlFormat(const char* format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  // The result excludes the terminator, so a length of 511 still fits the 512-byte buffer and 512
  // goes to the second pass.
  const int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (n < 0) return std::string();
  if (static_cast<std::size_t>(n) < sizeof buf) return std::string(buf, static_cast<std::size_t>(n));
  std::string big(static_cast<std::size_t>(n) + 1, '\0');
  // The first vsnprintf has used up the argument list, so it must be started again before the
  // second one.
  va_start(ap, format);
  std::vsnprintf(big.data(), big.size(), format, ap);
  va_end(ap);
  big.resize(static_cast<std::size_t>(n));
  return big;
}

// 0x00BBGGRR as KML's blue-green-red hex.
std::string KmlColourText(std::uint32_t c) {
  return KmlFormat("%02x%02x%02x", (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
}

// The text for XML in UTF-8; false when it has no UTF-8 form (or is empty).
bool KmlXmlText(const std::string& sjis, std::string& utf8) { return SjisToUtf8(EscapeXml(sjis.c_str()).c_str(), utf8); }

// Point style: the colour and the size digit (4 for the small mark codes, else 6).
std::uint32_t KmlPointKey(const GENPNT& p, bool useClass) {
  // A class colour of -1 marks an unclassified record, which falls back to its own colour and
  // mark.
  const bool cls = useClass && p.classColor != -1;
  const std::uint32_t colour = static_cast<std::uint32_t>(cls ? p.classColor : static_cast<std::int32_t>(p.color)) & 0xFFFFFF;
  const int mark = cls ? p.classMark : p.mark;
  const std::uint32_t size = (mark < 6 || (mark >= 19 && mark <= 21)) ? 4 : 6;
  // The size digit sits in the top byte above the 24-bit colour: colour 255 with mark 3 gives
  // 0x040000FF. Records with equal keys share one style.
  return colour | (size << 24);
}

// Packs the colour in the low 24 bits and the pen width in the top byte, the layout WriteLines
// takes apart again. A drawn pen is widened by 2, or by 4 for style 7, so a decoded width of 1
// becomes 3 or 5.
std::uint32_t KmlLineKey(const GENARC& a, bool useClass) {
  const bool cls = useClass && a.classColor != -1;
  const std::uint32_t colour = static_cast<std::uint32_t>(cls ? a.classColor : static_cast<std::int32_t>(a.color)) & 0xFFFFFF;
  int style = 0;
  int width = 1;
  if (DecodeLineStyle(cls ? a.classLineStyle : a.lineStyle, style, width) == PEN_KIND_DRAWN) {
    width += style == 7 ? 4 : 2;
  }
  return colour | ((static_cast<std::uint32_t>(width) & 0xFF) << 24);
}

// The key is the fill colour alone; the opacity is the same for all polygons of one call and is
// added when the style is written.
std::uint32_t KmlPolygonKey(const GENPOL& p, bool useClass) {
  const bool cls = useClass && p.classFillColor != -1;
  return static_cast<std::uint32_t>(cls ? p.classFillColor : static_cast<std::int32_t>(p.fillColor)) & 0xFFFFFF;
}

// Each line break (CR LF, CR or LF) as "<br>".
std::string KmlBreaksToHtml(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '\r') {
      // Stepping over the line feed makes a CR LF pair give one break, not two.
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += "<br>";
    } else if (c == '\n') {
      out += "<br>";
    } else {
      out += c;
    }
  }
  return out;
}

// Turns a missing attribute record or a null field into "", so callers can look at the first
// character without a null test.
const char* KmlAttrText(const GENATR* attr, int i) {
  if (!attr) return "";
  const char* t = attr->GetField(i);
  return t ? t : "";
}

// Copies in 64 KB blocks and deletes the target if anything fails, so no partial picture stays
// behind. An existing target is truncated as soon as it is opened.
bool KmlCopyFile(const std::string& from, const std::string& to) {
  FILE* in = vn::OpenFile(from.c_str(), "rb");
  if (!in) return false;
  FILE* out = vn::OpenFile(to.c_str(), "wb");
  if (!out) {
    std::fclose(in);
    return false;
  }
  char buf[64 * 1024];
  bool ok = true;
  for (;;) {
    const std::size_t n = std::fread(buf, 1, sizeof buf, in);
    if (n && std::fwrite(buf, 1, n, out) != n) ok = false;
    // A short read means end of file or a read error; ferror tells them apart below and has to be
    // asked before fclose.
    if (n < sizeof buf || !ok) break;
  }
  ok = !std::ferror(in) && ok;
  std::fclose(in);
  // Buffered bytes may reach the disk only in fclose, so its failure counts as a failed write.
  ok = std::fclose(out) == 0 && ok;
  if (!ok) vn::DeleteFile(to.c_str());
  return ok;
}

// Lowers A to Z only, independent of the locale; other bytes pass unchanged.
std::string KmlLowerExt(const std::string& ext) {
  std::string e = ext;
  for (char& c : e) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return e;
}

// A local file as a file URL: "file://" before an absolute POSIX path, "file:///" before anything else.
std::string KmlFileUrl(const std::string& path) {
  const std::string slashes = BackslashToSlash(path.c_str());
  return (!slashes.empty() && slashes[0] == '/' ? "file://" : "file:///") + slashes;
}

}  // namespace

// ---- Helpers -------------------------------------------------------------------------------------------------

template <class Skipped, class Positions, class Key>
void KmlWriter::SelectRecords(int count, Skipped skipped, Positions positions, Key key, StyleTable& table) {
  // Record numbers start at 1, so each table has count + 1 entries and slot 0 stays unused.
  // Skipped and rejected records keep written = 0, which the second pass tests.
  table.written.assign(static_cast<std::size_t>(count) + 1, 0);
  table.keys.assign(static_cast<std::size_t>(count) + 1, 0);
  table.shifts.assign(static_cast<std::size_t>(count) + 1, 0.0);
  for (int i = 1; i <= count; ++i) {
    if (skipped(i)) continue;
    bool latitudesValid = true;
    const ExportPositions all = positions(i, latitudesValid);
    // Tested before the latitudes, so a record with both faults is counted once, as non-finite.
    if (!all.Finite()) {
      ++m_nonFinite;
      continue;
    }
    if (!latitudesValid) {
      ++m_badLatitude;
      continue;
    }
    table.shifts[static_cast<std::size_t>(i)] = all.Shift();
    table.written[static_cast<std::size_t>(i)] = 1;
    table.keys[static_cast<std::size_t>(i)] = key(i);
    // A key already present is left alone, so each distinct style is entered once; the 0 is a
    // placeholder until the loop below.
    table.numbers.emplace(table.keys[static_cast<std::size_t>(i)], 0);
  }
  int n = 0;
  // Numbers run from 0 in the map's own order once all keys are known. Three records with two
  // different keys share styles 0 and 1.
  for (auto& entry : table.numbers) entry.second = n++;
}

// Leaves the Placemark element open: the caller adds the geometry and the closing tag. Name,
// Snippet, description, styleUrl and geometry follow the element order of the KML schema.
void KmlWriter::BeginPlacemark(const GENATR* attr, int userId, const MapPoint& position, const char* style,
                               int number) {
  Put("\t<Placemark>\n");
  WriteName(attr, userId);
  WriteDescription(attr, userId, position);
  Put(KmlFormat("\t\t<styleUrl>#%s%d</styleUrl>\n", style, number));
}

KmlWriter::KmlWriter() = default;

KmlWriter::~KmlWriter() = default;

// Moves a longitude by at most one turn: 190 becomes -170, while 180 and -180 stay as they are.
double KmlWriter::FoldLongitude(double lon) {
  if (lon > 180.0) return lon - 360.0;
  if (lon < -180.0) return lon + 360.0;
  return lon;
}

// Splits each "]]>" over two CDATA sections, since it would end the section early. "a]]>b" becomes
// "a]]]]><![CDATA[>b", which a parser reads back as the original text.
std::string KmlWriter::CdataText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find("]]>", start);
    if (at == std::string::npos) break;
    out.append(text, start, at - start);
    out += "]]]]><![CDATA[>";
    start = at + 3;
  }
  out.append(text, start, std::string::npos);
  return out;
}

// Finds the point half way along the line, with lengths measured in the plane of the given
// coordinates. For (0,0), (4,0), (4,2) the total is 6 and half is 3; the first segment already
// reaches 4, so t = 0.75 and the result is (3,0).
MapPoint KmlWriter::PolylineMidPoint(int count, const MapPoint* points) {
  if (count <= 0 || !points) return MapPoint{};
  double total = 0.0;
  for (int i = 1; i < count; ++i) total += std::hypot(points[i].x - points[i - 1].x, points[i].y - points[i - 1].y);
  // A single point, or points that all coincide, have no length to halve.
  if (total == 0.0) return points[0];
  const double half = total / 2.0;
  double run = 0.0;
  for (int i = 1; i < count; ++i) {
    const double dx = points[i].x - points[i - 1].x;
    const double dy = points[i].y - points[i - 1].y;
    const double len = std::hypot(dx, dy);
    // Up to here run is not above half, so passing it requires len > 0 and the division below is
    // defined.
    if (run + len > half) {
      const double t = (half - run) / len;
      return MapPoint{points[i - 1].x + t * dx, points[i - 1].y + t * dy};
    }
    run += len;
  }
  return points[count - 1];
}

// Failures are remembered, not returned, so the writers can put out long runs of lines without
// checking each one. Calling it with no open file counts as a failure too.
void KmlWriter::Put(const std::string& text) {
  if (!m_file || !m_file->File()) {
    m_failed = true;
    return;
  }
  const std::string out = KmlCrLf(text);
  if (std::fwrite(out.data(), 1, out.size(), m_file->File()) != out.size()) m_failed = true;
}

MapPoint KmlWriter::Converted(const MapPoint& p) const {
  if (!m_sourceMercator) return p;
  MapPoint q = p;
  MercatorToLonLat(q);
  return q;
}

// Returns the input itself when no conversion is needed, otherwise a view of scratch. Such a view
// holds only until scratch is filled again, so use up one result before asking for the next.
std::span<const MapPoint> KmlWriter::Converted(std::span<const MapPoint> points,
                                              std::vector<MapPoint>& scratch) const {
  if (!m_sourceMercator) return points;
  scratch.assign(points.begin(), points.end());
  MercatorArrayToLonLat(scratch.data(), static_cast<int>(scratch.size()));
  return scratch;
}

// An empty list counts as valid.
bool KmlWriter::AreLatitudesValid(std::span<const MapPoint> points) {
  for (const MapPoint& p : points) {
    if (!IsLatitudeValid(p.y)) return false;
  }
  return true;
}

// Writes one "longitude,latitude" pair per line and adds the shift to the longitude only. The
// lines are gathered first, so a whole ring or line costs one write.
void KmlWriter::PutCoordinates(const char* indent, std::span<const MapPoint> points, double shift) {
  std::string block;
  block.reserve(points.size() * 32);
  for (const MapPoint& p : points) {
    block += indent;
    block += KmlFormat("%.8f,%.8f\n", p.x + shift, p.y);
  }
  Put(block);
}

// Only ever lowers latitudesValid, so the caller must set it to true beforehand, as SelectRecords
// does.
ExportPositions KmlWriter::PositionsOf(std::span<const MapPoint> points, bool& latitudesValid) {
  ExportPositions all;
  for (const MapPoint& p : points) all.Add(p);
  latitudesValid = latitudesValid && AreLatitudesValid(points);
  return all;
}

// The attribute list may be shorter than the record list; a record beyond its end gets null, which
// KmlAttrText reads as empty texts.
const GENATR* KmlWriter::AttributeOf(const Attributes& attributes, int i) const {
  if (i < 0 || static_cast<std::size_t>(i) >= attributes.size()) return nullptr;
  return attributes[static_cast<std::size_t>(i)].get();
}

// ---- Document ------------------------------------------------------------------------------------------------

FileResult KmlWriter::Open(const char* path, KmlExportOptions& options) {
  m_file = std::make_unique<vn::AtomicFileWriter>(path);
  if (!m_file->File()) {
    m_file.reset();
    return FR_CANNOT_OPEN;
  }
  m_path = path;
  // Only the address is kept, so the options must outlive the geometry calls that follow.
  m_options = &options;
  // Failure flag and counters restart for each document, and before the first Put, whose failure
  // would otherwise be wiped out.
  m_failed = false;
  m_badLatitude = 0;
  m_nonFinite = 0;
  Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  Put(kKmlNamespaceLine);
  Put("<Document>\n");
  std::string name;
  // An empty document name, or one with no UTF-8 form, leaves the element out without failing the
  // export.
  if (KmlXmlText(options.documentName, name)) Put("\t<name>" + name + "</name>\n");
  return FR_SUCCESS;
}

FileResult KmlWriter::WriteFooter() {
  Put("</Document>\n");
  Put("</kml>\n");
  if (!m_file) return FR_WRITE_FAILED;
  // After any failed write Commit is not even tried.
  const bool committed = !m_failed && m_file->Commit();
  m_file.reset();  // a file not committed is removed here
  if (!committed) return FR_WRITE_FAILED;
  // The skipped records are reported only once the file is really in place.
  if (m_badLatitude > 0) ShowKmlLatitudeWarning(m_badLatitude);
  ShowNonFiniteSkipped(m_nonFinite);
  return FR_SUCCESS;
}

// Pins the legend to the top left of the screen: its upper left corner (0,1 as fractions) goes 5
// pixels in from the left and, through insetPixels, 5 down from the top. Size -1 keeps the
// picture's own dimensions, and e6 is the opacity, about 90 percent. A name without a UTF-8 form
// gives a warning and no overlay, while the document goes on.
void KmlWriter::WriteLegendOverlay(const char* href) {
  std::string name;
  SjisToUtf8("凡例"_sj, name);
  std::string link;
  if (!KmlXmlText(href ? href : "", link)) {
    ShowWarning("%s\nファイル名をUTF8に変換できませんでした。"_sj, href ? href : "");
    return;
  }
  Put("\t<ScreenOverlay>\n");
  Put("\t\t<name>" + name + "</name>\n");
  Put("\t\t<color>e6ffffff</color>\n");
  Put("\t\t<Icon>\n");
  Put("\t\t\t<href>" + link + "</href>\n");
  Put("\t\t</Icon>\n");
  Put("\t\t<overlayXY x=\"0\" y=\"1\" xunits=\"fraction\" yunits=\"fraction\"/>\n");
  Put("\t\t<screenXY x=\"5\" y=\"5\" xunits=\"pixels\" yunits=\"insetPixels\"/>\n");
  Put("\t\t<size x=\"-1\" y=\"-1\" xunits=\"fraction\" yunits=\"fraction\"/>\n");
  Put("\t</ScreenOverlay>\n");
}

void KmlWriter::SetClassOptions(bool useClassColours, bool skipUnclassified, int alpha) {
  m_useClassColours = useClassColours;
  m_skipUnclassified = skipUnclassified;
  // Clamped so that "%02x" gives exactly two digits in the polygon style: 300 becomes 255 and
  // prints as "ff".
  m_fillAlpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
}

// ---- Geometry writers ----------------------------------------------------------------------------------------

void KmlWriter::WritePoints(int count, const GENPNT* points, const Attributes& attributes) {
  // With no array there are no records, so nothing below touches the pointer.
  if (!points) count = 0;
  StyleTable styles;
  SelectRecords(
      count,
      [&](int i) { return points[i].status == ST_DELETED || (m_skipUnclassified && points[i].classColor == -1); },
      [&](int i, bool& latitudesValid) {
        const MapPoint at = Converted(MapPoint{points[i].x, points[i].y});
        return PositionsOf(std::span<const MapPoint>(&at, 1), latitudesValid);
      },
      [&](int i) { return KmlPointKey(points[i], m_useClassColours); }, styles);
  for (const auto& [key, n] : styles.numbers) {
    Put(KmlFormat("\t<Style id=\"%s%d\">\n", "iconStyle", n));
    Put("\t\t<LabelStyle>\n");
    Put("\t\t\t<color>ff" + KmlColourText(m_options->labelColor) + "</color>\n");
    Put(KmlFormat("\t\t\t<scale>%.1f</scale>\n", m_options->labelScale));
    Put("\t\t</LabelStyle>\n");
    Put("\t\t<IconStyle>\n");
    Put("\t\t\t<color>ff" + KmlColourText(key & 0xFFFFFF) + "</color>\n");
    // An icon scale of exactly 1.0 means no scale of the user's own: the size digit from the key
    // is used, 4 giving "0.4". Any other value applies to all icons.
    if (m_options->iconScale != 1.0) {
      Put(KmlFormat("\t\t\t<scale>%.1f</scale>\n", m_options->iconScale));
    } else {
      Put(KmlFormat("\t\t\t<scale>0.%d</scale>\n", static_cast<int>(key >> 24)));
    }
    Put("\t\t\t<Icon>\n");
    Put(std::string("\t\t\t\t<href>") + kKmlIconHref + "</href>\n");
    Put("\t\t\t</Icon>\n");
    Put("\t\t</IconStyle>\n");
    Put("\t</Style>\n");
  }
  for (int i = 1; i <= count; ++i) {
    if (!styles.written[static_cast<std::size_t>(i)]) continue;
    const GENPNT& p = points[i];
    const MapPoint at = Converted(MapPoint{p.x, p.y});
    BeginPlacemark(AttributeOf(attributes, i), p.userId, at, "iconStyle", styles.NumberOf(i));
    Put("\t\t<Point>\n");
    // The shift is applied to the geometry only; BeginPlacemark got the plain position, which the
    // map link folds by itself.
    Put(KmlFormat("\t\t\t<coordinates>%.8f,%.8f</coordinates>\n", at.x + styles.ShiftOf(i), at.y));
    Put("\t\t</Point>\n");
    Put("\t</Placemark>\n");
  }
}

void KmlWriter::WriteLines(int count, const GENARC* lines, const Attributes& attributes) {
  if (!lines) count = 0;
  StyleTable styles;
  std::vector<MapPoint> scratch;
  SelectRecords(
      count,
      [&](int i) { return lines[i].status == ST_DELETED || (m_skipUnclassified && lines[i].classColor == -1); },
      [&](int i, bool& latitudesValid) { return PositionsOf(Converted(lines[i].points, scratch), latitudesValid); },
      [&](int i) { return KmlLineKey(lines[i], m_useClassColours); }, styles);
  for (const auto& [key, n] : styles.numbers) {
    Put(KmlFormat("\t<Style id=\"%s%d\">\n", "lineStyle", n));
    Put("\t\t<LineStyle>\n");
    Put("\t\t\t<color>ff" + KmlColourText(key & 0xFFFFFF) + "</color>\n");
    // The top byte of the key is the width KmlLineKey put there.
    Put(KmlFormat("\t\t\t<width>%d</width>\n", static_cast<int>(key >> 24)));
    Put("\t\t</LineStyle>\n");
    Put("\t</Style>\n");
  }
  for (int i = 1; i <= count; ++i) {
    if (!styles.written[static_cast<std::size_t>(i)]) continue;
    const GENARC& a = lines[i];
    // May be a view of scratch; it stays valid for this record because nothing refills scratch
    // before the coordinates are written.
    const std::span<const MapPoint> pts = Converted(a.points, scratch);
    // A line has no label point, so its middle serves as the target of the map link.
    const MapPoint mid = PolylineMidPoint(static_cast<int>(pts.size()), pts.data());
    BeginPlacemark(AttributeOf(attributes, i), a.userId, mid, "lineStyle", styles.NumberOf(i));
    Put("\t\t<LineString>\n");
    Put("\t\t\t<tessellate>1</tessellate>\n");
    Put("\t\t\t<coordinates>\n");
    PutCoordinates("\t\t\t\t", pts, styles.ShiftOf(i));
    Put("\t\t\t</coordinates>\n");
    Put("\t\t</LineString>\n");
    Put("\t</Placemark>\n");
  }
}

void KmlWriter::WritePolygons(int count, const GENPOL* polygons, const GENARC* lines, int lineCount,
                              const Attributes& attributes) {
  if (!polygons) count = 0;
  // Rings are 1-based numbers into the line array. A number outside 1 to lineCount, or a missing
  // array, gives an empty ring instead of a bad access.
  auto ringPoints = [&](int line) -> std::span<const MapPoint> {
    if (lines && line >= 1 && line <= lineCount) return lines[line].points;
    return {};
  };
  StyleTable styles;
  std::vector<MapPoint> scratch;
  SelectRecords(
      count,
      [&](int i) {
        return polygons[i].status == ST_DELETED || (m_skipUnclassified && polygons[i].classFillColor == -1);
      },
      [&](int i, bool& latitudesValid) {
        // The label is not part of the outline but goes into the map link, so its latitude must be
        // valid too.
        latitudesValid = IsLatitudeValid(Converted(polygons[i].label).y);
        ExportPositions all;
        for (int r : polygons[i].rings) {
          const std::span<const MapPoint> ring = Converted(ringPoints(r), scratch);
          // All rings go into one set of positions, so a polygon gets a single shift and its holes
          // stay inside their outer ring.
          for (const MapPoint& p : ring) all.Add(p);
          latitudesValid = latitudesValid && AreLatitudesValid(ring);
        }
        return all;
      },
      [&](int i) { return KmlPolygonKey(polygons[i], m_useClassColours); }, styles);
  // Without class colours the fill has a fixed opacity of 160 out of 255, "a0" in the style.
  const int alpha = m_useClassColours ? m_fillAlpha : 160;
  for (const auto& [key, n] : styles.numbers) {
    Put(KmlFormat("\t<Style id=\"%s%d\">\n", "polyStyle", n));
    Put("\t\t<PolyStyle>\n");
    Put(KmlFormat("\t\t\t<color>%02x", alpha) + KmlColourText(key) + "</color>\n");
    Put("\t\t</PolyStyle>\n");
    Put("\t</Style>\n");
  }
  // Writes n rings from index first as one Polygon: the first is the outer boundary, the others
  // are holes. Each ring is written before the next conversion reuses scratch.
  auto putPolygon = [&](const std::vector<std::int32_t>& rings, std::size_t first, std::size_t n, double shift) {
    Put("\t\t<Polygon>\n");
    Put("\t\t\t<tessellate>1</tessellate>\n");
    Put("\t\t\t<outerBoundaryIs><LinearRing><coordinates>\n");
    PutCoordinates("\t\t\t\t", Converted(ringPoints(rings[first]), scratch), shift);
    Put("\t\t\t</coordinates></LinearRing></outerBoundaryIs>\n");
    for (std::size_t k = first + 1; k < first + n; ++k) {
      Put("\t\t\t<innerBoundaryIs><LinearRing><coordinates>\n");
      PutCoordinates("\t\t\t\t", Converted(ringPoints(rings[k]), scratch), shift);
      Put("\t\t\t</coordinates></LinearRing></innerBoundaryIs>\n");
    }
    Put("\t\t</Polygon>\n");
  };
  for (int i = 1; i <= count; ++i) {
    if (!styles.written[static_cast<std::size_t>(i)]) continue;
    const GENPOL& p = polygons[i];
    BeginPlacemark(AttributeOf(attributes, i), p.userId, Converted(p.label), "polyStyle", styles.NumberOf(i));
    // A single ring needs no part list, so ringsPerPart is not consulted.
    if (p.RingCount() == 1) {
      putPolygon(p.rings, 0, 1, styles.ShiftOf(i));
    } else if (p.PartCount() > 0) {
      if (p.PartCount() > 1) Put("\t\t<MultiGeometry>\n");
      std::size_t next = 0;
      for (std::int32_t perPart : p.ringsPerPart) {
        // A count below 1 or past the end of the rings stops the polygon here, so putPolygon does
        // not index outside the list.
        if (perPart < 1 || next + static_cast<std::size_t>(perPart) > p.rings.size()) break;
        putPolygon(p.rings, next, static_cast<std::size_t>(perPart), styles.ShiftOf(i));
        next += static_cast<std::size_t>(perPart);
      }
      if (p.PartCount() > 1) Put("\t\t</MultiGeometry>\n");
    }
    Put("\t</Placemark>\n");
  }
}

// ---- Names and descriptions ---------------------------------------------------------------------------------

void KmlWriter::WriteName(const GENATR* attr, int userId) {
  std::string text;
  const KmlExportOptions& o = *m_options;
  // nameItem has two meanings: a column of the joined table when nameSource is 0 and a table is
  // set, otherwise a position in kKmlItemTexts, where 5 selects text 7.
  if (o.dbfTable && o.nameSource == 0) {
    if (std::optional<std::string> t = o.dbfTable->GetText(userId, o.nameItem)) text = *t;
  } else if (o.nameItem >= 0 && o.nameItem < 7) {
    text = KmlAttrText(attr, kKmlItemTexts[o.nameItem]);
  }
  std::string utf8;
  if (!text.empty() && KmlXmlText(text, utf8)) Put("\t\t<name>" + utf8 + "</name>\n");
  // An empty Snippet keeps viewers from showing the start of the description under the name.
  Put("\t\t<Snippet></Snippet>\n");
}

// Builds the balloon HTML in CP932 in a fixed order: picture, chosen texts, table, link, map link.
// parts counts what is already there, so separators appear only between pieces.
void KmlWriter::WriteDescription(const GENATR* attr, int userId, const MapPoint& position) {
  const KmlExportOptions& o = *m_options;
  std::string body;
  int parts = 0;
  auto itemShown = [&](int k) { return o.itemFlags[k] != 0 && *KmlAttrText(attr, kKmlItemTexts[k]) != '\0'; };
  if (*KmlAttrText(attr, 5) != '\0' && AppendImageTag(attr, body)) {
    // If a text follows the picture, this break and the one the text loop adds put two between
    // them; with no text, neither is written.
    for (int k = 0; k < 7; ++k) {
      if (itemShown(k)) {
        body += "<br>";
        break;
      }
    }
    parts = 1;
  }
  for (int k = 0; k < 7; ++k) {
    if (!itemShown(k)) continue;
    // Cut first and converted after, so the limit counts the text's own bytes and a "<br>" cannot
    // be cut in half.
    const std::string text = KmlBreaksToHtml(TruncatedMbcs(KmlAttrText(attr, kKmlItemTexts[k]), kKmlItemBytes));
    if (parts > 0) body += "<br>";
    // Any non-zero flag shows the item; bit 2 also makes it bold.
    body += (o.itemFlags[k] & 2) ? "<b>" + text + "</b>" : text;
    ++parts;
  }
  if (o.dbfTable && !o.dbfFields.empty()) {
    body += KmlFormat("<table border=\"1\" width=\"%d\" cellpadding=\"5\" cellspacing=\"0\">\n", o.tableWidth);
    for (int field : o.dbfFields) {
      const DbfFieldDef* def = o.dbfTable->GetField(field);
      // The row is looked up by the record's userId. An unknown field or a missing value leaves
      // its cell blank, but the table row is still written.
      const std::optional<std::string> value = o.dbfTable->GetText(userId, field);
      body += "<tr><td>";
      if (def) body += def->name;
      body += "</td><td>";
      if (value) body += *value;
      body += "</td></tr>\n";
    }
    body += "</table>\n";
    ++parts;
  }
  if (*KmlAttrText(attr, 6) != '\0') {
    if (parts > 0) body += "<br><br>";
    AppendLinkTag(attr, body);
    ++parts;
  } else if (parts > 0) {
    body += "<br><br>";
  }
  if (o.mapLink != 0) {
    // The query takes latitude before longitude, the reverse of KML coordinates, with the
    // longitude folded into -180 to 180.
    body += KmlFormat("<a href=\"%s/maps?q=%.8f,%.8f&hl=ja\">", kKmlMapLinkHost, position.y, FoldLongitude(position.x));
    body += "Googleマップ"_sj;
    body += "</a>";
  }
  std::string utf8;
  const std::string text = "\t\t<description><![CDATA[" + CdataText(body) + "]]></description>\n";
  // If the body has no UTF-8 form the description is dropped and the placemark goes on without it.
  if (SjisToUtf8(text.c_str(), utf8)) Put(utf8);
}

// Returns false with text unchanged when the picture can't be used, so WriteDescription counts no
// part for it. Web addresses are taken over without being opened.
bool KmlWriter::AppendImageTag(const GENATR* attr, std::string& text) {
  const std::string picture = KmlAttrText(attr, 5);
  if (IsHttpUrl(picture.c_str())) {
    text += "<img src=\"" + picture + "\" />";
    return true;
  }
  ImageHeaderInfo info;
  if (Ras::ProbeImageFile(picture.c_str(), info) != FR_SUCCESS) return false;
  std::string source;
  if (m_options->kmz) {
    const std::string folder = GetFileFolder(m_path.c_str()) + "files/";
    // The result is not checked: the folder may exist from an earlier record, and a real failure
    // shows up in the copy.
    vn::MakeDirectory(folder.c_str());
    const std::string name = GetFileBaseName(picture.c_str()) + KmlLowerExt(GetFileExt(picture.c_str()));
    if (!KmlCopyFile(picture, folder + name)) {
      ShowLastErrorMessage(FormatMessageText("コピーに失敗しました。%s"_sj, picture.c_str()).c_str());
      return false;
    }
    source = "files/" + name;
  } else if (IsSameDrive(picture.c_str(), m_path.c_str())) {
    // The name stays as it is on disk: file names here tell letter case apart.
    source = BackslashToSlash(MakeRelativePath(m_path.c_str(), picture.c_str()).c_str());
  } else {
    source = KmlFileUrl(picture);
  }
  text += "<img src=\"" + source + "\"";
  const int max = m_options->imageMax;
  // Only shrinks, with the longer side set to the limit. At a limit of 400, a 1600 x 1200 picture
  // gets width 400 and height 1200 / 1600 * 400 = 300.
  if (max > 0 && (info.width > max || info.height > max)) {
    int w = max;
    int h = max;
    if (info.width > info.height) {
      h = static_cast<int>(std::lround(static_cast<double>(info.height) / info.width * max));
    } else {
      w = static_cast<int>(std::lround(static_cast<double>(info.width) / info.height * max));
    }
    text += KmlFormat(" width=\"%d\" height=\"%d\" />", w, h);
  } else {
    text += " />";
  }
  return true;
}

void KmlWriter::AppendLinkTag(const GENATR* attr, std::string& text) {
  const std::string link = KmlAttrText(attr, 6);
  std::string target;
  // An existing file wins over the other readings; relative names are resolved against the current
  // directory. What is neither a file nor a web address is taken as an address lacking its scheme.
  if (vn::IsRegularFile(link.c_str())) {
    target = KmlFileUrl(MakeAbsolutePath(vn::CurrentDirectory().c_str(), link.c_str()));
  } else if (IsHttpUrl(link.c_str())) {
    target = link;
  } else {
    target = "https://" + link;
  }
  text += "<a href=\"" + target + "\">" + "リンク"_sj + "</a>&nbsp;&nbsp;&nbsp;&nbsp;";
}

// ---- Image overlay ------------------------------------------------------------------------------------------

FileResult KmlWriter::WriteImageOverlay(const char* imagePath, const double extent[4]) {
  // Works on its own file, independent of Open and WriteFooter. The extent is west, south, east,
  // north, already in degrees, since no conversion is applied here.
  const std::string base = GetFileBaseName(imagePath ? imagePath : "");
  const std::string ext = GetFileExt(imagePath ? imagePath : "");
  std::string name;
  std::string extUtf8;
  // KmlXmlText also fails on empty text, so a missing extension is let through separately, while
  // an empty base name is refused.
  if (!KmlXmlText(base, name) || (!ext.empty() && !KmlXmlText(ext, extUtf8))) {
    ShowWarning("%s\nファイル名をUTF8に変換できませんでした。"_sj, base.c_str());
    return FR_CANCELLED;
  }
  if (!IsLatitudeValid(extent[1]) || !IsLatitudeValid(extent[3])) {
    ShowKmlLatitudeWarning(1);
    return FR_CANCELLED;
  }
  // The KML goes beside the image under the same base name, so the href needs no folder.
  const std::string path = ChangeFileExt(imagePath, ".kml");
  vn::AtomicFileWriter writer(path.c_str());
  FILE* f = writer.File();
  if (!f) {
    ShowFileError(FR_CANNOT_OPEN, path.c_str());
    return FR_CANNOT_OPEN;
  }
  std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  text += kKmlNamespaceLine;
  text += "<GroundOverlay>\n";
  text += "\t<name>" + name + "</name>\n";
  text += "\t<Icon>\n";
  text += "\t\t<href>" + name + extUtf8 + "</href>\n";
  text += "\t</Icon>\n";
  text += "\t<LatLonBox>\n";
  text += KmlFormat("\t\t<north>%.8f</north>\n", extent[3]);
  text += KmlFormat("\t\t<south>%.8f</south>\n", extent[1]);
  text += KmlFormat("\t\t<east>%.8f</east>\n", FoldLongitude(extent[2]));
  text += KmlFormat("\t\t<west>%.8f</west>\n", FoldLongitude(extent[0]));
  text += "\t</LatLonBox>\n</GroundOverlay>\n</kml>\n";
  const std::string crlf = KmlCrLf(text);
  const bool ok = std::fwrite(crlf.data(), 1, crlf.size(), f) == crlf.size();
  // Commit is reached only after a complete write; on failure the writer leaves scope uncommitted.
  if (!ok || !writer.Commit()) {
    ShowFileError(FR_WRITE_FAILED, path.c_str());
    return FR_WRITE_FAILED;
  }
  return FR_SUCCESS;
}

/*
 * Writes GPX 1.1 through a temporary file that takes the place of the target only when Close
 * commits it. Open starts the file and writes the header, any number of the Write methods then
 * append their elements, and Close ends the document; without a successful Open the Write methods
 * do nothing and Close reports failure. Write errors are remembered in m_ok rather than returned,
 * so Close is where the caller learns of them. Each feature passes through Fits, which drops it or
 * gives the longitude shift for its vertices, and its texts are converted or discarded by
 * WriteItem.
 */
#include "exchange/GpxWriter.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "exchange/ExportPositions.h"
#include "exchange/GpsNmea.h"
#include "platform/files/AtomicFile.h"
#include "platform/Sjis.h"
#include "util/text/DateTimeText.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"

namespace {

// Leaves the gpx element open; Close writes its end. The vnx prefix declared here is the one
// WriteItem uses for the speed.
const char kGpxHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"VeldeNoka\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xmlns:vnx=\"" GPX_VNX_NAMESPACE "\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";

// A latitude past a pole has no place to fold to: such a feature is left out rather than moved.
bool GpxLatitudesFit(const GpxFeature& f) {
  for (int i = 0; i < f.vertexCount; ++i) {
    // Phrased as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(f.vertices[i].y >= -90.0 && f.vertices[i].y <= 90.0)) return false;
  }
  return f.vertexCount > 0;
}

// The first 99 bytes of a text with blanks, tabs and line ends trimmed off both ends.
std::string GpxTrimmedItem(const char* text) {
  std::string t(text, ::strnlen(text, 99));
  const std::size_t b = t.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  // For "  12 " the first kept byte is at 2 and the last at 3, which gives a length of 3 - 2 + 1 =
  // 2.
  return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

std::string GpxItemMap::KindCaption() const {
  static const char* const kCaptions[] = {"ウェイポイント→ 点データ", "ルート → 点データ", "ルート → 線データ",
                                          "ルート → 面データ",      "トラック → 点データ", "トラック → 線データ",
                                          "トラック → 面データ"};
  // Kinds count from 1, the captions from 0; any other kind has an empty caption.
  if (kind < 1 || kind > 7) return {};
  return vn::Utf8ToSjis(kCaptions[kind - 1]);
}

GpxWriter::GpxWriter() = default;

GpxWriter::~GpxWriter() = default;

FileResult GpxWriter::Open(const char* path, const GpxItemMap* items) {
  // Drops a file still open from an earlier call without committing it. Every failure below then
  // leaves m_file null, which is what the other methods test.
  m_file.reset();
  if (!path || !*path) return FR_CANNOT_OPEN;
  auto file = std::make_unique<vn::AtomicFileWriter>(path);
  if (!file->File()) return FR_CANNOT_OPEN;
  m_file = std::move(file);
  m_ok = true;
  m_skipped = 0;
  m_nonFinite = 0;
  m_title = GetFileBaseName(path);
  // Without a mapping the one already in m_items stays in force.
  if (items) m_items = *items;
  Put(kGpxHeader);
  return FR_SUCCESS;
}

void GpxWriter::Put(const char* text) {
  // m_ok only goes from true to false while a file is open, so one failed write is enough to make
  // Close refuse the commit.
  if (std::fputs(text, m_file->File()) < 0) m_ok = false;
}

void GpxWriter::Print(const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  if (std::vfprintf(m_file->File(), format, args) < 0) m_ok = false;
  va_end(args);
}

void GpxWriter::WriteGpsTrack(int count, const GpsTrackPoint* points) {
  if (!m_file) return;
  Print(" <trk>\n  <name>%s</name>\n  <trkseg>\n", GpxText(m_title.c_str()).c_str());
  for (int i = 0; i < count; ++i) {
    const GpsTrackPoint& p = points[i];
    Print("   <trkpt lat=\"%.8f\" lon=\"%.8f\">\n    <ele>%.1f</ele>\n    <time>%s</time>\n   </trkpt>\n",
                 p.y, p.x, p.z, FormatIsoDateTime(true, p.time).c_str());
  }
  Put("  </trkseg>\n </trk>\n");
}

// x is the longitude and y the latitude; the shift moves the longitude alone. The element is left
// open for the caller to fill and close.
void GpxWriter::WritePointHead(const char* indent, const char* tag, const FPOINT& p, double shift) {
  Print("%s<%s lat=\"%.8f\" lon=\"%.8f\">\n", indent, tag, p.y, p.x + shift);
}

void GpxWriter::WriteItem(const GpxFeature& feature, int item, const char* indent, const char* tag) {
  // The mapping gives the column of the feature's texts that supplies this item; a negative index
  // or one past the last column leaves the element out.
  const int k = m_items.items[static_cast<std::size_t>(item)];
  if (k < 0 || k >= static_cast<int>(feature.texts.size())) return;
  const char* text = feature.texts[static_cast<std::size_t>(k)];
  if (!text || !*text) return;
  std::string value;
  if (item == GPX_ELE || item == GPX_SPEED) {
    value = GpxNumberText(text);
  } else if (item == GPX_TIME) {
    value = GpxTimeText(text);
  } else if (item == GPX_NUMBER) {
    value = GpxTrimmedItem(text);
    // Only a plain run of digits is kept: "12" is written, while "-1", "1.5" and "No. 3" are
    // dropped.
    if (value.find_first_not_of("0123456789") != std::string::npos) value.clear();
  } else {
    value = GpxText(text);
  }
  // Reached by texts that do not suit their element; leaving the element out keeps the file valid
  // where an empty number or time would not.
  if (value.empty()) return;
  if (item == GPX_SPEED) {
    // GPX 1.1 has no speed in a track point; it goes into the extensions under our own namespace.
    Print("%s<extensions><vnx:speed>%s</vnx:speed></extensions>\n", indent, value.c_str());
    return;
  }
  Print("%s<%s>%s</%s>\n", indent, tag, value.c_str(), tag);
}

// The elements of a waypoint or route point, in the order the GPX 1.1 schema gives them.
void GpxWriter::WritePointItems(const GpxFeature& f, const char* indent) {
  WriteItem(f, GPX_ELE, indent, "ele");
  WriteItem(f, GPX_TIME, indent, "time");
  WriteItem(f, GPX_NAME, indent, "name");
  WriteItem(f, GPX_CMT, indent, "cmt");
  WriteItem(f, GPX_DESC, indent, "desc");
  WriteItem(f, GPX_SYM, indent, "sym");
  WriteItem(f, GPX_TYPE, indent, "type");
}

// One waypoint for each feature that fits, placed at its first vertex; further vertices are not
// written.
void GpxWriter::WriteWaypoints(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  for (const GpxFeature& f : features) {
    double shift = 0.0;
    if (!Fits(f, shift)) continue;
    WritePointHead(" ", "wpt", f.vertices[0], shift);
    WritePointItems(f, "  ");
    Put(" </wpt>\n");
  }
}

// All features together form a single route, each giving one point in the order of the list,
// whereas WriteLineRoutes makes a route of every feature.
void GpxWriter::WriteRoute(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  Print(" <rte>\n  <name>%s</name>\n  <number>1</number>\n", GpxText(m_title.c_str()).c_str());
  for (const GpxFeature& f : features) {
    double shift = 0.0;
    if (!Fits(f, shift)) continue;
    WritePointHead("  ", "rtept", f.vertices[0], shift);
    WritePointItems(f, "   ");
    Put("  </rtept>\n");
  }
  Put(" </rte>\n");
}

void GpxWriter::WriteTrack(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  Print(" <trk>\n  <name>%s</name>\n  <number>1</number>\n  <trkseg>\n", GpxText(m_title.c_str()).c_str());
  for (const GpxFeature& f : features) {
    double shift = 0.0;
    if (!Fits(f, shift)) continue;
    WritePointHead("   ", "trkpt", f.vertices[0], shift);
    // Elevation and time come first and the speed last, because it is written as an extensions
    // element, which the schema places after them.
    WriteItem(f, GPX_ELE, "    ", "ele");
    WriteItem(f, GPX_TIME, "    ", "time");
    WriteItem(f, GPX_SPEED, "    ", "speed");
    Put("   </trkpt>\n");
  }
  Put("  </trkseg>\n </trk>\n");
}

// The descriptive elements of a route or track as a whole, in schema order; they have to precede
// its points or segments.
void GpxWriter::WritePathItems(const GpxFeature& feature) {
  WriteItem(feature, GPX_NAME, "  ", "name");
  WriteItem(feature, GPX_CMT, "  ", "cmt");
  WriteItem(feature, GPX_DESC, "  ", "desc");
  WriteItem(feature, GPX_NUMBER, "  ", "number");
  WriteItem(feature, GPX_TYPE, "  ", "type");
}

void GpxWriter::WriteLineRoutes(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  for (const GpxFeature& f : features) {
    double shift = 0.0;
    if (!Fits(f, shift)) continue;
    Put(" <rte>\n");
    WritePathItems(f);
    for (int i = 0; i < f.vertexCount; ++i) {
      // All vertices of a feature get the same shift, so the line keeps its shape and is not torn
      // apart at the date line.
      WritePointHead("   ", "rtept", f.vertices[i], shift);
      Put("   </rtept>\n");
    }
    Put(" </rte>\n");
  }
}

void GpxWriter::WriteLineTracks(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  for (const GpxFeature& f : features) {
    double shift = 0.0;
    if (!Fits(f, shift)) continue;
    Put(" <trk>\n");
    WritePathItems(f);
    Put("  <trkseg>\n");
    for (int i = 0; i < f.vertexCount; ++i) {
      WritePointHead("   ", "trkpt", f.vertices[i], shift);
      Put("   </trkpt>\n");
    }
    Put("  </trkseg>\n </trk>\n");
  }
}

FileResult GpxWriter::Close() {
  if (!m_file) return FR_WRITE_FAILED;
  Put("</gpx>\n");
  // A failed write drops the temporary file with the writer, so no partial file is left behind.
  const bool ok = m_ok && m_file->Commit();
  m_file.reset();
  return ok ? FR_SUCCESS : FR_WRITE_FAILED;
}

// Decides whether a feature is written and counts the ones left out: coordinates that are not
// finite in m_nonFinite, latitudes out of range in m_skipped. One without vertices is passed over
// uncounted. `shift` is set only once the positions are known to be finite.
bool GpxWriter::Fits(const GpxFeature& feature, double& shift) {
  if (feature.vertexCount < 1) return false;
  ExportPositions positions;
  for (int i = 0; i < feature.vertexCount; ++i) positions.Add(feature.vertices[i]);
  if (!positions.Finite()) {
    ++m_nonFinite;
    return false;
  }
  shift = positions.Shift();
  if (GpxLatitudesFit(feature)) return true;
  ++m_skipped;
  return false;
}

std::string GpxText(const char* text) {
  if (!text || !*text) return {};
  // Escaped before the conversion, so that both the converted text and the fallback below carry
  // the references already.
  const std::string escaped = EscapeXml(text);
  std::string utf8;
  if (vn::SjisToUtf8(escaped, utf8)) return utf8;
  // The file is UTF-8: bytes that did not convert must not reach it as they are.
  std::string ascii;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(escaped[i]);
    if (c < 0x80) {
      ascii += static_cast<char>(c);
      continue;
    }
    // Skips the second byte of a two-byte character, giving one '?' for the pair. That byte can
    // lie in the ASCII range, as in 83 5C, and would otherwise come out as a stray backslash.
    if (vn::IsLeadByte(c) && i + 1 < escaped.size()) ++i;
    ascii += '?';
  }
  return ascii;
}

std::string GpxNumberText(const char* text) {
  if (!text) return {};
  const std::string t = GpxTrimmedItem(text);
  // Number of sign characters to step over: "-12.5" is checked from index 1, and a lone "-" has
  // nothing after it and is refused. A plus sign or an exponent, as in "1e3", fails the character
  // test.
  const std::size_t digits = !t.empty() && t[0] == '-' ? 1 : 0;
  if (t.size() == digits) return {};
  if (t.find_first_not_of("0123456789.", digits) != std::string::npos) return {};
  // The element is a decimal: one point at most and a digit somewhere.
  if (t.find('.') != t.rfind('.') || t.find_first_of("0123456789") == std::string::npos) return {};
  return t;
}

std::string GpxTimeText(const char* text) {
  if (!text) return {};
  const std::string t = GpxTrimmedItem(text);
  if (t.empty()) return {};
  if (ParseIsoDateTime(t.c_str()) > 0) return t;
  // A date stands for its own day: midnight with the UTC mark.
  const int ymd = ParseDateToYmd(t.c_str());
  // The date is taken apart as year * 10000 + month * 100 + day: 20240315 gives 2024, 3 and 15,
  // written as 2024-03-15T00:00:00Z.
  const int month = ymd / 100 % 100;
  const int day = ymd % 100;
  if (ymd / 10000 < 1 || month < 1 || month > 12 || day < 1 || day > 31) return {};
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT00:00:00Z", ymd / 10000, month, day);
  return out;
}

#include "exchange/GpxWriter.h"

#include <cstdio>
#include <cstring>

#include "exchange/GpsNmea.h"
#include "platform/files/AtomicFile.h"
#include "platform/Sjis.h"
#include "util/text/DateTimeText.h"
#include "util/PathUtil.h"
#include "util/text/TextUtil.h"

namespace {

const char kGpxHeader[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"VeldeNoka - https://veldenoka.github.io/\" "
    "xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
    "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n";

// Positions of layer features may run past the antimeridian (kept continuous in the layer); the file takes
// them within the world.
FPOINT GpxWorldPosition(const FPOINT& p) {
  FPOINT q = p;
  if (q.x > 180.0) q.x -= 360.0;
  if (q.x < -180.0) q.x += 360.0;
  if (q.y > 90.0) q.y -= 180.0;
  if (q.y < -90.0) q.y += 180.0;
  return q;
}

// The first 99 bytes of a text with blanks, tabs and line ends trimmed off both ends.
std::string GpxTrimmedItem(const char* text) {
  std::string t(text, ::strnlen(text, 99));
  const std::size_t b = t.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return {};
  return t.substr(b, t.find_last_not_of(" \t\r\n") - b + 1);
}

}  // namespace

GpxWriter::GpxWriter() = default;

GpxWriter::~GpxWriter() = default;

FileResult GpxWriter::Open(const char* path, const GpxItemMap* items) {
  m_file.reset();
  if (!path || !*path) return FR_CANNOT_OPEN;
  auto file = std::make_unique<vn::AtomicFileWriter>(path);
  if (!file->File()) return FR_CANNOT_OPEN;
  m_file = std::move(file);
  m_title = GetFileBaseName(path);
  if (m_title.size() > 259) m_title.resize(259);
  if (items) m_items = *items;
  std::fputs(kGpxHeader, m_file->File());
  return FR_SUCCESS;
}

void GpxWriter::WriteGpsTrack(int count, const GpsTrackPoint* points) {
  if (!m_file) return;
  FILE* f = m_file->File();
  std::fprintf(f, " <trk>\n  <name>%s</name>\n  <trkseg>\n", GpxText(m_title.c_str()).c_str());
  for (int i = 0; i < count; ++i) {
    const GpsTrackPoint& p = points[i];
    std::fprintf(f, "   <trkpt lat=\"%.8f\" lon=\"%.8f\">\n    <ele>%.1f</ele>\n    <time>%s</time>\n   </trkpt>\n",
                 p.y, p.x, p.z, FormatIsoDateTime(true, p.time).c_str());
  }
  std::fputs("  </trkseg>\n </trk>\n", f);
}

void GpxWriter::WritePointHead(const char* indent, const char* tag, const FPOINT& p) {
  const FPOINT q = GpxWorldPosition(p);
  std::fprintf(m_file->File(), "%s<%s lat=\"%.8f\" lon=\"%.8f\">\n", indent, tag, q.y, q.x);
}

void GpxWriter::WriteItem(const GpxFeature& feature, int item, const char* indent, const char* tag) {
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
    if (value.find_first_not_of("0123456789") != std::string::npos) value.clear();
  } else {
    value = GpxText(text);
  }
  if (value.empty()) return;
  std::fprintf(m_file->File(), "%s<%s>%s</%s>\n", indent, tag, value.c_str(), tag);
}

void GpxWriter::WriteWaypoints(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  for (const GpxFeature& f : features) {
    if (f.vertexCount < 1) continue;
    WritePointHead(" ", "wpt", f.vertices[0]);
    WriteItem(f, GPX_ELE, "  ", "ele");
    WriteItem(f, GPX_TIME, "  ", "time");
    WriteItem(f, GPX_NAME, "  ", "name");
    WriteItem(f, GPX_CMT, "  ", "cmt");
    WriteItem(f, GPX_DESC, "  ", "desc");
    WriteItem(f, GPX_TYPE, "  ", "type");
    WriteItem(f, GPX_SYM, "  ", "sym");
    std::fputs(" </wpt>\n", m_file->File());
  }
}

void GpxWriter::WriteRoute(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  FILE* file = m_file->File();
  std::fprintf(file, " <rte>\n  <name>%s</name>\n  <number>1</number>\n", GpxText(m_title.c_str()).c_str());
  for (const GpxFeature& f : features) {
    if (f.vertexCount < 1) continue;
    WritePointHead("  ", "rtept", f.vertices[0]);
    WriteItem(f, GPX_ELE, "   ", "ele");
    WriteItem(f, GPX_TIME, "   ", "time");
    WriteItem(f, GPX_NAME, "   ", "name");
    WriteItem(f, GPX_CMT, "   ", "cmt");
    WriteItem(f, GPX_DESC, "   ", "desc");
    WriteItem(f, GPX_TYPE, "   ", "type");
    WriteItem(f, GPX_SYM, "   ", "sym");
    std::fputs("  </rtept>\n", file);
  }
  std::fputs(" </rte>\n", file);
}

void GpxWriter::WriteTrack(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  FILE* file = m_file->File();
  std::fprintf(file, " <trk>\n  <name>%s</name>\n  <number>1</number>\n  <trkseg>\n",
               GpxText(m_title.c_str()).c_str());
  for (const GpxFeature& f : features) {
    if (f.vertexCount < 1) continue;
    WritePointHead("   ", "trkpt", f.vertices[0]);
    WriteItem(f, GPX_ELE, "    ", "ele");
    WriteItem(f, GPX_TIME, "    ", "time");
    WriteItem(f, GPX_SPEED, "    ", "speed");
    std::fputs("   </trkpt>\n", file);
  }
  std::fputs("  </trkseg>\n </trk>\n", file);
}

void GpxWriter::WritePathItems(const GpxFeature& feature) {
  WriteItem(feature, GPX_NAME, "  ", "name");
  WriteItem(feature, GPX_CMT, "  ", "cmt");
  WriteItem(feature, GPX_DESC, "  ", "desc");
  WriteItem(feature, GPX_TYPE, "  ", "type");
  WriteItem(feature, GPX_NUMBER, "  ", "number");
}

void GpxWriter::WriteLineRoutes(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  FILE* file = m_file->File();
  for (const GpxFeature& f : features) {
    std::fputs(" <rte>\n", file);
    WritePathItems(f);
    for (int i = 0; i < f.vertexCount; ++i) {
      WritePointHead("   ", "rtept", f.vertices[i]);
      std::fputs("   </rtept>\n", file);
    }
    std::fputs(" </rte>\n", file);
  }
}

void GpxWriter::WriteLineTracks(const std::vector<GpxFeature>& features) {
  if (!m_file) return;
  FILE* file = m_file->File();
  for (const GpxFeature& f : features) {
    std::fputs(" <trk>\n", file);
    WritePathItems(f);
    std::fputs("  <trkseg>\n", file);
    for (int i = 0; i < f.vertexCount; ++i) {
      WritePointHead("   ", "trkpt", f.vertices[i]);
      std::fputs("   </trkpt>\n", file);
    }
    std::fputs("  </trkseg>\n </trk>\n", file);
  }
}

FileResult GpxWriter::Close() {
  if (!m_file) return FR_WRITE_FAILED;
  std::fputs("</gpx>\n", m_file->File());
  const bool ok = m_file->Commit();
  m_file.reset();
  return ok ? FR_SUCCESS : FR_WRITE_FAILED;
}

std::string GpxText(const char* text) {
  if (!text || !*text) return {};
  const std::string escaped = EscapeXml(text);
  std::string utf8;
  if (!vn::SjisToUtf8(escaped, utf8)) return escaped;
  return utf8;
}

std::string GpxNumberText(const char* text) {
  if (!text) return {};
  const std::string t = GpxTrimmedItem(text);
  const std::size_t digits = !t.empty() && t[0] == '-' ? 1 : 0;
  if (t.size() == digits) return {};
  if (t.find_first_not_of("0123456789.", digits) != std::string::npos) return {};
  return t;
}

std::string GpxTimeText(const char* text) {
  if (!text) return {};
  const std::string t = GpxTrimmedItem(text);
  if (t.empty()) return {};
  if (ParseIsoDateTime(t.c_str()) > 0) return t;
  // A date stands for its own day: midnight with the UTC mark.
  const int ymd = ParseDateToYmd(t.c_str());
  const int month = ymd / 100 % 100;
  const int day = ymd % 100;
  if (ymd / 10000 < 1 || month < 1 || month > 12 || day < 1 || day > 31) return {};
  char out[32];
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT00:00:00Z", ymd / 10000, month, day);
  return out;
}

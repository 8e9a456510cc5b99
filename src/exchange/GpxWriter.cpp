#include "exchange/GpxWriter.h"

#include <cstdio>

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

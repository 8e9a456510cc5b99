#include "exchange/GpsNmea.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "exchange/GpxWriter.h"
#include "platform/ComPort.h"
#include "platform/Sjis.h"
#include "platform/files/FileSys.h"
#include "platform/MessageBox.h"
#include "util/text/Csv.h"
#include "util/text/DateTimeText.h"
#include "util/Messages.h"
#include "util/PathUtil.h"

namespace {

std::string GpsSettingsPath(const char* text) { return text ? text : ""; }

// A quoted field; a double quote inside is doubled, as the CSV reader expects.
std::string QuoteGpsSetting(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// Whether the GPX file could be written later, without touching a file that exists: a writable existing
// file, or a folder that takes a new file.
bool CanWriteGpsFile(const std::string& sjisPath) {
  if (sjisPath.empty()) return false;
  const std::string path = vn::SjisToUtf8(sjisPath);
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) && ::access(path.c_str(), W_OK) == 0;
  std::string folder = vn::SjisToUtf8(GetFileFolder(sjisPath.c_str()));
  if (folder.empty()) folder = ".";
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace

GpsNmea::GpsNmea() { m_nmea.Reset(); }

GpsNmea::~GpsNmea() {
  if (!m_track.empty() && m_settings.writeGpx == 1) Stop();
  ClosePort();
}

void GpsNmea::ParseSettings(const char* text) {
  if (!text) return;
  std::string buffer = text;
  CsvCursor cursor;
  char* fields[12] = {};
  const int n = SplitCsvLine(cursor, buffer.data(), 12, fields);
  if (n <= 10) return;
  int* numbers[] = {&m_settings.port, &m_settings.follow, &m_settings.showTrack, &m_settings.makePoints,
                    &m_settings.makeLines, &m_settings.writeGpx, &m_settings.writeLog};
  for (int i = 0; i < 7; ++i) *numbers[i] = static_cast<int>(std::strtol(fields[i], nullptr, 10));
  m_settings.pointLayer = GpsSettingsPath(fields[7]);
  m_settings.lineLayer = GpsSettingsPath(fields[8]);
  m_settings.gpxPath = GpsSettingsPath(fields[9]);
  m_settings.logPath = GpsSettingsPath(fields[10]);
}

std::string GpsNmea::FormatSettings() const {
  const GpsSettings& s = m_settings;
  char numbers[128];
  std::snprintf(numbers, sizeof numbers, "%d,%d,%d,%d,%d,%d,%d,", s.port, s.follow, s.showTrack, s.makePoints,
                s.makeLines, s.writeGpx, s.writeLog);
  return numbers + QuoteGpsSetting(s.pointLayer) + "," + QuoteGpsSetting(s.lineLayer) + "," +
         QuoteGpsSetting(s.gpxPath) + "," + QuoteGpsSetting(s.logPath);
}

bool GpsNmea::Start() {
  vn::CloseComPort();
  CloseLog();
  // Asked before the port is taken, so that nothing is held while the question waits.
  if (m_settings.writeLog && vn::FileSize(m_settings.logPath.c_str()) > 0) {
    const std::string question = FormatMessageText("%s は既に存在します。\n上書きしますか？"_sj, m_settings.logPath.c_str());
    if (vn::AfxMessageBox(question, vn::MB_YESNO | vn::MB_ICONQUESTION) != vn::IDYES) return false;
  }
  const bool opened = m_settings.device.empty() ? vn::OpenComPort(m_settings.port, kBaud)
                                                : vn::OpenComPort(vn::SjisToUtf8(m_settings.device), kBaud);
  if (!opened) return false;
  Reset();
  if (m_settings.writeLog) {
    m_log = vn::OpenFile(m_settings.logPath.c_str(), "wb");
    if (!m_log) {
      ShowWarning("%s\nNMEAログファイルを開けません。"_sj, m_settings.logPath.c_str());
      ClosePort();
      return false;
    }
  }
  // The GPX file is only written at the end, through a temporary file; an existing file is not emptied
  // now, so a run that records nothing leaves it as it was.
  if (m_settings.writeGpx && !CanWriteGpsFile(m_settings.gpxPath)) {
    ShowWarning("%s\nGPXファイルを開けません。"_sj, m_settings.gpxPath.c_str());
    ClosePort();
    return false;
  }
  return true;
}

int GpsNmea::Poll() {
  char buffer[kTickBuffer];
  int result = kNothingRead;
  // Everything queued is taken in pieces that leave room for the terminating NUL.
  for (;;) {
    const int n = vn::ReadComPort(buffer, kTickBuffer - 1);
    if (n <= 0) break;
    buffer[n] = '\0';
    if (m_log) {
      if (std::fwrite(buffer, 1, static_cast<std::size_t>(n), m_log) != static_cast<std::size_t>(n) ||
          std::fflush(m_log) != 0) {
        // A log that cannot be written is given up; the tracking goes on.
        CloseLog();
        ShowWarning("%s\nNMEAログファイルを開けません。"_sj, m_settings.logPath.c_str());
      }
    }
    // The codes rank as the tick reports them: a grown track, else a pair without position, else bytes.
    result = std::max(result, FeedTick(buffer, n));
  }
  return result;
}

int GpsNmea::FeedTick(const char* bytes, int count) {
  int result = kBytesRead;
  const int before = TrackCount();
  int left = count;
  while (left > 0) {
    const char* from = bytes + (count - left);
    if (!m_nmea.Feed(from, left)) continue;
    const NmeaRecord& r = m_nmea.Record();
    if (r.ggaLatitude != 0.0 || r.ggaLongitude != 0.0) {
      AppendTrackPoint(GpsTrackPoint{r.ggaLongitude, r.ggaLatitude, r.ggaAltitude, NmeaDateTime(m_nmea)});
    } else {
      result = kNoFix;
    }
    m_nmea.Reset();
  }
  return TrackCount() > before ? kNewPoints : result;
}

void GpsNmea::AppendTrackPoint(const GpsTrackPoint& p) {
  GrowGpsPoints(m_track, 1);
  m_track.push_back(p);
}

bool GpsNmea::GetLastPoint(FPOINT& out) const {
  if (m_track.empty()) return false;
  out = FPOINT{m_track.back().x, m_track.back().y};
  return true;
}

bool GpsNmea::Stop() {
  if (!m_settings.writeGpx) return false;
  GpxWriter writer;
  if (writer.Open(m_settings.gpxPath.c_str(), nullptr) != FR_SUCCESS) {
    ShowWarning("%s\nGPXファイルを開けません。"_sj, m_settings.gpxPath.c_str());
    return false;
  }
  writer.WriteGpsTrack(TrackCount(), Track());
  if (writer.Close() != FR_SUCCESS) {
    ShowFileError(FR_WRITE_FAILED, m_settings.gpxPath.c_str());
    return false;
  }
  return true;
}

void GpsNmea::ClosePort() {
  vn::CloseComPort();
  CloseLog();
}

void GpsNmea::CloseLog() {
  if (m_log) std::fclose(m_log);
  m_log = nullptr;
}

void GpsNmea::Reset() {
  m_nmea.Reset();
  m_track.clear();
}

void GpsNmea::TrackToPointLayer(std::vector<std::vector<std::string>>& rows) const {
  rows.clear();
  rows.reserve(m_track.size());
  for (const GpsTrackPoint& p : m_track) {
    char altitude[64];
    std::snprintf(altitude, sizeof altitude, "%.1fm", p.z);
    rows.push_back({FormatJapanDate(p.time), FormatJapanTime(p.time), FormatIsoDateTime(true, p.time), altitude});
  }
}

void GpsNmea::TrackToLineLayer(std::vector<std::vector<std::string>>& rows) const {
  rows.clear();
  if (m_track.empty()) return;
  const GpsTrackPoint& p = m_track.front();
  rows.push_back({FormatJapanDate(p.time), FormatJapanTime(p.time), FormatIsoDateTime(true, p.time),
                  std::to_string(m_track.size())});
}

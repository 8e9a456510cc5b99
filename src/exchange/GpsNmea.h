#pragma once
// Live GPS tracking from an NMEA receiver on a serial port: the settings, the raw log, the parser and the
// received track. The map view owns one for the program's whole run and polls it once a second.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "exchange/Nmea.h"
#include "util/Geometry.h"
#include "util/PointGrowth.h"

struct GpsSettings {
  int port = 1;  // 1-30 (see platform/ComPort.h for the device of each)
  int follow = 1;
  int showTrack = 1;
  int makePoints = 0;
  int makeLines = 0;
  int writeGpx = 0;
  int writeLog = 0;
  std::string pointLayer;  // CP932 paths
  std::string lineLayer;
  std::string gpxPath;
  std::string logPath;
  // The serial device picked from those present; empty: the device of the port number. Kept in its own
  // profile value, so the settings text stays as it was.
  std::string device;
};

struct GpsTrackPoint {
  double x = 0.0;  // longitude
  double y = 0.0;  // latitude
  double z = 0.0;  // altitude, metres
  std::int64_t time = 0;  // 0 when unknown
};

class GpsNmea {
 public:
  static constexpr int kBaud = 4800;
  static constexpr int kTickBuffer = 8192;
  // Poll results.
  enum : int { kNothingRead = 0, kBytesRead = 1, kNoFix = 2, kNewPoints = 3 };

  GpsNmea();
  virtual ~GpsNmea();
  GpsNmea(const GpsNmea&) = delete;
  GpsNmea& operator=(const GpsNmea&) = delete;

  GpsSettings& Settings() { return m_settings; }
  const GpsSettings& Settings() const { return m_settings; }
  // The profile text: seven numbers, then the four quoted texts. A text of 10 fields or fewer changes
  // nothing.
  void ParseSettings(const char* text);
  std::string FormatSettings() const;

  // Opens the port, resets the parser and the track, opens the log and checks that the GPX file can be
  // written. A log file that already holds something is emptied only when the user agrees. False after
  // the failure was shown or the user declined (the port is closed again).
  bool Start();
  // Reads what waits at the port, piece by piece through the tick buffer until nothing is left; see the
  // result codes.
  int Poll();
  bool GetLastPoint(FPOINT& out) const;
  // Writes the track as the GPX file when that is asked for: true when written.
  bool Stop();
  void ClosePort();
  void Reset();

  int TrackCount() const { return static_cast<int>(m_track.size()); }
  const GpsTrackPoint* Track() const { return m_track.data(); }
  int TrackCapacity() const { return static_cast<int>(m_track.capacity()); }
  bool IsLogOpen() const { return m_log != nullptr; }
  const Nmea& Parser() const { return m_nmea; }

  // Attribute source rows: per point date, time (Japan time), UTC time and "%.1fm" altitude; for the line
  // one row with the first point's date, time, UTC time and the point count.
  void TrackToPointLayer(std::vector<std::vector<std::string>>& rows) const;
  void TrackToLineLayer(std::vector<std::vector<std::string>>& rows) const;

 private:
  void AppendTrackPoint(const GpsTrackPoint& p);
  void CloseLog();
  // Feeds one tick's bytes; returns the poll result for them.
  int FeedTick(const char* bytes, int count);

  GpsSettings m_settings;
  FILE* m_log = nullptr;
  Nmea m_nmea;
  std::vector<GpsTrackPoint> m_track;
};

#pragma once
// The NMEA-0183 parser of the GPS tracking: a byte-at-a-time state machine that survives sentences split
// across reads, checks the "*hh" checksum and decodes GGA and RMC from the GP and GN talkers. Everything
// else is checked and dropped. Decoded values accumulate until Reset.
#include <cstdint>

struct NmeaRecord {
  char ggaTime[16] = {};  // hhmmss.ss as sent (UTC)
  double ggaLatitude = 0.0;   // degrees, south negative
  double ggaLongitude = 0.0;  // degrees, west negative
  int ggaFixQuality = 0;
  int ggaSatellites = 0;
  double ggaDilution = 0.0;
  double ggaAltitude = 0.0;   // metres
  double ggaGeoidSeparation = 0.0;
  char rmcTime[16] = {};
  char rmcStatus = 0;         // 'A' valid, 'V' warning
  double rmcLatitude = 0.0;
  double rmcLongitude = 0.0;
  double rmcSpeed = 0.0;      // knots
  double rmcCourse = 0.0;     // degrees
  char rmcDate[12] = {};      // ddmmyy
  double rmcMagneticVariation = 0.0;
};

class Nmea {
 public:
  static constexpr int kMaxSentence = 255;
  static constexpr int kFieldCount = 24;
  static constexpr int kGga = 1;
  static constexpr int kRmc = 2;

  Nmea();
  virtual ~Nmea();

  void Reset();
  // Processes bytes one at a time; returns right after the line feed of an accepted sentence. `count`
  // goes in as the number of bytes and comes back as the number not yet processed. True when both a GGA
  // and an RMC were decoded since the last reset.
  bool Feed(const char* bytes, int& count);
  // Splits the buffered sentence into fields and decodes it; true for GGA or RMC.
  bool DecodeSentence();

  const NmeaRecord& Record() const { return m_record; }
  int DecodedMask() const { return m_decoded; }

 private:
  const char* Field(int i) const;
  void RestartSentence() {
    m_length = 0;
    m_state = 0;
  }

  int m_length = 0;
  int m_state = 0;
  char m_address[6] = {};
  unsigned char m_expected = 0;
  unsigned char m_computed = 0;
  char* m_fields[kFieldCount] = {};
  char m_sentence[kMaxSentence + 1] = {};
  int m_decoded = 0;
  NmeaRecord m_record;
};

// ddmm.mmmm (or dddmm.mmmm) with its hemisphere as degrees; 0 when either text is missing or empty.
// Negative unless the hemisphere begins with "N" (latitude) or "E" (longitude).
double NmeaLatitude(const char* value, const char* hemisphere);
double NmeaLongitude(const char* value, const char* hemisphere);
// The instant of the fix from the RMC date and the GGA time (both UTC), in seconds since 1970; 0 when
// either is missing.
std::int64_t NmeaDateTime(const Nmea& nmea);

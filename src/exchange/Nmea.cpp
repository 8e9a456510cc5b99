/*
 * Assembles NMEA sentences from a byte stream and turns accepted ones into numbers, texts and an
 * instant. Feed runs each byte through a state machine that keeps its place in the members between
 * calls, and hands a sentence with a matching checksum to DecodeSentence. That splits the buffer
 * in place and fills the part of the record its type covers, setting a bit in m_decoded.
 * NmeaDateTime needs both types, as it joins the date of one with the time of the other.
 */
#include "exchange/Nmea.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "util/text/TextUtil.h"

namespace {

constexpr double kFeetPerMetre = 3.2808399;
const char kNmeaEmpty[] = "";

bool IsNmeaHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
// Valid only for characters IsNmeaHexDigit accepts; lower-case digits are not among them.
int NmeaHexValue(unsigned char c) { return c <= '9' ? c - '0' : c - 'A' + 10; }

// Leading number of a text; 0 when none starts it.
double NmeaNumber(const char* text) { return text ? std::strtod(text, nullptr) : 0.0; }
// strtol saturates at the range of long, which may be wider than int, so the result is clamped
// before the cast.
int NmeaInteger(const char* text) {
  if (!text) return 0;
  const long v = std::strtol(text, nullptr, 10);
  if (v > 2147483647L) return 2147483647;
  if (v < -2147483647L - 1) return -2147483647 - 1;
  return static_cast<int>(v);
}

// The degrees are the digits above the hundreds: "3530.0" gives d = 35 and 30.0 minutes, so 35.5,
// or -35.5 when the hemisphere does not begin with the positive letter.
double NmeaDegrees(const char* value, const char* hemisphere, char positive) {
  if (!value || !*value || !hemisphere || !*hemisphere) return 0.0;
  const double v = NmeaNumber(value);
  const double d = std::trunc(v / 100.0);
  const double degrees = d + (v - 100.0 * d) / 60.0;
  return hemisphere[0] == positive ? degrees : -degrees;
}

// Altitude or separation: metres, or feet when the unit begins with "F".
double NmeaHeight(const char* value, const char* unit) {
  if (!value || !*value) return 0.0;
  const double v = NmeaNumber(value);
  return unit && unit[0] == 'F' ? v / kFeetPerMetre : v;
}

// Clearing the whole buffer and copying at most size - 1 characters keeps the text terminated,
// which strncpy alone would not do for a long field.
void CopyNmeaText(char* out, std::size_t size, const char* text, std::size_t limit) {
  std::memset(out, 0, size);
  if (!text) return;
  std::strncpy(out, text, limit < size - 1 ? limit : size - 1);
}

}  // namespace

Nmea::Nmea() { Reset(); }

Nmea::~Nmea() = default;

void Nmea::Reset() {
  m_length = 0;
  m_state = 0;
  std::memset(m_address, 0, sizeof m_address);
  m_expected = 0;
  m_computed = 0;
  for (char*& f : m_fields) f = nullptr;
  m_sentence[0] = '\0';
  m_record = NmeaRecord();
  m_decoded = 0;
}

// States: 0 waits for "$", 1 reads the five address characters, 2 the body, 3 and 4 the checksum
// digits, 5 expects the carriage return and 6 the line feed.
bool Nmea::Feed(const char* bytes, int& count) {
  while (count > 0) {
    const unsigned char c = static_cast<unsigned char>(*bytes++);
    --count;
    // An over-long sentence is dropped; this byte starts a new attempt.
    if (m_length >= kMaxSentence) RestartSentence();
    // The length check above leaves the last array element free for the terminator written at the
    // line feed.
    m_sentence[m_length++] = static_cast<char>(c);
    switch (m_state) {
      case 0:
        if (c == '$') {
          m_state = 1;
          m_expected = 0;
          m_computed = 0;
        } else {
          RestartSentence();
        }
        break;
      case 1:
        if (std::isalnum(c)) {
          // m_length already counts this byte and the "$", so the first address character lands at
          // index 0; at length 6 all five are in.
          m_address[m_length - 2] = static_cast<char>(c);
          m_computed ^= c;
          if (m_length == 6) {
            m_address[5] = '\0';
            m_state = 2;
          }
        } else {
          RestartSentence();
        }
        break;
      case 2:
        if (c == '*') {
          m_state = 3;
        } else if (c == '\r') {
          // A sentence without checksum is taken unchecked.
          m_expected = 0;
          m_computed = 0;
          m_state = 6;
        } else {
          // The checksum is the XOR of the bytes between "$" and "*", commas included, so the
          // address bytes were folded in as well.
          m_computed ^= c;
        }
        break;
      case 3:
        if (IsNmeaHexDigit(c)) {
          // The first digit is the high half: "4F" gives 0x40 here and 0x4F after the next state.
          m_expected = static_cast<unsigned char>(NmeaHexValue(c) << 4);
          m_state = 4;
        } else {
          RestartSentence();
        }
        break;
      case 4:
        if (IsNmeaHexDigit(c)) {
          m_expected = static_cast<unsigned char>(m_expected | NmeaHexValue(c));
          m_state = 5;
        } else {
          RestartSentence();
        }
        break;
      case 5:
        if (c == '\r') {
          m_state = 6;
        } else {
          RestartSentence();
        }
        break;
      case 6:
        if (c == '\n') {
          m_sentence[m_length] = '\0';
          // The checksum is compared first, so a damaged sentence never reaches the record. A
          // sentence of another type decodes to false and the loop goes on with the remaining
          // bytes.
          const bool accepted = m_expected == m_computed && DecodeSentence();
          RestartSentence();
          if (accepted) return m_decoded == (kGga | kRmc);
        } else {
          RestartSentence();
        }
        break;
      default:
        m_state = 0;
        break;
    }
  }
  return m_decoded == (kGga | kRmc);
}

const char* Nmea::Field(int i) const { return i >= 0 && i < kFieldCount && m_fields[i] ? m_fields[i] : kNmeaEmpty; }

// Each comma becomes a terminator and the fields point into m_sentence, so they hold only until
// the next sentence overwrites the buffer. Field 0 is the address with its "$";
// "$GPGGA,123456,3530.0,N" puts the time in field 1. The last field keeps what follows it, such as
// "*hh", which number parsing stops at.
bool Nmea::DecodeSentence() {
  for (char*& f : m_fields) f = nullptr;
  m_fields[0] = m_sentence;
  int n = 1;
  for (char* p = m_sentence; *p && n < kFieldCount; ++p) {
    if (*p == ',') {
      *p = '\0';
      m_fields[n++] = p + 1;
    }
  }
  const bool gga = std::memcmp(m_address, "GPGGA", 5) == 0 || std::memcmp(m_address, "GNGGA", 5) == 0;
  const bool rmc = std::memcmp(m_address, "GPRMC", 5) == 0 || std::memcmp(m_address, "GNRMC", 5) == 0;
  if (gga) {
    CopyNmeaText(m_record.ggaTime, sizeof m_record.ggaTime, Field(1), 12);
    m_record.ggaLatitude = NmeaLatitude(Field(2), Field(3));
    m_record.ggaLongitude = NmeaLongitude(Field(4), Field(5));
    m_record.ggaFixQuality = NmeaInteger(Field(6));
    m_record.ggaSatellites = NmeaInteger(Field(7));
    m_record.ggaDilution = NmeaNumber(Field(8));
    m_record.ggaAltitude = NmeaHeight(Field(9), Field(10));
    m_record.ggaGeoidSeparation = NmeaHeight(Field(11), Field(12));
    m_decoded |= kGga;
    return true;
  }
  if (rmc) {
    CopyNmeaText(m_record.rmcTime, sizeof m_record.rmcTime, Field(1), 12);
    CopyNmeaText(m_record.rmcDate, sizeof m_record.rmcDate, Field(9), 8);
    // Field never returns null, so the first character can be read even when the field is absent;
    // it is then zero.
    m_record.rmcStatus = Field(2)[0];
    m_record.rmcLatitude = NmeaLatitude(Field(3), Field(4));
    m_record.rmcLongitude = NmeaLongitude(Field(5), Field(6));
    m_record.rmcSpeed = NmeaNumber(Field(7));
    m_record.rmcCourse = NmeaNumber(Field(8));
    m_record.rmcMagneticVariation = NmeaNumber(Field(10));
    m_decoded |= kRmc;
    return true;
  }
  return false;
}

double NmeaLatitude(const char* value, const char* hemisphere) { return NmeaDegrees(value, hemisphere, 'N'); }

double NmeaLongitude(const char* value, const char* hemisphere) { return NmeaDegrees(value, hemisphere, 'E'); }

// Takes two digits at a time: date "010224" with time "123456.00" gives 2024-02-01 12:34:56, and
// the fraction is dropped. Two-digit years below 70 count from 2000, the others from 1900.
std::int64_t NmeaDateTime(const Nmea& nmea) {
  const NmeaRecord& r = nmea.Record();
  if (std::strlen(r.rmcDate) < 6 || std::strlen(r.ggaTime) < 6) return 0;
  // The receiver sends UTC: the instant does not depend on the machine's zone.
  std::tm tm{};
  tm.tm_mday = ParseIntField(r.rmcDate, 2);
  tm.tm_mon = ParseIntField(r.rmcDate + 2, 2) - 1;
  tm.tm_year = ParseIntField(r.rmcDate + 4, 2);
  if (tm.tm_year < 70) tm.tm_year += 100;
  tm.tm_hour = ParseIntField(r.ggaTime, 2);
  tm.tm_min = ParseIntField(r.ggaTime + 2, 2);
  tm.tm_sec = ParseIntField(r.ggaTime + 4, 2);
  return static_cast<std::int64_t>(::timegm(&tm));
}

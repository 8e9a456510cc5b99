#include "util/text/DateTimeText.h"

#include "util/text/TextUtil.h"

#include <charconv>
#include <climits>
#include <cstdint>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "platform/Sjis.h"
#include "util/Messages.h"

namespace {

// The first n bytes of a text, without a two-byte character cut in half at the end.
std::string FirstBytes(const char* text, std::size_t n) {
  if (!text) return std::string();
  std::string buf(n + 1, '\0');
  CopyTruncatedMbcs(buf.data(), text, static_cast<int>(n));
  buf.resize(std::strlen(buf.c_str()));
  return buf;
}

// atoi without the undefined overflow: out-of-range values are clamped.
int ToInt(const char* text) {
  if (!text) return 0;
  long v = std::strtol(text, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

struct DateParts {
  int year = 0, month = 0, day = 0;
};

// Year and month end at "/", ":" or "-", the day at a blank or "T".
DateParts SplitDate(const char* text, std::size_t limit) {
  std::string buf = FirstBytes(text, limit);
  DateParts parts;
  char* save = nullptr;
  char* year = strtok_r(buf.data(), "/:-", &save);
  char* month = year ? strtok_r(nullptr, "/:-", &save) : nullptr;
  char* day = month ? strtok_r(nullptr, " T", &save) : nullptr;
  parts.year = ToInt(year);
  parts.month = ToInt(month);
  parts.day = ToInt(day);
  return parts;
}

bool IsDateDigit(char c) { return c >= '0' && c <= '9'; }

constexpr std::int64_t kJapanOffsetSeconds = 9 * 3600;

bool BreakDown(bool utc, std::int64_t time, std::tm& tm) {
  std::time_t t = static_cast<std::time_t>(time);
  return utc ? gmtime_r(&t, &tm) != nullptr : localtime_r(&t, &tm) != nullptr;
}

// Japan has kept UTC+9 without summer time since 1952: the fields are those of UTC nine hours on.
bool BreakDownJapan(std::int64_t time, std::tm& tm) {
  return time <= INT64_MAX - kJapanOffsetSeconds && BreakDown(true, time + kJapanOffsetSeconds, tm);
}

std::string SecondsText(double seconds, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%0*.*f", decimals == 0 ? 2 : decimals + 3, decimals, seconds);
  return buf;
}

struct Dms {
  double degrees = 0, minutes = 0;
  std::string seconds;
};

// Whole numbers are kept as doubles so that no magnitude can overflow a conversion.
Dms SplitDms(double value, int decimals) {
  Dms d;
  double x = std::fabs(value) + 1e-12;
  d.degrees = std::floor(x);
  double m = (x - d.degrees) * 60;
  d.minutes = std::floor(m);
  double s = (m - d.minutes) * 60;
  if (s < 0) s = 0;
  d.seconds = SecondsText(s, decimals);
  if (d.seconds.compare(0, 2, "60") == 0) {
    d.minutes += 1;
    d.seconds = SecondsText(0, decimals);
  }
  if (d.minutes == 60) {
    d.degrees += 1;
    d.minutes = 0;
  }
  return d;
}

}  // namespace

int ParseDateToYmd(const char* text) {
  DateParts p = SplitDate(text, 63);
  char joined[64];
  std::snprintf(joined, sizeof joined, "%d%02d%02d", p.year, p.month, p.day);
  return ToInt(joined);
}

std::int64_t ParseDateToTime(const char* text) {
  DateParts p = SplitDate(text, 127);
  std::tm tm{};
  tm.tm_year = p.year - 1900;
  tm.tm_mon = p.month - 1;
  tm.tm_mday = p.day;
  tm.tm_isdst = 0;
  return static_cast<std::int64_t>(std::mktime(&tm));
}

std::int64_t ParseIsoDateTime(const char* text) {
  if (!text || strnlen(text, 20) < 20) return 0;
  std::tm tm{};
  tm.tm_year = ParseIntField(text, 4) - 1900;
  tm.tm_mon = ParseIntField(text + 5, 2) - 1;
  tm.tm_mday = ParseIntField(text + 8, 2);
  tm.tm_hour = ParseIntField(text + 11, 2);
  tm.tm_min = ParseIntField(text + 14, 2);
  tm.tm_sec = ParseIntField(text + 17, 2);
  tm.tm_isdst = 0;

  // Fractional seconds come before the zone; they are dropped.
  const char* p = text + 19;
  if (*p == '.' || *p == ',') {
    ++p;
    while (IsDateDigit(*p)) ++p;
  }
  if (*p == 'Z') return static_cast<std::int64_t>(timegm(&tm));
  if ((*p == '+' || *p == '-') && IsDateDigit(p[1]) && IsDateDigit(p[2])) {
    int sign = *p == '-' ? -1 : 1;
    int hours = (p[1] - '0') * 10 + (p[2] - '0');
    int minutes = 0;
    const char* q = p + 3;
    if (*q == ':') ++q;
    if (IsDateDigit(q[0]) && IsDateDigit(q[1])) minutes = (q[0] - '0') * 10 + (q[1] - '0');
    return static_cast<std::int64_t>(timegm(&tm)) - sign * (hours * 3600 + minutes * 60);
  }
  return static_cast<std::int64_t>(timegm(&tm)) - kJapanOffsetSeconds;
}

std::string FormatIsoDateTime(bool utc, std::int64_t time) {
  std::tm tm{};
  if (!BreakDown(utc, time, tm)) return std::string();
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900, tm.tm_mon + 1,
                        tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof buf) return buf;
  if (utc) {
    std::snprintf(buf + n, sizeof buf - n, "Z");
  } else {
    long offset = tm.tm_gmtoff;
    char sign = offset < 0 ? '-' : '+';
    offset = std::labs(offset) / 60;
    std::snprintf(buf + n, sizeof buf - n, "%c%02ld:%02ld", sign, offset / 60, offset % 60);
  }
  return buf;
}

std::string FormatDate(std::int64_t time) {
  std::tm tm{};
  if (!BreakDown(false, time, tm)) return std::string();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

std::string FormatTime(std::int64_t time) {
  std::tm tm{};
  if (!BreakDown(false, time, tm)) return std::string();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string FormatJapanDate(std::int64_t time) {
  std::tm tm{};
  if (!BreakDownJapan(time, tm)) return std::string();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
  return buf;
}

std::string FormatJapanTime(std::int64_t time) {
  std::tm tm{};
  if (!BreakDownJapan(time, tm)) return std::string();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

std::string FormatDms(double degrees, int decimals) {
  char buf[32];
  if (!(std::fabs(degrees) <= 100000)) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, degrees);
    return buf;
  }
  Dms d = SplitDms(degrees, decimals);
  std::snprintf(buf, sizeof buf, "%.0f:%02.0f:%s", d.degrees, d.minutes, d.seconds.c_str());
  return buf;
}

std::string FormatDmsPacked(double degrees, int decimals) {
  Dms d = SplitDms(degrees, decimals);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%.0f%02.0f%s", degrees < 0 ? "-" : "", d.degrees, d.minutes,
                d.seconds.c_str());
  return buf;
}

std::string FormatLatLonXY(double longitude, double latitude, int decimals) {
  char latLetter = latitude < 0 ? 'S' : 'N';
  char lonLetter;
  double c = longitude;
  if (c > 360) {
    lonLetter = ' ';
  } else if (c > 180) {
    lonLetter = 'W';
    c = 360 - c;
  } else if (c < -360) {
    lonLetter = '-';
  } else if (c < -180) {
    lonLetter = 'E';
    c += 360;
  } else {
    lonLetter = c < 0 ? 'W' : 'E';
  }
  std::string lat = FormatDms(std::fabs(latitude), decimals);
  std::string lon = FormatDms(std::fabs(c), decimals);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%c %s  %c %s", latLetter, lat.c_str(), lonLetter, lon.c_str());
  return buf;
}

double ParsePackedDms(const char* text) {
  if (!text) return 0;
  double v = std::strtod(text, nullptr);
  double a = std::fabs(v);
  double d = std::floor(a / 10000);
  double m = std::floor((a - 10000 * d) / 100);
  double s = a - 10000 * d - 100 * m;
  double degrees = (3600 * d + 60 * m + s) / 3600;
  return v < 0 ? -degrees : degrees;
}

namespace {

// Powers of ten that doubles hold exactly.
constexpr double kExactTens[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                   1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The 15 significant digits of a positive finite value as m x 10^(e - 14), 10^14 <= m < 10^15, when they
// can be had from one product and checked by one division: m / 10^(14 - e) (or m x 10^(e - 14)) is
// correctly rounded, so when it gives the value back, m x 10^(e - 14) lies within half a unit in the last
// place of the value, which is less than half a unit of the fifteenth digit: m is the correctly rounded
// mantissa printf would print. False when this does not settle it (the caller then asks to_chars).
bool FifteenDigits(double v, std::int64_t& m, int& e) {
  if (!(v >= 1e-8 && v < 1e36)) return false;
  std::uint64_t bits = 0;
  std::memcpy(&bits, &v, sizeof bits);
  const int binary = static_cast<int>((bits >> 52) & 0x7FF) - 1023;  // v lies in [2^binary, 2^(binary + 1))
  e = (binary * 1233) >> 12;  // floor(log10(2^binary)), at most one below the decade of v
  for (int attempt = 0; attempt < 2; ++attempt) {
    const int shift = 14 - e;
    if (shift < -22 || shift > 22) return false;
    const double scaled = shift >= 0 ? v * kExactTens[shift] : v / kExactTens[-shift];
    m = static_cast<std::int64_t>(scaled + 0.5);  // a wrong rounding fails the check below
    if (m >= 1000000000000000LL) {
      ++e;  // the guess was one decade low
      continue;
    }
    if (m < 100000000000000LL) return false;
    const double back = shift >= 0 ? static_cast<double>(m) / kExactTens[shift]
                                   : static_cast<double>(m) * kExactTens[-shift];
    return back == v;
  }
  return false;
}

}  // namespace

std::size_t FormatE21(double value, char* buffer) {
  if (std::isfinite(value)) {
    const double magnitude = std::fabs(value);
    std::int64_t m = 0;
    int e = 0;
    if (magnitude == 0.0) {
      std::memcpy(buffer, " 0.00000000000000E+00", 22);
      if (std::signbit(value)) buffer[0] = '-';
      return 21;
    }
    if (FifteenDigits(magnitude, m, e) && e > -100 && e < 100) {
      static constexpr char kPairs[] =
          "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
          "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
          "8081828384858687888990919293949596979899";
      char digits[16];
      for (int i = 14; i > 0; i -= 2) {
        const int pair = static_cast<int>(m % 100);
        m /= 100;
        digits[i - 1] = kPairs[2 * pair];
        digits[i] = kPairs[2 * pair + 1];
      }
      digits[0] = static_cast<char>('0' + m);
      buffer[0] = std::signbit(value) ? '-' : ' ';
      buffer[1] = digits[0];
      buffer[2] = '.';
      std::memcpy(buffer + 3, digits + 1, 14);
      buffer[17] = 'E';
      buffer[18] = e < 0 ? '-' : '+';
      const int a = e < 0 ? -e : e;
      buffer[19] = static_cast<char>('0' + a / 10);
      buffer[20] = static_cast<char>('0' + a % 10);
      buffer[21] = '\0';
      return 21;
    }
    // to_chars gives printf's digits ("d.dddddddddddddde+XX") without the locale.
    char digits[40];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, magnitude, std::chars_format::scientific, 14);
    if (r.ec == std::errc() && r.ptr - digits == 20) {
      buffer[0] = std::signbit(value) ? '-' : ' ';
      std::memcpy(buffer + 1, digits, 16);
      buffer[17] = 'E';
      std::memcpy(buffer + 18, digits + 17, 3);
      buffer[21] = '\0';
      return 21;
    }
  }
  std::snprintf(buffer, kE21Buffer, "%21.14E", value);
  ShowWarning("make_E21 %s\n", buffer);
  return std::strlen(buffer);
}

std::string FormatE21(double value) {
  char buffer[kE21Buffer];
  const std::size_t n = FormatE21(value, buffer);
  return std::string(buffer, n);
}

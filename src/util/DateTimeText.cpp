/*
 * Converts dates, times and angles between text and numbers. Loose dates go through SplitDate, ISO
 * times are read at fixed offsets, and times are written by way of BreakDown. Angles are split by
 * SplitDms into degrees, minutes and already rounded seconds, which the formatters join in
 * different layouts. FormatE21 writes doubles in a fixed 21-character form. Times are seconds
 * since 1970 as time_t counts them.
 */
#include "util/DateTimeText.h"

#include "util/TextUtil.h"

#include <charconv>
#include <climits>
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
  // A part that SplitDate did not find arrives as null and counts as 0.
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
  // strtok_r writes into the text it splits, so it works on a copy. Each further call depends on
  // the previous part being found: "2024/3" gives 2024, 3 and day 0.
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

// Uses the re-entrant calls, which fill the caller's tm. False means the time cannot be expressed
// as a calendar date.
bool BreakDown(bool utc, std::int64_t time, std::tm& tm) {
  std::time_t t = static_cast<std::time_t>(time);
  return utc ? gmtime_r(&t, &tm) != nullptr : localtime_r(&t, &tm) != nullptr;
}

std::string SecondsText(double seconds, int decimals) {
  char buf[32];
  // The width counts two whole digits, the point and the decimals, so 5.5 with 2 decimals is
  // "05.50". With no decimals there is no point and the width is 2.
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
  // The small addition keeps a value that falls just short of a whole degree or minute through
  // binary rounding from dropping to the one below.
  double x = std::fabs(value) + 1e-12;
  d.degrees = std::floor(x);
  double m = (x - d.degrees) * 60;
  d.minutes = std::floor(m);
  double s = (m - d.minutes) * 60;
  if (s < 0) s = 0;
  d.seconds = SecondsText(s, decimals);
  // Rounding happens while the text is made, so the carry has to be read from the text.
  // 10.99999999 without decimals splits into 10, 59 and "60", and becomes 11, 0 and "00".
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

// Pads month and day so the digits line up: "2024/3/5" gives 20240305. The parts are not checked
// against the calendar.
int ParseDateToYmd(const char* text) {
  DateParts p = SplitDate(text, 63);
  char joined[64];
  std::snprintf(joined, sizeof joined, "%d%02d%02d", p.year, p.month, p.day);
  return ToInt(joined);
}

// Gives midnight in local standard time. mktime carries days beyond the month over, so 2024/2/30
// counts as 1 March.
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
  // The fields are read by position up to offset 19, so a shorter text gives 0. The separators
  // between the fields are not checked.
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
  // The tests run left to right and stop at the terminator, so a text ending early is not read
  // past its end. "+09", "+0900" and "+09:00" are all accepted.
  if ((*p == '+' || *p == '-') && IsDateDigit(p[1]) && IsDateDigit(p[2])) {
    int sign = *p == '-' ? -1 : 1;
    int hours = (p[1] - '0') * 10 + (p[2] - '0');
    int minutes = 0;
    const char* q = p + 3;
    if (*q == ':') ++q;
    if (IsDateDigit(q[0]) && IsDateDigit(q[1])) minutes = (q[0] - '0') * 10 + (q[1] - '0');
    // The fields are first taken as UTC, then the offset is removed: 09:00 at +09:00 is 00:00 UTC.
    return static_cast<std::int64_t>(timegm(&tm)) - sign * (hours * 3600 + minutes * 60);
  }
  // Without a zone the fields count as local time.
  return static_cast<std::int64_t>(std::mktime(&tm));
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
    // The sign is taken before the split, since hours and minutes would otherwise both come out
    // negative. An offset of -12600 seconds becomes 210 minutes and is written "-03:30".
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

std::string FormatDms(double degrees, int decimals) {
  char buf[32];
  // Written as a negated test so that NaN, too, is printed as a plain number instead of being
  // split.
  if (!(std::fabs(degrees) <= 100000)) {
    std::snprintf(buf, sizeof buf, "%.*f", decimals, degrees);
    return buf;
  }
  Dms d = SplitDms(degrees, decimals);
  std::snprintf(buf, sizeof buf, "%.0f:%02.0f:%s", d.degrees, d.minutes, d.seconds.c_str());
  return buf;
}

// Writes the digits without separators, the form ParsePackedDms reads: 35.5 with no decimals is
// "353000". The sign is written separately, so -0.5 keeps it as "-03000".
std::string FormatDmsPacked(double degrees, int decimals) {
  Dms d = SplitDms(degrees, decimals);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%.0f%02.0f%s", degrees < 0 ? "-" : "", d.degrees, d.minutes,
                d.seconds.c_str());
  return buf;
}

// Takes longitude first but writes latitude first. Longitudes past 180 either way are turned to
// the other hemisphere: 190 becomes W 170, -190 becomes E 170. Beyond 360 either way the value
// stays as it is, with a blank or "-" in place of the letter.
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

// Works on the magnitude and puts the sign back last, so the floors cut the same way on both sides
// of zero. 353000 splits into 35, 30 and 0, giving 35.5.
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

// The buffer must hold kE21Buffer characters. Returns the length written, without the terminator.
std::size_t FormatE21(double value, char* buffer) {
  if (std::isfinite(value)) {
    // to_chars gives printf's digits ("d.dddddddddddddde+XX"), many times faster and without the locale.
    char digits[40];
    const std::to_chars_result r =
        std::to_chars(digits, digits + sizeof digits, std::fabs(value), std::chars_format::scientific, 14);
    // Twenty characters means a two-digit exponent. A three-digit one, as in 1e100, is longer and
    // goes to the snprintf path with infinities and NaN.
    if (r.ec == std::errc() && r.ptr - digits == 20) {
      // The first column is kept for the sign: 1.5 becomes " 1.50000000000000E+00". signbit also
      // marks negative zero.
      buffer[0] = std::signbit(value) ? '-' : ' ';
      // Sixteen characters are the leading digit, the point and 14 decimals. The lower-case "e"
      // after them is skipped and replaced by "E".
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

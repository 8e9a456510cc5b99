#pragma once
// Text forms of dates, times, angles and the fixed-width exponent number of the file readers and writers.
// Times are seconds since 1 January 1970 UTC; "local" is the machine's time zone.
#include <cstdint>
#include <string>

// Date text with "/", ":" or "-" between year, month and day (the day ends at a blank or "T") as the
// integer yyyymmdd; only the first 63 bytes are looked at.
int ParseDateToYmd(const char* text);
// The same date (first 127 bytes) as local midnight, standard time.
std::int64_t ParseDateToTime(const char* text);
// "yyyy-mm-ddThh:mm:ss" with optional fractional seconds and a zone: "Z", "+hh:mm" or "-hh:mm" (also
// "+hhmm", "+hh"); without a zone the fields are Japan time (UTC+9), whatever the machine's zone. 0 for
// null or texts shorter than 20 bytes.
std::int64_t ParseIsoDateTime(const char* text);

// "yyyy-mm-ddThh:mm:ss" of the UTC time followed by "Z" with `utc`, else of the local time followed by
// the local offset ("+09:00" in Japan). Empty when the time cannot be converted.
std::string FormatIsoDateTime(bool utc, std::int64_t time);
// Local date "yyyy-mm-dd" and local time of day "hh:mm:ss"; empty when the time cannot be converted.
std::string FormatDate(std::int64_t time);
std::string FormatTime(std::int64_t time);
// The same in Japan time (UTC+9) whatever the machine's zone: the date and time columns of the GPS imports.
std::string FormatJapanDate(std::int64_t time);
std::string FormatJapanTime(std::int64_t time);

// Degrees, minutes and seconds of the absolute value as "d:mm:ss" with `decimals` decimals of seconds;
// a magnitude above 100,000 is written plainly with its sign.
std::string FormatDms(double degrees, int decimals);
// The same numbers without separators, "-" in front of negative values: [-]dddmmss.s
std::string FormatDmsPacked(double degrees, int decimals);
// "N 35:30:00.00  E 139:45:00.00": hemisphere letters with FormatDms of latitude and longitude.
std::string FormatLatLonXY(double longitude, double latitude, int decimals);
// FormatLatLonXY of a point whose x is the longitude and y the latitude.
template <class Point>
std::string FormatLatLon(const Point& point, int decimals) {
  return FormatLatLonXY(point.x, point.y, decimals);
}
// A packed [-]DDDMMSS.s number text as decimal degrees, sign kept.
double ParsePackedDms(const char* text);

// 21 characters: a blank or "-", a digit, a point, 14 digits, "E", the exponent's sign and two digits.
// Values that do not fit (infinities, not-a-number, exponents of three digits) are reported and written
// as printed.
std::string FormatE21(double value);
// The same into `buffer` (kE21Buffer bytes, terminated); returns the length.
inline constexpr std::size_t kE21Buffer = 32;
std::size_t FormatE21(double value, char* buffer);

/*
 * Checks the conversions between times or angles and their texts. Times are seconds since 1970 in
 * UTC, and kNewYearUtc is the fixed point from which most expected values are worked out. Tests
 * that do not set a ScopedTimeZone count on the process running in Japan time, nine hours ahead of
 * UTC; others switch zones to separate the functions that follow the machine from those that do
 * not. The angle tests cover degree-minute-second forms and their way back. The last group holds
 * FormatE21 to its 21-character layout and compares its digits with those of printf.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "util/text/DateTimeText.h"

namespace {

// 2020-01-01T00:00:00Z
constexpr std::int64_t kNewYearUtc = 1577836800;
// Japan's offset in seconds. kNewYearUtc - kHours9 is midnight in Japan on the same date, so one
// second less falls on the day before.
constexpr std::int64_t kHours9 = 9 * 3600;

using vntest::ScopedTimeZone;

}  // namespace

TEST(DateTimeText, ParseDateToYmd) {
  struct Case {
    const char* text;
    int ymd;
  };
  // The value is year * 10000 + month * 100 + day, so 2020/1/5 is 20200000 + 100 + 5. A missing
  // part counts as 0, which is why 2020/1 ends in 00.
  const Case cases[] = {
      {"2020/1/5", 20200105},
      {"2020-01-05T10:00", 20200105},
      {"2020:12:31", 20201231},
      {"2020/01/05 10:00:00", 20200105},
      {"2020/1", 20200100},
      {"", 0},
      {nullptr, 0},
      {"99999999/99/99", std::numeric_limits<int>::max()},  // clamped, not overflowed
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(ParseDateToYmd(c.text), c.ymd);
  }
  // Only the first 63 bytes count.
  std::string longText = std::string(60, ' ') + "2020/1/5";
  // The 60 blanks leave room for three characters, so the year is read as 202 and the result is
  // 202 * 10000.
  EXPECT_EQ(ParseDateToYmd(longText.c_str()), 2020000);
}

TEST(DateTimeText, ParseDateToTimeIsLocalMidnight) {
  // 2020-01-05 00:00 in Japan is 2020-01-04 15:00 UTC.
  const std::int64_t expected = kNewYearUtc + 3 * 86400 + 15 * 3600;
  // The time of day is dropped, so both texts give the same midnight. December 36 is five days
  // past the 31st and so also means January 5.
  EXPECT_EQ(ParseDateToTime("2020/1/5"), expected);
  EXPECT_EQ(ParseDateToTime("2020-01-05T23:59:59"), expected);
  // Out-of-range days are carried into the next month.
  EXPECT_EQ(ParseDateToTime("2019/12/36"), expected);
  EXPECT_EQ(FormatDate(expected), "2020-01-05");
  EXPECT_EQ(FormatTime(expected), "00:00:00");
}

TEST(DateTimeText, ParseIsoDateTimeReadsZonesAndFractions) {
  struct Case {
    const char* text;
    std::int64_t time;
  };
  // The offset is taken off the written time: 09:00 at +09:00 is 00:00 UTC, and 19:00 at -05:00 is
  // midnight UTC of the next day. Fractions are cut and not rounded, so 23:59:59.999 stays one
  // second before the new year. A text of 19 bytes is refused with 0; the blank in the zone-less
  // case brings it to 20.
  const Case cases[] = {
      {"2020-01-01T00:00:00Z", kNewYearUtc},
      {"2020-01-01T09:00:00+09:00", kNewYearUtc},
      {"2020-01-01T09:00:00+0900", kNewYearUtc},
      {"2020-01-01T09:00:00+09", kNewYearUtc},
      {"2019-12-31T19:00:00-05:00", kNewYearUtc},
      {"2020-01-01T05:30:00+05:30", kNewYearUtc},
      {"2020-01-01T00:00:00.123Z", kNewYearUtc},
      {"2020-01-01T09:00:00.5+09:00", kNewYearUtc},
      {"2019-12-31T23:59:59.999-00:00", kNewYearUtc - 1},
      // Without a zone the fields are local (Japan) time.
      {"2020-01-01T09:00:00 ", kNewYearUtc},
      {"2020-01-01T09:00:00.25", kNewYearUtc},
      {"2020-01-01T09:00:00", 0},  // 19 bytes
      {"", 0},
      {nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text ? c.text : "null");
    EXPECT_EQ(ParseIsoDateTime(c.text), c.time);
  }
  // Noon without a zone is noon in Japan, or 03:00 UTC, so the UTC noon lies nine hours later.
  EXPECT_EQ(ParseIsoDateTime("2020-06-15T12:00:00Z") - ParseIsoDateTime("2020-06-15T12:00:00 "), kHours9);
}

TEST(DateTimeText, FormatIsoDateTime) {
  EXPECT_EQ(FormatIsoDateTime(true, kNewYearUtc), "2020-01-01T00:00:00Z");
  EXPECT_EQ(FormatIsoDateTime(false, kNewYearUtc), "2020-01-01T09:00:00+09:00");
  // The year of such a time is far too large for a calendar date, and the failure shows as an
  // empty text.
  EXPECT_EQ(FormatIsoDateTime(false, std::numeric_limits<std::int64_t>::max()), "");
  EXPECT_EQ(FormatIsoDateTime(true, std::numeric_limits<std::int64_t>::max()), "");
  for (bool utc : {true, false}) {
    // The offset is 142 days and 21:21:18, so date, hour, minute and second all differ from the
    // round new year and a swapped part would not go unnoticed.
    std::int64_t t = kNewYearUtc + 12345678;
    EXPECT_EQ(ParseIsoDateTime(FormatIsoDateTime(utc, t).c_str()), t);
  }
}

TEST(DateTimeText, IsoTextsHoldInAnotherZone) {
  // With the machine in New York the local ISO form changes to -05:00 and a date one day earlier,
  // while the UTC form and the texts that name their zone keep their meaning.
  ScopedTimeZone zone("America/New_York");
  EXPECT_EQ(FormatIsoDateTime(true, kNewYearUtc), "2020-01-01T00:00:00Z");
  EXPECT_EQ(FormatIsoDateTime(false, kNewYearUtc), "2019-12-31T19:00:00-05:00");
  EXPECT_EQ(ParseIsoDateTime("2020-01-01T00:00:00Z"), kNewYearUtc);
  EXPECT_EQ(ParseIsoDateTime("2020-01-01T09:00:00+09:00"), kNewYearUtc);
  EXPECT_EQ(FormatDate(kNewYearUtc), "2019-12-31");
  EXPECT_EQ(FormatTime(kNewYearUtc), "19:00:00");
}

// Japan time and zone-less texts do not follow the machine's zone.
TEST(DateTimeText, JapanTimeUnderAnyZone) {
  for (const char* tz : {"Asia/Tokyo", "UTC", "America/New_York", "Pacific/Kiritimati"}) {
    SCOPED_TRACE(tz);
    ScopedTimeZone zone(tz);
    // One second before the UTC new year it is 08:59:59 in Japan, already January 1. Going back
    // nine more hours crosses midnight in Japan, so the date has to change together with the time.
    EXPECT_EQ(FormatJapanDate(kNewYearUtc - 1), "2020-01-01");
    EXPECT_EQ(FormatJapanTime(kNewYearUtc - 1), "08:59:59");
    EXPECT_EQ(FormatJapanDate(kNewYearUtc - kHours9 - 1), "2019-12-31");
    EXPECT_EQ(FormatJapanTime(kNewYearUtc - kHours9 - 1), "23:59:59");
    EXPECT_EQ(FormatJapanDate(std::numeric_limits<std::int64_t>::max()), "");
    EXPECT_EQ(FormatJapanTime(std::numeric_limits<std::int64_t>::max()), "");
    EXPECT_EQ(ParseIsoDateTime("2020-01-01T09:00:00 "), kNewYearUtc);
    // January to June 2020 has 182 days, February having 29. New York is on summer time in July,
    // so a conversion through the machine's zone would be an hour off from its winter offset.
    EXPECT_EQ(ParseIsoDateTime("2020-07-01T09:00:00.5"), kNewYearUtc + 182 * 86400) << "no summer time";
  }
}

TEST(DateTimeText, FormatDateAndTime) {
  // These functions follow the machine's zone, which here gives the same results as the Japan
  // forms tested above.
  EXPECT_EQ(FormatDate(kNewYearUtc - 1), "2020-01-01");
  EXPECT_EQ(FormatTime(kNewYearUtc - 1), "08:59:59");
  EXPECT_EQ(FormatDate(kNewYearUtc - kHours9 - 1), "2019-12-31");
  EXPECT_EQ(FormatTime(kNewYearUtc - kHours9 - 1), "23:59:59");
  EXPECT_EQ(FormatDate(std::numeric_limits<std::int64_t>::max()), "");
  EXPECT_EQ(FormatTime(std::numeric_limits<std::int64_t>::max()), "");
}

TEST(DateTimeText, FormatDmsForms) {
  struct Case {
    double degrees;
    int decimals;
    const char* dms;
    const char* packed;
  };
  // The colon form drops the sign, while the packed form keeps it, even for -0.5 where the degrees
  // are 0. Minutes and seconds have two digits and degrees are not padded. For 35.681236 the
  // fraction gives 40.87416 minutes, and .87416 of a minute is 52.4496 seconds, printed as 52.450.
  // Rounding must carry: 35.99999999 has 59.99996 seconds, which become 60 and move on to
  // 36:00:00.
  const Case cases[] = {
      {35.5, 1, "35:30:00.0", "353000.0"},
      {35.99999999, 0, "36:00:00", "360000"},  // seconds and minutes carried
      {-135.25, 0, "135:15:00", "-1351500"},
      {-135.5, 1, "135:30:00.0", "-1353000.0"},
      {35.681236, 3, "35:40:52.450", "354052.450"},
      {139.7, 2, "139:42:00.00", "1394200.00"},
      {0.0, 0, "0:00:00", "00000"},
      {-0.5, 3, "0:30:00.000", "-03000.000"},
      {1.0 / 3600 * 59.96, 1, "0:01:00.0", "00100.0"},  // 59.96 seconds print as 60.0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.degrees << " / " << c.decimals);
    EXPECT_EQ(FormatDms(c.degrees, c.decimals), c.dms);
    EXPECT_EQ(FormatDmsPacked(c.degrees, c.decimals), c.packed);
  }
  // Beyond 100,000 the value is written plainly, sign kept.
  EXPECT_EQ(FormatDms(100001.5, 2), "100001.50");
  EXPECT_EQ(FormatDms(-200000, 1), "-200000.0");
  // Written out, this value has 301 digits before the point; the text is cut at 31 characters,
  // leaving a byte for the terminating zero.
  EXPECT_EQ(FormatDms(1e300, 2).size(), 31u);  // the 32-byte limit
}

TEST(DateTimeText, FormatLatLon) {
  struct Case {
    double lon, lat;
    int decimals;
    const char* text;
  };
  // The longitude is passed first but printed second. One just past 180 is turned round once: 190
  // - 360 = -170 gives W 170, and -190 + 360 = 170 gives E 170. At 400 there is no wrapping, and a
  // blank, or a minus for -400, takes the place of the letter.
  const Case cases[] = {
      {139.5, 35.25, 2, "N 35:15:00.00  E 139:30:00.00"},
      {-75.5, 0, 0, "N 0:00:00  W 75:30:00"},
      {190, -10, 0, "S 10:00:00  W 170:00:00"},
      {-190, 10, 0, "N 10:00:00  E 170:00:00"},
      {400, 0, 0, "N 0:00:00    400:00:00"},
      {-400, 0, 0, "N 0:00:00  - 400:00:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FormatLatLonXY(c.lon, c.lat, c.decimals), c.text);
  }
  // A local type works because FormatLatLon needs no more than members x and y, with x as
  // longitude and y as latitude.
  struct Point {
    double x, y;
  };
  EXPECT_EQ(FormatLatLon(Point{139.5, -35.25}, 1), "S 35:15:00.0  E 139:30:00.0");
}

TEST(DateTimeText, ParsePackedDms) {
  // The digits are split from the right: 1353000.5 is 135 degrees, 30 minutes and 00.5 seconds.
  // That is why the packed form must pad minutes and seconds.
  EXPECT_DOUBLE_EQ(ParsePackedDms("1353000.5"), 135.5 + 0.5 / 3600);
  EXPECT_DOUBLE_EQ(ParsePackedDms("-1353000"), -135.5);
  EXPECT_DOUBLE_EQ(ParsePackedDms("353000.000"), 35.5);
  EXPECT_DOUBLE_EQ(ParsePackedDms(""), 0.0);
  EXPECT_DOUBLE_EQ(ParsePackedDms(nullptr), 0.0);
  for (double v : {35.681236, -139.767125, 0.0001, 45.999999}) {
    SCOPED_TRACE(v);
    // Three decimals of a second are printed, so rounding can move the value by up to half of the
    // last digit, 0.0005 seconds or that over 3600 in degrees.
    EXPECT_NEAR(ParsePackedDms(FormatDmsPacked(v, 3).c_str()), v, 0.0005 / 3600);
  }
}

TEST(DateTimeText, FormatE21) {
  struct Case {
    double value;
    const char* text;
  };
  // The 21 characters are a sign or blank, a digit, the point, 14 decimals, E, the exponent's sign
  // and its two digits. Negative zero keeps its minus, which a numeric comparison would not show.
  const Case cases[] = {
      {1234.5, " 1.23450000000000E+03"},
      {-0.5, "-5.00000000000000E-01"},
      {0.0, " 0.00000000000000E+00"},
      {-0.0, "-0.00000000000000E+00"},
      {1e-5, " 1.00000000000000E-05"},
      {-9.87654321e99, "-9.87654321000000E+99"},
      {139.123456789012345, " 1.39123456789012E+02"},
  };
  vntest::ScopedMessageBoxes boxes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string text = FormatE21(c.value);
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(text.size(), 21u);
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The fast paths give exactly the digits of printf's "%.14E": values of 15 digits or fewer (as files
// hold them), values that need 16 or 17, decade edges and arbitrary bit patterns.
TEST(DateTimeText, FormatE21DigitsAreThoseOfPrintf) {
  // The fixed seed makes each run test the same values, so a failure can be repeated. It must not
  // be 0, since the shifts and XORs would then give 0 for ever.
  std::uint64_t state = 88172645463325252ull;
  auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  std::vector<double> values = {1e-8, 9.99999999999999e-9, 1e14, 1e15, 99999999999999.95, 999999999999999.5,
                                0.1, 0.3, 2.0 / 3.0, 139.7671, -35.6812, 5e-324, 1.7976931348623157e99};
  for (int i = 0; i < 200000; ++i) {
    // The decade runs from -99 to 99, and the mantissa from 1 to just below 10, since the
    // remainder divided by 1e14 stays below 9.
    const int decade = static_cast<int>(next() % 199) - 99;
    const double mantissa = 1.0 + static_cast<double>(next() % 900000000000000ull) / 1e14;
    char text[64];
    // Printing 15 digits and reading them back gives the double nearest to a short decimal, the
    // kind of value a file holds. The plain product two lines further on has no such short form in
    // general.
    std::snprintf(text, sizeof text, "%.14fe%d", mantissa, decade);
    values.push_back(std::strtod(text, nullptr) * (i % 2 ? -1.0 : 1.0));  // 15 digits
    values.push_back(mantissa * std::pow(10.0, decade));                  // up to 17 digits
    std::uint64_t bits = next();
    double any;
    std::memcpy(&any, &bits, sizeof any);
    // Random bits can also be NaN, infinity or a number whose exponent needs three digits; these
    // have no place in the 21-character form.
    if (std::isfinite(any) && std::fabs(any) > 1e-99 && std::fabs(any) < 1e99) values.push_back(any);
  }
  vntest::ScopedMessageBoxes boxes;
  for (double v : values) {
    char printed[64];
    std::snprintf(printed, sizeof printed, "%.14E", std::fabs(v));
    const char* e = std::strchr(printed, 'E');
    // Values near the edges can still print with a three-digit exponent, such as 5e-324, and they
    // are left to the test below.
    if (!e || std::abs(std::atoi(e + 1)) >= 100) continue;
    char expected[64];
    // The expected text is built from printf's first 16 characters, which are the digit, the point
    // and 14 decimals. The sign column and the exponent are added by hand because printf writes no
    // blank for a positive value.
    std::snprintf(expected, sizeof expected, "%c%.16sE%c%02d", std::signbit(v) ? '-' : ' ', printed,
                  std::atoi(e + 1) < 0 ? '-' : '+', std::abs(std::atoi(e + 1)));
    ASSERT_EQ(FormatE21(v), expected) << std::hexfloat << v;
  }
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(DateTimeText, FormatE21ReportsWhatDoesNotFit) {
  struct Case {
    double value;
    std::string text;
  };
  // The text is still returned in full when it does not fit the layout. 1e100 gives up its leading
  // blank to the third exponent digit and stays at 21 characters, while -2.5e-150 needs its minus
  // and grows to 22.
  const Case cases[] = {
      {INFINITY, "                  INF"},
      {1e100, "1.00000000000000E+100"},
      {-2.5e-150, "-2.50000000000000E-150"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The collector is made anew for each case, so the one expected message belongs to the value
    // just formatted.
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(FormatE21(c.value), c.text);
    EXPECT_EQ(boxes.OnlyText(), "make_E21 " + c.text + "\n");
  }
}

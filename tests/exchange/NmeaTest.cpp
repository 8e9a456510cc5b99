// The NMEA parser: checksums, split sentences, GGA and RMC pairing, coordinates, heights and times.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "exchange/Nmea.h"
#include "platform/FakeGpsReceiver.h"

namespace {

// What one FeedAll run saw, summed over all the Feed calls it took to get through the bytes.
struct FeedResult {
  int trueAt = -1;  // offset after which Feed first returned true, -1 never
  // Counts the calls that stopped before the end of the bytes or returned true. A call that runs
  // to the end without completing a pair adds nothing.
  int accepted = 0;
};

// Feeds all bytes as the tracking does, calling Feed again where it stopped.
FeedResult FeedAll(Nmea& nmea, const std::string& bytes) {
  FeedResult r;
  // Feed takes this count by reference and lowers it to the number of bytes it has not read yet.
  int left = static_cast<int>(bytes.size());
  while (left > 0) {
    const int before = left;
    // The start follows from what is left: of 10 bytes with 4 left, the next call begins at offset
    // 6.
    const bool pair = nmea.Feed(bytes.data() + (bytes.size() - left), left);
    if (left > 0 || pair) ++r.accepted;
    // Size minus left is the offset just past the last byte read. Only the first true is kept.
    if (pair && r.trueAt < 0) r.trueAt = static_cast<int>(bytes.size()) - left;
    // A call that reads nothing would be repeated forever with the same arguments, so the loop
    // gives up here.
    if (left == before) break;
  }
  return r;
}

// Both sentences carry the same time and position. The W hemisphere makes the expected longitude
// negative: 139 degrees 46.5 minutes becomes -(139 + 46.5 / 60) = -139.775.
const std::string kGga = vntest::NmeaSentence("GPGGA,123519.00,3539.1234,N,13946.5000,W,1,08,0.9,123.4,M,46.9,M,,");
const std::string kRmc = vntest::NmeaSentence("GPRMC,123519.00,A,3539.1234,N,13946.5000,W,022.4,084.4,230394,003.1,W");

}  // namespace

TEST(Nmea, WhichSentencesAreDecoded) {
  std::string wrongSum = kGga;
  // The sentence ends in two checksum digits, CR and LF, so size() - 3 is the last digit. Choosing
  // '1' when it is already '0' makes sure the digit really changes.
  wrongSum[wrongSum.size() - 3] = wrongSum[wrongSum.size() - 3] == '0' ? '1' : '0';
  const struct {
    const char* name;
    std::string bytes;
    // The exact DecodedMask expected after the bytes; 0 means that nothing was decoded.
    int mask;
  } cases[] = {
      {"checked GGA", kGga, Nmea::kGga},
      {"wrong checksum", wrongSum, 0},
      {"no checksum part", "$GPGGA,123519.00,3539.1234,N,13946.5000,E,1,08,0.9,10,M,,M,,\r\n", Nmea::kGga},
      {"upper-case checksum letters", "$GPGGA,x,,,,,0,00,,,,,,,*1E\r\n", Nmea::kGga},
      {"lower-case checksum letters", "$GPGGA,x,,,,,0,00,,,,,,,*1e\r\n", 0},
      {"GN talker RMC", vntest::NmeaSentence("GNRMC,123519,A,3539.1234,N,13946.5,E,0,0,230394,,"), Nmea::kRmc},
      {"GL talker GGA", vntest::NmeaSentence("GLGGA,123519,3539.1234,N,13946.5,E,1,08,0.9,1,M,,M,,"), 0},
      {"BD talker GGA", vntest::NmeaSentence("BDGGA,123519,3539.1234,N,13946.5,E,1,08,0.9,1,M,,M,,"), 0},
      {"GSV", vntest::NmeaSentence("GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00"), 0},
      {"garbage first", "xx\x01\r\n" + kGga, Nmea::kGga},
      {"LF without CR", "$GPGGA,1,2*00\n", 0},
      {"bad address byte", "$GP-GA,1\r\n", 0},
  };
  for (const auto& c : cases) {
    // The mask adds up over sentences, so each case needs a parser of its own.
    Nmea nmea;
    FeedAll(nmea, c.bytes);
    EXPECT_EQ(nmea.DecodedMask(), c.mask) << c.name;
  }
}

TEST(Nmea, ASentenceSplitAcrossReadsIsDecodedOnceComplete) {
  Nmea nmea;
  // Four bytes end inside the address field, after "$GPG".
  int count = 4;
  EXPECT_FALSE(nmea.Feed(kGga.data(), count));
  // Feed has taken the partial sentence in although it decoded nothing. The caller must not send
  // these bytes again.
  EXPECT_EQ(count, 0);
  EXPECT_EQ(nmea.DecodedMask(), 0);
  // Only the remainder is passed on, so decoding works only if the parser kept the first four
  // bytes.
  const std::string rest = kGga.substr(4);
  FeedAll(nmea, rest);
  EXPECT_EQ(nmea.DecodedMask(), Nmea::kGga);
  EXPECT_NEAR(nmea.Record().ggaAltitude, 123.4, 1e-9);
}

TEST(Nmea, TruthComesAtTheLineFeedOfTheSecondOfAPair) {
  // Either sentence may come first; the pair is complete with the other kind.
  for (const bool ggaFirst : {true, false}) {
    Nmea nmea;
    const std::string first = ggaFirst ? kGga : kRmc, second = ggaFirst ? kRmc : kGga;
    // A GGA (or RMC) alone never completes a pair, however often it comes.
    const FeedResult alone = FeedAll(nmea, first + first);
    EXPECT_EQ(alone.trueAt, -1);
    // The tail is the start of another sentence. Feed must leave its 11 bytes unread, for the
    // caller to pass in again.
    const std::string all = second + "$GPGGA,tail";
    int left = static_cast<int>(all.size());
    EXPECT_TRUE(nmea.Feed(all.data(), left));
    EXPECT_EQ(left, static_cast<int>(all.size() - second.size())) << "Feed stops right after the line feed";
    // Completing a pair does not clear the mask: both bits are still set after Feed has returned
    // true.
    EXPECT_EQ(nmea.DecodedMask(), Nmea::kGga | Nmea::kRmc);
  }
}

TEST(Nmea, DecodedValues) {
  Nmea nmea;
  FeedAll(nmea, kGga + kRmc);
  const NmeaRecord& r = nmea.Record();
  EXPECT_STREQ(r.ggaTime, "123519.00");
  // The last two digits before the point belong to the minutes, so 3539.1234 is 35 degrees and
  // 39.1234 minutes.
  EXPECT_NEAR(r.ggaLatitude, 35.0 + 39.1234 / 60.0, 1e-12);
  EXPECT_NEAR(r.ggaLongitude, -139.775, 1e-12);
  EXPECT_EQ(r.ggaFixQuality, 1);
  EXPECT_EQ(r.ggaSatellites, 8);
  EXPECT_NEAR(r.ggaDilution, 0.9, 1e-12);
  EXPECT_NEAR(r.ggaGeoidSeparation, 46.9, 1e-12);
  EXPECT_EQ(r.rmcStatus, 'A');
  EXPECT_STREQ(r.rmcDate, "230394");
  EXPECT_NEAR(r.rmcSpeed, 22.4, 1e-12);
  EXPECT_NEAR(r.rmcCourse, 84.4, 1e-12);
  // The W after the variation does not change its sign, unlike the W after a longitude.
  EXPECT_NEAR(r.rmcMagneticVariation, 3.1, 1e-12);
  EXPECT_NEAR(r.rmcLongitude, -139.775, 1e-12);
  // Reset clears the decoded values as well as the mask.
  nmea.Reset();
  EXPECT_EQ(nmea.DecodedMask(), 0);
  EXPECT_EQ(nmea.Record().ggaLatitude, 0.0);
}

TEST(Nmea, CoordinatesAndHeights) {
  // Of the letters tried for a latitude, only the capital N gives a positive value; the small n
  // counts as south. A missing value, a missing hemisphere or text that is no number gives 0.
  const struct {
    const char* value;
    const char* hemisphere;
    bool latitude;
    double expected;
  } coords[] = {
      {"3539.1234", "N", true, 35.652056666666667},
      {"3539.1234", "S", true, -35.652056666666667},
      {"3539.1234", "n", true, -35.652056666666667},
      {"13946.5000", "W", false, -139.775},
      {"13946.5000", "E", false, 139.775},
      {"", "N", true, 0.0},
      {"3539.1234", "", true, 0.0},
      {nullptr, "E", false, 0.0},
      {"abc", "N", true, 0.0},
  };
  for (const auto& c : coords) {
    const double v = c.latitude ? NmeaLatitude(c.value, c.hemisphere) : NmeaLongitude(c.value, c.hemisphere);
    EXPECT_NEAR(v, c.expected, 1e-9) << (c.value ? c.value : "null") << " " << c.hemisphere;
  }
  // Altitudes in unit F are converted from feet, about 0.3048 m each, so 123.4 F is about 37.61 m.
  // An empty or unreadable altitude gives 0.
  const struct {
    const char* altitude;
    const char* unit;
    double metres;
  } heights[] = {{"123.4", "M", 123.4}, {"123.4", "F", 37.612319}, {"", "M", 0.0}, {"x", "M", 0.0}};
  for (const auto& h : heights) {
    Nmea nmea;
    // Altitude and unit are the ninth and tenth fields after the address, so the fields before
    // them must stay in place.
    FeedAll(nmea, vntest::NmeaSentence(std::string("GPGGA,1,3539,N,13946,E,1,8,1,") + h.altitude + "," + h.unit + ",,,,"));
    EXPECT_NEAR(nmea.Record().ggaAltitude, h.metres, 1e-6) << h.altitude << h.unit;
  }
  // An empty latitude gives 0 also inside a sentence.
  Nmea empty;
  // The empty field still holds its place between the commas, so the longitude after it is read
  // correctly.
  FeedAll(empty, vntest::NmeaSentence("GPGGA,1,,N,13946.5,E,1,8,1,1,M,,,,"));
  EXPECT_EQ(empty.Record().ggaLatitude, 0.0);
  EXPECT_NEAR(empty.Record().ggaLongitude, 139.775, 1e-12);
}

TEST(Nmea, DateAndTimeGiveTheInstantInAnyZone) {
  // Dates are ddmmyy, and the two-digit years fall on both sides of the century: 99 is 1999 and 00
  // is 2000. A date of five digits or a time of four gives 0.
  const struct {
    const char* date;
    const char* time;
    std::int64_t expected;  // UTC seconds
  } cases[] = {
      {"010100", "153000", 946740600},   // 2000-01-01 15:30 UTC, 00:30 on 2 January in Japan
      {"311299", "120000", 946641600},   // 1999-12-31 12:00 UTC
      {"150626", "033000.50", 1781494200},  // 2026-06-15 03:30 UTC, fraction dropped
      {"150626", "233000", 1781566200},  // late in the UTC day: the next day in Japan
      {"15062", "033000", 0},
      {"150626", "0330", 0},
  };
  // The value must not follow the machine's zone, summer time included.
  const std::string saved = std::getenv("TZ") ? std::getenv("TZ") : "";
  // The zones lie east and west of UTC, and New York and London have summer time on the June
  // dates. A conversion through local time would shift the result in at least one of them.
  for (const char* zone : {"Asia/Tokyo", "UTC", "America/New_York", "Europe/London"}) {
    ::setenv("TZ", zone, 1);
    ::tzset();
    for (const auto& c : cases) {
      Nmea nmea;
      // The date comes only with the RMC, so both sentences are fed. They get the same time, which
      // leaves no doubt about the expected instant.
      FeedAll(nmea, vntest::NmeaSentence(std::string("GPGGA,") + c.time + ",3539,N,13946,E,1,8,1,1,M,,,,") +
                        vntest::NmeaSentence(std::string("GPRMC,") + c.time + ",A,3539,N,13946,E,0,0," + c.date +
                                             ",,"));
      EXPECT_EQ(NmeaDateTime(nmea), c.expected) << zone << " " << c.date << " " << c.time;
    }
  }
  // The environment belongs to the whole test process, so the zone must not stay changed for later
  // tests. A failed EXPECT does not leave the function, so the loop above still gets here.
  if (saved.empty()) {
    ::unsetenv("TZ");
  } else {
    ::setenv("TZ", saved.c_str(), 1);
  }
  ::tzset();
}

TEST(Nmea, AnOverlongSentenceIsDroppedAndTheOverflowingByteStartsAgain) {
  Nmea nmea;
  // 255 bytes of an endless body, then a sentence whose dollar sign is the 256th byte.
  std::string bytes = "$GPGGA," + std::string(248, 'x');
  // The test depends on this length: "$GPGGA," is 7 bytes and the filler 248, which puts the next
  // dollar sign exactly at byte 256.
  ASSERT_EQ(bytes.size(), 255u);
  FeedAll(nmea, bytes + kGga);
  // If the overflowing byte were thrown away with the long body, the GGA would lose its dollar
  // sign and not be decoded.
  EXPECT_EQ(nmea.DecodedMask(), Nmea::kGga);
  // A dollar sign inside a body does not restart it: the second sentence is lost with the first.
  Nmea inner;
  // The bytes run together into one sentence, whose checksum was computed for the second part
  // alone and so does not match.
  FeedAll(inner, "$GPGGA,1,2,3" + kGga);
  EXPECT_EQ(inner.DecodedMask(), 0);
}

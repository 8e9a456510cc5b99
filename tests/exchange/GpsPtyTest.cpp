// GPS tracking against a receiver played by a pseudo-terminal that replays a recorded walk: 5 seconds
// without a fix, then 76 fixes from 03:00:00 to 03:01:15 UTC on 15 June 2026 (GP then GN talkers, with
// GSA, GSV and VTG between), cut mid-sentence at both ends. The tests call the tick themselves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "TestSupport.h"
#include "exchange/GpsNmea.h"
#include "exchange/Nmea.h"
#include "platform/FakeGpsReceiver.h"

namespace {

constexpr int kWalkFixes = 76;

std::string ReadWalkFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string RecordedWalk() { return ReadWalkFile(vntest::TestDataPath("exchange/walk.nmea")); }

// What the first and last track points of the walk must be.
void ExpectWalkEnds(const GpsNmea& gps) {
  ASSERT_EQ(gps.TrackCount(), kWalkFixes);
  const GpsTrackPoint& first = gps.Track()[0];
  EXPECT_NEAR(first.y, 35.0 + 39.1234 / 60.0, 1e-12);
  EXPECT_NEAR(first.x, 139.775, 1e-12);
  EXPECT_NEAR(first.z, 40.0, 1e-9);
  EXPECT_EQ(first.time, 1781492400) << "2026-06-15 03:00:00 UTC";
  const GpsTrackPoint& last = gps.Track()[kWalkFixes - 1];
  EXPECT_NEAR(last.y, 35.0 + 39.2809 / 60.0, 1e-12);
  EXPECT_NEAR(last.x, 139.0 + 46.6275 / 60.0, 1e-12);
  EXPECT_NEAR(last.z, 62.5, 1e-9);
  EXPECT_EQ(last.time, 1781492475) << "2026-06-15 03:01:15 UTC";
}

}  // namespace

TEST(GpsPty, AReplayedWalkTickByTickKeepsTheLogAndEndsAsGpx) {
  const std::string walk = RecordedWalk();
  ASSERT_GT(walk.size(), 20000u);
  vntest::TempDir dir;
  vntest::FakeGpsReceiver receiver;
  GpsNmea gps;
  GpsSettings& s = gps.Settings();
  s.writeLog = 1;
  s.logPath = dir.Path() + "walk log.nmea";
  s.writeGpx = 1;
  s.gpxPath = dir.Path() + "walk.gpx";
  ASSERT_TRUE(gps.Start());
  // About a second of data at 4800 baud per tick, cut anywhere.
  const std::array<std::size_t, 6> pieces{480, 1, 37, 479, 2000, 5};
  std::vector<int> results;
  for (std::size_t at = 0, i = 0; at < walk.size(); ++i) {
    const std::size_t n = std::min(pieces[i % pieces.size()], walk.size() - at);
    receiver.Send(walk.substr(at, n));
    results.push_back(gps.Poll());
    at += n;
  }
  EXPECT_EQ(results.front(), GpsNmea::kNoFix) << "the walk begins without a fix";
  EXPECT_EQ(std::count(results.begin(), results.end(), GpsNmea::kNothingRead), 0);
  ExpectWalkEnds(gps);

  // The receiver falls silent: the ticks read nothing and the track stays.
  for (int i = 0; i < 11; ++i) EXPECT_EQ(gps.Poll(), GpsNmea::kNothingRead);
  EXPECT_EQ(gps.TrackCount(), kWalkFixes);

  gps.ClosePort();
  EXPECT_EQ(ReadWalkFile(s.logPath), walk) << "the log holds every byte sent, partial sentences too";
  ASSERT_TRUE(gps.Stop());
  const std::string gpx = ReadWalkFile(s.gpxPath);
  EXPECT_NE(gpx.find("<time>2026-06-15T03:01:15Z</time>"), std::string::npos);
  EXPECT_EQ(gpx.compare(gpx.size() - 7, 7, "</gpx>\n"), 0) << "written whole";

  // A second opinion on the file.
  const std::string info = vntest::OgrInfo(s.gpxPath, "-so", "track_points");
  if (info.find("INFO") == std::string::npos && info.find("Layer name") == std::string::npos) {
    GTEST_SKIP() << "ogrinfo is not available: " << info;
  }
  EXPECT_NE(info.find("Feature Count: 76"), std::string::npos) << info;
}

TEST(GpsPty, EverythingQueuedForOneTickDecodesInThatTick) {
  const std::string walk = RecordedWalk();
  vntest::FakeGpsReceiver receiver;
  GpsNmea gps;
  ASSERT_TRUE(gps.Start());
  // A pseudo-terminal holds about 20 KB; more than two tick buffers is what matters here.
  const std::size_t queued = receiver.Queue(walk);
  ASSERT_GT(queued, 2u * (GpsNmea::kTickBuffer - 1)) << "the pseudo-terminal held too little";
  // The pairs in what was queued, counted by a parser of their own.
  int pairs = 0;
  Nmea count;
  for (int left = static_cast<int>(queued); left > 0;) {
    if (count.Feed(walk.data() + (queued - static_cast<std::size_t>(left)), left)) {
      pairs += count.Record().ggaLatitude != 0.0 ? 1 : 0;
      count.Reset();
    }
  }
  ASSERT_GT(pairs, 50);
  EXPECT_EQ(gps.Poll(), GpsNmea::kNewPoints);
  EXPECT_EQ(gps.TrackCount(), pairs);
  EXPECT_EQ(gps.Poll(), GpsNmea::kNothingRead) << "nothing was left queued";
  // The rest, a sentence cut at the boundary included, completes the walk.
  if (queued < walk.size()) {
    receiver.Send(walk.substr(queued));
    gps.Poll();
  }
  ExpectWalkEnds(gps);
}

// The GPS tracking object: settings text, start failures, polling a receiver, the raw log and the GPX file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "TestSupport.h"
#include "exchange/GpsNmea.h"
#include "exchange/GpxWriter.h"
#include "platform/FakeGpsReceiver.h"
#include "platform/Sjis.h"

namespace {

// Reads in binary, so NUL bytes and line ends come back as they are. A missing file reads as an
// empty string, so a comparison with "" does not prove that the file exists.
std::string ReadGpsTestFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

// Declared here because the time zone test calls it before its definition. As a separate void
// function it can use ASSERT checks, and a failed one ends only that call, so the remaining zones
// still run.
void CheckTrackRows();

TEST(GpsNmea, SettingsTextRoundTrip) {
  GpsNmea gps;
  // The text is seven numbers followed by four quoted paths, eleven fields in all; this line also
  // fixes the defaults.
  EXPECT_EQ(gps.FormatSettings(), "1,1,1,0,0,0,0,\"\",\"\",\"\",\"\"");
  // This is a reference to the tracker's own settings, so the assignments below change what
  // FormatSettings writes.
  GpsSettings& s = gps.Settings();
  s.port = 12;
  s.follow = 0;
  s.makeLines = 1;
  s.writeGpx = 1;
  s.writeLog = 1;
  s.pointLayer = "/home/u/My Maps/" + vntest::Sj("点") + ".gen";
  // The comma here and the quotes in the next path are also the characters that delimit fields. If
  // they were not protected, the paths after them would shift or be cut.
  s.lineLayer = "/home/u/My Maps/track, one";
  s.gpxPath = "/tmp/a \"quoted\" name.gpx";
  s.logPath = "/tmp/log file.nmea";
  GpsNmea back;
  back.ParseSettings(gps.FormatSettings().c_str());
  const GpsSettings& b = back.Settings();
  EXPECT_EQ(b.port, 12);
  EXPECT_EQ(b.follow, 0);
  // This setting and the next were not assigned above, so they check that defaults survive the
  // round trip as well.
  EXPECT_EQ(b.showTrack, 1);
  EXPECT_EQ(b.makePoints, 0);
  EXPECT_EQ(b.makeLines, 1);
  EXPECT_EQ(b.writeGpx, 1);
  EXPECT_EQ(b.writeLog, 1);
  EXPECT_EQ(b.pointLayer, s.pointLayer);
  EXPECT_EQ(b.lineLayer, s.lineLayer);
  EXPECT_EQ(b.gpxPath, s.gpxPath);
  EXPECT_EQ(b.logPath, s.logPath);

  // Ten fields or fewer change nothing; a text written by the original program reads as it stands.
  GpsNmea keep;
  // This text has exactly ten fields. Parsing is all or nothing: the port stays 1 although its
  // field could be read.
  keep.ParseSettings("5,0,0,1,1,1,1,\"a\",\"b\",\"c\"");
  EXPECT_EQ(keep.Settings().port, 1);
  EXPECT_EQ(keep.Settings().pointLayer, "");
  keep.ParseSettings("");
  keep.ParseSettings(nullptr);
  EXPECT_EQ(keep.Settings().follow, 1);
  keep.ParseSettings("3,0,1,1,0,0,0,\"p\",\"l\",\"g\",\"n\"");
  EXPECT_EQ(keep.Settings().port, 3);
  EXPECT_EQ(keep.Settings().logPath, "n");
  // A text far past a thousand bytes is read whole: long paths come back as they were stored.
  GpsNmea longPaths;
  longPaths.Settings().pointLayer = "/deep/" + std::string(1500, 'a') + " b/points";
  longPaths.Settings().logPath = "/deep/" + std::string(700, 'c') + "/run, \"1\".nmea";
  // Makes sure the text is long enough for the check to mean something.
  ASSERT_GT(longPaths.FormatSettings().size(), 2000u);
  // The tracker still holds the short paths parsed above, so matching values show that they were
  // replaced.
  keep.ParseSettings(longPaths.FormatSettings().c_str());
  EXPECT_EQ(keep.Settings().pointLayer, longPaths.Settings().pointLayer);
  EXPECT_EQ(keep.Settings().logPath, longPaths.Settings().logPath);
}

TEST(GpsNmea, StartAsksBeforeEmptyingALogThatHoldsSomething) {
  // The first two cases would answer No if they were asked, so a needless question would also stop
  // the start and fail the test.
  const struct {
    const char* name;
    bool exists;
    const char* before;
    int answer;
    bool started;
    bool asked;
  } cases[] = {
      {"no file", false, "", vn::IDNO, true, false},
      {"empty file", true, "", vn::IDNO, true, false},
      {"earlier run, kept", true, "$GPGGA,1\r\n", vn::IDNO, false, true},
      {"earlier run, emptied", true, "$GPGGA,1\r\n", vn::IDYES, true, true},
  };
  for (const auto& c : cases) {
    vntest::TempDir dir;
    vntest::FakeGpsReceiver receiver;
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(c.answer);
    GpsNmea gps;
    gps.Settings().writeLog = 1;
    gps.Settings().logPath = c.exists ? dir.Write("old run.log", c.before) : dir.Path() + "new.log";
    EXPECT_EQ(gps.Start(), c.started) << c.name;
    // The port must not stay open when the user declines to empty the log.
    EXPECT_EQ(vn::IsComPortOpen(), c.started) << c.name;
    ASSERT_EQ(boxes.Boxes().size(), c.asked ? 1u : 0u) << c.name;
    if (c.asked) {
      EXPECT_EQ(boxes.Boxes()[0].text, gps.Settings().logPath + vntest::Sj(" は既に存在します。\n上書きしますか？"));
    }
    // Closing the port closes the log too, so the file is complete before it is read. After a
    // declined start there is nothing left open.
    gps.ClosePort();
    // A start that went ahead leaves an empty log, since nothing was received; a declined one
    // leaves the earlier run untouched.
    EXPECT_EQ(ReadGpsTestFile(gps.Settings().logPath), c.started ? "" : c.before) << c.name;
  }
}

TEST(GpsNmea, PollResultsFollowWhatTheReceiverSends) {
  // The receiver is set up before the tracker starts, so that Start finds a port to open.
  vntest::FakeGpsReceiver receiver;
  GpsNmea gps;
  ASSERT_TRUE(gps.Start());
  EXPECT_EQ(gps.Poll(), GpsNmea::kNothingRead);
  // Only GGA: bytes, never a point.
  receiver.Send(vntest::NmeaSentence("GPGGA,033000.00,3539.1234,N,13946.5000,E,1,08,0.9,45.6,M,39.0,M,,"));
  EXPECT_EQ(gps.Poll(), GpsNmea::kBytesRead);
  // Garbage is bytes too.
  receiver.Send("#!garbage\r\n");
  EXPECT_EQ(gps.Poll(), GpsNmea::kBytesRead);
  receiver.Send(vntest::NmeaNoFixPair());
  // Complete sentences without a fix have a result of their own, distinct from mere bytes, and add
  // nothing to the track.
  EXPECT_EQ(gps.Poll(), GpsNmea::kNoFix);
  EXPECT_EQ(gps.TrackCount(), 0);
  FPOINT p;
  EXPECT_FALSE(gps.GetLastPoint(p));
  // Two fixes in one read: both kept; a fix half sent waits for its rest.
  const std::string second = vntest::NmeaFixPair("3540.0000", "13947.0000", "033002");
  // The second fix is cut after 20 characters, so this poll adds one point. The tracker has to
  // keep the fragment until the next poll; dropping it would lose the second point.
  receiver.Send(vntest::NmeaFixPair("3539.1234", "13946.5000", "033001") + second.substr(0, 20));
  EXPECT_EQ(gps.Poll(), GpsNmea::kNewPoints);
  EXPECT_EQ(gps.TrackCount(), 1);
  receiver.Send(second.substr(20));
  EXPECT_EQ(gps.Poll(), GpsNmea::kNewPoints);
  ASSERT_EQ(gps.TrackCount(), 2);
  ASSERT_TRUE(gps.GetLastPoint(p));
  // NMEA packs degrees and minutes together: 13947.0000 is 139 degrees and 47 minutes, about
  // 139.7833 degrees.
  EXPECT_NEAR(p.x, 139.0 + 47.0 / 60.0, 1e-12);
  EXPECT_NEAR(p.y, 35.0 + 40.0 / 60.0, 1e-12);
  EXPECT_NEAR(gps.Track()[0].z, 45.6, 1e-9);
  EXPECT_EQ(gps.Track()[0].time, 1781494201) << "2026-06-15 03:30:01 UTC";
  // Reset empties the track while the port is still open; closing the port is a separate step.
  gps.Reset();
  EXPECT_EQ(gps.TrackCount(), 0);
  gps.ClosePort();
}

TEST(GpsNmea, TheTrackGrowsByTheRule) {
  vntest::FakeGpsReceiver receiver;
  GpsNmea gps;
  ASSERT_TRUE(gps.Start());
  receiver.Send(vntest::NmeaFixPair("3539.1234", "13946.5000"));
  ASSERT_EQ(gps.Poll(), GpsNmea::kNewPoints);
  // With this capacity the next 1000 points fit without another allocation.
  EXPECT_EQ(gps.TrackCapacity(), 1001) << "the first point: one plus 1000";
}

TEST(GpsNmea, TheLogHoldsExactlyTheReceivedBytes) {
  vntest::TempDir dir;
  vntest::FakeGpsReceiver receiver;
  GpsNmea gps;
  gps.Settings().writeLog = 1;
  gps.Settings().logPath = dir.Path() + "run.nmea";
  ASSERT_TRUE(gps.Start());
  EXPECT_TRUE(gps.IsLogOpen());
  const std::string pair = vntest::NmeaFixPair("3539.1234", "13946.5000");
  // The pieces cut a sentence in the middle, add a NUL byte with junk, and end on an unfinished
  // sentence. The explicit length 5 is needed because a string built from the literal alone would
  // stop at the NUL.
  const std::string ticks[] = {pair.substr(0, 30), pair.substr(30) + std::string("\0junk", 5), "$GPGSV,1*"};
  for (const std::string& t : ticks) {
    receiver.Send(t);
    // The result is ignored on purpose: bytes belong in the log whether or not they form a
    // sentence.
    gps.Poll();
  }
  // The log must be closed before it is read, or buffered bytes could be missing from the
  // comparison.
  gps.ClosePort();
  EXPECT_FALSE(gps.IsLogOpen());
  EXPECT_EQ(ReadGpsTestFile(gps.Settings().logPath), ticks[0] + ticks[1] + ticks[2]);
}

TEST(GpsNmea, StartFailuresCloseThePortAndSaySo) {
  vntest::TempDir dir;
  vntest::FakeGpsReceiver receiver(2);
  vntest::ScopedMessageBoxes boxes;
  const struct {
    // The first case fails at the port itself; the other two use port 2 and fail at a file. A GPX
    // path that cannot be written is reported at the start, although the track is written only at
    // the stop, so a whole trip is not recorded in vain.
    const char* name;
    int port;
    int writeLog;
    std::string logPath;
    int writeGpx;
    std::string gpxPath;
    std::string message;
  } cases[] = {
      {"no device", 9, 0, "", 0, "", "COM9 ポートのオープンに失敗しました。\n"},
      {"log folder missing", 2, 1, dir.Path() + "none/run.log", 0, "", dir.Path() + "none/run.log\nNMEAログファイルを開けません。"},
      {"GPX folder missing", 2, 0, "", 1, dir.Path() + "none/run.gpx", dir.Path() + "none/run.gpx\nGPXファイルを開けません。"},
  };
  for (const auto& c : cases) {
    GpsNmea gps;
    gps.Settings().port = c.port;
    gps.Settings().writeLog = c.writeLog;
    gps.Settings().logPath = c.logPath;
    gps.Settings().writeGpx = c.writeGpx;
    gps.Settings().gpxPath = c.gpxPath;
    // The message boxes are shared by the cases, so the count is taken before each start to check
    // that exactly one box is added.
    const std::size_t before = boxes.Boxes().size();
    EXPECT_FALSE(gps.Start()) << c.name;
    EXPECT_FALSE(vn::IsComPortOpen()) << c.name;
    EXPECT_FALSE(gps.IsLogOpen()) << c.name;
    ASSERT_EQ(boxes.Boxes().size(), before + 1) << c.name;
    // Searching backwards from position 0 tests for a prefix, so the box may carry further text
    // after the expected message.
    EXPECT_EQ(boxes.Boxes().back().text.rfind(vntest::Sj(c.message.c_str()), 0), 0u) << boxes.Boxes().back().text;
  }
}

TEST(GpsNmea, StopWritesTheTrackAsGpx) {
  vntest::TempDir dir;
  vntest::FakeGpsReceiver receiver;
  // The file name supplies the track name in the output: the extension is dropped and the
  // ampersand must be escaped for XML.
  const std::string gpx = dir.Write("trip & back.gpx", "the older file");
  GpsNmea gps;
  gps.Settings().writeGpx = 1;
  gps.Settings().gpxPath = gpx;
  ASSERT_TRUE(gps.Start());
  EXPECT_EQ(ReadGpsTestFile(gpx), "the older file") << "an existing file is kept until the track is written";
  receiver.Send(vntest::NmeaFixPair("3539.1234", "13946.5000", "033000") +
                vntest::NmeaFixPair("3540.0000", "13947.0000", "033001"));
  ASSERT_EQ(gps.Poll(), GpsNmea::kNewPoints);
  ASSERT_TRUE(gps.Stop());
  // The latitude 3539.1234 means 35 degrees and 39.1234 minutes, which gives 35.65205667. The
  // times stay in UTC here, unlike the date and time columns of the layer rows.
  EXPECT_EQ(ReadGpsTestFile(gpx),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<gpx version=\"1.1\" creator=\"VeldeNoka\" "
            "xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
            "xmlns:vnx=\"" GPX_VNX_NAMESPACE "\" "
            "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
            " <trk>\n"
            "  <name>trip &amp; back</name>\n"
            "  <trkseg>\n"
            "   <trkpt lat=\"35.65205667\" lon=\"139.77500000\">\n"
            "    <ele>45.6</ele>\n"
            "    <time>2026-06-15T03:30:00Z</time>\n"
            "   </trkpt>\n"
            "   <trkpt lat=\"35.66666667\" lon=\"139.78333333\">\n"
            "    <ele>45.6</ele>\n"
            "    <time>2026-06-15T03:30:01Z</time>\n"
            "   </trkpt>\n"
            "  </trkseg>\n"
            " </trk>\n"
            "</gpx>\n");
  gps.Settings().writeGpx = 0;
  EXPECT_FALSE(gps.Stop()) << "not asked for";
}

// The date and time are Japan time under any zone of the machine.
TEST(GpsNmea, TrackRowsForTheLayers) {
  for (const char* tz : {"Asia/Tokyo", "UTC", "America/New_York"}) {
    SCOPED_TRACE(tz);
    // The zone applies until the end of this pass of the loop.
    vntest::ScopedTimeZone zone(tz);
    CheckTrackRows();
  }
}

void CheckTrackRows() {
  vntest::FakeGpsReceiver receiver;
  GpsNmea gps;
  ASSERT_TRUE(gps.Start());
  // 15:30:00 UTC on 1 January 2000 is 00:30:00 on 2 January in Japan, nine hours ahead. The hour
  // is chosen so that the date changes too, which exposes a conversion that moves only the time.
  receiver.Send(vntest::NmeaFixPair("3539.1234", "13946.5000", "153000", "010100") +
                vntest::NmeaFixPair("3540.0000", "13947.0000", "153001", "010100"));
  ASSERT_EQ(gps.Poll(), GpsNmea::kNewPoints);
  std::vector<std::vector<std::string>> rows;
  gps.TrackToPointLayer(rows);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2000-01-02", "00:30:00", "2000-01-01T15:30:00Z", "45.6m"}));
  // The vector still holds the two point rows, so a size of 1 shows that the call replaces the
  // contents instead of appending.
  gps.TrackToLineLayer(rows);
  ASSERT_EQ(rows.size(), 1u);
  // The line has one row for the whole track, with the times of its first point and the number of
  // points, 2, in place of a height.
  EXPECT_EQ(rows[0], (std::vector<std::string>{"2000-01-02", "00:30:00", "2000-01-01T15:30:00Z", "2"}));
}

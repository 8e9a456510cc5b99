/*
 * Runs GPX texts through the SAX parser into a GpxHandler and checks what the handler then holds:
 * waypoints, routes and tracks, and the table rows made from them. The parser's events reach the
 * handler either directly or by way of SaxByteByByte, and the expected values are the same both
 * ways. Lists and rows are read once the parse has ended. The closing tests turn to the storage of
 * track-point texts, first with one large document and then by adding points straight to a GpxPath
 * with no XML at all.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "TestSupport.h"
#include "exchange/GpxHandler.h"
#include "platform/Sjis.h"
#include "support/SaxByteByByte.h"
#include "util/text/Sax.h"

namespace {

using vntest::Sj;

// Declares the default, vnx and oth namespaces on the root so that a body can use those prefixes
// freely; an undeclared prefix would make the whole parse fail.
std::string GpxDoc(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"t\" "
         "xmlns=\"http://www.topografix.com/GPX/1/1\" xmlns:vnx=\"http://example.org/vnx\" "
         "xmlns:oth=\"http://example.org/other\">" + body + "</gpx>";
}

// The ASSERT macros return from this helper only, so after a failed parse the calling test carries
// on with a half-filled handler. That is why callers assert the list sizes before they index into
// them.
void ParseGpx(const std::string& xml, GpxHandler& handler, bool byteByByte) {
  SAXErrorHandlerImpl errors;
  if (byteByByte) {
    SaxByteByByte splitter(handler);
    ASSERT_TRUE(SaxParseText(xml, splitter, errors)) << errors.ErrorText();
  } else {
    ASSERT_TRUE(SaxParseText(xml, handler, errors)) << errors.ErrorText();
  }
}

// Each oddity here has a check that depends on it: an inner name and a foreign Url among the
// extensions, a width of 10, a route without points, and a track in two segments. The times are
// chosen for rows nine hours ahead of UTC: 03:00Z becomes 12:00:00 on the same day, while 15:00Z
// becomes 00:00:00 on the next, 2020-05-02.
const std::string kFullGpx = GpxDoc(
    "<wpt lat=\"35.5\" lon=\"139.25\"><ele>12.5</ele><time>2020-05-01T03:00:00Z</time><name> A &amp; B </name>"
    "<cmt>c</cmt><desc>東京</desc><sym>Flag</sym><type>t</type>"
    "<extensions><vnx:Color>255</vnx:Color><oth:Url>no</oth:Url><name>inner</name></extensions></wpt>"
    "<rte><name>R</name><number>12</number><extensions><vnx:Width>10</vnx:Width><vnx:Url>http://u</vnx:Url>"
    "</extensions><rtept lat=\"1\" lon=\"2\"><name>r1</name><time>2020-05-01T15:00:00Z</time></rtept>"
    "<rtept lat=\"3\" lon=\"4\"/></rte>"
    "<rte><name>empty</name></rte>"
    "<trk><name>T</name><trkseg><trkpt lat=\"10.125\" lon=\"20.5\"><ele>5</ele><time>2020-05-01T03:00:00Z</time>"
    "<extensions><vnx:speed>1.5</vnx:speed></extensions></trkpt><trkpt lat=\"11\" lon=\"21\"/></trkseg>"
    "<trkseg><trkpt lat=\"12\" lon=\"22\"/></trkseg></trk>");

TEST(GpxHandlerTest, RecordsReadWholeTextsWhateverTheSplit) {
  for (bool byteByByte : {false, true}) {
    SCOPED_TRACE(byteByByte);
    GpxHandler h;
    ParseGpx(kFullGpx, h, byteByByte);
    ASSERT_EQ(h.Waypoints().size(), 1u);
    const GpxWaypoint& w = h.Waypoints()[0];
    EXPECT_DOUBLE_EQ(w.x, 139.25);
    EXPECT_DOUBLE_EQ(w.y, 35.5);
    EXPECT_EQ(w.ele, "12.5");
    EXPECT_EQ(w.time, "2020-05-01T03:00:00Z");
    // Trimming has to wait until the text is complete. Trimming each piece around the entity would
    // give "A&B", and taking the name inside the extensions would give "inner".
    EXPECT_EQ(w.name, "A & B") << "blanks around the entity kept, the ends trimmed";
    EXPECT_EQ(w.desc, Sj("東京"));
    EXPECT_EQ(w.sym, "Flag");
    EXPECT_EQ(w.colour, 255);
    // The fixture holds oth:Url with the text "no", so a match on the local name alone would fill
    // this field.
    EXPECT_TRUE(w.url.empty()) << "another prefix than vnx is not an extension of ours";

    ASSERT_EQ(h.Routes().size(), 1u) << "a route without points is dropped";
    const GpxPath& r = h.Routes()[0];
    EXPECT_EQ(r.name, "R");
    EXPECT_EQ(r.number, 12);
    EXPECT_EQ(r.width, 6) << "widths above 6 become 6";
    EXPECT_EQ(r.url, "http://u");
    ASSERT_EQ(r.routePoints.size(), 2u);
    EXPECT_EQ(r.routePoints[0].name, "r1");
    // x takes the longitude and y the latitude, the reverse of the attribute order: lat 3 and lon
    // 4 give x = 4.
    EXPECT_DOUBLE_EQ(r.routePoints[1].x, 4.0);

    ASSERT_EQ(h.Tracks().size(), 1u);
    const GpxPath& t = h.Tracks()[0];
    ASSERT_EQ(t.TrackPointCount(), 3u) << "two segments feed one line";
    ASSERT_EQ(t.trackPositions.size(), 3u);
    EXPECT_DOUBLE_EQ(t.trackPositions[0].x, 20.5);
    EXPECT_DOUBLE_EQ(t.trackPositions[0].y, 10.125);
    EXPECT_EQ(t.TrackText(0, kGpxEle), "5");
    EXPECT_EQ(t.TrackText(0, kGpxSpeed), "1.5");
    EXPECT_DOUBLE_EQ(t.trackPositions[2].y, 12.0);
  }
}

// Compares the column headings and the first row in full, and the remaining rows by their number
// only.
TEST(GpxHandlerTest, RowsOfEachConversion) {
  GpxHandler h;
  ParseGpx(kFullGpx, h, false);
  struct Case {
    const char* what;
    // The five conversions share one signature, so a pointer to member lets a single loop run
    // them.
    void (GpxHandler::*rows)(GpxRows&, std::vector<std::string>&) const;
    std::vector<std::string> columns;
    std::vector<std::string> firstRow;
    std::size_t count;
  };
  const std::string date = Sj("日付"), time = Sj("時刻");
  // The route and the track have no time of their own in the fixture; their rows show the time of
  // their first point, 15:00Z for R and 03:00Z for T. A track-point row begins with the name of
  // its track. A missing number gives an empty text, not 0.
  const Case cases[] = {
      {"waypoints", &GpxHandler::WaypointRows,
       {"name", "cmt", "desc", "type", "sym", "ele", "time", date, time, "vnx:ImageSrc", "vnx:Url", "vnx:Keywords"},
       {"A & B", "c", Sj("東京"), "t", "Flag", "12.5", "2020-05-01T03:00:00Z", "2020-05-01", "12:00:00", "", "", ""},
       1},
      {"route points", &GpxHandler::RoutePointRows,
       {"name", "cmt", "desc", "type", "sym", "ele", "time", date, time},
       {"r1", "", "", "", "", "", "2020-05-01T15:00:00Z", "2020-05-02", "00:00:00"}, 2},
      {"routes", &GpxHandler::RouteRows,
       {"name", "cmt", "desc", "type", "number", "time", date, time, "vnx:ImageSrc", "vnx:Url", "vnx:Keywords"},
       {"R", "", "", "", "12", "2020-05-01T15:00:00Z", "2020-05-02", "00:00:00", "", "http://u", ""}, 1},
      {"track points", &GpxHandler::TrackPointRows, {"name", "ele", "speed", "time", date, time},
       {"T", "5", "1.5", "2020-05-01T03:00:00Z", "2020-05-01", "12:00:00"}, 3},
      {"tracks", &GpxHandler::TrackRows, {"name", "cmt", "desc", "type", "number", "time", date, time},
       {"T", "", "", "", "", "2020-05-01T03:00:00Z", "2020-05-01", "12:00:00"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GpxRows rows;
    std::vector<std::string> columns;
    (h.*c.rows)(rows, columns);
    EXPECT_EQ(columns, c.columns);
    ASSERT_EQ(rows.size(), c.count);
    EXPECT_EQ(rows[0], c.firstRow);
  }
}

// Each track point keeps its own texts, trimmed and in CP932, and none where it has none; two tracks keep
// theirs apart.
TEST(GpxHandlerTest, TrackPointTextsStayWithTheirPoints) {
  // The three points of track A leave out different texts, so a text that slips to a neighbouring
  // point changes a row. The escaped bytes are the UTF-8 form of the text expected below in CP932.
  const std::string xml = GpxDoc(
      "<trk><name>A</name><trkseg>"
      "<trkpt lat=\"1\" lon=\"1\"><ele> 5 </ele></trkpt>"
      "<trkpt lat=\"2\" lon=\"2\"><time>2020-05-01T03:00:00Z</time></trkpt>"
      "<trkpt lat=\"3\" lon=\"3\"><ele>\xE9\xAB\x98\xE3\x81\x84</ele><speed>a\\b~</speed></trkpt>"
      "</trkseg></trk><trk><name>B</name><trkseg><trkpt lat=\"4\" lon=\"4\"><ele>7</ele></trkpt></trkseg></trk>");
  for (bool split : {false, true}) {
    GpxHandler h;
    ParseGpx(xml, h, split);
    GpxRows rows;
    std::vector<std::string> columns;
    h.TrackPointRows(rows, columns);
    ASSERT_EQ(rows.size(), 4u);
    const std::vector<std::vector<std::string>> want = {
        {"A", "5", "", "", "", ""},
        {"A", "", "", "2020-05-01T03:00:00Z", "2020-05-01", "12:00:00"},
        {"A", "高い"_sj, "a\\b~", "", "", ""},
        {"B", "7", "", "", "", ""},
    };
    // The expected speed of the third row comes from the conversion itself, so the test holds
    // whatever bytes it yields for the backslash and the tilde.
    std::string converted;
    WideToAnsi("a\\b~", converted);
    for (std::size_t i = 0; i < want.size(); ++i) {
      std::vector<std::string> w = want[i];
      if (i == 2) w[2] = converted;
      EXPECT_EQ(rows[i], w) << i << (split ? " split" : "");
    }
  }
}

TEST(GpxHandlerTest, WholeTextsOfSplitNumbersAndTimes) {
  // Numbers, times and colours split anywhere read whole, never as their last piece.
  const std::string xml = GpxDoc(
      "<wpt lat=\"1\" lon=\"2\"><time>\n 2021-12-31T23:59:59Z\n</time><extensions><vnx:Color>16711680</vnx:Color>"
      "</extensions></wpt><trk><number>\n345\n</number><trkseg><trkpt lat=\"1\" lon=\"1\"/></trkseg></trk>");
  GpxHandler h;
  // With the bytes split, the last piece of the number is a bare line end, so a handler that kept
  // only that piece could not arrive at 345.
  ParseGpx(xml, h, true);
  ASSERT_EQ(h.Waypoints().size(), 1u);
  EXPECT_EQ(h.Waypoints()[0].time, "2021-12-31T23:59:59Z");
  EXPECT_EQ(h.Waypoints()[0].colour, 16711680);
  ASSERT_EQ(h.Tracks().size(), 1u);
  EXPECT_EQ(h.Tracks()[0].number, 345);
}

TEST(GpxHandlerTest, WaypointsOnlyAndNothingBeforeGpx) {
  GpxHandler h;
  ParseGpx("<?xml version=\"1.0\"?><root><wpt lat=\"9\" lon=\"9\"/><gpx><wpt lat=\"1\" lon=\"2\"/></gpx>"
           "<wpt lat=\"8\" lon=\"8\"/></root>",
           h, false);
  // Of the three wpt elements only the one inside gpx counts. Those at 9,9 before it and 8,8 after
  // it are ignored, although gpx is not the root here.
  ASSERT_EQ(h.Waypoints().size(), 1u);
  EXPECT_TRUE(h.Routes().empty());
  EXPECT_TRUE(h.Tracks().empty());
  GpxRows rows;
  std::vector<std::string> columns;
  h.WaypointRows(rows, columns);
  // Nine columns are the seven from name to time plus the local date and time, which makes index 7
  // below the date.
  EXPECT_EQ(columns.size(), 9u) << "no extension columns without extensions";
  EXPECT_EQ(rows[0][7], "") << "no date without a time";
}

// The entity is declared in the document type and points to a local file. The parse must fail, and
// the waypoint that uses it must not be kept.
TEST(GpxHandlerTest, DeclaredEntitiesAreRefused) {
  const std::string xml = "<?xml version=\"1.0\"?><!DOCTYPE gpx [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
                          "<gpx><wpt lat=\"1\" lon=\"2\"><name>&e;</name></wpt></gpx>";
  GpxHandler h;
  SAXErrorHandlerImpl errors;
  EXPECT_FALSE(SaxParseText(xml, h, errors));
  EXPECT_TRUE(h.Waypoints().empty());
}

}  // namespace

namespace {

// Texts of more track points than one block of the store holds, with a text longer than a block among them,
// each read back whole and with its own point.
TEST(GpxHandlerTest, TrackTextsAcrossStoreBlocks) {
  constexpr int kPoints = 200000;  // about 27 bytes of texts each: more than one block of 4 MiB
  // 4,500,000 bytes exceed a block of 4 MiB, which is 4,194,304 bytes.
  const std::string longText(4500000, '7');
  std::string body = "<trk><trkseg>";
  // The longitude repeats the index, which ties each position to its texts. Only odd points have a
  // speed, so one that moved to the next point would turn up where an empty text is expected.
  for (int i = 0; i < kPoints; ++i) {
    body += "<trkpt lat=\"1\" lon=\"" + std::to_string(i) + "\"><ele>" + (i == 40000 ? longText : std::to_string(i)) +
            "</ele><time>2020-05-01T03:00:00Z</time>" + (i % 2 ? "<speed>" + std::to_string(i % 7) + "</speed>" : "") +
            "</trkpt>";
  }
  body += "</trkseg></trk>";
  GpxHandler h;
  ParseGpx(GpxDoc(body), h, false);
  ASSERT_EQ(h.Tracks().size(), 1u);
  const GpxPath& t = h.Tracks()[0];
  ASSERT_EQ(t.TrackPointCount(), static_cast<std::size_t>(kPoints));
  ASSERT_EQ(t.trackPositions.size(), static_cast<std::size_t>(kPoints));
  // Mismatches are counted and checked once, so a fault in the store gives one failure instead of
  // up to 200,000.
  int wrong = 0;
  for (int i = 0; i < kPoints; ++i) {
    const auto k = static_cast<std::size_t>(i);
    if (t.TrackText(k, kGpxEle) != (i == 40000 ? longText : std::to_string(i)) ||
        t.TrackText(k, kGpxTime) != "2020-05-01T03:00:00Z" ||
        t.TrackText(k, kGpxSpeed) != (i % 2 ? std::to_string(i % 7) : std::string()) || t.trackPositions[k].x != i)
      ++wrong;
  }
  EXPECT_EQ(wrong, 0);
}

// The track-point text store gives back each point's three texts as they were added, whether they pack into
// codes or stay bytes, whatever their first byte and length; dropped texts read empty and the count stays.
TEST(GpxHandlerTest, TrackTextStoreGivesBackWhatWasAdded) {
  // Mixes short number-like texts, empty ones in each position, first bytes 0xFE and 0xFF, and
  // other characters such as a backslash or a plus sign. The last two rows are longer than a block
  // of 4 MiB.
  const std::vector<std::array<std::string, 3>> texts = {
      {"10.0", "2020-05-01T00:00:00Z", ""},
      {"1", "", ""},
      {"", "", ""},
      {"", "2020-05-01T00:00:00Z", "3"},
      {"", "", "0"},
      {"-12.5", "", "0.25"},
      {"0123456789-.:TZ", "Z", "T"},
      {"12.5", "2020-05-01T09:00:00+09:00", ""},
      {"\xFE" "x", "1", ""},
      {"\xFF", "", "TZ:-."},
      {"", "\xFF", "\xFE"},
      {"a\\b", "", "t"},
      {std::string(5000000, '9'), "", "1"},
      {std::string(4200000, 'x'), "1", ""},
  };
  GpxPath path;
  // The second round adds the short texts again after the long ones, so packing has to resume
  // correctly behind them. Point 14 is the first row once more, since 14 % 14 is 0.
  constexpr int kRounds = 2;
  for (int round = 0; round < kRounds; ++round) {
    for (std::size_t i = 0; i < texts.size(); ++i) {
      const std::string_view views[3] = {texts[i][0], texts[i][1], texts[i][2]};
      path.AddTrackPoint(FPOINT{static_cast<double>(i), 0.0}, views);
    }
  }
  ASSERT_EQ(path.TrackPointCount(), kRounds * texts.size());
  for (std::size_t k = 0; k < path.TrackPointCount(); ++k) {
    const std::array<std::string, 3>& want = texts[k % texts.size()];
    // The enumerators index the expected array directly, so they must count from 0 in the order in
    // which AddTrackPoint takes its views: ele, time, speed.
    for (GpxTrackText t : {kGpxEle, kGpxTime, kGpxSpeed}) {
      // A plain comparison keeps the texts out of the failure message; EXPECT_EQ would print
      // millions of characters for the long ones.
      if (path.TrackText(k, t) != want[t]) ADD_FAILURE() << "point " << k << " text " << t;
    }
    EXPECT_EQ(path.trackPositions[k].x, static_cast<double>(k % texts.size()));
  }
  path.DropTrackTexts();
  EXPECT_EQ(path.TrackPointCount(), kRounds * texts.size());
  // Point 0 had a time and the last point an ele of 4,200,000 characters, so the empty results
  // come from the drop.
  EXPECT_EQ(path.TrackText(0, kGpxTime), "");
  EXPECT_EQ(path.TrackText(path.TrackPointCount() - 1, kGpxEle), "");
}

}  // namespace

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "exchange/GpxHandler.h"
#include "exchange/GpxScan.h"
#include "support/GpxSame.h"
#include "util/text/Sax.h"

namespace {

const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
const char kGpxOpen[] =
    "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:vnx=\"http://example.org/vnx\">";

std::string Doc(const std::string& body) { return std::string(kHead) + kGpxOpen + body + "</gpx>\n"; }

const std::string kTrack =
    "<trk><name>T</name><extensions><vnx:Color>255</vnx:Color><vnx:Width>3</vnx:Width></extensions>"
    "<trkseg><trkpt lat=\"35.5\" lon=\"139.25\"><ele>5</ele><time>2020-05-01T03:00:00Z</time></trkpt>"
    "<trkpt lat=\"35.6\" lon=\"139.3\"/></trkseg></trk>";

struct ScanCase {
  const char* what;
  std::string xml;
  GpxScanResult scan;  // what the scanner says
  bool parses;         // what the XML parser says
};

std::vector<ScanCase> ScanCases() {
  const auto R = GpxScanResult::kRead;
  const auto N = GpxScanResult::kNotPlain;
  return {
      {"plain track", Doc(kTrack), R, true},
      {"waypoint with entities, Japanese and blanks in tags",
       Doc("<wpt  lat = '35.1'\tlon=\"139.1\" ><name> A &amp; B &lt;&gt;&quot;&apos; </name><desc>東京タワー</desc>"
           "<cmt>a]b]]c</cmt><ele >1</ele ></wpt>"),
       R, true},
      {"CR LF line ends inside texts", "<?xml version='1.0'?>\r\n<gpx>\r\n<wpt lat=\"1\" lon=\"2\"><desc>a\r\nb\rc</desc></wpt></gpx>\r\n",
       R, true},
      {"attribute values normalised", Doc("<wpt lat=\"\t35.5\r\n\" lon=\" 1&amp;2\"><name>n</name></wpt>"), R, true},
      {"comments, byte-order mark and no declaration", "\xEF\xBB\xBF<!-- c - d -->\n<gpx xmlns:vnx='v'><!-- 東 -->" + kTrack + "</gpx><!-- e -->\n",
       R, true},
      {"standalone and lower-case encoding",
       "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>" + std::string(kGpxOpen) + kTrack + "</gpx>", R, true},
      {"prefixes declared on inner elements and xml:lang",
       Doc("<wpt lat=\"1\" lon=\"2\" xml:lang=\"ja\"><extensions xmlns:q=\"urn:q\"><q:x q:a=\"1\">7</q:x>"
           "<vnx:Color>9</vnx:Color></extensions></wpt>"),
       R, true},
      {"a default namespace taken back", Doc("<wpt lat=\"1\" lon=\"2\" xmlns=\"\"><name>n</name></wpt>"), R, true},
      {"text split by a comment", Doc("<wpt lat=\"1\" lon=\"2\"><name>ab<!-- x -->cd</name></wpt>"), R, true},
      // Left to the parser, which reads them.
      {"document type", std::string(kHead) + "<!DOCTYPE gpx>" + kGpxOpen + kTrack + "</gpx>", N, true},
      {"CDATA", Doc("<wpt lat=\"1\" lon=\"2\"><name><![CDATA[<x>]]></name></wpt>"), N, true},
      {"character reference", Doc("<wpt lat=\"1\" lon=\"2\"><name>&#x41;</name></wpt>"), N, true},
      {"processing instruction", Doc("<?pi data?>" + kTrack), N, true},
      {"Shift_JIS", "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>" + std::string(kGpxOpen) + kTrack + "</gpx>", N, true},
      {"non-ASCII name", Doc("<wpt lat=\"1\" lon=\"2\"><名前>x</名前></wpt>"), N, true},
      {"two attributes of one local name", Doc("<wpt vnx:lat=\"3\" lat=\"1\" lon=\"2\"/>"), N, true},
      // Malformed: the parser refuses them.
      {"mismatched end tag", Doc("<wpt lat=\"1\" lon=\"2\"></wpx>"), N, false},
      {"unbound prefix", Doc("<wpt lat=\"1\" lon=\"2\"><zz:a/></wpt>"), N, false},
      {"duplicate attribute", Doc("<wpt lat=\"1\" lat=\"1\" lon=\"2\"/>"), N, false},
      {"]]> in text", Doc("<wpt lat=\"1\" lon=\"2\"><name>a]]>b</name></wpt>"), N, false},
      {"control character", Doc("<wpt lat=\"1\" lon=\"2\"><name>a\x01</name></wpt>"), N, false},
      {"broken UTF-8", Doc("<wpt lat=\"1\" lon=\"2\"><name>a\xE6\x9D</name></wpt>"), N, false},
      {"overlong UTF-8", Doc("<wpt lat=\"1\" lon=\"2\"><name>\xC0\xAF</name></wpt>"), N, false},
      {"double dash in a comment", Doc("<!-- a -- b -->" + kTrack), N, false},
      {"undefined entity", Doc("<wpt lat=\"1\" lon=\"2\"><name>&nbsp;</name></wpt>"), N, false},
      {"two roots", Doc(kTrack) + "<gpx/>", N, false},
      {"text after the root", Doc(kTrack) + "x", N, false},
      {"cut short", Doc(kTrack).substr(0, 200), N, false},
      {"unquoted attribute", Doc("<wpt lat=1 lon=\"2\"/>"), N, false},
      {"attributes without a blank between", Doc("<wpt lat=\"1\"lon=\"2\"/>"), N, false},
      {"< in an attribute value", Doc("<wpt lat=\"1<\" lon=\"2\"/>"), N, false},
      {"empty file", "", N, false},
      {"declaration not first", "\n" + Doc(kTrack), N, false},
  };
}

TEST(GpxScanTest, ReadsWhatTheParserReadsOrLeavesItToTheParser) {
  for (const ScanCase& c : ScanCases()) {
    SCOPED_TRACE(c.what);
    GpxHandler parsed;
    SAXErrorHandlerImpl errors;
    if (SaxParseText(c.xml, parsed, errors) != c.parses) {
      ADD_FAILURE() << "the parser's answer differs: " << errors.ErrorText();
      continue;
    }
    // Every split of the bytes into pieces reads alike.
    for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(64),
                              std::size_t(1) << 20}) {
      SCOPED_TRACE(chunk);
      GpxHandler scanned;
      EXPECT_EQ(ScanGpxText(c.xml, scanned, chunk), c.scan);
      if (c.scan == GpxScanResult::kRead) EXPECT_TRUE(gpxsame::SameGpx(scanned, parsed));
    }
  }
}

TEST(GpxScanTest, TheFileReadGivesTheParsersResultAndError) {
  const vntest::TempDir dir;
  for (const ScanCase& c : ScanCases()) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.Write("scan.gpx", c.xml);
    GpxHandler parsed, read;
    SAXErrorHandlerImpl parseErrors, readErrors;
    const bool parsedOk = SaxParseFile(path.c_str(), parsed, parseErrors);
    EXPECT_EQ(ReadGpxFile(path.c_str(), read, readErrors), parsedOk);
    EXPECT_EQ(readErrors.ErrorText(), parseErrors.ErrorText());
    if (parsedOk) EXPECT_TRUE(gpxsame::SameGpx(read, parsed));
  }
  GpxHandler none;
  SAXErrorHandlerImpl errors;
  EXPECT_FALSE(ReadGpxFile((dir.Path() + "missing.gpx").c_str(), none, errors));
  EXPECT_TRUE(errors.ErrorText().empty());
}

TEST(GpxScanTest, ResetForgetsAPartRead) {
  GpxHandler h;
  ASSERT_EQ(ScanGpxText(Doc(kTrack + "<wpt lat=\"1\" lon=\"2\"><name>&#65;</name></wpt>"), h), GpxScanResult::kNotPlain);
  ASSERT_EQ(h.Tracks().size(), 1u) << "the scan stopped after the track";
  h.Reset();
  SAXErrorHandlerImpl errors;
  ASSERT_TRUE(SaxParseText(Doc("<wpt lat=\"1\" lon=\"2\"/>"), h, errors));
  EXPECT_TRUE(h.Tracks().empty());
  EXPECT_EQ(h.Waypoints().size(), 1u);
}

}  // namespace

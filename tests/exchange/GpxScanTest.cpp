/*
 * Holds the GPX scanner to the answers of the XML parser. For each document ScanGpxText must
 * either report kRead and fill its handler just as the parser does, or report kNotPlain, which
 * leaves the document to the parser. ReadGpxFile must return the parser's result, contents and
 * error text whichever way a file is read. Two tables of cases drive this, one of whole documents
 * and one of track points, and each is run from memory in several piece sizes and again from a
 * file.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "exchange/GpxHandler.h"
#include "exchange/GpxScan.h"
#include "support/GpxSame.h"
#include "util/text/Sax.h"

namespace {

using vntest::Sj;

// Kept apart from the root tag so that a case can put something between the two, such as a
// document type, or bring a declaration of its own.
const char kHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
// Only the default and vnx namespaces are bound here. A case that uses another prefix has to
// declare it, as the one with q does, or is malformed, as the one with zz is.
const char kGpxOpen[] =
    "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
    "xmlns:vnx=\"http://example.org/vnx\">";

std::string Doc(const std::string& body) { return std::string(kHead) + kGpxOpen + body + "</gpx>\n"; }

// The vnx elements need a root that declares the prefix, so cases that do not use kGpxOpen, like
// the one with a byte-order mark, declare it themselves. The second point has no child elements,
// which covers a point without texts.
const std::string kTrack =
    "<trk><name>T</name><extensions><vnx:Color>255</vnx:Color><vnx:Width>3</vnx:Width></extensions>"
    "<trkseg><trkpt lat=\"35.5\" lon=\"139.25\"><ele>5</ele><time>2020-05-01T03:00:00Z</time></trkpt>"
    "<trkpt lat=\"35.6\" lon=\"139.3\"/></trkseg></trk>";

// A case with kRead must have parses set, because the scanner may not accept what the parser
// refuses. kNotPlain goes with either value.
struct ScanCase {
  const char* what;
  std::string xml;
  GpxScanResult scan;  // what the scanner says
  bool parses;         // what the XML parser says
};

// The scanner gives the same answer, kNotPlain, for XML that is merely unusual and for XML that is
// malformed; the parser then tells them apart. Thus vnx:lat beside lat is well formed, since the
// full names differ, while lat given twice is an error, yet both are kNotPlain. In the case cut
// short, 200 bytes end inside the extensions of the track, before its first point.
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
    // The parser's handler is the yardstick for the scans below, so when its answer is not the
    // expected one the case is reported and left.
    if (SaxParseText(c.xml, parsed, errors) != c.parses) {
      ADD_FAILURE() << "the parser's answer differs: " << errors.ErrorText();
      continue;
    }
    // Every split of the bytes into pieces reads alike.
    for (std::size_t chunk : {std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(7), std::size_t(64),
                              std::size_t(1) << 20}) {
      // Pieces of one byte put a boundary inside every tag, entity and multi-byte character, while
      // 1 << 20 is larger than these documents and hands each over at once.
      SCOPED_TRACE(chunk);
      // A handler keeps what earlier input put into it, so each piece size starts with a new one.
      GpxHandler scanned;
      EXPECT_EQ(ScanGpxText(c.xml, scanned, chunk), c.scan);
      // After kNotPlain the handler may hold the part read before the scan stopped, so there is
      // nothing to compare.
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
    // The cases the scanner leaves alone count here too: a CDATA section must still read
    // successfully and a mismatched end tag must still fail, so the caller need not know which
    // reader did the work.
    EXPECT_EQ(ReadGpxFile(path.c_str(), read, readErrors), parsedOk);
    // Compared for successes as well as failures, so an abandoned scan may not leave a message of
    // its own behind.
    EXPECT_EQ(readErrors.ErrorText(), parseErrors.ErrorText());
    if (parsedOk) EXPECT_TRUE(gpxsame::SameGpx(read, parsed));
  }
  GpxHandler none;
  SAXErrorHandlerImpl errors;
  // A missing file gives false with an empty error text. Callers have to test the return value,
  // since the text alone does not reveal the failure.
  EXPECT_FALSE(ReadGpxFile((dir.Path() + "missing.gpx").c_str(), none, errors));
  EXPECT_TRUE(errors.ErrorText().empty());
}

TEST(GpxScanTest, ResetForgetsAPartRead) {
  GpxHandler h;
  // The character reference stops the scan at the waypoint, when the track before it is already
  // complete in the handler. That leftover is what Reset has to remove before the parser fills the
  // same handler.
  ASSERT_EQ(ScanGpxText(Doc(kTrack + "<wpt lat=\"1\" lon=\"2\"><name>&#65;</name></wpt>"), h), GpxScanResult::kNotPlain);
  ASSERT_EQ(h.Tracks().size(), 1u) << "the scan stopped after the track";
  h.Reset();
  SAXErrorHandlerImpl errors;
  // This document has no track, so any track found afterwards would be left from the scan.
  ASSERT_TRUE(SaxParseText(Doc("<wpt lat=\"1\" lon=\"2\"/>"), h, errors));
  EXPECT_TRUE(h.Tracks().empty());
  EXPECT_EQ(h.Waypoints().size(), 1u);
}

// Counts the trkpt elements whose events reached the handler; the scanner read the others whole.
class TrackPointEvents : public GpxHandler {
 public:
  int startElement(std::string_view uri, std::string_view localName, std::string_view qName,
                   const SAXAttributes& attributes) override {
    // The event is counted and then passed on, so the handler still collects its data and can be
    // compared with the parsed one. The count goes by local name and therefore includes a prefixed
    // g:trkpt.
    if (localName == "trkpt") ++events;
    return GpxHandler::startElement(uri, localName, qName, attributes);
  }
  int events = 0;
};

// The whole flag is tested only for cases with kRead, so it is simply false in those with
// kNotPlain.
struct TrackPointCase {
  const char* what;
  std::string points;  // inside a trkseg
  GpxScanResult scan;
  bool parses;
  bool whole;  // every trkpt read whole (when the bytes come in one piece)
};

// The cases with kRead fall into two groups: points the scanner takes in one step, without a
// startElement event, and points that its general steps pass on as events. Small differences
// decide: a tab between attributes still allows the single step, a tab inside a value does not.
// The trkptx case counts as whole because it contains no trkpt at all, so the count stays at 0.
std::vector<TrackPointCase> TrackPointCases() {
  const auto R = GpxScanResult::kRead;
  const auto N = GpxScanResult::kNotPlain;
  return {
      {"attributes in either order, single quotes, blanks and line ends",
       "<trkpt lon='139.5' lat = \"35.25\"\n><ele>5</ele>\r\n\t<time>2020-05-01T03:00:00Z</time></trkpt>\n"
       "<trkpt\tlat=\"35.5\"\r\nlon=\"139.75\" ><ele>6</ele></trkpt>",
       R, true, true},
      {"lat or lon missing, empty elements", "<trkpt lat=\"1\"/><trkpt lon=\"2\"></trkpt><trkpt/><trkpt />", R, true, true},
      {"speed, a second ele, blanks and tabs around texts",
       "<trkpt lat=\"1\" lon=\"2\"><ele>1</ele><speed> 2.5\t</speed><ele>\n3 \n</ele></trkpt>", R, true, true},
      {"numbers of other forms", "<trkpt lat=\"1e2\" lon=\" -.5\"><ele>abc</ele></trkpt><trkpt lat=\"x\" lon=\"0x10\"/>", R,
       true, true},
      {"texts of bytes that are not plain in CP932", "<trkpt lat=\"1\" lon=\"2\"><ele>a>b\\c~</ele><time>T+9</time></trkpt>",
       R, true, true},
      // Read by the scanner's general steps.
      {"predefined entities", "<trkpt lat=\"1\" lon=\"2\"><ele>1&amp;2</ele></trkpt><trkpt lat=\"&quot;3\" lon=\"4\"/>", R,
       true, false},
      {"Japanese text", "<trkpt lat=\"1\" lon=\"2\"><ele>高い</ele></trkpt>", R, true, false},
      {"CR LF inside a text", "<trkpt lat=\"1\" lon=\"2\"><ele>1\r\n2</ele></trkpt>", R, true, false},
      {"a tab inside a value", "<trkpt lat=\"\t1\" lon=\"2\"/>", R, true, false},
      {"a comment inside", "<trkpt lat=\"1\" lon=\"2\"><!-- c --><ele>1</ele></trkpt>", R, true, false},
      {"other children", "<trkpt lat=\"1\" lon=\"2\"><hdop>1</hdop><extensions><vnx:speed>2</vnx:speed></extensions></trkpt>",
       R, true, false},
      {"an empty child", "<trkpt lat=\"1\" lon=\"2\"><ele/><time>t</time></trkpt>", R, true, false},
      {"blanks inside end tags", "<trkpt lat=\"1\" lon=\"2\"><ele >1</ele ></trkpt ><trkpt lat=\"1\" lon=\"2\"></trkpt\n>", R,
       true, false},
      {"other attributes", "<trkpt lat=\"1\" lon=\"2\" x=\"3\"/><trkpt vnx:lat=\"5\" lon=\"2\"/><trkpt latitude=\"1\"/>", R,
       true, false},
      {"a prefixed element", "<g:trkpt xmlns:g=\"http://www.topografix.com/GPX/1/1\" lat=\"1\" lon=\"2\"/>", R, true, false},
      {"] in a text", "<trkpt lat=\"1\" lon=\"2\"><ele>a]b</ele></trkpt>", R, true, false},
      {"text between the children", "<trkpt lat=\"1\" lon=\"2\"><ele>1</ele>x</trkpt>", R, true, false},
      {"a track point among the extensions", "<extensions><trkpt lat=\"1\" lon=\"2\"/></extensions><trkpt lat=\"3\" lon=\"4\"/>",
       R, true, false},
      {"a trkpt inside a trkpt", "<trkpt lat=\"1\" lon=\"2\"><trkpt lat=\"3\" lon=\"4\"/></trkpt>", R, true, false},
      {"a longer name", "<trkptx lat=\"1\" lon=\"2\"/>", R, true, true},
      // Left to the XML parser.
      {"CDATA", "<trkpt lat=\"1\" lon=\"2\"><ele><![CDATA[5]]></ele></trkpt>", N, true, false},
      {"character reference", "<trkpt lat=\"1&#46;5\" lon=\"2\"/>", N, true, false},
      // Malformed: the parser refuses them.
      {"duplicate attribute", "<trkpt lat=\"1\" lat=\"2\" lon=\"3\"/>", N, false, false},
      {"]]> in a text", "<trkpt lat=\"1\" lon=\"2\"><ele>a]]>b</ele></trkpt>", N, false, false},
      {"no blank between attributes", "<trkpt lat=\"1\"lon=\"2\"/>", N, false, false},
      {"mismatched child", "<trkpt lat=\"1\" lon=\"2\"><ele>1</time></trkpt>", N, false, false},
      {"unclosed", "<trkpt lat=\"1\" lon=\"2\"><ele>1</ele>", N, false, false},
      {"control character", "<trkpt lat=\"1\" lon=\"2\"><ele>1\x01</ele></trkpt>", N, false, false},
      {"< in a value", "<trkpt lat=\"1<\" lon=\"2\"/>", N, false, false},
      {"unquoted value", "<trkpt lat=1 lon=\"2\"/>", N, false, false},
  };
}

// Supplies the closing tags after the points, so a trkpt left open meets the end tag of trkseg and
// the document is malformed.
std::string TrackDoc(const std::string& points) { return Doc("<trk><name>T</name><trkseg>" + points + "</trkseg></trk>"); }

// Checks two things: that the contents match the parser's for every piece size, and that the
// single-step reading is used exactly where the table says.
TEST(GpxScanTest, PlainTrackPointsAreReadWholeAsTheParserReadsThem) {
  for (const TrackPointCase& c : TrackPointCases()) {
    SCOPED_TRACE(c.what);
    const std::string xml = TrackDoc(c.points);
    GpxHandler parsed;
    SAXErrorHandlerImpl errors;
    if (SaxParseText(xml, parsed, errors) != c.parses) {
      ADD_FAILURE() << "the parser's answer differs: " << errors.ErrorText();
      continue;
    }
    for (std::size_t chunk : {std::size_t(1), std::size_t(5), std::size_t(64), std::size_t(1) << 20}) {
      SCOPED_TRACE(chunk);
      TrackPointEvents scanned;
      EXPECT_EQ(ScanGpxText(xml, scanned, chunk), c.scan);
      if (c.scan == GpxScanResult::kRead) EXPECT_TRUE(gpxsame::SameGpx(scanned, parsed));
      // Only the largest piece size exceeds these documents, and only then is the flag meaningful,
      // as a point cut by a boundary may take the general steps. A false flag demands at least one
      // event, not one for each point: with a trkpt among the extensions and another after them,
      // one event is enough.
      if (chunk > xml.size() && c.scan == GpxScanResult::kRead) EXPECT_EQ(scanned.events == 0, c.whole);
    }
  }
}

// Byte-order marks, declarations of other encodings and UTF-16 go to the parser from the file as well.
TEST(GpxScanTest, TrackPointFilesReadAsTheParserReadsThem) {
  const vntest::TempDir dir;
  std::vector<std::pair<std::string, std::string>> files;
  for (const TrackPointCase& c : TrackPointCases()) files.emplace_back(c.what, TrackDoc(c.points));
  const std::string plain = "<trkpt lat=\"35.5\" lon=\"139.5\"><ele>5</ele><time>2020-05-01T03:00:00Z</time></trkpt>";
  files.emplace_back("byte-order mark", "\xEF\xBB\xBF" + TrackDoc(plain));
  std::string sjis = TrackDoc("<trkpt lat=\"1\" lon=\"2\"><ele>" + Sj("高い") + "</ele></trkpt>");
  // The text was inserted as CP932 bytes into a document declared as UTF-8, so the declaration
  // must change to match. The first "UTF-8" found is the one in the XML declaration, and the 5 is
  // its length.
  sjis.replace(sjis.find("UTF-8"), 5, "Shift_JIS");
  files.emplace_back("CP932", sjis);
  // The two bytes are the little-endian byte-order mark. Adding a zero byte after each character
  // below gives valid UTF-16 only because the text is pure ASCII.
  std::string utf16 = "\xFF\xFE";
  for (const char c : std::string("<?xml version=\"1.0\" encoding=\"UTF-16\"?>") + kGpxOpen + "<trk><trkseg>" + plain +
                          "</trkseg></trk></gpx>") {
    utf16 += c;
    utf16 += '\0';
  }
  files.emplace_back("UTF-16", utf16);
  for (const auto& [what, xml] : files) {
    SCOPED_TRACE(what);
    const std::string path = dir.Write("track.gpx", xml);
    GpxHandler parsed, read;
    SAXErrorHandlerImpl parseErrors, readErrors;
    const bool parsedOk = SaxParseFile(path.c_str(), parsed, parseErrors);
    EXPECT_EQ(ReadGpxFile(path.c_str(), read, readErrors), parsedOk);
    EXPECT_EQ(readErrors.ErrorText(), parseErrors.ErrorText());
    if (parsedOk) EXPECT_TRUE(gpxsame::SameGpx(read, parsed));
    // For these two encodings agreement is not enough: if both readers failed alike, the
    // comparisons above would still pass. They must therefore parse and yield exactly one track
    // with one point.
    if (what != std::string("CP932") && what != std::string("UTF-16")) continue;
    ASSERT_TRUE(parsedOk) << parseErrors.ErrorText();
    ASSERT_EQ(read.Tracks().size(), 1u);
    EXPECT_EQ(read.Tracks()[0].TrackPointCount(), 1u);
  }
}

}  // namespace

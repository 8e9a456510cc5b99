/*
 * Drives the SAX parser through its file and text entry points and compares what the content
 * handler received, event by event, with an expected list. A recording handler turns callbacks
 * into strings, so the order, names, namespaces and line numbers of a whole parse are checked with
 * one vector comparison. An error handler collects the message of a failed parse, in Shift_JIS
 * with a line and column; after a missing file or a stop asked for by the handler it stays empty.
 * Further tests check the number and text converters declared beside the parser.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "util/text/Sax.h"

namespace {

using Events = std::vector<std::string>;

// Writes every event as one line of text.
class RecordingHandler : public SAXContentHandlerImpl {
 public:
  Events events;
  // Set by putDocumentLocator, which has to be called before the first startElement, because that
  // method reads the line number through this pointer without a null check.
  const SAXLocator* locator = nullptr;
  // Elements are numbered from 0 in document order, so the default -1 matches none and the parse
  // runs to its end.
  int stopAtElement = -1;  // the start of the element with this number answers "stop"

  int putDocumentLocator(const SAXLocator& l) override {
    locator = &l;
    return 0;
  }
  int startDocument() override { return Add("startDocument"); }
  int endDocument() override { return Add("endDocument"); }
  int startPrefixMapping(std::string_view prefix, std::string_view uri) override {
    return Add("ns " + std::string(prefix) + "=" + std::string(uri));
  }
  int endPrefixMapping(std::string_view prefix) override { return Add("/ns " + std::string(prefix)); }
  int startElement(std::string_view uri, std::string_view local, std::string_view qName,
                   const SAXAttributes& atts) override {
    std::string e = "<" + std::string(qName) + " local=" + std::string(local) + " uri=" + std::string(uri);
    for (int i = 0; i < atts.getLength(); ++i) {
      e += " " + std::string(atts.getQName(i)) + "(" + std::string(atts.getLocalName(i)) + "," +
           std::string(atts.getURI(i)) + ")=" + std::string(atts.getValue(i));
    }
    // The line is taken while the event is being delivered, so "@2" is the position the parser
    // reports at that moment.
    e += " @" + std::to_string(locator->getLineNumber());
    Add(e);
    // The event is already recorded at this point, so the element that stops the parse is still
    // the last entry in the list. The counter moves on after the comparison, which makes the first
    // element number 0.
    return elements++ == stopAtElement ? 1 : 0;
  }
  int endElement(std::string_view, std::string_view, std::string_view qName) override {
    return Add("</" + std::string(qName));
  }
  int characters(std::string_view chars) override { return Add("text " + std::string(chars)); }
  int processingInstruction(std::string_view target, std::string_view data) override {
    return Add("pi " + std::string(target) + " " + std::string(data));
  }
  int skippedEntity(std::string_view name) override { return Add("skipped " + std::string(name)); }

 private:
  // Returns 0, the answer that lets the parse go on, so callbacks can pass it straight back.
  // startElement ignores it because it has its own answer to give.
  int Add(std::string e) {
    events.push_back(std::move(e));
    return 0;
  }
  int elements = 0;
};

TEST(SaxTest, TruncatedDocumentGivesLineAndColumn) {
  RecordingHandler content;
  SAXErrorHandlerImpl errors;
  std::string path = vn::FromNativePath(vntest::TestDataPath("xml/truncated.xml"));
  EXPECT_FALSE(SaxParseFile(path.c_str(), content, errors));
  EXPECT_EQ(errors.ErrorText(), std::string("行 3、列 7 で解析エラー\n\n"_sj) + "要素がないか、要素の途中でファイルが終わっています。"_sj)
      << "the parser's words in Japanese";
  EXPECT_EQ(content.events.back(), "<a local=a uri= @3");  // nothing after the error, no endDocument
}

TEST(SaxTest, ColumnsCountCharacters) {
  RecordingHandler content;
  SAXErrorHandlerImpl errors;
  // "<r>" takes columns 1 to 3, the two kanji 4 and 5, "</r>" 6 to 9, so the stray x is in column
  // 10. Counted in bytes, with three for each kanji, it would be column 14.
  EXPECT_FALSE(SaxParseText("<r>\xE6\x97\xA5\xE6\x9C\xAC</r>x", content, errors));
  EXPECT_EQ(errors.ErrorText(), std::string("行 1、列 10 で解析エラー\n\n"_sj) + "最上位の要素の後に余分なデータがあります。"_sj);
}

TEST(SaxTest, DeliversEventsWithNamesAndJoinedText) {
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<?app go?>"
      "<Dataset xmlns=\"urn:d\" xmlns:gml=\"http://www.opengis.net/gml\" gml:id=\"K1\" a=\"x &amp; y\">"
      "<gml:pos>35.1 <!-- note -->139.2<![CDATA[ <raw> ]]>&lt;&#x65E5;</gml:pos>"
      "<e/>"
      "</Dataset>";
  RecordingHandler content;
  SAXErrorHandlerImpl errors;
  // The error text is Shift_JIS, so it is converted to be readable in the UTF-8 test output.
  ASSERT_TRUE(SaxParseText(xml, content, errors)) << vn::SjisToUtf8(errors.ErrorText());
  // The XML declaration gives no event, and the xmlns attributes show up as "ns" lines instead of
  // attributes. The default namespace reaches the unprefixed e but not the unprefixed attribute a,
  // whose URI stays empty. Mappings end in the reverse of the order in which they began.
  EXPECT_EQ(content.events, (Events{
                                "startDocument",
                                "pi app go",
                                "ns =urn:d",
                                "ns gml=http://www.opengis.net/gml",
                                "<Dataset local=Dataset uri=urn:d gml:id(id,http://www.opengis.net/gml)=K1 a(a,)=x & y @2",
                                "<gml:pos local=pos uri=http://www.opengis.net/gml @2",
                                "text 35.1 139.2 <raw> <\xE6\x97\xA5",
                                "</gml:pos",
                                "<e local=e uri=urn:d @2",
                                "</e",
                                "</Dataset",
                                "/ns gml",
                                "/ns ",
                                "endDocument",
                            }));
  EXPECT_TRUE(errors.ErrorText().empty());
}

TEST(SaxTest, LongTextAcrossFileChunksArrivesInOneCall) {
  std::string text;
  for (int i = 0; i < 300000; ++i) text += "1.5 2.5\n";  // 2,400,000 bytes, several read pieces
  vntest::TempDir dir;
  std::string path = dir.Write("long.xml", "<posList>" + text + "</posList>");
  RecordingHandler content;
  SAXErrorHandlerImpl errors;
  ASSERT_TRUE(SaxParseFile(vn::FromNativePath(path).c_str(), content, errors));
  // Start of document, start tag, text, end tag and end of document: a text delivered in two calls
  // would make six.
  ASSERT_EQ(content.events.size(), 5u);
  EXPECT_EQ(content.events[2], "text " + text);
}

// One token (here a start tag) longer than a read piece is taken whole, from a file or a text; one beyond
// the bound is refused with a parse error at its start instead of being scanned again and again.
TEST(SaxTest, LongTokensAcrossPiecesAndTheTokenBound) {
  vntest::TempDir dir;
  // 3 MiB in a single attribute value, with a second attribute after it to show that scanning
  // resumes at the right place.
  const std::string value(3 << 20, 'v');
  const std::string xml = "<r>\n<e a=\"" + value + "\" b=\"2\"/></r>";
  const std::string path = vn::FromNativePath(dir.Write("long.xml", xml));
  for (bool file : {true, false}) {
    RecordingHandler content;
    SAXErrorHandlerImpl errors;
    ASSERT_TRUE(file ? SaxParseFile(path.c_str(), content, errors) : SaxParseText(xml, content, errors));
    // The line break after <r> is a text event of its own, so the events are startDocument, <r,
    // text, <e, </e, </r and endDocument, and the long tag has index 3.
    ASSERT_EQ(content.events.size(), 7u);
    EXPECT_EQ(content.events[3], "<e local=e uri= a(a,)=" + value + " b(b,)=2 @2");
  }

  const std::string huge = "<r>\n<e a=\"" + std::string(20 << 20, 'v') + "\"/></r>";
  RecordingHandler content;
  SAXErrorHandlerImpl errors;
  EXPECT_FALSE(SaxParseText(huge, content, errors));
  EXPECT_EQ(errors.ErrorText(), std::string("行 2、列 1 で解析エラー\n\n"_sj) + "タグまたはコメントが長すぎます。"_sj);
  // The line break before the refused tag had been read but not yet delivered, so no text event
  // follows <r.
  EXPECT_EQ(content.events.back(), "<r local=r uri= @1");
}

TEST(SaxTest, HandlerCanStopTheParse) {
  RecordingHandler content;
  // Number 1 is s, the second element. The pending text "a" is delivered before its start, and
  // nothing comes after it, not even the end tags or endDocument.
  content.stopAtElement = 1;
  SAXErrorHandlerImpl errors;
  EXPECT_FALSE(SaxParseText("<r>a<s>b</s><t/></r>", content, errors));
  EXPECT_EQ(content.events, (Events{"startDocument", "<r local=r uri= @1", "text a", "<s local=s uri= @1"}));
  // A stop by the handler returns false like a parse error; the empty error text is what tells the
  // two apart.
  EXPECT_TRUE(errors.ErrorText().empty());
}

TEST(SaxTest, EntityDeclarationsAreRefusedAndNothingExternalIsRead) {
  for (const char* name : {"xml/entity-bomb.xml", "xml/external-entity.xml"}) {
    RecordingHandler content;
    SAXErrorHandlerImpl errors;
    std::string path = vn::FromNativePath(vntest::TestDataPath(name));
    EXPECT_FALSE(SaxParseFile(path.c_str(), content, errors)) << name;
    EXPECT_EQ(content.events, (Events{"startDocument"})) << name;  // no element, no expanded text
    EXPECT_NE(errors.ErrorText().find("実体の宣言は使用できません。"_sj), std::string::npos) << name;
    EXPECT_EQ(errors.ErrorText().rfind("行 3、"_sj, 0), 0u) << name;
  }

  // A DTD named from outside is not fetched; its entities are skipped.
  RecordingHandler content;
  SAXErrorHandlerImpl errors;
  // The parse succeeds although y is declared nowhere in the text: with an outside DTD named, the
  // reference is reported through skippedEntity instead of being an error.
  ASSERT_TRUE(SaxParseText("<!DOCTYPE r SYSTEM \"http://127.0.0.1:9/r.dtd\"><r>&y;</r>", content, errors));
  EXPECT_EQ(content.events,
            (Events{"startDocument", "<r local=r uri= @1", "skipped y", "</r", "endDocument"}));
}

TEST(SaxTest, MissingFileFailsWithoutErrorText) {
  RecordingHandler content;
  SAXErrorHandlerImpl errors;
  EXPECT_FALSE(SaxParseFile("/nonexistent/none.xml", content, errors));
  EXPECT_TRUE(errors.ErrorText().empty());
  // Not even startDocument is sent when the file cannot be opened.
  EXPECT_TRUE(content.events.empty());
}

TEST(SaxTest, AttributeLookups) {
  struct Handler : SAXContentHandlerImpl {
    std::string byQName, byLocal;
    // Holds the answer of a lookup that must fail. It starts as true, so the final false also
    // proves that startElement ran.
    bool missing = true;
    int startElement(std::string_view, std::string_view, std::string_view, const SAXAttributes& a) override {
      std::string_view v;
      // Lookup by qualified name needs the prefix as written, while the local name "href" finds
      // x:href whatever its prefix. The values are copied into strings so that they can be checked
      // after the parse has ended.
      if (a.getValueFromQName("gml:id", v)) byQName = v;
      if (a.getValueFromLocalName("href", v)) byLocal = v;
      missing = a.getValueFromQName("nothere", v);
      return 0;
    }
  } content;
  SAXErrorHandlerImpl errors;
  ASSERT_TRUE(SaxParseText(
      "<r xmlns:gml=\"g\" xmlns:x=\"l\" gml:id=\"A1\" x:href=\"b.png\"/>", content, errors));
  EXPECT_EQ(content.byQName, "A1");
  EXPECT_EQ(content.byLocal, "b.png");
  EXPECT_FALSE(content.missing);
}

// The decimal fast path and strtod's own forms give strtod's value bit for bit.
TEST(SaxTest, WideToDoubleIsStrtod) {
  // Signed zeros, subnormals, overflow, hexadecimal, infinity and texts without a number.
  // 9007199254740993 is 2^53 + 1, halfway between two doubles, and the last entry is exactly 1 +
  // 2^-53, also a tie; both must round to the even neighbour.
  const char* const texts[] = {
      "35.6000000", " \t\n-139.7", "+0.1", "-0", ".5", "5.", ".", "-", "", "abc", "1e", "1e+",
      "2.2250738585072011e-308", "4.9e-324", "1e-400", "1.7976931348623157e308", "1e400", "-1e400",
      "0x1p4", "-0X10", "inf", "-Infinity", "nan", "123456789012345678901234567890", "0.1e-5x",
      "9007199254740993", "1.00000000000000011102230246251565404236316680908203125",
  };
  for (const char* text : texts) {
    const double want = std::strtod(text, nullptr);
    const double got = WideToDouble(text);
    // NaN has many bit patterns, so only its kind is compared. Other values are compared as bytes,
    // because == would accept 0 for -0.
    if (std::isnan(want)) {
      EXPECT_TRUE(std::isnan(got)) << text;
    } else {
      EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0) << text << ": " << got << " for " << want;
    }
  }
}

TEST(SaxTest, Converters) {
  EXPECT_EQ(WideToInt(" -12abc"), -12);
  // The view has length 0, so the digits behind it must not be read.
  EXPECT_EQ(WideToInt(std::string_view(" -12abc", 0)), 0);
  EXPECT_EQ(WideToInt("abc"), 0);
  EXPECT_EQ(WideToInt(std::string(98, ' ') + "12"), 1);  // only the first 99 characters are read
  // A value too large for int ends at the largest int instead of wrapping.
  EXPECT_EQ(WideToInt("99999999999"), 2147483647);
  EXPECT_DOUBLE_EQ(WideToDouble("3.5E2"), 350);
  EXPECT_DOUBLE_EQ(WideToDouble(" 139.25</"), 139.25);
  EXPECT_DOUBLE_EQ(WideToDouble(std::string(98, ' ') + "12"), 1);

  std::string out = "old";
  WideToAnsi("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E", out);
  EXPECT_EQ(out, std::string("日本語"_sj));
  // The four bytes of this one character give a single question mark, and the earlier content of
  // out is replaced, not appended to.
  WideToAnsi("\xF0\x9F\x98\x80!", out);  // no CP932 form
  EXPECT_EQ(out, "?!");
  WideToAnsi("", out);
  EXPECT_EQ(out, "");
}

}  // namespace

TEST(SaxTest, ShiftJisDocumentsArriveAsUtf8) {
  const char* encodings[] = {"Shift_JIS", "shift_jis", "Windows-31J", "CP932"};
  for (const char* enc : encodings) {
    // The second byte of 表 in Shift_JIS is 0x5C, the ASCII backslash, and the half-width ｱ is a
    // single byte, so the decoder has to tell one-byte from two-byte characters.
    std::string xml = std::string("<?xml version=\"1.0\" encoding=\"") + enc + "\"?><a n=\"" + "表示"_sj +
                      "\">" + "ｱ地図～"_sj + "</a>";
    RecordingHandler content;
    SAXErrorHandlerImpl errors;
    ASSERT_TRUE(SaxParseText(xml, content, errors)) << enc << " " << vn::SjisToUtf8(errors.ErrorText());
    ASSERT_GE(content.events.size(), 3u);
    EXPECT_EQ(content.events[1], "<a local=a uri= n(n,)=表示 @1") << enc;
    EXPECT_EQ(content.events[2], "text ｱ地図～") << enc;
  }
  RecordingHandler content;
  SAXErrorHandlerImpl errors;
  // An encoding name the parser does not support fails the parse instead of being read as some
  // other encoding.
  EXPECT_FALSE(SaxParseText("<?xml version=\"1.0\" encoding=\"EBCDIC-JP\"?><a/>", content, errors));
}

/*
 * Feeds small coordinate texts to the parsers and compares the callbacks, written down as strings,
 * with the expected list, so one comparison covers both order and values. ReadFile or ReadStream
 * comes first and sets the kind from the opening lines; Parse then delivers the contents. CallLog
 * sits on the base parser and sees what single lines turn into, while ItemLog sits on
 * OrvGenParser2 and sees whole points, lines and polygons. The last tests go the other way and
 * check the text that WriteGenerateLine produces.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "OrvTestUtil.h"
#include "TestSupport.h"
#include "orvlib/OrvGenParser.h"
#include "orvlib/OrvLayer.h"
#include "platform/files/AtomicFile.h"

using namespace orvlib;

namespace {

// Writes every callback as a short text.
class CallLog : public OrvGenParser {
 public:
  void OnEmptyEnd() override { calls.push_back("empty-end"); }
  void OnItemEnd() override { calls.push_back("end"); }
  void OnLineItem(std::int32_t id) override { calls.push_back("item " + std::to_string(id)); }
  void OnVertex(double x, double y) override { calls.push_back("v " + Num(x) + " " + Num(y)); }
  void OnPointItem(std::int32_t id, double x, double y) override {
    calls.push_back("p " + std::to_string(id) + " " + Num(x) + " " + Num(y));
  }
  bool OnFileEnd() override {
    calls.push_back("eof");
    return true;
  }
  // With %g values read as short text, such as 139.5 or -0.25, but only six significant digits are
  // kept, so expected strings must not rely on finer differences.
  static std::string Num(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
  }
  std::vector<std::string> calls;
};

// Records the assembled items.
class ItemLog : public OrvGenParser2 {
 public:
  // Logs the kind as its number: 0 points, 1 lines, 2 polygons, 3 unknown. Returning false for an
  // unknown kind is what makes Parse stop and report kRefused.
  bool BeginLayer() override {
    items.push_back("begin " + std::to_string(kind));
    return kind != kGenUnknown;
  }
  void AddPointItem(std::int32_t id, double x, double y) override {
    items.push_back("point " + std::to_string(id) + " " + CallLog::Num(x) + " " + CallLog::Num(y));
  }
  // All rings share one vertex list, and each entry of ends is the vertex count up to the end of
  // that ring. Ends 5 and 9 mean vertices 0 to 4 and 5 to 8.
  void AddPolygonItem(std::int32_t id, const std::vector<OrvPoint>& v, const std::vector<std::int32_t>& ends,
                      double lx, double ly) override {
    std::string s = "polygon " + std::to_string(id) + " label " + CallLog::Num(lx) + " " + CallLog::Num(ly) +
                    " vertices " + std::to_string(v.size()) + " ends";
    for (std::int32_t e : ends) s += " " + std::to_string(e);
    items.push_back(s);
  }
  void AddLineItem(std::int32_t id, const std::vector<OrvPoint>& v) override {
    std::string s = "line " + std::to_string(id);
    for (const OrvPoint& p : v) s += " (" + CallLog::Num(p.x) + "," + CallLog::Num(p.y) + ")";
    items.push_back(s);
  }
  void EndLayer() override { items.push_back("end-layer"); }
  std::vector<std::string> items;
};

// The stream reads straight from the string's memory, so text has to stay alive until Parse is
// done. Casting const away is harmless as the mode is read-only.
template <class P>
bool ParseText(P& parser, const std::string& text) {
  // fmemopen refuses an empty buffer; an empty file reads the same as one byte of NUL.
  FILE* f = text.empty() ? fmemopen(const_cast<char*>("\0"), 1, "rb")
                         : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
  if (!parser.ReadStream(f)) return false;
  return parser.Parse();
}

}  // namespace

TEST(OrvGenParser, KindComesFromTheFirstTwoLines) {
  struct Case {
    const char* text;
    GenKind kind;
  };
  const Case cases[] = {
      {"101\n139.5 35.2\nEND\nEND\n", kGenLines},
      {"1 139.5 35.2\n139.5 35.2\nEND\n", kGenPolygons},
      {"1 139.5 35.2\n2 139.6 35.3\nEND\n", kGenPoints},
      {"1 139.5 35.2\nEND\n", kGenPoints},  // second line of 1 token
      {"1 139.5 35.2\n", kGenPoints},       // no second line
      {"1 139.5 35.2\n\n2 1 1\n", kGenPoints},
      {"# comment\n101\n139.5 35.2\n", kGenUnknown},  // a comment first: no tokens on line 1
      {"139.5 35.2\n", kGenUnknown},
      {"", kGenUnknown},
  };
  for (const Case& c : cases) {
    CallLog log;
    const std::string text = c.text;
    FILE* f = text.empty() ? fmemopen(const_cast<char*>("\0"), 1, "rb")
                           : fmemopen(const_cast<char*>(text.data()), text.size(), "rb");
    ASSERT_TRUE(log.ReadStream(f)) << c.text;
    EXPECT_EQ(log.kind, c.kind) << c.text;
    // An unknown kind is no read error: the parser is still ready, and refusing it is left to
    // Parse.
    EXPECT_EQ(log.status, OrvGenParser::kReady);
  }
}

TEST(OrvGenParser, TokensAndDispatch) {
  CallLog log;
  // The number of tokens picks the callback: one is an item, two a vertex, three or more a point.
  // The 0x1A byte is a literal of its own because a hex escape would otherwise swallow the digits
  // of 999.
  const std::string text =
      "101\r\n"
      "101,139.5,35.2\r\n"                 // three tokens by single commas
      "  102  \t139.5, ,35.2 # comment\n"  // runs of separators count as one
      "1 2 3 4 5\n"                        // more than three: the rest is ignored
      "12.5\n"                             // an id reads its leading digits
      "1e2 -2.5E-1\n"
      "3,5\n"                              // a decimal comma separates
      "#only a comment\n"
      "   \t\n"
      " , ,\n"
      "END\n"
      "end\n"
      "  END\n"  // indented: an item with id 0
      "Exit\n"   // anything starting with E is an END line
      "\x1a"
      "999\n";  // after 0x1A nothing is read
  ASSERT_TRUE(ParseText(log, text));
  // The first END closes item 12 and the second finds nothing open, hence "empty-end". The
  // indented END opens item 0, which "Exit" then closes. The end of the file is still reported
  // after 0x1A.
  const std::vector<std::string> expected = {
      "item 101",   "p 101 139.5 35.2", "p 102 139.5 35.2", "p 1 2 3", "item 12", "v 100 -0.25",
      "v 3 5",      "end",              "empty-end",        "item 0",  "end",     "eof",
  };
  EXPECT_EQ(log.calls, expected);
}

TEST(OrvGenParser, LongLinesAreReadIn511CharacterParts) {
  CallLog log;
  // 509 blanks plus "7 " fill one read exactly. Read in one piece, the line would have three
  // tokens and give a point instead of an item and a vertex.
  std::string text(509, ' ');
  text += "7 8 9\n";  // the read ends after "7 " (511 characters), "8 9" is the next read
  ASSERT_TRUE(ParseText(log, text));
  EXPECT_EQ(log.calls, (std::vector<std::string>{"item 7", "v 8 9", "eof"}));
}

TEST(OrvGenParser, PointFilesEndWithEmptyEnds) {
  ItemLog log;
  // The layer must be closed once, although the END line is followed by the end of the file.
  ASSERT_TRUE(ParseText(log, "1 139.5 35.2\n2 139.6 35.3\nEND\n"));
  EXPECT_EQ(log.items,
            (std::vector<std::string>{"begin 0", "point 1 139.5 35.2", "point 2 139.6 35.3", "end-layer"}));
}

TEST(OrvGenParser, LinesAreHandedOnAtTheirEnd) {
  ItemLog log;
  // The second line starts at (2,2), which shows that the collected vertices are cleared once a
  // line is handed on.
  ASSERT_TRUE(ParseText(log, "5\n0 0\n1 1\nEND\n6\n2 2\n3 3\n4 4\nEND\nEND\n"));
  EXPECT_EQ(log.items, (std::vector<std::string>{"begin 1", "line 5 (0,0) (1,1)", "line 6 (2,2) (3,3) (4,4)",
                                                 "end-layer"}));
}

TEST(OrvGenParser, PolygonsCollectTheirRingsUntilTheNextPolygon) {
  ItemLog log;
  // In a polygon file a line of three tokens gives the id and the label position. The one-token
  // line after the first ring adds a second ring to polygon 1, so 5 + 4 = 9 vertices arrive
  // together. Polygon 2 has no successor and is handed on at the end.
  const std::string text =
      "1 5 5\n0 0\n0 10\n10 10\n10 0\n0 0\nEND\n"
      "-99999\n2 2\n4 2\n4 4\n2 2\nEND\n"
      "2 50 50\n40 40\n40 60\n60 60\n40 40\nEND\nEND\n";
  ASSERT_TRUE(ParseText(log, text));
  EXPECT_EQ(log.items, (std::vector<std::string>{"begin 2", "polygon 1 label 5 5 vertices 9 ends 5 9",
                                                 "polygon 2 label 50 50 vertices 4 ends 4", "end-layer"}));
}

TEST(OrvGenParser, OpenFailuresAndRefusals) {
  vntest::TempDir dir;
  ItemLog missing;
  EXPECT_FALSE(missing.ReadFile((dir.Path() + "none.gen").c_str()));
  EXPECT_EQ(missing.status, OrvGenParser::kCannotOpen);
  EXPECT_FALSE(missing.Parse());

  const std::string path = dir.Write("unknown.gen", "# header\n1 2\n");
  ItemLog refused;
  ASSERT_TRUE(refused.ReadFile(path.c_str()));
  EXPECT_EQ(refused.kind, kGenUnknown);
  EXPECT_FALSE(refused.Parse());
  EXPECT_EQ(refused.status, OrvGenParser::kRefused);
  // After the refusal nothing else is called, not even EndLayer, so BeginLayer must not leave work
  // that only EndLayer would finish.
  EXPECT_EQ(refused.items, std::vector<std::string>{"begin 3"});

  // A file name in CP932 opens through its on-disk UTF-8 name.
  const std::string named = dir.Write("海岸線.gen", "1 1 1\nEND\n");
  ItemLog points;
  ASSERT_TRUE(points.ReadFile((dir.Path() + vntest::Sj("海岸線.gen").c_str()).c_str())) << named;
  ASSERT_TRUE(points.Parse());
  EXPECT_EQ(points.items, (std::vector<std::string>{"begin 0", "point 1 1 1", "end-layer"}));
}

TEST(OrvGenParser, WriteGenerateLineFormat) {
  OrvLineLayer layer;
  OrvMapLine* line = orvtest::MakeLine(layer, {{1, 2}, {3, 4}});
  OrvMapLine* empty = layer.NewFeature(0);
  vntest::MemoryStream out;
  ASSERT_TRUE(WriteGenerateLine(out.File(), 7, *line));
  // Success is returned for a line without vertices too, so a true result does not mean that an
  // item was written.
  ASSERT_TRUE(WriteGenerateLine(out.File(), 8, *empty));  // writes nothing
  EXPECT_EQ(out.Text(),
            "         7\r\n"
            "        1.00000000000000e+00        2.00000000000000e+00\r\n"
            "        3.00000000000000e+00        4.00000000000000e+00\r\n"
            "END\r\n");
}

TEST(OrvGenParser, WrittenFilesReadBackAndWriteErrorsAreErrors) {
  OrvLineLayer layer;
  OrvMapLine* a = orvtest::MakeLine(layer, {{139.123456789012345, 35.5}, {-1e-300, 1e300}});
  OrvMapLine* b = orvtest::MakeLine(layer, {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}});
  vntest::TempDir dir;
  const std::string path = dir.Path() + "lines.gen";
  {
    // The block ends the writer's life before the file is read back, and Commit has to succeed
    // first.
    vn::AtomicFileWriter writer(path.c_str());
    ASSERT_NE(writer.File(), nullptr);
    ASSERT_TRUE(WriteGenerateLine(writer.File(), 1, *a));
    ASSERT_TRUE(WriteGenerateLine(writer.File(), 2, *b));
    // WriteGenerateLine ends each item but not the file; the caller adds the closing END after the
    // last item.
    ASSERT_EQ(std::fputs("END\r\n", writer.File()) >= 0, true);
    ASSERT_TRUE(writer.Commit());
  }
  ItemLog log;
  ASSERT_TRUE(log.ReadFile(path.c_str()));
  ASSERT_TRUE(log.Parse());
  ASSERT_EQ(log.items.size(), 4u);
  EXPECT_EQ(log.items[0], "begin 1");
  EXPECT_EQ(log.items[2], "line 2 (0.1,0.2) (0.3,0.4) (0.5,0.6)");

  FILE* full = std::fopen("/dev/full", "wb");
  // Skipping returns from the test at this point, but the read-back checks above have already run.
  if (!full) GTEST_SKIP() << "no /dev/full";
  // Without a buffer each write reaches the device and fails at once. With one, this short text
  // could sit in memory and the error would show up only at fclose.
  std::setvbuf(full, nullptr, _IONBF, 0);
  EXPECT_FALSE(WriteGenerateLine(full, 1, *a));
  std::fclose(full);
}

// Reading DXF drawings: entities, tables, the files refused, the messages and the text encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DxfTestUtil.h"
#include "TestSupport.h"
#include "formats/dxf/Dxf.h"

using dxftest::Entities;
using dxftest::Pairs;
using dxftest::ReadText;

namespace {

// The texts of the boxes in the order they were shown, so that one comparison checks their number,
// wording and order.
std::vector<std::string> Texts(const vntest::ScopedMessageBoxes& boxes) {
  std::vector<std::string> out;
  for (const auto& b : boxes.Boxes()) out.push_back(b.text);
  return out;
}

// A line from (0, 0) to (1, 1) on a layer named "0". Its text is a run of code and value pairs and
// gets its section from Entities or Pairs.
const std::string kLine00To11 = "0 LINE 8 0 10 0 20 0 11 1 21 1";

}  // namespace

TEST(DxfRead, RefusedFilesAndTheirMessages) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> messages;
  };
  // Each of these faults ends the whole read, while a message is not certain: the POLYLINE with 66
  // = 0 is refused silently. Where a nested read fails, its own message comes first and the
  // caller's second, as with the header extent, whose code 10 is followed by 9 and not by 20.
  const Case cases[] = {
      {"a POLYLINE whose vertices do not follow (66 = 0)",
       Entities("0 POLYLINE 8 A 66 0 70 0 0 VERTEX 8 A 10 0 20 0 0 SEQEND"), {}},
      {"a POLYLINE without a layer",
       Entities("0 POLYLINE 66 1 0 VERTEX 10 0 20 0 0 SEQEND"), {vntest::Sj("readPolyLine レイヤなし\n")}},
      {"an LWPOLYLINE of 4 vertices holding 3",
       Entities("0 LWPOLYLINE 8 A 90 4 70 0 10 0 20 0 10 1 20 0 10 1 20 1"),
       {"readLWPolyLine pos.size() <> n_point\n"}},
      {"an LWPOLYLINE without a layer", Entities("0 LWPOLYLINE 90 1 10 0 20 0"), {"readLWPolyLine\n"}},
      {"a LAYER row without a name",
       Pairs("0 SECTION 2 TABLES 0 TABLE 2 LAYER 70 1 0 LAYER 62 3 0 ENDTAB 0 ENDSEC 0 EOF"), {"readLayerSub\n"}},
      {"a STYLE row without flags",
       Pairs("0 SECTION 2 TABLES 0 TABLE 2 STYLE 0 STYLE 2 V 0 ENDTAB 0 ENDSEC 0 EOF"), {"readStyleSub\n"}},
      {"a section without its name", Pairs("0 SECTION 9 ENTITIES 0 ENDSEC 0 EOF"), {"m_iGroupCode 9\n"}},
      {"a table without its name", Pairs("0 SECTION 2 TABLES 0 TABLE 5 LAYER 0 ENDSEC"),
       {"readTables GroupCode 5\n"}},
      {"a header extent cut short",
       Pairs("0 SECTION 2 HEADER 9 $EXTMIN 10 1 9 $EXTMAX 10 2 20 2 0 ENDSEC 0 EOF"),
       {"readXY\n", "Error HEADER $EXTMIN\n"}},
      {"a VERTEX cut short", Entities("0 POLYLINE 8 A 66 1 0 VERTEX 10 1 0 SEQEND"), {"readXY\n"}},
  };
  for (const Case& c : cases) {
    // A new collector for each case keeps the messages of one drawing out of the next comparison.
    vntest::ScopedMessageBoxes boxes;
    // Starts as success, so the FR_NONE expected below must have come from the read.
    FileResult r = FR_SUCCESS;
    ReadText(c.text, &r);
    EXPECT_EQ(r, FR_NONE) << c.what;
    EXPECT_EQ(Texts(boxes), c.messages) << c.what;
  }
}

TEST(DxfRead, CannotOpenAMissingFile) {
  Dxf dxf;
  // A file that cannot be opened has a result of its own, apart from the FR_NONE of a file that
  // was opened and refused.
  EXPECT_EQ(dxf.Read("/nonexistent/drawing.dxf"), FR_CANNOT_OPEN);
}

TEST(DxfRead, LinesAndTheirColours) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<MapPoint> points;  // of the only line read
    int colour;
    std::vector<std::string> messages;
  };
  // RED has colour 1 and PLAIN gives none, so the cases can tell a layer's colour from the
  // default. A layer missing from the tables gives its lines colour 0.
  const std::string layers = "0 SECTION 2 TABLES 0 TABLE 2 LAYER 70 2 0 LAYER 2 RED 62 1 0 LAYER 2 PLAIN 70 0 "
                             "0 ENDTAB 0 ENDSEC ";
  // Every case must leave exactly one line. A closed polyline gets its first vertex again at the
  // end, unless it already ends there: three vertices give four points, but (0,0), (2,0), (0,0)
  // stays at three. The bulge (42) adds no points, so its segment stays straight. A 3DFACE is
  // always closed, and a fourth corner equal to the third is left out. A LINE without a layer
  // costs only itself and a message, whereas an LWPOLYLINE without one ends the read.
  const Case cases[] = {
      {"a LINE without TABLES", Entities(kLine00To11), {{0, 0}, {1, 1}}, 0, {}},
      {"a LINE takes its layer's colour", Pairs(layers) + Entities("0 LINE 8 RED 10 0 20 0 11 1 21 1"),
       {{0, 0}, {1, 1}}, 1, {}},
      {"a LAYER row without colour takes the default 7",
       Pairs(layers) + Entities("0 LINE 8 PLAIN 10 0 20 0 11 1 21 1"), {{0, 0}, {1, 1}}, 7, {}},
      {"its own colour wins", Pairs(layers) + Entities("0 LINE 8 RED 62 5 10 0 20 0 11 1 21 1"),
       {{0, 0}, {1, 1}}, 5, {}},
      {"a LINE without layer is dropped, the next one read",
       Entities("0 LINE 10 5 20 5 11 6 21 6 " + kLine00To11), {{0, 0}, {1, 1}}, 0, {"readLine\n"}},
      {"blanks round a code and before a value",
       Pairs("0 SECTION 2 ENTITIES 0 LINE 8 0") + "  10 \t\n   2.5\n" + Pairs("20 0 11 1 21 1 0 ENDSEC 0 EOF"),
       {{2.5, 0}, {1, 1}}, 0, {}},
      {"a closed POLYLINE of three vertices",
       Entities("0 POLYLINE 8 A 66 1 70 1 0 VERTEX 8 A 10 0 20 0 0 VERTEX 8 A 10 2 20 0 42 0.5 "
                "0 VERTEX 8 A 10 2 20 2 0 SEQEND 8 A"),
       {{0, 0}, {2, 0}, {2, 2}, {0, 0}}, 0, {}},
      {"a closed POLYLINE already ending where it began",
       Entities("0 POLYLINE 8 A 66 1 70 1 0 VERTEX 10 0 20 0 0 VERTEX 10 2 20 0 0 VERTEX 10 0 20 0 0 SEQEND"),
       {{0, 0}, {2, 0}, {0, 0}}, 0, {}},
      {"a stray item inside a POLYLINE is passed over",
       Entities("0 POLYLINE 8 A 66 1 0 VERTEX 10 0 20 0 0 ATTRIB 0 VERTEX 10 1 20 1 0 SEQEND"),
       {{0, 0}, {1, 1}}, 0, {"readPolyLine GroupVal ATTRIB \n"}},
      {"a closed LWPOLYLINE", Entities("0 LWPOLYLINE 8 A 90 3 70 1 10 0 20 0 10 1 20 0 10 1 20 1"),
       {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 0, {}},
      {"an LWPOLYLINE seen from below (extrusion 0, 0, -1) has x negated",
       Entities("0 LWPOLYLINE 8 A 90 2 70 0 10 1 20 2 10 3 20 4 210 0 220 0 230 -1"),
       {{-1, 2}, {-3, 4}}, 0, {}},
      {"a triangular 3DFACE (fourth corner = third)",
       Entities("0 3DFACE 8 A 10 0 20 0 11 1 21 0 12 1 22 1 13 1 23 1"), {{0, 0}, {1, 0}, {1, 1}, {0, 0}}, 0, {}},
      {"a four-cornered 3DFACE", Entities("0 3DFACE 8 A 10 0 20 0 11 1 21 0 12 1 22 1 13 0 23 1"),
       {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}}, 0, {}},
      {"unknown entities are skipped", Entities("0 INSERT 8 A 10 9 20 9 0 POINT 8 A 10 3 20 3 " + kLine00To11),
       {{0, 0}, {1, 1}}, 0, {}},
      {"a file without EOF ends at its end", Pairs("0 SECTION 2 ENTITIES " + kLine00To11), {{0, 0}, {1, 1}}, 0, {}},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    // Starts as FR_NONE here, so the success expected below must have been set by the read.
    FileResult r = FR_NONE;
    auto dxf = ReadText(c.text, &r);
    ASSERT_EQ(r, FR_SUCCESS) << c.what;
    // Stops the test when the count is wrong, because Lines()[0] of an empty array must not be
    // touched.
    ASSERT_EQ(dxf->GetLineCount(), 1) << c.what;
    const DxfLine& line = dxf->Lines()[0];
    EXPECT_EQ(line.points, c.points) << c.what;
    EXPECT_EQ(line.colour, c.colour) << c.what;
    EXPECT_EQ(Texts(boxes), c.messages) << c.what;
    // Holds for the drawing with a POINT entity as well, since that entity is skipped and not
    // stored.
    EXPECT_EQ(dxf->GetPointCount(), 0) << c.what;
  }
}

TEST(DxfRead, CountersHeaderAndTheLayerName) {
  // The CLASSES section must be passed over whole. The last CIRCLE has no layer, so it is dropped
  // with a message while the rest of the drawing is kept.
  const std::string text =
      Pairs("0 SECTION 2 HEADER 9 $ACADVER 1 AC1015 9 $EXTMIN 10 -1 20 -2 30 0 9 $EXTMAX 10 5 20 6 "
            "9 $LIMMAX 10 7 20 8 0 ENDSEC 0 SECTION 2 CLASSES 0 CLASS 1 X 0 ENDSEC") +
      Entities(kLine00To11 + " 0 LWPOLYLINE 8 A 90 2 10 0 20 0 10 1 20 1 0 CIRCLE 8 A 10 1 20 1 40 2 "
               "0 ARC 8 A 10 0 20 0 40 1 50 0 51 90 0 CIRCLE 10 1 20 1 40 2");
  vntest::ScopedMessageBoxes boxes;
  auto dxf = ReadText(text);
  EXPECT_EQ(Texts(boxes), std::vector<std::string>{"readCircle\n"});
  EXPECT_EQ(dxf->GetEntityCounter(Dxf::C_LINE), 1);
  EXPECT_EQ(dxf->GetEntityCounter(Dxf::C_LWPOLYLINE), 1);
  // LINE and LWPOLYLINE have separate counters but are stored together, which makes two lines from
  // one of each.
  EXPECT_EQ(dxf->GetLineCount(), 2);
  EXPECT_EQ(dxf->GetCircleCount(), 1);
  EXPECT_EQ(dxf->GetArcCount(), 1);
  // The header's points are only kept for asking. The extent below comes from the entities, so it
  // ends at 3 and not at the header's 5 and 6.
  EXPECT_EQ(dxf->HeaderPoint(0), (MapPoint{-1, -2}));
  EXPECT_EQ(dxf->HeaderPoint(1), (MapPoint{5, 6}));
  // This header has no entry for index 2, so the point stays at zero. Index 3 comes from $LIMMAX.
  EXPECT_EQ(dxf->HeaderPoint(2), (MapPoint{0, 0}));
  EXPECT_EQ(dxf->HeaderPoint(3), (MapPoint{7, 8}));
  EXPECT_EQ(dxf->GetName(), "drawing.dxf");
  // The circle of radius 2 round (1, 1) reaches furthest.
  EXPECT_EQ(dxf->GetExtent(), (MapRect{-1, -1, 3, 3}));
  const DxfArc& arc = dxf->Arcs()[0];
  // Angles stay in degrees, as they stand in the file.
  EXPECT_EQ(arc.startAngle, 0.0);
  EXPECT_EQ(arc.endAngle, 90.0);
}

TEST(DxfRead, Texts) {
  struct Case {
    const char* what;
    std::string text;
    std::string expected;
    int vertical;
  };
  // Flag 4 makes a style vertical and 68 is 64 + 4, so the bit 64 does not matter. 6 is 4 + 2 and
  // is not vertical, so a test of bit 4 alone would give a wrong answer.
  const std::string styles = "0 SECTION 2 TABLES 0 TABLE 2 STYLE 0 STYLE 2 S4 70 4 0 STYLE 2 S68 70 68 "
                             "0 STYLE 2 S6 70 6 0 ENDTAB 0 ENDSEC ";
  // Only a format code at the very start of an MTEXT is taken off: \A1; goes up to its semicolon,
  // and \P alone leaves nothing, yet the empty text is still stored. The version in the header
  // decides the encoding: AC1021 text is converted from UTF-8, AC1018 bytes are copied unchanged.
  const Case cases[] = {
      {"a TEXT as it stands", Entities("0 TEXT 8 A 10 1 20 2 40 3 50 30 1 plain"), "plain", 0},
      {"an MTEXT loses its leading format code", Entities("0 MTEXT 8 A 10 1 20 2 40 3 1 \\A1;word"), "word", 0},
      {"an MTEXT of a paragraph code alone is empty", Entities("0 MTEXT 8 A 10 1 20 2 40 3 1 \\P"), "", 0},
      {"format codes inside stay", Entities("0 MTEXT 8 A 10 1 20 2 40 3 1 a\\Pb"), "a\\Pb", 0},
      {"style flags 4 write vertically", Pairs(styles) + Entities("0 TEXT 8 A 7 S4 10 1 20 2 40 3 1 v"), "v", 1},
      {"style flags 68 write vertically", Pairs(styles) + Entities("0 TEXT 8 A 7 S68 10 1 20 2 40 3 1 v"), "v", 1},
      {"style flags 6 do not", Pairs(styles) + Entities("0 TEXT 8 A 7 S6 10 1 20 2 40 3 1 v"), "v", 0},
      {"UTF-8 of a 2007 file becomes CP932",
       Pairs("0 SECTION 2 HEADER 9 $ACADVER 1 AC1021 0 ENDSEC") + Entities("0 TEXT 8 A 10 1 20 2 40 3 1 道路"),
       vntest::Sj("道路"), 0},
      {"an older file's bytes are kept",
       Pairs("0 SECTION 2 HEADER 9 $ACADVER 1 AC1018 0 ENDSEC") + Entities("0 TEXT 8 A 10 1 20 2 40 3 1 " + vntest::Sj("道路")),
       vntest::Sj("道路"), 0},
  };
  for (const Case& c : cases) {
    vntest::ScopedMessageBoxes boxes;
    FileResult r = FR_NONE;
    auto dxf = ReadText(c.text, &r);
    ASSERT_EQ(r, FR_SUCCESS) << c.what;
    ASSERT_EQ(dxf->GetTextCount(), 1) << c.what;
    const DxfText& t = dxf->Texts()[0];
    EXPECT_EQ(t.text, c.expected) << c.what;
    EXPECT_EQ(t.vertical, c.vertical) << c.what;
    // All the cases use the same insertion point and height, so neither the style nor the rotation
    // of 30 in the first case may change them.
    EXPECT_EQ(t.position, (MapPoint{1, 2})) << c.what;
    EXPECT_EQ(t.height, 3.0) << c.what;
    EXPECT_EQ(t.drawHeight, 3.0) << c.what;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
  }
}

// Room for the lines is judged from the first block: drawings whose lines thin out, thicken or stay alike
// past it keep every line in order, in an array no more than twice their number.
TEST(DxfRead, LargeDrawingsKeepEveryLineInOrder) {
  // Line number i runs from x = i to x = i + 0.5, so a line read back shows its own place in the
  // file.
  const auto lineEntity = [](int i) {
    return "0\nLINE\n8\n0\n10\n" + std::to_string(i) + "\n20\n0\n11\n" + std::to_string(i) + ".5\n21\n1\n";
  };
  // A long text makes a TEXT entity about 320 bytes against some 40 for a line, so texts change
  // how many lines a block of the file holds.
  const std::string text(300, 'x');
  const auto textEntity = [&text] { return "0\nTEXT\n8\n0\n10\n0\n20\n0\n1\n" + text + "\n"; };
  struct Case {
    const char* what;
    int dense;   // lines before the texts
    int texts;
    int sparse;  // lines after them
  };
  // In the first case the file is about 8 MB. Judged by the dense start alone it would hold some
  // 200,000 lines, five times the real 40,000, which the capacity check below would catch. In the
  // second the file starts with texts only, so the array has to grow later.
  const Case cases[] = {
      {"dense, then only texts", 40000, 20000, 0},
      {"texts first, then dense", 0, 8000, 60000},
      {"alike throughout", 90000, 0, 0},
  };
  for (const Case& c : cases) {
    std::string file = "0\nSECTION\n2\nENTITIES\n";
    // Runs on through both loops of lines, so a line's number equals its index even with texts in
    // between.
    int n = 0;
    for (int i = 0; i < c.dense; ++i) file += lineEntity(n++);
    for (int i = 0; i < c.texts; ++i) file += textEntity();
    for (int i = 0; i < c.sparse; ++i) file += lineEntity(n++);
    file += "0\nENDSEC\n0\nEOF\n";
    FileResult r = FR_NONE;
    auto dxf = ReadText(file, &r);
    ASSERT_EQ(r, FR_SUCCESS) << c.what;
    // Must hold before the loop below uses n as the limit for its indexes.
    ASSERT_EQ(dxf->GetLineCount(), n) << c.what;
    // A sample of every 997th line is enough: one line lost or swapped in would shift the x values
    // of those after it.
    for (int i = 0; i < n; i += 997) {
      const DxfLine& l = dxf->Lines()[static_cast<std::size_t>(i)];
      ASSERT_EQ(l.points.size(), 2u) << c.what << " " << i;
      EXPECT_EQ(l.points[0].x, i) << c.what;
      EXPECT_EQ(l.points[1].x, i + 0.5) << c.what;
    }
    // The 32 is a fixed allowance on top of twice the number of lines.
    EXPECT_LE(dxf->Lines().capacity(), 2 * dxf->Lines().size() + 32) << c.what;
  }
}

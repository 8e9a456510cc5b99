// The DXF reader's file: read block by block, it hands out the lines and positions the whole text in text
// mode gives, whatever the block size, and goes back to either of the last two lines; drawings read alike
// in any block size.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "DxfTestUtil.h"
#include "DxfTextRef.h"
#include "TestSupport.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfTextFile.h"

namespace {

// Position() is asked before each NextLine(), so a record holds where its line starts, leading
// blanks included, as DxfRefLines() counts it. The text is copied because a string_view owns
// nothing and a refill may move the characters under it.
std::vector<DxfRefLine> DxfStreamLines(const std::string& path, std::size_t block) {
  DxfTextFile file(block);
  EXPECT_EQ(file.Open(path.c_str()), FR_SUCCESS);
  std::vector<DxfRefLine> out;
  std::string_view line;
  for (;;) {
    const std::size_t position = file.Position();
    if (!file.NextLine(line)) break;
    out.push_back({position, std::string(line)});
  }
  // A false from NextLine() only ends the loop; this check tells the end of the text from a read
  // that broke off.
  EXPECT_FALSE(file.ReadFailed());
  return out;
}

}  // namespace

TEST(DxfTextFile, LinesAndPositionsAreThoseOfTheWholeText) {
  // Longer than the 2,047 characters of one piece: after the line "1" the pieces start at 2, 2049
  // and 4096, the last with 906 characters, and the line "2" starts at 5003.
  const std::string longLine(5000, 'x');
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"plain", "0\nSECTION\n2\nENTITIES\n"},
      {"CR LF", "0\r\nSECTION\r\n  10\r\n1.5\r\n"},
      {"CRs of their own stay", "a\rb\n\r\r\n\r"},
      {"a CR before the end mark", "0\nEOF\r\x1a\nlost\n"},
      {"the end mark in the middle", "10\n1\x1a" "20\n2\n"},
      {"no LF at the end", "0\n  EOF  "},
      {"spaces, tabs, empty lines", " \t 10 \t\n\n\t\n20\n"},
      {"a long line in pieces", "1\n" + longLine + "\n2\n"},
      {"lines of 2047 and 2048", std::string(2047, 'a') + "\n" + std::string(2048, 'b') + "\r\nend"},
      {"a long line without end", std::string(4100, 'c')},
  };
  for (const auto& c : cases) {
    vntest::TempDir dir;
    const std::string path = dir.Write("t.dxf", c.bytes);
    const std::vector<DxfRefLine> expected = DxfRefLines(c.bytes);
    // The smallest blocks put a block's end between CR and LF, before the end mark and inside runs
    // of blanks.
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64},
                              std::size_t{4096}, DxfTextFile::kDefaultBlock}) {
      SCOPED_TRACE(std::string(c.what) + ", block " + std::to_string(block));
      EXPECT_EQ(DxfStreamLines(path, block), expected);
    }
  }
}

TEST(DxfTextFile, GoesBackToEitherOfTheLastTwoLines) {
  std::string bytes;
  // Lines ending in CR LF and in LF alternate, so file offsets and positions drift apart. The
  // values have 0 to 299 characters, and an empty one is still a line.
  for (int i = 0; i < 1500; ++i) bytes += std::to_string(i % 7 * 10) + "\r\n" + std::string(i % 300, 'v') + "\n";
  vntest::TempDir dir;
  const std::string path = dir.Write("t.dxf", bytes);
  const std::vector<DxfRefLine> expected = DxfRefLines(bytes);
  for (std::size_t block : {std::size_t{1}, std::size_t{5}, std::size_t{100}, std::size_t{4096}}) {
    SCOPED_TRACE(block);
    DxfTextFile file(block);
    ASSERT_EQ(file.Open(path.c_str()), FR_SUCCESS);
    std::string_view line;
    std::size_t i = 0;
    int step = 0;
    while (i < expected.size()) {
      ASSERT_EQ(file.Position(), expected[i].position) << i;
      ASSERT_TRUE(file.NextLine(line));
      ASSERT_EQ(line, expected[i].text) << i;
      ++i;
      // Now and then back over the last line or the last two, as the reader puts back a pair.
      if (++step % 5 == 0 && i >= 2) {
        // Ten steps go forward ten lines and back three, so the loop still reaches the end. At
        // step 5 i falls from 5 to 4, at step 10 from 9 to 7. The check at the top of the loop
        // then sees the position just set.
        i -= step % 10 == 0 ? 2 : 1;
        file.SetPosition(expected[i].position);
      }
    }
    EXPECT_FALSE(file.NextLine(line));
  }
}

TEST(DxfTextFile, MissingFileCannotBeOpened) {
  vntest::TempDir dir;
  DxfTextFile file;
  EXPECT_EQ(file.Open((dir.Path() + "none.dxf").c_str()), FR_CANNOT_OPEN);
  EXPECT_EQ(file.Open(nullptr), FR_CANNOT_OPEN);
  // The directory exists but cannot be read as a file, which is reported apart from a path that
  // leads to nothing.
  EXPECT_EQ(file.Open(dir.Path().c_str()), FR_READ_FAILED);
}

// A drawing read in blocks of any size is the drawing read whole: pairs, put-back pairs and texts that
// straddle a block's end included.
TEST(DxfTextFile, DrawingsReadAlikeInAnyBlockSize) {
  // Thirty times the entities: several times the 2 KiB a refill keeps, so that refills move the lines.
  std::string entities;
  for (int i = 0; i < 30; ++i) {
    // The loop number becomes the y of the last vertex, so the POLYLINE differs in each repeat and
    // one taken from the wrong repeat would not compare equal.
    entities +=
        "0 LINE 8 ROADS 10 1.25 20 2.5 11 300.125 21 -40 "
        "0 LWPOLYLINE 8 RIVERS 90 3 70 1 10 0 20 0 10 100.5 20 0 10 100.5 20 77.75 "
        "0 POLYLINE 8 ROADS 66 1 70 0 0 VERTEX 10 5 20 6 0 VERTEX 10 7 20 8 0 VERTEX 10 9 20 " +
        std::to_string(i) +
        " 0 SEQEND "
        "0 TEXT 8 ROADS 7 TATE 10 12 20 13 40 2.5 50 30 1 NAME "
        "0 CIRCLE 8 RIVERS 10 40 20 50 40 6 "
        "0 ARC 8 ROADS 10 -40 20 -50 40 7 50 10 51 80 "
        "0 3DFACE 8 RIVERS 10 0 20 0 11 1 21 0 12 1 22 1 13 1 23 1 ";
  }
  const std::string drawing = dxftest::Pairs(
      "0 SECTION 2 HEADER 9 $ACADVER 1 AC1015 9 $EXTMIN 10 -5 20 -6 9 $EXTMAX 10 500 20 600 0 ENDSEC "
      "0 SECTION 2 TABLES 0 TABLE 2 LAYER 70 2 0 LAYER 2 ROADS 62 3 0 LAYER 2 RIVERS 62 5 0 ENDTAB "
      "0 TABLE 2 STYLE 0 STYLE 2 TATE 70 4 0 ENDTAB 0 ENDSEC "
      "0 SECTION 2 ENTITIES " +
      entities + "0 ENDSEC 0 EOF");
  std::string crlf;
  for (char c : drawing) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  // Without the cast the list would mix const and non-const pointers, and its element type could
  // not be deduced.
  for (const std::string* text : {&drawing, static_cast<const std::string*>(&crlf)}) {
    vntest::TempDir dir;
    const std::string path = dir.Write("d.dxf", *text);
    Dxf whole;
    ASSERT_EQ(whole.Read(path.c_str()), FR_SUCCESS);
    // LINE, LWPOLYLINE, POLYLINE and 3DFACE give one line each per repeat; TEXT, CIRCLE and ARC
    // are found in lists of their own.
    ASSERT_EQ(whole.GetLineCount(), 4 * 30);
    for (std::size_t block : {1, 2, 3, 5, 8, 13, 64, 500}) {
      SCOPED_TRACE(block);
      Dxf parts;
      ASSERT_EQ(parts.ReadInBlocks(path.c_str(), block), FR_SUCCESS);
      // Asserted, not expected: the loop below indexes both lists by the size of one.
      ASSERT_EQ(parts.Lines().size(), whole.Lines().size());
      for (std::size_t i = 0; i < whole.Lines().size(); ++i) {
        EXPECT_EQ(parts.Lines()[i].layer, whole.Lines()[i].layer) << i;
        EXPECT_EQ(parts.Lines()[i].colour, whole.Lines()[i].colour) << i;
        EXPECT_EQ(parts.Lines()[i].points, whole.Lines()[i].points) << i;
      }
      ASSERT_EQ(parts.Texts().size(), 30u);
      EXPECT_EQ(parts.Texts()[29].text, whole.Texts()[29].text);
      // The vertical flag is not in the TEXT itself. It comes from the style TATE, whose group 70
      // has the value 4, so the TABLES section must have been read correctly too.
      EXPECT_EQ(parts.Texts()[29].vertical, 1);
      EXPECT_EQ(parts.Texts()[29].position, whole.Texts()[29].position);
      ASSERT_EQ(parts.Circles().size(), 30u);
      EXPECT_EQ(parts.Circles()[29].centre, whole.Circles()[29].centre);
      ASSERT_EQ(parts.Arcs().size(), 30u);
      EXPECT_EQ(parts.Arcs()[29].endAngle, whole.Arcs()[29].endAngle);
      for (int c = 0; c < Dxf::C_COUNT; ++c) {
        EXPECT_EQ(parts.GetEntityCounter(Dxf::Counter(c)), whole.GetEntityCounter(Dxf::Counter(c))) << c;
      }
      EXPECT_EQ(parts.HeaderPoint(1), whole.HeaderPoint(1));
      EXPECT_EQ(parts.GetExtent(), whole.GetExtent());
    }
  }
}

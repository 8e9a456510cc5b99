/*
 * Checks that a Gen layer reads a ".gen" geometry file together with its ".csv" attribute file,
 * and writes the pair back, without losing or misplacing anything. Most tests build a small pair
 * in a temporary folder, call Read, inspect features and attribute records, then call Write and
 * compare the bytes on disk. Features and attribute records share one index that starts at 1, with
 * record 0 kept for the ".csv" header, so many checks are about the two staying in step. Message
 * boxes, the modal zone dialog and save failures are scripted by scoped objects, which have to be
 * alive before the call they are meant to act on.
 */
#include <gtest/gtest.h>

#include "gui/geodesy/ZahyokeiDlg.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "gui/layer/GuiLayerUi.h"
#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "platform/windows/Dialog.h"
#include "platform/files/AtomicFileSet.h"
#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

using namespace gentest;

namespace {

using vntest::Sj;

// Copies fixture files into a temporary folder (the image the point fixture refers to as well).
void CopyFixture(const vntest::TempDir& dir, const std::string& base) {
  for (const char* ext : {".gen", ".csv"}) {
    dir.Write(base + ext, vntest::ReadFileBytes(vntest::TestDataPath("userlayer/" + base + ext)));
  }
  // Copied for every base, not just "point", so a folder made for "line" also holds img. The entry
  // count at the end of the interrupted-save test relies on that.
  dir.Write("img/p1.jpg", vntest::ReadFileBytes(vntest::TestDataPath("userlayer/img/p1.jpg")));
}

}  // namespace

TEST(GenFile, FixturesReadAndWriteBackByteForByte) {
  struct Case {
    const char* base;
    int kind;
    int features;
  } cases[] = {
      {"point", GEOM_POINT, 3},
      {"line", GEOM_LINE, 2},
      {"polygon", GEOM_POLYGON, 2},
      {"annotation", GEOM_TEXT, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.base);
    vntest::TempDir dir;
    CopyFixture(dir, c.base);
    vntest::ScopedMessageBoxes boxes;
    Gen g;
    ASSERT_EQ(g.Read((dir.Path() + c.base + ".gen").c_str()), FR_SUCCESS);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(g.GetGeomType(), c.kind);
    // In a polygon layer GetFeatureCount takes in the ring lines too, so GetLineCount is
    // subtracted to leave the polygons alone. The other kinds need no correction.
    EXPECT_EQ(g.GetFeatureCount() - (c.kind == GEOM_POLYGON ? g.GetLineCount() : 0), c.features);
    // One record more than the features, because record 0 is the header: the three points of
    // "point" give four records.
    EXPECT_EQ(static_cast<int>(g.Attributes().size()), c.features + 1);
    // The copy goes beside its source because a picture path found on reading becomes absolute in
    // memory and is written relative to the ".csv". From another folder the relative text would
    // differ and the bytes would not match.
    const std::string out = dir.Path() + "out.gen";
    ASSERT_EQ(g.Write(out.c_str()), FR_SUCCESS);
    EXPECT_EQ(vntest::ReadFileBytes(out), vntest::ReadFileBytes(dir.Path() + c.base + ".gen"));
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "out.csv"), vntest::ReadFileBytes(dir.Path() + c.base + ".csv"));
  }
}

TEST(GenFile, FixtureContents) {
  vntest::TempDir dir;
  for (const char* b : {"point", "polygon", "annotation"}) CopyFixture(dir, b);
  Gen pts;
  ASSERT_EQ(pts.Read((dir.Path() + "point.gen").c_str()), FR_SUCCESS);
  EXPECT_EQ(vn::SjisToUtf8(pts.GetName()), "point.gen （点）");
  EXPECT_EQ(pts.Points()[3].userId, 30);
  EXPECT_EQ(pts.Points()[2].x, -0.5);
  EXPECT_EQ(pts.Points()[2].color, 65280u);
  EXPECT_EQ(pts.Points()[2].mark, 3);
  const GENATR& a1 = *pts.Attributes()[1];
  EXPECT_EQ(a1.texts[3], "a,b");
  EXPECT_EQ(a1.texts[5], dir.Path() + "img/p1.jpg") << "an existing relative image becomes absolute";
  EXPECT_EQ(a1.texts[6], "https://example.com/x");
  EXPECT_EQ(pts.Attributes()[2]->texts[5], "missing/photo.jpg") << "a missing file stays as written";
  EXPECT_EQ(pts.Attributes()[2]->texts[7], Sj("改行\r\nあり"));
  EXPECT_EQ(pts.Attributes()[3]->texts[0], Sj("表"));
  EXPECT_EQ(pts.Attributes()[0]->texts[0], Sj("タイトル")) << "record 0 holds the header";
  // The corners run least x, least y, greatest x, greatest y; the -0.5 is the x of point 2 checked
  // above.
  EXPECT_EQ(pts.GetExtent(), (MapRect{-0.5, 34.6, 139.5, 51.477}));

  Gen pol;
  ASSERT_EQ(pol.Read((dir.Path() + "polygon.gen").c_str()), FR_SUCCESS);
  const GENPOL& p = pol.Polygons()[1];
  EXPECT_EQ(p.rings, std::vector<int>({1, 2, 3}));
  // The counts split the ring list in order: rings 1 and 2 form the first part and ring 3 the
  // second, so the counts add up to the size of rings.
  EXPECT_EQ(p.ringsPerPart, std::vector<int>({2, 1}));
  EXPECT_EQ(p.extent, (MapRect{0, 0, 25, 10}));
  EXPECT_EQ(p.label, (MapPoint{1, 1}));
  EXPECT_EQ(pol.Lines()[2].userId, -99999);
  EXPECT_EQ(pol.Polygons()[2].fillPattern, 8);
  EXPECT_EQ(pol.Polygons()[2].borderColor, 33023u);
  // The list of parts can be empty for a live polygon, so code that walks the parts can't count on
  // an entry.
  EXPECT_TRUE(pol.Polygons()[2].ringsPerPart.empty());

  Gen ann;
  ASSERT_EQ(ann.Read((dir.Path() + "annotation.gen").c_str()), FR_SUCCESS);
  EXPECT_EQ(vn::SjisToUtf8(ann.GetName()), "annotation.gen （注記）");
  // Anchors of annotations stand in the ".gen" as an id with x and y, just as points do, but they
  // are stored in Texts, so nothing may turn up in Points.
  EXPECT_EQ(ann.Points().Count(), 0);
  const GENTXT& t = ann.Texts()[2];
  EXPECT_EQ(t.x, 138.7274);
  EXPECT_EQ(t.textColor, 255u);
  EXPECT_EQ(t.realHeight, 1500);
  EXPECT_STREQ(t.faceName, Sj("ＭＳ Ｐゴシック").c_str());
  EXPECT_EQ(t.angle, 450);
  EXPECT_EQ(t.italic, 1);
  EXPECT_EQ(ann.Attributes()[2]->texts[0], Sj("富士山,3776m"));
}

TEST(GenFile, RoadRouteLayerWritesItsOwnLayoutAndReadsBackAsStandardTexts) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_LINE);
  // The layout chooses the columns that Write puts in the ".csv"; the geometry is that of a plain
  // line layer.
  g.SetAttrLayout(1);
  AddLine(g, {{139.0, 35.0}, {139.1, 35.1}}, 101);
  g.Lines()[1].color = 255;
  g.Lines()[1].lineStyle = 3;
  AddEmptyAttributes(g, 2);
  // Record 0 is the header, so this is the heading that goes with the "4" stored in texts[8] of
  // record 1.
  g.Attributes()[0]->texts[8] = Sj("車線数");
  GENATR& a = *g.Attributes()[1];
  a.texts[0] = "R1";
  a.texts[1] = Sj("国道1号");
  a.texts[2] = Sj("東海道");
  a.texts[3] = Sj("横浜事務所");
  a.texts[4] = Sj("神奈川県");
  a.texts[5] = "R15,R16";
  a.texts[6] = Sj("第一京浜");
  a.texts[8] = "4";
  const std::string path = dir.Path() + "road.gen";
  ASSERT_EQ(g.Write(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(path), vntest::ReadFileBytes(vntest::TestDataPath("userlayer/road.gen")));
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "road.csv"),
            vntest::ReadFileBytes(vntest::TestDataPath("userlayer/road.csv")));

  // The attribute kind is not stored: the columns land in the standard texts by position.
  Gen back;
  ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(back.GetAttrLayout(), 0);
  // This "0" was never set above: the road layout has a column of its own at this place, and the
  // texts after it come back one place later. "R15,R16" was stored in texts[5], yet texts[6] now
  // holds "R15", the first of its two values.
  EXPECT_EQ(back.Attributes()[1]->texts[3], "0") << "区間延長";
  EXPECT_EQ(back.Attributes()[1]->texts[6], "R15");
}

TEST(GenFile, FirstPassRefusesMalformedLinesAndEmptyFiles) {
  struct Case {
    const char* text;
    FileResult result;
    const char* message;  // expected box, UTF-8; null for none
  } cases[] = {
      {"END\n\n  END\nend\n", FR_NO_DATA, nullptr},
      {"", FR_NO_DATA, nullptr},
      {"1 2 3\n4 5 6 7\nEND\n", FR_UNSUPPORTED_FORMAT, "2:  4 5 6 7\n"},
      {"1\n1.0 2.0x\nEND\n", FR_UNSUPPORTED_FORMAT, "2:  1.0 2.0x\n"},
      {"1\n1E2 2e-1\n1.5,2.5\nEND\nEND\n", FR_CANCELLED, nullptr},  // a line layer; no ".csv" and No
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    vntest::TempDir dir;
    const std::string path = dir.Write("t.gen", c.text);
    vntest::ScopedMessageBoxes boxes;
    // No matters just for the last case. It passes the check of the line forms and so reaches the
    // question about the ".csv"; FR_CANCELLED there shows that 1E2, 2e-1 and a comma between
    // fields were accepted.
    boxes.Answer(vn::IDNO);
    Gen g;
    EXPECT_EQ(g.Read(path.c_str()), c.result);
    // The FR_CANCELLED case also has a null message although it does show a question, so silence
    // is checked for FR_NO_DATA alone.
    if (c.message) {
      EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), c.message);
    } else if (c.result == FR_NO_DATA) {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
  Gen missing;
  EXPECT_EQ(missing.Read("/nonexistent/x.gen"), FR_CANNOT_OPEN);
}

// The first pass reads each line as the rules say, whatever its length and wherever a zero byte, a bad
// byte or the end of a piece of the file falls: a line is blank after its leading separators (or at a zero
// byte), a block end when it starts with "END" in any case, else only number bytes and separators in 1 to
// 3 fields up to a zero byte.
TEST(GenFile, FirstPassReadsEveryLineByTheRules) {
  // A second, plain statement of the rules to hold against the reader. The order matters: the cut
  // at the zero byte comes first, so a stray byte behind it can't refuse the line, and the "END"
  // test comes before the byte check, so whatever follows "END" is accepted.
  auto refused = [](const std::string& line) {
    std::string t = line.substr(0, line.find('\0'));
    std::size_t at = t.find_first_not_of(" ,\t\r");
    if (at == std::string::npos) return false;
    t = t.substr(at);
    if (t.size() >= 3 && (t[0] == 'E' || t[0] == 'e') && (t[1] == 'N' || t[1] == 'n') && (t[2] == 'D' || t[2] == 'd')) {
      return false;
    }
    // A field begins where a number byte follows a separator or the start. "1,,2" therefore has
    // two fields, while "1-2" has one and is left for the second pass to judge.
    int fields = 0;
    bool inField = false;
    for (char c : t) {
      const bool number = (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == 'E' || c == 'e';
      const bool separator = c == ' ' || c == ',' || c == '\t' || c == '\r';
      if (!number && !separator) return true;
      if (number && !inField) ++fields;
      inField = number;
    }
    return fields < 1 || fields > 3;
  };
  // Mostly well-formed lines of every length up to 80, with a stray byte, a zero byte or an "END" now
  // and then.
  const std::string alphabet = "0123456789+-.Ee ,\t\r";
  // The zero byte is added as a string of length one, and the literal is given its length, since
  // converting a plain literal would stop at a zero.
  const std::string strays = std::string("xN\x81\x01", 4) + std::string(1, '\0');
  // A fixed seed gives the same 400 lines on every run, so a failure can be repeated and the
  // bounds on refusedCount hold.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short cycles, so they are dropped before the
    // remainders are taken.
    return seed >> 8;
  };
  vntest::TempDir dir;
  int refusedCount = 0;
  for (int round = 0; round < 400; ++round) {
    std::string line;
    const std::size_t length = next() % 81;
    for (std::size_t k = 0; k < length; ++k) line += alphabet[next() % alphabet.size()];
    // The test for an empty line also keeps the remainder from dividing by zero. About one line in
    // three gets a stray byte.
    if (!line.empty() && next() % 3 == 0) line[next() % line.size()] = strays[next() % strays.size()];
    if (next() % 20 == 0) line = "eNd" + line;
    // PrintToString escapes zero and control bytes, which would otherwise cut short or garble the
    // trace.
    SCOPED_TRACE(testing::PrintToString(line));
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    Gen g;
    // The line sits inside a line feature that is otherwise good, so a refusal can come from
    // nothing else.
    const FileResult r = g.Read(dir.Write("t.gen", "1\n0 0\n" + line + "\n1 1\nEND\nEND\n").c_str());
    // Just the refusal is compared. An accepted line may still be a bad vertex or end the block
    // early, and those outcomes belong to the second pass.
    EXPECT_EQ(r == FR_UNSUPPORTED_FORMAT, refused(line));
    refusedCount += r == FR_UNSUPPORTED_FORMAT ? 1 : 0;
  }
  // Both bounds guard the generator: if a change to it made nearly every line good or nearly every
  // line bad, the comparison above would prove little.
  EXPECT_GT(refusedCount, 40);
  EXPECT_LT(refusedCount, 360);

  // A line that runs across the end of the first 256 KiB read is read whole, good or bad.
  for (const char* tail : {" 2 3 4 5\n", " 2\n"}) {
    std::string text = "1\n";
    while (text.size() < (std::size_t(256) << 10) - 20) text += "139.123456 35.123456\n";
    // The filler stops at 2 + 12482 * 21 = 262124 bytes, 20 short of 262144. The 30 blanks
    // therefore straddle the boundary and the digits lie behind it. A change to the filler's
    // length must keep that overlap.
    text += std::string(30, ' ') + "1" + tail + "0 0\nEND\nEND\n";
    const int lineNo = static_cast<int>(std::count(text.begin(), text.end(), '\n')) - 3;
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    Gen g;
    const FileResult r = g.Read(dir.Write("long.gen", text).c_str());
    // The longer tail makes five fields and is refused; the shorter one is exactly three
    // characters and makes a good vertex.
    if (std::strlen(tail) > 3) {
      EXPECT_EQ(r, FR_UNSUPPORTED_FORMAT);
      // The message keeps the leading blanks, and the line end in tail is also the one that closes
      // the message.
      EXPECT_EQ(boxes.OnlyText(), std::to_string(lineNo) + ":  " + std::string(30, ' ') + "1" + tail);
    } else {
      EXPECT_EQ(r, FR_SUCCESS);
      // The vertex count equals the line number by balance: the id line before it is no vertex,
      // but the "0 0" after it is one more.
      EXPECT_EQ(g.Lines()[1].points.size(), static_cast<std::size_t>(lineNo));
    }
  }
}

TEST(GenFile, BlocksAndKindsOfTheSecondPass) {
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  // "end" in any case, leading separators, vertices after the last END belonging to no feature.
  const std::string lines = dir.Write("l.gen", "  10\n1 1\n2 2\n, End of block\n11\n3 3\n4 4\nEND\n5 5\n6 6\n");
  Gen l;
  boxes.Answer(vn::IDYES);
  ASSERT_EQ(l.Read(lines.c_str()), FR_SUCCESS);
  // Checked here because the point file below adds its own question to the same boxes object.
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()),
            dir.Path() + "l.gen には属性データファイルがありません。\n読み込みを続行しますか？");
  EXPECT_EQ(l.GetGeomType(), GEOM_LINE);
  EXPECT_EQ(l.Lines().Count(), 2);
  EXPECT_EQ(l.Lines()[1].userId, 10);
  EXPECT_EQ(l.Lines()[1].color, 0xC0C0C0u);
  // Were the loose vertices 5 5 and 6 6 joined to the feature before them, this would be 4.
  EXPECT_EQ(l.Lines()[2].points.size(), 2u);
  EXPECT_EQ(l.Attributes().size(), 3u) << "Yes gives empty attribute records";

  // A point file ends at its first END.
  const std::string pts = dir.Write("p.gen", "1 10 20\nEND\n2 30 40\nEND\n");
  Gen p;
  boxes.Answer(vn::IDYES);
  ASSERT_EQ(p.Read(pts.c_str()), FR_SUCCESS);
  EXPECT_EQ(p.Points().Count(), 1);
  // With no ".csv" the styles are defaults. A COLORREF keeps red in its lowest byte, so this is
  // red, and the grey of the lines above is the default for that kind.
  EXPECT_EQ(p.Points()[1].color, 0x0000FFu);
  EXPECT_EQ(p.Points()[1].mark, 1);
}

TEST(GenFile, BadBlocksAreSkippedWithOneWarningAndKeepTheRowsAligned) {
  vntest::TempDir dir;
  // Line 2 has one vertex; its attribute row must still belong to it, so line 3 keeps row 3.
  dir.Write("l.gen", "1\n0 0\n1 1\nEND\n2\n5 5\nEND\n3\n7 7\n8 8\nEND\nEND\n");
  std::string header = "UserID,a,b,c,d,e,f,g,h,i,j,k,l\r\n";
  dir.Write("l.csv", header + "1,one,,,,,,,,,0,1,0\r\n2,two,,,,,,,,,0,1,0\r\n3,three,,,,,,,,,0,1,0\r\n");
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  ASSERT_EQ(g.Read((dir.Path() + "l.gen").c_str()), FR_SUCCESS);
  // The 7 is the line of the END that closes the block, as the number of vertices is not known
  // before it.
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), "Error 7: id=2 の座標数が 1 \n");
  EXPECT_EQ(g.Lines()[2].status, ST_DELETED);
  // GetLineCount leaves deleted lines out, so it can be lower than the highest valid index, which
  // is 3 here.
  EXPECT_EQ(g.GetLineCount(), 2);
  EXPECT_EQ(g.Attributes()[3]->texts[0], "three");
  EXPECT_EQ(g.Attributes()[2]->status, ST_DELETED);

  // Saving leaves the bad line out of both files.
  const std::string out = dir.Path() + "o.gen";
  ASSERT_EQ(g.Write(out.c_str()), FR_SUCCESS);
  // This is the form in which the writer would give the vertex 5 5; no other coordinate of the
  // layer produces it.
  EXPECT_EQ(vntest::ReadFileBytes(out).find("5.00000000000000E+00"), std::string::npos);
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "o.csv").find("two"), std::string::npos);

  // Polygons: an extra ring before any polygon, a ring of 3 points and its extra ring.
  const std::string square = "0 0\n0 1\n1 1\n1 0\n0 0\nEND\n";
  // In file lines: the stray extra ring ends at 7, polygon 1 takes 8 to 14, and the header of
  // polygon 2 is at 15 with its END at 19. The warning quotes 7 and 19. The extra ring after
  // polygon 2 is well formed, which tests that it does not slip into polygon 1.
  dir.Write("p.gen", "-99999\n" + square + "1 0.5 0.5\n" + square + "2 0 0\n0 0\n1 1\n0 0\nEND\n-99999\n" + square +
                         "3 0.5 0.5\n" + square + "END\n");
  Gen pol;
  boxes.Answer(vn::IDYES);
  ASSERT_EQ(pol.Read((dir.Path() + "p.gen").c_str()), FR_SUCCESS);
  // The first box is the warning for l.gen. For p.gen both bad blocks share one box, and the
  // question about its absent ".csv" comes after it.
  ASSERT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(vn::SjisToUtf8(boxes.Boxes()[1].text),
            "Error 7行目のid -99999\nError 19: id 2 の座標数が 3 \n");
  // The bad polygon still holds a slot, while the extra ring ahead of the first header never made
  // one.
  EXPECT_EQ(pol.Polygons().Count(), 3);
  EXPECT_EQ(pol.Polygons()[2].status, ST_DELETED);
  EXPECT_TRUE(pol.Polygons()[2].rings.empty()) << "the extra ring of a bad polygon joins nothing";
  EXPECT_EQ(pol.Polygons()[3].rings.size(), 1u);
  EXPECT_EQ(pol.GetPolygonCount(), 2);
}

TEST(GenFile, WriterSkipsLinesAndRingsTheReaderWouldRefuse) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 10), {{1, 1}, {2, 2}, {1, 1}}}, 1);  // the second ring is too short
  AddPolygon(g, {{{5, 5}, {6, 6}, {5, 5}}}, 2);                     // nothing left to write
  // One header record and one record for each of the two polygons; rings have none.
  AddEmptyAttributes(g, 3);
  const std::string path = dir.Path() + "w.gen";
  ASSERT_EQ(g.Write(path.c_str()), FR_SUCCESS);
  const std::string gen = vntest::ReadFileBytes(path);
  EXPECT_EQ(gen.find("-99999"), std::string::npos);
  // This would be the y of the vertex 2 2 in the short ring.
  EXPECT_EQ(gen.find(" 2.00000000000000E+00"), std::string::npos);
  Gen back;
  ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
  // Count includes deleted slots, so 1 means that the reader met no trace of polygon 2, not even a
  // bad block.
  EXPECT_EQ(back.Polygons().Count(), 1);
}

TEST(GenFile, AttributeStylesLegacyCodesAndUserIds) {
  vntest::TempDir dir;
  dir.Write("p.gen", "1 0 0\n2 1 1\n3 2 2\n4 3 3\nEND\n");
  const std::string head = "UserID,t1,t2,t3,t4,t5,t6,t7,t8,t9,c,m\r\n";
  // Row 2 ends before the colour column. The empty line is not taken as a row: otherwise five rows
  // would face four points, and the count question would appear as a second box.
  dir.Write("p.csv", head + "1,,,,,,,,,,7\r\n2,,,,,,,,\r\n9,,,,,,,,,,-5,-2\r\n\r\n4,,,,,,,,,,16777216,12\r\n");
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  ASSERT_EQ(g.Read((dir.Path() + "p.gen").c_str()), FR_SUCCESS);
  // Code 7 in the colour column: mark 2, green. No colour column: 255 runs through the same rule.
  EXPECT_EQ(g.Points()[1].mark, 2);
  EXPECT_EQ(g.Points()[1].color, 0x00FF00u);
  EXPECT_EQ(g.Points()[2].mark, 1);
  EXPECT_EQ(g.Points()[2].color, 0x00FFFFu);
  EXPECT_EQ(g.Points()[3].color, 0u) << "negative colours become 0";
  // A negative mark is held to 0, here from -2.
  EXPECT_EQ(g.Points()[3].mark, 0);
  EXPECT_EQ(g.Points()[4].color, 0u) << "above 0xFFFFFF";
  EXPECT_EQ(g.Points()[4].mark, 12);
  // Rows and points pair by position, so the third row's 9 replaces the 3 given in the ".gen"
  // instead of leaving the row without a point.
  EXPECT_EQ(g.Points()[3].userId, 9);
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()),
            dir.Path() +
                "p.gen \n図形データと属性データの UserID が一致しませんでした。\n属性データの UserID 1 個を図形データに転記しました。");

  // The expected values fit one pattern. From 1 to 30, (code - 1) / 5 picks the mark from 1, 2, 3,
  // 6, 7, 8, and (code - 1) % 5 the colour from red, green, blue, cyan, yellow. Code 13 gives 12 /
  // 5 = 2 and 12 % 5 = 2: mark 3, blue. Above 30 the mark is 1 but the remainder still picks the
  // colour, so 255 came out yellow above. Zero and negative codes give mark 1 in red.
  struct Legacy {
    int code;
    int mark;
    COLORREF color;
  } table[] = {{-3, 1, 0x0000FF}, {0, 1, 0x0000FF}, {5, 1, 0x00FFFF}, {6, 2, 0x0000FF}, {10, 2, 0x00FFFF},
               {13, 3, 0xFF0000}, {19, 6, 0xFFFF00}, {21, 7, 0x0000FF}, {30, 8, 0x00FFFF}, {31, 1, 0x0000FF}};
  for (const Legacy& l : table) {
    GENPNT p;
    // The code travels in the colour field and is overwritten by the result. COLORREF is unsigned,
    // so the negative case checks that the value is taken as signed again: as 4294967293, -3 would
    // give blue by the remainder.
    p.color = static_cast<COLORREF>(l.code);
    Gen::ApplyLegacyPointCode(p);
    EXPECT_EQ(p.mark, l.mark) << l.code;
    EXPECT_EQ(p.color, l.color) << l.code;
  }
}

TEST(GenFile, PolygonBorderDefaultsFromTheFillPattern) {
  vntest::TempDir dir;
  const std::string sq = "0 0\n0 1\n1 1\n1 0\n0 0\nEND\n";
  dir.Write("p.gen", "1 0 0\n" + sq + "2 0 0\n" + sq + "3 0 0\n" + sq + "4 0 0\n" + sq + "END\n");
  dir.Write("p.csv",
            "h\r\n1,,,,,,,,,,100,7\r\n2,,,,,,,,,,100,8\r\n3,,,,,,,,,,100,3\r\n4,,,,,,,,,,100,8,16777216,11,0,0\r\n");
  Gen g;
  ASSERT_EQ(g.Read((dir.Path() + "p.gen").c_str()), FR_SUCCESS);
  EXPECT_EQ(g.Polygons()[1].borderColor, 100u);
  EXPECT_EQ(g.Polygons()[1].borderLine, 1);
  EXPECT_EQ(g.Polygons()[2].borderColor, 100u);
  EXPECT_EQ(g.Polygons()[2].borderLine, 2);
  EXPECT_EQ(g.Polygons()[3].borderColor, 0xA0A0A0u);
  EXPECT_EQ(g.Polygons()[3].borderLine, 1);
  // Row 4 has border columns of its own, so pattern 8 no longer decides. 16777216 is one above
  // 0xFFFFFF and reads as 0, and the line number 11 is also brought to 0.
  EXPECT_EQ(g.Polygons()[4].borderColor, 0u);
  EXPECT_EQ(g.Polygons()[4].borderLine, 0);
}

TEST(GenFile, AttributeFileQuestions) {
  vntest::TempDir dir;
  dir.Write("p.gen", "1 0 0\n2 1 1\nEND\n");
  dir.Write("p.csv", "h\r\n1,a\r\n");
  {
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDNO);
    Gen g;
    EXPECT_EQ(g.Read((dir.Path() + "p.gen").c_str()), FR_CANCELLED);
    EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()),
              dir.Path() + "p.gen の図形データと属性データの数が異なります。\n読み込みを続行しますか？");
  }
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  Gen g;
  ASSERT_EQ(g.Read((dir.Path() + "p.gen").c_str()), FR_SUCCESS);
  // Point 2 has no row but still gets an empty record, so indexing the records by feature stays
  // valid.
  ASSERT_EQ(g.Attributes().size(), 3u);
  EXPECT_EQ(g.Attributes()[1]->texts[0], "a");
  EXPECT_EQ(g.Attributes()[2]->texts[0], "");
}

TEST(GenFile, CoordinateColumnsAndSelectedRows) {
  // Has to outlive the CSV_PLANE calls below, which bring up the zone dialog.
  const ScopedGuiLayerUi layerUi;
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.SetPathName("/x/p.gen");
  AddPoint(g, 139.5, 35.25, 8);
  AddPoint(g, 140.0, 36.0, 9, ST_SELECTED);
  AddEmptyAttributes(g, 3);
  const std::string path = dir.Path() + "c.csv";
  // The result is 1 for a written file and 0 for a failed or cancelled one, unlike the FileResult
  // of Write.
  ASSERT_EQ(g.WriteAttributeCsv(path.c_str(), Gen::CSV_LATLON, false), 1);
  std::string text = vn::SjisToUtf8(vntest::ReadFileBytes(path));
  EXPECT_EQ(text.substr(0, text.find("\r\n")),
            "UserID,緯度,経度,タイトル,登録日,登録者,キーワード,内容,画像ファイル,リンクファイル,備考,更新日,表示色,記号");
  // Latitude comes first, so y is written ahead of x.
  EXPECT_NE(text.find("\r\n8,35.25000000,139.50000000,,,,,,,,,,0,0\r\n"), std::string::npos);

  ASSERT_EQ(g.WriteAttributeCsv(path.c_str(), Gen::CSV_NO_COORDS, true), 1);
  text = vntest::ReadFileBytes(path);
  // The search includes the preceding line end and the comma, so it can match a UserID but not a
  // digit inside another column.
  EXPECT_EQ(text.find("\r\n8,"), std::string::npos);
  EXPECT_NE(text.find("\r\n9,"), std::string::npos);

  // Plane X/Y: the zone is asked in the zone dialog; X is the northing. Zone 9 has its origin at 36N 139 50E.
  g.Points()[1].x = 139.0 + 50.0 / 60.0;
  g.Points()[1].y = 36.0;
  {
    // The hook must be in place before the call, because the modal dialog does not return until a
    // button ends it. The zone buttons are numbered on from zone 1, so + 8 is zone 9.
    vntest::ScopedModalHook hook([](vn::CDialog& d) {
      d.ClickButton(CZahyokeiDlg::IDC_ZONE1 + 8);
      d.ClickButton(vn::IDOK);
    });
    ASSERT_EQ(g.WriteAttributeCsv(path.c_str(), Gen::CSV_PLANE, false), 1);
  }
  EXPECT_NE(vntest::ReadFileBytes(path).find("\r\n8,0.0000,0.0000,"), std::string::npos);
  // Away from the origin: about 1,110 m north and 900 m east, X (the northing) first.
  g.Points()[1].x = 139.0 + 50.0 / 60.0 + 0.01;
  g.Points()[1].y = 36.01;
  {
    vntest::ScopedModalHook hook([](vn::CDialog& d) {
      d.ClickButton(CZahyokeiDlg::IDC_ZONE1 + 8);
      d.ClickButton(vn::IDOK);
    });
    ASSERT_EQ(g.WriteAttributeCsv(path.c_str(), Gen::CSV_PLANE, false), 1);
  }
  {
    const std::string written = vntest::ReadFileBytes(path);
    const std::size_t row = written.find("\r\n8,");
    ASSERT_NE(row, std::string::npos);
    double x = 0.0, y = 0.0;
    // The offset 4 skips the line end, the 8 and its comma, to land on the first coordinate.
    ASSERT_EQ(std::sscanf(written.c_str() + row + 4, "%lf,%lf,", &x, &y), 2);
    // Equal steps of 0.01 degree give unequal lengths, since a degree of longitude shrinks with
    // the cosine of the latitude, about 0.81 at 36 degrees. Swapped axes would miss by some 200 m
    // and can't pass.
    EXPECT_NEAR(x, 1109.53, 0.05) << "X is the northing";
    EXPECT_NEAR(y, 901.43, 0.05) << "Y is the easting";
  }
  {
    vntest::ScopedModalHook hook([](vn::CDialog& d) { d.ClickButton(vn::IDCANCEL); });
    EXPECT_EQ(g.WriteAttributeCsv(path.c_str(), Gen::CSV_PLANE, false), 0) << "cancelled, without a message";
  }

  // Attribute records that no longer match the features: nothing is written.
  vntest::ScopedMessageBoxes boxes;
  // The point is deleted but its attribute record stays live, which is the mismatch the next call
  // has to notice.
  g.Points()[2].status = ST_DELETED;
  EXPECT_EQ(g.WriteAttributeCsv(path.c_str(), Gen::CSV_NO_COORDS, false), 0);
  EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), "属性データが壊れています。\n属性ファイルの保存を中止します。");
  g.Attributes().pop_back();
  EXPECT_EQ(g.Write((dir.Path() + "z.gen").c_str()), FR_CANCELLED);
  // Two records are left where the two point slots, the deleted one included, and the header call
  // for three: the "2,3" of the message.
  EXPECT_EQ(vn::SjisToUtf8(boxes.Boxes().back().text), "属性データが壊れています。2,3\n属性ファイルの保存を中止します。");
  EXPECT_FALSE(vn::PathExists((dir.Path() + "z.gen").c_str()));
}

// Picture and link paths of the attribute file are written relative to it in the Windows form ("..\\"),
// quoted where they must be, and read back in either form.
TEST(GenFile, AttributePathsTravelInTheWindowsForm) {
  vntest::TempDir dir;
  // The files have to exist, because reading turns a relative path into an absolute one when it
  // finds the file and otherwise leaves the text alone. The "keep" file is there to create the
  // folder that the ".csv" goes into.
  dir.Write("img/a,b.jpg", "jpeg");
  dir.Write("doc/x.pdf", "pdf");
  dir.Write("sub/keep", "");
  Gen g;
  g.SetGeomType(GEOM_POINT);
  g.SetPathName((dir.Path() + "sub/p.gen").c_str());
  AddPoint(g, 139.5, 35.25, 1);
  AddPoint(g, 139.6, 35.30, 2);
  AddEmptyAttributes(g, 3);
  g.Attributes()[1]->texts[5] = dir.Path() + "img/a,b.jpg";
  g.Attributes()[1]->texts[6] = dir.Path() + "doc/x.pdf";
  g.Attributes()[2]->texts[5] = "../doc/x.pdf";
  const std::string csv = dir.Path() + "sub/p.csv";
  ASSERT_EQ(g.WriteAttributeCsv(csv.c_str(), Gen::CSV_NO_COORDS, false), 1);
  const std::string text = vntest::ReadFileBytes(csv);
  EXPECT_NE(text.find(",\"..\\img\\a,b.jpg\",..\\doc\\x.pdf,"), std::string::npos) << text;
  EXPECT_NE(text.find(",../doc/x.pdf,"), std::string::npos) << "a relative text is left as it is";
  // ReadAttributeCsv fills records for features already in the layer, so the kind and both points
  // are set up first. No path name is set, so the relative paths have to resolve against the
  // ".csv" itself.
  Gen back;
  back.SetGeomType(GEOM_POINT);
  AddPoint(back, 139.5, 35.25, 1);
  AddPoint(back, 139.6, 35.30, 2);
  ASSERT_EQ(back.ReadAttributeCsv(csv.c_str()), 1);
  ASSERT_GE(back.Attributes().size(), 3u);
  EXPECT_EQ(back.Attributes()[1]->texts[5], dir.Path() + "img/a,b.jpg");
  EXPECT_EQ(back.Attributes()[1]->texts[6], dir.Path() + "doc/x.pdf");
  EXPECT_EQ(back.Attributes()[2]->texts[5], dir.Path() + "doc/x.pdf");
}

TEST(GenFile, AnInterruptedSaveKeepsThePreviousPair) {
  vntest::TempDir dir;
  CopyFixture(dir, "line");
  const std::string path = dir.Path() + "line.gen";
  Gen g;
  ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
  // Changes the layer so that a completed save must differ from the old bytes; without it the last
  // comparison could not tell a save from no save.
  g.Lines()[1].points[0].x = 100.0;
  const std::string oldGen = vntest::ReadFileBytes(path);
  const std::string oldCsv = vntest::ReadFileBytes(dir.Path() + "line.csv");
  const std::string csvTarget = dir.Path() + "line.csv";

  for (const std::string& failing : {csvTarget, path}) {
    vntest::ScopedMessageBoxes boxes;
    FileResult r;
    {
      // The inner block ends the fault right after the save, so it can't reach the later saves in
      // this test.
      vntest::ScopedSaveFault fault([&](const std::string& t) { return t == failing; });
      r = g.Write();
    }
    // The two halves fail differently: trouble with the ".csv" shows its own box and comes back as
    // FR_CANCELLED, while the ".gen" gives FR_WRITE_FAILED.
    if (failing == csvTarget) {
      EXPECT_EQ(r, FR_CANCELLED);
      EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), csvTarget + "\n\nの書き込みに失敗しました。");
    } else {
      EXPECT_EQ(r, FR_WRITE_FAILED);
    }
    // Both files are compared whichever one failed, since a new ".gen" beside an old ".csv" would
    // pair features with the wrong rows.
    EXPECT_EQ(vntest::ReadFileBytes(path), oldGen);
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "line.csv"), oldCsv);
  }
  // A file system without hard links that also refuses the ".csv" rename: the previous pair stays whole.
  {
    using Step = vn::AtomicFileSet::RenameStep;
    vntest::ScopedMessageBoxes boxes;
    vntest::ScopedRenameFault fault([&](Step step, const std::string& t) { return step == Step::kReplace && t == csvTarget; });
    EXPECT_EQ(g.Write(), FR_CANCELLED);
    EXPECT_EQ(vn::SjisToUtf8(boxes.OnlyText()), csvTarget + "\n\nの書き込みに失敗しました。");
    EXPECT_EQ(vntest::ReadFileBytes(path), oldGen);
    EXPECT_EQ(vntest::ReadFileBytes(csvTarget), oldCsv);
  }
  // A new pair whose second rename fails leaves neither new file behind.
  {
    using Step = vn::AtomicFileSet::RenameStep;
    vntest::ScopedMessageBoxes boxes;
    const std::string fresh = dir.Path() + "fresh.gen";
    vntest::ScopedRenameFault fault([&](Step step, const std::string& t) { return step == Step::kReplace && t == dir.Path() + "fresh.csv"; });
    EXPECT_EQ(g.Write(fresh.c_str()), FR_CANCELLED);
    // There was no earlier fresh.gen to bring back, so undoing this save means removing the file
    // already put in place.
    EXPECT_FALSE(vn::PathExists(fresh.c_str()));
    EXPECT_FALSE(vn::PathExists((dir.Path() + "fresh.csv").c_str()));
  }
  // The same object saves once the faults are gone, so the failed attempts left the layer in
  // memory usable.
  ASSERT_EQ(g.Write(), FR_SUCCESS);
  EXPECT_NE(vntest::ReadFileBytes(path), oldGen);
  std::vector<vn::DirEntry> entries;
  ASSERT_TRUE(vn::ListDirectory(dir.Path().c_str(), entries));
  EXPECT_EQ(entries.size(), 3u) << "no temporary files are left: line.gen, line.csv, img";
}

// No time limit is asserted; the size does the work. Effort growing with the square of 200000
// lines would come to some 40 billion steps and show as a test that hardly ends.
TEST(GenFile, LargeFilesReadInLinearTime) {
  vntest::TempDir dir;
  const int n = 200000;
  std::string gen;
  std::string csv = "h\r\n";
  gen.reserve(static_cast<std::size_t>(n) * 60);
  char buf[128];
  for (int i = 1; i <= n; ++i) {
    // Each line runs from y 1 to y 2 at its own x of i + 0.5, so no two lines share an end. That
    // is why BuildNodes has to give exactly two nodes for each line.
    std::snprintf(buf, sizeof buf, "%d\n%d.5 1\n%d.5 2\nEND\n", i, i, i);
    gen += buf;
    std::snprintf(buf, sizeof buf, "%d,t%d,,,,,,,,,0,1,0\r\n", i, i);
    csv += buf;
  }
  gen += "END\n";
  dir.Write("big.gen", gen);
  dir.Write("big.csv", csv);
  Gen g;
  ASSERT_EQ(g.Read((dir.Path() + "big.gen").c_str()), FR_SUCCESS);
  EXPECT_EQ(g.GetLineCount(), n);
  EXPECT_EQ(g.Attributes()[n]->texts[0], "t" + std::to_string(n));
  ASSERT_TRUE(g.BuildNodes());
  EXPECT_EQ(g.Nodes().Count(), 2 * n);
}

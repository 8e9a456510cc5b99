// Hand-made and damaged ".gen"/".csv" pairs: what the reader keeps, what it refuses, and that what it
// read saves and reads back the same.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

using namespace gentest;
using vntest::Sj;

namespace {

std::string Utf8(const std::string& sjis) { return vn::SjisToUtf8(sjis); }

// Saves `g` as out.gen/out.csv in `dir`, reads the pair back (answering Yes to any question) and saves that
// again: both saves must give the same bytes.
void ExpectStableSave(Gen& g, const vntest::TempDir& dir, Gen& back) {
  const std::string first = dir.Path() + "first.gen";
  const std::string second = dir.Path() + "second.gen";
  ASSERT_EQ(g.Write(first.c_str()), FR_SUCCESS);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(back.Read(first.c_str()), FR_SUCCESS);
  ASSERT_EQ(back.Write(second.c_str()), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(first), vntest::ReadFileBytes(second));
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "first.csv"), vntest::ReadFileBytes(dir.Path() + "second.csv"));
}

const char kSquare[] = "0 0\n0 1\n1 1\n1 0\n0 0\nEND\n";

}  // namespace

// A layer read without its ".csv" (the user went on) that had a bad block saves, and reads back with the
// good features only.
TEST(GenFileEdge, ALayerReadWithoutItsCsvThatHadABadBlockSaves) {
  struct Case {
    const char* name;
    std::string gen;
    int kind;
    int live;
  } cases[] = {
      {"line of one vertex", "1\n0 0\n1 1\nEND\n2\n5 5\nEND\n3\n7 7\n8 8\nEND\nEND\n", GEOM_LINE, 2},
      {"polygon with a short ring", std::string("1 0 0\n") + kSquare + "2 0 0\n0 0\n1 1\n0 0\nEND\n3 0 0\n" + kSquare + "END\n",
       GEOM_POLYGON, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path = dir.Write("t.gen", c.gen);
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);  // go on without the attribute file
    Gen g;
    ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(g.GetGeomType(), c.kind);
    EXPECT_EQ(g.GetFeatureCount() - (c.kind == GEOM_POLYGON ? g.GetLineCount() : 0), c.live);
    Gen back;
    ExpectStableSave(g, dir, back);
    EXPECT_EQ(back.GetRecordCount(), c.live);
  }
}

// Annotation texts with a line break or longer than a line buffer, and style numbers out of range.
TEST(GenFileEdge, AnnotationRowsAreWholeRecordsWithSignedNumbers) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_TEXT);
  const std::string longText(1200, 'x');
  const std::string texts[] = {Sj("二行\r\nの注記"), longText, "last"};
  g.Attributes().push_back(std::make_unique<GENATR>());
  for (int i = 0; i < 3; ++i) {
    GENTXT* t = g.Texts().Append();
    t->x = 139.0 + i;
    t->y = 35.0;
    t->backMode = 2;
    t->fontWeight = 700 - 100 * i;
    t->realHeight = 100 * i;
    std::snprintf(t->faceName, sizeof t->faceName, "%s", i == 2 ? "Face, with comma" : "IPAGothic");
    g.Attributes().push_back(std::make_unique<GENATR>());
    g.Attributes().back()->texts[0] = texts[i];
  }
  Gen back;
  ExpectStableSave(g, dir, back);
  ASSERT_EQ(back.GetGeomType(), GEOM_TEXT);
  ASSERT_EQ(back.Texts().Count(), 3);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(back.Attributes()[i]->texts[0], texts[i - 1]) << i;
    EXPECT_EQ(back.Texts()[i].fontWeight, 700 - 100 * (i - 1)) << i;
    EXPECT_EQ(back.Texts()[i].x, 139.0 + i - 1) << i;
  }
  EXPECT_STREQ(back.Texts()[3].faceName, "Face, with comma");

  // Numbers out of their fields' ranges are held to them; the unsigned form of a negative number (as an
  // earlier writer wrote -1) counts as that number.
  struct Field {
    const char* values;  // columns 4 to 6, 9, 11 to 13: mode, vertical, height, weight, italic, alignments
    int backMode, vertical, realHeight, weight, italic, hAlign, vAlign;
  } fields[] = {
      {"2,1,1500,700,1,1,2", 2, 1, 1500, 700, 1, 1, 2},
      {"4294967295,4294967295,4294967295,400,0,0,0", 1, 1, 0, 400, 0, 0, 0},
      {"-1,-1,-1,-5,-1,-1,-1", 1, 1, 0, 0, 1, 0, 0},
      {"7,0,99999999999,5000,2,9,3", 2, 0, 2147483647, 1000, 1, 2, 2},
  };
  for (const Field& f : fields) {
    SCOPED_TRACE(f.values);
    std::string cols[7];
    std::string rest = f.values;
    for (int k = 0; k < 7; ++k) {
      const std::size_t comma = rest.find(',');
      cols[k] = rest.substr(0, comma);
      rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    dir.Write("a.gen", "1 139 35\nEND\n");
    dir.Write("a.csv", Sj("UserID,注記,3,4,5,6,7,8,9,10,11,12,13,14\r\n") + "1,t,0,0," + cols[0] + "," + cols[1] + "," +
                           cols[2] + ",F,-12," + cols[3] + ",0," + cols[4] + "," + cols[5] + "," + cols[6] + "\r\n");
    Gen a;
    ASSERT_EQ(a.Read((dir.Path() + "a.gen").c_str()), FR_SUCCESS);
    const GENTXT& t = a.Texts()[1];
    EXPECT_EQ(t.backMode, f.backMode);
    EXPECT_EQ(t.vertical, f.vertical);
    EXPECT_EQ(t.realHeight, f.realHeight);
    EXPECT_EQ(t.fontWeight, f.weight);
    EXPECT_EQ(t.italic, f.italic);
    EXPECT_EQ(t.hAlign, f.hAlign);
    EXPECT_EQ(t.vAlign, f.vAlign);
    EXPECT_EQ(t.fontHeight, -12);
  }
  // Annotations without a row of their own get the same held numbers as a row of zeros would give.
  dir.Write("m.gen", "1 139 35\n2 140 36\n3 141 37\nEND\n");
  dir.Write("m.csv", Sj("UserID,注記,3,4,5,6,7,8,9,10,11,12,13,14\r\n") + "1,t,0,0,2,0,0,F,-12,400,0,0,0,0\r\n");
  {
    vntest::ScopedMessageBoxes boxes;  // fewer rows than anchors: go on
    Gen m;
    ASSERT_EQ(m.Read((dir.Path() + "m.gen").c_str()), FR_SUCCESS);
    EXPECT_EQ(m.Texts()[1].backMode, 2);
    EXPECT_EQ(m.Texts()[3].backMode, 1);
    Gen mBack;
    ExpectStableSave(m, dir, mBack);
  }

  // Negative numbers in memory are written signed.
  Gen neg;
  neg.SetGeomType(GEOM_TEXT);
  neg.Attributes().push_back(std::make_unique<GENATR>());
  neg.Attributes().push_back(std::make_unique<GENATR>());
  GENTXT* t = neg.Texts().Append();
  t->backMode = -1;
  t->vertical = -1;
  t->realHeight = -1;
  ASSERT_EQ(neg.Write((dir.Path() + "n.gen").c_str()), FR_SUCCESS);
  EXPECT_NE(vntest::ReadFileBytes(dir.Path() + "n.csv").find("\r\n1,,0,0,-1,-1,-1,,0,"), std::string::npos);
}

// Lines are read whole, whatever their length: a long run of blanks does not split a point line, and a
// malformed line is reported with its own number.
TEST(GenFileEdge, LongLinesAreReadWhole) {
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  const std::string blanks(995, ' ');
  Gen g;
  ASSERT_EQ(g.Read(dir.Write("p.gen", blanks + "139, 5, 35.5\nEND\n").c_str()), FR_SUCCESS);
  ASSERT_EQ(g.GetGeomType(), GEOM_POINT);
  ASSERT_EQ(g.Points().Count(), 1);
  EXPECT_EQ(g.Points()[1].userId, 139);
  EXPECT_EQ(g.Points()[1].x, 5.0);
  EXPECT_EQ(g.Points()[1].y, 35.5);

  vntest::ScopedMessageBoxes bad;
  Gen h;
  EXPECT_EQ(h.Read(dir.Write("b.gen", "1\n" + std::string(1500, '1') + " 2\r\n3 4 5 x\r\nEND\r\n").c_str()),
            FR_UNSUPPORTED_FORMAT);
  EXPECT_EQ(bad.OnlyText(), "3:  3 4 5 x\n");
}

// A number no double holds (1E400) makes its point, line or polygon bad: it is skipped with the warning of
// bad blocks, the attribute rows stay with their features, and the save opens again. A tiny one reads as 0.
TEST(GenFileEdge, NumbersBeyondADoubleMakeTheirBlockBad) {
  struct Case {
    const char* name;
    std::string gen;
    std::string csv;
    std::string message;  // UTF-8
    int live;
    std::string keptTitle;  // title of the last live feature
  } cases[] = {
      {"point", "1 139 35\n2 1E400 35\n3 140 36\nEND\n", "h\r\n1,a\r\n2,b\r\n3,c\r\n", "Error 2行目の座標値が範囲外です。\n", 2,
       "c"},
      {"line vertex", "1\n0 0\n1 -1e999\nEND\n2\n0 0\n1 1\nEND\nEND\n", "h\r\n1,a\r\n2,b\r\n",
       "Error 3行目の座標値が範囲外です。\n", 1, "b"},
      {"polygon label", std::string("1 1E400 0\n") + kSquare + "2 0 0\n" + kSquare + "END\n", "h\r\n1,a\r\n2,b\r\n",
       "Error 1行目の座標値が範囲外です。\n", 1, "b"},
      {"polygon vertex", std::string("1 0 0\n0 0\n0 1E309\n1 1\n0 0\nEND\n2 0 0\n") + kSquare + "END\n",
       "h\r\n1,a\r\n2,b\r\n", "Error 3行目の座標値が範囲外です。\n", 1, "b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    dir.Write("t.csv", c.csv);
    vntest::ScopedMessageBoxes boxes;
    Gen g;
    ASSERT_EQ(g.Read(dir.Write("t.gen", c.gen).c_str()), FR_SUCCESS);
    EXPECT_EQ(Utf8(boxes.OnlyText()), c.message);
    const int n = g.GetRecordCount();
    int live = 0;
    std::string last;
    for (int i = 1; i <= n; ++i) {
      if (!g.IsLiveFeature(i)) continue;
      ++live;
      last = g.Attributes()[i]->texts[0];
    }
    EXPECT_EQ(live, c.live);
    EXPECT_EQ(last, c.keptTitle);
    Gen back;
    ExpectStableSave(g, dir, back);
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "first.gen").find("INF"), std::string::npos);
  }
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  Gen tiny;
  ASSERT_EQ(tiny.Read(dir.Write("t.gen", "1 1E-400 +2.5\nEND\n").c_str()), FR_SUCCESS);
  EXPECT_EQ(tiny.Points()[1].x, 0.0);
  EXPECT_EQ(tiny.Points()[1].y, 2.5);
}

// A coordinate field that is no number, though made of the bytes of numbers, makes its point, line or
// polygon bad as a number beyond a double does, reported with its line; it never becomes a vertex at 0.
// Every form of a number strtod reads whole still reads.
TEST(GenFileEdge, CoordinatesThatAreNoNumberMakeTheirBlockBad) {
  struct Case {
    const char* name;
    std::string gen;
    std::string message;  // UTF-8; empty for none
    int live;
    std::string keptTitle;  // title of the last live feature
  } cases[] = {
      {"garbage text", "1\n0 0\n-.+E e\n1 1\nEND\n2\n0 0\n1 1\nEND\nEND\n", "3:  -.+E e\n", 1, "b"},
      {"half number", "1\n0 0\n1.5e 35\n1 1\nEND\n2\n0 0\n1 1\nEND\nEND\n", "3:  1.5e 35\n", 1, "b"},
      {"half exponent", "1\n0 0\n139 3.5E+\r\n1 1\nEND\n2\n0 0\n1 1\nEND\nEND\n", "3:  139 3.5E+\n", 1, "b"},
      {"sign alone", "1\n0 0\n139.5 -\n1 1\nEND\n2\n0 0\n1 1\nEND\nEND\n", "3:  139.5 -\n", 1, "b"},
      {"point alone", "1\n0 0\n., 35\n1 1\nEND\n2\n0 0\n1 1\nEND\nEND\n", "3:  ., 35\n", 1, "b"},
      {"numbers run together", "1\n0 0\n1 1\nEND\n2\n0 0\n139.5-35 1\nEND\nEND\n", "7:  139.5-35 1\n", 1, "a"},
      {"two points", "1\n0 0\n1.2.3 4\n1 1\nEND\n2\n0 0\n1 1\nEND\nEND\n", "3:  1.2.3 4\n", 1, "b"},
      {"point", "1 139 35\n2 - 35\n3 140 36\nEND\n", "2:  2 - 35\n", 2, "c"},
      {"polygon label", std::string("1 0.5 0.5.5\n") + kSquare + "2 0 0\n" + kSquare + "END\n",
       "1:  1 0.5 0.5.5\n", 1, "b"},
      {"polygon vertex", std::string("1 0 0\n0 0\n0 1\n1 +\n1 0\n0 0\nEND\n2 0 0\n") + kSquare + "END\n",
       "4:  1 +\n", 1, "b"},
      {"every form strtod reads whole", "1\n+1.5E+2 -.5\n1. 2e1\n007 -0\n 9.99999999999999E+01,1e-400\nEND\nEND\n", "",
       1, "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    dir.Write("t.csv", "h\r\n1,a\r\n2,b\r\n3,c\r\n");
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);  // the rows outnumber the features in some cases
    Gen g;
    ASSERT_EQ(g.Read(dir.Write("t.gen", c.gen).c_str()), FR_SUCCESS);
    std::string warnings;
    for (const auto& box : boxes.Boxes()) {
      if (Utf8(box.text).find("読み込みを続行しますか") == std::string::npos) warnings += Utf8(box.text);
    }
    EXPECT_EQ(warnings, c.message);
    const int n = g.GetRecordCount();
    int live = 0;
    std::string last;
    for (int i = 1; i <= n; ++i) {
      if (!g.IsLiveFeature(i)) continue;
      ++live;
      last = g.Attributes()[i]->texts[0];
    }
    EXPECT_EQ(live, c.live);
    EXPECT_EQ(last, c.keptTitle);
    // No vertex of a live line lies where a field that is no number would have put it.
    for (int i = 1; i <= g.Lines().Count(); ++i) {
      if (g.Lines()[i].status == ST_DELETED) continue;
      for (const MapPoint& p : g.Lines()[i].points) EXPECT_FALSE(p.x == 0.0 && p.y == 35.0);
    }
    Gen back;
    ExpectStableSave(g, dir, back);
  }
}

// -99999 marks an extra ring in a ".gen" file, so no polygon may carry it: one that does (from its header
// line or its ".csv" row) gets the next free UserID with one warning, instead of merging into the polygon
// before it.
TEST(GenFileEdge, PolygonUserIdOfTheRingMarkIsRenumbered) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  AddPolygon(g, {Square(0, 0, 1)}, 5);
  AddPolygon(g, {Square(2, 0, 1)}, -99999);
  AddPolygon(g, {Square(4, 0, 1)}, 7);
  AddEmptyAttributes(g, 4);
  g.Attributes()[2]->texts[0] = "second";
  const std::string path = dir.Path() + "p.gen";
  ASSERT_EQ(g.Write(path.c_str()), FR_SUCCESS);
  vntest::ScopedMessageBoxes boxes;
  Gen back;
  ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
  ASSERT_EQ(back.Polygons().Count(), 3);
  EXPECT_EQ(back.Polygons()[2].userId, 8);
  EXPECT_EQ(back.Polygons()[2].rings.size(), 1u);
  EXPECT_EQ(back.Polygons()[1].rings.size(), 1u) << "nothing merged into the polygon before";
  EXPECT_EQ(back.Attributes()[2]->texts[0], "second");
  EXPECT_EQ(Utf8(boxes.OnlyText()),
            dir.Path() + "p.gen \nUserID -99999 は使用できません。\n1 個の図形に新しい UserID を付けました。");

  // A ".csv" row of -99999 for a polygon whose header gives it a UserID: the polygon keeps its own.
  dir.Write("q.gen", std::string("3 0 0\n") + kSquare + "END\n");
  dir.Write("q.csv", "h\r\n-99999,x\r\n");
  vntest::ScopedMessageBoxes quiet;
  Gen q;
  ASSERT_EQ(q.Read((dir.Path() + "q.gen").c_str()), FR_SUCCESS);
  EXPECT_EQ(q.Polygons()[1].userId, 3);
  EXPECT_TRUE(quiet.Boxes().empty());
}

// "UP.GEN" read with "UP.CSV": the save goes into the attribute file that was read.
TEST(GenFileEdge, SaveGoesIntoTheAttributeFileThatWasRead) {
  vntest::TempDir dir;
  const std::string path = dir.Write("UP.GEN", "1 139 35\nEND\n");
  dir.Write("UP.CSV", "h\r\n1,old\r\n");
  Gen g;
  ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
  ASSERT_EQ(g.Attributes()[1]->texts[0], "old");
  g.Attributes()[1]->texts[0] = "new";
  ASSERT_EQ(g.Write(), FR_SUCCESS);
  std::vector<vn::DirEntry> entries;
  ASSERT_TRUE(vn::ListDirectory(dir.Path().c_str(), entries));
  EXPECT_EQ(entries.size(), 2u) << "no second attribute file";
  EXPECT_NE(vntest::ReadFileBytes(dir.Path() + "UP.CSV").find("\r\n1,new,"), std::string::npos);
}

// A ring of three different points left open is closed and kept; a ring of fewer different points is
// refused as before.
TEST(GenFileEdge, OpenTrianglesAreClosed) {
  vntest::TempDir dir;
  dir.Write("t.csv", "h\r\n1,a\r\n2,b\r\n3,c\r\n");
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  ASSERT_EQ(g.Read(dir.Write("t.gen", "1 0 0\n0 0\n0 1\n1 1\nEND\n2 0 0\n0 0\n1 1\n1 1\nEND\n3 0 0\n5 5\n5 6\n6 6\n5 5\nEND\nEND\n")
                       .c_str()),
            FR_SUCCESS);
  EXPECT_EQ(Utf8(boxes.OnlyText()), "Error 10: id 2 の座標数が 3 \n");
  ASSERT_EQ(g.Polygons().Count(), 3);
  const GENARC& ring = g.Lines()[g.Polygons()[1].rings[0]];
  EXPECT_EQ(ring.points, (std::vector<MapPoint>{{0, 0}, {0, 1}, {1, 1}, {0, 0}}));
  EXPECT_EQ(g.Polygons()[2].status, ST_DELETED);
  EXPECT_EQ(g.Lines()[g.Polygons()[3].rings[0]].PointCount(), 4);
  Gen back;
  ExpectStableSave(g, dir, back);
  EXPECT_EQ(back.GetPolygonCount(), 2);

  // Open in memory: written closed, and stable from there.
  Gen open;
  open.SetGeomType(GEOM_POLYGON);
  AddPolygon(open, {{{0, 0}, {0, 1}, {1, 1}}}, 1);
  AddEmptyAttributes(open, 2);
  const std::string openPath = dir.Path() + "open.gen";
  ASSERT_EQ(open.Write(openPath.c_str()), FR_SUCCESS);
  Gen openRead;
  ASSERT_EQ(openRead.Read(openPath.c_str()), FR_SUCCESS);
  EXPECT_EQ(openRead.Lines()[1].points, (std::vector<MapPoint>{{0, 0}, {0, 1}, {1, 1}, {0, 0}}));
  Gen openBack;
  ExpectStableSave(openRead, dir, openBack);
}

// More ring blocks than polygon header lines: the block without a header is skipped with its message, it
// does not take the place of the polygon before it.
TEST(GenFileEdge, ARingBlockBeyondTheHeadersIsSkipped) {
  vntest::TempDir dir;
  dir.Write("t.csv", "h\r\n1,a\r\n");
  vntest::ScopedMessageBoxes boxes;
  Gen g;
  ASSERT_EQ(g.Read(dir.Write("t.gen", std::string("1 0.5 0.5\n") + kSquare + "5 5\n5 6\n6 6\n5 5\nEND\nEND\n").c_str()),
            FR_SUCCESS);
  EXPECT_EQ(Utf8(boxes.OnlyText()), "Error 12行目のid 0\n");
  ASSERT_EQ(g.Polygons().Count(), 1);
  ASSERT_EQ(g.Polygons()[1].rings.size(), 1u);
  EXPECT_EQ(g.Lines()[g.Polygons()[1].rings[0]].points[2], (MapPoint{1, 1}));
  EXPECT_EQ(g.Polygons()[1].userId, 1);
}

// A save hit by a real short write (the file-size limit of a child process), in the ".gen" or in the
// ".csv": the stream error is caught, the result is a failure and the previous pair stays.
TEST(GenFileEdge, ARealShortWriteFailsTheSaveAndKeepsThePreviousPair) {
  struct Case {
    const char* name;
    int points;
    std::size_t titleLength;
    FileResult result;
  } cases[] = {
      {"long .gen", 5000, 0, FR_WRITE_FAILED},
      {"long .csv", 10, 10000, FR_CANCELLED},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path = dir.Write("big.gen", "1 139 35\nEND\n");
    dir.Write("big.csv", "h\r\n1,a\r\n");
    Gen g;
    g.SetGeomType(GEOM_POINT);
    for (int i = 0; i < c.points; ++i) AddPoint(g, 139.0 + i * 1e-4, 35.0, i + 1);
    AddEmptyAttributes(g, c.points + 1);
    for (int i = 1; i <= c.points; ++i) g.Attributes()[i]->texts[0] = std::string(c.titleLength, 'x');
    vntest::ScopedMessageBoxes boxes;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::signal(SIGXFSZ, SIG_IGN);
      struct rlimit limit {};
      limit.rlim_cur = limit.rlim_max = 64 * 1024;
      ::setrlimit(RLIMIT_FSIZE, &limit);
      ::_exit(g.Write(path.c_str()) == c.result ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reports the failed write";
    EXPECT_EQ(vntest::ReadFileBytes(path), "1 139 35\nEND\n");
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "big.csv"), "h\r\n1,a\r\n");
    std::vector<vn::DirEntry> entries;
    ASSERT_TRUE(vn::ListDirectory(dir.Path().c_str(), entries));
    EXPECT_EQ(entries.size(), 2u) << "no temporary file is left";
  }
}

// A quote in a bare field and a quote left open later in the same row: the open field ends with the row,
// without the row's line end, so the texts save and read back unchanged.
TEST(GenFileEdge, AQuoteLeftOpenEndsWithItsRow) {
  vntest::TempDir dir;
  dir.Write("t.csv", "h\r\n1,x\",b,,,,,,\"open\r\n2,c\r\n");
  Gen g;
  ASSERT_EQ(g.Read(dir.Write("t.gen", "1 139 35\n2 140 36\nEND\n").c_str()), FR_SUCCESS);
  EXPECT_EQ(g.Attributes()[1]->texts[0], "x\"");
  EXPECT_EQ(g.Attributes()[1]->texts[7], "open");
  EXPECT_EQ(g.Attributes()[2]->texts[0], "c");
  Gen back;
  ExpectStableSave(g, dir, back);
  EXPECT_EQ(back.Attributes()[1]->texts[7], "open");
}

// Colour columns of a polygon row: a number outside 0 to 0xFFFFFF is no colour (0), for the border as for the
// fill, so the row saves and reads back the same.
TEST(GenFileEdge, PolygonColoursOutOfRangeReadAsNone) {
  vntest::TempDir dir;
  dir.Write("t.csv", "h\r\n1,a,,,,,,,,,-5,2,-99999,1,0,0\r\n2,b,,,,,,,,,255,2,16777216,1,0,0\r\n"
                     "3,c,,,,,,,,,255,2,65280,1,0,0\r\n");
  Gen g;
  ASSERT_EQ(g.Read(dir.Write("t.gen", std::string("1 0 0\n") + kSquare + "2 0 0\n" + kSquare + "3 0 0\n" + kSquare +
                                          "END\n")
                       .c_str()),
            FR_SUCCESS);
  EXPECT_EQ(g.Polygons()[1].fillColor, 0u);
  EXPECT_EQ(g.Polygons()[1].borderColor, 0u);
  EXPECT_EQ(g.Polygons()[2].borderColor, 0u);
  EXPECT_EQ(g.Polygons()[3].borderColor, 0x00FF00u);
  Gen back;
  ExpectStableSave(g, dir, back);
}

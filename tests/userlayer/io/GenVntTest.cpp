/*
 * Writes layers to the binary ".vnt" image and reads them back, comparing bytes, counts and
 * fields. Two helpers turn Gen::Serialize and Gen::Deserialize into calls on strings, so a test
 * can compare an image, cut it or patch single words in it; other tests go through WriteBinary and
 * LoadVnt with files in a temporary directory. Features and attribute records are indexed from 1
 * and record i belongs to feature i, while the ring lines of a polygon layer have no record. A
 * read adds to what the layer already holds, and a refused one must leave it unchanged.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "userlayer/VntTestUtil.h"
#include "layer/PuxUndo.h"
#include "platform/files/FileSys.h"
#include "userlayer/Gen.h"

using namespace gentest;
using vnttest::ImageBuilder;
using vntest::Sj;

namespace {

// An empty string stands both for nothing to write (0) and for a refused write (negative), so
// tests that must tell these apart call Serialize themselves. The null path means there is no
// folder to make attribute paths relative to.
std::string VntImageOf(Gen& g, bool selectedOnly = false) {
  std::unique_ptr<std::uint8_t[]> block;
  const int n = g.Serialize(block, nullptr, selectedOnly);
  return n > 0 ? std::string(reinterpret_cast<const char*>(block.get()), static_cast<std::size_t>(n)) : std::string();
}

// Gives the number of features added, ring lines included, or -1 for a refused image. The image is
// added to g, which need not be empty.
int Read(Gen& g, const std::string& image, std::vector<MapRect>* rects = nullptr) {
  return g.Deserialize(reinterpret_cast<const std::uint8_t*>(image.data()), image.size(), rects);
}

// Fills record i from text 0 upwards and leaves the texts after the last given one alone. The
// record must exist, so AppendAttributeRecords comes first.
void SetVntTexts(Gen& g, int i, std::initializer_list<std::string> texts) {
  int k = 0;
  for (const std::string& t : texts) g.Attributes()[static_cast<std::size_t>(i)]->texts[k++] = t;
}

// A polygon layer: polygon 1 of an outer ring and a hole (one part), polygon 2 of one ring.
void FillPolygons(Gen& g) {
  g.SetGeomType(GEOM_POLYGON);
  const int p1 = AddPolygon(g, {Square(0, 0, 10), Square(2, 2, 2)}, 11);
  // Without this count the second square would not be marked as belonging to the same part as the
  // first, that is, as its hole.
  g.Polygons()[p1].ringsPerPart = {2};
  const int p2 = AddPolygon(g, {Square(20, 0, 4)}, 12);
  // Colour and label depend on the index, so mixed-up polygons show: labels are (1.5, 2.5) and (3,
  // 2.5), fills end in 01 and 02.
  for (int p : {p1, p2}) {
    g.Polygons()[p].fillColor = 0x00FF00 + static_cast<unsigned>(p);
    g.Polygons()[p].fillPattern = 3;
    g.Polygons()[p].borderColor = 0x123456;
    g.Polygons()[p].borderLine = 4;
    g.Polygons()[p].label = {1.5 * p, 2.5};
  }
  g.AppendAttributeRecords(2);
  SetVntTexts(g, 1, {Sj("池のある公園"), "", "", Sj("キーワード")});
  SetVntTexts(g, 2, {"B"});
}

// A summary of what a layer holds, to see that a refused block changed nothing.
std::string VntLayerSnapshot(const Gen& g) {
  // Only the kind, the attribute layout and the counts go in; coordinates and texts are not
  // compared.
  std::string s = std::to_string(g.GetGeomType()) + "/" + std::to_string(g.GetAttrLayout());
  s += "/" + std::to_string(g.Points().Count()) + "/" + std::to_string(g.Lines().Count());
  s += "/" + std::to_string(g.Polygons().Count()) + "/" + std::to_string(g.Texts().Count());
  s += "/" + std::to_string(g.Attributes().size());
  return s;
}

}  // namespace

TEST(GenVnt, Version5RoundTripOfEveryKind) {
  vntest::TempDir dir;
  // Points.
  {
    Gen g;
    g.SetGeomType(GEOM_POINT);
    // The kind names version 3, yet the file written below starts with the version 5 mark.
    g.SetKind(LK_VNT_V3);
    AddPoint(g, 139.75, 35.5, 3);
    AddPoint(g, 140.25, 36.0, -8);
    g.Points()[1].color = 0x0000FF;
    g.Points()[1].mark = 10023;
    g.AppendAttributeRecords(2);
    SetVntTexts(g, 1, {Sj("東京駅"), "2024-01-02", Sj("測量者"), "", Sj("内容\r\n二行"), "", "", Sj("備考"), "x"});
    const std::string path = dir.Path() + "p.vnt";
    ASSERT_EQ(g.WriteBinary(path.c_str()), FR_SUCCESS);
    const std::string bytes = vntest::ReadFileBytes(path);
    ASSERT_GE(bytes.size(), 64u);
    // The mark is 19 characters and a NUL, hence the explicit length of 20; the version digit is
    // at offset 18. The total length follows at 20 and a flag word at 24.
    EXPECT_EQ(bytes.substr(0, 20), std::string("VeldeNoka Binary v5\0", 20));
    std::uint32_t stored = 0, flag = 0;
    std::memcpy(&stored, bytes.data() + 20, 4);
    std::memcpy(&flag, bytes.data() + 24, 4);
    EXPECT_EQ(stored, bytes.size());
    EXPECT_EQ(flag, 1u);

    Gen r;
    ASSERT_EQ(r.LoadVnt(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(r.GetGeomType(), GEOM_POINT);
    ASSERT_EQ(r.Points().Count(), 2);
    EXPECT_EQ(r.Points()[1].x, 139.75);
    EXPECT_EQ(r.Points()[1].y, 35.5);
    EXPECT_EQ(r.Points()[1].userId, 3);
    EXPECT_EQ(r.Points()[1].color, 0x0000FFu);
    EXPECT_EQ(r.Points()[1].mark, 10023);
    EXPECT_EQ(r.Points()[2].userId, -8);
    // Two records and the unused one at index 0.
    ASSERT_EQ(r.Attributes().size(), 3u);
    for (int k = 0; k < kGenAttrTexts; ++k) EXPECT_EQ(r.Attributes()[1]->texts[k], g.Attributes()[1]->texts[k]) << k;
    EXPECT_EQ(r.Attributes()[2]->texts[1], g.Attributes()[2]->texts[1]);
    EXPECT_EQ(r.GetName(), "p.vnt " + Sj("（点）"));
  }
  // Lines.
  {
    Gen g;
    g.SetGeomType(GEOM_LINE);
    g.SetAttrLayout(2);
    AddLine(g, {{139, 35}, {139.5, 35.5}, {140, 35.25}}, 7);
    AddLine(g, {{1, 1}, {2, 2}}, 8, ST_DELETED);
    AddLine(g, {{3, 3}, {4, 4}}, 9, ST_SELECTED);
    g.Lines()[1].color = 0xABCDEF;
    g.Lines()[1].lineStyle = 6;
    g.AppendAttributeRecords(3);
    // The record is marked like its line, so both drop out together and "third" moves from record
    // 3 to record 2, beside the line with id 9.
    g.Attributes()[2]->status = ST_DELETED;
    SetVntTexts(g, 3, {"third"});
    Gen r;
    ASSERT_EQ(Read(r, VntImageOf(g)), 2);
    EXPECT_EQ(r.GetAttrLayout(), 2);
    ASSERT_EQ(r.Lines().Count(), 2);
    EXPECT_EQ(r.Lines()[1].points, g.Lines()[1].points);
    // A line is stored as a 16-byte head and its vertices, so the extent has to be worked out
    // again on reading: x from 139 to 140, y from 35 to the middle vertex's 35.5.
    EXPECT_EQ(r.Lines()[1].extent, (MapRect{139, 35, 140, 35.5}));
    EXPECT_EQ(r.Lines()[1].color, 0xABCDEFu);
    EXPECT_EQ(r.Lines()[1].lineStyle, 6);
    EXPECT_EQ(r.Lines()[2].userId, 9);
    EXPECT_EQ(r.Lines()[2].status, ST_NORMAL);
    EXPECT_EQ(r.Attributes()[2]->texts[0], "third");
  }
  // Polygons with a hole.
  {
    Gen g;
    FillPolygons(g);
    Gen r;
    // Three ring lines and two polygons.
    ASSERT_EQ(Read(r, VntImageOf(g)), 5);
    ASSERT_EQ(r.Polygons().Count(), 2);
    for (int p = 1; p <= 2; ++p) {
      EXPECT_EQ(r.Polygons()[p].rings, g.Polygons()[p].rings);
      EXPECT_EQ(r.Polygons()[p].ringsPerPart, g.Polygons()[p].ringsPerPart);
      EXPECT_EQ(r.Polygons()[p].fillColor, g.Polygons()[p].fillColor);
      EXPECT_EQ(r.Polygons()[p].borderColor, 0x123456u);
      EXPECT_EQ(r.Polygons()[p].borderLine, 4);
      EXPECT_EQ(r.Polygons()[p].label, g.Polygons()[p].label);
      EXPECT_EQ(r.Polygons()[p].extent, g.Polygons()[p].extent);
    }
    EXPECT_EQ(r.Lines()[2].points, Square(2, 2, 2));
    EXPECT_EQ(r.Attributes()[1]->texts[0], Sj("池のある公園"));
    EXPECT_EQ(r.Attributes()[1]->texts[3], Sj("キーワード"));
  }
  // Annotations: the italic flag and both alignments, each 0 to 3, survive the packed byte.
  {
    // Each alignment takes all its values 0 to 3 over the four rows, and h and v differ in three
    // of them, so swapped or overlapping bits would show.
    struct Look {
      int italic, h, v;
    } looks[] = {{0, 0, 0}, {1, 1, 2}, {0, 2, 3}, {1, 3, 1}};
    Gen g;
    g.SetGeomType(GEOM_TEXT);
    for (const Look& l : looks) {
      GENTXT* t = g.Texts().Append();
      t->x = l.h;
      t->y = l.v;
      t->italic = static_cast<std::uint8_t>(l.italic);
      t->hAlign = l.h;
      t->vAlign = l.v;
      t->angle = 450;
      t->realHeight = 250;
      std::strcpy(t->faceName, Sj("ＭＳ ゴシック").c_str());
    }
    g.AppendAttributeRecords(4);
    SetVntTexts(g, 2, {Sj("注記の文字")});
    Gen r;
    ASSERT_EQ(Read(r, VntImageOf(g)), 4);
    ASSERT_EQ(r.GetGeomType(), GEOM_TEXT);
    for (int k = 0; k < 4; ++k) {
      const GENTXT& t = r.Texts()[k + 1];
      EXPECT_EQ(t.italic, looks[k].italic) << k;
      EXPECT_EQ(t.hAlign, looks[k].h) << k;
      EXPECT_EQ(t.vAlign, looks[k].v) << k;
      EXPECT_EQ(t.angle, 450);
      EXPECT_EQ(t.realHeight, 250);
      EXPECT_STREQ(t.faceName, Sj("ＭＳ ゴシック").c_str());
    }
    EXPECT_EQ(r.Attributes()[2]->texts[0], Sj("注記の文字"));
  }
}

TEST(GenVnt, AttributeBytesAreStoredPlusOneAndAByteThatCannotBeShiftedIsRefused) {
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 1, 1, 1);
  g.AppendAttributeRecords(1);
  // Emptied so that the bytes after text 0 are known exactly: nothing but end marks.
  g.Attributes()[1]->texts[1].clear();
  SetVntTexts(g, 1, {std::string("A\x81\x40", 3)});
  const std::string image = VntImageOf(g);
  ASSERT_FALSE(image.empty());
  // The texts start after the 64-byte header and one point record of 28 bytes. 'A', 0x81 and 0x40
  // are stored as 'B', 0x82 and 0x41, while the NUL that ends a text is not shifted: one for text
  // 0 and eight for the empty texts after it.
  EXPECT_EQ(image.substr(64 + 28), std::string("B\x82\x41\0\0\0\0\0\0\0\0\0", 12));

  g.Attributes()[1]->texts[2] = "\xFF";
  std::unique_ptr<std::uint8_t[]> block;
  // 0xFF plus one would wrap to 0, the end mark, and cut the text short. The writer gives up with
  // -2, hands out no block, and WriteBinary creates no file.
  EXPECT_EQ(g.Serialize(block, nullptr, false), -2);
  EXPECT_EQ(block, nullptr);
  vntest::TempDir dir;
  const std::string path = dir.Path() + "x.vnt";
  EXPECT_EQ(g.WriteBinary(path.c_str()), FR_WRITE_FAILED);
  EXPECT_FALSE(vn::PathExists(path.c_str()));
  // A stored byte 0x01 would read back as a NUL inside a text.
  const std::string bad = ImageBuilder(5, 1, 0, 0, 0, 1).Point(1, 0, 0, 0, 1).Attributes({std::string("\0", 1)}).Bytes();
  Gen r;
  EXPECT_EQ(Read(r, bad), -1);
}

TEST(GenVnt, NothingToWriteCreatesNoFileButAllDeletedWritesAnEmptyImage) {
  vntest::TempDir dir;
  const std::string path = dir.Path() + "a.vnt";
  {
    Gen g;
    g.SetGeomType(GEOM_POINT);
    // Holds only the unused record at index 0, which does not count as something to write.
    g.Attributes().push_back(std::make_unique<GENATR>());
    std::unique_ptr<std::uint8_t[]> block;
    EXPECT_EQ(g.Serialize(block, nullptr, false), 0);
    EXPECT_EQ(g.WriteBinary(path.c_str()), FR_CANCELLED);
    EXPECT_FALSE(vn::PathExists(path.c_str()));
  }
  Gen g;
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 1, 1, 1);
  AddPoint(g, 2, 2, 2);
  g.AppendAttributeRecords(2);
  ASSERT_EQ(g.WriteBinary(path.c_str()), FR_SUCCESS);
  for (int i = 1; i <= 2; ++i) {
    g.Points()[i].status = ST_DELETED;
    g.Attributes()[static_cast<std::size_t>(i)]->status = ST_DELETED;
  }
  ASSERT_EQ(g.WriteBinary(path.c_str()), FR_SUCCESS);
  // Just the header, with no feature or attribute record after it. Writing it matters: were the
  // save skipped, the file would still hold the two points saved before.
  EXPECT_EQ(vntest::ReadFileBytes(path).size(), 64u);
  Gen r;
  ASSERT_EQ(r.LoadVnt(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(r.GetFeatureCount(), 0) << "the deleted points do not come back";
  // With all counts 0 the image can't tell a kind, so the layer stays without one and can still
  // accept points below.
  EXPECT_EQ(r.GetGeomType(), GEOM_NONE);
  // The empty layer still takes the kind of what is added to it later.
  Gen source;
  source.SetGeomType(GEOM_POINT);
  AddPoint(source, 5, 5, 5);
  source.AppendAttributeRecords(1);
  EXPECT_EQ(Read(r, VntImageOf(source)), 1);
  EXPECT_EQ(r.GetGeomType(), GEOM_POINT);
}

TEST(GenVnt, OlderVersionsAndTheirBorders) {
  // Version 4: fill pattern 8 gives border line 2 in the fill colour; pattern 3 the grey border, line 1.
  const std::string v4 = ImageBuilder(4, 0, 2, 2, 0, 2)
                             .SquareLine(1, 0, 0, 1)
                             .SquareLine(2, 5, 5, 1)
                             .Polygon(1, {1}, 0x0000FF, 8)
                             .Polygon(2, {2}, 0x00FF00, 3)
                             .Attributes({"one"})
                             .Attributes({"two"})
                             .Bytes();
  Gen g;
  // Version 4 polygons carry no border of their own, so the reader derives line and colour from
  // the fill pattern.
  ASSERT_EQ(Read(g, v4), 4);
  EXPECT_EQ(g.Polygons()[1].borderLine, 2);
  EXPECT_EQ(g.Polygons()[1].borderColor, 0x0000FFu);
  EXPECT_EQ(g.Polygons()[2].borderLine, 1);
  EXPECT_EQ(g.Polygons()[2].borderColor, 0xA0A0A0u);
  EXPECT_EQ(g.Attributes()[2]->texts[0], "two");

  // A version 4 image whose word at 24 is 2 stores its length plus 2.
  std::string odd = ImageBuilder(4, 1, 0, 0, 0, 1).Point(1, 3, 4, 0, 1).Attributes({}).Bytes(2);
  // Byte 24 is the low byte of that word, and Bytes(2) above has already put the length plus 2 in
  // the word at 20, so the two agree.
  odd[24] = 2;
  Gen h;
  EXPECT_EQ(Read(h, odd), 1);
  odd = ImageBuilder(4, 1, 0, 0, 0, 1).Point(1, 3, 4, 0, 1).Attributes({}).Bytes();
  odd[24] = 2;
  EXPECT_EQ(Read(h, odd), -1) << "without the 2 bytes the lengths differ";

  // Version 3 keeps its length in the word at 24.
  Gen v3;
  EXPECT_EQ(Read(v3, ImageBuilder(3, 1, 0, 0, 0, 1).Point(9, 1, 2, 0, 1).Attributes({"a"}).Bytes()), 1);
  EXPECT_EQ(v3.Points()[1].userId, 9);

  // Version 6 annotations: the italic byte and the alignments as integers.
  Gen v6;
  ASSERT_EQ(Read(v6, ImageBuilder(6, 0, 0, 0, 1, 1).Text(1, 2, 1, 2, 1).Attributes({"t"}).Bytes()), 1);
  EXPECT_EQ(v6.Texts()[1].italic, 1);
  EXPECT_EQ(v6.Texts()[1].hAlign, 2);
  EXPECT_EQ(v6.Texts()[1].vAlign, 1);
  EXPECT_EQ(v6.GetGeomType(), GEOM_TEXT);
}

TEST(GenVnt, PastingShiftsRingIndicesAndRecordsMarkers) {
  Gen source;
  FillPolygons(source);
  const std::string image = VntImageOf(source);

  Gen g;
  g.SetGeomType(GEOM_POLYGON);
  for (int k = 0; k < 10; ++k) AddPolygon(g, {Square(100 + k, 0, 0.5)}, k);
  g.AppendAttributeRecords(10);
  ASSERT_EQ(g.Lines().Count(), 10);
  g.GetUndoLog()->BeginGroup(Sj("貼り付け").c_str(), true);
  std::vector<MapRect> rects;
  ASSERT_EQ(Read(g, image, &rects), 5);
  EXPECT_EQ(g.Polygons()[11].rings, (std::vector<std::int32_t>{11, 12}));
  EXPECT_EQ(g.Polygons()[12].rings, (std::vector<std::int32_t>{13}));
  EXPECT_EQ(g.Polygons()[11].extent, (MapRect{0, 0, 10, 10}));
  // The unused record 0, ten old ones and two pasted ones.
  ASSERT_EQ(g.Attributes().size(), 13u);
  EXPECT_EQ(g.Attributes()[11]->texts[0], Sj("池のある公園"));
  EXPECT_EQ(rects.size(), 5u);

  std::vector<int> offsets;
  g.GetUndoLog()->CollectEntryOffsets(0, g.GetUndoLog()->GetLength(), offsets);
  std::vector<std::pair<int, int>> markers;
  for (int at : offsets) markers.emplace_back(g.GetUndoLog()->ReadHeader(at).kind, g.GetUndoLog()->ReadHeader(at).index);
  // Kind 9 marks the three new lines; kinds 10 and 14 each mark indexes 11 and 12, those of the
  // new polygons and their attribute records. Undo depends on these to know what to take away.
  EXPECT_EQ(markers, (std::vector<std::pair<int, int>>{{9, 11}, {9, 12}, {9, 13}, {10, 11}, {10, 12}, {14, 11}, {14, 12}}));

  // Undoing the paste takes everything away again.
  std::vector<MapRect> undoRects;
  std::vector<int> restored, removed;
  int features = 0, rows = 0;
  ASSERT_TRUE(g.GetUndoLog()->Apply(undoRects, restored, removed, features, rows));
  EXPECT_EQ(g.GetPolygonCount(), 10);
  EXPECT_EQ(g.GetLineCount(), 10);
  // The higher index goes first, so taking out 12 does not move 11.
  EXPECT_EQ(removed, (std::vector<int>{12, 11}));
}

TEST(GenVnt, AnImageOfAnotherKindIsRefusedAndANewLayerTakesTheKind) {
  Gen source;
  source.SetGeomType(GEOM_POINT);
  AddPoint(source, 1, 2, 3);
  source.AppendAttributeRecords(1);
  const std::string image = VntImageOf(source);

  Gen lines;
  lines.SetGeomType(GEOM_LINE);
  AddLine(lines, {{0, 0}, {1, 1}}, 1);
  lines.AppendAttributeRecords(1);
  const std::string before = VntLayerSnapshot(lines);
  std::vector<MapRect> rects;
  // A layer has one kind, so a point image can't be added to lines. The check has to come before
  // anything is appended or any rectangle is reported.
  EXPECT_EQ(Read(lines, image, &rects), -1);
  EXPECT_EQ(VntLayerSnapshot(lines), before);
  EXPECT_TRUE(rects.empty());

  Gen fresh;
  EXPECT_EQ(Read(fresh, image), 1);
  EXPECT_EQ(fresh.GetGeomType(), GEOM_POINT);
  EXPECT_EQ(fresh.Attributes().size(), 2u);
}

TEST(GenVnt, TheSelectionCarriesItsPolygonsRingLines) {
  Gen g;
  FillPolygons(g);
  g.Polygons()[2].status = ST_SELECTED;  // its ring line is not selected
  const std::string image = VntImageOf(g, true);
  EXPECT_EQ(g.Attributes()[1]->status, ST_NORMAL);
  // Only the polygon was marked above; writing the selection has marked its record too, so that
  // feature and record stay paired in the image.
  EXPECT_EQ(g.Attributes()[2]->status, ST_SELECTED);
  Gen r;
  ASSERT_EQ(Read(r, image), 2);
  ASSERT_EQ(r.Polygons().Count(), 1);
  EXPECT_EQ(r.Polygons()[1].rings, std::vector<std::int32_t>{1});
  EXPECT_EQ(r.Lines()[1].points, Square(20, 0, 4));
  EXPECT_EQ(r.Attributes()[1]->texts[0], "B");
}

TEST(GenVnt, TruncatedAndCorruptedBlocksAreRefusedWithoutChange) {
  Gen source;
  FillPolygons(source);
  const std::string good = VntImageOf(source);
  ASSERT_FALSE(good.empty());

  // Returns a copy with the 32-bit word at offset at replaced, lowest byte first, and leaves its
  // caller's image as it was.
  auto put32 = [](std::string s, std::size_t at, std::int32_t v) {
    for (int k = 0; k < 4; ++k) s[at + static_cast<std::size_t>(k)] = static_cast<char>(static_cast<std::uint32_t>(v) >> (8 * k));
    return s;
  };
  // Offsets in the image: lines from 64 (ring 1 has 5 vertices), the first polygon after the three lines.
  const std::size_t polygon1 = 64 + 3 * (16 + 16 * 5);
  // One damaged image each. Counts such as 0x7FFFFFFF lines must be checked against the block's
  // size before they are used to allocate or step forward.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"bad magic", "X" + good.substr(1)},
      {"version 7", good.substr(0, 18) + "7" + good.substr(19)},
      {"version 2", good.substr(0, 18) + "2" + good.substr(19)},
      {"length word", put32(good, 20, static_cast<std::int32_t>(good.size()) + 1)},
      {"negative points", put32(good, 32, -1)},
      {"huge line count", put32(good, 36, 0x7FFFFFFF)},
      {"attribute kind", put32(good, 28, 9)},
      {"mixed kinds", put32(good, 32, 1)},
      {"vertex count beyond the block", put32(good, 64 + 4, 1000000)},
      {"negative vertex count", put32(good, 64 + 4, -5)},
      {"ring reference 0", put32(good, polygon1 + 24, 0)},
      {"ring beyond the image's lines", put32(good, polygon1 + 24, 4)},
      {"negative ring count", put32(good, polygon1 + 20, -1)},
      {"parts that do not add up", put32(good, polygon1 + 36, 3)},
      {"too many attribute records", put32(good, 48, 1000)},
      {"text without its end", good.substr(0, good.size() - 1) + "\x41"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes = c.bytes;
    // With a fitting length the size check passes, so the refusal has to come from the damage
    // under test.
    if (std::string(c.what) != "length word") bytes = put32(bytes, 20, static_cast<std::int32_t>(bytes.size()));
    // The layer already holds features, so a partly applied block would change the counts in the
    // snapshot.
    Gen g;
    FillPolygons(g);
    const std::string before = VntLayerSnapshot(g);
    std::vector<MapRect> rects;
    EXPECT_EQ(Read(g, bytes, &rects), -1);
    EXPECT_EQ(VntLayerSnapshot(g), before);
    EXPECT_EQ(g.GetUndoLog()->GetLength(), 0);
  }
  // Every shorter prefix, its length word made to fit, is refused as well.
  for (std::size_t n = 0; n < good.size(); ++n) {
    std::string cut = good.substr(0, n);
    // Below 24 bytes there is no whole length word to patch. From 24 on it is set to n, so a cut
    // must be noticed from the missing content.
    if (n >= 24) cut = put32(cut, 20, static_cast<std::int32_t>(n));
    Gen g;
    ASSERT_EQ(Read(g, cut), -1) << n;
    ASSERT_EQ(VntLayerSnapshot(g), VntLayerSnapshot(Gen())) << n;
  }
}

TEST(GenVnt, FilesAndTheirErrors) {
  vntest::TempDir dir;
  Gen g;
  EXPECT_EQ(g.LoadVnt((dir.Path() + "missing.vnt").c_str()), FR_CANNOT_OPEN);
  // 47 bytes are fewer than the 64 of a header.
  const std::string shortFile = dir.Write("short.vnt", std::string(47, 'V'));
  EXPECT_EQ(g.LoadVnt(shortFile.c_str()), FR_UNSUPPORTED_FORMAT);
  const std::string corrupt = dir.Write("bad.vnt", ImageBuilder(5, 1, 0, 0, 0, 1).Point(1, 0, 0, 0, 1).Bytes());
  EXPECT_EQ(g.LoadVnt(corrupt.c_str()), FR_UNSUPPORTED_FORMAT) << "an attribute record is missing";
  EXPECT_EQ(VntLayerSnapshot(g), VntLayerSnapshot(Gen()));

  // A failed save keeps the previous file.
  Gen source;
  FillPolygons(source);
  const std::string path = dir.Path() + "keep.vnt";
  ASSERT_EQ(source.WriteBinary(path.c_str()), FR_SUCCESS);
  const std::string saved = vntest::ReadFileBytes(path);
  source.Attributes()[1]->texts[0] = "changed";
  {
    // Makes each save fail until the block ends, so the comparison after it sees what the failed
    // save left on disk.
    vntest::ScopedSaveFault fault([](const std::string&) { return true; });
    EXPECT_EQ(source.WriteBinary(path.c_str()), FR_WRITE_FAILED);
  }
  EXPECT_EQ(vntest::ReadFileBytes(path), saved);
}

namespace {

// Two points with their attribute records.
void TwoVntPoints(Gen& g) {
  g.SetGeomType(GEOM_POINT);
  AddPoint(g, 1, 1, 1);
  AddPoint(g, 2, 2, 2);
  g.AppendAttributeRecords(2);
}

}  // namespace

TEST(GenVnt, PathsAreStoredRelativeToTheFileAndComeBackAbsolute) {
  vntest::TempDir dir;
  const std::string folder = vn::FromNativePath(dir.Path());
  // The files must exist: on loading, a relative text becomes absolute only if it leads to a file.
  dir.Write("img/p.jpg", "jpeg");
  dir.Write("doc.pdf", "pdf");
  Gen g;
  TwoVntPoints(g);
  g.Attributes()[1]->texts[5] = folder + "img/p.jpg";
  g.Attributes()[1]->texts[6] = "https://example.com/a";
  g.Attributes()[2]->texts[5] = "relative/already.jpg";
  g.Attributes()[2]->texts[6] = folder + "doc.pdf";
  const std::string path = folder + "layer.vnt";
  ASSERT_EQ(g.WriteBinary(path.c_str()), FR_SUCCESS);

  std::unique_ptr<std::uint8_t[]> block;
  // LoadVnt would resolve the paths again, so the stored form is read from a block. The path
  // serves only as the base the texts are made relative to.
  const int n = g.Serialize(block, path.c_str(), false);
  Gen raw;
  ASSERT_EQ(raw.Deserialize(block.get(), static_cast<std::size_t>(n), nullptr), 2);
  EXPECT_EQ(raw.Attributes()[1]->texts[5], "img\\p.jpg") << "the Windows form the file travels back in";
  EXPECT_EQ(raw.Attributes()[1]->texts[6], "https://example.com/a");
  EXPECT_EQ(raw.Attributes()[2]->texts[6], "doc.pdf");

  Gen r;
  ASSERT_EQ(r.LoadVnt(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(r.Attributes()[1]->texts[5], folder + "img/p.jpg");
  EXPECT_EQ(r.Attributes()[1]->texts[6], "https://example.com/a");
  EXPECT_EQ(r.Attributes()[2]->texts[5], "relative/already.jpg") << "no such file: left as stored";
  EXPECT_EQ(r.Attributes()[2]->texts[6], folder + "doc.pdf");

  // A picture above the file's folder; a text stored in the "/" form reads back too.
  const std::string sub = folder + "sub/layer.vnt";
  // Writing this file creates the folder "sub", which the save below needs.
  dir.Write("sub/keep", "");
  Gen up;
  TwoVntPoints(up);
  up.Attributes()[1]->texts[5] = folder + "img/p.jpg";
  up.Attributes()[2]->texts[6] = "../doc.pdf";
  ASSERT_EQ(up.WriteBinary(sub.c_str()), FR_SUCCESS);
  const int upSize = up.Serialize(block, sub.c_str(), false);
  Gen upRaw;
  ASSERT_EQ(upRaw.Deserialize(block.get(), static_cast<std::size_t>(upSize), nullptr), 2);
  // The layer is one folder deeper than the picture's parent, so the stored path climbs once.
  EXPECT_EQ(upRaw.Attributes()[1]->texts[5], "..\\img\\p.jpg");
  Gen upRead;
  ASSERT_EQ(upRead.LoadVnt(sub.c_str()), FR_SUCCESS);
  EXPECT_EQ(upRead.Attributes()[1]->texts[5], folder + "img/p.jpg");
  EXPECT_EQ(upRead.Attributes()[2]->texts[6], folder + "doc.pdf");

  // Saved to its own path (no base) the texts stay as they are.
  r.Attributes()[1]->texts[5] = folder + "img/p.jpg";
  // A null path saves to the file r was loaded from. With no base, the absolute text goes into the
  // file unchanged.
  ASSERT_EQ(r.WriteBinary(nullptr), FR_SUCCESS);
  Gen again;
  const std::string bytes = vntest::ReadFileBytes(dir.Path() + "layer.vnt");
  ASSERT_EQ(Read(again, bytes), 2);
  EXPECT_EQ(again.Attributes()[1]->texts[5], folder + "img/p.jpg");
}

TEST(GenVnt, ReadingTakesTheMeasures) {
  vntest::TempDir dir;
  Gen g;
  g.SetGeomType(GEOM_LINE);
  AddLine(g, {{139, 35}, {139.5, 35.5}, {140, 35.25}}, 7);
  g.AppendAttributeRecords(1);
  const std::string path = dir.Path() + "l.vnt";
  ASSERT_EQ(g.WriteBinary(path.c_str()), FR_SUCCESS);
  Gen r;
  ASSERT_EQ(r.LoadVnt(path.c_str()), FR_SUCCESS);
  // The image holds no length, so loading must compute it from the degrees, in metres: about 71.75
  // km for the first segment and 53.23 km for the second.
  EXPECT_NEAR(r.Lines()[1].length, 124980, 1.0);
}

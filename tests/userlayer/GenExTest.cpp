// The Shapefile-backed user layer: reading a set into features with one DBF record each, and the clipboard
// image with its DBF block.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "userlayer/GenEx.h"
#include "userlayer/table/GenRows.h"
#include "util/ClipboardFormats.h"

namespace {

using shptest::Parts;
using shptest::ShpBytes;

// One text field "NAME" of 8 characters; one record per name.
std::string NameDbf(const std::vector<std::string>& names) {
  std::vector<std::string> records;
  for (const std::string& n : names) {
    // The blank in front marks a live DBF record and eight bytes of text follow. The resize pads
    // "first" with three blanks, and it would also cut a name longer than eight bytes.
    std::string r = " " + n;
    r.resize(9, ' ');
    records.push_back(r);
  }
  return dbftest::File({dbftest::Descriptor("NAME", 'C', 8)}, records, 9);
}

// Writes the three files of a set and returns the path of the .shp. It writes no .prj and no .csv,
// and the tests below depend on that. Callers pass one name per shape, in the order of the shapes.
std::string WriteSet(const vntest::TempDir& dir, const std::string& name, const ShpBytes& shp,
                     const std::vector<std::string>& names) {
  const std::string path = dir.Write(name + ".shp", shp.Shp());
  dir.Write(name + ".shx", shp.Shx());
  dir.Write(name + ".dbf", NameDbf(names));
  return path;
}

std::string Name(const GenEx& g, int record) { return dbftest::Text(g.Table(), record, 0); }

// Two points are the least that make a line. The x value is the one thing that differs between
// lines, so it identifies a part after reading.
std::vector<MapPoint> Line(double x) { return {{x, 35.0}, {x + 0.1, 35.1}}; }

}  // namespace

TEST(GenExRead, ShapeTypesOpenAsTheirKindWithTheNoticeOfTheKind) {
  struct Case {
    int type;
    int geometry;
    const char* notice;  // UTF-8; null: none
  };
  // Types 1, 3 and 5 are the plain shapes and open silently. The others are read as the nearest
  // plain kind and have to say so; some notices are given in part, since the check looks for a
  // substring.
  const Case cases[] = {
      {1, GEOM_POINT, nullptr},
      {11, GEOM_POINT, "シェープタイプは PointZ ですが、Pointとして読み込みます。"},
      {8, GEOM_POINT, "ですが、Pointとして読み込みます。"},
      {3, GEOM_LINE, nullptr},
      {13, GEOM_LINE, "ですが、PolyLineとして読み込みます。"},
      {5, GEOM_POLYGON, nullptr},
      {31, GEOM_POLYGON, "シェープタイプは MultiPatch ですが、Polygonとして読み込みます。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    vntest::TempDir dir;
    ShpBytes b(c.type);
    if (c.geometry == GEOM_POINT) {
      if (c.type == 8) {
        // Each MultiPoint holds a single point, so two shapes still give two features and the
        // counts below fit this type as well.
        b.MultiPoint({{139.0, 35.0}});
        b.MultiPoint({{139.5, 35.5}});
      } else {
        b.Point(139.0, 35.0);
        b.Point(139.5, 35.5);
      }
    } else if (c.geometry == GEOM_LINE) {
      b.Shape(Parts{Line(139.0)});
      b.Shape(Parts{Line(139.5)});
    } else {
      b.Shape(Parts{shptest::Square(139.0, 35.0, 0.1)});
      b.Shape(Parts{shptest::Square(139.5, 35.5, 0.1)});
    }
    const std::string path = WriteSet(dir, "t", b, {"first", "second"});
    vntest::ScopedMessageBoxes boxes;
    GenEx g;
    ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(g.GetGeomType(), c.geometry);
    ASSERT_EQ(g.GetRecordCount(), 2);
    EXPECT_EQ(g.Table().GetRecordCount(), 2) << "one record per feature";
    EXPECT_EQ(g.GetUserId(1), 1);
    EXPECT_EQ(g.GetUserId(2), 2);
    EXPECT_EQ(Name(g, 1), "first");
    EXPECT_EQ(Name(g, 2), "second");
    EXPECT_EQ(g.GetJoinedPath(), dir.Path() + "t.dbf");
    if (c.notice) {
      // Exactly one notice for a file with two shapes: it is raised per file, not per shape.
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_NE(boxes.Boxes()[0].text.find(vntest::Sj(c.notice)), std::string::npos) << boxes.Boxes()[0].text;
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
}

TEST(GenExRead, DefaultStylesAndPolygonRings) {
  vntest::TempDir dir;
  ShpBytes b(5);
  // The outer ring runs from 139 to 140. The second square, from 139.2 to 139.4, is the hole. Both
  // belong to one shape, so they must end in one polygon with two rings and one record.
  b.Shape(Parts{shptest::Square(139.0, 35.0, 1.0), shptest::Square(139.2, 35.2, 0.2, true)});
  const std::string path = WriteSet(dir, "p", b, {"holed"});
  vntest::ScopedMessageBoxes boxes;
  GenEx g;
  ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
  ASSERT_EQ(g.Polygons().Count(), 1);
  const GENPOL& pol = g.Polygons()[1];
  EXPECT_EQ(pol.fillColor, 0xC0C0C0u);
  EXPECT_EQ(pol.fillPattern, 6);
  EXPECT_EQ(pol.borderColor, 0xA0A0A0u);
  EXPECT_EQ(pol.borderLine, 1);
  ASSERT_EQ(pol.RingCount(), 2);
  // A polygon does not hold its coordinates itself: its rings are indexes into the line collection
  // of the layer. A square has five points there, because a closed ring repeats its first corner.
  for (int ring : pol.rings) {
    ASSERT_TRUE(g.Lines().IsIndex(ring));
    EXPECT_EQ(g.Lines()[ring].PointCount(), 5);
  }
  // The label lies in the outer ring and outside the hole.
  EXPECT_GT(pol.label.x, 139.0);
  EXPECT_LT(pol.label.x, 140.0);
  // Lying within the bounds of the outer ring is not enough, as the hole is within them too. The
  // label has to miss the hole in at least one direction.
  EXPECT_FALSE(pol.label.x > 139.2 && pol.label.x < 139.4 && pol.label.y > 35.2 && pol.label.y < 35.4);
}

TEST(GenExRead, MultipartLineBecomesOneLinePerPartEachWithTheShapesRecord) {
  vntest::TempDir dir;
  ShpBytes b(3);
  // Three parts and one part give four lines. The record of the first shape is repeated for each
  // of its parts, so the table grows from two rows to four and "one" moves to record 4.
  b.Shape(Parts{Line(139.0), Line(139.2), Line(139.4)});
  b.Shape(Parts{Line(140.0)});
  const std::string path = WriteSet(dir, "m", b, {"three", "one"});
  vntest::ScopedMessageBoxes boxes;
  GenEx g;
  ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
  ASSERT_EQ(g.Lines().Count(), 4);
  ASSERT_EQ(g.Table().GetRecordCount(), 4);
  for (int i = 1; i <= 3; ++i) {
    EXPECT_EQ(Name(g, i), "three") << i;
    EXPECT_EQ(g.Lines()[i].userId, i);
  }
  EXPECT_EQ(Name(g, 4), "one");
  // The second line starts where the second part does, so the parts keep their order. Exact
  // comparison is possible because the value is read back as it was stored.
  EXPECT_EQ(g.Lines()[2].points[0].x, 139.2);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  // The number in the message counts shapes with more than one part, here 1, and not the three
  // parts.
  EXPECT_NE(boxes.Boxes()[0].text.find(vntest::Sj("マルチパートのPolyLineが 1 ありましたが")), std::string::npos)
      << boxes.Boxes()[0].text;
  EXPECT_EQ(g.Lines()[1].color, 0u);
  EXPECT_EQ(g.Lines()[1].lineStyle, 1);
}

TEST(GenExRead, DatumFromTheProjectionFileOrJgd2011WhenUnknown) {
  struct Case {
    const char* prj;
    int datum;
  };
  const Case cases[] = {
      {nullptr, DATUM_JGD2011},
      {"GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
       "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
       DATUM_WGS84},
  };
  for (const Case& c : cases) {
    vntest::TempDir dir;
    ShpBytes b(1);
    b.Point(139.0, 35.0);
    const std::string path = WriteSet(dir, "d", b, {"a"});
    // A null text means that no .prj is written at all, which is the case that has to fall back to
    // JGD 2011.
    if (c.prj) dir.Write("d.prj", c.prj);
    vntest::ScopedMessageBoxes boxes;
    GenEx g;
    ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(g.GetDatum(), c.datum) << (c.prj ? c.prj : "no .prj");
  }
}

TEST(GenExRead, WithoutAttributeFileEveryFeatureGetsAnEmptyRecordUnasked) {
  vntest::TempDir dir;
  ShpBytes b(1);
  b.Point(139.0, 35.0);
  b.Point(139.5, 35.5);
  const std::string path = WriteSet(dir, "a", b, {"a", "b"});
  vntest::ScopedMessageBoxes boxes;
  GenEx g;
  ASSERT_EQ(g.Read(path.c_str()), FR_SUCCESS);
  // The set has a .dbf but no .csv, so the attributes cannot come from a file. Each feature must
  // still have a record, as code that looks one up by feature number would otherwise get null.
  ASSERT_NE(g.GetAttribute(1), nullptr);
  ASSERT_NE(g.GetAttribute(2), nullptr);
  EXPECT_TRUE(boxes.Boxes().empty()) << "no question about the missing attribute file";
  EXPECT_EQ(g.GetPointCount(), 2);
}

// ---- Clipboard image ------------------------------------------------------------------------------------------

namespace {

// Builds a point layer in memory without any file. Point i lies at 139 + i, has the user id i and
// the text "v" followed by i, so a moved or copied row can be recognised by its text.
std::unique_ptr<GenEx> PointLayerWithField(const char* field, int points) {
  auto g = std::make_unique<GenEx>();
  g->SetGeomType(GEOM_POINT);
  g->SetCoordSystem(COORD_LATLON);
  // The table gets its field and all of its records first, because the loop fills in the text of
  // records that already exist.
  dbftest::Make(g->Table(), {dbftest::Def(field, 'C', 8)}, points);
  for (int i = 1; i <= points; ++i) {
    GENPNT* p = g->Points().Append();
    p->userId = i;
    p->x = 139.0 + i;
    p->y = 35.0;
    g->Table().SetText(i, 0, ("v" + std::to_string(i)).c_str());
  }
  // Adds one entry more than there are points. Features are numbered from 1, so entry 0 is a spare
  // one and the last point still finds its own.
  for (int i = 0; i <= points; ++i) g->Attributes().push_back(std::make_unique<GENATR>());
  return g;
}

// Copies the block into a vector so that tests can cut and alter it. A result of zero or less from
// Serialize gives an empty vector, which callers can test for.
std::vector<std::uint8_t> ImageOf(GenEx& g) {
  std::unique_ptr<std::uint8_t[]> block;
  const int n = g.Serialize(block, nullptr, false);
  if (n <= 0) return {};
  return std::vector<std::uint8_t>(block.get(), block.get() + n);
}

// Copies four bytes instead of casting the pointer, since an offset in the image need not be
// aligned. The caller has to make sure that four bytes are there.
std::int32_t ImageInt(const std::vector<std::uint8_t>& b, std::size_t at) {
  std::int32_t v = 0;
  std::memcpy(&v, &b[at], 4);
  return v;
}

}  // namespace

TEST(GenExClipboard, FormatFollowsKindAndWebMercator) {
  struct Case {
    int geometry;
    bool mercator;
    const char* name;
  };
  const Case cases[] = {
      {GEOM_POINT, false, "GENEX_PNT"},    {GEOM_LINE, false, "GENEX_ARC"},    {GEOM_POLYGON, false, "GENEX_POL"},
      {GEOM_POINT, true, "GENEX_PNT_MER"}, {GEOM_LINE, true, "GENEX_ARC_MER"}, {GEOM_POLYGON, true, "GENEX_POL_MER"},
  };
  // Runs parallel to the cases above and is read with the same index, so a new case needs its id
  // at the same position.
  const int ids[] = {CLIP_GENEX_PNT, CLIP_GENEX_ARC, CLIP_GENEX_POL, CLIP_GENEX_PNT_MER, CLIP_GENEX_ARC_MER,
                     CLIP_GENEX_POL_MER};
  for (std::size_t k = 0; k < std::size(cases); ++k) {
    GenEx g;
    g.SetGeomType(cases[k].geometry);
    g.SetCoordSystem(cases[k].mercator ? COORD_MERCATOR : COORD_LATLON);
    EXPECT_EQ(g.GetClipboardFormat(), GetClipFormat(ids[k])) << cases[k].name;
    // Without this check two failed lookups, both 0, would count as equal. Zero is also the answer
    // for a kind that cannot be copied, as the text layer below shows.
    EXPECT_NE(g.GetClipboardFormat(), 0u);
  }
  GenEx text;
  text.SetGeomType(GEOM_TEXT);
  EXPECT_EQ(text.GetClipboardFormat(), 0u);
}

TEST(GenExClipboard, ImageCarriesTheDbfBlockOfTheSameFeatures) {
  auto source = PointLayerWithField("NAME", 3);
  // Deleting the middle point shows whether shapes and rows are filtered alike: "v2" must be
  // missing from both parts of the image.
  source->Points()[2].status = ST_DELETED;
  const std::vector<std::uint8_t> image = ImageOf(*source);
  ASSERT_FALSE(image.empty());
  // The number at offset 20 is the length of the feature part, and the DBF block begins right
  // there. Adding it to an offset addresses a field of the block.
  const std::size_t vnt = static_cast<std::size_t>(ImageInt(image, 20));
  ASSERT_LT(vnt, image.size());
  // 40 + 296 f + (r + 16) n with one field of 8 bytes and the two live points.
  EXPECT_EQ(image.size() - vnt, 40u + 296u + (8u + 16u) * 2u);
  // In the block, offset 8 holds the record count, 16 the field count and 20 the record length.
  // That length is 8, the field alone without the deletion mark of a file. The whole block comes
  // to 40 + 296 + 48 = 384 bytes.
  EXPECT_EQ(ImageInt(image, vnt + 8), 2);
  EXPECT_EQ(ImageInt(image, vnt + 16), 1);
  EXPECT_EQ(ImageInt(image, vnt + 20), 8);

  auto target = PointLayerWithField("NAME", 1);
  vntest::ScopedMessageBoxes boxes;
  std::vector<MapRect> rects;
  ASSERT_EQ(target->Deserialize(image.data(), image.size(), &rects), 2);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(target->Table().GetRecordCount(), 3);
  // Record 1 is the target's own, and the two pasted rows follow it as 2 and 3. The source point 3
  // therefore keeps its text "v3" while its number happens to match its new index.
  EXPECT_EQ(Name(*target, 2), "v1");
  EXPECT_EQ(Name(*target, 3), "v3");
  EXPECT_EQ(target->Points()[2].userId, 2);
  EXPECT_EQ(target->Points()[3].userId, 3) << "pasted features are numbered by their index";
}

TEST(GenExClipboard, OtherFieldsAppendEmptyRecordsAndSaySo) {
  auto source = PointLayerWithField("NAME", 2);
  const std::vector<std::uint8_t> image = ImageOf(*source);
  auto target = PointLayerWithField("CODE", 3);
  // An id higher than the number of features. Numbering that went on from the largest id would
  // give 8 and 9, whereas the pasted points are expected to be 4 and 5.
  target->Points()[1].userId = 7;
  vntest::ScopedMessageBoxes boxes;
  std::vector<MapRect> rects;
  ASSERT_EQ(target->Deserialize(image.data(), image.size(), &rects), 2);
  EXPECT_EQ(boxes.OnlyText(), vntest::Sj("DBFのフィールド定義が異なるため、空のレコードを追加しました。"));
  ASSERT_EQ(target->Table().GetRecordCount(), 5);
  // The target keeps its own fields and its old rows. The features are still pasted, each with a
  // blank row, so that feature and record numbers stay equal.
  EXPECT_EQ(target->Table().Fields()[0].name, std::string("CODE"));
  EXPECT_EQ(Name(*target, 3), "v3");
  EXPECT_EQ(Name(*target, 4), "");
  EXPECT_EQ(Name(*target, 5), "");
  EXPECT_EQ(target->Points()[4].userId, 4);
  EXPECT_EQ(target->Points()[5].userId, 5);
}

TEST(GenExClipboard, EmptyTableTakesTheBlocksFields) {
  auto source = PointLayerWithField("NAME", 1);
  const std::vector<std::uint8_t> image = ImageOf(*source);
  GenEx target;
  target.SetGeomType(GEOM_POINT);
  vntest::ScopedMessageBoxes boxes;
  // The table has no fields yet, so there is nothing to conflict with and no message is due. The
  // list of rectangles is optional, and null is passed for it here.
  ASSERT_EQ(target.Deserialize(image.data(), image.size(), nullptr), 1);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(target.Table().GetFieldCount(), 1);
  EXPECT_EQ(Name(target, 1), "v1");
}

TEST(GenExClipboard, ImagesWhoseBlockDoesNotFitAreRefusedWithNothingPasted) {
  auto source = PointLayerWithField("NAME", 2);
  const std::vector<std::uint8_t> image = ImageOf(*source);
  const std::size_t vnt = static_cast<std::size_t>(ImageInt(image, 20));
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"ends at the stated length", std::vector<std::uint8_t>(image.begin(), image.begin() + vnt)});
  // One byte short at the very end. The records themselves are whole, so a check that stops at the
  // last record would let this image pass.
  cases.push_back({"reserved tail cut off", std::vector<std::uint8_t>(image.begin(), image.end() - 1)});
  {
    std::vector<std::uint8_t> b = image;
    // Close to the largest 32-bit number. Multiplied by the 24 bytes a record takes in the block
    // it overflows 32 bits, so a length computed that way could appear to fit.
    const std::int32_t many = 0x7FFFFFF0;
    std::memcpy(&b[vnt + 8], &many, 4);
    cases.push_back({"record count past the end", b});
  }
  {
    std::vector<std::uint8_t> b = image;
    // At 296 bytes a field this would need 296000 bytes, far more than the block has.
    const std::int32_t fields = 1000;
    std::memcpy(&b[vnt + 16], &fields, 4);
    cases.push_back({"field count past the end", b});
  }
  {
    std::vector<std::uint8_t> b = image;
    const std::int32_t negative = -1;
    std::memcpy(&b[vnt + 20], &negative, 4);
    cases.push_back({"negative record length", b});
  }
  {
    std::vector<std::uint8_t> b = image;
    // The block is large enough for this count, but the image holds two points. The second one
    // would be left without a row, so the two counts have to be compared as well.
    const std::int32_t one = 1;
    std::memcpy(&b[vnt + 8], &one, 4);
    cases.push_back({"fewer records than features", b});
  }
  for (const Case& c : cases) {
    // A fresh target for each case, so that its single point and single record show whether
    // anything was added before the image was refused.
    auto target = PointLayerWithField("NAME", 1);
    vntest::ScopedMessageBoxes boxes;
    std::vector<MapRect> rects;
    EXPECT_EQ(target->Deserialize(c.bytes.data(), c.bytes.size(), &rects), -1) << c.what;
    EXPECT_EQ(target->Points().Count(), 1) << c.what;
    EXPECT_EQ(target->Table().GetRecordCount(), 1) << c.what;
    EXPECT_TRUE(rects.empty()) << c.what;
  }
}

// ---- Table side ---------------------------------------------------------------------------------------------

TEST(GenExTable, FieldNamesRowsAndRecordCount) {
  auto g = PointLayerWithField("NAME", 2);
  EXPECT_TRUE(g->HasDbfTable());
  EXPECT_EQ(g->GetJoinedRecordCount(), 2) << "the record count, not the field count";
  GenEx noRecords;
  // Two fields and no records: a result of 2 would mean that fields had been counted.
  dbftest::Make(noRecords.Table(), {dbftest::Def("A", 'C', 4), dbftest::Def("B", 'C', 4)}, 0);
  EXPECT_EQ(noRecords.GetJoinedRecordCount(), 0) << "fields without records are no rows to list";
  ASSERT_NE(g->GetFieldName(1, 0), nullptr);
  EXPECT_STREQ(g->GetFieldName(1, 0), "NAME");
  EXPECT_EQ(g->GetFieldName(1, 1), nullptr);
  EXPECT_EQ(g->GetMaxUserId(), 2);
  FeatureListRow row;
  // The text is looked up by the feature number stored in the row, so setting it to 2 must yield
  // the text of record 2.
  row.feature = 2;
  ASSERT_NE(g->GetRowCellText(1, 0, row), nullptr);
  EXPECT_STREQ(g->GetRowCellText(1, 0, row), "v2");

  // Undo rows round-trip; another length is refused.
  std::vector<std::uint8_t> saved;
  ASSERT_TRUE(g->GetDbfRowBytes(1, saved));
  g->Table().SetText(1, 0, "changed");
  EXPECT_TRUE(g->SetDbfRowBytes(1, saved.data(), static_cast<int>(saved.size())));
  EXPECT_EQ(Name(*g, 1), "v1");
  // The bytes of a row fit a single record length. One byte less is refused, as a shorter block
  // would come from a table with other fields.
  EXPECT_FALSE(g->SetDbfRowBytes(1, saved.data(), static_cast<int>(saved.size()) - 1));
  EXPECT_FALSE(g->GetDbfRowBytes(3, saved));
}

TEST(GenExTable, AppendDbfRecordTakesTheSourceFieldsOrBecomesAnIdTable) {
  GenEx plain;
  // The result is the number of the new record, counted from 1. With no source and no fields to go
  // by, the table first gets a field "id".
  EXPECT_EQ(plain.AppendDbfRecord(nullptr), 1);
  ASSERT_EQ(plain.Table().GetFieldCount(), 1);
  EXPECT_STREQ(plain.Table().Fields()[0].name, "id");

  auto source = PointLayerWithField("NAME", 2);
  GenEx copy;
  EXPECT_EQ(copy.AppendDbfRecord(source.get()), 1);
  EXPECT_STREQ(copy.Table().Fields()[0].name, "NAME");
  // The record was appended with the fields of the source but is filled by this separate call. The
  // target record comes first, then the source layer and its record, so "v2" lands in record 1.
  copy.CopyDbfRecordFrom(1, *source, 2);
  EXPECT_EQ(Name(copy, 1), "v2");
  // The table has its fields by now, so no source is needed and NAME remains. The copy that
  // follows takes its target first: record 2 receives the text of record 1.
  EXPECT_EQ(copy.AppendDbfRecord(nullptr), 2);
  copy.CopyDbfRecord(2, 1);
  EXPECT_EQ(Name(copy, 2), "v2");
}

TEST(GenExClipboard, PasteIsUndoneAndRedoneWithTheTableKeptInStep) {
  auto source = PointLayerWithField("NAME", 2);
  const std::vector<std::uint8_t> image = ImageOf(*source);
  auto target = PointLayerWithField("NAME", 1);
  // The group has to be open before Deserialize runs, so that the pasted features are logged in it
  // and one Apply takes back all of them.
  target->GetUndoLog()->BeginGroup("paste", true);
  std::vector<MapRect> rects;
  ASSERT_EQ(target->Deserialize(image.data(), image.size(), &rects), 2);
  std::vector<int> restored, removed;
  int features = 0, rows = 0;
  rects.clear();
  ASSERT_TRUE(target->GetUndoLog()->Apply(rects, restored, removed, features, rows));
  // Undoing a paste marks the features as deleted instead of removing them. Their numbers and rows
  // stay in place, so redo can bring them back without rebuilding the table.
  EXPECT_TRUE(target->IsDeleted(2));
  EXPECT_TRUE(target->IsDeleted(3));
  EXPECT_EQ(target->Table().GetRecordCount(), 3) << "deleted features keep their rows";
  ASSERT_TRUE(target->GetRedoLog()->Apply(rects, restored, removed, features, rows));
  EXPECT_FALSE(target->IsDeleted(3));
  // The text checks the pairing after redo: feature 3 is the second point of the source and must
  // have its row "v2" again.
  EXPECT_EQ(Name(*target, 3), "v2");
}

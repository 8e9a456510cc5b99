// A fundamental geodata set: loading GML files, asking before a work-file save and its work-file lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "support/KbnGmlFixture.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnData.h"
#include "platform/Sjis.h"
#include "view/VcCoord.h"

namespace {

// Splits at CR LF. A text that ends in CR LF gives no empty last entry, because the loop stops
// once the position reaches the end: "a\r\nb\r\n" gives two lines. An unterminated last line is
// kept.
std::vector<std::string> SetLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    // Without another CR LF, end is npos and the count is huge; substr cuts it to what is left of
    // the text.
    lines.push_back(text.substr(at, end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

// A layer of one class with the given lines (polygon layers get one polygon per line).
std::unique_ptr<KbnData> SetDrawLayer(int cls, std::vector<std::vector<FPOINT>> lines) {
  std::vector<KbnArc> arcs;
  std::vector<KbnPolygon> polygons;
  for (auto& points : lines) {
    KbnArc a;
    a.points = std::move(points);
    a.UpdateExtent();
    arcs.push_back(std::move(a));
    if (KbnGeometryOf(cls) == 3) {
      KbnPolygon p;
      // Polygons refer to lines by number counted from 1, so the size just after the push is the
      // number of the line just added.
      p.arcs = {static_cast<int>(arcs.size())};
      polygons.push_back(p);
    }
  }
  auto layer = std::make_unique<KbnData>();
  layer->SetFeatureClass(cls);
  layer->SetTables(std::move(arcs), {}, std::move(polygons));
  // Both extent updates work from the tables, so they have to come after SetTables.
  layer->UpdateExtent();
  layer->UpdatePolygonExtents();
  return layer;
}

}  // namespace

// The first two names differ only in folder and letter case and count as one file, so each of the
// two loads below adds a single layer.
TEST(KbnSet, LoadsGmlFilesOnceByNameWhateverTheCase) {
  vntest::TempDir dir;
  const std::string a = dir.Write("one/FG-GML-5339-45-00-BldA.xml", vntest::KbnBuildingGml(35.0, 139.0));
  const std::string b = dir.Write("two/fg-gml-5339-45-00-blda.xml", vntest::KbnBuildingGml(36.0, 140.0));
  const std::string c = dir.Write("two/FG-GML-5339-46-00-BldA.xml", vntest::KbnBuildingGml(35.5, 139.5));
  Kbn set(1);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(set.LoadXmlFiles({a, b}), 1);
  EXPECT_EQ(set.LoadXmlFiles({a, c}), 1);
  EXPECT_EQ(set.LoadXmlFiles({}), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(set.GetLayers().size(), 2u);
  EXPECT_EQ(set.GetLayers().front()->GetPathName(), a);
  EXPECT_NEAR(set.GetExtent().xmin, 139.0, 1e-9);
  // The top edge comes from the third file, placed at latitude 35.5. Had the second one slipped
  // in, the extent would reach beyond 36.
  EXPECT_NEAR(set.GetExtent().ymax, 35.51, 1e-9);
  EXPECT_FALSE(set.HasNoFeatureType(KBN_BLDA));

  // Layers arriving in a Web-Mercator set are converted.
  Kbn mercator(1);
  // The mode is set while the set is still empty, so the conversion seen below happens as the
  // layer is added.
  mercator.SetMercator(true);
  ASSERT_EQ(mercator.LoadXmlFiles({a}), 1);
  EXPECT_EQ(mercator.GetLayers().front()->GetCoordSystem(), COORD_MERCATOR);
  // In Web Mercator metres 139 degrees east is about 15.5 million, while an unconverted layer
  // would give 139 here.
  EXPECT_GT(mercator.GetExtent().xmin, 1.0e7);

  // Clearing keeps the display settings.
  KbnDispSettings disp;
  SetAllKbnNamesOn(disp);
  set.SetDispSettings(disp);
  set.Clear();
  EXPECT_TRUE(set.IsEmpty());
  // The extent falls back to zero instead of keeping the bounds of the removed layers.
  EXPECT_EQ(set.GetExtent().xmax, 0.0);
  EXPECT_TRUE(AnyKbnNamesOn(set.GetDispSettings()));
}

TEST(KbnSet, WorkFileLinesAndTheQuestionBeforeAndAfterACacheSave) {
  // The keys differ by kind in the work file, and the caption is what the user reads in the save
  // question.
  struct Case {
    int kind;
    const char* fileKey;
    const char* dispKey;
    const char* caption;
  };
  const Case cases[] = {
      {1, "Kbn2500File", "Kbn2500Disp4", "基盤地図情報 2500"},
      {2, "Kbn25000File", "Kbn25000Disp4", "基盤地図情報 25000"},
      {3, "KbnFile", "KbnDisp", "基盤地図情報 基本項目"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    vntest::TempDir dir;
    const std::string a = dir.Write("gml/FG-GML-5339-45-00-BldA.xml", vntest::KbnBuildingGml(35.0, 139.0));
    const std::string b = dir.Write("gml/FG-GML-5339-46-00-BldA.xml", vntest::KbnBuildingGml(35.5, 139.5));
    const std::string work = dir.Path() + "map.wrk";
    Kbn set(c.kind);
    ASSERT_EQ(set.LoadXmlFiles({a, b}), 2);

    std::string out;
    set.WriteWorkFileLines(out, work);
    std::vector<std::string> lines = SetLines(out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], std::string(c.fileKey) + "=gml\\FG-GML-5339-45-00-BldA.xml");
    EXPECT_EQ(lines[1], std::string(c.fileKey) + "=gml\\FG-GML-5339-46-00-BldA.xml");
    std::string disp;
    FormatKbnDispLine(set.GetDispSettings(), disp, c.dispKey);
    // SetLines took the line end off, so it is put back before comparing with the complete
    // formatted line.
    EXPECT_EQ(lines[2] + "\r\n", disp);

    {
      vntest::ScopedMessageBoxes boxes;
      // The answer has to be set before the call, since the question is asked and answered inside
      // AskSaveAsVnk.
      boxes.Answer(vn::IDNO);
      EXPECT_FALSE(set.AskSaveAsVnk());
      const std::string text = boxes.OnlyText();
      // rfind with position 0 matches only at the start, so this checks how the message begins and
      // leaves the rest of its text open.
      EXPECT_EQ(text.rfind(vntest::Sj(c.caption) + " を\nVeldeNoka専用ファイル（.vnk）として保存しますか？"_sj, 0), 0u);
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      EXPECT_TRUE(boxes.Boxes()[0].type & vn::MB_YESNO);
      boxes.Answer(vn::IDYES);
      EXPECT_TRUE(set.AskSaveAsVnk());
    }

    const std::string cache = dir.Path() + "cache/set.VNK";
    // WriteVnk does not create folders; a missing one would end in FR_CANNOT_OPEN.
    std::filesystem::create_directories(dir.Path() + "cache");
    ASSERT_EQ(set.WriteVnk(cache.c_str()), FR_SUCCESS);
    vntest::ScopedMessageBoxes boxes;
    // After the save the layers' path is the cache itself, so there is nothing left to ask, and
    // one VnkFile line takes the place of the two GML lines.
    EXPECT_FALSE(set.AskSaveAsVnk());
    EXPECT_TRUE(boxes.Boxes().empty());
    out.clear();
    set.WriteWorkFileLines(out, work);
    lines = SetLines(out);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "VnkFile=cache\\set.VNK") << "the Windows form of the work file";
    EXPECT_EQ(lines[1].rfind(std::string(c.dispKey) + "=", 0), 0u);
  }
}

// Kinds run from 1 to 3; the values just outside on either side give an empty caption.
TEST(KbnSet, CaptionsAndKeysOfUnknownKinds) {
  EXPECT_EQ(Kbn::GetCaption(0), "");
  EXPECT_EQ(Kbn::GetCaption(4), "");
  EXPECT_STREQ(Kbn::FileKey(3), "KbnFile");
  EXPECT_STREQ(Kbn::DispKey(2), "Kbn25000Disp4");
}

// The line layer is added before the fill layer on purpose: drawn layer by layer, the fill would
// cover the line, and the centre pixel would come out blue.
TEST(KbnSet, EveryLayerFinishesAPassBeforeTheNextBegins) {
  constexpr COLORREF red = 0x0000FF, blue = 0xFF0000;
  // A line of the first layer over a fill of the second: lines are a later pass than fills.
  Kbn set(1);
  set.AddLayer(SetDrawLayer(KBN_BLDL, {{{0.0, 5.0}, {10.0, 5.0}}}));
  set.AddLayer(SetDrawLayer(KBN_BLDA, {{{1.0, 1.0}, {9.0, 1.0}, {9.0, 9.0}, {1.0, 9.0}, {1.0, 1.0}}}));
  KbnDispSettings disp;
  disp.bldL[0] = {1, red, 1};
  disp.bldA[0] = {1, blue, 0};
  set.SetDispSettings(disp);
  vntest::Canvas canvas(100, 100);
  VcTransform t;
  // Ten pixels per map unit with y turned upwards: the line at y = 5 falls on row 50, and the
  // square from 1 to 9 covers pixels 10 to 90. Pixel (5, 50) therefore meets the line only, and
  // (50, 30) the fill only.
  t.sx = t.sy = 10;
  t.oy = 100;
  t.outputDpi = 96;
  t.scaleDenominator = 25000;
  set.BeginDraw(&canvas.dc, t, canvas.All(), canvas.All());
  set.DrawLayers(0, 7);
  EXPECT_EQ(canvas.Pixel(50, 50), red);
  EXPECT_EQ(canvas.Pixel(5, 50), red);
  EXPECT_EQ(canvas.Pixel(50, 30), blue);

  // Only the passes asked for.
  vntest::Canvas fills(100, 100);
  set.BeginDraw(&fills.dc, t, fills.All(), fills.All());
  set.DrawLayers(0, 1);
  // With the line pass left out, the centre shows the fill and the pixel beside the square stays
  // untouched.
  EXPECT_EQ(fills.Pixel(50, 50), blue);
  EXPECT_EQ(fills.Pixel(5, 50), fills.Background());

  EXPECT_TRUE(set.HasNoPatternFills(t, canvas.All()));
  Kbn water(1);
  water.AddLayer(SetDrawLayer(KBN_WA, {{{1.0, 1.0}, {9.0, 1.0}, {9.0, 9.0}, {1.0, 9.0}, {1.0, 1.0}}}));
  KbnDispSettings hatched;
  hatched.wa[0] = {1, blue, 9};
  water.SetDispSettings(hatched);
  EXPECT_FALSE(water.HasNoPatternFills(t, canvas.All()));
  // This rectangle lies right of and above the square's pixels 10 to 90, so a patterned polygon
  // out of view does not count.
  EXPECT_TRUE(water.HasNoPatternFills(t, RECT{95, 0, 100, 5}));
}

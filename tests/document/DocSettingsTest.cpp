// Compare-and-store setters of the document's display records and fonts, and the font text of work files.
#include <gtest/gtest.h>

#include <vector>

#include "DocFakes.h"
#include "document/FontInfo.h"
#include "formats/kkd/KkdDraw.h"
#include "platform/Sjis.h"
#include "tiles/GsimapLayer.h"
#include "tiles/KjmapLayer.h"
#include "tiles/OsmLayer.h"
#include "tiles/VecTileManager.h"

// Feeds the document's setters first with the stored value and then with a changed one, and reads
// from the hooks whether a repaint followed. How much is redrawn depends on the setting: the whole
// view, a list of layer rectangles, or nothing at all. Tile and image records are found by their
// kind number, and the tile records exist only after CreateDataManagers. The last tests cover the
// comma-separated font text, where the number of fields decides how much of a font record is
// replaced.
TEST(DocSettings, SwitchesRepaintOnlyWhenChanged) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  BackgroundDisplayFlags flags = doc.DisplayFlags();
  doc.SetBackgroundSwitches(flags);
  EXPECT_EQ(f.hooks.updates, 0);
  EXPECT_FALSE(doc.m_bBackgroundImageDirty);
  flags.place[BDF_GSIMAP + 3] = 0;
  doc.SetBackgroundSwitches(flags);
  EXPECT_EQ(f.hooks.updates, 1);
  EXPECT_TRUE(doc.m_bBackgroundImageDirty);
  EXPECT_TRUE(doc.DisplayFlags() == flags);
  doc.SetBackgroundSwitches(flags);
  EXPECT_EQ(f.hooks.updates, 1);

  // The callout settings repaint only when asked.
  flags.value[BDI_INFO_FORM] = 3;
  doc.SetInfoModeSettings(flags, false);
  EXPECT_EQ(doc.DisplayFlags().value[BDI_INFO_FORM], 3);
  EXPECT_EQ(f.hooks.updates, 1);
  EXPECT_FALSE(doc.m_bLayerImageDirty);
  flags.value[BDI_LEADER_COLOR] = 0xFF;
  doc.SetInfoModeSettings(flags, true);
  EXPECT_EQ(f.hooks.updates, 2);
  EXPECT_TRUE(doc.m_bLayerImageDirty);
  doc.SetInfoModeSettings(flags, true);
  EXPECT_EQ(f.hooks.updates, 2);
}

// A switch for something drawn inside its sheet redraws only the sheets' rectangles. A name that
// may be drawn outside its sheet needs the whole map, as the rectangles would leave old text
// standing.
TEST(DocSettings, DigitalMap2500SwitchesRepaintTheirLayersUnlessANameMayLieAnywhere) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  KkdDispInfo s;
  doc.SetKkdDisplaySettings(s);  // before set-up: nothing to store
  EXPECT_TRUE(f.hooks.layerRects.empty());
  doc.CreateDataManagers(nullptr, nullptr);
  // The two sheets lie side by side and meet at 139.1; their extents are the rectangles expected
  // below.
  auto* sheet1 = f.Add(std::make_unique<FakeLayer>(), doc.KkdLayers());
  sheet1->SetExtent(MapRect{139, 35, 139.1, 35.1});
  auto* sheet2 = f.Add(std::make_unique<FakeLayer>(), doc.KkdLayers());
  sheet2->SetExtent(MapRect{139.1, 35, 139.2, 35.1});

  EXPECT_EQ(doc.GetKkdDisplaySettings().sw[KKD_ROAD], 1);
  EXPECT_EQ(doc.GetKkdDisplaySettings().sw[KKD_CITY_NAME], 0);
  doc.SetKkdDisplaySettings(doc.GetKkdDisplaySettings());
  EXPECT_TRUE(f.hooks.layerRects.empty()) << "unchanged";
  EXPECT_EQ(f.hooks.updates, 0);

  struct Case {
    int sw;
    bool wholeMap;
  };
  // The sheet name is the one name in the table that does not need the whole map.
  const Case cases[] = {{KKD_BLOCK_NUMBER, false}, {KKD_ROAD, false},        {KKD_SHEET_FRAME, false},
                        {KKD_SHEET_NAME, false},   {KKD_STATION_NAME, true}, {KKD_CITY_NAME, true},
                        {KKD_TOWN_NAME, true},     {KKD_RAILWAY_NAME, true}, {KKD_ROAD_NAME, true},
                        {KKD_WATER_NAME, true},    {KKD_PARK_NAME, true},    {KKD_BUILDING_NAME, true}};
  for (const Case& c : cases) {
    // All cases share one document, so the recorders and the dirty flag are cleared before each.
    // The switches themselves are not reset and the toggles add up.
    f.hooks.layerRects.clear();
    f.hooks.updates = 0;
    doc.m_bLayerImageDirty = false;
    s = doc.GetKkdDisplaySettings();
    // Toggling works in both directions: the road switch goes from 1 to 0, the city name from 0 to
    // 1, and either counts as a change.
    s.sw[c.sw] = !s.sw[c.sw];
    doc.SetKkdDisplaySettings(s);
    EXPECT_TRUE(doc.GetKkdDisplaySettings() == s) << c.sw;
    if (c.wholeMap) {
      EXPECT_EQ(f.hooks.updates, 1) << c.sw;
      EXPECT_TRUE(doc.m_bLayerImageDirty) << c.sw;
      EXPECT_TRUE(f.hooks.layerRects.empty()) << c.sw;
    } else {
      EXPECT_EQ(f.hooks.updates, 0) << c.sw;
      ASSERT_EQ(f.hooks.layerRects.size(), 1u) << c.sw;
      // Both rectangles arrive in a single call and in list order.
      EXPECT_EQ(f.hooks.layerRects[0], (std::vector<MapRect>{sheet1->GetExtent(), sheet2->GetExtent()})) << c.sw;
    }
  }
}

// Kinds 68 to 111 use the record numbered kind minus 68, so 107 gives 39. From 112 to 161 it is
// kind minus 65, so 112 gives 47 and 161 gives 96. Kinds 60 and 61 take records 46 and 45, in
// reverse order.
TEST(DocSettings, RasterRecordsByKind) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  EXPECT_EQ(doc.GetRasterKindSettings(68), nullptr) << "no tile records before set-up";
  // Image kinds do not depend on the set-up, so they can be looked up before it.
  EXPECT_EQ(doc.GetRasterKindSettings(51), doc.ImageKindSettings(51));
  doc.CreateDataManagers(nullptr, nullptr);
  struct Case {
    int kind;
    const RasterDispSettings* record;
  };
  // The addresses are compared, not the contents: the lookup must return the record's own
  // settings, or changes made through it would be lost. Kinds outside the ranges give null.
  const Case cases[] = {
      {68, &doc.GetGsimapRecord(0)->GetDisplaySettings()},
      {107, &doc.GetGsimapRecord(39)->GetDisplaySettings()},
      {108, &doc.GetGsimapRecord(40)->GetDisplaySettings()},
      {111, &doc.GetGsimapRecord(43)->GetDisplaySettings()},
      {112, &doc.GetOsmRecord(47)->GetDisplaySettings()},
      {131, &doc.GetOsmRecord(66)->GetDisplaySettings()},
      {132, &doc.GetOsmRecord(67)->GetDisplaySettings()},
      {151, &doc.GetOsmRecord(86)->GetDisplaySettings()},
      {152, &doc.GetKjmapRecord(87)->GetDisplaySettings()},
      {161, &doc.GetKjmapRecord(96)->GetDisplaySettings()},
      {59, &doc.GetVecTileManager()->GetDisplaySettings()},
      {60, &doc.GetOsmRecord(46)->GetDisplaySettings()},
      {61, &doc.GetOsmRecord(45)->GetDisplaySettings()},
      {50, doc.ImageKindSettings(50)},
      {51, doc.ImageKindSettings(51)},
      {52, doc.ImageKindSettings(52)},
      {58, doc.ImageKindSettings(58)},
      {53, nullptr},
      {62, nullptr},
      {66, nullptr},
      {162, nullptr},
      {37, nullptr},
  };
  for (const Case& c : cases) EXPECT_EQ(doc.GetRasterKindSettings(c.kind), c.record) << c.kind;
}

TEST(DocSettings, TileRecordSettingsRedrawTheBackgroundOnChange) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  for (int kind : {70, 109, 120, 140, 155, 59, 60, 61}) {
    // The counters are reset per kind because the loop keeps one document.
    f.hooks.viewInvalidations = 0;
    doc.m_bBackgroundImageDirty = false;
    RasterDispSettings s = *doc.GetRasterKindSettings(kind);
    // True says that the kind has a record, not that anything changed; the unchanged call returns
    // it as well but repaints nothing.
    EXPECT_TRUE(doc.SetRasterKindSettings(s, kind)) << kind;
    EXPECT_EQ(f.hooks.viewInvalidations, 0) << "unchanged: " << kind;
    s.alpha = 128;
    s.tone = 2;
    EXPECT_TRUE(doc.SetRasterKindSettings(s, kind)) << kind;
    EXPECT_TRUE(*doc.GetRasterKindSettings(kind) == s) << kind;
    EXPECT_EQ(f.hooks.viewInvalidations, 1) << kind;
    EXPECT_TRUE(doc.m_bBackgroundImageDirty) << kind;
    EXPECT_EQ(f.hooks.waitCursor, 0) << "the wait cursor is restored";
  }
  // Only the set of the kind changed.
  EXPECT_EQ(doc.GetGsimapRecord(1)->GetDisplaySettings().alpha, 255);
  RasterDispSettings s;
  // Here the result is false because there is no record to store into: 62 and 53 have none, and
  // 165 lies past the last tile kind, 161.
  EXPECT_FALSE(doc.SetRasterKindSettings(s, 62));
  EXPECT_FALSE(doc.SetRasterKindSettings(s, 53));
  EXPECT_FALSE(doc.SetRasterKindSettings(s, 165)) << "a tile kind without a record";
}

// Settings of an image kind are stored once for the kind and then passed to each open image of it.
// Images of other kinds get no call.
TEST(DocSettings, ImageKindSettingsReachEveryImageOfTheKind) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // The document owns them, as it owns the images it opens.
  auto add = [&doc](MapRect box, LayerKind kind) {
    return static_cast<FakeImage*>(
        doc.AddLayer(std::make_unique<FakeImage>(box, kind), *doc.ImageLayers(kind)));
  };
  FakeImage* i1 = add(MapRect{1, 1, 2, 2}, LK_IMG_GSI);
  FakeImage* i2 = add(MapRect{3, 3, 4, 4}, LK_IMG_GSI);
  FakeImage* other = add(MapRect{5, 5, 6, 6}, LK_IMG_JMC);

  RasterDispSettings s = *doc.ImageKindSettings(LK_IMG_GSI);
  EXPECT_TRUE(doc.SetRasterKindSettings(s, LK_IMG_GSI));
  EXPECT_EQ(i1->settingsCalls, 0) << "unchanged";
  EXPECT_TRUE(f.hooks.backgroundRects.empty());

  // One differing field is enough to make the record count as changed.
  s.flags = 0;
  EXPECT_TRUE(doc.SetRasterKindSettings(s, LK_IMG_GSI));
  EXPECT_TRUE(*doc.ImageKindSettings(LK_IMG_GSI) == s);
  EXPECT_TRUE(i1->GetRasterSettings() == s);
  EXPECT_TRUE(i2->GetRasterSettings() == s);
  EXPECT_EQ(other->settingsCalls, 0);
  // One request carries both rectangles. The view as a whole is not invalidated, unlike with the
  // tile records, because the images' extents are known.
  ASSERT_EQ(f.hooks.backgroundRects.size(), 1u);
  // From the tail of the list to its head.
  EXPECT_EQ(f.hooks.backgroundRects[0], (std::vector<MapRect>{i2->GetExtent(), i1->GetExtent()}));
  EXPECT_EQ(f.hooks.viewInvalidations, 0);
  EXPECT_EQ(f.hooks.waitCursor, 0);
}

// The font setters return true only when the stored font really changed, so a repeated call with
// the same font gives false.
TEST(DocSettings, FontSettersReportChanges) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FontRecord title = doc.Font(FONT_TITLE);
  EXPECT_FALSE(doc.SetTitleFont(title));
  title.lf.lfHeight = -30;
  EXPECT_TRUE(doc.SetTitleFont(title));
  EXPECT_EQ(doc.Font(FONT_TITLE).lf.lfHeight, -30);
  EXPECT_FALSE(doc.SetTitleFont(title));

  // Member function pointers let the three legends share one loop. The title font sits at index
  // first and the item font directly after it, at first + 1.
  struct Pair {
    bool (CPuxDoc::*set)(const FontRecord&, const FontRecord&);
    void (CPuxDoc::*get)(FontRecord*, FontRecord*) const;
    int first;
  };
  const Pair pairs[] = {{&CPuxDoc::SetGraphLegendFonts, &CPuxDoc::GetGraphLegendFonts, FONT_CHART_TITLE},
                        {&CPuxDoc::SetRankLegendFonts, &CPuxDoc::GetRankLegendFonts, FONT_RANK_TITLE},
                        {&CPuxDoc::SetDemLegendFonts, &CPuxDoc::GetDemLegendFonts, FONT_DEM_TITLE}};
  for (const Pair& p : pairs) {
    FontRecord t, i;
    (doc.*p.get)(&t, &i);
    EXPECT_TRUE(t == doc.Font(p.first));
    EXPECT_TRUE(i == doc.Font(p.first + 1));
    EXPECT_FALSE((doc.*p.set)(t, i)) << p.first;
    i.color = 0x00FF00;  // only the items change
    // A difference in either of the two fonts must be enough for true, even with the title
    // unchanged.
    EXPECT_TRUE((doc.*p.set)(t, i)) << p.first;
    EXPECT_EQ(doc.Font(p.first + 1).color, 0x00FF00u);
    (doc.*p.get)(nullptr, &i);  // an output may be left out
    (doc.*p.get)(&t, nullptr);
  }
  FontRecord info = doc.Font(FONT_INFO2);
  info.backMode = 1;
  EXPECT_TRUE(doc.SetFontRecord(info, FONT_INFO2));
  EXPECT_FALSE(doc.SetFontRecord(info, FONT_INFO2));
  // An index out of range, FONT_COUNT or -1, is refused with false, the same result as for an
  // unchanged font.
  EXPECT_FALSE(doc.SetFontRecord(info, FONT_COUNT));
  EXPECT_FALSE(doc.SetFontRecord(info, -1));
}

TEST(DocSettings, AttributeTooltipsOfPlainUserLayers) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeLayer* a = f.AddUserLayer("/d/a.gen");
  EXPECT_FALSE(doc.HasAttributeTooltips());
  TooltipSettings t;
  t.enabled = 1;
  // The answer is taken from the layers when asked: switching tooltips on in one layer changes it
  // with no further call to the document.
  a->SetTooltipSettings(t);
  EXPECT_TRUE(doc.HasAttributeTooltips());
}

// Fields are taken in groups: the first five form the logical font, the sixth is the colour, the
// seventh to ninth are background mode and the two positions, and the tenth is the background
// colour. A group that is missing keeps its old value.
TEST(FontInfo, WorkFileFieldsSetAsManyValuesAsThereAre) {
  const std::string gothic = "ＭＳ ゴシック"_sj;
  const char* all[] = {"-16", "700", "1", "128", gothic.c_str(), "255", "1", "2", "1", "65280"};
  struct Case {
    int count;
    int height;
    COLORREF color;
    int backMode, horizontal, vertical;
    COLORREF backColor;
  };
  // The starting record holds values that differ from those in the text, so a kept field can be
  // told from a replaced one.
  FontRecord before;
  before.lf.lfWidth = 7;
  before.color = 0x123456;
  before.backMode = 2;
  before.horizontal = 1;
  before.verticalPosition = 2;
  before.backColor = 0x654321;
  const Case cases[] = {
      {4, -12, 0x123456, 2, 1, 2, 0x654321},  // too few: unchanged
      {5, -16, 0x123456, 2, 1, 2, 0x654321},  // the logical font only
      {6, -16, 255, 2, 1, 2, 0x654321},      {9, -16, 255, 1, 2, 1, 0x654321}, {10, -16, 255, 1, 2, 1, 0xFF00},
  };
  for (const Case& c : cases) {
    FontRecord font = before;
    ParseFontFields(font, c.count, all);
    EXPECT_EQ(font.lf.lfHeight, c.height) << c.count;
    // The width is not among the fields. It turns from 7 to 0 only because the logical font is
    // wiped before it is filled, and stays 7 when four fields are too few to begin.
    EXPECT_EQ(font.lf.lfWidth, c.count > 4 ? 0 : 7) << "the logical font is cleared first: " << c.count;
    EXPECT_EQ(font.color, c.color) << c.count;
    EXPECT_EQ(font.backMode, c.backMode) << c.count;
    EXPECT_EQ(font.horizontal, c.horizontal) << c.count;
    EXPECT_EQ(font.verticalPosition, c.vertical) << c.count;
    EXPECT_EQ(font.backColor, c.backColor) << c.count;
    if (c.count > 4) {
      EXPECT_EQ(font.lf.lfWeight, 700);
      EXPECT_EQ(font.lf.lfItalic, 1);
      EXPECT_EQ(std::string(font.lf.lfFaceName), gothic);
    }
  }
}

TEST(FontInfo, DefaultTextAndNineFields) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.ParseFontInfo("", FONT_INFO);
  EXPECT_EQ(FormatFontInfo(doc.Font(FONT_INFO)), "-14,400,0,128,ＭＳ Ｐゴシック,0,2,0,0,16777215"_sj);
  // The tenth field is left out, so the background colour stays at 16777215, which is 0xFFFFFF.
  doc.ParseFontInfo(("-16,700,0,128," + std::string("ＭＳ ゴシック"_sj) + ",255,1,0,1").c_str(), FONT_INFO);
  EXPECT_EQ(FormatFontInfo(doc.Font(FONT_INFO)), "-16,700,0,128,ＭＳ ゴシック,255,1,0,1,16777215"_sj)
      << "nine fields keep the white background";
  // Writing one font as text and reading it into another slot must give an equal record, so a
  // field added to one side has to be added to the other.
  doc.ParseFontInfo(FormatFontInfo(doc.Font(FONT_INFO)).c_str(), FONT_INFO2);
  EXPECT_TRUE(doc.Font(FONT_INFO2) == doc.Font(FONT_INFO)) << "format and parse agree";
}

// The class legend window: its size and rows for class breaks and unique values, the range texts, the
// grey cover of entries switched off, rendering at a printer's resolution, the picture it saves and its
// context menu.
#include <gtest/gtest.h>

#include <QImage>

#include <cmath>
#include <cstring>
#include <memory>

#include "TestSupport.h"
#include "attributes/rank/RankLegendWindows.h"
#include "attributes/rank/RankNameDlg.h"
#include "styling/FontRecord.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// A polygon layer with a drawer (solid fills without outline make the samples easy to find).
struct LegendFixture {
  // The record built here belongs to the fixture, not to the drawer. Tests change it first and
  // then construct the window from it, so later changes need a new window.
  explicit LegendFixture(int geom = GEOM_POLYGON) : g(gentest::NewDegreeLayer(geom, "/tmp/legend.gen")) {
    g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
    rank = std::make_unique<RankStyle>();
    rank->Init(geom == GEOM_POLYGON);
    rank->boundaryStyle = 0;
  }
  // Class breaks 10 * count .. 0 in steps of 10, each class its own colour.
  void Classes(int count) {
    rank->method = RANK_CLASS_BREAKS;
    rank->count = count;
    // One break more than classes: a count of 3 gives 30, 20, 10, 0.
    for (int i = 0; i <= count; ++i) rank->breaks[i] = 10.0 * (count - i);
    for (int i = 0; i < count; ++i) {
      // The red part differs by class, so the pixels of one sample can be found by exact colour.
      rank->colors[i] = RGB(10 + i, 200, 30);
      rank->styles[i] = 0;
    }
  }
  void Unique(int count) {
    rank->method = RANK_UNIQUE_VALUES;
    rank->count = count;
    for (int i = 0; i < count; ++i) std::snprintf(rank->legendTexts[i], kRankTextBytes, "v%d", i);
  }
  std::unique_ptr<Gen> g;
  std::unique_ptr<RankStyle> rank;
};

// Measures text in a given font as the expected value for window sizes. A canvas of one pixel is
// enough because nothing is drawn.
SIZE TextSize(const LOGFONT& lf, const std::string& text) {
  vntest::Canvas canvas(1, 1);
  CFont font;
  font.CreateFontIndirect(lf);
  canvas.dc.SelectObject(&font);
  const SIZE size = canvas.dc.GetTextExtent(text);
  // The font is declared after the canvas and so destroyed before it; it must be deselected first
  // or the device context would still hold it.
  canvas.dc.SelectObject(static_cast<CFont*>(nullptr));
  return size;
}

// The default font record is the one a legend uses when its record sets no other font, so this is
// the text height that rows are expected to allow for.
int ItemZeroHeight() { return TextSize(FontRecord().lf, "0").cy; }

// What 0xE0E0E0 at alpha 160 makes of white.
int GreyOverWhite() { return static_cast<int>(std::lround((0xE0 * 160 + 0xFF * 95) / 255.0)); }

bool IsGreyOverWhite(COLORREF c) {
  // (224 * 160 + 255 * 95) / 255 is about 235.5 and rounds to 236. A difference of one per channel
  // is accepted, because blending may round differently.
  const int expected = GreyOverWhite();
  return std::abs(GetRValue(c) - expected) <= 1 && std::abs(GetGValue(c) - expected) <= 1 &&
         std::abs(GetBValue(c) - expected) <= 1;
}

}  // namespace

TEST(RankNameDlgTest, UniqueValuesFillColumnsOf36RowsThenTwentyColumns) {
  struct Case {
    int count;
    int rows;
    int columns;
    int lastColumnRows;
  };
  // Columns are added so that none exceeds 36 rows, and the entries are then spread evenly: 37
  // need two columns, giving 19 and 18 rows. Twenty columns hold 720 entries; beyond that the
  // columns grow instead, so 721 give 37 rows and leave 721 - 19 * 37 = 18 for the last.
  const Case cases[] = {
      {1, 1, 1, 1}, {36, 36, 1, 36}, {37, 19, 2, 18}, {72, 36, 2, 36}, {73, 25, 3, 23}, {720, 36, 20, 36},
      {721, 37, 20, 18}, {1000, 50, 20, 50},
  };
  // A row is as high as the sample, 17 pixels, or the text if that is higher, plus one pixel of
  // space.
  const int pitch = std::max(17, ItemZeroHeight()) + 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // The free function and the window have to agree on the row count, so both are checked against
    // the table.
    EXPECT_EQ(UniqueLegendRows(c.count), c.rows);
    LegendFixture f;
    f.Unique(c.count);
    CRankNameDlg legend(nullptr, *f.g, *f.rank);
    EXPECT_EQ(legend.RowsPerColumn(), c.rows);
    ASSERT_EQ(static_cast<int>(legend.ColumnWidths().size()), c.columns);
    EXPECT_EQ(legend.RowPitch(), pitch);
    // No title: rows from y = 8, the window 16 + rows x pitch high.
    EXPECT_EQ(legend.RowsTop(), 8);
    EXPECT_EQ(legend.height(), 16 + c.rows * pitch);
    EXPECT_EQ(legend.GetDesignHeight(), legend.height());
    ASSERT_EQ(static_cast<int>(legend.Rows().size()), c.count);
    int last = 0;
    // The comparison adds one for each row that lies in the last column.
    for (const CRankNameDlg::Row& row : legend.Rows()) last += row.column == c.columns - 1;
    EXPECT_EQ(last, c.lastColumnRows);
    // Each column starts 8 pixels after the one before it.
    const CRankNameDlg::Row& lastRow = legend.Rows().back();
    int x = 8;
    for (int k = 0; k + 1 < c.columns; ++k) x += legend.ColumnWidths()[k] + 8;
    EXPECT_EQ(lastRow.x, x);
    // The last column may be shorter than the others, so its final row is placed by its own count
    // and not by the rows per column.
    EXPECT_EQ(lastRow.y, 8 + (c.lastColumnRows - 1) * pitch);
  }
}

TEST(RankNameDlgTest, ClassRowsReadTheRangeWithUnitAndHiddenClassesTakeNoRow) {
  LegendFixture f;
  f.Classes(2);
  // These replace the breaks 20, 10, 0 set by Classes, so that the upper values have different
  // lengths. The shorter one is padded, giving a space before the 5 to match the 10.
  f.rank->breaks[0] = 10;
  f.rank->breaks[1] = 5;
  f.rank->breaks[2] = 0;
  std::snprintf(f.rank->unit, kRankUnitBytes, "m");
  const std::vector<std::string> texts = ClassRangeTexts(*f.rank);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], Sj("5～10m"));
  EXPECT_EQ(texts[1], Sj("0～ 5m"));
  {
    CRankNameDlg legend(nullptr, *f.g, *f.rank);
    // The texts go into the window's copy and back into the record it was made from.
    EXPECT_STREQ(legend.Snapshot().legendTexts[1], Sj("0～ 5m").c_str());
    EXPECT_STREQ(f.rank->legendTexts[0], Sj("5～10m").c_str());
    EXPECT_EQ(legend.Rows().size(), 2u);
  }

  // A hidden class has no row and does not widen the window: its text would be the longest.
  f.Classes(3);
  // Changes the first range to one ending in 100000, which makes its text the longest and lets the
  // width depend on that class.
  f.rank->breaks[0] = 100000;
  // The first window exists only inside the lambda; just its width is kept for comparison with the
  // window built after the class is hidden.
  const int shownWidth = [&] {
    CRankNameDlg legend(nullptr, *f.g, *f.rank);
    return legend.width();
  }();
  f.rank->hidden[0] = 1;
  // A hidden class keeps its place in the list with an empty text, so the indices still match the
  // classes.
  EXPECT_TRUE(ClassRangeTexts(*f.rank)[0].empty());
  CRankNameDlg legend(nullptr, *f.g, *f.rank);
  ASSERT_EQ(legend.Rows().size(), 2u);
  // The entry is the index in the record, not the position on screen: with class 0 hidden, the
  // first row shows entry 1 and moves up to the top.
  EXPECT_EQ(legend.Rows()[0].entry, 1);
  EXPECT_EQ(legend.Rows()[0].y, 8);
  EXPECT_EQ(legend.Rows()[1].entry, 2);
  EXPECT_LT(legend.width(), shownWidth);
  EXPECT_EQ(legend.height(), 16 + 2 * legend.RowPitch());
}

TEST(RankNameDlgTest, RangeTextsAreCutTo40BytesAtACharacterBoundary) {
  LegendFixture f;
  f.Classes(1);
  f.rank->decimals = 10;
  f.rank->breaks[0] = 1000000;
  f.rank->breaks[1] = 100000;
  // 17 + 2 + 18 bytes of range, then two two-byte characters: 41 bytes, the second one cut off whole.
  std::snprintf(f.rank->unit, kRankUnitBytes, "%s", Sj("ｍｍ").c_str());
  const std::string text = ClassRangeTexts(*f.rank)[0];
  EXPECT_EQ(text, Sj("100000.0000000000～1000000.0000000000ｍ"));
  EXPECT_EQ(text.size(), 39u);
  // Both characters take two bytes. A limit of 3 would split the second, so only the first
  // remains.
  EXPECT_EQ(CutRangeText(Sj("ａｂ"), 3), Sj("ａ"));
}

TEST(RankNameDlgTest, ATitleLongerThanTheRowsSetsTheWidth) {
  LegendFixture f;
  f.Unique(1);
  // The title must fit into kRankTextBytes; if snprintf shortened it, the width measured below
  // would belong to a different text.
  const std::string title(60, 'W');
  std::snprintf(f.rank->title, kRankTextBytes, "%s", title.c_str());
  CRankNameDlg legend(nullptr, *f.g, *f.rank);
  const SIZE extent = TextSize(FontRecord().lf, title);
  // The 16 are a margin of 8 pixels on either side.
  EXPECT_EQ(legend.width(), extent.cx + 16);
  EXPECT_EQ(legend.RowsTop(), extent.cy + 3 + 12);
  // The rows begin at the title height plus 15; one row and a bottom margin of 8 make up the
  // remaining 23.
  EXPECT_EQ(legend.height(), extent.cy + 23 + legend.RowPitch());
}

TEST(RankNameDlgTest, GreyEntriesAreCoveredInLightGrey) {
  LegendFixture f;
  f.Classes(3);
  // Unlike a hidden entry, a grey one keeps its row and is only covered.
  f.rank->grey[1] = 1;
  CRankNameDlg legend(nullptr, *f.g, *f.rank);
  CBitmap& content = legend.ContentBitmap();
  ASSERT_TRUE(content.IsCreated());
  // Right of the texts, inside the cover (client width - 12 from 1 pixel left of the sample).
  const int x = 7 + legend.width() - 12 - 2;
  // The sample is 17 pixels high, so 8 below its top is its middle; SwatchDy is the sample's
  // offset within the row.
  const auto rowMiddle = [&](int r) { return legend.Rows()[r].y + legend.SwatchDy() + 8; };
  EXPECT_TRUE(IsGreyOverWhite(content.GetPixel(x, rowMiddle(1)))) << std::hex << content.GetPixel(x, rowMiddle(1));
  EXPECT_EQ(content.GetPixel(x, rowMiddle(0)), RGB(255, 255, 255));
  EXPECT_EQ(content.GetPixel(x, rowMiddle(2)), RGB(255, 255, 255));
  // The cover runs from 7 to width - 5. The column tested above is width - 7, just inside it, and
  // this one is width - 4, just outside.
  EXPECT_EQ(content.GetPixel(x + 3, rowMiddle(1)), RGB(255, 255, 255)) << "the cover ends 5 pixels short";
}

TEST(RankNameDlgTest, RenderingAt600DpiScalesEveryDistance) {
  LegendFixture f;
  f.Classes(3);
  f.rank->grey[2] = 1;
  CRankNameDlg legend(nullptr, *f.g, *f.rank);
  const int dpi = 600;
  // Integer division gives a margin of 5 pixels, while the scale itself keeps its fraction, 600 /
  // 109.0 or about 5.5.
  const int margin = dpi / 109;
  const double wanted = dpi / 109.0;
  // The size is rounded up before the margin is added, so once the margin is taken off again the
  // scale is at least 600 / 109 in both directions.
  const int width = static_cast<int>(std::ceil(legend.width() * wanted)) + margin;
  const int height = static_cast<int>(std::ceil(legend.height() * wanted)) + margin;
  // On black, both the white filling and an overrun beyond the rectangle can be seen.
  vntest::Canvas canvas(width + 40, height + 40, RGB(0, 0, 0));
  const RECT target{20, 20, 20 + width, 20 + height};
  legend.Render(&canvas.dc, target, dpi, 1.0);
  // The smaller of the two ratios is used so that the legend fits both ways and keeps its
  // proportions.
  const double s = std::min(static_cast<double>(height - margin) / legend.height(),
                            static_cast<double>(width - margin) / legend.width());
  ASSERT_GT(s, 5.4);
  // Half the margin is 2.5 and lround takes it to 3, so the drawing starts at 23.
  const int ox = 20 + static_cast<int>(std::lround(margin / 2.0));
  const int oy = ox;
  EXPECT_EQ(canvas.Pixel(20, 20), RGB(255, 255, 255)) << "the rectangle is filled white";
  EXPECT_EQ(canvas.Pixel(19, 19), RGB(0, 0, 0)) << "nothing outside it";
  for (int r = 0; r < 3; ++r) {
    SCOPED_TRACE(r);
    const CRankNameDlg::Row& row = legend.Rows()[r];
    // Finds the sample by the smallest box around the pixels of its class colour. The box starts
    // inside out, so if no pixel matches, its right edge stays at -1.
    const RECT box = [&] {
      RECT b{1 << 20, 1 << 20, -1, -1};
      for (auto [x, y] : canvas.PixelsOf(f.rank->colors[row.entry])) {
        b.left = std::min(b.left, static_cast<std::int32_t>(x));
        b.top = std::min(b.top, static_cast<std::int32_t>(y));
        b.right = std::max(b.right, static_cast<std::int32_t>(x) + 1);
        b.bottom = std::max(b.bottom, static_cast<std::int32_t>(y) + 1);
      }
      return b;
    }();
    const int left = ox + static_cast<int>(std::lround(8 * s));
    const int top = oy + static_cast<int>(std::lround((row.y + legend.SwatchDy()) * s));
    if (r == 2) {
      // The greyed sample is under the cover: its colour is gone.
      EXPECT_EQ(box.right, -1);
      EXPECT_TRUE(IsGreyOverWhite(canvas.Pixel(ox + static_cast<int>((legend.width() - 8) * s), top + 3 * s)));
      continue;
    }
    EXPECT_NEAR(box.left, left, 1);
    EXPECT_NEAR(box.top, top, 1);
    // A sample measures 25 by 17 pixels at the design size. Each edge may round on its own, hence
    // a tolerance of two for the lengths and one for the positions.
    EXPECT_NEAR(box.right - box.left, 25 * s, 2);
    EXPECT_NEAR(box.bottom - box.top, 17 * s, 2);
  }
}

TEST(RankNameDlgTest, PrintingFramesTheLegendAtThePrintersResolution) {
  LegendFixture f;
  f.Classes(2);
  CRankNameDlg legend(nullptr, *f.g, *f.rank);
  // Blue differs from the black frame, the white paper and the class colours, so none of them can
  // be mistaken for untouched background.
  vntest::Canvas canvas(700, 700, RGB(0, 0, 255));
  const RECT target{10, 10, 10 + legend.width() * 6, 10 + legend.height() * 6};
  legend.PrintFramed(&canvas.dc, target, 600);
  // A frame 600 / 109 = 5 pixels wide in black on the rectangle's edge, white inside it.
  for (int y : {target.top + 40, target.bottom - 40}) {
    int black = 0;
    // Counts black from 6 pixels outside the edge to 7 inside, so the whole frame width is caught
    // wherever it lies across the edge.
    for (int x = target.left - 6; x < target.left + 8; ++x) black += canvas.Pixel(x, y) == RGB(0, 0, 0);
    EXPECT_NEAR(black, 5, 1) << y;
    EXPECT_EQ(canvas.Pixel(target.left + 8, y), RGB(255, 255, 255));
  }
  // The target is six times the design size. Even at a scale of only 5 in each direction the
  // second sample would cover 25 * 17 * 25 pixels, so it must be more.
  EXPECT_GT(canvas.Count(f.rank->colors[1]), 25 * 17 * 25);
}

TEST(RankNameDlgTest, SavesThePictureAsShown) {
  LegendFixture f;
  f.Classes(2);
  CRankNameDlg legend(nullptr, *f.g, *f.rank);
  vntest::TempDir dir;
  struct Case {
    const char* name;
    int grow;  // window enlarged by this factor
  };
  for (const Case& c : {Case{"legend.png", 1}, Case{"legend.bmp", 1}, Case{"big.png", 2}}) {
    SCOPED_TRACE(c.name);
    // The picture takes the current window size, not the design size, so at a factor of 2 the
    // image has to be twice as wide and high.
    legend.resize(legend.GetDesignWidth() * c.grow, legend.GetDesignHeight() * c.grow);
    const std::string path = dir.Path() + "/" + c.name;
    ASSERT_EQ(legend.SaveLegendImage(path.c_str()), FR_SUCCESS);
    QImage image(QString::fromStdString(path));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.width(), legend.width());
    EXPECT_EQ(image.height(), legend.height());
    // The first sample, at its place scaled with the window.
    const CRankNameDlg::Row& row = legend.Rows()[0];
    // The sample starts at x = 8 and is 25 wide, so 12 further in is near its middle; at a factor
    // of 2 the point is at x = 40.
    const QColor sample = image.pixelColor((8 + 12) * c.grow, (row.y + legend.SwatchDy() + 8) * c.grow);
    EXPECT_EQ(RGB(sample.red(), sample.green(), sample.blue()), f.rank->colors[0]);
  }
  // A folder that does not exist has to be reported through the return value.
  EXPECT_NE(legend.SaveLegendImage((dir.Path() + "/missing/x.png").c_str()), FR_SUCCESS);
}

TEST(RankNameDlgTest, ContextMenuFollowsTheMethodSizeAndPinState) {
  LegendFixture f;
  f.Classes(2);
  // The drawer creates the window here, so the record has to be the drawer's own. The reference is
  // kept to change the method later.
  RankStyle& stored = f.g->GetDrawer()->CreateRankSettings();
  stored = *f.rank;
  // Declared before the guard that installs it, so the factory outlives its installation.
  RankLegendWindowFactory factory(nullptr, nullptr, {}, {});
  auto restore = vntest::ScopedSet(InstallLegendWindowFactory, &factory);
  PuxDraw& draw = *f.g->GetDrawer();
  draw.ShowClassLegend(nullptr);
  auto* legend = dynamic_cast<CRankNameDlg*>(draw.GetClassLegendWindow());
  ASSERT_NE(legend, nullptr);
  // Asks for the menu entries anew on each call, so the answer follows the window's present state.
  // It captures the legend variable by reference and thus also follows the new window at the end.
  // The entry is copied into a static, which the next call overwrites, so a result should be used
  // at once.
  const auto entry = [&](int id) -> const CRankNameDlg::MenuEntry* {
    static CRankNameDlg::MenuEntry found;
    for (const auto& e : legend->MenuEntries()) {
      if (e.id == id) return &(found = e);
    }
    return nullptr;
  };
  EXPECT_NE(entry(CRankNameDlg::ID_CLASS_SETTINGS), nullptr);
  EXPECT_EQ(entry(CRankNameDlg::ID_UNIQUE_SETTINGS), nullptr);
  EXPECT_FALSE(entry(CRankNameDlg::ID_NORMAL_SIZE)->enabled);
  // The normal size command makes sense only when the window differs from its design size; 30
  // pixels of extra width are enough to enable it.
  legend->resize(legend->width() + 30, legend->height());
  EXPECT_TRUE(entry(CRankNameDlg::ID_NORMAL_SIZE)->enabled);
  legend->OnCommand(CRankNameDlg::ID_NORMAL_SIZE);
  EXPECT_EQ(legend->width(), legend->GetDesignWidth());
  EXPECT_FALSE(entry(CRankNameDlg::ID_PIN)->checked);
  legend->OnCommand(CRankNameDlg::ID_PIN);
  EXPECT_TRUE(entry(CRankNameDlg::ID_PIN)->checked);
  // The same command switches the pin off again.
  legend->OnCommand(CRankNameDlg::ID_PIN);

  // The visibility command opens the legend check window, then shows it checked.
  EXPECT_FALSE(entry(CRankNameDlg::ID_LEGEND_CHECK)->checked);
  legend->OnCommand(CRankNameDlg::ID_LEGEND_CHECK);
  ASSERT_NE(draw.GetLegendCheckWindow(), nullptr);
  EXPECT_TRUE(entry(CRankNameDlg::ID_LEGEND_CHECK)->checked);

  // Hidden by the user: showing the layer again does not bring it back.
  legend->show();
  legend->OnCommand(CRankNameDlg::ID_HIDE);
  EXPECT_TRUE(legend->isHidden());
  draw.ShowClassLegendWindow(true);
  EXPECT_TRUE(legend->isHidden());

  // Changing the record does not alter an open legend; ShowClassLegend has to be called again to
  // build one for the new method.
  stored.method = RANK_UNIQUE_VALUES;
  stored.count = 3;
  draw.ShowClassLegend(nullptr);
  // The window is fetched again because the earlier pointer need not refer to the legend now
  // shown.
  legend = dynamic_cast<CRankNameDlg*>(draw.GetClassLegendWindow());
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(entry(CRankNameDlg::ID_CLASS_SETTINGS), nullptr);
  EXPECT_NE(entry(CRankNameDlg::ID_UNIQUE_SETTINGS), nullptr);
}

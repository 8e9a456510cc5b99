// The elevation legend: swatches and values highest first, the subtitle line, printing margins, the menu and
// the legend the elevation set makes through the installed factory.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <string>

#include "TestSupport.h"
#include "document/PuxDoc.h"
#include "gui/windows/LegendWindow.h"
#include "elevation/GsiDem.h"
#include "gui/elevation/DemLegendDlg.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "tiles/GsimapManager.h"

namespace {

// Ten classes need eleven boundaries, highest first. In tenths of a metre they run from 12345 down
// to 12345 - 1000 * 10 = 2345, so a legend shows 1234.5 to 234.5. The colours differ in every
// class, from RGB(0, 255, 100) to RGB(180, 75, 100), so a pixel test can tell which swatch it hit.
DemTintStyle LegendTenClasses() {
  DemTintStyle t(DEM_UNIT_TENTHS, DEM_TINT_GENERAL);
  t.count = 10;
  for (int i = 0; i < 10; ++i) t.colors[i] = RGB(20 * i, 255 - 20 * i, 100);
  for (int i = 0; i <= 10; ++i) t.boundaries[i] = 12345 - 1000 * i;
  return t;
}

}  // namespace

TEST(DemLegendDlg, TenClassesShowTenSwatchesAndElevenValuesHighestFirst) {
  CPuxDoc doc;
  const DemTintStyle tint = LegendTenClasses();
  CDemLegendDlg legend(&doc);
  // Source number 3 is what makes the legend report LK_DEM_GML50 below. Mode 0 reads the plain
  // tint, so no interval style is needed.
  legend.SetTintSource(3, 0, &tint, nullptr, "基盤地図情報"_sj, "50mメッシュ"_sj);
  legend.Relayout(50);
  EXPECT_EQ(legend.LayerKind(), LK_DEM_GML50);
  EXPECT_EQ(legend.ClassCount(), 10);
  EXPECT_EQ(legend.ValueText(0), "1234.5");
  EXPECT_EQ(legend.ValueText(10), "234.5");
  // The row height is asked for rather than fixed, as it may be larger than 17; the positions
  // below are all derived from it.
  const int r = legend.RowHeight();
  EXPECT_GE(r, 17);
  // A swatch takes r pixels plus one between rows. With r = 17 the part from SwatchTop down is 10
  // * 18 + 17 / 4 + 8 = 192 pixels.
  EXPECT_EQ(legend.ContentHeight(), legend.SwatchTop() + 10 * (r + 1) + r / 4 + 8);
  CBitmap& content = legend.ContentBitmap();
  ASSERT_EQ(content.Width(), legend.ContentWidth());
  for (int k = 0; k < 10; ++k) {
    // The middle of swatch k, clear of its outline.
    EXPECT_EQ(content.GetPixel(25, legend.SwatchTop() + k * (r + 1) + r / 2), tint.colors[k]) << k;
  }
  // Nothing below the last swatch but white.
  EXPECT_EQ(content.GetPixel(25, legend.SwatchTop() + 10 * (r + 1) + 2), RGB(255, 255, 255));
}

// The two legends differ in the subtitle alone, so any difference in height comes from that line.
// Both the swatch top and the whole content must shift by the same amount; otherwise the space
// would be lost or added somewhere else.
TEST(DemLegendDlg, AnEmptySubtitleMovesTheSwatchesUpOneTitleLine) {
  CPuxDoc doc;
  const DemTintStyle tint = LegendTenClasses();
  CDemLegendDlg with(&doc), without(&doc);
  with.SetTintSource(12, 0, &tint, nullptr, "GeoTIFF（標高）"_sj, "x"_sj);
  without.SetTintSource(12, 0, &tint, nullptr, "GeoTIFF（標高）"_sj, "");
  with.Relayout(0);
  without.Relayout(0);
  EXPECT_EQ(with.SwatchTop() - without.SwatchTop(), with.TitleLineHeight());
  EXPECT_EQ(with.ContentHeight() - without.ContentHeight(), with.TitleLineHeight());
}

// The margin is the whole part of dpi / 109: 600 gives 5, 109 gives 1, 96 gives 0 and 1200 gives
// 11. Each case checks the computed place first and then renders to see that the first swatch
// really lands there.
TEST(DemLegendDlg, PrintingKeepsAMarginOfTheResolutionOver109) {
  CPuxDoc doc;
  const DemTintStyle tint = LegendTenClasses();
  CDemLegendDlg legend(&doc);
  legend.SetTintSource(3, 0, &tint, nullptr, "t", "s");
  legend.Relayout(0);
  struct Case {
    int dpi;
    int margin;
  } cases[] = {{600, 5}, {109, 1}, {96, 0}, {1200, 11}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dpi);
    const double scale = c.dpi / 109.0;
    // The target is the content at this resolution plus the margin, so the expected scale is known
    // beforehand. It starts at (10, 20) instead of zero, which would expose a renderer that
    // ignored the corner of the target.
    const RECT target{10, 20, 10 + static_cast<int>(legend.ContentWidth() * scale) + c.margin,
                      20 + static_cast<int>(legend.ContentHeight() * scale) + c.margin};
    const CDemLegendDlg::RenderPlace place = legend.PlaceRender(target, c.dpi);
    EXPECT_EQ(place.margin, c.margin);
    // Half the margin goes on the left, rounded up: a margin of 5 puts the origin at 10 + 3 = 13,
    // and a margin of 0 leaves it at 10.
    EXPECT_EQ(place.origin.x, 10 + (c.margin + 1) / 2);
    // The target size was cut to whole pixels, so the scale fitted to it can differ slightly from
    // dpi / 109.
    EXPECT_NEAR(place.scale, scale, 0.02);
    CBitmap picture;
    // The bitmap reaches a little beyond the far corner of the target, so everything drawn within
    // the target can be read back.
    ASSERT_TRUE(picture.CreateColor(target.right + 5, target.bottom + 5));
    CDC dc;
    dc.CreateCompatibleDC();
    dc.SelectObject(&picture);
    legend.Render(&dc, target, c.dpi, 1.0);
    const RECT s = place.firstSwatch;
    // The centre is sampled to stay clear of the swatch outline.
    EXPECT_EQ(dc.GetPixel((s.left + s.right) / 2, (s.top + s.bottom) / 2), tint.colors[0]);
    dc.SelectObject(static_cast<CBitmap*>(nullptr));
  }
}

// Both styles are passed in both cases, so only the mode decides which one the legend reads. Mode
// 0 shows the tint's top value 1234.5 and mode 1 the interval style's 10.0, and the first menu
// entry changes its text accordingly.
TEST(DemLegendDlg, MenuFollowsTheSourceMode) {
  CPuxDoc doc;
  const DemTintStyle tint = LegendTenClasses();
  DemIntervalTintStyle interval;
  // Fills the interval style's values from its default settings before a legend reads them.
  interval.ComputeBreaks();
  struct Case {
    int mode;
    const char* text;
  } cases[] = {{0, "段彩・陰影の設定"}, {1, "段彩の設定"}};
  for (const Case& c : cases) {
    CDemLegendDlg legend(&doc);
    legend.SetTintSource(10, c.mode, &tint, &interval, "航空レーザ"_sj, "0.5mメッシュ"_sj);
    legend.Relayout(0);
    const auto entries = legend.MenuEntries();
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].id, CDemLegendDlg::ID_TINT_SETTINGS);
    EXPECT_EQ(entries[0].text, vn::Utf8ToSjis(c.text));
    EXPECT_EQ(legend.ValueText(0), c.mode == 1 ? "10.0" : "1234.5");
  }
}

// The legend is not built by the test but by the factory that the elevation set calls in
// OpenLegend. Set number 13 must arrive as LK_DEM_GML1 and with the matching window title.
TEST(DemLegendDlg, TheElevationSetOpensItsLegendThroughTheFactory) {
  CPuxDoc doc;
  InstallDemLegendFactory(&doc);
  {
    // The inner block ends the set while the document and the factory still exist.
    GsiDem dem(13);
    DemTintStyle tint = LegendTenClasses();
    dem.SetDisplaySettings(tint);
    dem.OpenLegend(nullptr);
    auto* legend = dynamic_cast<CDemLegendDlg*>(LegendDialog(dem.GetLegendWindow()));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->LayerKind(), LK_DEM_GML1);
    EXPECT_EQ(legend->ClassCount(), 10);
    EXPECT_EQ(legend->windowTitle().toStdString(), "1mメッシュ");
    // A new tint relays out the same window.
    tint.count = 4;
    // Only the count changes; the colours and boundaries after the fourth class stay in the record
    // and must be ignored. The window height has to follow the shorter content.
    legend->UpdateTint(tint);
    EXPECT_EQ(legend->ClassCount(), 4);
    EXPECT_EQ(legend->height(), legend->ContentHeight());
  }
  // The factories are static and would outlast this test's document, so they are cleared before
  // the next test runs.
  GsiDem::SetLegendFactory(nullptr);
  GsimapManager::SetTintLegendFactory(nullptr);
}

// The hidden flag is tested on the same set before the legend is allowed, so the missing window
// can only come from the flag. Afterwards the same call creates one.
TEST(DemLegendDlg, AnElevationTileSetOpensItsLegendUnlessHidden) {
  CPuxDoc doc;
  InstallDemLegendFactory(&doc);
  {
    GsimapManager set(41);
    DemTintStyle tint = LegendTenClasses();
    tint.count = 6;
    set.SetTintStyle(tint);
    set.SetLegendHidden(true);
    set.OpenTintLegend();
    EXPECT_EQ(set.GetLegendWindow(), nullptr);
    set.SetLegendHidden(false);
    set.OpenTintLegend();
    auto* legend = dynamic_cast<CDemLegendDlg*>(LegendDialog(set.GetLegendWindow()));
    ASSERT_NE(legend, nullptr);
    // Lets pending Qt events run before the legend's state is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(legend->LayerKind(), LK_DEMTILE_FIRST + 1);
    EXPECT_EQ(legend->ClassCount(), 6);
    EXPECT_EQ(legend->windowTitle().toStdString(), "DEM5A");
    // A new tint refreshes the same window.
    tint.count = 3;
    set.SetTintStyle(tint);
    set.OpenTintLegend();
    QCoreApplication::processEvents();
    // Comparing the pointers shows that the second call refreshed the open legend and did not
    // build another.
    EXPECT_EQ(LegendDialog(set.GetLegendWindow()), legend);
    EXPECT_EQ(legend->ClassCount(), 3);
  }
  GsiDem::SetLegendFactory(nullptr);
  GsimapManager::SetTintLegendFactory(nullptr);
}

// Confirming the display dialog opens the legend again, and the user's placement must survive
// that.
TEST(DemLegendDlg, TheDisplayDialogOpensTheLegendAgainWhereItWas) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  InstallDemLegendFactory(&doc);
  // Stands in for the real dialog and returns 1 at once, the value ShowElevationDisplayDialog is
  // expected to pass on.
  CPuxDoc::SetElevationDialogRunner([](CPuxDoc&, int, int, QWidget*) { return 1; });
  {
    GsiDem* dem = doc.GetDemHandler(LK_DEM_GML1);
    ASSERT_NE(dem, nullptr);
    dem->SetDisplaySettings(LegendTenClasses());
    dem->OpenLegend(nullptr);
    auto* legend = dynamic_cast<CDemLegendDlg*>(LegendDialog(dem->GetLegendWindow()));
    ASSERT_NE(legend, nullptr);
    // A position chosen by the test, so that it can be recognised afterwards.
    legend->move(70, 40);
    EXPECT_EQ(doc.ShowElevationDisplayDialog(LK_DEM_GML1, 0), 1);
    // The dialog is looked up again, since the earlier pointer need not be valid once the legend
    // has been reopened.
    auto* again = dynamic_cast<CDemLegendDlg*>(LegendDialog(dem->GetLegendWindow()));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pos(), QPoint(70, 40));
  }
  // The runner is static like the factories and would otherwise stay in force for later tests.
  CPuxDoc::SetElevationDialogRunner(nullptr);
  GsiDem::SetLegendFactory(nullptr);
  GsimapManager::SetTintLegendFactory(nullptr);
}

// What the class and chart legends share: the title centred in its band across the legend's width.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "attributes/chart/GraphNameDlg.h"
#include "attributes/rank/RankNameDlg.h"
#include "platform/Sjis.h"
#include "platform/draw/Dc.h"
#include "styling/FontRecord.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

TEST(LayerLegendDlg, TheTitleIsCentredInItsBandAcrossTheWidth) {
  auto g = gentest::NewDegreeLayer(GEOM_POLYGON, "/tmp/layerlegend.gen");
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  const std::string title = "人口の区分"_sj;
  RankStyle rank;
  rank.Init(true);
  rank.method = RANK_CLASS_BREAKS;
  rank.count = 2;
  for (int i = 0; i <= 2; ++i) rank.breaks[i] = 10.0 * (2 - i);
  std::snprintf(rank.title, sizeof rank.title, "%s", title.c_str());
  GraphStyle chart;
  chart.kind = GRAPH_BAR;
  chart.size = 20;
  chart.width = 10;
  chart.count = 2;
  chart.fields[0] = 1;
  chart.fields[1] = 2;
  std::strcpy(chart.maximum, "100");
  std::strcpy(chart.middle, "50");
  std::snprintf(chart.title, sizeof chart.title, "%s", title.c_str());
  struct Case {
    const char* what;
    std::function<std::unique_ptr<CLayerLegendDlg>()> make;
    std::function<int(const CLayerLegendDlg&)> band;  // the title band's height
    std::function<int(const CLayerLegendDlg&)> below;  // the first row under the title
  };
  const Case cases[] = {
      {"class legend", [&] { return std::make_unique<CRankNameDlg>(nullptr, *g, rank); },
       [](const CLayerLegendDlg& l) { return static_cast<const CRankNameDlg&>(l).RowsTop() - 12; },
       [](const CLayerLegendDlg& l) { return static_cast<const CRankNameDlg&>(l).RowsTop(); }},
      {"chart legend", [&] { return std::make_unique<CGraphNameDlg>(nullptr, *g, chart); },
       [](const CLayerLegendDlg& l) { return static_cast<const CGraphNameDlg&>(l).TitleBand(); },
       [](const CLayerLegendDlg& l) { return static_cast<const CGraphNameDlg&>(l).ContentTop(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CLayerLegendDlg> legend = c.make();
    const int width = legend->ClientWidth();
    const int below = c.below(*legend);
    // The same text with the same font where a centred title belongs.
    vntest::Canvas expected(width, below);
    CFont font;
    font.CreateFontIndirect(FontRecord().lf);
    expected.dc.SelectObject(&font);
    expected.dc.SetBkMode(TRANSPARENT);
    expected.dc.SetTextColor(FontRecord().color);
    const SIZE extent = expected.dc.GetTextExtent(title);
    ASSERT_GT(extent.cy, 0);
    expected.dc.TextOut((width - extent.cx) / 2, 8 + (c.band(*legend) - extent.cy) / 2, title);
    expected.dc.SelectObject(static_cast<CFont*>(nullptr));
    const CBitmap& shown = legend->ContentBitmap();
    int differing = 0;
    int ink = 0;
    // The band's last row can take the smoothed edge of the first sample below it.
    for (int y = 0; y < 8 + c.band(*legend) - 1; ++y) {
      for (int x = 0; x < width; ++x) {
        differing += shown.GetPixel(x, y) != expected.Pixel(x, y) ? 1 : 0;
        ink += expected.Pixel(x, y) != RGB(255, 255, 255) ? 1 : 0;
      }
    }
    EXPECT_GT(ink, 0);
    EXPECT_EQ(differing, 0);
  }
}

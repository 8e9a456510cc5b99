// The chart legend of a layer and a free legend on the output: in the print image and on a printed page,
// each where it stands over the map; a chart legend hidden with its layer stays off.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "attributes/chart/GraphNameDlg.h"
#include "PrintViewFixture.h"
#include "gui/decorations/LegendDlg.h"
#include "mapview/PuxView.h"
#include "platform/draw/Dc.h"
#include "styling/GraphStyle.h"
#include "styling/Legend.h"
#include "styling/VectorDispInfo.h"
#include "view/LegendWindows.h"
#include "view/PuxDraw.h"

namespace printlegends {

constexpr COLORREF kChartRed = RGB(240, 40, 40);
constexpr COLORREF kSwatchRed = RGB(200, 0, 0);

struct LegendFixture : vntest::PrintViewFixture {
  LegendFixture() {
    view->show();
    chart.kind = GRAPH_PIE;
    chart.size = 20;
    chart.count = 1;
    chart.fields[0] = 1;
    chart.colors[0] = kChartRed;
    chart.alpha = 255;
    std::strcpy(chart.maximum, "1000");
    std::strcpy(chart.middle, "250");
  }
  GraphStyle chart;
};

// The box of the pixels of one colour; empty when there are none.
RECT BoxOf(const vntest::Canvas& canvas, COLORREF c) {
  RECT box{canvas.Width(), canvas.Height(), 0, 0};
  for (const auto& [x, y] : canvas.PixelsOf(c)) {
    box.left = std::min<long>(box.left, x);
    box.top = std::min<long>(box.top, y);
    box.right = std::max<long>(box.right, x + 1);
    box.bottom = std::max<long>(box.bottom, y + 1);
  }
  return box;
}

// `inner` within `outer` scaled by `ratio` from the view, give or take a few pixels.
void ExpectInside(const RECT& inner, const QRect& window, double ratio, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_LT(inner.left, inner.right);
  EXPECT_GE(inner.left, window.left() * ratio - 3);
  EXPECT_GE(inner.top, window.top() * ratio - 3);
  EXPECT_LE(inner.right, (window.right() + 1) * ratio + 3);
  EXPECT_LE(inner.bottom, (window.bottom() + 1) * ratio + 3);
}

// Makes the chart legend the layer's drawer asks for, as the application's factory does.
struct ChartLegendFactory : LegendWindowFactory {
  explicit ChartLegendFactory(CPuxDoc& d) : doc(d) {}
  FloatingLegend* CreateClassLegend(PuxData*, RankStyle*) override { return nullptr; }
  FloatingLegend* CreateChartLegend(PuxData* layer, GraphStyle* chart) override {
    return new CGraphNameDlg(&doc, *layer, *chart);
  }
  LegendCheckWindow* CreateLegendCheck(PuxData*, RankStyle*) override { return nullptr; }
  CPuxDoc& doc;
};

TEST(PrintLegends, ChartAndFreeLegendsReachTheImageAndThePage) {
  for (const bool chartShown : {true, false}) {
    SCOPED_TRACE(chartShown);
    LegendFixture f;
    // The output takes the windows the document finds: the layer's chart legend while its chart is on,
    // and the free legends of the document's list.
    ChartLegendFactory factory(f.doc);
    LegendWindowFactory* previous = InstallLegendWindowFactory(&factory);
    PuxDraw* drawer = f.layer->GetDrawer();
    ASSERT_NE(drawer, nullptr);
    VectorDispInfo disp = drawer->GetDisplaySettings();
    disp.displayFlags |= VDD_CHART;
    drawer->SetDisplaySettings(disp);
    drawer->SetChartSettings(f.chart);
    drawer->ShowChartLegend(nullptr);
    InstallLegendWindowFactory(previous);
    auto* chartWindow = dynamic_cast<CGraphNameDlg*>(drawer->GetChartLegendWindow());
    ASSERT_NE(chartWindow, nullptr);
    CGraphNameDlg& chartLegend = *chartWindow;
    chartLegend.move(10, 10);
    chartLegend.setVisible(chartShown);
    auto* freeWindow = new CLegendDlg(&f.doc);
    freeWindow->SetHasWindow(true);
    f.doc.Windows().legends.emplace_back(freeWindow);
    CLegendDlg& freeLegend = *freeWindow;
    Legend item;
    item.text = "a";
    item.kind = LEGEND_AREA;
    item.color = kSwatchRed;
    freeLegend.AddItem(item);
    freeLegend.move(170, 30);
    freeLegend.show();
    ASSERT_EQ(chartLegend.parentWidget(), f.view.get());
    f.view->PrepareMapOutput();

    // The print image at twice the view's size.
    int w = 0, h = 0;
    f.view->GetImageSizeForScale(100000, 96, w, h);
    ASSERT_GT(w, 0);
    const double scale = 100000.0 * w / 600.0;
    f.view->GetImageSizeForScale(scale, 96, w, h);
    const double ratio = w / 300.0;
    vntest::Canvas image(w, h);
    f.view->RenderPrintImage(&image.dc, scale, 96);
    ExpectInside(BoxOf(image, kSwatchRed), freeLegend.geometry(), ratio, "free legend in the image");
    if (chartShown) {
      ExpectInside(BoxOf(image, kChartRed), chartLegend.geometry(), ratio, "chart legend in the image");
    } else {
      EXPECT_EQ(image.Count(kChartRed), 0);
    }

    // One page at 150 dpi.
    vntest::Canvas page(1240, 1754);
    page.dc.SetLogPixels(150);
    const int margins[4] = {0, 0, 0, 0};
    f.view->PrintOnePage(&page.dc, page.All(), margins);
    const RECT printed = f.view->GetPrintRect();
    const double pageRatio = double(printed.right - printed.left) / 300.0;
    const auto onPage = [&](const QRect& r) {
      return QRect(r.topLeft() + QPoint(int(printed.left / pageRatio), int(printed.top / pageRatio)), r.size());
    };
    ExpectInside(BoxOf(page, kSwatchRed), onPage(freeLegend.geometry()), pageRatio, "free legend on the page");
    if (chartShown) {
      ExpectInside(BoxOf(page, kChartRed), onPage(chartLegend.geometry()), pageRatio, "chart legend on the page");
    } else {
      EXPECT_EQ(page.Count(kChartRed), 0);
    }
    // The free legend is the view's child: the document lets it go before the view does.
    f.doc.CloseAllLegendWindows();
  }
}

}  // namespace printlegends

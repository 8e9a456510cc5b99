// The print settings on the application printer: measuring a PDF printer, the page grid on it, the paper
// codes and the "PrintEnv" line through the work file.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "geodesy/TileMath.h"
#include "mapview/PuxView.h"
#include "mapview/print/AppPrinter.h"

namespace {

// The tests measure a 600 dpi A4 PDF printer, compute margins and a page grid from those metrics,
// and follow paper and print settings through the places that hold them. The view keeps mode,
// scale, area and margins, while paper size and orientation sit in one AppPrinter shared by the
// whole program. Reading a work file fills both, and saving joins them again into one "PrintEnv"
// line. Since the shared printer outlives a test, those that change its paper set code 9 and
// portrait again at the end.
std::unique_ptr<QPrinter> PdfA4() {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  printer->setResolution(600);
  // The four margins differ (left, top, right, bottom), so a side taken for another shows up in
  // the checks.
  printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 6, 7, 8),
                                     QPageLayout::Millimeter));
  return printer;
}

TEST(AppPrinter, APdfPrinterReportsItsPageAndBorderInDots) {
  const auto printer = PdfA4();
  PrinterMetrics p;
  ASSERT_TRUE(MeasurePrinter(*printer, p));
  EXPECT_EQ(p.dpi, 600);
  // 210 mm is 4960.6 dots at 600 dpi, while the 595 whole points Qt uses give 4958.3; the
  // tolerance covers the gap.
  EXPECT_NEAR(p.physicalWidth, 210 * 600 / 25.4, 5);  // Qt keeps A4 in whole points
  EXPECT_NEAR(p.offsetX, 5 * 600 / 25.4, 2);
  EXPECT_NEAR(p.offsetY, 6 * 600 / 25.4, 2);
  double minimum[4];
  PrinterMinMargins(p, minimum);
  // The minimum margins come in a different order from Qt's: entry 0 is the top border of 6 mm and
  // entry 3 the right one of 7 mm.
  EXPECT_NEAR(minimum[0], 6.0, 0.1);
  EXPECT_NEAR(minimum[3], 7.0, 0.1);

  // A margin 0.05 mm above the border gives no dots; the grid of 2.5 x 1.2 pages is 3 x 2.
  const double margins[4] = {minimum[0] + 0.05, minimum[1], minimum[2], minimum[3]};
  int dots[4];
  MarginsToDots(p, margins, dots);
  // 0.05 mm is about 1.2 dots at 600 dpi, so this is more than rounding down: so small an excess
  // over the border counts as none.
  EXPECT_EQ(dots[0], 0);
  double dx = 0.0, dy = 0.0;
  GetPrintDotsPerUnit(36.0, 10000, 600, dx, dy, false);
  const MapRect output{140.0, 36.0 - 0.6 * p.vertRes / dy, 140.0 + 2.5 * p.horzRes / dx, 36.0 + 0.6 * p.vertRes / dy};
  PageGrid grid;
  // The page count is returned as a double. It is the product of the rounded-up columns and rows,
  // 3 x 2, and not of 2.5 x 1.2.
  EXPECT_DOUBLE_EQ(ComputePageGrid(p, output, false, margins, 10000, grid), 6.0);
  EXPECT_EQ(grid.columns, 3);
  EXPECT_EQ(grid.rows, 2);
}

TEST(AppPrinter, PaperCodesMapBothWaysAndZeroKeepsTheValue) {
  for (int code : {1, 5, 8, 9, 11, 12, 13}) EXPECT_EQ(PaperCodeOfPageSizeId(PageSizeIdOfPaperCode(code)), code);
  // An unknown code and zero both give -1, so a caller can tell them from a real page size.
  EXPECT_EQ(PageSizeIdOfPaperCode(0), -1);
  EXPECT_EQ(PageSizeIdOfPaperCode(9999), -1);
  AppPrinter& printer = AppPrinter::Get();
  printer.SetPaperSettings(8, kOrientLandscape);
  EXPECT_EQ(printer.GetPaperSettings().paperSize, 8);
  EXPECT_EQ(printer.GetPaperSettings().orientation, kOrientLandscape);
  // Zero means "leave as it is" for each of the two values, so the code 8 and landscape set before
  // must still be there.
  printer.SetPaperSettings(0, 0);
  EXPECT_EQ(printer.GetPaperSettings().paperSize, 8);
  EXPECT_EQ(printer.GetPaperSettings().orientation, kOrientLandscape);
  printer.SetPaperSettings(9, kOrientPortrait);
}

TEST(PrintEnvLine, TheViewsSettingsGoIntoTheWorkFileAndComeBack) {
  PuxViewLinks links;
  FakeHooks frameHooks;
  links.frameHooks = &frameHooks;
  DocProfileReset profile;
  CPuxDoc doc;
  auto view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
  view->resize(200, 200);
  doc.SetViewHooks(view.get());
  // The view is attached and initialised before the work file is read, as the settings in the line
  // are meant for it.
  view->OnInitialUpdate();

  const std::string line = "PrintEnv=1,50000,1,0,139.60000000,35.60000000,139.90000000,35.80000000,10.0,11.0,12.0,13.0,8,2";
  vntest::TempDir dir;
  ASSERT_EQ(doc.ReadWorkFile(dir.Write("p.wrk", workfiles::WorkText({line}))), FR_SUCCESS);
  const PrintSettings& s = view->GetPrintSettings();
  EXPECT_EQ(s.mode, AtScale);
  EXPECT_EQ(s.scale, 50000);
  EXPECT_DOUBLE_EQ(s.margins[3], 13.0);
  // The paper code, 8 near the end of the line, goes to the application printer and not into the
  // view's settings.
  EXPECT_EQ(AppPrinter::Get().GetPaperSettings().paperSize, 8);

  // Changed in the session, the settings are what the next save writes, once.
  view->GetPrintSettings().scale = 2500;
  const std::vector<std::string> lines = workfiles::WrittenLines(doc, dir.Path() + "out.wrk");
  int count = 0;
  for (const std::string& written : lines) {
    if (written.rfind("PrintEnv=", 0) != 0) continue;
    ++count;
    // Only the scale differs from the line that was read; every other field has to survive the
    // round trip with the same number of decimals.
    EXPECT_EQ(written, "PrintEnv=1,2500,1,0,139.60000000,35.60000000,139.90000000,35.80000000,10.0,11.0,12.0,13.0,8,2");
  }
  EXPECT_EQ(count, 1);
  // The work file changed the shared printer's paper, which would otherwise carry over into later
  // tests.
  AppPrinter::Get().SetPaperSettings(9, kOrientPortrait);
  doc.SetViewHooks(nullptr);
}

}  // namespace

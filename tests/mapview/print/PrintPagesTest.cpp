// Printing to a PDF file: the page count of each mode, the tiles of a 3 x 2 grid, the page label, and the
// page files written when printing ends.
#include <gtest/gtest.h>

#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PaintProbe.h"
#include "geodesy/MeasureSettings.h"
#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "mapview/PuxView.h"
#include "mapview/print/AppPrinter.h"
#include "platform/draw/Dc.h"
#include "view/print/MapOutput.h"

namespace {

// The tests print map areas of a known size in pages to PDF files and check how many pages come
// out, where each tile lies, and what the page label and page files hold. The helpers build an A4
// printer at 600 dpi, read output files as raw bytes and count page objects in them.
// SetAreaOfPages turns a wish such as 2.5 x 1.2 pages into degrees and stores it in the view's
// print settings, which each test then completes with a mode, a scale or a file path before
// printing. The view and its document live in a fixture made anew for each test, while the measure
// settings outlast it and are put back by the test that changes them.
std::unique_ptr<QPrinter> PdfA4File(const std::string& path) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFormat(QPrinter::PdfFormat);
  // The resolution has to agree with the 600 given to GetPrintDotsPerUnit, or an area computed
  // from dots per degree would not cover the intended number of pages.
  printer->setResolution(600);
  printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(5, 5, 5, 5),
                                     QPageLayout::Millimeter));
  printer->setOutputFileName(QString::fromStdString(path));
  return printer;
}

// Binary mode keeps "\r\n" as written, which the page file checks search for. A file that cannot
// be opened gives an empty string, not an error.
std::string ReadPrintedText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The page objects of a PDF file.
int PdfPages(const std::string& path) {
  const std::string text = ReadPrintedText(path);
  int pages = 0;
  for (std::size_t at = text.find("/Type /Page"); at != std::string::npos; at = text.find("/Type /Page", at + 1)) {
    // The search text is also the start of "/Type /Pages", the node of the page tree, so a match
    // is counted only if its 12 characters differ from that.
    if (text.compare(at, 12, "/Type /Pages") != 0) ++pages;
  }
  return pages;
}

// The view is declared last and so is destroyed first, while the document and frame hooks it was
// built with still exist. The destructor takes the view out of the document before that, so the
// document is not left with a pointer to a dead view.
struct PrintFixture {
  PrintFixture() {
    PuxViewLinks links;
    links.frameHooks = &frameHooks;
    view = std::make_unique<CPuxView>(doc, nullptr, std::move(links));
    view->resize(300, 200);
    doc.SetViewHooks(view.get());
    doc.AddLayer(std::make_unique<PaintProbeLayer>(LK_GEN, GEOM_POLYGON, MapRect{139.0, 35.0, 141.0, 37.0},
                                                   RGB(0, 0, 255), "a"),
                 doc.UserLayers());
    view->OnInitialUpdate();
    view->RefitView(true);
  }
  ~PrintFixture() { doc.SetViewHooks(nullptr); }
  DocProfileReset profile;
  FakeHooks frameHooks;
  CPuxDoc doc;
  std::unique_ptr<CPuxView> view;
};

// An area `columns` x `rows` printable A4 pages at 1:10,000 and 600 dpi around 36 degrees north, set as the
// view's print area at that scale; the dots per degree in dx, dy.
MapRect SetAreaOfPages(CPuxView& view, const std::string& folder, double columns, double rows, double& dx,
                       double& dy) {
  // This printer serves only for its metrics; each test makes its own printer with the same page
  // layout for the real output.
  const auto measured = PdfA4File(folder + "m.pdf");
  PrinterMetrics p;
  MeasurePrinter(*measured, p);
  GetPrintDotsPerUnit(36.0, 10000, 600, dx, dy, false);
  // Pages times dots per page, divided by dots per degree, gives degrees. The area grows east from
  // 140 but is centred on latitude 36, where the dots per degree were taken: 1.2 rows reach 0.6 of
  // a page to each side.
  const MapRect area{140.0, 36.0 - rows / 2 * p.vertRes / dy, 140.0 + columns * p.horzRes / dx,
                     36.0 + rows / 2 * p.vertRes / dy};
  PrintSettings& s = view.GetPrintSettings();
  s.area = area;
  s.scale = 10000;
  return area;
}

TEST(PrintPages, EachModeGivesItsPages) {
  PrintFixture f;
  vntest::TempDir dir;
  double dx = 0.0, dy = 0.0;
  // Parts of a page round up: 2.5 columns take 3 and 1.2 rows take 2, so printing at scale needs 6
  // pages. The other two modes put the same area on a single page.
  SetAreaOfPages(*f.view, dir.Path(), 2.5, 1.2, dx, dy);
  PrintSettings& s = f.view->GetPrintSettings();
  struct Case {
    PrintMode mode;
    int pages;
  };
  for (const Case& c : {Case{OnePage, 1}, Case{ScreenCopy, 1}, Case{AtScale, 6}}) {
    SCOPED_TRACE(c.mode);
    s.mode = c.mode;
    s.scale = 10000;  // one page stores the scale it fitted
    s.pageNumbers = 0;
    const std::string path = dir.Path() + "p" + std::to_string(c.mode) + ".pdf";
    const auto printer = PdfA4File(path);
    // The count is asked for before printing and then compared with the pages found in the file,
    // so the forecast and the real output must agree.
    EXPECT_EQ(f.view->CountPagesOn(*printer), c.pages);
    ASSERT_TRUE(f.view->PrintAllPages(*printer, false));
    EXPECT_EQ(PdfPages(path), c.pages);
  }
  // Page 4 of 3 x 2 is column 0 of the second row; the last column's neatline lies inside its page.
  s.mode = AtScale;
  s.scale = 10000;
  for (double& margin : s.margins) margin = 5.0;  // the printer's border: 0 dots
  const auto printer = PdfA4File(dir.Path() + "tiles.pdf");
  CDC dc;
  ASSERT_TRUE(dc.Attach(printer.get()));
  // The printable width and height in dots are the step from one tile to the next.
  const int pw = dc.GetDeviceCaps(HORZRES), ph = dc.GetDeviceCaps(VERTRES);
  // Pages run along the rows from 1: page 4 has index 3, and 3 / 3 = row 1, 3 % 3 = column 0. The
  // print rectangle is the whole area in this page's dots, so it is shifted up by one page height
  // and not sideways.
  f.view->PrintTiledPage(&dc, *printer, 4, false);
  EXPECT_EQ(f.view->GetPrintRect().left, 0);
  EXPECT_EQ(f.view->GetPrintRect().top, -ph);
  f.view->PrintTiledPage(&dc, *printer, 3, false);
  // Page 3 is column 2 of the first row, so the area starts two page widths to the left. It is 2.5
  // pages wide, which puts its right edge about half a page in.
  EXPECT_EQ(f.view->GetPrintRect().left, -2 * pw);
  EXPECT_GT(f.view->GetPrintRect().right, 0);
  EXPECT_LT(f.view->GetPrintRect().right, pw);
  dc.Detach();
}

TEST(PrintPages, TiledPagesRecordTheirRectanglesAndWriteThePageFiles) {
  PrintFixture f;
  vntest::TempDir dir;
  double dx = 0.0, dy = 0.0;
  // 1.5 pages wide, under one page high: 2 pages.
  const MapRect area = SetAreaOfPages(*f.view, dir.Path(), 1.5, 0.8, dx, dy);
  PrintSettings& s = f.view->GetPrintSettings();
  s.mode = AtScale;
  s.pageFilePath = dir.Path() + "pages.gen";
  // A preview records nothing and leaves the path.
  {
    // The preview has to run before the real print, because printing empties the path that this
    // block expects to find unchanged.
    const auto preview = PdfA4File(dir.Path() + "preview.pdf");
    ASSERT_TRUE(f.view->PrintAllPages(*preview, true));
    EXPECT_TRUE(f.view->GetPrintedPages().empty());
    EXPECT_FALSE(s.pageFilePath.empty());
  }
  const auto printer = PdfA4File(dir.Path() + "print.pdf");
  ASSERT_TRUE(f.view->PrintAllPages(*printer, false));
  // The path counts as a request for one print: it is emptied once the files are written.
  EXPECT_TRUE(s.pageFilePath.empty());
  const std::string gen = ReadPrintedText(dir.Path() + "pages.gen");
  int ends = 0;
  for (std::size_t at = gen.find("END\r\n"); at != std::string::npos; at = gen.find("END\r\n", at + 1)) ++ends;
  // In the GEN format each polygon closes with END and one more END closes the file, so two pages
  // give three.
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(gen.rfind("1 ", 0), 0u);
  const std::string csv = ReadPrintedText(dir.Path() + "pages.csv");
  int rows = 0;
  for (char ch : csv) rows += ch == '\n';
  // Two page rows and one line ahead of them make three. The search below asks for a line end
  // before the row of page 1, so that row cannot be the first line.
  EXPECT_EQ(rows, 3);
  EXPECT_NE(csv.find("\r\n1,1,,,,,,,,,12632256,7,255,2,0,0\r\n"), std::string::npos);
  // The first page starts at the area's west edge, the pages meet, the last ends at the east edge.
  double x0 = 0, y0 = 0;
  // The first line holds the polygon's number, so reading starts after its line end, at the first
  // corner.
  std::sscanf(gen.c_str() + gen.find("\r\n") + 2, "%lf %lf", &x0, &y0);
  EXPECT_NEAR(x0, area.xmin, 1.0 / dx);
  // The tolerance is one printed dot in degrees. The area fills only 0.8 of the page height, yet
  // the corner lies on its south edge, so the recorded rectangle follows the map and not the
  // paper.
  EXPECT_NEAR(y0, area.ymin, 1.0 / dy);
}

TEST(PageFiles, AWriteThatCannotBeMadeIsReported) {
  EXPECT_EQ(WritePageFiles("/nonexistent-folder/x.gen", {MapRect{1, 2, 3, 4}}), FR_CANNOT_OPEN);
}

}  // namespace

namespace {

TEST(PrintAreaFileOnView, WebMercatorRoundTripClampsAndARefusalKeepsTheArea) {
  PrintFixture f;
  // The switch is set before loading because the loaded degrees are turned into the display's
  // coordinates and limited to its latitudes: 88 becomes 86.
  f.doc.Settings().mercator = true;
  vntest::TempDir dir;
  const std::string path = dir.Write("a.txt", "printarea=139.5,-88,140,88\r\n");
  ASSERT_TRUE(f.view->LoadPrintAreaFile(path));
  // The conversion works in place, so it is done on a copy and the view's area stays projected.
  MapRect back = f.view->GetPrintSettings().area;
  MercatorRectToLonLat(back);
  EXPECT_NEAR(back.ymin, -86.0, 1e-9);
  EXPECT_NEAR(back.ymax, 86.0, 1e-9);
  const std::string saved = dir.Path() + "saved.txt";
  ASSERT_TRUE(f.view->SavePrintAreaFile(saved));
  // Saving writes degrees again, with eight decimals and the limited latitudes. The key is
  // accepted in lower case on loading but written as "PrintArea".
  EXPECT_EQ(ReadPrintedText(saved), "PrintArea=139.50000000,-86.00000000,140.00000000,86.00000000\r\n");

  const MapRect kept = f.view->GetPrintSettings().area;
  // The message boxes are caught from here on, so the refused file can be seen to raise exactly
  // one.
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(f.view->LoadPrintAreaFile(dir.Write("b.txt", "PrintArea=1,2,inf,4\r\n")));
  EXPECT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(f.view->GetPrintSettings().area.xmax, kept.xmax);
}

}  // namespace

namespace {

TEST(PrintPages, PageFilesHoldDegreesUnderWebMercator) {
  PrintFixture f;
  f.doc.Settings().mercator = true;
  MeasureSettings measure = GetMeasureSettings();
  measure.mercatorMode = true;
  // The call returns the settings it replaced. They do not belong to the fixture, so the test
  // keeps them and sets them again at its end.
  const MeasureSettings kept = SetMeasureSettings(measure);
  vntest::TempDir dir;
  MapRect area{139.0, 35.0, 140.0, 36.0};
  LonLatRectToMercator(area);
  PrintSettings& s = f.view->GetPrintSettings();
  s.area = area;
  s.mode = AtScale;
  // One degree of latitude is about 111 km, or 11 mm on paper at this scale, so the area fits on
  // one page with ease.
  s.scale = 10000000;  // one page
  s.pageFilePath = dir.Path() + "one.gen";
  const auto printer = PdfA4File(dir.Path() + "one.pdf");
  ASSERT_TRUE(f.view->PrintAllPages(*printer, false));
  const std::string gen = ReadPrintedText(dir.Path() + "one.gen");
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  const std::size_t first = gen.find("\r\n") + 2;
  ASSERT_EQ(std::sscanf(gen.c_str() + first, "%lf %lf", &x0, &y0), 2);
  // The second corner is on the next line and lies on the north edge. The tolerance of 0.01
  // degrees is about 0.1 mm on paper.
  ASSERT_EQ(std::sscanf(gen.c_str() + gen.find("\r\n", first) + 2, "%lf %lf", &x1, &y1), 2);
  EXPECT_NEAR(x0, 139.0, 0.01);
  EXPECT_NEAR(y0, 35.0, 0.01);
  EXPECT_NEAR(y1, 36.0, 0.01);
  SetMeasureSettings(kept);
}

}  // namespace

namespace {

// Page 4 of 3 x 2 drawn on a 150-dpi page: the label "4/6" under the page only with page numbers on.
TEST(PrintPages, ThePageLabelIsPrintedOnlyWithPageNumbers) {
  PrintFixture f;
  vntest::TempDir dir;
  auto printer = PdfA4File(dir.Path() + "label.pdf");
  // The lower resolution keeps the canvas small. The same 150 must go to the dots per degree and
  // to the canvas below, or the tiles would no longer be 3 x 2.
  printer->setResolution(150);
  PrinterMetrics p;
  ASSERT_TRUE(MeasurePrinter(*printer, p));
  double dx = 0.0, dy = 0.0;
  GetPrintDotsPerUnit(36.0, 10000, 150, dx, dy, false);
  PrintSettings& s = f.view->GetPrintSettings();
  s.area = MapRect{140.0, 36.0 - 0.6 * p.vertRes / dy, 140.0 + 2.5 * p.horzRes / dx, 36.0 + 0.6 * p.vertRes / dy};
  s.mode = AtScale;
  s.scale = 10000;
  for (double& margin : s.margins) margin = 5.0;
  for (const int numbers : {0, 1}) {
    SCOPED_TRACE(numbers);
    s.pageNumbers = numbers;
    // The page is drawn on a canvas of the printable size so that its pixels can be counted, while
    // the printer still supplies the page measurements.
    vntest::Canvas page(p.horzRes, p.vertRes);
    page.dc.SetLogPixels(150);
    f.view->PrintTiledPage(&page.dc, *printer, 4, false);
    // The second row holds a fifth of a page of map: the lower part is blank but for the label.
    const RECT below{0, p.vertRes / 2, p.horzRes, p.vertRes};
    const int ink = page.Count(RGB(0, 0, 0), below);
    if (numbers) {
      EXPECT_GT(ink, 20);
      // The bounds start inside out, so the first label pixel sets all of them; right and bottom
      // are one past the last pixel.
      int left = p.horzRes, right = 0, bottom = 0;
      for (const auto& [x, y] : page.PixelsOf(RGB(0, 0, 0))) {
        // Black pixels in the upper half belong to the map part of the page and would spoil the
        // label's bounds.
        if (y < below.top) continue;
        left = std::min(left, x);
        right = std::max(right, x + 1);
        bottom = std::max(bottom, y + 1);
      }
      EXPECT_GT(bottom, p.vertRes - 40);
      // The label's middle may be off the page's middle by 5 percent of the width.
      EXPECT_NEAR((left + right) / 2.0, p.horzRes / 2.0, p.horzRes / 20.0);
    } else {
      // No black at all without page numbers shows that the ink counted in the other pass is the
      // label alone.
      EXPECT_EQ(ink, 0);
    }
  }
}

}  // namespace

// The view's print settings: the output rectangle, the application printer's measurements, the page grid
// and the "PrintEnv" line.
#include <QPrinter>

#include "geodesy/MeasureSettings.h"
#include "mapview/PuxView.h"
#include "mapview/print/AppPrinter.h"

// A valid print area takes precedence over the visible map, in fitting, in the page grid and in
// the page count alike. Both are in display coordinates.
MapRect CPuxView::GetOutputMapRect() const {
  if (m_print.HasValidArea()) return m_print.area;
  MapRect visible;
  GetVisibleMapRect(visible);
  return visible;
}

// Leaves margins and dpi untouched when the printer cannot be measured, so callers must set them
// beforehand; the next two methods behave the same way.
void CPuxView::GetPrinterMinMargins(double margins[4], int& dpi) const {
  PrinterMetrics printer;
  if (!AppPrinter::Get().Measure(printer)) return;
  PrinterMinMargins(printer, margins);
  dpi = printer.dpi;
}

void CPuxView::MarginsToPrinterDots(const double margins[4], int dots[4]) const {
  PrinterMetrics printer;
  if (!AppPrinter::Get().Measure(printer)) return;
  MarginsToDots(printer, margins, dots);
}

void CPuxView::GetPrinterPaperSizeMm(int& width, int& height) const {
  PrinterMetrics printer;
  if (!AppPrinter::Get().Measure(printer) || printer.dpi <= 0) return;
  // Measures the printable area, not the sheet, and drops the fraction: 4960 dots at 600 dpi are
  // 209.97 mm and give 209.
  width = static_cast<int>(printer.horzRes * 25.4 / printer.dpi);
  height = static_cast<int>(printer.vertRes * 25.4 / printer.dpi);
}

// Measures the device passed in, which may be the preview's printer. Scale 0 or a failed
// measurement returns one page and leaves the grid as the caller had it.
double CPuxView::ComputePageGrid(const QPrinter& device, const double margins[4], int scale, PageGrid& grid) const {
  if (scale == 0) return 1.0;
  PrinterMetrics printer;
  if (!MeasurePrinter(device, printer)) return 1.0;
  return ::ComputePageGrid(printer, GetOutputMapRect(), GetMeasureSettings().mercatorMode, margins, scale, grid);
}

// Counts on the application printer, for trying margins and a scale that are not yet stored in
// m_print. Scale 0 gives 0 pages here, unlike ComputePageGrid above.
double CPuxView::CountPrintPages(const double margins[4], int scale, PageGrid& grid) const {
  if (scale == 0) return 0.0;
  PrinterMetrics printer;
  if (!AppPrinter::Get().Measure(printer)) return 1.0;
  // The calculation overwrites the whole grid, so the caller's transform is saved here and put
  // back afterwards.
  const VcTransform kept = grid.transform;
  const double pages =
      ::ComputePageGrid(printer, GetOutputMapRect(), GetMeasureSettings().mercatorMode, margins, scale, grid);
  grid.transform = kept;
  return pages;
}

std::string CPuxView::FormatPrintEnvLine() const {
  return FormatPrintEnvValue(m_print, GetMeasureSettings().mercatorMode, AppPrinter::Get().GetPaperSettings());
}

// Parses straight into m_print and passes the paper codes to the application printer. The result
// is true whatever the text holds.
bool CPuxView::ReadPrintEnvLine(const char* value) {
  PaperCodes paper;
  ParsePrintEnvValue(value, GetMeasureSettings().mercatorMode, m_print, paper);
  AppPrinter::Get().SetPaperSettings(paper.paperSize, paper.orientation);
  update();
  return true;
}

/*
 * Converts between millimetres, printer dots and map units to lay a map rectangle over pages, and
 * keeps the print settings as one comma-separated line. Margins pass through the printer's own
 * border before the page grid uses them, in the order top, bottom, left, right throughout. The
 * line holds the area in degrees, so both directions convert it when the display is Web Mercator.
 * The writer and the reader share the field positions and must change together.
 */
#include "view/print/PrintSettings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include "platform/CLocaleNumber.h"
#include "util/text/Csv.h"

namespace {

constexpr int kPrintEnvMaxFields = 16;

double MmOfDots(int dots, int dpi) { return dots * 25.4 / dpi; }

}  // namespace

void PrinterMinMargins(const PrinterMetrics& p, double out[4]) {
  // Without a resolution the output is left untouched, so callers preset it.
  if (p.dpi <= 0) return;
  out[0] = MmOfDots(p.offsetY, p.dpi);
  out[1] = MmOfDots(p.physicalHeight - p.vertRes - p.offsetY, p.dpi);
  out[2] = MmOfDots(p.offsetX, p.dpi);
  out[3] = MmOfDots(p.physicalWidth - p.horzRes - p.offsetX, p.dpi);
}

void MarginsToDots(const PrinterMetrics& p, const double margins[4], int out[4]) {
  double minimum[4] = {0.0, 0.0, 0.0, 0.0};
  PrinterMinMargins(p, minimum);
  for (int i = 0; i < 4; ++i) {
    const double d = margins[i] - minimum[i];
    // Dots count from the printable edge. At 600 dpi a border of 100 dots is 4.23 mm, so a 10 mm
    // margin leaves 5.77 mm or 136 dots.
    out[i] = std::fabs(d) < 0.1 ? 0 : RoundHalfAwayFromZero(p.dpi * d / 25.4);
  }
}

double ComputePageGrid(const PrinterMetrics& p, const MapRect& r, bool mercator, const double margins[4], int scale,
                       PageGrid& grid) {
  if (scale == 0) return 1.0;
  double lat = (r.ymin + r.ymax) / 2.0;
  if (mercator) lat = MercatorYToLat(lat);
  lat = ClampMercatorLat(lat);
  int m[4];
  MarginsToDots(p, margins, m);
  double dx = 0.0, dy = 0.0;
  GetPrintDotsPerUnit(lat, scale, p.dpi, dx, dy, mercator);
  grid.pageWidth = p.horzRes;
  grid.pageHeight = p.vertRes;
  grid.totalWidth = RoundHalfAwayFromZero((r.xmax - r.xmin) * dx);
  grid.totalHeight = RoundHalfAwayFromZero((r.ymax - r.ymin) * dy);
  const int roomX = p.horzRes - m[2] - m[3];
  const int roomY = p.vertRes - m[0] - m[1];
  // A part page counts as a whole one: 10000 dots over a room of 4700 give 3 columns. The test for
  // room also avoids dividing by zero.
  grid.columns = roomX > 0 ? static_cast<int>(std::ceil(static_cast<double>(grid.totalWidth) / roomX)) : 0;
  grid.rows = roomY > 0 ? static_cast<int>(std::ceil(static_cast<double>(grid.totalHeight) / roomY)) : 0;
  grid.transform = VcTransform{};
  grid.transform.sx = dx;
  grid.transform.sy = dy;
  // These offsets put the rectangle's upper left corner (xmin, ymax) at dot 0,0.
  grid.transform.ox = -r.xmin * dx;
  grid.transform.oy = r.ymax * dy;
  grid.transform.outputDpi = p.dpi;
  // Multiplied as doubles, because the product of two large counts could overflow an int.
  return static_cast<double>(grid.columns) * grid.rows;
}

std::string FormatPrintEnvValue(const PrintSettings& s, bool mercator, const PaperCodes& paper) {
  // A copy is converted, so the settings keep their map units.
  MapRect a = s.area;
  if (mercator) MercatorRectToLonLat(a);
  // Sized by the numbers: an area read from a print-area file may hold values hundreds of digits long.
  const auto print = [&](char* out, std::size_t size) {
    return std::snprintf(out, size, "%d,%d,%d,%d,%.8f,%.8f,%.8f,%.8f,%.1f,%.1f,%.1f,%.1f,%d,%d", s.mode, s.scale,
                         s.areaShown, 0, a.xmin, a.ymin, a.xmax, a.ymax, s.margins[0], s.margins[1], s.margins[2],
                         s.margins[3], paper.paperSize, paper.orientation);
  };
  const int n = print(nullptr, 0);
  if (n <= 0) return std::string();
  std::string text(static_cast<std::size_t>(n) + 1, '\0');
  print(text.data(), text.size());
  text.resize(static_cast<std::size_t>(n));
  return text;
}

void ParsePrintEnvValue(const char* value, bool mercator, PrintSettings& s, PaperCodes& paper) {
  if (!value) return;
  std::vector<char> line(value, value + std::strlen(value) + 1);
  char* fields[kPrintEnvMaxFields];
  CsvCursor cursor;
  const int n = SplitCsvLine(cursor, line.data(), kPrintEnvMaxFields, fields);
  if (n < 2) return;
  const auto integer = [&](int i) { return std::atoi(fields[i]); };
  const auto real = [&](int i) { return vn::StrtodC(fields[i]); };
  if (const int mode = integer(0); mode >= OnePage && mode <= ScreenCopy) s.mode = mode;
  if (const int scale = integer(1); scale > 0) s.scale = scale;
  // Each later group is taken only when the line is long enough to hold it whole; a shorter line
  // leaves the current values in place.
  if (n >= 8) {
    s.areaShown = integer(2);
    // Field 3 is the constant 0 of the writer and is passed over.
    MapRect a{real(4), real(5), real(6), real(7)};
    if (mercator) LonLatRectToMercator(a);
    s.area = a;
  }
  if (n >= 12) {
    for (int i = 0; i < 4; ++i) s.margins[i] = real(8 + i);
  }
  if (n >= 14) {
    paper.paperSize = integer(12);
    paper.orientation = integer(13);
  }
}

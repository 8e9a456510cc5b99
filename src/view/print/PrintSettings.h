#pragma once
// How the map goes on paper: the view's print settings record with its work-file line "PrintEnv", the
// printer's measurements and the tiling of the output rectangle into pages. Paper size and orientation keep
// their Windows codes (DMPAPER_*, DMORIENT_*) here and in the line.
#include <string>

#include "util/Geometry.h"
#include "view/VcCoord.h"

enum PrintMode : int { OnePage = 0, AtScale = 1, ScreenCopy = 2 };

struct PrintSettings {
  int areaShown = 0;
  MapRect area;  // map units: degrees, or Web-Mercator metres while that display is on
  int newAreaMethod = 0;
  int newAreaScale = 25000;
  int reserved = 0;
  int newAreaNoMarginLimit = 0;
  double newAreaMargins[4] = {0.0, 0.0, 0.0, 0.0};  // mm: top, bottom, left, right
  int mode = OnePage;
  int scale = 25000;
  int pageNumbers = 0;
  double margins[4] = {0.0, 0.0, 0.0, 0.0};  // mm from the paper edge: top, bottom, left, right
  std::string pageFilePath;

  bool HasValidArea() const { return area.xmax - area.xmin > 0.0 && area.ymax - area.ymin > 0.0; }
};

// What a printer reports: dots per inch, the printable size and the paper with the printable area's offset,
// all in dots.
struct PrinterMetrics {
  int dpi = 0;
  int horzRes = 0;
  int vertRes = 0;
  int physicalWidth = 0;
  int physicalHeight = 0;
  int offsetX = 0;
  int offsetY = 0;
};

struct PageGrid {
  int columns = 0;
  int rows = 0;
  int pageWidth = 0;   // printable dots
  int pageHeight = 0;
  int totalWidth = 0;  // the output rectangle in dots
  int totalHeight = 0;
  VcTransform transform;
};

// The unprintable border in mm: top, bottom, left, right.
void PrinterMinMargins(const PrinterMetrics& printer, double out[4]);
// Margins in mm from the paper edge as dots from the edge of the printable area; a side within 0.1 mm of
// the border gives 0.
void MarginsToDots(const PrinterMetrics& printer, const double margins[4], int out[4]);
// Tiles `output` (map units) at 1:scale over the printer's pages; the page count, 1 for scale 0 (grid
// untouched). A page without printable room gives no columns or rows.
double ComputePageGrid(const PrinterMetrics& printer, const MapRect& output, bool mercator, const double margins[4],
                       int scale, PageGrid& grid);

// The paper fields of a "PrintEnv" line: 0 leaves a value as it is.
struct PaperCodes {
  int paperSize = 0;
  int orientation = 0;
};
// The value of the line (after "PrintEnv="), the area in degrees.
std::string FormatPrintEnvValue(const PrintSettings& settings, bool mercator, const PaperCodes& paper);
// Applies a value by its field count: mode and scale, then area (8 fields), margins (12), paper (14, given
// back in `paper`, else left as it is). A mode outside 0..2 and a scale of 0 or less are not taken.
void ParsePrintEnvValue(const char* value, bool mercator, PrintSettings& settings, PaperCodes& paper);

#pragma once
// The arithmetic of map output shared by printing and image export: bands of the map drawn through
// bitmaps, the framed screen picture's scale bar, floating windows placed by their map rectangles, the
// image size for a scale, the data-size text, world-file extensions and the rows that turn a Web-Mercator
// picture into one with equal latitude steps.
#include <string>
#include <vector>

#include "platform/draw/Gdi.h"
#include "util/Geometry.h"
#include "util/Messages.h"
#include "view/VcCoord.h"

// The map drawn through bitmaps of about 32 MiB: `count` bands of `height` rows, the last one shorter.
struct OutputBands {
  int count = 1;
  int height = 0;
};
OutputBands ComputeOutputBands(int width, int height, int bitsPerPixel);

// The scale bar under a framed screen picture w pixels wide at mpp ground metres per pixel.
struct ScreenScaleBar {
  int x0 = 0;
  int x1 = 0;
  long long metres = 1;
  std::string label;  // "%dkm" or "%dm"
};
ScreenScaleBar LayoutScreenScaleBar(int width, double metresPerPixel);

// The device rectangle of a map rectangle under a page transform.
RECT MapRectToPage(const VcTransform& t, const MapRect& r);

// Pixels of the output rectangle at 1:scale and dpi (rounded half away from zero); the rectangle in the
// display's units.
void ImageSizeForScale(const MapRect& output, bool mercator, double scale, int dpi, int& width, int& height);

// "%d bytes", "%0.1f KB" or "%0.1f MB" for width x height x 3 bytes.
std::string FormatDataSize(long long width, long long height);

// The world-file extension of a picture path (".bpw", ".pgw", ".jgw", ".tfw"), empty for another one.
std::string WorldFileExtension(const std::string& path);
// The picture extensions the exports write, without regard to case.
bool IsExportPictureExtension(const std::string& path);

// For a picture of `rows` rows spanning Web-Mercator y from ymin to ymax: the source row of each row of
// the same picture resampled to equal latitude steps (nearest row).
std::vector<int> LatitudeStepSourceRows(double ymin, double ymax, int rows);

// What refuses a print image's scale and size, in the dialog's order: 1 scale below 10, 2 width beyond
// 32767 (or below 1), 3 height likewise, 4 data of 1 GiB or more; 0 when it passes.
int PrintImageSizeRefusal(double scale, long long width, long long height);

// The printed pages as a Generate polygon file (CR LF, each page numbered from 1 around its centre, one
// more "END" after the last) and its attribute CSV beside it (the path with ".csv"), both written
// atomically. FR_SUCCESS; FR_CANNOT_OPEN or FR_WRITE_FAILED with both files as they were.
FileResult WritePageFiles(const std::string& path, const std::vector<MapRect>& pages);

/*
 * Turns sizes, scales and map rectangles into output sizes, positions and texts; only the last
 * function touches the disk. No state is kept between calls, so each result follows from its
 * arguments alone. The size of an image takes its dots per map unit at the latitude of the
 * rectangle's middle. One list of picture extensions serves both the world-file name and the
 * export check, so the two agree.
 */
#include "view/print/MapOutput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "geodesy/TileMath.h"
#include "geodesy/WebMercator.h"
#include <cctype>

#include "platform/Sjis.h"
#include "platform/files/AtomicFileSet.h"
#include "util/PathUtil.h"

OutputBands ComputeOutputBands(int width, int height, int bitsPerPixel) {
  OutputBands out;
  out.height = std::max(height, 0);
  const double bytes = double(width) * double(height) * (bitsPerPixel / 8.0);
  // Rounds to the nearest count of 32 MiB, so a picture under 16 MiB stays one band. 10000 x 10000
  // at 24 bits is 8.94 units, so b is 9: bands of 1112 rows, 9 of them, the last with 1104.
  const long long b = std::llround(bytes / 33554432.0);
  if (b >= 1 && height > 0) {
    out.height = int((height + b - 1) / b);
    out.count = int((height + out.height - 1) / out.height);
  }
  return out;
}

ScreenScaleBar LayoutScreenScaleBar(int width, double metresPerPixel) {
  ScreenScaleBar bar;
  const int target = std::clamp(width - 500, 120, 200);
  // Keeps only the leading digit of the target's length. With width 800 and 1.7 m per pixel the
  // target is 200 pixels or 340 m, cut to 300 m, and the bar becomes 176 pixels from x 294 to 470.
  // A target under 2 m leaves the default of 1 m.
  const long long d = static_cast<long long>(target * metresPerPixel);
  if (d > 1) {
    int digits = int(std::to_string(d).size()) - 1;
    digits = std::min(digits, 10);
    long long power = 1;
    for (int i = 0; i < digits; ++i) power *= 10;
    bar.metres = d / power * power;
  }
  const int p = metresPerPixel > 0.0 ? static_cast<int>(bar.metres / metresPerPixel + 0.5) : 0;
  bar.x0 = static_cast<int>(width / 2 - 0.6 * p + 0.5);
  bar.x1 = bar.x0 + p;
  char text[32];
  if (bar.metres >= 1000) {
    std::snprintf(text, sizeof text, "%dkm", int(bar.metres / 1000));
  } else {
    std::snprintf(text, sizeof text, "%dm", int(bar.metres));
  }
  bar.label = text;
  return bar;
}

RECT MapRectToPage(const VcTransform& t, const MapRect& r) {
  // Map y grows upward and page y downward, so ymax gives the top edge.
  return RECT{RoundHalfAwayFromZero(t.sx * r.xmin + t.ox), RoundHalfAwayFromZero(-t.sy * r.ymax + t.oy),
              RoundHalfAwayFromZero(t.sx * r.xmax + t.ox), RoundHalfAwayFromZero(-t.sy * r.ymin + t.oy)};
}

void ImageSizeForScale(const MapRect& output, bool mercator, double scale, int dpi, int& width, int& height) {
  double lat = (output.ymin + output.ymax) / 2.0;
  // The clamp works on degrees, so a Mercator y has to be converted first.
  if (mercator) lat = MercatorYToLat(lat);
  lat = ClampMercatorLat(lat);
  double dx = 0.0, dy = 0.0;
  GetPrintDotsPerUnit(lat, scale, dpi, dx, dy, mercator);
  width = RoundHalfAwayFromZero((output.xmax - output.xmin) * dx);
  height = RoundHalfAwayFromZero((output.ymax - output.ymin) * dy);
}

std::string FormatDataSize(long long width, long long height) {
  // The product is taken in double, so large sizes cannot overflow; 1000 x 1000 pixels give "2.9
  // MB".
  const double bytes = double(width) * double(height) * 3.0;
  char text[64];
  if (bytes < 1024.0) {
    std::snprintf(text, sizeof text, "%d bytes", int(bytes));
  } else if (bytes < 1048576.0) {
    std::snprintf(text, sizeof text, "%0.1f KB", bytes / 1024.0);
  } else {
    std::snprintf(text, sizeof text, "%0.1f MB", bytes / 1048576.0);
  }
  return text;
}

namespace {
std::string LowerExtension(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  const std::size_t dot = path.find_last_of('.');
  // A dot before the last slash belongs to a folder name, so "a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  std::string ext = path.substr(dot);
  for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}
}  // namespace

std::string WorldFileExtension(const std::string& path) {
  const std::string ext = LowerExtension(path);
  if (ext == ".bmp") return ".bpw";
  if (ext == ".png") return ".pgw";
  if (ext == ".jpg") return ".jgw";
  if (ext == ".tif") return ".tfw";
  return {};
}

bool IsExportPictureExtension(const std::string& path) { return !WorldFileExtension(path).empty(); }

std::vector<int> LatitudeStepSourceRows(double ymin, double ymax, int rows) {
  std::vector<int> out(std::max(rows, 0));
  if (rows <= 0 || !(ymax > ymin)) return out;
  const double latTop = MercatorYToLat(ymax), latBottom = MercatorYToLat(ymin);
  for (int i = 0; i < rows; ++i) {
    // Takes the latitude at the row's centre, finds its Mercator y and turns that back into a row
    // index; the 0.5 taken off undoes the centre offset. From the equator to 60 degrees in 100
    // rows, row 49 lies at 30.3 degrees and comes from source row 57.
    const double lat = latTop - (i + 0.5) * (latTop - latBottom) / rows;
    const double src = (ymax - LatToMercatorY(lat)) / (ymax - ymin) * rows - 0.5;
    out[i] = std::clamp(int(std::lround(src)), 0, rows - 1);
  }
  return out;
}

int PrintImageSizeRefusal(double scale, long long width, long long height) {
  // Written as a negation so that a NaN scale is refused too.
  if (!(scale >= 10.0)) return 1;
  // A size below one pixel would leave the world file dividing by zero.
  if (width >= 32768 || width < 1) return 2;
  if (height >= 32768 || height < 1) return 3;
  // Both sides are below 32768 here, so the product fits. 20000 x 20000 gives 1.2 billion bytes
  // and is refused.
  if (width * height * 3 >= 1073741824LL) return 4;
  return 0;
}

FileResult WritePageFiles(const std::string& path, const std::vector<MapRect>& pages) {
  vn::AtomicFileSet files;
  FILE* gen = files.Add(path.c_str());
  FILE* csv = files.Add(ChangeFileExt(path.c_str(), ".csv").c_str());
  if (!gen || !csv) return FR_CANNOT_OPEN;
  bool ok = true;
  const auto check = [&ok](int written) {
    if (written < 0) ok = false;
  };
  int i = 0;
  for (const MapRect& r : pages) {
    ++i;
    check(std::fprintf(gen, "%d %13.8f %12.8f\r\n", i, (r.xmin + r.xmax) / 2.0, (r.ymin + r.ymax) / 2.0));
    // The ring runs clockwise from the lower left corner and repeats its first point to close.
    const MapPoint ring[5] = {{r.xmin, r.ymin}, {r.xmin, r.ymax}, {r.xmax, r.ymax}, {r.xmax, r.ymin}, {r.xmin, r.ymin}};
    for (const MapPoint& p : ring) check(std::fprintf(gen, "%13.8f %12.8f\r\n", p.x, p.y));
    check(std::fprintf(gen, "END\r\n"));
  }
  check(std::fprintf(gen, "END\r\n"));
  check(std::fprintf(csv, "UserID,"));
  for (const char* name : {"タイトル", "登録日", "登録者", "キーワード", "内容", "画像ファイル", "リンクファイル", "備考",
                           "更新日"}) {
    check(std::fprintf(csv, "%s,", vn::Utf8ToSjis(name).c_str()));
  }
  check(std::fprintf(csv, "%s\r\n", vn::Utf8ToSjis("表示色,塗り,境界線色,境界線,面積(m2),周長(m)").c_str()));
  // The page number is both UserID and title, which ties each row to its polygon; eight empty
  // fields keep the later values under their headings.
  for (int n = 1; n <= i; ++n) check(std::fprintf(csv, "%d,%d,,,,,,,,,%d,7,%d,2,0,0\r\n", n, n, 12632256, 255));
  // One failed write is enough to return before the commit, so neither file is replaced alone.
  if (!ok || !files.CommitAll()) return FR_WRITE_FAILED;
  return FR_SUCCESS;
}

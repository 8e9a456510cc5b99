// Digital Map 2500 sheets: the first byte picks the theme, the rest is the theme's arc file, then after a
// line "--next--" its polygon file, attribute file, point file and the sheet's list file (the attribute part
// serves every attribute file of the theme). Any sheet reads or is refused; one that reads keeps its
// polygons on arcs it holds and its links on its own records, draws every pass with every switch on,
// stores print anchors and snaps.
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "formats/kkd/Kkd.h"
#include "formats/kkd/KkdDraw.h"
#include "platform/draw/Dc.h"

namespace {

// Lays a sheet out on disk from the input, loads one theme of it and traps when the loaded layer
// breaks a rule. The input is cut into parts, ThemeFiles says which part fills which path, and
// LoadTheme gets the list file's path. Only a layer whose arcs, polygons and points pass is drawn,
// first as on screen and then as in print, and snapped to.
enum { kArcPart, kPgnPart, kAtrPart, kPntPart, kListPart, kParts };

void KkdWriteFile(const std::string& path, const std::string& bytes) {
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
}

// Every file of the theme, under the sheet folder, with the part it takes.
struct KkdFuzzFile {
  const char* path;
  int part;
};

std::vector<KkdFuzzFile> ThemeFiles(int theme) {
  switch (theme) {
    case 0: return {{"gyousei/gyousei.arc", kArcPart}, {"gyousei/si_tyo.pgn", kPgnPart}, {"gyousei/si_tyo.atr", kAtrPart}};
    case 1: return {{"gyousei/gyousei.arc", kArcPart}, {"gyousei/tyome.pgn", kPgnPart}, {"gyousei/tyome.atr", kAtrPart}};
    case 2: return {{"gaiku/gaiku.arc", kArcPart}, {"gaiku/gaiku.pgn", kPgnPart}, {"gaiku/gaiku.atr", kAtrPart}};
    case 3: return {{"road/roadntwk.arc", kArcPart}, {"road/road.atr", kAtrPart}};
    case 4:
      return {{"others/others.arc", kArcPart}, {"others/tetudou.atr", kAtrPart}, {"others/zyouti.pgn", kPgnPart},
              {"others/zyouti.atr", kAtrPart}, {"others/eki.pnt", kPntPart},     {"others/eki.atr", kAtrPart}};
    case 5: return {{"mizu/mizu.arc", kArcPart}, {"mizu/mizu.pgn", kPgnPart}, {"mizu/mizu.atr", kAtrPart}};
    case 6: return {{"sankaku.pnt", kPntPart}, {"sankaku.atr", kAtrPart}};
    default:
      return {{"tatemono/tatemono.arc", kArcPart}, {"tatemono/tatemono.pgn", kPgnPart},
              {"tatemono/tatemono.atr", kAtrPart}};
  }
}

bool Inside(const MapRect& r, const MapPoint& p) {
  return p.x >= r.xmin && p.x <= r.xmax && p.y >= r.ymin && p.y <= r.ymax;
}

// A record without a link is accepted. Otherwise the pointer must fall inside the layer's own
// attribute array for that kind, which a link into an array that has since moved would not.
void CheckLinks(const Kkd& layer, int kind, const KkdAttr* attr) {
  if (!attr) return;
  const auto& v = layer.Attributes(kind);
  if (v.empty() || attr < v.data() || attr >= v.data() + v.size()) __builtin_trap();
}

void DrawAll(Kkd& layer, KkdDraw& draw, int printing) {
  const MapRect e = layer.GetExtent();
  const double w = e.xmax - e.xmin, h = e.ymax - e.ymin;
  // Negated so that a NaN size, which fails each comparison, returns too. A zero width or height
  // also stops here, before the divisions below.
  if (!(w > 0 && h > 0 && w < 1e300 && h < 1e300)) return;
  CBitmap bitmap;
  bitmap.CreateColor(48, 48);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  VcTransform t;
  // Fits the extent to 64 by 64 pixels: xmin lands on 0 and xmax on 64, and with y counted
  // downwards ymin lands on 64 and ymax on 0. The bitmap is 48 square, so drawing can also run
  // past its edge.
  t.sx = 64.0 / w;
  t.sy = 64.0 / h;
  t.ox = -e.xmin * t.sx;
  t.oy = 64.0 + e.ymin * t.sy;
  t.outputDpi = 96;
  t.printing = printing;
  if (printing) draw.DrawLabels(&layer, t, RECT{0, 0, 64, 64});
  for (int pass = 0; pass <= 5; ++pass) {
    draw.BeginDraw(&dc, t, RECT{0, 0, 64, 64}, RECT{8, 8, 56, 56});
    draw.Draw(&layer, pass);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 1) return 0;
  const int theme = data[0] % 8;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string parts[kParts];
  std::size_t at = 0;
  for (int i = 0; i < kParts; ++i) {
    // A marker at offset 3 gives a first part of 3 bytes, and the next starts at 12, past the 9
    // bytes of marker and line feed. A missing marker leaves the later parts empty; the last part
    // takes the whole rest.
    const std::size_t end = i + 1 < kParts ? input.find("--next--\n", at) : std::string::npos;
    parts[i] = input.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) break;
    at = end + 9;
  }
  const std::string sheet = vnfuzz::ScratchFolder() + "kkd/";
  // The empty name comes first to make the sheet folder itself, since mkdir makes one level only;
  // folders that exist already are left alone.
  for (const char* folder : {"", "gyousei", "gaiku", "road", "others", "mizu", "tatemono"}) {
    mkdir((sheet + folder).c_str(), 0700);
  }
  for (const KkdFuzzFile& f : ThemeFiles(theme)) KkdWriteFile(sheet + f.path, parts[f.part]);
  const std::string list = sheet + "sheet.txt";
  KkdWriteFile(list, parts[kListPart]);

  std::vector<int> themes;
  if (!ReadKkdThemeList(list.c_str(), themes)) __builtin_trap();
  for (int t : themes) {
    if (t < 0 || t > 7 || t == 6) __builtin_trap();
  }
  Kkd layer;
  const int result = layer.LoadTheme(list.c_str(), theme);
  if (result != 1) {
    if (result != 0) __builtin_trap();
    return 0;
  }
  for (int i = 1; i <= layer.ArcCount(); ++i) {
    const KkdArc& arc = layer.Arc(i);
    if (arc.PointCount() < 2) __builtin_trap();
    for (const MapPoint& p : arc.points) {
      // The self-comparisons are false for NaN: such a point lies in no box, so it is left out of
      // the test.
      if (p.x == p.x && p.y == p.y && !Inside(arc.box, p)) __builtin_trap();
    }
    CheckLinks(layer, KKD_ELEM_LINE, arc.attr);
  }
  for (int i = 1; i <= layer.PolygonCount(); ++i) {
    const KkdPolygon& poly = layer.Polygon(i);
    for (int entry : poly.arcs) {
      // An entry is an arc number with a sign: with 4 arcs, -4 passes while 0, 5 and -5 trap.
      if (entry == 0 || entry > layer.ArcCount() || -entry > layer.ArcCount()) __builtin_trap();
    }
    CheckLinks(layer, KKD_ELEM_POLYGON, poly.attr);
  }
  for (int i = 1; i <= layer.PointCount(); ++i) CheckLinks(layer, KKD_ELEM_POINT, layer.Point(i).attr);

  KkdDraw draw(nullptr, nullptr);
  KkdDispInfo all;
  for (int& s : all.sw) s = 1;
  draw.SetKkdSettings(all);
  DrawAll(layer, draw, 0);
  DrawAll(layer, draw, 1);
  if (layer.ArcCount() > 0 && layer.Arc(1).PointCount() > 0) {
    MapPoint out;
    double d = 0.0;
    layer.SnapToVertex(layer.Arc(1).points[0], out, d, -1, -1);
    layer.SnapToSegment(layer.Arc(1).points[0], out, d);
  }
  return 0;
}

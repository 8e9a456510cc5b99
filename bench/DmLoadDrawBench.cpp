// 100 generated DM files of a 10 x 10 grid of 1:500 sheets (200 x 150 m each), a million vertices in all:
// per sheet 400 road, building and water lines and 100 contours of 20 vertices, 200 symbols and 200
// annotations. Loading them into the set (read, classify, convert to degrees) and drawing the set's five
// passes into a 1920 x 1080 map bitmap at full extent and zoomed to one sheet. No other tool reads DM files,
// so the figures stand as the baseline.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "BenchQtMain.h"
#include "formats/dm/Dm.h"
#include "formats/dm/DmData.h"
#include "platform/draw/Dc.h"
#include "util/PathUtil.h"

namespace {

// Writes fixed-width DM text into a temporary folder, then times reading it back and drawing it
// into an off-screen bitmap. Sheets are made of 84-column records ending in CR LF, so the builders
// depend on every number fitting its field. The file list and the drawn set are static: the first
// benchmark that needs one makes it ahead of its timed loop, and later runs reuse it.
constexpr int kDmBenchSheets = 100;
constexpr int kDmBenchLines = 500;
constexpr int kDmBenchVertices = 20;
constexpr int kDmBenchWidth = 1920;
constexpr int kDmBenchHeight = 1080;

// Pads with blanks on the left but never cuts, so a number that is too long would shift the
// columns after it. The largest vertex, 200000 + 19 * 3000 = 257000, fits its seven columns.
std::string DmBenchField(long long v, int width) {
  char text[32];
  std::snprintf(text, sizeof text, "%*lld", width, v);
  return text;
}

// The fields fill 49 of the 84 columns and the rest is blank. dataLines announces how many records
// the caller appends after this one.
std::string DmBenchElement(int type, int code, int count, int dataLines, long long north, long long east, bool twoByte) {
  std::string r = "E" + DmBenchField(type, 1) + DmBenchField(code, 4) + std::string(14, ' ') + "2  " +
                  (twoByte ? "1" : "0") + "  0" + DmBenchField(count, 4) + DmBenchField(dataLines, 4) +
                  DmBenchField(north, 7) + DmBenchField(east, 7);
  r.resize(84, ' ');
  return r + "\r\n";
}

// One sheet in millimetre units, its corner at (east, north) metres.
std::string DmBenchSheet(int sheet, std::mt19937& rng) {
  // Sheet 37 is column 7 of row 3, so its corner is 1400 m east and 450 m north.
  const long long east = (sheet % 10) * 200, north = (sheet / 10) * 150;
  std::string out = "M" + std::string(29, ' ') + DmBenchField(500, 5);
  out.resize(84, ' ');
  out += "\r\n" + DmBenchField(north, 7) + DmBenchField(east, 7) + DmBenchField(north + 150, 7) +
         DmBenchField(east + 200, 7) + std::string(16, ' ') + DmBenchField(1, 3);
  // Pads the 28 + 16 + 3 = 47 characters of this record to 84, counted from the current size
  // because out already holds the record before it.
  out.resize(out.size() + 84 - 47, ' ');
  out += "\r\n" + std::string(84, ' ') + "\r\nH\r\n";
  // Positions are relative to the sheet's corner. A line starts inside the sheet, but its steps of
  // up to 3 m may carry it over the edge.
  std::uniform_int_distribution<long long> x(0, 200000), y(0, 150000), step(-3000, 3000);
  static constexpr int kCodes[5] = {2101, 3001, 5101, 7101, 7102};
  // Six vertices of two seven-column numbers fill a record, so 20 vertices need (20 + 5) / 6 = 4
  // records, the last holding two.
  const int dataLines = (kDmBenchVertices + 5) / 6;
  for (int i = 0; i < kDmBenchLines; ++i) {
    out += DmBenchElement(2, kCodes[i % 5], kDmBenchVertices, dataLines, 0, 0, false);
    long long px = x(rng), py = y(rng);
    for (int d = 0; d < dataLines; ++d) {
      std::string rec;
      for (int k = 0; k < 6 && d * 6 + k < kDmBenchVertices; ++k) {
        rec += DmBenchField(py, 7) + DmBenchField(px, 7);
        px += step(rng);
        py += step(rng);
      }
      rec.resize(84, ' ');
      out += rec + "\r\n";
    }
  }
  for (int i = 0; i < 200; ++i) out += DmBenchElement(5, i % 2 ? 3503 : 4201, 1, 0, y(rng), x(rng), false);
  for (int i = 0; i < 200; ++i) {
    // The count of 3 and the two-byte flag agree with the six text bytes below.
    out += DmBenchElement(7, 8110 + i % 60, 3, 1, y(rng), x(rng), true);
    std::string d = "0      0   30   15  \x30\x21\x30\x22\x30\x23";
    d.resize(84, ' ');
    out += d + "\r\n";
  }
  return out;
}

const std::vector<std::string>& DmBenchFiles() {
  static const std::vector<std::string> paths = [] {
    const std::string folder = MakeTempFileName() + "_dm/";
    std::vector<std::string> out;
    if (mkdir(folder.c_str(), 0700) != 0) return out;
    // One seeded generator runs through all sheets, so they differ from each other but repeat from
    // run to run.
    std::mt19937 rng(77);
    for (int s = 0; s < kDmBenchSheets; ++s) {
      const std::string path = folder + "sheet" + std::to_string(s) + ".dm";
      const std::string bytes = DmBenchSheet(s, rng);
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
      out.push_back(path);
    }
    return out;
  }();
  return paths;
}

void BM_DmLoad100Files(benchmark::State& state) {
  const std::vector<std::string>& paths = DmBenchFiles();
  for (auto _ : state) {
    // A new set for each pass keeps loads from piling up; freeing it is timed too.
    Dm set;
    benchmark::DoNotOptimize(set.LoadFiles(paths, 9, false, false));
  }
  state.counters["vertices"] = kDmBenchSheets * kDmBenchLines * kDmBenchVertices;
}

void BenchDmDraw(benchmark::State& state, double part) {
  static Dm set;
  if (set.IsEmpty()) set.LoadFiles(DmBenchFiles(), 9, false, false);
  DmDispSettings disp = set.GetDispSettings();
  disp.groups[18] = 1;
  set.SetDispSettings(disp);
  const MapRect e = set.GetExtent();
  const double cx = (e.xmin + e.xmax) / 2, cy = (e.ymin + e.ymax) / 2;
  const double w = (e.xmax - e.xmin) * part, h = (e.ymax - e.ymin) * part;
  VcTransform t;
  // The smaller ratio fits the whole window into the bitmap without distortion.
  t.sx = std::min(kDmBenchWidth / w, kDmBenchHeight / h);
  t.sy = t.sx;
  // Puts the centre of the extent at the middle of the bitmap. The sign differs for oy because
  // bitmap rows count downwards while north counts up.
  t.ox = kDmBenchWidth / 2.0 - cx * t.sx;
  t.oy = kDmBenchHeight / 2.0 + cy * t.sy;
  t.outputDpi = 96;
  t.scaleDenominator = part < 1 ? 1000 : 10000;
  // Declared before the context, so it is destroyed after the context that has it selected.
  CBitmap bitmap;
  bitmap.CreateColor(kDmBenchWidth, kDmBenchHeight);
  CDC dc;
  dc.CreateCompatibleDC();
  dc.SelectObject(&bitmap);
  const RECT all{0, 0, kDmBenchWidth, kDmBenchHeight};
  for (auto _ : state) {
    dc.FillSolidRect(all, 0xFFFFFF);
    set.BeginDraw(&dc, t, all, all);
    set.DrawGroups(1, 6);
    benchmark::DoNotOptimize(bitmap.GetPixel(kDmBenchWidth / 2, kDmBenchHeight / 2));
  }
}

void BM_DmDraw100FilesFullExtent(benchmark::State& state) { BenchDmDraw(state, 1.0); }
void BM_DmDraw100FilesOneSheet(benchmark::State& state) { BenchDmDraw(state, 0.1); }

BENCHMARK(BM_DmLoad100Files)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_DmDraw100FilesFullExtent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DmDraw100FilesOneSheet)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) { return RunBenchmarksWithQt(argc, argv); }

// Importing a GPX track of 1,000,000 points: the read, and the conversions of the track into one line and
// into one point per track point.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "exchange/GpxHandler.h"
#include "exchange/GpxScan.h"
#include "exchange/GpxWriter.h"
#include "platform/files/FileSys.h"
#include "userlayer/Gen.h"
#include "userlayer/io/GenImportSources.h"
#include "util/text/Sax.h"

namespace {

constexpr int kGpxBenchPoints = 1000000;

// A track of one segment wandering around Tokyo, a point a second with elevation and time.
bool WriteGpxBench(const std::string& p) {
  FILE* f = std::fopen(p.c_str(), "wb");
  if (!f) return false;
  std::fputs("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
             "xmlns=\"http://www.topografix.com/GPX/1/1\">\n<trk><name>bench</name><trkseg>\n",
             f);
  for (int i = 0; i < kGpxBenchPoints; ++i) {
    const int s = i % 86400;
    std::fprintf(f,
                 "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%.1f</ele><time>2020-05-%02dT%02d:%02d:%02dZ</time>"
                 "</trkpt>\n",
                 35.6 + (i % 1000) * 1e-5, 139.7 + (i / 1000) * 1e-5, 10.0 + i % 50, 1 + i / 86400, s / 3600,
                 s / 60 % 60, s % 60);
  }
  std::fputs("</trkseg></trk>\n</gpx>\n", f);
  return std::fclose(f) == 0;
}

const std::string& GpxBenchFile() {
  static const std::string path = [] {
    const std::string p = vn::PrivateTempFolder() + "bench-track.gpx";
    return WriteGpxBench(p) ? p : std::string();
  }();
  return path;
}

bool ReadGpxBench(GpxHandler& handler, bool xmlOnly = false) {
  SAXErrorHandlerImpl errors;
  const char* file = GpxBenchFile().c_str();
  return (xmlOnly ? SaxParseFile(file, handler, errors) : ReadGpxFile(file, handler, errors)) &&
         handler.Tracks().size() == 1 &&
         handler.Tracks()[0].TrackPointCount() == static_cast<std::size_t>(kGpxBenchPoints);
}

// Arg 0 the scanner, 1 the XML parser.
void BM_GpxReadTrack(benchmark::State& state) {
  if (GpxBenchFile().empty()) return state.SkipWithError("cannot write the track");
  for (auto _ : state) {
    GpxHandler handler;
    if (!ReadGpxBench(handler, state.range(0) == 1)) state.SkipWithError("read failed");
  }
  state.SetItemsProcessed(state.iterations() * kGpxBenchPoints);
}
BENCHMARK(BM_GpxReadTrack)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// The layer of one conversion of the read tracks, as the import does after its dialogs: the positions,
// the rows (the point texts are let go then) and the layer (6 each track as a line, 5 its points). The records made, 0 when it fails.
int MakeGpxTrackLayer(GpxHandler& handler, int kind, const char* savePath = nullptr) {
  GpxSource source;
  for (std::size_t i = 0; i < handler.Tracks().size(); ++i) {
    GpxSourcePath& path = source.tracks.emplace_back();
    path.colour = handler.Tracks()[i].colour;
    path.points = handler.TakeTrackPositions(i);
  }
  GpxRows rows;
  std::vector<std::string> columns;
  if (kind == 5) {
    handler.TrackPointRows(rows, columns);
  } else {
    handler.TrackRows(rows, columns);
  }
  handler.DropTrackTexts();
  GpxItemMap options;
  options.kind = kind;
  options.style = {255, 0, kind == 5 ? 1 : 2, 0};
  std::array<int, 13> map;
  map.fill(-1);
  map[0] = 0;
  map[1] = 1;
  map[7] = 3;
  Gen gen;
  gen.SetGeomType(kind == 5 ? GEOM_POINT : GEOM_LINE);
  if (gen.ImportGpx(options, source, map, rows) != 1) return 0;
  if (savePath && gen.Write(savePath) != FR_SUCCESS) return 0;
  return gen.GetRecordCount();
}

// The whole import of one conversion: read, rows, layer.
void BM_GpxImportTrack(benchmark::State& state) {
  if (GpxBenchFile().empty()) return state.SkipWithError("cannot write the track");
  const int kind = static_cast<int>(state.range(0));
  for (auto _ : state) {
    GpxHandler handler;
    if (!ReadGpxBench(handler)) state.SkipWithError("read failed");
    if (MakeGpxTrackLayer(handler, kind) == 0) state.SkipWithError("import failed");
  }
  state.SetItemsProcessed(state.iterations() * kGpxBenchPoints);
}
BENCHMARK(BM_GpxImportTrack)->Arg(6)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(2);

// A file's tracks made one line each (or with `kind` 5 one point each track point), parse included (through
// the XML parser alone with `xmlOnly`, as before the scanner), the layer written to `savePath` when given;
// the records made.
int ImportGpxTracksOnce(const char* file, bool xmlOnly, int kind = 6, const char* savePath = nullptr) {
  GpxHandler handler;
  SAXErrorHandlerImpl errors;
  if (!(xmlOnly ? SaxParseFile(file, handler, errors) : ReadGpxFile(file, handler, errors))) return 0;
  return MakeGpxTrackLayer(handler, kind, savePath);
}

}  // namespace

// `bench_GpxImportBench --write <gpx>` writes the track; `--import <gpx>` imports a file's tracks once and
// ends, so bench/import-vs-gdal can time the whole process beside `ogr2ogr -f Memory`; `--import-xml <gpx>`
// reads it through the XML parser instead of the scanner; `--save[-xml] <gpx> <folder>` writes the layers
// of both conversions there (lines.gen, points.gen with their .csv), to compare the two reads' files.
int main(int argc, char** argv) {
  if (argc == 4 && (std::strcmp(argv[1], "--save") == 0 || std::strcmp(argv[1], "--save-xml") == 0)) {
    const bool xml = std::strcmp(argv[1], "--save-xml") == 0;
    const std::string folder = argv[3];
    const int lines = ImportGpxTracksOnce(argv[2], xml, 6, (folder + "/lines.gen").c_str());
    const int points = ImportGpxTracksOnce(argv[2], xml, 5, (folder + "/points.gen").c_str());
    std::printf("%d lines, %d points\n", lines, points);
    return lines > 0 && points > 0 ? 0 : 1;
  }
  if (argc == 3 && std::strcmp(argv[1], "--write") == 0) {
    return WriteGpxBench(argv[2]) ? 0 : 1;
  }
  if (argc == 3 && (std::strcmp(argv[1], "--import") == 0 || std::strcmp(argv[1], "--import-xml") == 0)) {
    const int lines = ImportGpxTracksOnce(argv[2], std::strcmp(argv[1], "--import-xml") == 0);
    std::printf("%d lines\n", lines);
    return lines > 0 ? 0 : 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

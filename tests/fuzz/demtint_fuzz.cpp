// Elevation tint settings files and work-file lines. The first byte picks what the rest is: a tint file (for
// the kind and unit of the second byte, or the elevation-tile form), an interval tint file, the fields of a
// work-file line, or a histogram.
// Any input is taken or refused; what is taken holds a class count the record can hold and is written and
// read back unchanged.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "styling/DemIntervalTintStyle.h"
#include "styling/DemTintStyle.h"
#include "util/text/Csv.h"

namespace {

void FuzzTintFile(int kind, int unit, const std::uint8_t* data, std::size_t size) {
  const std::string path = vnfuzz::WriteScratch("tint.txt", data, size);
  DemTintStyle tint(unit, kind);
  if (!LoadDemTintFile(tint, path.c_str())) return;
  if (tint.count < 1 || tint.count > kDemTintMaxClasses) __builtin_trap();
  const std::string saved = vnfuzz::ScratchFolder() + "tint-saved.txt";
  if (!SaveDemTintFile(tint, saved.c_str())) __builtin_trap();
  DemTintStyle again(unit, kind);
  again.count = tint.count;  // kinds without a row rule keep theirs
  if (!LoadDemTintFile(again, saved.c_str()) || !(again == tint)) __builtin_trap();
}

// The elevation-tile form: what it takes holds 2 to 20 classes and reads back unchanged.
void FuzzTileFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = vnfuzz::WriteScratch("tile.txt", data, size);
  DemTintStyle tint(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  if (!LoadDemTileTintFile(tint, path.c_str())) return;
  if (tint.tileClassCount < 2 || tint.tileClassCount > kDemTintDialogClasses) __builtin_trap();
  const std::string saved = vnfuzz::ScratchFolder() + "tile-saved.txt";
  if (!SaveDemTileTintFile(tint, saved.c_str())) __builtin_trap();
  DemTintStyle again(DEM_UNIT_TENTHS, DEM_TINT_TILES);
  if (!LoadDemTileTintFile(again, saved.c_str()) || !(again == tint)) __builtin_trap();
}

void FuzzIntervalFile(const std::uint8_t* data, std::size_t size) {
  const std::string path = vnfuzz::WriteScratch("interval.txt", data, size);
  DemIntervalTintStyle tint;
  if (!LoadDemIntervalTintFile(tint, path.c_str())) return;
  if (tint.count < 1 || tint.count > kDemIntervalMaxClasses) __builtin_trap();
  const std::string saved = vnfuzz::ScratchFolder() + "interval-saved.txt";
  if (!SaveDemIntervalTintFile(tint, saved.c_str())) __builtin_trap();
  DemIntervalTintStyle again;
  if (!LoadDemIntervalTintFile(again, saved.c_str()) || !(again == tint)) __builtin_trap();
  tint.ComputeBreaks();
}

std::vector<std::string> LineFields(const std::string& text) {
  std::vector<std::string> fields;
  SplitCsvToStrings(text.c_str(), fields);
  return fields;
}

void FuzzLines(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::string> fields = LineFields(std::string(reinterpret_cast<const char*>(data), size));
  DemTintStyle v1, v2, v3;
  const bool ok[3] = {v1.ParseFieldsV1(fields), v2.ParseFieldsV2(fields), v3.ParseFieldsV3(fields)};
  const DemTintStyle* parsed[3] = {&v1, &v2, &v3};
  for (int i = 0; i < 3; ++i) {
    if (ok[i] && (parsed[i]->count < 1 || parsed[i]->count > kDemTintMaxClasses)) __builtin_trap();
  }
  if (ok[2]) {
    DemTintStyle back;
    if (!back.ParseFieldsV3(LineFields(v3.PrintFields())) || !(back == v3)) __builtin_trap();
  }
  if (ok[0]) {
    const std::string line = v1.PrintShort("DemDisp");
    DemTintStyle back;
    if (!back.ParseFieldsV1(LineFields(line.substr(8, line.size() - 10))) || !(back == v1)) __builtin_trap();
  }
  DemIntervalTintStyle interval;
  if (interval.ParseFields(fields)) {
    if (interval.count < 1 || interval.count > kDemIntervalMaxClasses) __builtin_trap();
    const std::string line = interval.PrintLine("K", 1, RECT{});
    DemIntervalTintStyle back;
    if (!back.ParseFields(LineFields(line.substr(2, line.size() - 4))) || !(back == interval)) __builtin_trap();
    interval.ComputeBreaks();
  }
}

void FuzzHistogram(int count, const std::uint8_t* data, std::size_t size) {
  if (size < 2) return;
  // The second byte scales the total, so that totals below and above the cells present both occur.
  std::vector<std::int64_t> bins(data + 1, data + size);
  std::int64_t sum = 0;
  for (std::int64_t v : bins) sum += v;
  DemTintStyle tint;
  tint.count = count;
  const int classes = tint.SetEqualCountBreaks(bins.data(), static_cast<int>(bins.size()), 7, sum * data[0] / 128);
  if (classes < 1 || classes > count) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  if (size < 2) return 0;
  const int pick = data[0] % 4;
  const int sub = data[1];
  data += 2;
  size -= 2;
  switch (pick) {
    case 0:
      // Kind 4 with the high bit set reads the elevation-tile form.
      if (sub % 5 == DEM_TINT_TILES && sub >= 128) {
        FuzzTileFile(data, size);
      } else {
        FuzzTintFile(sub % 5, (sub / 5) % 3, data, size);
      }
      break;
    case 1: FuzzIntervalFile(data, size); break;
    case 2: FuzzLines(data, size); break;
    default: FuzzHistogram(sub % kDemTintMaxClasses + 1, data, size); break;
  }
  return 0;
}

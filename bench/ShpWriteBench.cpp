// Saving the world shorelines (world_h_lines.shp of the shared benchmark data, named by VN_WORLD_LINES:
// 164,441 PolyLine records, 1,949,580 vertices, with their ".dbf" and ".prj") as a Shapefile set, against
// GDAL's ogr2ogr copying the same file. The set is written into a fresh temporary folder.
//
// - BM_ShpWriteWorldShorelines: the layer read once, then written whole (".shp", ".shx", ".dbf", ".prj").
// - BM_ShpReadWriteWorldShorelines: read and written each time, as a copy by a command-line tool is.
// - BM_Ogr2ogrCopyWorldShorelines: `ogr2ogr -f "ESRI Shapefile"` of the same file, the whole process.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "formats/shapefile/Shp.h"
#include "platform/windows/MessageBox.h"

namespace {

// A folder of its own, removed at exit.
const std::string& ShpWriteBenchFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "shpwritebench.XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
  }();
  return folder;
}

std::unique_ptr<Shp> ShpWriteBenchRead(const char* path) {
  auto shp = std::make_unique<Shp>();
  if (shp->Read(path, true) != FR_SUCCESS) return nullptr;
  return shp;
}

const char* ShpWriteBenchSource(benchmark::State& state) {
  const char* path = std::getenv("VN_WORLD_LINES");
  if (!path) state.SkipWithError("VN_WORLD_LINES does not name world_h_lines.shp");
  if (path && ShpWriteBenchFolder().empty()) {
    state.SkipWithError("no temporary folder");
    return nullptr;
  }
  return path;
}

void BM_ShpWriteWorldShorelines(benchmark::State& state) {
  const char* source = ShpWriteBenchSource(state);
  if (!source) return;
  std::unique_ptr<Shp> shp = ShpWriteBenchRead(source);
  if (!shp) {
    state.SkipWithError("the file did not open");
    return;
  }
  const std::string target = ShpWriteBenchFolder() + "vn_write.shp";
  for (auto _ : state) {
    if (shp->Write(target.c_str()) != FR_SUCCESS) {
      state.SkipWithError("the set was not written");
      return;
    }
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(target));
}

void BM_ShpReadWriteWorldShorelines(benchmark::State& state) {
  const char* source = ShpWriteBenchSource(state);
  if (!source) return;
  const std::string target = ShpWriteBenchFolder() + "vn_copy.shp";
  for (auto _ : state) {
    std::unique_ptr<Shp> shp = ShpWriteBenchRead(source);
    if (!shp || shp->Write(target.c_str()) != FR_SUCCESS) {
      state.SkipWithError("the file was not copied");
      return;
    }
  }
}

void BM_Ogr2ogrCopyWorldShorelines(benchmark::State& state) {
  const char* source = ShpWriteBenchSource(state);
  if (!source) return;
  if (std::system("ogr2ogr --version >/dev/null 2>&1") != 0) {
    state.SkipWithError("ogr2ogr is not installed");
    return;
  }
  const std::string target = ShpWriteBenchFolder() + "ogr_copy.shp";
  const std::string command =
      "ogr2ogr -overwrite -f 'ESRI Shapefile' '" + target + "' '" + std::string(source) + "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ogr2ogr failed");
      return;
    }
  }
}

}  // namespace

BENCHMARK(BM_ShpWriteWorldShorelines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ShpReadWriteWorldShorelines)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ogr2ogrCopyWorldShorelines)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!ShpWriteBenchFolder().empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(ShpWriteBenchFolder(), ignored);
  }
  return 0;
}

// Scaling of the user layer's node table and its text-file reader: both should grow linearly with the
// layer size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "platform/files/FileSys.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace {

// A chain of n two-vertex lines, each sharing its end with the next one's start.
void FillChain(Gen& g, int n) {
  for (int i = 0; i < n; ++i) {
    GENARC* a = g.Lines().Append();
    a->userId = i + 1;
    double x = 139.0 + i * 1e-4;
    a->points = {{x, 35.0 + (i % 7) * 1e-5}, {x + 1e-4, 35.0 + ((i + 1) % 7) * 1e-5}};
    a->extent = {a->points[0].x, 35.0, a->points[1].x, 35.0001};
  }
  g.UpdateExtent();
}

void BM_BuildNodes(benchmark::State& state) {
  Gen g;
  g.SetGeomType(GEOM_LINE);
  FillChain(g, static_cast<int>(state.range(0)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(g.BuildNodes());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_BuildNodes)->RangeMultiplier(4)->Range(1 << 10, 1 << 18)->Complexity();

// A ".gen" point file of n points with its ".csv".
std::string WritePointFile(int n) {
  std::string base = vn::MakeTempFile("bench", "");
  std::string gen = base + ".gen", csv = base + ".csv";
  FILE* f = vn::OpenFile(gen.c_str(), "wb");
  FILE* c = vn::OpenFile(csv.c_str(), "wb");
  std::fputs("UserID,タイトル,登録日,登録者,キーワード,内容,画像ファイル,リンクファイル,備考,更新日,表示色,記号\r\n"_sj, c);
  for (int i = 1; i <= n; ++i) {
    std::fprintf(f, "%d,%.8f,%.8f\r\n", i, 139.0 + i * 1e-5, 35.0 + (i % 100) * 1e-4);
    std::fprintf(c, "%d,p%d,,,,,,,,,0,0\r\n", i, i);
  }
  std::fputs("END\r\n", f);
  std::fclose(f);
  std::fclose(c);
  return gen;
}

void BM_ReadGenPoints(benchmark::State& state) {
  std::string path = WritePointFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Gen g;
    benchmark::DoNotOptimize(g.Read(path.c_str()));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadGenPoints)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

// A ".gen" line file of n lines of 12 vertices with its ".csv".
std::string WriteLineFile(int n) {
  std::string base = vn::MakeTempFile("bench", "");
  std::string gen = base + ".gen", csv = base + ".csv";
  FILE* f = vn::OpenFile(gen.c_str(), "wb");
  FILE* c = vn::OpenFile(csv.c_str(), "wb");
  std::fputs("UserID,タイトル,登録日,登録者,キーワード,内容,画像ファイル,リンクファイル,備考,更新日,表示色,線種\r\n"_sj, c);
  for (int i = 1; i <= n; ++i) {
    std::fprintf(f, "%d\r\n", i);
    for (int k = 0; k < 12; ++k) std::fprintf(f, "%.14E %.14E\r\n", 139.0 + i * 1e-4 + k * 1e-6, 35.0 + k * 1e-6);
    std::fputs("END\r\n", f);
    std::fprintf(c, "%d,,,,,,,,,,0,0\r\n", i);
  }
  std::fputs("END\r\n", f);
  std::fclose(f);
  std::fclose(c);
  return gen;
}

void BM_ReadGenLines(benchmark::State& state) {
  std::string path = WriteLineFile(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    Gen g;
    benchmark::DoNotOptimize(g.Read(path.c_str()));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadGenLines)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

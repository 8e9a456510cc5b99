// dBase tables: reading and writing a 1,000,000-record, 10-field ".dbf", converting its texts to UTF-8 for
// saving, and joining CSV rows (which should grow linearly with records plus rows).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "formats/shapefile/Dbase.h"
#include "platform/files/FileSys.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"

namespace {

constexpr int kBenchRecords = 1000000;

// The name replaces as many zero bytes as it has characters, so the descriptor stays 32 bytes
// long. It may have at most 10 characters: byte 10 stays zero to end it and byte 11 is the type.
void PutDescriptor(std::string& out, const char* name, char type, int length, int decimals) {
  std::string d(32, '\0');
  d.replace(0, std::string(name).size(), name);
  d[11] = type;
  d[16] = static_cast<char>(length);
  d[17] = static_cast<char>(decimals);
  out += d;
}

// A generated file of kBenchRecords records: numbers, ASCII and kanji texts, a date and a logical.
const std::string& BenchDbfPath() {
  // Built on the first call and reused by the later benchmarks. The callers first ask for the path
  // outside their timed loops, so generating the file is not measured.
  static const std::string path = [] {
    const std::string p = vn::MakeTempFile("bench", ".dbf");
    struct F {
      const char* name;
      char type;
      int length, decimals;
    };
    const F fields[] = {{"ID", 'N', 9, 0},  {"NAME", 'C', 20, 0}, {"KANJI", 'C', 30, 0}, {"X", 'N', 12, 6},
                        {"Y", 'N', 12, 6},  {"CODE", 'C', 5, 0},  {"POP", 'N', 8, 0},    {"AREA", 'N', 10, 2},
                        {"DATE", 'D', 8, 0}, {"FLAG", 'L', 1, 0}};
    // Starts at 1 for the deletion flag; the ten lengths add 115, which makes 116 bytes a record.
    int recordLength = 1;
    for (const F& f : fields) recordLength += f.length;
    std::string head(32, '\0');
    head[0] = 3;
    // Low byte first: 1,000,000 (0x000F4240) is stored as 40 42 0F 00.
    for (int i = 0; i < 4; ++i) head[4 + i] = static_cast<char>(kBenchRecords >> (8 * i));
    // 32 bytes of file header, 32 for each of the ten fields and 1 for the terminator: 353. The 10
    // must follow the number of entries in the table above, or readers look for the records at the
    // wrong place.
    const int headerLength = 32 * 10 + 33;
    head[8] = static_cast<char>(headerLength);
    head[9] = static_cast<char>(headerLength >> 8);
    head[10] = static_cast<char>(recordLength);
    head[11] = static_cast<char>(recordLength >> 8);
    for (const F& f : fields) PutDescriptor(head, f.name, f.type, f.length, f.decimals);
    head += '\x0D';
    FILE* out = vn::OpenFile(p.c_str(), "wb");
    std::fwrite(head.data(), 1, head.size(), out);
    // Converted before the padding below, because "%-30s" counts bytes: the seven kanji take 14
    // bytes in Shift_JIS but 21 in UTF-8.
    const std::string kanji = vn::Utf8ToSjis("東京都千代田区");
    char rec[256];
    for (int i = 1; i <= kBenchRecords; ++i) {
      // The widths repeat the field lengths in order, after the space that marks a live record. A
      // changed length must be changed here too, or every later field shifts. Adding i % 28 keeps
      // the day between 01 and 28.
      const int n = std::snprintf(rec, sizeof rec, " %9d%-20s%-30s%12.6f%12.6f%-5s%8d%10.2f%08d%c", i,
                                  ("feature " + std::to_string(i)).c_str(), (kanji + std::to_string(i % 1000)).c_str(),
                                  139.0 + (i % 1000) * 1e-3, 35.0 + (i % 777) * 1e-3, "A1", i % 50000,
                                  (i % 9973) * 0.37, 20240101 + i % 28, i % 2 ? 'T' : 'F');
      std::fwrite(rec, 1, static_cast<std::size_t>(n), out);
    }
    std::fputc(0x1A, out);
    std::fclose(out);
    return p;
  }();
  return path;
}

void BM_ReadDbf(benchmark::State& state) {
  const std::string& path = BenchDbfPath();
  for (auto _ : state) {
    // A new table each time, so every read starts empty; freeing it is part of the measured time.
    Dbase t;
    if (t.ReadDbf(path.c_str(), kBenchRecords) != FR_SUCCESS) state.SkipWithError("read failed");
    benchmark::DoNotOptimize(t.GetRecordCount());
  }
  state.SetItemsProcessed(state.iterations() * kBenchRecords);
}
BENCHMARK(BM_ReadDbf)->Unit(benchmark::kMillisecond);

void BM_WriteDbf(benchmark::State& state) {
  Dbase t;
  t.ReadDbf(BenchDbfPath().c_str());
  // The table is read and the record list made once, so the loop times only the writing, over the
  // same output file.
  const std::vector<int> all = t.AllRecordNumbers();
  const std::string out = vn::MakeTempFile("bench-out", ".dbf");
  for (auto _ : state) {
    if (t.WriteDbf(out.c_str(), all) != FR_SUCCESS) state.SkipWithError("write failed");
  }
  state.SetItemsProcessed(state.iterations() * kBenchRecords);
}
BENCHMARK(BM_WriteDbf)->Unit(benchmark::kMillisecond);

void BM_ConvertToUtf8(benchmark::State& state) {
  Dbase t;
  t.ReadDbf(BenchDbfPath().c_str());
  const std::vector<int> all = t.AllRecordNumbers();
  for (auto _ : state) {
    state.PauseTiming();
    Dbase copy;
    // The conversion changes the table, so each iteration works on a new copy. Making the copy is
    // kept out of the time; freeing it at the end of the iteration is not.
    copy.CopyFrom(t);
    state.ResumeTiming();
    copy.ConvertToUtf8(BenchDbfPath().c_str(), all);
  }
  state.SetItemsProcessed(state.iterations() * kBenchRecords);
}
BENCHMARK(BM_ConvertToUtf8)->Unit(benchmark::kMillisecond);

void BM_JoinCsv(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Dbase base;
  DbfFieldDef id;
  id.SetName("ID");
  id.type = 'N';
  id.length = 9;
  id.DeriveKind();
  base.RedefineFields({id}, {});
  base.AppendEmptyRecords(n);
  // Records count from 1 and fields from 0, so record r gets the key r.
  for (int r = 1; r <= n; ++r) base.SetDouble(r, 0, r);
  std::vector<std::vector<std::string>> rows;
  // The rows run from key n down to 1: each record has exactly one match, but not at its own
  // position, so walking both lists in step would not find it.
  for (int i = n; i >= 1; --i) rows.push_back({std::to_string(i), "value " + std::to_string(i)});
  DbfFieldDef value;
  value.SetName("VALUE");
  value.type = 'C';
  value.length = 16;
  value.DeriveKind();
  for (auto _ : state) {
    state.PauseTiming();
    Dbase t;
    t.CopyFrom(base);
    state.ResumeTiming();
    // The rows are handed over in memory; this benchmark writes no file called "rows.csv".
    t.JoinCsv("rows.csv", {1}, {id, value}, 0, rows, 0);
  }
  state.SetComplexityN(n);
}
// Five sizes, from 4,096 to 1,048,576 in steps of four. Complexity() fits a growth curve to their
// times, using the n set above, so a join that scanned all rows for each record would show up as
// quadratic.
BENCHMARK(BM_JoinCsv)->RangeMultiplier(4)->Range(1 << 12, 1 << 20)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

int main(int argc, char** argv) {
  // Conversion warnings have no one to answer them here.
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

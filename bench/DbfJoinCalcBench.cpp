// A CSV file of 100,000 rows joined to a DBF table of 100,000 records by an integer key, and one field of
// those records computed from two others, each read from its files and written back as a ".dbf". The
// reference is GDAL doing the same with SQLite-dialect SQL (`ogr2ogr -dialect SQLite -sql ...`), timed as a
// whole process; it is skipped when ogr2ogr is not installed. GDAL's SQLite dialect joins the CSV by scanning
// it once per record, so its run is cut off after kDbfJoinBenchGdalLimit seconds; a cut-off run reports
// that limit as its time and sets the counter "cut_off".
#include <benchmark/benchmark.h>

#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "BenchQtMain.h"
#include "attributes/dbf/JoinCsvFile.h"
#include "formats/shapefile/Dbase.h"
#include "platform/files/FileSys.h"
#include "userlayer/GenEx.h"

namespace {

constexpr int kDbfJoinBenchRows = 100000;
constexpr int kDbfJoinBenchGdalLimit = 180;

struct DbfJoinBenchFiles {
  std::string dbf;  // ID N(9), NAME C(12), A N(9), B N(9)
  std::string csv;  // ID, VAL, NOTE; the rows in reverse key order
  std::string out;  // where each side writes its result
};

void DbfJoinBenchLe(std::string& out, unsigned v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>(v >> (8 * i));
}

bool DbfJoinBenchSave(const std::string& path, const std::string& bytes) {
  FILE* f = vn::OpenFile(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  return std::fclose(f) == 0 && ok;
}

const DbfJoinBenchFiles& DbfJoinBenchData() {
  static const DbfJoinBenchFiles files = [] {
    DbfJoinBenchFiles f;
    const std::string folder = vn::PrivateTempFolder();
    f.dbf = folder + "records.dbf";
    f.csv = folder + "values.csv";
    f.out = folder + "joined.dbf";
    const int recordLength = 1 + 9 + 12 + 9 + 9;
    std::string dbf("\x03\x7D\x01\x02", 4);
    DbfJoinBenchLe(dbf, kDbfJoinBenchRows, 4);
    DbfJoinBenchLe(dbf, 32 + 4 * 32 + 1, 2);
    DbfJoinBenchLe(dbf, recordLength, 2);
    dbf += std::string(20, '\0');
    for (const auto& [name, type, length] : {std::tuple{"ID", 'N', 9}, std::tuple{"NAME", 'C', 12},
                                             std::tuple{"A", 'N', 9}, std::tuple{"B", 'N', 9}}) {
      std::string d(32, '\0');
      d.replace(0, std::string(name).size(), name);
      d[11] = type;
      d[16] = static_cast<char>(length);
      dbf += d;
    }
    dbf += '\x0D';
    char row[64];
    for (int i = 1; i <= kDbfJoinBenchRows; ++i) {
      std::snprintf(row, sizeof row, " %9d%-12s%9d%9d", i, ("lot" + std::to_string(i % 9973)).c_str(), i % 1000,
                    i % 7 + 1);
      dbf.append(row, static_cast<std::size_t>(recordLength));
    }
    dbf += '\x1A';
    std::string csv = "ID,VAL,NOTE\n";
    for (int i = kDbfJoinBenchRows; i >= 1; --i) {
      std::snprintf(row, sizeof row, "%d,%d,note%d\n", i, i * 3, i % 101);
      csv += row;
    }
    if (!DbfJoinBenchSave(f.dbf, dbf) || !DbfJoinBenchSave(f.csv, csv)) std::abort();
    return f;
  }();
  return files;
}

void BM_DbfJoinCsv(benchmark::State& state) {
  const DbfJoinBenchFiles& files = DbfJoinBenchData();
  int matched = 0;
  for (auto _ : state) {
    Dbase table;
    JoinCsvFile csv;
    if (table.ReadDbf(files.dbf.c_str()) != FR_SUCCESS || !LoadJoinCsvFile(files.csv.c_str(), csv)) {
      state.SkipWithError("the input did not read");
      return;
    }
    table.JoinCsv(files.csv.c_str(), {1, 2}, csv.fields, 0, csv.rows, 0);
    if (table.WriteDbf(files.out.c_str(), table.AllRecordNumbers()) != FR_SUCCESS) {
      state.SkipWithError("the result was not written");
      return;
    }
    matched = table.GetInt(kDbfJoinBenchRows, 4) == kDbfJoinBenchRows * 3 ? kDbfJoinBenchRows : 0;
  }
  state.counters["records"] = matched;
}

void BM_DbfFieldCalc(benchmark::State& state) {
  const DbfJoinBenchFiles& files = DbfJoinBenchData();
  for (auto _ : state) {
    GenEx layer;
    layer.SetGeomType(GEOM_POINT);
    if (layer.Table().ReadDbf(files.dbf.c_str()) != FR_SUCCESS) {
      state.SkipWithError("the input did not read");
      return;
    }
    // A point per record, numbered as the records are.
    layer.ReservePoints(kDbfJoinBenchRows);
    for (int i = 1; i <= kDbfJoinBenchRows; ++i) {
      GENPNT* p = layer.Points().Append();
      p->userId = i;
    }
    layer.AppendAttributeRecords(kDbfJoinBenchRows);
    if (!layer.CalculateDbfField("[A] * 2 + [B]", 2, false, false) ||
        layer.Table().WriteDbf(files.out.c_str(), layer.Table().AllRecordNumbers()) != FR_SUCCESS) {
      state.SkipWithError("the computation failed");
      return;
    }
  }
}

// ogr2ogr over the same files, the result written as a ".dbf".
void DbfJoinBenchGdal(benchmark::State& state, const std::string& sql) {
  if (std::system("command -v ogr2ogr > /dev/null 2>&1") != 0) {
    state.SkipWithError("ogr2ogr is not installed");
    return;
  }
  const DbfJoinBenchFiles& files = DbfJoinBenchData();
  const std::string out = files.out.substr(0, files.out.size() - 4) + "_gdal.dbf";
  const std::string command = "timeout " + std::to_string(kDbfJoinBenchGdalLimit) + " ogr2ogr -overwrite -f 'ESRI Shapefile' '" + out + "' '" + files.dbf +
                              "' -dialect SQLite -sql \"" + sql + "\" > /dev/null 2>&1";
  for (auto _ : state) {
    std::remove(out.c_str());
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    // timeout's own status for a run it stopped.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 124) {
      state.counters["cut_off"] = 1;
    } else if (status != 0) {
      state.SkipWithError("ogr2ogr failed");
      return;
    }
    state.SetIterationTime(took.count());
  }
}

void BM_GdalSqliteJoin(benchmark::State& state) {
  const std::string csv = DbfJoinBenchData().csv;
  DbfJoinBenchGdal(state, "SELECT r.*, v.VAL, v.NOTE FROM records r LEFT JOIN '" + csv +
                              "'.values v ON r.ID = CAST(v.ID AS INTEGER)");
}

void BM_GdalSqliteCalc(benchmark::State& state) {
  DbfJoinBenchGdal(state, "SELECT ID, NAME, A * 2 + B AS A, B FROM records");
}

}  // namespace

BENCHMARK(BM_DbfJoinCsv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalSqliteJoin)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_DbfFieldCalc)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GdalSqliteCalc)->Unit(benchmark::kMillisecond)->UseManualTime();

int main(int argc, char** argv) {
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) {
    std::fprintf(stderr, "%s\n", r.text.c_str());
    return vn::DefaultMessageBoxAnswer(r.type);
  });
  return RunBenchmarksWithQt(argc, argv);
}

// Converting a Tokyo-datum Shapefile in plane metres to JGD2011 through the file-list converter (mode 2:
// read, unproject, datum shift, project back, write the set), on a generated file of 10,000 PolyLine
// records of 100 vertices (1,000,000 vertices) in zone 9 around Tokyo with a one-column ".dbf" and a ".prj".
//
// - BM_CnvFolderPlaneToJgd: the dialog's run over a list of that one file into an existing folder with
//   overwrite on (the check of the file, the progress window and the conversion).
// - BM_Ogr2ogrTokyoToJgd2011Plane: `ogr2ogr -s_srs EPSG:30169 -t_srs EPSG:6677` of the same file, the
//   whole process, for comparison.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "BenchQtMain.h"
#include "gui/files/CnvFileDlg.h"
#include "platform/windows/FileDialog.h"
#include "platform/windows/MessageBox.h"

namespace {

// Both counts set byte lengths as well as loop bounds. 100 vertices give a record content of 48 +
// 16 * 100 = 1648 bytes, or 824 of the 16-bit words in which the format counts.
constexpr int kCnvBenchRecords = 10000;
constexpr int kCnvBenchVertices = 100;

// Made on the first call and shared from then on, with a trailing slash so that names can be
// appended directly. mkdtemp fills in the X's of the pattern in place. On failure the string is
// empty, which callers test before building a path from it.
const std::string& CnvBenchFolder() {
  static const std::string folder = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "cnvfolderbench.XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    return made ? std::string(made) + "/" : std::string();
  }();
  return folder;
}

// Shifting the unsigned value puts the high byte first whatever the machine's byte order: 9994
// (0x270A) becomes 00 00 27 0A.
void CnvBenchBe32(std::string& s, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift : {24, 16, 8, 0}) s.push_back(static_cast<char>(u >> shift));
}
void CnvBenchLe32(std::string& s, std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  for (int shift : {0, 8, 16, 24}) s.push_back(static_cast<char>(u >> shift));
}
void CnvBenchLe16(std::string& s, int v) {
  s.push_back(static_cast<char>(v));
  s.push_back(static_cast<char>(v >> 8));
}
// Copies the bytes as they lie in memory, so the little-endian doubles of the format come out
// right only on a little-endian machine.
void CnvBenchDouble(std::string& s, double d) {
  char b[8];
  std::memcpy(b, &d, 8);
  s.append(b, 8);
}

// The 100-byte header shared by ".shp" and ".shx". The file code and the length are big-endian,
// the rest little-endian. The length counts 16-bit words and includes this header. The last 32
// bytes are the Z and M ranges, which plain PolyLines (type 3) leave at zero.
std::string CnvBenchHeader(std::int32_t words, double xmin, double ymin, double xmax, double ymax) {
  std::string h;
  CnvBenchBe32(h, 9994);
  h.append(20, '\0');
  CnvBenchBe32(h, words);
  CnvBenchLe32(h, 1000);
  CnvBenchLe32(h, 3);
  for (double d : {xmin, ymin, xmax, ymax}) CnvBenchDouble(h, d);
  h.append(32, '\0');
  return h;
}

// source.shp/.shx/.dbf/.prj in the folder; the ".shp" path.
std::string CnvBenchWriteSource() {
  const std::string base = CnvBenchFolder() + "source";
  std::string shp, shx;
  const int contentBytes = 4 + 32 + 4 + 4 + 4 + 16 * kCnvBenchVertices;
  // The box starts inside out, so the first vertex replaces all four limits.
  double xmin = 1e300, ymin = 1e300, xmax = -1e300, ymax = -1e300;
  // Counted in words: the first record follows the 100-byte header.
  std::int32_t offset = 50;
  for (int r = 0; r < kCnvBenchRecords; ++r) {
    // Wavy lines across about 20 km x 20 km of zone 9 near Tokyo station.
    const double x0 = -40000.0 + (r % 100) * 200.0;
    const double y0 = -15000.0 + (r / 100) * 200.0;
    double bx0 = 1e300, by0 = 1e300, bx1 = -1e300, by1 = -1e300;
    std::string pts;
    for (int i = 0; i < kCnvBenchVertices; ++i) {
      // A line is 99 * 2 = 198 m long and its neighbour starts 200 m on, so lines of one row do
      // not touch.
      const double x = x0 + i * 2.0;
      const double y = y0 + ((i % 2) ? 1.5 : -1.5);
      CnvBenchDouble(pts, x);
      CnvBenchDouble(pts, y);
      bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
    }
    xmin = std::min(xmin, bx0), ymin = std::min(ymin, by0), xmax = std::max(xmax, bx1), ymax = std::max(ymax, by1);
    // The record number, counted from 1, and the content length are big-endian; the content after
    // them is little-endian.
    CnvBenchBe32(shp, r + 1);
    CnvBenchBe32(shp, contentBytes / 2);
    CnvBenchLe32(shp, 3);
    for (double d : {bx0, by0, bx1, by1}) CnvBenchDouble(shp, d);
    // One part, the vertex count, then the index of the part's first vertex.
    CnvBenchLe32(shp, 1);
    CnvBenchLe32(shp, kCnvBenchVertices);
    CnvBenchLe32(shp, 0);
    shp += pts;
    CnvBenchBe32(shx, offset);
    CnvBenchBe32(shx, contentBytes / 2);
    // The 4 words are the record's own 8-byte header, which the content length leaves out: the
    // second record starts at 50 + 4 + 824 = 878.
    offset += 4 + contentBytes / 2;
  }
  // The header is written last because the box and the length are known only after the loop. Each
  // temporary stream closes at the end of its statement, so the files are complete on return.
  std::ofstream(base + ".shp", std::ios::binary)
      << CnvBenchHeader(static_cast<std::int32_t>((100 + shp.size()) / 2), xmin, ymin, xmax, ymax) << shp;
  std::ofstream(base + ".shx", std::ios::binary)
      << CnvBenchHeader(static_cast<std::int32_t>((100 + shx.size()) / 2), xmin, ymin, xmax, ymax) << shx;
  // One numeric column "ID" of width 8.
  std::string dbf;
  dbf.push_back(3);
  dbf += std::string{126, 12, 17};
  CnvBenchLe32(dbf, kCnvBenchRecords);
  // Header length: 32 bytes, one 32-byte descriptor and the terminator, 65 in all. The record
  // length below is the deletion flag plus the 8 digits.
  CnvBenchLe16(dbf, 32 + 32 + 1);
  CnvBenchLe16(dbf, 1 + 8);
  dbf.append(20, '\0');
  // The descriptor must come to 32 bytes: name 11, type 1, reserved 4, length 1, decimals 1,
  // reserved 14.
  std::string field = "ID";
  field.resize(11, '\0');
  field += 'N';
  field.append(4, '\0');
  field.push_back(8);
  field.push_back(0);
  field.append(14, '\0');
  dbf += field;
  dbf.push_back('\r');
  char row[16];
  for (int r = 0; r < kCnvBenchRecords; ++r) {
    // The leading space marks a live record. The text is exactly the 9 bytes of the record length,
    // and the append leaves out the terminating null.
    std::snprintf(row, sizeof row, " %8d", r + 1);
    dbf.append(row, 9);
  }
  dbf.push_back('\x1A');
  std::ofstream(base + ".dbf", std::ios::binary) << dbf;
  std::ofstream(base + ".prj")
      << "PROJCS[\"Japan_Zone_9\",GEOGCS[\"GCS_Tokyo\",DATUM[\"D_Tokyo\",SPHEROID[\"Bessel_1841\",6377397.155,"
         "299.1528128]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
         "PROJECTION[\"Transverse_Mercator\"],UNIT[\"Meter\",1.0]]";
  return base + ".shp";
}

// Both benchmarks share this file. They ask for it before their loops, so generating it is not
// timed. Without a folder nothing is written and the path is empty.
const std::string& CnvBenchSource() {
  static const std::string path = CnvBenchFolder().empty() ? std::string() : CnvBenchWriteSource();
  return path;
}

void BM_CnvFolderPlaneToJgd(benchmark::State& state) {
  const std::string& source = CnvBenchSource();
  if (source.empty()) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string out = CnvBenchFolder() + "out/";
  std::filesystem::create_directories(out);
  std::string summary;
  // Keeps only the latest message, which the check after the loop reads.
  vn::SetMessageBoxSink([&](const vn::MessageBoxRequest& r) {
    summary = r.text;
    return vn::IDOK;
  });
  vn::SetFileDialogHook([&](const vn::FileDialogRequest&, vn::FileDialogResult& result) {
    result.paths = {source};
    return vn::IDOK;
  });
  // Plays the user inside DoModal. The file dialog hook has to be in place first, to supply the
  // source path. Overwrite is ticked because each iteration writes the same names into the same
  // folder.
  vn::CDialog::SetModalHook([&](vn::CDialog& d) {
    d.ClickButton(CCnvFileDlg::IDC_ADD);
    d.SetDlgItemText(CCnvFileDlg::IDC_FOLDER, out);
    d.CheckDlgButton(CCnvFileDlg::IDC_OVERWRITE, true);
    d.ClickButton(CCnvFileDlg::IDC_CONVERT);
  });
  std::string folder;
  for (auto _ : state) {
    CCnvFileDlg dlg(nullptr, folder, CCnvFileDlg::MODE_SHP_PLANE);
    dlg.DoModal();
  }
  // The hooks hold references to locals of this function, so they must be gone before it returns.
  vn::CDialog::SetModalHook({});
  vn::SetFileDialogHook({});
  vn::SetMessageBoxSink({});
  // The output file alone could be left from an earlier iteration, so the last message must also
  // begin with '1'. An empty summary fails too, as find then returns npos.
  if (!std::filesystem::exists(out + "source.shp") || summary.find('1') != 0) {
    state.SkipWithError("the file was not converted");
    return;
  }
  state.counters["vertices"] = kCnvBenchRecords * kCnvBenchVertices;
}

void BM_Ogr2ogrTokyoToJgd2011Plane(benchmark::State& state) {
  const std::string& source = CnvBenchSource();
  if (source.empty() || std::system("ogr2ogr --version >/dev/null 2>&1") != 0) {
    state.SkipWithError("no ogr2ogr or no temporary folder");
    return;
  }
  const std::string target = CnvBenchFolder() + "ogr/";
  // The target comes before the source, as ogr2ogr expects, and -overwrite lets the later
  // iterations replace the first result. Compare by wall time: the child process's work is not in
  // this process's CPU time.
  const std::string cmd = "ogr2ogr -overwrite -s_srs EPSG:30169 -t_srs EPSG:6677 '" + target + "' '" + source +
                          "' >/dev/null 2>&1";
  for (auto _ : state) {
    if (std::system(cmd.c_str()) != 0) {
      state.SkipWithError("ogr2ogr failed");
      return;
    }
  }
}

}  // namespace

// A fixed count keeps the library from choosing its own number of these long runs.
BENCHMARK(BM_CnvFolderPlaneToJgd)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_Ogr2ogrTokyoToJgd2011Plane)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
  const int rc = RunBenchmarksWithQt(argc, argv);
  // Removed only after the run, since the benchmarks share the folder. If none of them asked for
  // it, this call creates it and removes it at once.
  if (!CnvBenchFolder().empty()) std::filesystem::remove_all(CnvBenchFolder());
  return rc;
}

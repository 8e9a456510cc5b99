// Work-file reader: any bytes are read into the document or refused, the document then writes a work file,
// and that file read and written again gives the same bytes (nothing the reader took is lost or changed on
// the way round).
//
// The work file lies in a folder of real layers it can name, so that each named layer is opened with the
// lines that follow it: "poly.shp" (polygons with a hole, in degrees, with ".shx", ".dbf", ".prj" and
// ".cpg"), "pts.shp" (points in plane zone 9 with a ".dbf" and no ".prj"), "utm.shp" (lines in UTM zone 54
// with ".dbf" and ".prj"), the ".gen" pair "a.gen" and "a.csv" (polygons) and "v.vnt" (points). Inputs of
// odd length are read in Web-Mercator display, the others in degrees.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <system_error>

#include "FuzzSupport.h"
#include "attributes/lists/AtrListDlg.h"
#include "document/PuxDoc.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "userlayer/Gen.h"
#include "platform/Sjis.h"
#include "util/Messages.h"
#include "view/OverlayViewHost.h"

namespace {

void WorkFileWriteFile(const std::string& path, const std::string& bytes) {
  vnfuzz::WriteScratch(path.c_str(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// A ".dbf" of one text column "NAME" (10 bytes) holding the given values.
std::string NameTable(const std::vector<std::string>& names) {
  std::vector<std::string> records;
  for (const std::string& n : names) records.push_back(" " + (n + std::string(10, ' ')).substr(0, 10));
  return dbftest::File({dbftest::Descriptor("NAME", 'C', 10)}, records, 11);
}

void WriteShapefileSet(const std::string& stem, const shptest::ShpBytes& shapes, const std::string& dbf,
                       const char* prj, const char* cpg) {
  WorkFileWriteFile(stem + ".shp", shapes.Shp());
  WorkFileWriteFile(stem + ".shx", shapes.Shx());
  WorkFileWriteFile(stem + ".dbf", dbf);
  if (prj) WorkFileWriteFile(stem + ".prj", prj);
  if (cpg) WorkFileWriteFile(stem + ".cpg", cpg);
}

// The layers beside the work file, written once per process into `folder` (below the scratch folder).
void WriteLayerFiles(const std::string& folder) {
  std::error_code ec;
  std::filesystem::create_directories(vnfuzz::ScratchFolder() + folder, ec);
  using shptest::Square;
  shptest::ShpBytes polygons(5);
  polygons.Shape({Square(139.70, 35.60, 0.02), Square(139.705, 35.605, 0.005, true)});
  polygons.Shape({Square(139.75, 35.65, 0.01)});
  WriteShapefileSet(folder + "poly", polygons, NameTable({"park", "block"}),
                    "GEOGCS[\"GCS_JGD_2011\",DATUM[\"D_JGD_2011\",SPHEROID[\"GRS_1980\",6378137.0,298.257222101]],"
                    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
                    "UTF-8");
  shptest::ShpBytes points(1);
  points.Point(-8000.0, -35000.0);
  points.Point(-7500.0, -34000.0);
  points.Null();
  WriteShapefileSet(folder + "pts", points, NameTable({"\x83\x41", "b", "null"}), nullptr, nullptr);
  shptest::ShpBytes lines(3);
  lines.Shape({shptest::Projected({{139.70, 35.60}, {139.72, 35.61}, {139.74, 35.60}}, 54, true)});
  WriteShapefileSet(folder + "utm", lines, NameTable({"road"}),
                    "PROJCS[\"JGD_2011_UTM_Zone_54N\",GEOGCS[\"GCS_JGD_2011\",DATUM[\"D_JGD_2011\",SPHEROID["
                    "\"GRS_1980\",6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
                    "0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",500000.0],"
                    "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",141.0],"
                    "PARAMETER[\"Scale_Factor\",0.9996],PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]",
                    nullptr);

  WorkFileWriteFile(folder + "a.gen",
            "1  1.39710000000000E+02  3.56100000000000E+01\r\n"
            " 1.39700000000000E+02  3.56000000000000E+01\r\n 1.39700000000000E+02  3.56200000000000E+01\r\n"
            " 1.39720000000000E+02  3.56200000000000E+01\r\n 1.39720000000000E+02  3.56000000000000E+01\r\n"
            " 1.39700000000000E+02  3.56000000000000E+01\r\nEND\r\n-99999\r\n"
            " 1.39705000000000E+02  3.56050000000000E+01\r\n 1.39710000000000E+02  3.56050000000000E+01\r\n"
            " 1.39710000000000E+02  3.56100000000000E+01\r\n 1.39705000000000E+02  3.56050000000000E+01\r\n"
            "END\r\n"
            "2  1.39755000000000E+02  3.56550000000000E+01\r\n"
            " 1.39750000000000E+02  3.56500000000000E+01\r\n 1.39750000000000E+02  3.56600000000000E+01\r\n"
            " 1.39760000000000E+02  3.56600000000000E+01\r\n 1.39750000000000E+02  3.56500000000000E+01\r\n"
            "END\r\nEND\r\n");
  WorkFileWriteFile(folder + "a.csv", std::string("UserID,タイトル,登録日,登録者,キーワード,内容,画像ファイル,リンクファイル,"
                                          "備考,更新日,表示色,塗り,境界線色,境界線,面積(m2),周長(m)\r\n"_sj) +
                                  "1,pond,,,,,,,,,123650,6,10526880,1,0,0\r\n2,field,,,,,,,,,33023,8,33023,1,0,0\r\n");
  const std::string pointsGen = vnfuzz::ScratchFolder() + folder + "p.gen";
  WorkFileWriteFile(folder + "p.gen",
            "1  1.39701000000000E+02  3.56010000000000E+01\r\n2  1.39702000000000E+02  3.56020000000000E+01\r\n"
            "END\r\n");
  Gen pointLayer;
  if (pointLayer.Read(pointsGen.c_str()) != FR_SUCCESS) __builtin_trap();
  if (pointLayer.WriteBinary((vnfuzz::ScratchFolder() + folder + "v.vnt").c_str()) != FR_SUCCESS) __builtin_trap();
  std::filesystem::remove(pointsGen, ec);
}

// The list-window lines of the input: whatever their fields, a window of any column count takes from
// them only widths of its own columns, an order that is a permutation of them, and a sort column it has;
// and what it takes is written back as it was read.
void CheckListWindowLines(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq);
    if (key != "AtrListWnd" && key != "CsvListWnd") continue;
    std::vector<std::string> fields;
    std::size_t f = eq + 1;
    for (;;) {
      const std::size_t comma = line.find(',', f);
      fields.push_back(line.substr(f, comma == std::string::npos ? std::string::npos : comma - f));
      if (comma == std::string::npos) break;
      f = comma + 1;
    }
    for (int columns = 0; columns <= 17; ++columns) {
      ListWindowLine parsed;
      if (!ParseListWindowLine(fields, columns, parsed)) continue;
      if (parsed.widths.size() > static_cast<std::size_t>(columns)) __builtin_trap();
      if (parsed.hasSort && (parsed.sortColumn < 0 || parsed.sortColumn >= columns)) __builtin_trap();
      if (!parsed.order.empty()) {
        if (parsed.order.size() != static_cast<std::size_t>(columns)) __builtin_trap();
        std::vector<char> seen(parsed.order.size(), 0);
        for (int o : parsed.order) {
          if (o < 0 || o >= columns || seen[static_cast<std::size_t>(o)]) __builtin_trap();
          seen[static_cast<std::size_t>(o)] = 1;
        }
      }
      for (int w : parsed.widths) {
        if (w < -1 || w > 4000) __builtin_trap();
      }
      if (parsed.widths.size() == static_cast<std::size_t>(columns) && parsed.hasSort && parsed.hasChecks &&
          parsed.order.size() == static_cast<std::size_t>(columns) &&
          std::find(parsed.widths.begin(), parsed.widths.end(), -1) == parsed.widths.end()) {
        std::vector<std::string> again;
        const std::string written = FormatListWindowLine(parsed);
        std::size_t p = 0;
        for (;;) {
          const std::size_t comma = written.find(',', p);
          again.push_back(written.substr(p, comma == std::string::npos ? std::string::npos : comma - p));
          if (comma == std::string::npos) break;
          p = comma + 1;
        }
        ListWindowLine back;
        if (!ParseListWindowLine(again, columns, back) || FormatListWindowLine(back) != written) __builtin_trap();
      }
    }
  }
}

// A map view of 800 x 600 pixels for the decoration windows, so that their lines are read and written by
// them (without one they are kept as read).
class WorkFileOverlayView : public OverlayViewHost {
 public:
  WorkFileOverlayView() { widget.resize(800, 600); }
  QWidget* OverlayParent() override { return &widget; }
  bool GetVisibleMapRect(MapRect& out) const override {
    out = MapRect{139.0, 35.0, 140.0, 36.0};
    return true;
  }
  bool MapToScreen(const FPOINT& p, POINT& out) const override {
    out = POINT{static_cast<int>((p.x - 139.0) * 800), static_cast<int>((36.0 - p.y) * 600)};
    return true;
  }
  void UpdateOverlayMapRects(int) override {}
  double MetresPerPixel() const override { return 1.6; }
  double GetScaleDenominator() const override { return 25000.0; }
  QWidget widget;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vnfuzz::Init();
  // One document for the whole run, never destroyed: its destructor writes the profile, which cannot run
  // once the text conversions are gone at exit.
  static CPuxDoc& doc = *new CPuxDoc();
  static WorkFileOverlayView& view = *new WorkFileOverlayView();
  if (GetOverlayViewHost() != &view) InstallOverlayViewHost(&view);
  static const std::string folder = [] {
    const std::string f = "workfile/";
    WriteLayerFiles(f);
    return vnfuzz::ScratchFolder() + f;
  }();
  // The display mode is fixed for a program run; a work file is read with every layer closed first.
  doc.Settings().mercator = size % 2 == 1;
  const std::string in = folder + "in.wrk";
  WorkFileWriteFile("workfile/in.wrk", std::string(reinterpret_cast<const char*>(data), size));
  CheckListWindowLines(std::string(reinterpret_cast<const char*>(data), size));
  const int read = doc.ReadWorkFile(in);
  // A file without a record (empty, or ended by 0x1A at once) or without a single work-file line is
  // refused; anything else is read.
  if (read == FR_NO_DATA || read == FR_UNSUPPORTED_FORMAT) return 0;
  if (read != FR_SUCCESS) __builtin_trap();
  const std::string first = folder + "first.wrk";
  const std::string second = folder + "second.wrk";
  if (doc.WriteWorkFile(first) != FR_SUCCESS) __builtin_trap();
  if (doc.ReadWorkFile(first) != FR_SUCCESS) __builtin_trap();
  if (doc.WriteWorkFile(second) != FR_SUCCESS) __builtin_trap();
  if (vnfuzz::ReadBytes(first) != vnfuzz::ReadBytes(second)) __builtin_trap();
  return 0;
}

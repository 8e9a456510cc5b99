// Makes the bundled sample: user layers of our own around Tokyo (named points, roads, blocks with ponds as
// holes, district names as annotations) with CP932 attribute texts, and the work file that opens them,
// written by the program's own writers. Run by scripts/make-sample; the output folder is its argument.
//
// Every name, position and shape comes from a fixed pseudo-random sequence, so a run makes the same data.
#include <QApplication>

#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/PuxDoc.h"
#include "util/windows/ProgressDlg.h"
#include "layer/LayerKind.h"
#include "layer/PuxData.h"
#include "platform/windows/MessageBox.h"
#include "platform/Sjis.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"

namespace {

// A small linear congruential sequence: the same numbers on every machine.
class SampleRandom {
 public:
  double Next() {
    m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
    return static_cast<double>(m_state >> 11) / static_cast<double>(1ULL << 53);
  }
  double Between(double lo, double hi) { return lo + (hi - lo) * Next(); }
  int Below(int n) { return static_cast<int>(Next() * n) % n; }

 private:
  unsigned long long m_state = 20240601ULL;
};

const char* const kPlaceHeads[] = {"北", "南", "東", "西", "中", "新", "本", "上", "下", "元", "若", "緑"};
const char* const kPlaceCores[] = {"町", "橋", "坂", "谷", "台", "原", "沢", "丘", "森", "浜", "宮", "池"};
const char* const kPlaceKinds[] = {"公園", "広場", "駅前", "交差点", "図書館", "小学校", "郵便局", "集会所"};
const char* const kRoadNames[] = {"桜通り", "欅通り", "銀杏通り", "柳通り", "楓通り", "椿通り"};

constexpr double kWest = 139.60;
constexpr double kEast = 139.90;
constexpr double kSouth = 35.60;
constexpr double kNorth = 35.80;

const char* const kGenHeader = "UserID,タイトル,登録日,登録者,キーワード,内容,画像ファイル,リンクファイル,備考,更新日,";

// The date of every record, in the form the program writes for a new feature.
const char* const kDate = "2024-06-01";

// One CSV row: the UserID, the nine texts (title, date, author, keyword, content, the update date; the
// rest empty) and the style columns, in UTF-8.
std::string CsvRow(int id, const std::string& title, const std::string& keyword, const std::string& content,
                   const std::string& styles) {
  return std::to_string(id) + "," + title + "," + kDate + ",サンプル," + keyword + "," + content + ",,,," + kDate +
         "," + styles + "\r\n";
}

void WriteText(const std::filesystem::path& path, const std::string& utf8, bool sjis) {
  std::ofstream out(path, std::ios::binary);
  out << (sjis ? vn::Utf8ToSjis(utf8) : utf8);
}

std::string Coord(double x, double y) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.6f %.6f\r\n", x, y);
  return buf;
}

void MakePoints(const std::filesystem::path& folder, SampleRandom& rnd) {
  std::string gen;
  std::string csv = std::string(kGenHeader) + "表示色,記号\r\n";
  const unsigned colors[] = {0x0000FF, 0x00A000, 0xFF0000, 0x0080FF};
  for (int id = 1; id <= 240; ++id) {
    const double x = rnd.Between(kWest, kEast);
    const double y = rnd.Between(kSouth, kNorth);
    char head[64];
    std::snprintf(head, sizeof head, "%10d ", id);
    gen += head + Coord(x, y);
    const std::string kind = kPlaceKinds[rnd.Below(8)];
    const std::string name = std::string(kPlaceHeads[rnd.Below(12)]) + kPlaceCores[rnd.Below(12)] + kind;
    const int style = rnd.Below(4);
    csv += CsvRow(id, name, kind, "地点 " + std::to_string(id),
                  std::to_string(colors[style]) + "," + std::to_string(style + 1));
  }
  gen += "END\r\n";
  WriteText(folder / "地点.gen", gen, false);
  WriteText(folder / "地点.csv", csv, true);
}

void MakeRoads(const std::filesystem::path& folder, SampleRandom& rnd) {
  std::string gen;
  std::string csv = std::string(kGenHeader) + "表示色,線種\r\n";
  for (int id = 1; id <= 30; ++id) {
    gen += std::to_string(id) + "\r\n";
    double x = rnd.Between(kWest, kEast);
    double y = rnd.Between(kSouth, kNorth);
    const double heading = rnd.Between(0.0, 6.283);
    const int vertices = 4 + rnd.Below(8);
    for (int v = 0; v < vertices; ++v) {
      gen += Coord(x, y);
      const double turn = heading + rnd.Between(-0.5, 0.5);
      x += 0.008 * std::cos(turn);
      y += 0.006 * std::sin(turn);
    }
    gen += "END\r\n";
    const std::string name = std::string(kRoadNames[rnd.Below(6)]) + " " + std::to_string(id) + "号線";
    csv += CsvRow(id, name, "道路", "延長の目安 " + std::to_string(vertices) + " 区間",
                  id % 5 == 0 ? "255,2" : "8421504,1");
  }
  gen += "END\r\n";
  WriteText(folder / "道路.gen", gen, false);
  WriteText(folder / "道路.csv", csv, true);
}

// A closed ring around (cx, cy), counter-clockwise when `outer`, else clockwise.
std::string Ring(double cx, double cy, double rx, double ry, int corners, bool outer, SampleRandom& rnd) {
  std::string ring;
  std::vector<std::pair<double, double>> pts;
  for (int i = 0; i < corners; ++i) {
    const double a = 6.283185307 * i / corners;
    const double f = rnd.Between(0.85, 1.15);
    pts.emplace_back(cx + rx * f * std::cos(a), cy + ry * f * std::sin(a));
  }
  if (!outer) std::reverse(pts.begin(), pts.end());
  for (const auto& p : pts) ring += Coord(p.first, p.second);
  ring += Coord(pts.front().first, pts.front().second);
  return ring;
}

void MakeBlocks(const std::filesystem::path& folder, SampleRandom& rnd) {
  std::string gen;
  std::string csv = std::string(kGenHeader) + "表示色,塗り,境界線色,境界線\r\n";
  for (int id = 1; id <= 24; ++id) {
    const double cx = rnd.Between(kWest + 0.02, kEast - 0.02);
    const double cy = rnd.Between(kSouth + 0.02, kNorth - 0.02);
    const double rx = rnd.Between(0.004, 0.010);
    const double ry = rnd.Between(0.003, 0.008);
    char head[96];
    std::snprintf(head, sizeof head, "%d %.6f %.6f\r\n", id, cx, cy);
    gen += head + Ring(cx, cy, rx, ry, 6 + rnd.Below(5), true, rnd) + "END\r\n";
    // Every fourth block holds a pond, a hole of its own.
    const bool pond = id % 4 == 1;
    if (pond) gen += "-99999\r\n" + Ring(cx, cy, rx * 0.35, ry * 0.35, 6, false, rnd) + "END\r\n";
    const std::string name = std::string(kPlaceHeads[rnd.Below(12)]) + kPlaceCores[rnd.Below(12)] +
                             (pond ? "池のある緑地" : "街区");
    csv += CsvRow(id, name, pond ? "緑地" : "街区", pond ? "池を囲む緑地" : "住宅と商店の街区",
                  pond ? "8454016,6,32768,1" : "12632256,6,10526880,1");
  }
  gen += "END\r\n";
  WriteText(folder / "区画.gen", gen, false);
  WriteText(folder / "区画.csv", csv, true);
}

// District names as annotations, written as a binary user layer (annotations have no text form).
bool MakeAnnotations(const std::string& path, SampleRandom& rnd) {
  Gen layer;
  layer.SetGeomType(GEOM_TEXT);
  layer.SetCoordSystem(COORD_LATLON);
  layer.SetCoordUnit(UNIT_DEGREE);
  layer.SetDatum(DATUM_JGD2011);
  constexpr int kCount = 20;
  for (int i = 0; i < kCount; ++i) {
    GENTXT* t = layer.Texts().Append();
    if (!t) return false;
    t->x = rnd.Between(kWest + 0.01, kEast - 0.01);
    t->y = rnd.Between(kSouth + 0.01, kNorth - 0.01);
    t->textColor = i % 2 ? 0x800000 : 0x404040;
    t->backColor = 0xFFFFFF;
    t->backMode = 1;
    t->fontHeight = -16;
    t->fontWeight = 700;
    t->angle = i % 5 == 0 ? 300 : 0;
    t->hAlign = 1;
    t->vAlign = 1;
    std::snprintf(t->faceName, sizeof t->faceName, "%s", vn::Utf8ToSjis("ＭＳ Ｐゴシック").c_str());
  }
  layer.AppendAttributeRecords(kCount);
  for (int i = 1; i <= kCount; ++i) {
    const std::string name = std::string(kPlaceHeads[rnd.Below(12)]) + kPlaceCores[rnd.Below(12)] + "地区";
    GENATR& attr = *layer.Attributes()[static_cast<std::size_t>(i)];
    attr.texts[0] = vn::Utf8ToSjis(name);
    // A fixed date, not the day of the run, so that every run makes the same file.
    attr.texts[1] = kDate;
    attr.texts[2] = vn::Utf8ToSjis("サンプル");
    attr.texts[8] = kDate;
  }
  return layer.WriteBinary(path.c_str()) == FR_SUCCESS;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample <samples folder>\n");
    return 2;
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  vn::InstallWindowMessageBoxes();
  vn::InstallWaitWindows();
  std::setlocale(LC_NUMERIC, "C");
  // A message box here is a fault of the data: it is printed and the run fails.
  bool failed = false;
  vn::SetMessageBoxSink([&failed](const vn::MessageBoxRequest& r) {
    std::fprintf(stderr, "%s\n", vn::SjisToUtf8(r.text).c_str());
    failed = true;
    return vn::DefaultMessageBoxAnswer(r.type);
  });

  const std::filesystem::path root = argv[1];
  const std::filesystem::path data = root / "data";
  std::filesystem::create_directories(data);
  SampleRandom rnd;
  MakePoints(data, rnd);
  MakeRoads(data, rnd);
  MakeBlocks(data, rnd);

  // The layers are read and written again by the program, so the files are in its own form, then shown
  // with labels and grouped, and the work file names them.
  const std::string folder = vn::Utf8ToSjis(data.string()) + "/";
  CPuxDoc doc;
  const auto open = [&](const char* name) {
    return doc.OpenUserLayerFiles({folder + vn::Utf8ToSjis(name)}) ? doc.UserLayers().back() : nullptr;
  };
  PuxData* blocks = open("区画.gen");
  PuxData* roads = open("道路.gen");
  if (!blocks || !roads) return 1;
  // Members are named top first, as the layer tree shows them.
  doc.SetUserLayerGroup(nullptr, vn::Utf8ToSjis("街区と道路").c_str(), {roads, blocks}, LK_GROUP_USER);
  PuxData* points = open("地点.gen");
  if (!points || !MakeAnnotations(folder + vn::Utf8ToSjis("注記.vnt"), rnd)) return 1;
  PuxData* notes = open("注記.vnt");
  if (!notes) return 1;
  for (PuxData* layer : {blocks, roads, points}) {
    if (layer->Write() != FR_SUCCESS) return 1;
  }
  for (PuxData* layer : {blocks, roads, points, notes}) {
    VectorDispInfo disp = layer->GetDisplaySettings();
    switch (layer->GetGeomType()) {
      case GEOM_POINT:
        disp.elementFlags[VDI_POINT] |= VDF_LABEL;
        disp.pointLabelItem = 1;
        disp.labelScaleLimit = 1;
        disp.labelMinScaleDenom = 60000;
        break;
      case GEOM_LINE:
        disp.elementFlags[VDI_LINE] |= VDF_LABEL;
        disp.lineLabelItem = 1;
        break;
      case GEOM_POLYGON:
        disp.elementFlags[VDI_POLYGON] |= VDF_LABEL;
        disp.polygonLabelItem = 1;
        break;
      default:
        break;
    }
    layer->SetDisplaySettings(disp);
  }
  roads->SetSnapFlags(3);
  doc.SetEditLayer(points);
  const std::string work = vn::Utf8ToSjis((root / "sample.wrk").string());
  if (doc.WriteWorkFile(work) != FR_SUCCESS) return 1;
  std::printf("%s\n", (root / "sample.wrk").c_str());
  return failed ? 1 : 0;
}

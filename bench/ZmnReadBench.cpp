// Reading a cadastral map XML of 200,000 parcels, generated once into a temporary folder, into the
// handler's tables, against bare expat passes over the same file: expat alone with no handlers (the
// floor), and our SAX driver with a do-nothing handler. The reader should stay within three times the
// bare expat pass.
//
//   bench_ZmnReadBench --write-xml <path>   only writes the generated file
#include <benchmark/benchmark.h>
#include <expat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "BenchQtMain.h"
#include "formats/zmn/Zmn.h"
#include "platform/windows/MessageBox.h"
#include "util/text/Sax.h"

namespace {

// Parcels in a grid of kZmnColumns by kZmnRows cells of ten metres.
constexpr int kZmnColumns = 400;
// Keep this a multiple of 25 and the columns a multiple of 40: the sheet loop steps by those
// sizes, and its last sheets would otherwise reach past the grid.
constexpr int kZmnRows = 500;
constexpr int kParcels = kZmnColumns * kZmnRows;

// Writes the document piece by piece: every grid node a point and a boundary point, every cell edge a
// curve and a boundary line, the edges a parcel runs against their direction as reversed orientable
// curves, each cell a surface of four edges and a parcel with its eleven texts, every hundredth node a
// control point, the grid's border as provisional administrative lines, and one sheet per 1,000 parcels.
class ZmnDocumentWriter {
 public:
  // The file stays the caller's to close. Text is added only while the buffer is below kFlush, and
  // Printf adds at most 2047 bytes, so the spare 4096 avoids a reallocation.
  explicit ZmnDocumentWriter(FILE* f) : m_file(f) { m_buf.reserve(kFlush + 4096); }

  // Geometry goes out before the features that refer to it by id, and points before curves before
  // surfaces, so references point backwards in the file. The result is false if a write failed
  // anywhere on the way.
  bool Write() {
    Put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<地図 xmlns=\"http://example.org/cadastral\" "
        "xmlns:zmn=\"http://example.org/cadastral/zmn\">\n<version>1.0</version>\n<地図名>ベンチ地図</地図名>\n"
        "<市区町村コード>13101</市区町村コード>\n<市区町村名>千代田区</市区町村名>\n<座標系>公共座標9系</座標系>\n"
        "<空間属性>\n");
    // The bounds are inclusive because 400 by 500 cells have 401 by 501 corners, 200,901 points in
    // all.
    for (int j = 0; j <= kZmnRows; ++j) {
      for (int i = 0; i <= kZmnColumns; ++i) {
        // X carries the northing and Y the easting, so the row j feeds X and the column i feeds Y.
        Printf("<zmn:GM_Point id=\"P%d\"><zmn:GM_Point.position><zmn:DirectPosition><zmn:X>%.3f</zmn:X>"
               "<zmn:Y>%.3f</zmn:Y></zmn:DirectPosition></zmn:GM_Point.position></zmn:GM_Point>\n",
               Node(i, j), Northing(j), Easting(i));
      }
    }
    for (int j = 0; j <= kZmnRows; ++j) {
      for (int i = 0; i < kZmnColumns; ++i) Curve('H', HEdge(i, j), Node(i, j), Node(i + 1, j));
    }
    for (int j = 0; j < kZmnRows; ++j) {
      for (int i = 0; i <= kZmnColumns; ++i) Curve('V', VEdge(i, j), Node(i, j), Node(i, j + 1));
    }
    for (int j = 0; j <= kZmnRows; ++j) {
      for (int i = 0; i < kZmnColumns; ++i) Reversed('H', HEdge(i, j));
    }
    for (int j = 0; j < kZmnRows; ++j) {
      for (int i = 0; i <= kZmnColumns; ++i) Reversed('V', VEdge(i, j));
    }
    for (int j = 0; j < kZmnRows; ++j) {
      for (int i = 0; i < kZmnColumns; ++i) {
        Printf("<zmn:GM_Surface id=\"S%d\"><zmn:GM_Surface.patch><zmn:GM_Polygon><zmn:GM_Polygon.boundary>"
               "<zmn:GM_SurfaceBoundary><zmn:GM_SurfaceBoundary.exterior><zmn:GM_Ring>",
               Cell(i, j));
        // The ring runs south, east, north, west, counter-clockwise. Curves point east or north,
        // so the last two sides need their reversed twins: cell (0, 0) uses H0, V1, RH400 and RV0,
        // which visit nodes 0, 1, 402, 401 and 0 again.
        Printf("<zmn:GM_CompositeCurve.generator idref=\"H%d\"/><zmn:GM_CompositeCurve.generator idref=\"V%d\"/>"
               "<zmn:GM_CompositeCurve.generator idref=\"RH%d\"/><zmn:GM_CompositeCurve.generator idref=\"RV%d\"/>",
               HEdge(i, j), VEdge(i + 1, j), HEdge(i, j + 1), VEdge(i, j));
        Put("</zmn:GM_Ring></zmn:GM_SurfaceBoundary.exterior></zmn:GM_SurfaceBoundary></zmn:GM_Polygon.boundary>"
            "</zmn:GM_Polygon></zmn:GM_Surface.patch></zmn:GM_Surface>\n");
      }
    }
    Put("</空間属性>\n<主題属性>\n");
    for (int n = 0; n < (kZmnRows + 1) * (kZmnColumns + 1); n += 100) {
      Printf("<基準点 id=\"K%d\"><名称>T%d</名称><基準点種別>多角点</基準点種別><埋標区分>金属標</埋標区分>"
             "<形状 idref=\"P%d\"/></基準点>\n",
             n, n, n);
    }
    for (int j = 0; j < kZmnRows; ++j) {
      for (int i = 0; i < kZmnColumns; ++i) {
        // Row and column both enter the lot number, so it is unique in the grid. Cell i = 150, j =
        // 2 becomes F950 with codes 002 and 150, 2丁目, lot 3-151 and surface S950.
        Printf("<筆 id=\"F%d\"><大字コード>%03d</大字コード><丁目コード>%03d</丁目コード><小字コード>0000</小字コード>"
               "<予備コード>00</予備コード><大字名>大手町</大字名><丁目名>%d丁目</丁目名><地番>%d-%d</地番>"
               "<精度区分>甲二</精度区分><座標値種別>測量成果</座標値種別><筆界未定構成筆>0</筆界未定構成筆>"
               "<形状 idref=\"S%d\"/></筆>\n",
               Cell(i, j), j % 1000, i % 1000, i / 100 + 1, j + 1, i + 1, Cell(i, j));
      }
    }
    for (int n = 0; n < (kZmnRows + 1) * (kZmnColumns + 1); ++n) {
      Printf("<筆界点 id=\"B%d\"><点番名>%d</点番名><境界標種別>コンクリート杭</境界標種別><形状 idref=\"P%d\"/>"
             "</筆界点>\n",
             n, n, n);
    }
    // HEdge and VEdge number their edges without gaps from 0, so a plain count reaches each edge:
    // 200,400 horizontal and 200,500 vertical ones.
    for (int e = 0; e < (kZmnRows + 1) * kZmnColumns; ++e) Line("筆界線", 'H', e);
    for (int e = 0; e < kZmnRows * (kZmnColumns + 1); ++e) Line("筆界線", 'V', e);
    // Rows 0 and kZmnRows are the south and north borders. Their edges already went out as 筆界線
    // above, so the border is present under both element names.
    for (int i = 0; i < kZmnColumns; ++i) {
      Line("仮行政界線", 'H', HEdge(i, 0));
      Line("仮行政界線", 'H', HEdge(i, kZmnRows));
    }
    for (int j = 0; j < kZmnRows; ++j) {
      Line("仮行政界線", 'V', VEdge(0, j));
      Line("仮行政界線", 'V', VEdge(kZmnColumns, j));
    }
    Put("</主題属性>\n");
    // Sheets of 40 by 25 cells.
    for (int j = 0; j < kZmnRows; j += 25) {
      // Ten sheets across and twenty up give 200 sheets, numbered 1-1 to 20-10 with the row first.
      for (int i = 0; i < kZmnColumns; i += 40) {
        Printf("<図郭><地図番号>%d-%d</地図番号><縮尺分母>500</縮尺分母><地図種類>法14条第1項地図</地図種類>"
               "<地図分類>地図に準ずる図面</地図分類><地図材質>ポリエステル・フィルム</地図材質>",
               j / 25 + 1, i / 40 + 1);
        Corner("左下座標", i, j);
        Corner("左上座標", i, j + 25);
        Corner("右下座標", i + 40, j);
        Corner("右上座標", i + 40, j + 25);
        // One date is complete and the other has only a year, so the reader meets both forms on
        // every sheet.
        Put("<地図作成年月日><年>平成20</年><月>3</月><日>31</日></地図作成年月日>"
            "<備付地図年月日><年>平成21</年></備付地図年月日></図郭>\n");
      }
    }
    Put("</地図>\n");
    return Flush();
  }

 private:
  static constexpr std::size_t kFlush = std::size_t(8) << 20;

  // Nodes and vertical edges have 401 to a row, horizontal edges and cells 400, so the strides
  // must not be mixed up. The numbers of different kinds overlap, and only the letter prefixed to
  // each id keeps them apart.
  static int Node(int i, int j) { return j * (kZmnColumns + 1) + i; }
  static int HEdge(int i, int j) { return j * kZmnColumns + i; }
  static int VEdge(int i, int j) { return j * (kZmnColumns + 1) + i; }
  static int Cell(int i, int j) { return j * kZmnColumns + i; }
  // The steps of 10.125 and 9.875 have exact binary values and three decimals, so the %.3f output
  // loses nothing.
  static double Easting(int i) { return -20000.0 + i * 10.125; }
  static double Northing(int j) { return -35000.0 + j * 9.875; }

  // A curve holds references to its two end nodes instead of coordinates, so the reader has to
  // look up the points to get its shape.
  void Curve(char kind, int edge, int from, int to) {
    Printf("<zmn:GM_Curve id=\"%c%d\"><zmn:GM_Curve.segment><zmn:GM_LineString><zmn:GM_LineString.controlPoint>"
           "<zmn:GM_PointArray><zmn:GM_PointArray.column><zmn:GM_Position.indirect>"
           "<zmn:GM_PointRef.point idref=\"P%d\"/></zmn:GM_Position.indirect></zmn:GM_PointArray.column>"
           "<zmn:GM_PointArray.column><zmn:GM_Position.indirect><zmn:GM_PointRef.point idref=\"P%d\"/>"
           "</zmn:GM_Position.indirect></zmn:GM_PointArray.column></zmn:GM_PointArray>"
           "</zmn:GM_LineString.controlPoint></zmn:GM_LineString></zmn:GM_Curve.segment></zmn:GM_Curve>\n",
           kind, edge, from, to);
  }

  // The id is the base curve's with R in front, as in RH400 for H400; the orientation "-" tells
  // the reader to run that curve backwards.
  void Reversed(char kind, int edge) {
    Printf("<zmn:GM_OrientableCurve id=\"R%c%d\"><zmn:GM_OrientablePrimitive.orientation>-"
           "</zmn:GM_OrientablePrimitive.orientation><zmn:GM_OrientablePrimitive.primitive idref=\"%c%d\"/>"
           "</zmn:GM_OrientableCurve>\n",
           kind, edge, kind, edge);
  }

  void Line(const char* element, char kind, int edge) {
    Printf("<%s id=\"L%c%d\"><線種別>筆界線</線種別><形状 idref=\"%c%d\"/></%s>\n", element, kind, edge, kind, edge,
           element);
  }

  void Corner(const char* element, int i, int j) {
    Printf("<%s><zmn:X>%.3f</zmn:X><zmn:Y>%.3f</zmn:Y></%s>", element, Northing(j), Easting(i), element);
  }

  template <class... Args>
  void Printf(const char* format, Args... args) {
    char line[2048];
    const int n = std::snprintf(line, sizeof line, format, args...);
    // snprintf returns the length the full text would have had, so it is capped at the 2047 bytes
    // actually stored. A longer record would be cut and leave broken XML; keep each call below
    // that size.
    if (n > 0) m_buf.append(line, static_cast<std::size_t>(std::min<int>(n, sizeof line - 1)));
    if (m_buf.size() >= kFlush) Flush();
  }

  void Put(const char* text) {
    m_buf += text;
    if (m_buf.size() >= kFlush) Flush();
  }

  // A failure stays recorded in m_ok, which is why Printf and Put can ignore the result. The
  // buffer is emptied even then, so it does not grow while the rest of the document is generated.
  bool Flush() {
    if (!m_buf.empty() && std::fwrite(m_buf.data(), 1, m_buf.size(), m_file) != m_buf.size()) m_ok = false;
    m_buf.clear();
    return m_ok;
  }

  FILE* m_file;
  std::string m_buf;
  bool m_ok = true;
};

bool ZmnWriteFile(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = ZmnDocumentWriter(f).Write();
  // fclose comes first so that the file is closed even after a failed write. It also writes out
  // what stdio still buffers, so its own failure counts.
  return std::fclose(f) == 0 && ok;
}

// The generated file, removed at exit.
const std::string& ZmnBenchFile() {
  static const std::string path = [] {
    std::string folder = (std::filesystem::temp_directory_path() / "vnbench-zmn-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so folder holds the real name afterwards.
    if (!mkdtemp(folder.data())) std::abort();
    const std::string p = folder + "/13101-0000-1.xml";
    if (!ZmnWriteFile(p)) std::abort();
    // The exit handler can capture nothing, hence a static copy of the name. It is constructed
    // before the handler is registered, so it is destroyed only after the handler has run.
    static const std::string made = folder;
    std::atexit([] { std::filesystem::remove_all(made); });
    return p;
  }();
  return path;
}

std::int64_t ZmnFileBytes() { return static_cast<std::int64_t>(std::filesystem::file_size(ZmnBenchFile())); }

void BM_ZmnRead(benchmark::State& state) {
  // Fetched before the loop, so that generating the file on first use stays out of the timing.
  const std::string& path = ZmnBenchFile();
  // Answers message boxes with their default, so that none waits for a user during the run.
  vn::SetMessageBoxSink([](const vn::MessageBoxRequest& r) { return vn::DefaultMessageBoxAnswer(r.type); });
  for (auto _ : state) {
    ZmnHandler handler(path.c_str(), false);
    std::string error;
    // A read counts only with all 200,000 parcels and no warnings; a fast but incomplete one is
    // reported as an error.
    if (!handler.ParseFile(path.c_str(), error) || handler.Parcels().size() != kParcels ||
        !handler.Warnings().empty()) {
      state.SkipWithError("read failed");
      break;
    }
    benchmark::DoNotOptimize(handler.Parcels().data());
  }
  state.SetItemsProcessed(state.iterations() * kParcels);
  state.SetBytesProcessed(state.iterations() * ZmnFileBytes());
}
BENCHMARK(BM_ZmnRead)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Expat with namespaces on, as our driver runs it, and no handlers at all.
void BM_ZmnBareExpat(benchmark::State& state) {
  const std::string& path = ZmnBenchFile();
  std::vector<char> piece(std::size_t(1) << 20);
  for (auto _ : state) {
    FILE* f = std::fopen(path.c_str(), "rb");
    XML_Parser parser = XML_ParserCreateNS(nullptr, '\x01');
    bool ok = f && parser;
    while (ok) {
      const std::size_t n = std::fread(piece.data(), 1, piece.size(), f);
      // The empty read at the end of the file is passed on as the final piece, which makes expat
      // check that the document is complete before the loop ends.
      ok = XML_Parse(parser, piece.data(), static_cast<int>(n), n == 0) == XML_STATUS_OK;
      if (n == 0) break;
    }
    if (parser) XML_ParserFree(parser);
    if (f) std::fclose(f);
    if (!ok) {
      state.SkipWithError("expat failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kParcels);
  state.SetBytesProcessed(state.iterations() * ZmnFileBytes());
}
BENCHMARK(BM_ZmnBareExpat)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// Our SAX driver with the do-nothing handler: names split, attributes listed, text joined.
void BM_ZmnSaxDriverOnly(benchmark::State& state) {
  const std::string& path = ZmnBenchFile();
  for (auto _ : state) {
    SAXContentHandlerImpl content;
    SAXErrorHandlerImpl errors;
    // The gap to BM_ZmnBareExpat is the driver's own cost, and the gap to BM_ZmnRead is that of
    // filling the tables.
    if (!SaxParseFile(path.c_str(), content, errors)) {
      state.SkipWithError("parse failed");
      break;
    }
  }
  state.SetItemsProcessed(state.iterations() * kParcels);
  state.SetBytesProcessed(state.iterations() * ZmnFileBytes());
}
BENCHMARK(BM_ZmnSaxDriverOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  // Handled before the benchmark setup, so writing the file runs no benchmark; the exit status is
  // 0 only if the whole file was written.
  if (argc == 3 && std::strcmp(argv[1], "--write-xml") == 0) return ZmnWriteFile(argv[2]) ? 0 : 1;
  return RunBenchmarksWithQt(argc, argv);
}

/*
 * Tests turning elevation XML into grids of 16-bit heights, from one tuple up to files merged in a
 * set. Most tests fill an XmlDoc, let DemXml print it, and pass the text to ReadDemXmlText, or
 * write it to a temporary folder for GsiDem::LoadFiles with ReadDemXml as the reader. The tuple
 * tests call DemHandler directly. Expected values use -9999 for water and -10000 for cells without
 * data; heights in tenths of a metre may wrap below zero.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "elevation/DemXmlReader.h"
#include "elevation/GsiDem.h"

using vntest::ScopedMessageBoxes;
using vntest::Sj;
using vntest::TempDir;

namespace {

// The defaults describe a valid 2 by 2 grid, so a test changes only the fields it is about. The
// high field holds the last column and row index, not the size: "1 1" means two columns and two
// rows, matching the four tuples. Corners are written latitude first.
struct XmlDoc {
  std::string type = "5mメッシュ（標高）";
  std::string mesh = "53394611";
  std::string lower = "35.6 139.7";
  std::string upper = "35.6083333 139.7125";
  std::string high = "1 1";
  std::string tuples = "地表面,1.0\n地表面,2.0\n地表面,3.0\n地表面,4.0\n";
  std::string start = "0 0";
};

// A document in the form the agency's files have (UTF-8, namespaced elements).
std::string DemXml(const XmlDoc& d) {
  // Field text is pasted in without escaping, and the low corner is fixed at "0 0", so the size of
  // the grid depends on the high field alone.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<Dataset xmlns:gml=\"http://www.opengis.net/gml/3.2\">\n"
         "<DEM gml:id=\"DEM001\"><fid>x</fid><type>" + d.type + "</type><mesh>" + d.mesh + "</mesh>\n"
         "<coverage gml:id=\"DEM001-3\"><gml:boundedBy><gml:Envelope srsName=\"fguuid:jgd2011.bl\">"
         "<gml:lowerCorner>" + d.lower + "</gml:lowerCorner><gml:upperCorner>" + d.upper + "</gml:upperCorner>"
         "</gml:Envelope></gml:boundedBy>\n"
         "<gml:gridDomain><gml:Grid dimension=\"2\" gml:id=\"DEM001-4\"><gml:limits><gml:GridEnvelope>"
         "<gml:low>0 0</gml:low><gml:high>" + d.high + "</gml:high></gml:GridEnvelope></gml:limits>"
         "<gml:axisLabels>x y</gml:axisLabels></gml:Grid></gml:gridDomain>\n"
         "<gml:rangeSet><gml:DataBlock><gml:rangeParameters><gml:QuantityList uom=\"DEM構成点\"/></gml:rangeParameters>"
         "<gml:tupleList>\n" + d.tuples + "</gml:tupleList></gml:DataBlock></gml:rangeSet>\n"
         "<gml:coverageFunction><gml:GridFunction><gml:sequenceRule order=\"+x-y\">Linear</gml:sequenceRule>"
         "<gml:startPoint>" + d.start + "</gml:startPoint></gml:GridFunction></gml:coverageFunction>\n"
         "</coverage></DEM></Dataset>\n";
}

std::vector<int> Cells(const DemGrid& g) { return {g.heights.begin(), g.heights.end()}; }

}  // namespace

TEST(DemXmlReader, TupleTypesAndValues) {
  struct Case {
    const char* token;
    bool decimetre;
    int expect;
  } const cases[] = {
      {"海水面,12.5", false, -9999},      {"内水面,-3.0", true, -9999},
      {"データなし,-9999.", false, -10000}, {"地表面,-9999.", false, -10000},
      {"地表面,-9999.", true, -10000},     {"地表面,3776.12", true, -27775},
      {"地表面,3776.12", false, 3776},     {"地表面,12.5", false, 13},
      {"地表面,-12.5", false, -13},        {"表層面,0.04", true, 0},
      {"地表面,1.25,extra", true, 13},     {"地表面", false, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DemHandler::TupleHeight(c.token, c.decimetre), c.expect) << c.token << " " << c.decimetre;
  }
  // 3776.12 m is 37761 tenths, above the 16-bit limit of 32767, so it is held as 37761 - 65536 =
  // -27775. UnwrapTenths must give back 37761.
  EXPECT_EQ(dem::UnwrapTenths(DemHandler::TupleHeight("地表面,3776.12", true)), 37761);
}

TEST(DemXmlReader, GridsOfWholeFiles) {
  struct Case {
    const char* what;
    XmlDoc doc;
    int kind;
    std::vector<int> expect;
  };
  // A high field of "9 2" makes 10 columns and 3 rows. The start point is column then row, so "3
  // 1" puts the first height in cell 1 * 10 + 3 = 13.
  XmlDoc start31;
  start31.type = "10mメッシュ（標高）";
  start31.high = "9 2";
  start31.start = "3 1";
  start31.tuples = "地表面,1\n地表面,2\n";
  XmlDoc beyond = start31;
  // Row 7 would begin at cell 70 of 30, so both heights fall outside and the read still succeeds.
  beyond.start = "0 7";
  XmlDoc wide = start31;
  wide.start = "12 0";
  XmlDoc overlong;
  // Six heights for four cells, parted by spaces, a tab and both kinds of line end, so this also
  // checks that any of these separates tuples.
  overlong.tuples = "地表面,1 地表面,2\t地表面,3\r\n地表面,4 地表面,5 地表面,6";
  XmlDoc tenM;
  tenM.type = "10mメッシュ（標高）";
  tenM.tuples = "地表面,3776.12\n海水面,0\nデータなし,-9999.\n地表面,-9999.\n";
  XmlDoc fiveM = tenM;
  fiveM.type = "5mメッシュ（標高）";
  XmlDoc oneM = tenM;
  oneM.type = "1mメッシュ（標高）";
  std::vector<int> start31Cells(30, -10000);
  start31Cells[13] = 1;
  start31Cells[14] = 2;
  std::vector<int> wideCells(30, -10000);
  wideCells[12] = 1;
  wideCells[13] = 2;
  const Case cases[] = {
      {"start point 3 1 over 10 columns: 13 cells without data first", start31, 2, start31Cells},
      {"a start point beyond the grid leaves it without data", beyond, 2, std::vector<int>(30, -10000)},
      {"a start column beyond the row goes on in the next", wide, 2, wideCells},
      {"heights beyond the grid are dropped", overlong, 1, {10, 20, 30, 40}},
      {"10 m heights in metres", tenM, 2, {3776, -9999, -10000, -10000}},
      {"5 m heights in tenths, wrapped", fiveM, 1, {-27775, -9999, -10000, -10000}},
      {"1 m heights in tenths, wrapped", oneM, 13, {-27775, -9999, -10000, -10000}},
  };
  for (const Case& c : cases) {
    ScopedMessageBoxes boxes;
    // A new grid for each case keeps cells of the previous document from hiding a failure.
    DemGrid g;
    ASSERT_EQ(ReadDemXmlText(DemXml(c.doc), "/d/fg-gml-x.xml", c.kind, g), FR_SUCCESS) << c.what;
    EXPECT_EQ(Cells(g), c.expect) << c.what;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
  }

  // The name is the file's base name in capitals without its extension, while the path stays as
  // given. The extent has longitude as x, so the "35.6 139.7" of the file comes out as 139.7,
  // 35.6.
  DemGrid g;
  ASSERT_EQ(ReadDemXmlText(DemXml(start31), "/data/fg-gml-5339.xml", 2, g), FR_SUCCESS);
  EXPECT_EQ(g.name, "FG-GML-5339");
  EXPECT_EQ(g.path, "/data/fg-gml-5339.xml");
  EXPECT_EQ(g.meshCode, 53394611);
  EXPECT_EQ(g.columns, 10);
  EXPECT_EQ(g.rows, 3);
  EXPECT_EQ(g.extent, (MapRect{139.7, 35.6, 139.7125, 35.6083333}));
}

// Two outcomes are kept apart: FR_NO_DATA for a readable document that holds no grid, and 0 for
// one that cannot be parsed or held. Metadata is the one case here that must show no message.
TEST(DemXmlReader, FilesThatGiveNoGrid) {
  XmlDoc noTuples;
  noTuples.tuples = "";
  XmlDoc noSize;
  // A last index of -1 gives zero columns and zero rows.
  noSize.high = "-1 -1";
  XmlDoc huge;
  // 100000 by 100000 is 10,000,000,000 cells, more than a 32-bit count can hold.
  huge.high = "99999 99999";
  const std::string metadata =
      "<?xml version=\"1.0\"?><gmd:MD_Metadata xmlns:gmd=\"http://www.isotc211.org/2005/gmd\">"
      "<gmd:fileIdentifier/></gmd:MD_Metadata>";
  struct Case {
    const char* what;
    std::string xml;
    int result;
    const char* message;  // start of the only message, none when null
  } const cases[] = {
      {"metadata quietly", metadata, FR_NO_DATA, nullptr},
      {"no heights", DemXml(noTuples), FR_NO_DATA, "/d/a.xml\nVeldeNoka"},
      {"no grid size", DemXml(noSize), FR_NO_DATA, "/d/a.xml\nVeldeNoka"},
      {"a grid that cannot be held", DemXml(huge), 0, "/d/a.xml\nメモリ"},
      {"not XML", "<Dataset><DEM>", 0, "/d/a.xml を開けませんでした。"},
  };
  for (const Case& c : cases) {
    ScopedMessageBoxes boxes;
    DemGrid g;
    EXPECT_EQ(ReadDemXmlText(c.xml, "/d/a.xml", 2, g), c.result) << c.what;
    if (!c.message) {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.what;
    } else {
      ASSERT_EQ(boxes.Boxes().size(), 1u) << c.what;
      // Searching backwards from position 0 can match only at the start, so this tests a prefix
      // and leaves the rest of the message free.
      EXPECT_EQ(boxes.Boxes()[0].text.rfind(Sj(c.message), 0), 0u) << c.what << ": " << boxes.Boxes()[0].text;
    }
  }
}

TEST(DemXmlReader, TuplesCutBetweenPiecesOfText) {
  const std::string text = "\n地表面,12.5\n海水面,3\n地表面,-9999.\n地表面,7\n";
  // The cut moves by bytes, so it also falls inside a multi-byte character, a number or a line
  // end. Both ends of the range are included, which makes one of the two pieces empty.
  for (std::size_t cut = 0; cut <= text.size(); ++cut) {
    DemHandler h;
    SAXAttributes none;
    h.startElement("", "Dataset", "Dataset", none);
    h.startElement("", "DEM", "DEM", none);
    h.startElement("", "coverage", "coverage", none);
    h.startElement("", "rangeSet", "gml:rangeSet", none);
    h.startElement("", "tupleList", "gml:tupleList", none);
    // The handler has to carry an unfinished tuple from one call to the next; reading each piece
    // by itself would split "12.5" into two wrong values.
    h.characters(std::string_view(text).substr(0, cut));
    h.characters(std::string_view(text).substr(cut));
    h.endElement("", "tupleList", "gml:tupleList");
    EXPECT_EQ(std::vector<int>(h.Heights().begin(), h.Heights().end()), (std::vector<int>{13, -9999, -10000, 7}))
        << "cut at " << cut;
  }
}

TEST(DemXmlReader, LoadingFilesThroughTheSet) {
  TempDir dir;
  XmlDoc plain;
  const std::string a = dir.Write("one/A.xml", DemXml(plain));
  // Names are compared in capitals, so A.xml and a.XML count as the same file even in different
  // folders.
  const std::string a2 = dir.Write("two/a.XML", DemXml(plain));
  XmlDoc empty;
  empty.tuples = "";
  const std::string none = dir.Write("one/N.xml", DemXml(empty));
  XmlDoc other;
  other.mesh = "53394612";
  other.lower = "35.6 139.7125";
  other.upper = "35.6083333 139.725";
  const std::string c = dir.Write("one/C.xml", DemXml(other));

  ScopedMessageBoxes boxes;
  GsiDem dem(2);
  // Of the four files only the first and the last add a mesh, hence 2.
  EXPECT_EQ(dem.LoadFiles({a, a2, none, c}, true, ReadDemXml), 2)
      << "the same base name from another folder adds nothing; a file without heights does not stop the batch";
  ASSERT_EQ(dem.GetMeshes().size(), 2u);
  EXPECT_EQ(dem.GetMeshes().front()->GetPath(), a);
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "the file without heights is named";
  EXPECT_EQ(dem.LoadFiles({dir.Path() + "one/missing.xml", c}, true, ReadDemXml), 0)
      << "a file that cannot be read ends the batch";
}

// The three files share one mesh code and differ in how many cells lack data. Each keeps its own
// heights and takes others only where it has none.
TEST(DemXmlReader, FiveMetreFilesOfOneMeshBecomeOne) {
  TempDir dir;
  XmlDoc a, b, c;
  a.tuples = "データなし,-9999.\nデータなし,-9999.\nデータなし,-9999.\n地表面,1.0\n";
  b.tuples = "データなし,-9999.\nデータなし,-9999.\n地表面,2.0\n地表面,2.0\n";
  c.tuples = "地表面,3.0\n地表面,3.0\n地表面,3.0\n地表面,3.0\n";
  const std::string pc = dir.Write("C.xml", DemXml(c));
  const std::string pa = dir.Write("A.xml", DemXml(a));
  const std::string pb = dir.Write("B.xml", DemXml(b));
  GsiDem dem(1);
  EXPECT_EQ(dem.LoadFiles({pc, pa, pb}, true, ReadDemXml), 3);
  ASSERT_EQ(dem.GetMeshes().size(), 1u);
  const GsiDemMesh& m = *dem.GetMeshes().front();
  EXPECT_EQ(m.GetName(), "A");
  // B filled from C is 30, 30, 20, 20, and A, which has only its last cell, then becomes 30, 30,
  // 20, 10. Filling A straight from C would leave 30 in the third cell, so the order of merging
  // matters.
  EXPECT_EQ(std::vector<int>(m.Heights().begin(), m.Heights().end()), (std::vector<int>{30, 30, 20, 10}))
      << "B filled from C, then A from B";
  ASSERT_EQ(dem.GetMergedSources().size(), 2u);
  EXPECT_EQ(dem.GetMergedSources()[0].path, pc);
  EXPECT_EQ(dem.GetMergedSources()[1].path, pb);
}

// The stored height is the wrapped value, and a lookup must undo the wrap and divide by ten:
// -27775 becomes 37761 and then 3776.1. The second decimal of 3776.12 is already lost when the
// file is read.
TEST(DemXmlReader, FujiInFiveMetresReadsBackAsMetres) {
  TempDir dir;
  XmlDoc d;
  d.tuples = "地表面,3776.12\n地表面,3776.12\n地表面,3776.12\n地表面,3776.12\n";
  GsiDem dem(1);
  ASSERT_EQ(dem.LoadFiles({dir.Write("F.xml", DemXml(d))}, true, ReadDemXml), 1);
  EXPECT_EQ(dem.GetMeshes().front()->Heights()[0], -27775);
  double metres = 0.0;
  ASSERT_TRUE(dem.GetElevationAt(139.705, 35.604, metres, false));
  EXPECT_DOUBLE_EQ(metres, 3776.1);
}

// CSV coordinate lists imported as point, line and polygon user layers through the kind prompt and the
// column mapping dialog.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/GenLayerFactory.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/imports/ImportCsvDlg.h"
#include "gui/shapefile/FileXyDlg.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace {

// The answers the prompts and the mapping dialog are given.
struct CsvAnswers {
  // The identifier comes from the latitude/longitude prompt, but Answer() checks it in the plane
  // prompt as well.
  int kindButton = CFileBlCsvDlg::IDC_POINT;
  bool zoneFromName = false;
  std::vector<int> map;  // 1-based field numbers per item, 0 none
  bool skipFirst = true;
  // Lets a test show that an import stopped before the mapping dialog opened.
  int mappingDialogs = 0;
};

// The hook captures this, so the object must stay where it was built. As the last member it is set
// up after the answers it reads and removed before they are destroyed. Tests change the answers
// after construction, which works because they are read only when a dialog opens.
struct CsvImportDoc {
  DocFixture f;
  ScopedGuiCoordUi coordUi;
  GenLayerFactory factory;
  CsvAnswers answers;
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook{[this](vn::CDialog& d) { Answer(d); }};
  CsvImportDoc() { f.doc.SetUserLayerFactory(&factory); }

  // Tells the dialogs apart by type: a kind prompt gets the chosen button, the mapping dialog gets
  // the column numbers. Any other dialog is cancelled, so an unexpected one cannot pass as
  // confirmed.
  void Answer(vn::CDialog& d) {
    if (dynamic_cast<CFileBlCsvDlg*>(&d) || dynamic_cast<CFileXyCsvDlg*>(&d)) {
      d.CheckDlgButton(answers.kindButton, true);
      // Only the plane prompt has this box, as only plane coordinates need a zone.
      if (dynamic_cast<CFileXyCsvDlg*>(&d)) d.CheckDlgButton(CFileXyCsvDlg::IDC_FROM_NAME, answers.zoneFromName);
      d.PressOK();
    } else if (auto* map = dynamic_cast<CImportCsvDlg*>(&d)) {
      ++answers.mappingDialogs;
      // Only the items listed in the answer are overwritten; the rest keep what the dialog set
      // itself. The answer must not have more items than m_map.
      for (std::size_t i = 0; i < answers.map.size(); ++i) map->m_map[i] = answers.map[i];
      map->CheckDlgButton(CImportCsvDlg::IDC_SKIP_FIRST, answers.skipFirst);
      map->PressOK();
    } else {
      d.PressCancel();
    }
  }

  // Gives the user layer added last, or null if there is none or it is not a Gen, so callers check
  // it before use.
  const Gen* Layer() {
    return f.doc.UserLayers().empty() ? nullptr : dynamic_cast<const Gen*>(f.doc.UserLayers().back());
  }
};

// Point map: title from field 1, latitude 2, longitude 3.
const std::vector<int> kCsvPointMap = {0, 2, 3, 1};

}  // namespace

// Every row must end with the same two points, A and B, whatever else the text holds. Records that
// cannot be read are left out and counted in one warning; they must not become points at 0, 0.
TEST(DocImportCsv, PointsSkipTheHeaderAndRecordsWithoutReadableCoordinates) {
  const std::string header = "name,lat,lon\n";
  const std::string data = "A,35.6,139.7\nB,35.7,139.8\n";
  // For the rows that spell A's latitude in an unusual way and then need only the ordinary B.
  const std::string second = "B,35.7,139.8\n";
  // The count is of records, not cells. In the third row C has an empty latitude, D a word and E
  // no third field, which makes 3. A line of blanks is dropped uncounted, while ",," is a record
  // without coordinates and counts as 1. A kept header counts as 1 because "lat" is no number.
  const struct {
    const char* name;
    std::string text;
    bool skipFirst;
    int unreadable;  // records told in the warning
  } cases[] = {
      {"header skipped", header + data, true, 0},
      {"header kept is no point", header + data, false, 1},
      {"empty and word coordinates", header + "C,,139.9\n" + data + "D,abc,139.9\nE,35.1\n", true, 3},
      {"blank line dropped, line of commas kept", header + data + "\n  \n,,\n", true, 1},
      // A cell is readable exactly when strtod reads all of it but blanks.
      {"near-numbers strtod stops inside", header + data + "C,35.6e,1\nD,1e+,1\nE,.,1\nF,-,1\nG,35 6,1\nH,e5,1\n",
       true, 6},
      {"hexadecimal", header + "A,0x10,139.7\n" + second, true, 0},
      {"blanks, sign, bare fraction and exponent", header + "A, +.5e1\t,139.7\n" + second, true, 0},
      {"trailing point", header + "A,35.,139.7\n" + second, true, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path = dir.Write("p.csv", c.text);
    CsvImportDoc d;
    d.answers.map = kCsvPointMap;
    d.answers.skipFirst = c.skipFirst;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_TRUE(d.f.doc.ImportCsvLatLon({path}));
    const Gen* gen = d.Layer();
    ASSERT_NE(gen, nullptr);
    ASSERT_EQ(gen->GetPointCount(), 2);
    // The layer is named after the CSV in the same folder: p.csv becomes import_p.gen.
    EXPECT_EQ(gen->GetPathName(), dir.Path() + "import_p.gen");
    for (int i = 0; i < 2; ++i) {
      // Points and attributes are counted from 1, hence the i + 1.
      EXPECT_NE(gen->Points()[i + 1].x, 0.0) << "nothing at 0, 0";
      EXPECT_EQ(gen->Attributes()[static_cast<std::size_t>(i) + 1]->texts[0], i == 0 ? "A" : "B");
    }
    // Only B is compared exactly, because A's latitude differs between rows: 0x10 reads as 16 and
    // +.5e1 as 5. Latitude goes to y and longitude to x.
    EXPECT_DOUBLE_EQ(gen->Points()[2].y, 35.7);
    EXPECT_DOUBLE_EQ(gen->Points()[2].x, 139.8);
    if (c.unreadable == 0) {
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      EXPECT_EQ(boxes.OnlyText(),
                path + "\n座標を読み取れないレコードが "_sj + std::to_string(c.unreadable) + " 件あり、読み込みませんでした。"_sj);
    }
  }
}

// A CSV saved as UTF-8 reads as its characters, not as mojibake; a CP932 one as before.
TEST(DocImportCsv, Utf8AndCp932FilesGiveTheSameTexts) {
  const std::string utf8 = "名前,緯度,経度\n東京駅,35.68,139.76\n";
  // The same text comes as plain UTF-8, as UTF-8 with a byte order mark and as CP932. The default
  // skipFirst drops the header, which leaves one record.
  for (const std::string& bytes : {utf8, "\xEF\xBB\xBF" + utf8, vn::Utf8ToSjis(utf8)}) {
    SCOPED_TRACE(bytes);
    vntest::TempDir dir;
    const std::string path = dir.Write("u.csv", bytes);
    CsvImportDoc d;
    d.answers.map = kCsvPointMap;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_TRUE(d.f.doc.ImportCsvLatLon({path}));
    const Gen* gen = d.Layer();
    ASSERT_NE(gen, nullptr);
    ASSERT_EQ(gen->GetPointCount(), 1);
    // One expected text for the three encodings: the layer's texts do not depend on how the file
    // was saved.
    EXPECT_EQ(gen->Attributes()[1]->texts[0], "東京駅"_sj);
    EXPECT_DOUBLE_EQ(gen->Points()[1].y, 35.68);
  }
}

// The first record spans two lines of the file, so splitting at line feeds before looking at
// quotes would break it. The line feed inside the quotes comes back as a carriage return and line
// feed, and a doubled quote as a single one.
TEST(DocImportCsv, QuotedCommaAndLineBreakStayOneField) {
  vntest::TempDir dir;
  const std::string path = dir.Write("q.csv", "\"a,b\nc\",35.6,139.7\n\"say \"\"hi\"\"\",35.7,139.8\n");
  CsvImportDoc d;
  d.answers.map = kCsvPointMap;
  d.answers.skipFirst = false;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(d.f.doc.ImportCsvLatLon({path}));
  const Gen* gen = d.Layer();
  ASSERT_NE(gen, nullptr);
  ASSERT_EQ(gen->GetPointCount(), 2);
  EXPECT_EQ(gen->Attributes()[1]->texts[0], "a,b\r\nc");
  EXPECT_EQ(gen->Attributes()[2]->texts[0], "say \"hi\"");
}

// The four records become the vertices of one feature. A polygon is held as a line plus a polygon
// entry, so its line count is 1 too, and its ring has 5 vertices.
TEST(DocImportCsv, LineAndPolygonAreOneFeaturePerFile) {
  const std::string text = "35.0,139.0\n35.0,139.1\n35.1,139.1\n35.1,139.0\n";
  const struct {
    int button;
    int lines;
    int polygons;
    std::size_t vertices;
  } cases[] = {
      {CFileBlCsvDlg::IDC_LINE, 1, 0, 4},
      {CFileBlCsvDlg::IDC_AREA, 1, 1, 5},  // closed by repeating the first point
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.button);
    vntest::TempDir dir;
    const std::string path = dir.Write("l.csv", text);
    CsvImportDoc d;
    d.answers.kindButton = c.button;
    // For lines and areas the coordinates are the first two items, whereas the point map has them
    // at the second and third.
    d.answers.map = {1, 2};
    d.answers.skipFirst = false;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_TRUE(d.f.doc.ImportCsvLatLon({path}));
    const Gen* gen = d.Layer();
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->GetLineCount(), c.lines);
    EXPECT_EQ(gen->GetPolygonCount(), c.polygons);
    ASSERT_EQ(gen->Lines().Count(), 1);
    EXPECT_EQ(gen->Lines()[1].points.size(), c.vertices);
    EXPECT_TRUE(boxes.Boxes().empty());
  }
}

TEST(DocImportCsv, PlaneZoneFromTheFileName) {
  const struct {
    const char* file;
    bool fromName;
    double lat, lon;  // the origin of the zone used
  } cases[] = {
      {"09_points.csv", true, 36.0, 139.0 + 50.0 / 60.0},
      {"points.csv", true, 33.0, 129.5},
      {"09_points.csv", false, 33.0, 129.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.fromName ? " from name" : " chosen"));
    vntest::TempDir dir;
    // Plane coordinates 0, 0 are the origin of their zone, so the resulting latitude and longitude
    // tell which zone was used.
    const std::string path = dir.Write(c.file, "0,0\n");
    CsvImportDoc d;
    d.answers.zoneFromName = c.fromName;
    // Item 0 stays unassigned, and the two coordinates come from fields 1 and 2.
    d.answers.map = {0, 1, 2};
    d.answers.skipFirst = false;
    vntest::ScopedMessageBoxes boxes;
    // Zone 1 is the chosen one. It gives way only when the box is checked and the name begins with
    // digits: 09_points.csv then uses zone 9, with its origin at 36 degrees north and 139 degrees
    // 50 minutes east.
    EXPECT_TRUE(d.f.doc.ImportCsvPlane({path}, 1));
    const Gen* gen = d.Layer();
    ASSERT_NE(gen, nullptr);
    ASSERT_EQ(gen->GetPointCount(), 1);
    EXPECT_NEAR(gen->Points()[1].y, c.lat, 1e-6);
    EXPECT_NEAR(gen->Points()[1].x, c.lon, 1e-6);
  }
}

// The map takes field 1 as latitude, and 139.5 is beyond the 90 degrees a latitude can reach. The
// whole file is refused with one message, not record by record with the unreadable warning, and no
// layer is left behind.
TEST(DocImportCsv, SwappedLatitudeAndLongitudeAreRefused) {
  vntest::TempDir dir;
  const std::string path = dir.Write("s.csv", "139.5,35.6\n139.6,35.7\n");
  CsvImportDoc d;
  d.answers.map = {0, 1, 2};
  d.answers.skipFirst = false;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(d.f.doc.ImportCsvLatLon({path}));
  EXPECT_EQ(boxes.OnlyText(), "\"" + path + "\" の読み込みを中止しました。\n\nこのファイルの座標形式は、経緯度ではありません。"_sj);
  EXPECT_TRUE(d.f.doc.UserLayers().empty());
}

TEST(DocImportCsv, EmptyFileAndCancelledPromptImportNothing) {
  vntest::TempDir dir;
  const std::string empty = dir.Write("e.csv", "");
  CsvImportDoc d;
  d.answers.map = kCsvPointMap;
  {
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(d.f.doc.ImportCsvLatLon({empty}));
    EXPECT_EQ(boxes.OnlyText(), empty + " にはデータがありません。"_sj);
  }
  // The empty file is refused before its columns are asked for.
  EXPECT_EQ(d.answers.mappingDialogs, 0);
  // Takes over from the hook inside d for the rest of the test, so the kind prompt is cancelled
  // instead of answered.
  vntest::ScopedModalHook cancel([](vn::CDialog& dlg) { dlg.PressCancel(); });
  const std::string full = dir.Write("f.csv", "A,35.6,139.7\n");
  EXPECT_FALSE(d.f.doc.ImportCsvLatLon({full}));
  // Covers both attempts: neither the empty file nor the cancelled prompt may leave a layer.
  EXPECT_TRUE(d.f.doc.UserLayers().empty());
}

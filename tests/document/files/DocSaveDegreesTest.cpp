// A user layer shown in Web Mercator is saved in the degrees it was read in: converting to metres and back
// would change the last digit of many coordinates (latitudes near the equator and in the far north most).
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "TestSupport.h"
#include "geodesy/WebMercator.h"
#include "userlayer/Gen.h"

namespace {

// Latitudes whose Web-Mercator metres convert back to another 15-digit number.
constexpr const char* kLineGen =
    "1\r\n"
    " -1.64844007019000E+02  6.27113145647000E+01\r\n"
    " 1.34501228351000E+02  7.32664988174000E+00\r\n"
    " 9.51000228885000E+00  8.45654993515000E-02\r\n"
    " 1.18049103532000E+02  7.77050431067000E-01\r\n"
    "END\r\n"
    "2\r\n"
    " 9.85150225071000E+01 -3.73754482338000E-01\r\n"
    " 1.30927534905000E+02 -9.37911039902000E-01\r\n"
    " -4.67649958038000E+01 -8.14618142977000E-01\r\n"
    " 1.22684153506000E+02 -4.15628290227000E+00\r\n"
    "END\r\n"
    "END\r\n";
constexpr const char* kPointGen =
    "1  1.34501228351000E+02  7.32664988174000E+00\r\n"
    "2  9.51000228885000E+00  8.45654993515000E-02\r\n"
    "3  1.30927534905000E+02 -9.37911039902000E-01\r\n"
    "END\r\n";
constexpr const char* kPolygonGen =
    "1  1.30800000000000E+02 -9.00000000000000E-01\r\n"
    " 1.30700000000000E+02 -9.37911039902000E-01\r\n"
    " 1.30700000000000E+02 -8.14618142977000E-01\r\n"
    " 1.30927534905000E+02 -8.14618142977000E-01\r\n"
    " 1.30927534905000E+02 -9.37911039902000E-01\r\n"
    " 1.30700000000000E+02 -9.37911039902000E-01\r\n"
    "END\r\n"
    "END\r\n";

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The file as the program itself writes it: read and written once.
std::string WriteCanonical(const vntest::TempDir& dir, const std::string& name, const char* text) {
  const std::string raw = dir.Write("raw-" + name, text);
  vntest::ScopedMessageBoxes boxes;  // the raw file has no ".csv"; the answer goes on reading
  Gen g;
  EXPECT_EQ(g.Read(raw.c_str()), FR_SUCCESS);
  const std::string path = dir.Path() + name;
  EXPECT_EQ(g.Write(path.c_str()), FR_SUCCESS);
  return path;
}

// Opens the file in a document of the given display and saves it under `target` (the filter chooses
// ".gen" or ".vnt").
void OpenAndSaveAs(const std::string& path, bool mercator, const std::string& target, int filter) {
  DocFixture f;
  f.doc.Settings().mercator = mercator;
  ASSERT_TRUE(f.doc.OpenUserLayerFiles({path}));
  PuxData* layer = f.doc.UserLayers().back();
  ASSERT_EQ(layer->GetCoordSystem(), mercator ? COORD_MERCATOR : COORD_LATLON);
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({target}, filter);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(f.doc.SaveLayerAs(layer), CPuxDoc::SAVE_DONE);
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace

TEST(DocSaveDegrees, UnchangedLayersSaveTheBytesTheyWereReadFrom) {
  struct Case {
    const char* name;
    const char* text;
  };
  const Case cases[] = {{"lines.gen", kLineGen}, {"points.gen", kPointGen}, {"polygons.gen", kPolygonGen}};
  for (const Case& c : cases) {
    vntest::TempDir dir;
    const std::string path = WriteCanonical(dir, c.name, c.text);
    const std::string stem = path.substr(0, path.size() - 4);
    OpenAndSaveAs(path, true, dir.Path() + "saved", 1);
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "saved.gen"), vntest::ReadFileBytes(path)) << c.name;
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "saved.csv"), vntest::ReadFileBytes(stem + ".csv")) << c.name;
    // The binary form holds the numbers themselves: the same as saved from a display in degrees.
    OpenAndSaveAs(path, true, dir.Path() + "mercator", 2);
    OpenAndSaveAs(path, false, dir.Path() + "degrees", 2);
    EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "mercator.vnt"), vntest::ReadFileBytes(dir.Path() + "degrees.vnt"))
        << c.name;
  }
}

// Only what was moved elsewhere or added is converted from Web Mercator: a vertex inserted into a line and a
// vertex moved leave every other vertex, of their lines too, as it was read, a vertex snapped onto another
// takes that one's degrees, and nodes stay on their line ends.
TEST(DocSaveDegrees, EditedLinesConvertOnlyTheirChangedVertices) {
  vntest::TempDir dir;
  const std::string path = WriteCanonical(dir, "lines.gen", kLineGen);
  DocFixture f;
  f.doc.Settings().mercator = true;
  ASSERT_TRUE(f.doc.OpenUserLayerFiles({path}));
  auto* gen = static_cast<Gen*>(f.doc.UserLayers().back());
  GenVertices& first = gen->Lines()[1].points;
  GenVertices& second = gen->Lines()[2].points;
  second[2] = first[2];
  MapPoint inserted;
  LonLatToMercatorXY(135.0, 7.5, inserted.x, inserted.y);
  first.insert(first.begin() + 2, inserted);
  LonLatToMercatorXY(98.6, -0.4, second[0].x, second[0].y);
  gen->RecomputeBoxes();
  gen->BuildNodes();
  gen->SetModifiedCount(1);
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({dir.Path() + "saved"}, 1);
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(f.doc.SaveLayerAs(gen), CPuxDoc::SAVE_DONE);

  const std::vector<std::string> read = Lines(vntest::ReadFileBytes(path));
  const std::vector<std::string> saved = Lines(vntest::ReadFileBytes(dir.Path() + "saved.gen"));
  ASSERT_EQ(saved.size(), read.size() + 1);
  // Counted from 0: line 0 is the record's number, line 3 the inserted vertex. Of the file read, line 7 is
  // the moved vertex and line 9 the one snapped onto line 3.
  for (std::size_t i = 0, k = 0; i < saved.size(); ++i) {
    if (i == 3) continue;
    if (k == 9) {
      EXPECT_EQ(saved[i], read[3]) << "the snapped vertex";
    } else if (k != 7) {
      EXPECT_EQ(saved[i], read[k]) << "line " << i;
    }
    ++k;
  }
  double x = 0.0, y = 0.0;
  ASSERT_EQ(std::sscanf(saved[3].c_str(), "%lf %lf", &x, &y), 2) << saved[3];
  EXPECT_NEAR(x, 135.0, 1e-9);
  EXPECT_NEAR(y, 7.5, 1e-9);
  ASSERT_EQ(std::sscanf(saved[8].c_str(), "%lf %lf", &x, &y), 2) << saved[8];
  EXPECT_NEAR(x, 98.6, 1e-9);
  EXPECT_NEAR(y, -0.4, 1e-9);

  ASSERT_GT(gen->Nodes().Count(), 0);
  for (int i = 1; i <= gen->Nodes().Count(); ++i) {
    const GENNODE& node = gen->Nodes()[i];
    const std::int32_t ref = node.lines.front();
    const GenVertices& pts = gen->Lines()[ref < 0 ? -ref : ref].points;
    const MapPoint& end = ref > 0 ? pts.front() : pts.back();
    EXPECT_EQ(node.x, end.x) << "node " << i;
    EXPECT_EQ(node.y, end.y) << "node " << i;
  }
}

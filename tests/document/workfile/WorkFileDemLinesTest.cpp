// Elevation kinds in the work file: an open kind writes its files and display lines in its place in the
// raster drawing order.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "document/workfile/WorkFileKept.h"
#include "elevation/GsiDem.h"
#include "layer/LayerKind.h"
#include "platform/windows/MessageBox.h"
#include "styling/DemTintStyle.h"

namespace {

// Gives dem a mesh 0.02 wide and 0.015 high and hands over its ownership. Only the extent and the
// path are set, no heights, which is enough for a test of the lines a set writes. With wests of
// 139.0, 139.02 and 139.04 the meshes lie side by side.
void AddDemMesh(GsiDem& dem, const std::string& path, double west) {
  auto mesh = std::make_unique<GsiDemMesh>();
  mesh->SetExtent({west, 35.0, west + 0.02, 35.015});
  mesh->SetPath(path);
  dem.AddMesh(std::move(mesh));
}

// Reduces the lines that begin with prefix to their keys, in their order, so a test can compare
// which lines were written without their values. A line holding the legend values gets a mark:
// Dem5Disp2=...,2,10,20,210,320,0,... becomes "Dem5Disp2 legend".
std::vector<std::string> LinesWithKeyPrefix(const std::vector<std::string>& lines, const std::string& prefix) {
  std::vector<std::string> out;
  for (const std::string& l : lines) {
    if (l.rfind(prefix, 0) == 0) out.push_back(l.substr(0, l.find('=')) + (l.find(",2,10,20,210,320,") ==
                                                                          std::string::npos ? "" : " legend"));
  }
  return out;
}

}  // namespace

TEST(WorkFileDemLines, OpenKindsWriteTheirFilesAndDisplayLines) {
  vntest::TempDir dir;
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  GsiDem* five = doc.GetDemHandler(LK_DEM_NUM5);
  GsiDem* half = doc.GetDemHandler(LK_DEM_LASER);
  ASSERT_NE(five, nullptr);
  ASSERT_NE(half, nullptr);
  AddDemMesh(*five, dir.Path() + "a.txt", 139.0);
  AddDemMesh(*five, dir.Path() + "b.txt", 139.02);
  // The path decides the key: this mesh goes out as a VneFile line, though it belongs to the same
  // kind as the two text files.
  AddDemMesh(*five, dir.Path() + "cache/c.vne", 139.04);
  // The set's own tint fields are fed back, so only the values after them change; 2,10,20,210,320
  // is the run LinesWithKeyPrefix looks for.
  five->ParseDisp2Line(five->GetTint().PrintFields() + ",2,10,20,210,320,0,0,0,0,0");
  AddDemMesh(*half, dir.Path() + "d.txt", 139.0);
  doc.AddRasterKindToDrawOrder(LK_DEM_NUM5);
  doc.AddRasterKindToDrawOrder(LK_DEM_LASER);
  // A kind without meshes writes nothing.
  doc.AddRasterKindToDrawOrder(LK_DEM_ASTER);

  // The kind of several files is offered to be kept as one cache first; declined, the files are written.
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);
  const std::vector<std::string> lines = workfiles::WrittenLines(doc, dir.Path() + "map.wrk");
  // The laser kind has one mesh and the ASTER kind none, so neither asks; the text must begin with
  // the caption of the first set.
  ASSERT_EQ(boxes.Boxes().size(), 1u) << "one question, for the kind of several files";
  EXPECT_EQ(boxes.Boxes()[0].text.rfind(five->GetCaption(five->GetType()), 0), 0u);
  EXPECT_TRUE(workfiles::HasLine(lines, "Dem5File=a.txt"));
  EXPECT_TRUE(workfiles::HasLine(lines, "Dem5File=b.txt"));
  EXPECT_TRUE(workfiles::HasLine(lines, "VneFile=cache\\c.vne"));
  EXPECT_TRUE(workfiles::HasLine(lines, "Dem50cmFile=d.txt"));
  EXPECT_TRUE(workfiles::HasLine(lines, "Dem50cmType=0"));
  // The prefix Dem leaves out VneFile, so the three meshes of the first kind show as two Dem5File
  // entries. The list also fixes the order, the kinds as they were added and files before display
  // lines, and that the second kind, given no legend, carries no mark.
  EXPECT_EQ(LinesWithKeyPrefix(lines, "Dem"),
            (std::vector<std::string>{"Dem5File", "Dem5File", "Dem5Disp2 legend", "Dem50cmFile", "Dem50cmDisp2",
                                      "Dem50cmDisp4", "Dem50cmType"}));
  EXPECT_TRUE(LinesWithKeyPrefix(lines, "DemAster").empty());
}

namespace {

// A 5 m laser text grid of 400 x 300 heights of `metres`, as the plane-grid sheet `name` names it.
std::string WriteLaserSheet(vntest::TempDir& dir, const std::string& name, int metres) {
  std::string laser;
  char value[16];
  // Heights of four digits give fields of five characters, a space and the number; the callers
  // keep to such heights, so the columns of the sheet stay equally wide.
  std::snprintf(value, sizeof value, " %d", metres);
  for (int row = 1; row <= 300; ++row) {
    char head[16];
    // %4d pads the row number with spaces, so each head is ten characters long. With 400 fields of
    // five characters a row holds 2010 characters before its line end.
    std::snprintf(head, sizeof head, "LEM001%4d", row);
    laser += head;
    for (int j = 0; j < 400; ++j) laser += value;
    laser += "\r\n";
  }
  return dir.Write(name, laser);
}

// The display line of a set with its tint opacity changed, the legend closed.
std::string Disp2WithOpacity(const GsiDem& dem, int alpha) {
  // Works on a copy, so the set passed in keeps its own opacity and can serve for several lines.
  DemTintStyle tint = dem.GetTint();
  tint.alpha = alpha;
  return tint.PrintFields() + ",0,0,0,0,0";
}

}  // namespace

// Elevation files opened by hand are written into the work file and come back from it.
TEST(WorkFileDemLines, OpenedFilesStayInTheWorkFile) {
  vntest::TempDir dir;
  WriteLaserSheet(dir, "09ld123.lem", 1500);
  WriteLaserSheet(dir, "09ld124.lem", 1500);
  const std::string work = dir.Path() + "map.wrk";
  {
    // This document lives only inside the block; the one below starts empty, so its meshes can
    // come from nowhere but the work file.
    workfiles::WorkDoc w;
    w.doc.CreateDataManagers(nullptr, nullptr);
    vntest::ScopedMessageBoxes boxes;
    w.doc.OpenDemFiles({dir.Path() + "09ld123.lem", dir.Path() + "09ld124.lem"}, LK_DEM_NUM5);
    ASSERT_EQ(w.doc.GetDemHandler(LK_DEM_NUM5)->GetMeshes().size(), 2u);
    // Queued for the question that writing a kind of two files raises; No keeps them as separate
    // Dem5File lines.
    boxes.Answer(vn::IDNO);
    ASSERT_EQ(w.doc.WriteWorkFile(work), FR_SUCCESS);
  }
  workfiles::WorkDoc w;
  w.doc.CreateDataManagers(nullptr, nullptr);
  EXPECT_TRUE(workfiles::OpenWorkFileReporting(w.doc, work).empty());
  EXPECT_EQ(w.doc.GetDemHandler(LK_DEM_NUM5)->GetMeshes().size(), 2u);
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDNO);
  const std::vector<std::string> again = workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk");
  EXPECT_TRUE(workfiles::HasLine(again, "Dem5File=09ld123.lem"));
  EXPECT_TRUE(workfiles::HasLine(again, "Dem5File=09ld124.lem"));
  // The display line belongs to the kind: two files still give one.
  EXPECT_EQ(workfiles::CountPrefix(again, "Dem5Disp2="), 1);
}

TEST(WorkFileDemLines, AWorkFileOpensItsElevationFilesBeforeTheirDisplayLine) {
  vntest::TempDir dir;
  WriteLaserSheet(dir, "dem/09ld123.lem", 1500);
  WriteLaserSheet(dir, "dem/09ld124.lem", 1200);
  GsiDem plain(5);
  // The two paths differ in their separator, a backslash and a slash, and both have to open. The
  // opacity 77 in the display line is the value looked for after reading.
  const std::string work = dir.Write("w.wrk", workfiles::WorkText({
                                                  "Dem5File=dem\\09ld123.lem",
                                                  "Dem5File=dem/09ld124.lem",
                                                  "Dem5Disp2=" + Disp2WithOpacity(plain, 77),
                                              }));
  workfiles::WorkDoc w;
  w.doc.CreateDataManagers(nullptr, nullptr);
  EXPECT_TRUE(workfiles::OpenWorkFileReporting(w.doc, work).empty());
  const GsiDem* five = w.doc.GetDemHandler(LK_DEM_NUM5);
  ASSERT_EQ(five->GetMeshes().size(), 2u);
  EXPECT_EQ(five->GetMeshes().front()->GetPath(), dir.Path() + "dem/09ld123.lem");
  EXPECT_EQ(five->GetTint().alpha, 77) << "the display line reached the opened set";
  EXPECT_TRUE(w.doc.RasterOrder().size() == 1u && w.doc.RasterOrder().front().GetKind() == LK_DEM_NUM5);
  EXPECT_TRUE(w.doc.KeptWorkFileLines().Empty());
}

// Files whose display line never comes (a hand-made or cut work file) open with the default settings, and
// are written back with their display line.
TEST(WorkFileDemLines, FilesWithoutTheirDisplayLineOpenWithTheDefaults) {
  vntest::TempDir dir;
  // A folder name with a comma: the path is quoted, as the other path fields of the work file are.
  WriteLaserSheet(dir, "dem,x/09ld123.lem", 1500);
  const std::string work = dir.Write("w.wrk", workfiles::WorkText({"Dem5File=\"dem,x\\09ld123.lem\""}));
  workfiles::WorkDoc w;
  w.doc.CreateDataManagers(nullptr, nullptr);
  EXPECT_TRUE(workfiles::OpenWorkFileReporting(w.doc, work).empty());
  const GsiDem* five = w.doc.GetDemHandler(LK_DEM_NUM5);
  ASSERT_EQ(five->GetMeshes().size(), 1u);
  EXPECT_EQ(five->GetTint().alpha, GsiDem(5).GetTint().alpha);
  EXPECT_TRUE(w.doc.KeptWorkFileLines().Empty());
  // A single file raises no question, so no answer is queued before writing.
  const std::vector<std::string> again = workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk");
  EXPECT_TRUE(workfiles::HasLine(again, "Dem5File=\"dem,x\\09ld123.lem\""));
  EXPECT_EQ(workfiles::CountPrefix(again, "Dem5Disp2="), 1);
}

// Lines of elevation files that are gone (a cache among them) are written back as they stood, in their
// place among the other raster lines, while the kind whose files opened writes its own.
TEST(WorkFileDemLines, LinesOfMissingElevationFilesAreWrittenBackUnchanged) {
  vntest::TempDir dir;
  WriteLaserSheet(dir, "09ld123.lem", 1500);
  GsiDem plain(10);
  std::vector<std::string> missing = {
      "Dem50cmFile=gone\\a.txt",
      "VneFile=gone\\b.vne",
      "Dem50cmDisp2=" + Disp2WithOpacity(plain, 90),
  };
  // The 0.5 m kind's interval and tint-mode lines as a set writes them.
  const std::string settings = plain.SettingsLines("Dem50cmType", "Dem50cmDisp4");
  // Cuts the settings text into lines without their line ends. It relies on every line, the last
  // included, ending in \r\n: a find that returned npos would wrap at round to 1 instead of ending
  // the loop.
  for (std::size_t at = 0; at < settings.size();) {
    const std::size_t end = settings.find("\r\n", at);
    missing.push_back(settings.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_EQ(missing.size(), 5u);
  std::vector<std::string> text = {"Dem5File=09ld123.lem", "Dem5Disp2=" + Disp2WithOpacity(plain, 60)};
  text.insert(text.end(), missing.begin(), missing.end());
  const std::string work = dir.Write("w.wrk", workfiles::WorkText(text));
  workfiles::WorkDoc w;
  w.doc.CreateDataManagers(nullptr, nullptr);
  const std::vector<std::string> shown = workfiles::OpenWorkFileReporting(w.doc, work);
  EXPECT_FALSE(shown.empty()) << "the missing files are reported";
  EXPECT_TRUE(w.doc.GetDemHandler(LK_DEM_LASER)->IsEmpty());
  EXPECT_EQ(w.doc.GetDemHandler(LK_DEM_NUM5)->GetTint().alpha, 60);
  EXPECT_EQ(w.doc.GetDemHandler(LK_DEM_LASER)->GetTint().alpha, plain.GetTint().alpha)
      << "the settings of files that did not open reach no set";

  // Creates the sub folder, so the work file can be saved one level deeper and every relative path
  // has to change.
  dir.Write("sub/placeholder", "");
  const std::vector<std::string> again = workfiles::WrittenLines(w.doc, dir.Path() + "sub/again.wrk");
  std::vector<std::string> expected = {"Dem5File=..\\09ld123.lem", "Dem5Disp2=" + Disp2WithOpacity(plain, 60)};
  for (const std::string& line : missing) {
    // Only the two path lines contain "gone": Dem50cmFile=gone\a.txt is expected as
    // Dem50cmFile=..\gone\a.txt, while the setting lines must match character for character.
    std::string moved = line;
    const std::size_t gone = moved.find("gone");
    if (gone != std::string::npos) moved.insert(gone, "..\\");
    expected.push_back(moved);
  }
  std::vector<std::string> written;
  for (const std::string& l : again) {
    if (l.rfind("Dem", 0) == 0 || l.rfind("VneFile", 0) == 0) written.push_back(l);
  }
  // Comparing the whole list checks the order as well, and that the empty laser set adds no lines
  // of its own beside the kept ones.
  EXPECT_EQ(written, expected);
}

// Meshes kept as a cache while a work file is written come back from that work file as they were.
TEST(WorkFileDemLines, ACacheSavedWithTheWorkFileGivesTheSameMeshesBack) {
  vntest::TempDir dir;
  WriteLaserSheet(dir, "09ld123.lem", 1500);
  // The second sheet has another height, so a cache that swapped or repeated a mesh would show in
  // the comparison.
  WriteLaserSheet(dir, "09ld124.lem", 1234);
  const std::string work = dir.Path() + "map.wrk";
  // Names and heights are copied out because the meshes end with their document at the close of
  // the block.
  std::vector<std::string> names;
  std::vector<std::vector<std::int16_t>> heights;
  {
    workfiles::WorkDoc w;
    w.doc.CreateDataManagers(nullptr, nullptr);
    vntest::ScopedMessageBoxes boxes;
    w.doc.OpenDemFiles({dir.Path() + "09ld123.lem", dir.Path() + "09ld124.lem"}, LK_DEM_NUM5);
    for (const auto& mesh : w.doc.GetDemHandler(LK_DEM_NUM5)->GetMeshes()) {
      names.push_back(mesh->GetName());
      heights.push_back(mesh->Heights());
    }
    ASSERT_EQ(names.size(), 2u);
    vntest::ScopedFileDialogs files;
    // Yes leads on to a file dialog for the cache, so its answer is queued too. The placeholder
    // written next makes the folder the answer names.
    files.Answer({dir.Path() + "cache/five.vne"});
    dir.Write("cache/placeholder", "");
    boxes.Answer(vn::IDYES);
    const std::vector<std::string> lines = workfiles::WrittenLines(w.doc, work);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].defaultExt, "vne");
    // The cache takes the place of both text files: no Dem5File line is left and a single VneFile
    // line stands for the two meshes.
    EXPECT_EQ(workfiles::CountPrefix(lines, "Dem5File="), 0);
    EXPECT_TRUE(workfiles::HasLine(lines, "VneFile=cache\\five.vne"));
    EXPECT_EQ(workfiles::CountPrefix(lines, "VneFile="), 1);
    EXPECT_EQ(w.doc.GetDataFolder(DF_VNE), dir.Path() + "cache/");
  }
  workfiles::WorkDoc w;
  w.doc.CreateDataManagers(nullptr, nullptr);
  EXPECT_TRUE(workfiles::OpenWorkFileReporting(w.doc, work).empty());
  const GsiDem* five = w.doc.GetDemHandler(LK_DEM_NUM5);
  ASSERT_EQ(five->GetMeshes().size(), 2u);
  std::size_t i = 0;
  // The meshes are compared by position, so the cache must also keep their order.
  for (const auto& mesh : five->GetMeshes()) {
    EXPECT_EQ(mesh->GetName(), names[i]);
    EXPECT_EQ(mesh->Heights(), heights[i]) << names[i];
    EXPECT_EQ(mesh->GetPath(), dir.Path() + "cache/five.vne");
    ++i;
  }
  EXPECT_TRUE(w.doc.KeptWorkFileLines().Empty());
}

// The older display form carries the legend's title and item fonts, which belong to the document.
TEST(WorkFileDemLines, TheOlderDisplayFormSetsTheDocumentsElevationLegendFonts) {
  vntest::TempDir dir;
  WriteLaserSheet(dir, "09ld123.lem", 1500);
  const std::string tint = "2,60,1,0,0,255,65280,500,250,0,16711680,0,50,7,0,0,0,0,0,1,0";
  // Seven values for each font, the title first. In the item group the third value, 1, arrives as
  // lfItalic, the sixth, 32768, as color and the last, 16777215, as backColor.
  const std::string fonts = "-16,700,0,128,TitleFace,255,0,-12,400,1,128,ItemFace,32768,16777215";
  // In this form the fonts stand between the tint fields and the five values that close the line.
  const std::string work = dir.Write("w.wrk", workfiles::WorkText({"Dem5File=09ld123.lem",
                                                                   "Dem5Disp1=" + tint + "," + fonts + ",0,0,0,0,0"}));
  workfiles::WorkDoc w;
  w.doc.CreateDataManagers(nullptr, nullptr);
  EXPECT_TRUE(workfiles::OpenWorkFileReporting(w.doc, work).empty());
  ASSERT_EQ(w.doc.GetDemHandler(LK_DEM_NUM5)->GetTint().alpha, 60);
  FontRecord title;
  FontRecord items;
  w.doc.GetDemLegendFonts(&title, &items);
  EXPECT_EQ(title.lf.lfHeight, -16);
  EXPECT_EQ(title.lf.lfWeight, 700);
  EXPECT_STREQ(title.lf.lfFaceName, "TitleFace");
  EXPECT_EQ(title.color, 255u);
  EXPECT_EQ(items.lf.lfItalic, 1);
  EXPECT_STREQ(items.lf.lfFaceName, "ItemFace");
  EXPECT_EQ(items.color, 32768u);
  EXPECT_EQ(items.backColor, 16777215u);
}

// Layers whose files are missing when a work file opens (a drive merely absent): reported, and their
// lines, with the display and group lines after them, written back by the next save; file lines the reader
// refuses, which take their display lines with them; files whose display line never comes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "document/workfile/WorkFileKept.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "layer/PuxData.h"
#include "util/Messages.h"

namespace {

using workfiles::CountPrefix;
using workfiles::HasLine;
using workfiles::Lines;
using workfiles::WorkText;

const char* const kMissingFont = "-12,400,0,128,ＭＳ Ｐゴシック,16711680,1,0,1,16777215";
const char* const kMissingDxfBytes = "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n0\nENDSEC\n0\nEOF\n";

std::string MissingShpDisp1(int lineColor) {
  return "ShpDisp1=8,9,9,11," + std::to_string(lineColor) + ",1,0,1,12632256,6,10526880,1,0,0,0," + kMissingFont +
         ",0,100000000,1";
}

std::string MissingDxfDisp(int lineColor) {
  return "DxfDisp=8,9,9," + std::to_string(lineColor) + ",1," + kMissingFont + ",0,100000000,1";
}

std::string MissingGenDisp(int lineColor) {
  return "GenDisp=8,9,9,11,0,0,0," + std::to_string(lineColor) + ",1,0,1,12632256,6";
}

// The lines from the first one with the prefix on (the settings before them are the writer's).
std::vector<std::string> MissingLinesFrom(const std::vector<std::string>& all, const std::string& prefix) {
  const auto first = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  return std::vector<std::string>(first, all.end());
}

}  // namespace

// A Shapefile and a drawing that are gone keep their file, display and group lines in their places; the
// layers that opened stay on their own while a member of their group is missing, and the next read and save
// give the same lines again.
TEST(WorkFileMissingLayers, BackgroundLayersKeepTheirLinesAndGroups) {
  vntest::TempDir dir;
  shptest::WriteLineSet(dir, "a", {{139.70, 35.65}, {139.75, 35.70}}, "GEOGCS[\"GCS_JGD_2011\"]");
  dir.Write("plan.dxf", kMissingDxfBytes);
  const std::vector<std::string> lines = {
      "ShpFile=a.shp,0,3",
      MissingShpDisp1(255),
      "ShpFile=gone\\b.shp,0,1",
      MissingShpDisp1(65280),
      "ShpGroup=道路,2,1",
      "DxfFile=gone\\old.dxf,9,0,0,0",
      MissingDxfDisp(111),
      "DxfFile=plan.dxf,9,0,0,0",
      MissingDxfDisp(222),
      "dxfGroup=図面,2,0",
  };
  const std::string path = dir.Write("w.wrk", WorkText(lines));
  workfiles::WorkDoc w;
  const std::vector<std::string> shown = workfiles::OpenWorkFileReporting(w.doc, path);
  ASSERT_EQ(shown.size(), 2u) << "each missing file is reported";
  EXPECT_NE(shown[0].find("b.shp"), std::string::npos);
  EXPECT_NE(shown[1].find("old.dxf"), std::string::npos);
  ASSERT_EQ(w.doc.ShpLayers(LK_SHP_LATLON)->size(), 1u);
  const PuxData* a = w.doc.ShpLayers(LK_SHP_LATLON)->front();
  EXPECT_EQ(a->GetDisplaySettings().lineColor, 255u) << "the missing file's settings do not reach it";
  EXPECT_EQ(a->GetParentGroup(), nullptr);
  ASSERT_EQ(w.doc.DxfLayers().size(), 1u);
  EXPECT_EQ(w.doc.DxfLayers().front()->GetDisplaySettings().lineColor, 222u);
  EXPECT_EQ(w.doc.DxfLayers().front()->GetParentGroup(), nullptr);

  const std::vector<std::string> out = MissingLinesFrom(workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk"), "ShpFile");
  EXPECT_EQ(out, Lines(WorkText(lines)));
  // Read and saved again while the files are still missing: the same lines.
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(w.doc.ReadWorkFile(dir.Path() + "again.wrk"), FR_SUCCESS);
  EXPECT_EQ(MissingLinesFrom(workfiles::WrittenLines(w.doc, dir.Path() + "third.wrk"), "ShpFile"), Lines(WorkText(lines)));

  // Written elsewhere, the kept paths follow.
  dir.Write("sub/keep", "");
  const std::vector<std::string> moved = workfiles::WrittenLines(w.doc, dir.Path() + "sub/w.wrk");
  EXPECT_TRUE(HasLine(moved, "ShpFile=..\\gone\\b.shp,0,1"));
  EXPECT_TRUE(HasLine(moved, "DxfFile=..\\gone\\old.dxf,9,0,0,0"));

  // Once the files are back, the groups are made of both.
  shptest::WriteLineSet(dir, "gone/b", {{139.71, 35.66}, {139.76, 35.71}}, "GEOGCS[\"GCS_JGD_2011\"]");
  dir.Write("gone/old.dxf", kMissingDxfBytes);
  ASSERT_EQ(w.doc.ReadWorkFile(dir.Path() + "third.wrk"), FR_SUCCESS);
  ASSERT_EQ(w.doc.ShpLayers(LK_SHP_LATLON)->size(), 2u);
  const PuxData* group = w.doc.ShpLayers(LK_SHP_LATLON)->front()->GetParentGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetMembers().size(), 2u);
  ASSERT_EQ(w.doc.DxfLayers().size(), 2u);
  ASSERT_NE(w.doc.DxfLayers().front()->GetParentGroup(), nullptr);
  EXPECT_EQ(w.doc.DxfLayers().front()->GetParentGroup()->GetMembers().size(), 2u);
  EXPECT_TRUE(w.doc.KeptWorkFileLines().Empty());
}

// A user layer whose file is gone keeps its file, table, display, tooltip and window lines, its place in
// the layer lists and in its group.
TEST(WorkFileMissingLayers, AUserLayerKeepsItsLinesAndItsPlace) {
  vntest::TempDir dir;
  docfiles::WriteTokyoPoints(dir, "b.gen");
  const std::vector<std::string> lines = {
      "EditLayer=1",
      "SnapLayer=3,1,0",
      "ReadonlyLayer=0,1,0",
      "GenFile=gone\\a.gen",
      "CsvFile=gone\\a.csv,0",
      MissingGenDisp(111),
      "AtrCardWnd=1,0,0,100,100,1,1",
      "InfoWnd=1,0,1,0,100,100,300,250,-12,400,0,128,Face",
      "GenFile=b.gen",
      MissingGenDisp(222),
      "GenGroup=組,2,1",
  };
  const std::string path = dir.Write("w.wrk", WorkText(lines));
  workfiles::WorkDoc w;
  const std::vector<std::string> shown = workfiles::OpenWorkFileReporting(w.doc, path);
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find("a.gen"), std::string::npos);
  EXPECT_TRUE(w.doc.Placeholders().empty());
  const PuxData* b = nullptr;
  for (PuxData* layer : w.doc.UserLayers()) {
    if (!layer->IsGroup()) b = layer;
  }
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->GetPathName(), dir.Path() + "b.gen");
  EXPECT_EQ(b->GetDisplaySettings().lineColor, 222u);
  EXPECT_EQ(w.doc.GetEditLayer(), b);
  EXPECT_EQ(b->GetEditModeFlags(), 1);
  EXPECT_TRUE(b->IsReadOnly());

  // Written back: the lists as read, the missing layer's lines as they stood, the group with its count.
  const std::vector<std::string> out = MissingLinesFrom(workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk"), "EditLayer");
  const std::vector<std::string> expected = Lines(WorkText(lines));
  const auto upToB = [](const std::vector<std::string>& l) {
    return std::vector<std::string>(l.begin(), std::find(l.begin(), l.end(), "GenFile=b.gen"));
  };
  EXPECT_EQ(upToB(out), upToB(expected));
  EXPECT_EQ(CountPrefix(out, "GenFile=b.gen"), 1);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), vntest::Sj("GenGroup=組,2,1"));
}

// A file line the reader refuses takes its display line with it: the layer or the kept lines before it
// keep their own settings.
TEST(WorkFileMissingLayers, ARefusedFileLineTakesItsDisplayLineWithIt) {
  vntest::TempDir dir;
  dir.Write("plan.dxf", kMissingDxfBytes);
  const std::string path = dir.Write("w.wrk", WorkText({
                                                  "DxfFile=plan.dxf,9,0,0,0",
                                                  MissingDxfDisp(222),
                                                  "DxfFile=other.dxf,9",
                                                  MissingDxfDisp(65280),
                                                  "DmFile=a.dm,9,0",
                                                  "DmDisp=1,2,3",
                                                  "DmFile=b.dm",
                                                  "DmDisp=4,5,6",
                                              }));
  workfiles::WorkDoc w;
  EXPECT_TRUE(workfiles::OpenWorkFileReporting(w.doc, path).empty()) << "refused silently";
  ASSERT_EQ(w.doc.DxfLayers().size(), 1u);
  EXPECT_EQ(w.doc.DxfLayers().front()->GetDisplaySettings().lineColor, 222u);
  const std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk");
  EXPECT_EQ(CountPrefix(out, "DxfDisp="), 1);
  EXPECT_TRUE(HasLine(out, "DmFile=a.dm,9,0"));
  EXPECT_TRUE(HasLine(out, "DmDisp=1,2,3"));
  EXPECT_EQ(CountPrefix(out, "DmDisp="), 1) << "the refused line's display line is not kept with the one before";
}

// A missing picture is told as a file that cannot be opened, in the form the other kinds use; its line is
// kept.
TEST(WorkFileMissingLayers, AMissingPictureCannotBeOpened) {
  vntest::TempDir dir;
  dir.Write("w.wrk", "");
  for (const char* line : {"ImageNrmFile=gone.jpg", "ImageMapFile=gone.png", "ImageJmcFile=533945.png"}) {
    SCOPED_TRACE(line);
    const std::string path = dir.Write("w.wrk", WorkText({line}));
    workfiles::WorkDoc w;
    const std::vector<std::string> shown = workfiles::OpenWorkFileReporting(w.doc, path);
    ASSERT_EQ(shown.size(), 1u);
    const std::string file = dir.Path() + std::string(line).substr(std::string(line).find('=') + 1);
    EXPECT_EQ(shown[0], file + "\n\n" + FileResultText(FR_CANNOT_OPEN) + "\n");
    EXPECT_TRUE(HasLine(workfiles::WrittenLines(w.doc, dir.Path() + "again.wrk"), line));
  }
}

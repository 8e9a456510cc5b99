// A work file as the Windows program writes it (CP932, CR LF, relative paths, quoted fields with commas and
// line breaks) read and written back line for line, with its user layers, a Shapefile, settings and the
// lines of a kind whose files are missing (fundamental geodata) kept in their places.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/WorkFiles.h"
#include "document/BackgroundDisplayFlags.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "platform/files/FileSys.h"
#include "userlayer/Gen.h"

namespace {

using workfiles::Lines;
using workfiles::WorkText;

// BakDisp2 with every group of the line: 144 values, the unused places 0.
std::string BakDisp2Line() {
  std::string line = "BakDisp2=";
  for (int v = 1; v <= 144; ++v) {
    int value = (v * 7) % 3 == 0 ? 1 : 0;
    if (v == 25 || v == 26 || (v >= 41 && v <= 45) || (v >= 47 && v <= 50)) value = 0;
    if (v >= 31 && v <= 40) value = v * 3;  // the record's integers
    line += (v > 1 ? "," : "") + std::to_string(value);
  }
  return line;
}

std::string InfoToolTipLine(int firstItem) {
  std::string line = "InfoToolTip=0," + std::to_string(1) + "," + std::to_string(firstItem) + ",0,-1";
  for (int row = 1; row < 10; ++row) line += row == 2 ? ",1,4,0,-1" : ",0,-1,0,-1";
  return line;
}

const char* const kFont = "-12,400,0,128,ＭＳ Ｐゴシック,16711680,1,0,1,16777215";

// The fixture: one line of every family the program knows, in the writer's order.
std::vector<std::string> FixtureLines() {
  const std::string font = kFont;
  return {
      "MainWndKey=0,40,30,1240,930",
      "ViewArea=139.60000000,35.60000000,139.90000000,35.80000000",
      "GyoDisp=1,0,1,255,1,0,1",
      "MeshDisp1=1,15,31,15,0,0,0,0,0,0,0,0,0",
      "BlDisp=0,1,122.000000,20.000000,154.000000,46.000000,1,0,0",
      "PrintEnv=0,1,0,0,139.60000000,35.60000000,139.90000000,35.80000000,10.0,10.0,10.0,10.0,0,1",
      "SysEnvModeKey=300,0,1,1,1,1,0,1,0,1,100,0,1,1,0,1,0,9,0,0,12582912,2,16711680,1",
      "MyPage=3,1,2,3",
      "FontInfo=-14,700,0,128,ＭＳ ゴシック,255,2,1,0,16777215",
      "FontInfo2=80,400,0,128,ＭＳ Ｐゴシック,0,2,0,0,16777215",
      "FontDemLegend=-13,700,0,128,ＭＳ ゴシック,0,16777215,-11,400,0,128,ＭＳ ゴシック,0,16777215",
      BakDisp2Line(),
      "Title=\"東京の\r\n地図\",-20,700,0,128,ＭＳ Ｐゴシック,0,16777215,1,0,0,0,10,10,300,60,0,0,0,0,0",
      "ScaleWnd=1,2,0,0,100,600,300,1.000000,0,0,0,0,0,0,0",
      "LinkMenu=\"リンク, 一覧\"," + font + "," + font +
          ",2,資料1,\"docs\\手順,その1.pdf\",資料2,https://example.jp/,100,100,300,260",
      "LayerWnd=1,0,0,200,400",
      "EditLayer=0",
      "SnapLayer=1,3,0,3",
      "ReadonlyLayer=0,0,0,1",
      "ShpFile=\"道路,幅員.shp\",0,1",
      "ShpDisp1=8,9,9,11,255,1,0,1,12632256,6,10526880,1,0,0,0," + font + ",0,100000000,1",
      "DxfFile=data\\plan.dxf,9,0,0,0",
      "DxfDisp=8,9,9,0,1," + font + ",0,100000000,1",
      "KbnFile=kbn\\FG-GML-5339-45",
      "KbnDisp=1,0,255,100,0,1",
      "GenFile=地表.gen",
      "GenDisp=8,9,9,11,1,1,1,255,1,16711680,3,12632256,6," + font +
          ",9,0,0,10526880,1,1,0,0,0,0,0,100000000,1,100000000,1,\"[タイトル], [内容]\",\"\"",
      InfoToolTipLine(1),
      "GenFile=lines.gen",
      "GenDisp=8,1,9,11,0,0,0,65280,2,0,1,12632256,6," + font +
          ",9,0,0,10526880,1,0,0,0,0,1,0,50000,1,100000000,1,,\"\"",
      InfoToolTipLine(2),
      "GenGroup=東京セット,2,1",
      "GenFile=区画.gen",
      "CsvFile=統計.csv,0",
      "GenDisp=8,9,9,11,0,0,1,0,1,0,1,16711935,2," + font +
          ",9,0,0,255,2,1,0,0,0,0,0,100000000,1,100000000,1,[タイトル],\"\"",
      InfoToolTipLine(1),
      "AtrListWnd=1,10,10,400,300,3,80,120,60,0,0,0,0,0,1,2",
      "Rank3=1,20,30,220,330,0,1,255,0,1,0,0,3,2,10,20,30,255,65280,1,0,0,0,0,0,0,0.0,0,0.0,0.0,0,"
      "-12,700,0,128,ＭＳ Ｐゴシック,0,16777215,-11,400,0,128,ＭＳ Ｐゴシック,0,16777215,0,0,0,0,0",
      "RankLegendChk=1,10,10,200,200,2,1,1,0,0,0",
      "InfoWnd=2,0,1,0,100,100,300,250," + font + ",0,0,0,0,0,200,150",
  };
}

// The fixture's folder: the work file and the user-layer files it names.
struct Fixture {
  Fixture() {
    docfiles::WriteTokyoPoints(dir, "地表.gen");
    shptest::WriteLineSet(dir, "道路,幅員", {{139.70, 35.65}, {139.75, 35.70}}, "GEOGCS[\"GCS_JGD_2011\"]");
    workfiles::WriteLineGen(dir, "lines.gen", {{{139.70, 35.68}, {139.72, 35.69}}, {{139.73, 35.70}, {139.74, 35.71}}});
    workfiles::WritePolygonGen(dir, "区画.gen");
    dir.Write("統計.csv", vntest::Sj("UserID,人口\r\n1,120\r\n2,80\r\n"));
    dir.Write("data/plan.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0\n20\n0\n11\n10\n21\n10\n0\nENDSEC\n0\nEOF\n");
    text = WorkText(FixtureLines());
    path = dir.Write("work.wrk", text);
  }
  vntest::TempDir dir;
  std::string text;
  std::string path;
};

}  // namespace

TEST(WorkFileRoundTrip, WindowsFileReadAndWrittenBackGivesTheSameLines) {
  Fixture fx;
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  EXPECT_EQ(workfiles::OpenWorkFileReporting(doc, fx.path), std::vector<std::string>());

  // Three user layers and their group, in file order; the file's edit layer and flags.
  ASSERT_EQ(doc.UserLayers().size(), 4u);
  std::vector<PuxData*> layers(doc.UserLayers().begin(), doc.UserLayers().end());
  EXPECT_EQ(layers[0]->GetPathName(), fx.dir.Path() + vntest::Sj("地表.gen"));
  EXPECT_EQ(layers[1]->GetPathName(), fx.dir.Path() + "lines.gen");
  EXPECT_TRUE(layers[2]->IsGroup());
  EXPECT_EQ(layers[2]->GetPathName(), vntest::Sj("東京セット"));
  EXPECT_EQ(layers[3]->GetGeomType(), GEOM_POLYGON);
  EXPECT_EQ(doc.GetEditLayer(), layers[0]);
  EXPECT_EQ(layers[1]->GetEditModeFlags(), 3);
  EXPECT_TRUE(layers[3]->IsReadOnly());
  EXPECT_FALSE(layers[0]->IsReadOnly());
  EXPECT_EQ(layers[3]->GetJoinedPath(), fx.dir.Path() + vntest::Sj("統計.csv"));
  EXPECT_STREQ(layers[0]->GetDisplaySettings().attrLabelExpr, vntest::Sj("[タイトル], [内容]").c_str());
  EXPECT_EQ(layers[1]->GetDisplaySettings().lineColor, 65280u);
  EXPECT_EQ(layers[1]->GetDisplaySettings().shapeMinScaleDenom, 50000.0);
  EXPECT_EQ(layers[3]->GetDisplaySettings().fillColor, 16711935u);
  EXPECT_TRUE(layers[3]->GetDisplaySettings().displayFlags & VDD_RANK);
  // The Shapefile with its snap flags and display record.
  ASSERT_EQ(doc.ShpLayers(LK_SHP_LATLON)->size(), 1u);
  const PuxData* shp = doc.ShpLayers(LK_SHP_LATLON)->front();
  EXPECT_EQ(shp->GetPathName(), fx.dir.Path() + vntest::Sj("道路,幅員.shp"));
  EXPECT_EQ(shp->GetEditModeFlags(), 1);
  EXPECT_EQ(shp->GetDisplaySettings().fillColor, 12632256u);
  EXPECT_EQ(shp->GetDisplaySettings().borderColor, 10526880u);

  // Settings the document holds.
  EXPECT_EQ(doc.m_workFilePath, fx.path);
  EXPECT_EQ(doc.DisplayFlags().value[0], 93);
  EXPECT_EQ(w.hooks.settings.layerBarWidth, 300);
  EXPECT_EQ(w.hooks.settings.zahyokei, 9);
  ASSERT_EQ(w.hooks.zooms.size(), 1u);
  EXPECT_DOUBLE_EQ(w.hooks.zooms[0].xmin, 139.6);
  EXPECT_DOUBLE_EQ(w.hooks.zooms[0].ymax, 35.8);
  EXPECT_EQ(w.hooks.historyClears, 1);

  // Written back: every line as it was, CR LF and CP932 kept.
  const std::string again = fx.dir.Path() + "again.wrk";
  ASSERT_EQ(doc.WriteWorkFile(again), FR_SUCCESS);
  const std::string written = vntest::ReadFileBytes(again);
  EXPECT_EQ(Lines(written), Lines(fx.text));
  EXPECT_EQ(written, fx.text);

  // Read again, it gives the same layers and writes the same bytes.
  doc.OpenWorkFile(again);
  EXPECT_EQ(doc.UserLayers().size(), 4u);
  ASSERT_EQ(doc.WriteWorkFile(again), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(again), fx.text);
}

TEST(WorkFileRoundTrip, AWindowsMadeWorkFileWithBackslashPathsGivesBackItsBytes) {
  // The fixture as the Windows program left it: CP932, CR LF, "..\data\..." paths, one of them with a
  // character whose second byte is a backslash (表).
  vntest::TempDir dir;
  std::filesystem::copy(vntest::TestDataPath("document/windows-work"), dir.Path(),
                        std::filesystem::copy_options::recursive);
  const std::string path = dir.Path() + "work/map.wrk";
  const std::string original = vntest::ReadFileBytes(path);
  ASSERT_NE(original.find(vntest::Sj("GenFile=..\\data\\地点.gen\r\n")), std::string::npos);

  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  EXPECT_EQ(workfiles::OpenWorkFileReporting(doc, path), std::vector<std::string>());
  ASSERT_EQ(doc.UserLayers().size(), 3u);
  std::vector<PuxData*> layers(doc.UserLayers().begin(), doc.UserLayers().end());
  EXPECT_EQ(layers[0]->GetPathName(), dir.Path() + vntest::Sj("data/地点.gen"));
  EXPECT_EQ(layers[0]->GetGeomType(), GEOM_POINT);
  EXPECT_EQ(layers[0]->GetFeatureCount(), 2);
  EXPECT_TRUE(layers[0]->IsReadOnly());
  EXPECT_STREQ(layers[0]->GetDisplaySettings().attrLabelExpr, vntest::Sj("[タイトル], [内容]").c_str());
  EXPECT_EQ(layers[1]->GetPathName(), dir.Path() + vntest::Sj("data/道路.gen"));
  EXPECT_EQ(layers[1]->GetGeomType(), GEOM_LINE);
  EXPECT_EQ(layers[1]->GetJoinedPath(), dir.Path() + vntest::Sj("data/道路表.csv"));
  EXPECT_EQ(layers[1]->GetJoinedRecordCount(), 2);
  EXPECT_EQ(layers[1]->GetEditModeFlags(), 3);
  EXPECT_EQ(layers[1]->GetDisplaySettings().lineColor, 65280u);
  EXPECT_FALSE(layers[1]->IsReadOnly());
  EXPECT_EQ(doc.GetEditLayer(), layers[1]);
  EXPECT_TRUE(layers[2]->IsGroup());
  EXPECT_EQ(layers[2]->GetPathName(), vntest::Sj("東京の道と地点"));
  EXPECT_EQ(doc.GroupsToExpand().size(), 1u);
  EXPECT_EQ(w.hooks.settings.zahyokei, 9);

  // Saved over itself: the same bytes, the paths in their Windows form.
  ASSERT_EQ(doc.WriteWorkFile(path), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(path), original);
  // Saved beside the data folder: the paths start there.
  const std::vector<std::string> beside = workfiles::WrittenLines(doc, dir.Path() + "map.wrk");
  EXPECT_TRUE(workfiles::HasLine(beside, "GenFile=data\\地点.gen"));
  EXPECT_TRUE(workfiles::HasLine(beside, "CsvFile=data\\道路表.csv,0"));
}

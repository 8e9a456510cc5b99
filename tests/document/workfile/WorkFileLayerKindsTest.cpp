// Work-file lines of layer kinds that open through their own readers: background Shapefiles of the three
// coordinate kinds with their display lines and groups, and binary user layers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "document/WorkFiles.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "userlayer/Gen.h"

namespace {

using workfiles::CountPrefix;
using workfiles::HasLine;
using workfiles::Lines;
using workfiles::WorkText;

// In degrees; the plane and UTM files are written from the same line after projecting it, so all
// three lie in one place.
const std::vector<MapPoint> kWorkShpLine{{139.70, 35.65}, {139.75, 35.70}};
const char* const kShpFont = ",-12,400,0,128,ＭＳ Ｐゴシック,16711680,1,0,1,16777215";

// A display line of the newer Shapefile form (28 values) whose line colour tells the layers apart.
std::string ShpDisp1(const char* key, int lineColor) {
  // The line colour is the fifth value. The key comes without its equals sign and may be that of
  // another coordinate kind, such as ShpxyDisp1 or ShputmDisp.
  return std::string(key) + "=8,9,9,11," + std::to_string(lineColor) + ",1,0,1,12632256,6,10526880,1,0,0,0" + kShpFont +
         ",0,100000000,1";
}

// The lines of the background section: from the first Shapefile line to the last one.
std::vector<std::string> ShapefileLines(const std::vector<std::string>& all) {
  const auto isShp = [](const std::string& l) { return l.rfind("Shp", 0) == 0; };
  const auto first = std::find_if(all.begin(), all.end(), isShp);
  // base() of the reverse match points one past the last Shp line. With no such line first is
  // end() and last is begin(), so the comparison below fails and the result is empty. Lines of
  // other keys in between are kept, so a stray one would spoil a comparison.
  const auto last = std::find_if(all.rbegin(), all.rend(), isShp).base();
  return first < last ? std::vector<std::string>(first, last) : std::vector<std::string>();
}

}  // namespace

TEST(WorkFileLayerKinds, ShapefilesOfEveryKindWithTheirDisplayLinesAndGroup) {
  vntest::TempDir dir;
  shptest::WriteLineSet(dir, "lat", kWorkShpLine, "GEOGCS[\"GCS_JGD_2011\"]");
  shptest::WriteLineSet(dir, "data/plane", shptest::Projected(kWorkShpLine, 9));
  shptest::WriteLineSet(dir, "utm", shptest::Projected(kWorkShpLine, 54, true),
                        "PROJCS[\"JGD_2011_UTM_Zone_54N\",UNIT[\"Meter\",1.0]]");
  // The last value of each file line is the layer's edit flags, 3, 1 and 2 here, and the 9 of the
  // plane line is its zone. The group name is quoted because it contains a comma.
  const std::vector<std::string> lines = {
      "ShpFile=lat.shp,0,3",
      ShpDisp1("ShpDisp1", 255),
      "ShpxyFile=data\\plane.shp,9,0,1",
      ShpDisp1("ShpxyDisp1", 65280),
      "ShpGroup=\"道路, 二本\",2,1",
      "ShputmFile=utm.shp,2",
      ShpDisp1("ShputmDisp", 16711680),
  };
  const std::string text = WorkText(lines);
  const std::string path = dir.Write("w.wrk", text);
  workfiles::WorkDoc w;
  CPuxDoc& doc = w.doc;
  EXPECT_EQ(workfiles::OpenWorkFileReporting(doc, path), std::vector<std::string>());

  ASSERT_EQ(doc.ShpLayers(LK_SHP_LATLON)->size(), 1u);
  ASSERT_EQ(doc.ShpLayers(LK_SHP_PLANE)->size(), 1u);
  ASSERT_EQ(doc.ShpLayers(LK_SHP_UTM)->size(), 1u);
  const PuxData* lat = doc.ShpLayers(LK_SHP_LATLON)->front();
  const PuxData* plane = doc.ShpLayers(LK_SHP_PLANE)->front();
  const PuxData* utm = doc.ShpLayers(LK_SHP_UTM)->front();
  EXPECT_EQ(lat->GetPathName(), dir.Path() + "lat.shp");
  EXPECT_EQ(plane->GetPathName(), dir.Path() + "data/plane.shp");
  EXPECT_EQ(plane->GetPlaneZone(), 9);
  EXPECT_EQ(lat->GetEditModeFlags(), 3);
  EXPECT_EQ(plane->GetEditModeFlags(), 1);
  EXPECT_EQ(utm->GetEditModeFlags(), 2);
  EXPECT_EQ(lat->GetDisplaySettings().lineColor, 255u);
  EXPECT_EQ(plane->GetDisplaySettings().lineColor, 65280u);
  EXPECT_EQ(utm->GetDisplaySettings().lineColor, 16711680u);
  // The plane file lies where its degrees would.
  MapRect extent = plane->GetExtent();
  // The file holds plane coordinates, so a west edge of 139.70 shows that they were turned back to
  // degrees with the right zone; the tolerance allows for rounding in the two conversions.
  EXPECT_NEAR(extent.xmin, 139.70, 1e-6);
  // The group takes the two Shapefiles before it and is to be shown open.
  ASSERT_NE(lat->GetParentGroup(), nullptr);
  EXPECT_EQ(lat->GetParentGroup(), plane->GetParentGroup());
  EXPECT_EQ(lat->GetParentGroup()->GetName(), vntest::Sj("道路, 二本"));
  EXPECT_EQ(utm->GetParentGroup(), nullptr);
  EXPECT_EQ(doc.GroupsToExpand().size(), 1u);

  // Written back in the same folder: the same lines; written elsewhere, the paths follow.
  EXPECT_EQ(ShapefileLines(workfiles::WrittenLines(doc, dir.Path() + "again.wrk")), Lines(text));
  dir.Write("sub/keep", "");
  const std::vector<std::string> moved = workfiles::WrittenLines(doc, dir.Path() + "sub/w.wrk");
  EXPECT_TRUE(HasLine(moved, "ShpFile=..\\lat.shp,0,3"));
  EXPECT_TRUE(HasLine(moved, "ShpxyFile=..\\data\\plane.shp,9,0,1"));
  EXPECT_TRUE(HasLine(moved, "ShputmFile=..\\utm.shp,2"));

  // Read again from what was written: the same layers.
  ASSERT_EQ(doc.ReadWorkFile(dir.Path() + "again.wrk"), FR_SUCCESS);
  // Reading replaces the layers: added to the old ones they would make eight. The layer pointers
  // taken earlier are not used past the second reading; the plane layer is looked up again.
  EXPECT_EQ(doc.VectorOrder().size(), 4u) << "three layers and their group";
  EXPECT_EQ(doc.ShpLayers(LK_SHP_PLANE)->front()->GetDisplaySettings().lineColor, 65280u);
}

TEST(WorkFileLayerKinds, AShapefileThatIsGoneTakesItsDisplayLineWithIt) {
  vntest::TempDir dir;
  shptest::WriteLineSet(dir, "a", kWorkShpLine, "GEOGCS[\"GCS_JGD_2011\"]");
  shptest::WriteLineSet(dir, "p", shptest::Projected(kWorkShpLine, 9));
  // The missing file stands between a.shp and p.shp with a display line of its own colour, 65280
  // against 255, so settings that landed on the layer before it would be noticed.
  const std::string path =
      dir.Write("w.wrk", WorkText({"ShpFile=a.shp,0,0", ShpDisp1("ShpDisp1", 255), "ShpFile=gone.shp,0,0",
                                   ShpDisp1("ShpDisp1", 65280), "ShpxyFile=p.shp,9,0,0",
                                   // The older form: a sixth border value of 8 makes the
                                   // fifth the second colour.
                                   "ShpxyDisp=8,9,9,11,255,1,65280,99,8,1,2,3"}));
  workfiles::WorkDoc w;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  ASSERT_EQ(boxes.Boxes().size(), 1u) << "the missing file is reported by its opener";
  EXPECT_NE(boxes.Boxes()[0].text.find("gone.shp"), std::string::npos);
  ASSERT_EQ(w.doc.ShpLayers(LK_SHP_LATLON)->size(), 1u);
  EXPECT_EQ(w.doc.ShpLayers(LK_SHP_LATLON)->front()->GetDisplaySettings().lineColor, 255u)
      << "the settings of the missing file do not reach the layer before it";
  ASSERT_EQ(w.doc.ShpLayers(LK_SHP_PLANE)->size(), 1u);
  const VectorDispInfo& older = w.doc.ShpLayers(LK_SHP_PLANE)->front()->GetDisplaySettings();
  // 99 is the eighth and 2 the eleventh of the line's twelve values, and each stands there once,
  // so the results can come from no other place.
  EXPECT_EQ(older.borderColor, 99u);
  EXPECT_EQ(older.borderStyle, 2);

  // The missing file's lines are written back as they stood; the others' display lines go out in the newer
  // form.
  const std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk");
  EXPECT_EQ(CountPrefix(out, "ShpFile="), 2);
  EXPECT_TRUE(HasLine(out, "ShpFile=gone.shp,0,0"));
  EXPECT_TRUE(HasLine(out, ShpDisp1("ShpDisp1", 65280)));
  EXPECT_EQ(CountPrefix(out, "ShpDisp1="), 2);
  EXPECT_EQ(CountPrefix(out, "ShpxyDisp1="), 1);
  // The equals sign is part of the prefix, so the ShpxyDisp1 line does not count here.
  EXPECT_EQ(CountPrefix(out, "ShpxyDisp="), 0);
}

TEST(WorkFileLayerKinds, BinaryUserLayersOpenAndAreWrittenUnderTheirKey) {
  vntest::TempDir dir;
  const std::string gen = docfiles::WriteTokyoPoints(dir, "p.gen");
  {
    // This first document only turns the text layer into a binary file; it ends with the block,
    // before the work file is read.
    workfiles::WorkDoc w;
    ASSERT_TRUE(w.doc.OpenUserLayerFiles({gen}));
    auto* layer = dynamic_cast<Gen*>(w.doc.UserLayers().front());
    ASSERT_NE(layer, nullptr);
    dir.Write("data/keep", "");
    // The comma in the name is why the path is quoted, both in the line read below and in the one
    // written back.
    ASSERT_EQ(layer->WriteBinary((dir.Path() + "data/点,一.vnt"_sj).c_str()), FR_SUCCESS);
  }
  // The three lines of layer numbers come before any layer is open, so their values have to wait
  // for the layers. SnapLayer=3,1 and ReadonlyLayer=1,0 hold one value per layer in order;
  // EditLayer=1 is a position counted from 0, so it means the second layer.
  const std::string path =
      dir.Write("w.wrk", WorkText({"EditLayer=1", "SnapLayer=3,1", "ReadonlyLayer=1,0", "VntFile=\"data\\点,一.vnt\"",
                                   "GenDisp=8,9,9,11,0,0,0,255,1,0,1,12632256,6", "GenFile=p.gen"}));
  workfiles::WorkDoc w;
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(w.doc.ReadWorkFile(path), FR_SUCCESS);
  EXPECT_TRUE(boxes.Boxes().empty());
  std::vector<PuxData*> layers(w.doc.UserLayers().begin(), w.doc.UserLayers().end());
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0]->GetKind(), LK_VNT);
  EXPECT_EQ(layers[0]->GetPathName(), dir.Path() + "data/点,一.vnt"_sj);
  // The colour is the eighth value of the GenDisp line that follows VntFile: the binary layer
  // takes its display settings under that key.
  EXPECT_EQ(layers[0]->GetDisplaySettings().lineColor, 255u);
  EXPECT_EQ(layers[0]->GetEditModeFlags(), 3);
  EXPECT_TRUE(layers[0]->IsReadOnly());
  EXPECT_EQ(w.doc.GetEditLayer(), layers[1]);

  const std::vector<std::string> out = workfiles::WrittenLines(w.doc, dir.Path() + "out.wrk");
  EXPECT_TRUE(HasLine(out, "VntFile=\"data\\点,一.vnt\""));
  EXPECT_TRUE(HasLine(out, "SnapLayer=3,1"));
  EXPECT_TRUE(HasLine(out, "ReadonlyLayer=1,0"));
  EXPECT_TRUE(HasLine(out, "EditLayer=1"));
}

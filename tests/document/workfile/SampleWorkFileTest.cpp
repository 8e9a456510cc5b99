// The bundled sample (samples/, which the run command opens): it reads without a message into named points,
// roads, blocks with ponds and district annotations, grouped as written, and written back in its own folder
// it is unchanged.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/WorkFiles.h"
#include "userlayer/Gen.h"
#include "util/text/DateTimeText.h"

namespace {

std::filesystem::path SampleFolder() {
  return std::filesystem::path(vntest::TestDataPath("")) / ".." / ".." / "samples";
}

}  // namespace

TEST(SampleWorkFile, OpensWithEveryLayerAndWritesBackUnchanged) {
  // A copy, so that writing back never touches the source tree.
  vntest::TempDir dir;
  std::filesystem::copy(SampleFolder() / "data", std::filesystem::path(dir.Path()) / "data",
                        std::filesystem::copy_options::recursive);
  std::filesystem::copy_file(SampleFolder() / "sample.wrk", std::filesystem::path(dir.Path()) / "sample.wrk");
  const std::string path = dir.Path() + "sample.wrk";
  const std::string original = vntest::ReadFileBytes(path);

  workfiles::WorkDoc w;
  vntest::ScopedMessageBoxes boxes;
  w.doc.OpenWorkFile(path);
  EXPECT_TRUE(boxes.Boxes().empty());

  std::vector<PuxData*> layers(w.doc.UserLayers().begin(), w.doc.UserLayers().end());
  ASSERT_EQ(layers.size(), 5u);
  auto* blocks = dynamic_cast<Gen*>(layers[0]);
  auto* roads = dynamic_cast<Gen*>(layers[1]);
  auto* points = dynamic_cast<Gen*>(layers[3]);
  auto* notes = dynamic_cast<Gen*>(layers[4]);
  ASSERT_TRUE(blocks && roads && points && notes);
  EXPECT_TRUE(layers[2]->IsGroup());
  EXPECT_EQ(layers[2]->GetPathName(), vntest::Sj("街区と道路"));
  EXPECT_EQ(w.doc.GetEditLayer(), points);

  EXPECT_EQ(points->GetGeomType(), GEOM_POINT);
  EXPECT_EQ(points->CountAttributeRecords(), 240);
  EXPECT_TRUE(points->GetDisplaySettings().elementFlags[VDI_POINT] & VDF_LABEL);
  EXPECT_EQ(roads->GetGeomType(), GEOM_LINE);
  EXPECT_EQ(roads->CountAttributeRecords(), 30);
  EXPECT_EQ(roads->GetEditModeFlags(), 3);
  EXPECT_EQ(blocks->GetGeomType(), GEOM_POLYGON);
  EXPECT_EQ(blocks->CountAttributeRecords(), 24);
  EXPECT_EQ(notes->GetGeomType(), GEOM_TEXT);
  EXPECT_EQ(notes->GetKind(), LK_VNT);
  EXPECT_EQ(notes->CountAttributeRecords(), 20);
  EXPECT_NE(notes->GetAttribute(1)->texts[0].find(vntest::Sj("地区")), std::string::npos);
  int holes = 0;
  for (int i = 1; i <= blocks->Polygons().Count(); ++i) holes += blocks->Polygons()[i].RingCount() > 1 ? 1 : 0;
  EXPECT_EQ(holes, 6) << "every fourth block holds a pond";

  // The texts are CP932 and name what they are; every feature lies around Tokyo.
  const std::string title = points->GetAttribute(1)->texts[0];
  EXPECT_FALSE(title.empty());
  EXPECT_EQ(vn::Utf8ToSjis(vn::SjisToUtf8(title)), title);
  EXPECT_EQ(blocks->GetAttribute(1)->texts[3], vntest::Sj("緑地"));
  for (Gen* layer : {blocks, roads, points, notes}) {
    const MapRect& e = layer->GetExtent();
    EXPECT_GT(e.xmin, 139.5);
    EXPECT_LT(e.xmax, 140.0);
    EXPECT_GT(e.ymin, 35.5);
    EXPECT_LT(e.ymax, 35.9);
  }

  ASSERT_EQ(w.doc.WriteWorkFile(path), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(path), original);

  // The view's tools switch the anchor marks of the annotations on and off; that changes no setting of the
  // user's, and the display lines are written as read.
  for (const bool on : {false, true}) {
    VectorDispInfo disp = notes->GetDisplaySettings();
    disp.elementFlags[VDI_TEXT] = on ? disp.elementFlags[VDI_TEXT] | VDF_ANCHOR_MARKS
                                     : disp.elementFlags[VDI_TEXT] & ~VDF_ANCHOR_MARKS;
    notes->SetDisplaySettings(disp);
    ASSERT_EQ(w.doc.WriteWorkFile(path), FR_SUCCESS);
    EXPECT_EQ(vntest::ReadFileBytes(path), original) << "anchor marks " << on;
  }

  // The dates are in the form the program gives new features.
  const std::string today = FormatDate(0);
  for (Gen* layer : {blocks, roads, points, notes}) {
    const GENATR* attr = layer->GetAttribute(1);
    ASSERT_NE(attr, nullptr);
    for (int item : {1, 8}) {
      EXPECT_EQ(attr->texts[item].size(), today.size()) << attr->texts[item];
      EXPECT_EQ(attr->texts[item][4], today[4]);
      EXPECT_EQ(attr->texts[item][7], today[7]);
    }
  }
}

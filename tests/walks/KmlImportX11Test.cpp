// On a real X server: a KML file chosen in the document's file chooser of its data type becomes user layers
// of the running program, one per geometry kind, the newest the edit layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "layer/LayerKind.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace kmlimportx11 {

using namespace xdriver;

// The chooser is answered by a script and the import runs through the document's own entry point,
// so the test covers the path from the chosen file to the finished layers.
TEST(App, AKmlFileChosenForImportShowsAsUserLayers) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  // One point and one line placemark, so two layers are expected. The line comes second in the
  // file, and its layer is the one expected to be the edit layer.
  const std::string path = dir.Write(
      "tokyo.kml",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document>"
      "<Placemark><name>駅</name><Point><coordinates>139.767,35.681,0</coordinates></Point></Placemark>"
      "<Placemark><name>道</name><LineString><coordinates>139.70,35.65 139.75,35.70 139.80,35.68"
      "</coordinates></LineString></Placemark></Document></kml>\n");
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  // The answer has to be queued before OpenFilesOfType asks for a file.
  files.Answer({path});

  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  doc.OpenFilesOfType(LK_CHOOSE_KML);
  ASSERT_TRUE(PumpUntil([&] { return doc.UserLayers().size() == 2; }));
  // Each box becomes a failure of its own with its text, converted from Shift_JIS to be readable
  // in the log.
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_EQ(vn::SjisToUtf8(files.Requests()[0].title), "Google Earth KMLファイルの選択");
  std::vector<std::string> names;
  for (const PuxData* layer : doc.UserLayers()) names.push_back(layer->GetPathName());
  // Sorting makes the comparison independent of layer order; "tokyo-line.gen" then comes before
  // "tokyo-point.gen".
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{dir.Path() + "tokyo-line.gen", dir.Path() + "tokyo-point.gen"}));
  auto* edit = dynamic_cast<Gen*>(doc.GetEditLayer());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetGeomType(), GEOM_LINE) << "the newest layer";
  ASSERT_EQ(edit->Lines().Count(), 1);
  EXPECT_STREQ(edit->GetAttributeText(1, 0), vntest::Sj("道").c_str());
}

}  // namespace kmlimportx11

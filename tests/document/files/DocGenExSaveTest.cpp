// A Shapefile opened for editing is saved back over its own set through the document's save command.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "userlayer/GenEx.h"

// Builds a two-line Shapefile set in a temporary folder, opens it through the document, edits it,
// saves it with the file-save command and reads the result into a second GenEx. The layer is
// edited in degrees while the set on disk is in zone 9 metres, so the save has to convert the
// coordinates for the file and leave the layer as it was. The scoped dialogs answer the open and
// record each request, which shows whether the save asked for a name.
TEST(DocGenExSave, SaveCommandWritesTheEditedShapefileBackInItsPlaneZone) {
  vntest::TempDir dir;
  // Two lines in plane zone 9 metres, as a surveyor delivers them.
  const std::vector<MapPoint> first = shptest::Projected({{139.70, 35.65}, {139.75, 35.70}}, 9);
  const std::vector<MapPoint> second = shptest::Projected({{139.80, 35.60}, {139.85, 35.62}}, 9);
  shptest::ShpBytes b(3);
  b.Shape(shptest::Parts{first});
  b.Shape(shptest::Parts{second});
  const std::string path = dir.Write("roads.shp", b.Shp());
  dir.Write("roads.shx", b.Shx());
  // A dBASE record begins with a deletion flag, blank for a live record, so the length is 1 + 4 =
  // 5 bytes: the flag, then NAME padded to 4.
  dir.Write("roads.dbf", dbftest::File({dbftest::Descriptor("NAME", 'C', 4)}, {" a   ", " b   "}, 5));
  dir.Write("roads.prj",
            "PROJCS[\"JGD_2011_Japan_Zone_9\",GEOGCS[\"GCS_JGD_2011\",DATUM[\"D_JGD_2011\",SPHEROID[\"GRS_1980\","
            "6378137.0,298.257222101]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
            "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",0.0],PARAMETER[\"False_Northing\",0.0],"
            "PARAMETER[\"Central_Meridian\",139.8333333333333],PARAMETER[\"Scale_Factor\",0.9999],"
            "PARAMETER[\"Latitude_Of_Origin\",36.0],UNIT[\"Meter\",1.0]]");

  DocFixture f;
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  vntest::ScopedFileDialogs dialogs;
  dialogs.Answer({path}, 2);
  vntest::ScopedMessageBoxes boxes;
  f.doc.OnOpenUserLayer();
  auto* layer = dynamic_cast<GenEx*>(f.doc.GetEditLayer());
  ASSERT_NE(layer, nullptr);
  ASSERT_EQ(layer->GetCoordSystem(), COORD_LATLON) << "shown in degrees";

  // The first line deleted, the second one's name corrected.
  layer->MarkSelected(GEOM_LINE, {1});
  layer->DeleteSelected(0);
  layer->Table().SetText(2, 0, "c");
  // Set by hand, so that the check for 0 after the save starts from a known value.
  layer->SetModifiedCount(2);
  ASSERT_TRUE(router.IsEnabled(res::ID_FILE_SAVE));
  EXPECT_TRUE(router.Execute(res::ID_FILE_SAVE));
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  EXPECT_EQ(dialogs.Requests().size(), 1u) << "saving over its own set asks for no name";
  EXPECT_EQ(layer->GetModifiedCount(), 0);
  EXPECT_EQ(layer->GetCoordSystem(), COORD_LATLON) << "the layer stays in degrees";

  GenEx back;
  ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(back.GetCoordSystem(), COORD_PLANE);
  EXPECT_EQ(back.GetPlaneZone(), 9);
  ASSERT_EQ(back.GetLineCount(), 1);
  EXPECT_EQ(dbftest::Text(back.Table(), 1, 0), "c");
  EXPECT_EQ(back.GetUserId(1), 1);
  const GENARC& line = back.Lines()[1];
  ASSERT_EQ(line.PointCount(), 2);
  for (int k = 0; k < 2; ++k) {
    // The points went from metres to degrees and back, so they are compared to within a
    // millimetre.
    EXPECT_NEAR(line.points[k].x, second[static_cast<std::size_t>(k)].x, 1e-3);
    EXPECT_NEAR(line.points[k].y, second[static_cast<std::size_t>(k)].y, 1e-3);
  }
}

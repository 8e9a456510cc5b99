// On a real X server: a Shapefile opened for editing through ファイル > 開く, a feature deleted and a table
// value corrected, then ファイル > 編集レイヤを上書き保存 writes the set back.
#include <QAction>

#include <gtest/gtest.h>

#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "userlayer/GenEx.h"

namespace genexsavex11 {

using namespace xdriver;

// The edits are made directly on the layer object, while opening and saving go through the menu.
// The result is judged by reading the written set into a second, separate layer.
TEST(App, AnEditableShapefileIsSavedBackThroughTheFileMenu) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  shptest::ShpBytes b(3);
  b.Shape(shptest::Parts{{{139.70, 35.65}, {139.75, 35.70}}});
  b.Shape(shptest::Parts{{{139.80, 35.60}, {139.85, 35.62}}});
  const std::string path = dir.Write("roads.shp", b.Shp());
  dir.Write("roads.shx", b.Shx());
  // A table record is one deletion flag byte, a space for a live row, then the four characters of
  // NAME, hence the record length of 5.
  dir.Write("roads.dbf", dbftest::File({dbftest::Descriptor("NAME", 'C', 4)}, {" a   ", " b   "}, 5));
  dir.Write("roads.prj", "GEOGCS[\"GCS_JGD_2011\"]");
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  files.Answer({path}, 2);
  vntest::ScopedModalHook hook([](vn::CDialog& d) { d.ClickButton(vn::IDOK); });

  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  QAction* open = a.Frame().Action(res::ID_FILE_OPEN);
  QAction* save = a.Frame().Action(res::ID_FILE_SAVE);
  ASSERT_TRUE(open && save);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), open, "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<GenEx*>(doc.GetEditLayer()) != nullptr; }));
  auto* layer = dynamic_cast<GenEx*>(doc.GetEditLayer());

  layer->MarkSelected(GEOM_LINE, {1});
  layer->DeleteSelected(0);
  layer->Table().SetText(2, 0, "c");
  // The wait after the save looks for a count of 0, so the count must be above 0 here or that wait
  // could end before anything was written.
  layer->SetModifiedCount(2);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), save, "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return layer->GetModifiedCount() == 0; }));
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  EXPECT_EQ(files.Requests().size(), 1u) << "saving over its own set asks for no name";

  GenEx back;
  ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
  ASSERT_EQ(back.GetLineCount(), 1);
  EXPECT_EQ(dbftest::Text(back.Table(), 1, 0), "c");
  EXPECT_NEAR(back.Lines()[1].points[0].x, 139.80, 1e-9);
}

}  // namespace genexsavex11

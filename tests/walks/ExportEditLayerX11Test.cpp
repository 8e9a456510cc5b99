// On a real X server: the bundled sample's points written through ファイル > 他形式で編集レイヤを書き出し as a GPX
// file, a KMZ file and a GeoJSON file.
#include <QAction>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "gui/imports/ExportGeoJsonDlg.h"
#include "gui/imports/ExportMenuDlg.h"
#include "gui/imports/ExportOptionDlgs.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace exportx11 {

using namespace xdriver;

int CountOf(const std::string& text, const std::string& what) {
  int n = 0;
  // The search goes on one character after each hit, so overlapping hits count too: "aa" is found
  // twice in "aaa". The texts looked for below cannot overlap themselves.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The same menu command runs three times, and the hook picks another format each time. The files
// are then read back and their points counted against the live points of the layer.
TEST(App, TheSamplesPointsAreExportedAsGpxKmzAndGeoJson) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  vntest::ScopedMessageBoxes boxes;
  // One Yes for each of the three exports, queued ahead because the boxes come up while the menu
  // command is running.
  for (int i = 0; i < 3; ++i) boxes.Answer(vn::IDYES);
  vntest::ScopedFileDialogs files;
  // Answers are used up in the order they are given, so these paths must keep the order of the
  // buttons in the hook: GPX, KMZ, GeoJSON.
  files.Answer({dir.Path() + "points.gpx"});
  files.Answer({dir.Path() + "points.kmz"});
  files.Answer({dir.Path() + "points.geojson"});
  int menus = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CExportMenuDlg::IDD) {
      const int buttons[] = {1076, 1074, 1075};
      // The counter moves on at each menu, so the first export presses 1076, the second 1074 and
      // the third 1075. The remainder keeps the index in range if a further menu should open.
      d.ClickButton(buttons[menus++ % 3]);
    } else if (d.TemplateId() == CExportGeoJsonDlg::IDD) {
      // Switches the attribute items on; the count of "UserID" in the GeoJSON below relies on it.
      d.ClickButton(CExportGeoJsonDlg::IDC_ITEMS_ON);
      d.PressOK();
    } else {
      // Other option dialogs are accepted with the values they open with.
      d.PressOK();
    }
  });

  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(900, 650));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  Gen* points = nullptr;
  for (PuxData* layer : doc.UserLayers()) {
    // There is no break, so with several point layers the last one is taken.
    if (layer->GetGeomType() == GEOM_POINT && dynamic_cast<Gen*>(layer)) points = dynamic_cast<Gen*>(layer);
  }
  ASSERT_NE(points, nullptr) << "the sample has a point layer";
  // The command writes the edit layer, so the point layer has to be made that first.
  doc.SetEditLayer(points);
  int live = 0;
  // Records are numbered from 1 to the record count inclusive. Those that are not live are left
  // out, so the sum is the number of points expected in the files.
  for (int i = 1; i <= points->GetRecordCount(); ++i) live += points->IsLiveFeature(i) ? 1 : 0;
  ASSERT_GT(live, 0);

  QAction* command = a.Frame().Action(32775);
  ASSERT_NE(command, nullptr);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), command, "alt+f"));
  // Waits for the file before the next export starts, so the queued answers and the menu counter
  // stay in step.
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(dir.Path() + "points.gpx"); }));
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), command, "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(dir.Path() + "points.kmz"); }));
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), command, "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return std::filesystem::exists(dir.Path() + "points.geojson"); }));

  // An error or warning box would make this count larger than three.
  ASSERT_EQ(boxes.Boxes().size(), 3u) << "only the three confirmations";
  const std::string gpx = vntest::ReadFileBytes(dir.Path() + "points.gpx");
  // The space in the search text keeps longer tag names that begin with wpt out of the count.
  EXPECT_EQ(CountOf(gpx, "<wpt "), live);
  EXPECT_NE(gpx.find("</gpx>\n"), std::string::npos);
  // The outside reader is optional: without it the text counts above stand alone.
  if (vntest::HaveOgrInfo()) {
    int status = -1;
    const std::string info = vntest::OgrInfo(dir.Path() + "points.gpx", "-so", "waypoints", &status);
    ASSERT_EQ(status, 0);
    // The line end is part of the search, so an expected 5 does not match a count of 50.
    EXPECT_NE(info.find("Feature Count: " + std::to_string(live) + "\n"), std::string::npos);
  }
  // A KMZ file is a ZIP archive, so its points cannot be counted by a plain text search; the size
  // shows that something was written.
  EXPECT_GT(std::filesystem::file_size(dir.Path() + "points.kmz"), 100u);
  const std::string json = vntest::ReadFileBytes(dir.Path() + "points.geojson");
  EXPECT_EQ(CountOf(json, "\"type\":\"Point\""), live);
  EXPECT_EQ(CountOf(json, "\"UserID\":"), live);
  if (vntest::HaveOgrInfo()) {
    int status = -1;
    const std::string info = vntest::OgrInfo(dir.Path() + "points.geojson", "-so -al", "", &status);
    ASSERT_EQ(status, 0);
    EXPECT_NE(info.find("Feature Count: " + std::to_string(live) + "\n"), std::string::npos) << info;
    EXPECT_NE(info.find("Geometry: Point"), std::string::npos) << info;
  }
}

}  // namespace exportx11

// On a real X server: a GPX file chosen through ファイル > 他形式を編集レイヤに読み込み > GPX becomes user layers
// of the running program, drawn on the map.
#include <QAction>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "gui/imports/ImportGpxDlg.h"
#include "gui/imports/ImportMenuDlg.h"
#include "layer/LayerKind.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

class CPuxView;

namespace gpximportx11 {

using namespace xdriver;

// The hook answers the chain of import dialogs and notes their titles, so the test can check which
// dialogs ran and in what order, besides the layers they lead to.
TEST(App, AGpxFileChosenInTheImportMenuShowsAsUserLayers) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  // The file has one waypoint and one track of two segments, with two points and one point. That
  // the track is in two parts matters for the point count checked at the end.
  const std::string path = dir.Write(
      "walk.gpx",
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gpx version=\"1.1\" creator=\"t\" "
      "xmlns=\"http://www.topografix.com/GPX/1/1\">"
      "<wpt lat=\"35.681\" lon=\"139.767\"><name>駅</name></wpt>"
      "<trk><name>道</name><trkseg><trkpt lat=\"35.65\" lon=\"139.70\"/><trkpt lat=\"35.70\" lon=\"139.75\"/>"
      "</trkseg><trkseg><trkpt lat=\"35.68\" lon=\"139.80\"/></trkseg></trk></gpx>\n");
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  files.Answer({path});
  std::vector<std::string> dialogs;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The title is turned into the program's Shift_JIS text and then into UTF-8, so it can be
    // compared with the literals of this source.
    dialogs.push_back(vn::SjisToUtf8(vn::FromQString(d.windowTitle())));
    if (dynamic_cast<CImportMenuDlg*>(&d)) {
      d.ClickButton(CImportMenuDlg::IDC_FIRST + 7);  // GPX
    } else if (dynamic_cast<CImportGpxMenuDlg*>(&d)) {
      d.CheckDlgButton(CImportGpxMenuDlg::IDC_FIRST_KIND, true);      // waypoints to points
      d.CheckDlgButton(CImportGpxMenuDlg::IDC_FIRST_KIND + 5, true);  // tracks to lines
      d.PressOK();
    } else if (dynamic_cast<CImportGpxDlg*>(&d)) {
      d.PressOK();
    }
  });

  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  QAction* menu = a.Frame().Action(32774);
  ASSERT_TRUE(menu) << "他形式を編集レイヤに読み込み in the menus";
  // The pointer is moved away before the first picture, so that hover effects do not count as a
  // difference between the two pictures.
  a.ParkPointer();
  const QImage empty = mapviewx11::ViewRepaintedFromScratch(*a.view);

  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), menu, "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return doc.UserLayers().size() == 2; }));
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  ASSERT_EQ(files.Requests().size(), 1u);
  EXPECT_EQ(vn::SjisToUtf8(files.Requests()[0].title), "GPXファイルの選択");
  // Four dialogs: the import menu, the choice of kinds, and one more for each of the two kinds
  // ticked there.
  ASSERT_EQ(dialogs.size(), 4u);
  EXPECT_EQ(dialogs[1], "GPXファイル walk.gpx の読み込み");
  EXPECT_EQ(dialogs[3], "トラック → 線データ walk_trk.gen に読み込み");

  std::vector<std::string> names;
  for (const PuxData* layer : doc.UserLayers()) names.push_back(layer->GetPathName());
  // Sorting makes the comparison independent of the order in which the layers were added.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{dir.Path() + "walk_trk.gen", dir.Path() + "walk_wpt.gen"}));
  auto* edit = dynamic_cast<Gen*>(doc.GetEditLayer());
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->GetGeomType(), GEOM_LINE) << "the newest layer";
  // Both segments end up in one line: 2 + 1 = 3 points.
  ASSERT_EQ(edit->Lines().Count(), 1);
  EXPECT_EQ(edit->Lines()[1].points.size(), 3u);
  // Attribute texts are held in Shift_JIS, so the expected name is converted before the
  // comparison.
  EXPECT_STREQ(edit->GetAttributeText(1, 0), vntest::Sj("道").c_str());
  const QImage drawn = mapviewx11::ViewRepaintedFromScratch(*a.view);
  // A thin line changes few pixels, so the threshold is low.
  EXPECT_GT(ChangedPixels(empty, drawn), 50) << "the track is drawn";
}

}  // namespace gpximportx11

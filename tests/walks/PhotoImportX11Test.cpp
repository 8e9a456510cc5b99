// On a real X server: geotagged photos chosen through Exif > 位置情報付きJPEGファイルを点データとして開く
// become points; one point is moved and Exif > 位置を変更した位置情報付きJPEGファイルを保存 writes its new
// place into the photo; the layer is saved, and a restarted program shows the points where they were left.
#include <QAction>

#include <gtest/gtest.h>

#include <string>

#include "GeoPhotoFixture.h"
#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "geodesy/WebMercator.h"
#include "attributes/photos/ExifListDlg.h"
#include "gui/imports/ExifToAtrDlg.h"
#include "picture/ExifInfo.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"

namespace photoimportx11 {

using namespace xdriver;

// A point of the layer in degrees, whichever way the program displays the map.
MapPoint LonLatOf(const CPuxDoc& doc, const Gen& layer, int i) {
  MapPoint p{layer.Points()[i].x, layer.Points()[i].y};
  if (!doc.IsLatLonDisplay()) MercatorXYToLonLat(p.x, p.y, p.x, p.y);
  return p;
}

TEST(App, GeotaggedPhotosBecomePointsAndAMovedPointIsWrittenBack) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  vntest::GeoPhotoTags east;
  east.lat = 35.6812;
  east.lon = 139.7671;
  east.direction = 90;
  vntest::GeoPhotoTags west = east;
  west.lat = 35.70;
  west.lon = 139.70;
  west.direction = -1;
  const std::string a = dir.Path() + "a.jpg";
  const std::string b = dir.Path() + "b.jpg";
  ASSERT_TRUE(vntest::WriteGeoPhoto(a, east));
  ASSERT_TRUE(vntest::WriteGeoPhoto(b, west));
  const std::string gen = dir.Path() + "photos.gen";
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  files.Answer({a, b});
  files.Answer({gen});
  int mappings = 0, lists = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CExifToAtrDlg::IDD) {
      ++mappings;
      d.PressOK();
    } else if (d.TemplateId() == CExifListDlg::IDD) {
      ++lists;
      d.ClickButton(CExifListDlg::IDC_ALL);
      if (!d.IsEnded()) d.PressCancel();
    } else {
      d.ClickButton(vn::IDOK);
    }
  });

  {
    RealApp app({"--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(app.started);
    CPuxDoc& doc = app.Doc();
    QAction* open = app.Frame().Action(33011);
    QAction* saveMoved = app.Frame().Action(33012);
    QAction* save = app.Frame().Action(res::ID_FILE_SAVE);
    ASSERT_TRUE(open && saveMoved && save);
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), open, "alt+x"));
    ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<Gen*>(doc.GetEditLayer()) != nullptr; }));
    auto* layer = dynamic_cast<Gen*>(doc.GetEditLayer());
    ASSERT_EQ(layer->Points().Count(), 2);
    EXPECT_EQ(mappings, 1);
    EXPECT_NEAR(LonLatOf(doc, *layer, 1).x, 139.7671, 1e-6);
    EXPECT_EQ(layer->GetAttribute(2)->texts[5], b);

    // The point of b moves a little east; its photo is then written where the point is.
    double x = 139.71, y = 35.70;
    if (!doc.IsLatLonDisplay()) LonLatToMercatorXY(x, y, x, y);
    layer->Points()[2].x = x;
    layer->Points()[2].y = y;
    layer->SetModifiedCount(layer->GetModifiedCount() + 1);
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), saveMoved, "alt+x"));
    ASSERT_TRUE(PumpUntil([&] { return lists == 1; }));
    ExifInfo moved;
    ASSERT_EQ(moved.Read(b.c_str()), FR_SUCCESS);
    EXPECT_NEAR(moved.longitude, 139.71, 1e-7);
    EXPECT_EQ(moved.direction, -1.0) << "b had no direction";

    ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), save, "alt+f"));
    ASSERT_TRUE(PumpUntil([&] { return layer->GetModifiedCount() == 0; }));
  }
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);

  RealApp again({gen, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(again.started);
  ASSERT_TRUE(PumpUntil([&] { return dynamic_cast<Gen*>(again.Doc().GetEditLayer()) != nullptr; }));
  auto* back = dynamic_cast<Gen*>(again.Doc().GetEditLayer());
  ASSERT_EQ(back->Points().Count(), 2);
  EXPECT_NEAR(LonLatOf(again.Doc(), *back, 2).x, 139.71, 1e-6);
  EXPECT_EQ(back->GetAttribute(1)->texts[5], a);
  EXPECT_EQ(back->Points()[1].mark, 13) << "a's direction of 90 degrees is an arrow";
}

}  // namespace photoimportx11

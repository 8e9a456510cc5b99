// On a real X server: point Shapefiles that GDAL wrote, one with a UTF-8 table and one with a CP932 table,
// imported through ファイル > 他形式を編集レイヤに読み込み, saved in a work file and imported again from it after a
// restart.
#include <QAction>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "gui/imports/ImportDbfDlg.h"
#include "gui/imports/ImportMenuDlg.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace gdalshapefilex11 {

using namespace xdriver;

bool HaveOgr2Ogr() { return std::system("command -v ogr2ogr >/dev/null 2>&1") == 0; }

// The set ogr2ogr makes of `csv` with the table in `encoding`; empty when it fails.
std::string WriteWithGdal(const vntest::TempDir& dir, const std::string& csv, const std::string& name,
                          const std::string& encoding) {
  const std::string shp = dir.Path() + name + ".shp";
  const std::string command = "ogr2ogr -q -f 'ESRI Shapefile' '" + shp + "' '" + csv +
                              "' -oo X_POSSIBLE_NAMES=lon -oo Y_POSSIBLE_NAMES=lat -a_srs EPSG:6668 -lco ENCODING=" +
                              encoding + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0 ? shp : std::string();
}

// The "name" column of the table row of feature `i`, as UTF-8.
std::string NameOf(const Gen& layer, int i) {
  int column = -1;
  for (int c = 1; layer.GetJoinedColumnName(c); ++c)
    if (std::string(layer.GetJoinedColumnName(c)) == "name") column = c - 1;
  if (column < 0) return "(no name column)";
  const char* text = layer.GetJoinedText(i, layer.GetUserId(i), column);
  return text ? vn::SjisToUtf8(text) : "(no row)";
}

TEST(App, ShapefilesWrittenByGdalInUtf8AndCp932ComeBackWithTheirNamesAfterARestart) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  if (!HaveOgr2Ogr()) GTEST_SKIP() << "needs GDAL's ogr2ogr";
  vntest::TempDir dir;
  const std::string csv = dir.Write("pts.csv", "name,lon,lat\n東京駅,139.767,35.681\n髙島屋,139.770,35.683\n");
  const std::string utf8 = WriteWithGdal(dir, csv, "utf8", "UTF-8");
  const std::string cp932 = WriteWithGdal(dir, csv, "sj", "CP932");
  ASSERT_FALSE(utf8.empty());
  ASSERT_FALSE(cp932.empty());
  const std::string saved = dir.Path() + "gdal.wrk";

  vntest::ScopedMessageBoxes boxes;
  {
    vntest::ScopedFileDialogs files;
    files.Answer({utf8});
    files.Answer({cp932});
    vntest::ScopedModalHook hook([](vn::CDialog& d) {
      if (dynamic_cast<CImportMenuDlg*>(&d)) {
        d.ClickButton(CImportMenuDlg::IDC_FIRST);  // Shapefile, latitude/longitude
      } else if (dynamic_cast<CImportDbfMapDlg*>(&d)) {
        d.PressOK();
      }
    });
    RealApp a({"--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(a.started);
    CPuxDoc& doc = a.Doc();
    QAction* menu = a.Frame().Action(32774);
    ASSERT_TRUE(menu);
    for (std::size_t n = 1; n <= 2; ++n) {
      ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), menu, "alt+f"));
      ASSERT_TRUE(PumpUntil([&] { return doc.UserLayers().size() == n; }));
    }
    for (PuxData* layer : doc.UserLayers()) {
      auto* points = dynamic_cast<Gen*>(layer);
      ASSERT_NE(points, nullptr);
      ASSERT_EQ(points->GetPointCount(), 2);
      EXPECT_EQ(NameOf(*points, 1), "東京駅") << layer->GetPathName();
      EXPECT_EQ(NameOf(*points, 2), "髙島屋") << layer->GetPathName();
    }
    ASSERT_EQ(doc.WriteWorkFile(saved), FR_SUCCESS);
  }
  const std::size_t boxesBefore = boxes.Boxes().size();
  // The work file imports the sets again, and a table of another program's layout is mapped again.
  int mappings = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (dynamic_cast<CImportDbfMapDlg*>(&d)) ++mappings;
    d.PressOK();
  });
  RealApp b({saved, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(b.started);
  ASSERT_EQ(b.Doc().UserLayers().size(), 2u);
  for (PuxData* layer : b.Doc().UserLayers()) {
    auto* points = dynamic_cast<Gen*>(layer);
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(NameOf(*points, 1), "東京駅") << layer->GetPathName();
    EXPECT_EQ(NameOf(*points, 2), "髙島屋") << layer->GetPathName();
  }
  EXPECT_EQ(mappings, 2);
  // The restart says what the import said (the table note of each layer), nothing more.
  ASSERT_EQ(boxes.Boxes().size(), 2 * boxesBefore);
  for (std::size_t i = 0; i < boxesBefore; ++i)
    EXPECT_EQ(boxes.Boxes()[boxesBefore + i].text, boxes.Boxes()[i].text);
}

}  // namespace gdalshapefilex11

// On a real X server: GeoJSON, CSV and Shapefiles imported through ファイル > 他形式を編集レイヤに読み込み are drawn.
#include <QAction>
#include <QImage>

#include <gtest/gtest.h>

#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "gui/imports/ImportCsvDlg.h"
#include "gui/imports/ImportDbfDlg.h"
#include "gui/imports/ImportMenuDlg.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "gui/shapefile/FileXyDlg.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "support/OnePolygonShp.h"
#include "userlayer/Gen.h"

class CPuxView;

namespace importmenux11 {

using namespace xdriver;

// Two imports run in one program, and both are judged by comparing pictures of the map before and
// after.
TEST(App, GeoJsonAndCsvImportsFromTheImportMenuAreDrawn) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string geojson = dir.Write(
      "area.geojson",
      R"({"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {"name": "a"},
          "geometry": {"type": "Polygon", "coordinates": [[[139.70, 35.60], [139.80, 35.60], [139.80, 35.70],
          [139.70, 35.70], [139.70, 35.60]]]}}]})");
  const std::string csv = dir.Write("walk.csv", "lat,lon\n35.60,139.70\n35.70,139.80\n35.60,139.80\n");
  // The hook holds this variable by reference, so changing it between the two imports makes the
  // same hook press another button of the import menu.
  int button = CImportMenuDlg::IDC_FIRST + 6;  // GeoJSON
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  // The file dialogs take these answers in order, so the GeoJSON import has to come first.
  files.Answer({geojson});
  files.Answer({csv});
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (dynamic_cast<CImportMenuDlg*>(&d)) {
      d.ClickButton(button);
    } else if (dynamic_cast<CFileBlCsvDlg*>(&d)) {
      d.CheckDlgButton(CFileBlCsvDlg::IDC_LINE, true);
      d.PressOK();
    } else if (auto* map = dynamic_cast<CImportCsvDlg*>(&d)) {
      // The column mapping is written straight into the dialog's array, and this has to happen
      // before OK is pressed for the import to use it.
      map->m_map[0] = 1;
      map->m_map[1] = 2;
      d.PressOK();
    }
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  QAction* menu = a.Frame().Action(32774);
  ASSERT_TRUE(menu) << "他形式を編集レイヤに読み込み in the menus";
  a.ParkPointer();
  // The empty map is the baseline for the polygon, and the picture with the polygon is in turn the
  // baseline for the line. Each comparison thus shows what one import added.
  const QImage empty = mapviewx11::ViewRepaintedFromScratch(*a.view);

  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), menu, "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return doc.UserLayers().size() == 1; }));
  const QImage polygon = mapviewx11::ViewRepaintedFromScratch(*a.view);
  EXPECT_GT(ChangedPixels(empty, polygon), 1000) << "the polygon is drawn";

  button = CImportMenuDlg::IDC_FIRST + 8;  // CSV latitude/longitude
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), menu, "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return doc.UserLayers().size() == 2; }));
  const auto* line = dynamic_cast<const Gen*>(doc.GetEditLayer());
  // The three rows of the CSV file become the points of a single line, since the line option was
  // ticked in the hook.
  ASSERT_TRUE(line && line->GetLineCount() == 1);
  const QImage both = mapviewx11::ViewRepaintedFromScratch(*a.view);
  // The line's first stretch runs diagonally across the polygon, so it shows up even though both
  // cover the same area. It changes far fewer pixels than a filled area, hence the lower
  // threshold.
  EXPECT_GT(ChangedPixels(polygon, both), 50) << "the line is drawn";
  // Only the joined-table note of the GeoJSON import.
  EXPECT_EQ(boxes.Boxes().size(), 1u);
}

// The layers sit beside the GeoJSON file, not in the folder the program was started from, so the work file
// finds them again after a restart.
TEST(App, AGeoJsonImportedFromTheImportMenuComesBackWithTheWorkFile) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  // The file goes into a subfolder while the work file is written one level above, so the stored
  // layer path has to carry the folder name.
  const std::string geojson = dir.Write(
      "in/spots.geojson",
      R"({"type": "FeatureCollection", "features": [{"type": "Feature", "properties": {"name": "a"},
          "geometry": {"type": "Point", "coordinates": [139.70, 35.60]}}]})");
  const std::string saved = dir.Path() + "again.wrk";
  const std::string layerPath = dir.Path() + "in/spots_point.gen";
  vntest::ScopedMessageBoxes boxes;
  {
    // This block ends the first program, its file answers and its hook before the second program
    // starts. `boxes` lives outside it so that messages of both runs are counted together.
    vntest::ScopedFileDialogs files;
    files.Answer({geojson});
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      if (dynamic_cast<CImportMenuDlg*>(&d)) d.ClickButton(CImportMenuDlg::IDC_FIRST + 6);  // GeoJSON
    });
    RealApp a({"--no-splash"}, QSize(800, 600));
    ASSERT_TRUE(a.started);
    QAction* menu = a.Frame().Action(32774);
    ASSERT_TRUE(menu);
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), menu, "alt+f"));
    ASSERT_TRUE(PumpUntil([&] { return a.Doc().UserLayers().size() == 1; }));
    PuxData* layer = a.Doc().UserLayers().front();
    ASSERT_EQ(layer->GetPathName(), layerPath);
    // Saved as the user saves it: in degrees, whatever the map shows.
    ASSERT_EQ(a.Doc().SaveLayer(layer), CPuxDoc::SAVE_DONE);
    ASSERT_EQ(a.Doc().WriteWorkFile(saved), FR_SUCCESS);
  }
  // The path is stored relative to the work file's folder and with a backslash, also on this
  // platform.
  EXPECT_NE(vntest::ReadFileBytes(saved).find("GenFile=in\\spots_point.gen"), std::string::npos);
  // The import itself may have shown messages, so the restart is checked by the count not growing.
  const std::size_t boxesBefore = boxes.Boxes().size();
  RealApp b({saved, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(b.started);
  // There is no waiting here: the layer named in the work file is expected to be loaded once the
  // program reports that it has started.
  ASSERT_EQ(b.Doc().UserLayers().size(), 1u);
  const auto* points = dynamic_cast<const Gen*>(b.Doc().UserLayers().front());
  ASSERT_NE(points, nullptr);
  EXPECT_EQ(points->GetPathName(), layerPath);
  EXPECT_EQ(points->GetPointCount(), 1);
  EXPECT_EQ(boxes.Boxes().size(), boxesBefore) << "no message at the restart";
}

// Follows a polygon Shapefile from the menu through the table mapping dialog to the map, and
// checks the kind the new layer is given.
TEST(App, ALatLonShapefileImportedFromTheImportMenuIsDrawn) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  // A square polygon in degrees with its table, written by the program's own writer.
  Shp shp;
  // The square has sides of 0.1 degree. The table gets one row, numbered 1 like the polygon it
  // belongs to.
  shptest::MakeOneSquarePolygon(shp, 139.70, 35.60, 0.1);
  dbftest::Make(shp.GetTable(), {dbftest::Def("NAME", 'C', 8)}, 1);
  shp.GetTable().SetText(1, 0, "park");
  const std::string path = dir.Path() + "park.shp";
  ASSERT_EQ(shp.Write(path.c_str()), FR_SUCCESS);

  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  files.Answer({path});
  // Set by the hook, so that the test notices if the import skipped the mapping dialog and took
  // the table unasked.
  bool mapped = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (dynamic_cast<CImportMenuDlg*>(&d)) {
      d.ClickButton(CImportMenuDlg::IDC_FIRST);  // Shapefile, latitude/longitude
    } else if (dynamic_cast<CImportDbfPolMapDlg*>(&d)) {
      mapped = true;
      d.PressOK();
    }
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  QAction* menu = a.Frame().Action(32774);
  ASSERT_TRUE(menu);
  a.ParkPointer();
  const QImage empty = mapviewx11::ViewRepaintedFromScratch(*a.view);
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), menu, "alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return doc.UserLayers().size() == 1; }));
  EXPECT_TRUE(mapped) << "the table dialog ran";
  // The kind records that the layer came from a Shapefile in latitude and longitude, the button
  // pressed in the menu.
  EXPECT_EQ(doc.UserLayers().front()->GetKind(), LK_GEN_SHP_LATLON);
  EXPECT_EQ(doc.GetEditLayer(), doc.UserLayers().front());
  const QImage drawn = mapviewx11::ViewRepaintedFromScratch(*a.view);
  // A filled area changes many pixels, so the threshold is well above what a bare outline or a
  // stray redraw would give.
  EXPECT_GT(ChangedPixels(empty, drawn), 1000) << "the polygon is drawn";
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "the table note";
}

}  // namespace importmenux11

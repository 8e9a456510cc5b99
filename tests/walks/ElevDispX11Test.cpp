// On a real X server: an elevation mesh opened from its cache file; "詳細" on it in the layer window opens
// the tint dialog, and after OK with fewer classes the map and the elevation legend follow.
#include <QAction>
#include <QImage>

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/windows/LegendWindow.h"
#include "elevation/GsiDem.h"
#include "gui/elevation/DemLegendDlg.h"
#include "gui/elevation/DispDemDlg.h"
#include "layer/LayerKind.h"
#include "mapview/LayerDispDlg.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"

namespace elevdispx11 {

using namespace xdriver;

// A 50 m mesh cache of a slope from 0 to 990 m over a small rectangle near Tokyo.
std::string WriteSlopeVne(const vntest::TempDir& dir) {
  // The handler and the grid are given the same kind, 3, and the test later finds the opened mesh
  // under LK_DEM_GML50.
  GsiDem dem(3);
  DemGrid g;
  g.kind = 3;
  g.path = dir.Path() + "slope.xml";
  g.name = "slope";
  g.extent = MapRect{139.70, 35.60, 139.80, 35.70};
  g.columns = 40;
  g.rows = 40;
  for (int r = 0; r < g.rows; ++r) {
    // Heights are stored row by row and must number rows times columns, 1600 here. The product is
    // formed before the division, as integer division first would give 0 for all but the last
    // cell. Index 800 gives 792000 / 1599 = 495, and index 1599 gives exactly 990. The largest
    // product, about 1.58 million, fits an int.
    for (int c = 0; c < g.columns; ++c) g.heights.push_back(static_cast<std::int16_t>((r * g.columns + c) * 990 / 1599));
  }
  // The grid is moved in, so g must not be read after this line.
  EXPECT_NE(dem.AddGrid(std::move(g)), nullptr);
  dem.FinishLoad(true);
  const std::string path = dir.Path() + "slope.vne";
  // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value. The
  // path is returned even on failure.
  EXPECT_EQ(dem.WriteVne(path.c_str()), FR_SUCCESS);
  return path;
}

// Opens the mesh through the document, changes its tint from the layer window and follows the
// change to three places: the tint itself, the legend and the map. The cache file is written first
// by a separate handler, so the application knows the mesh from the file alone.
TEST(ElevDispX11, DetailOpensTheTintDialogAndTheLegendFollowsOk) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string vne = WriteSlopeVne(dir);
  vntest::ScopedMessageBoxes boxes;
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  ASSERT_EQ(doc.OpenVneFiles({vne}), 1);
  GsiDem* dem = doc.GetDemHandler(LK_DEM_GML50);
  ASSERT_NE(dem, nullptr);
  a.ParkPointer();
  Pump(30);
  // Taken before the layer window and the legend exist, as the reference for the new classes. The
  // picture after OK is made by the same full repaint, so the two can be compared.
  const QImage before = mapviewx11::ViewRepaintedFromScratch(*a.view);

  QAction* command = a.Frame().Action(ID_VIEW_LAYER_DISP);
  ASSERT_NE(command, nullptr);
  command->trigger();
  auto* window = dynamic_cast<CLayerDispDlg*>(doc.Windows().layerDisp.get());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
  CMultiSelTriCheckTreeCtrl* tree = window->RasterTree();
  vn::HTREEITEM target = nullptr;
  for (vn::HTREEITEM i = tree->GetRootItem(); i && !target; i = tree->GetNextSiblingItem(i)) {
    // The tree item holds the layer kind as a number in place of a pointer, so it is compared as
    // an integer and not dereferenced.
    if (reinterpret_cast<std::uintptr_t>(tree->GetItemData(i)) == static_cast<std::uintptr_t>(LK_DEM_GML50)) target = i;
  }
  ASSERT_NE(target, nullptr) << "the 50 m mesh in the raster tree";
  tree->SelectRange(target, target, true);
  tree->SelectItem(target);
  Pump(10);

  int opened = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++opened;
    ASSERT_EQ(d.TemplateId(), CDispDemDlg::IDD);
    // Classes from the data, five of them, then OK.
    d.ClickButton(CDemTintRowsDlg::IDC_RESET);
    // The selection is counted from 0, so index 4 picks five classes. It comes after the reset and
    // so works on classes made from the data.
    d.SetCurSel(CDispDemDlg::IDC_COUNT, 4);
    d.PressOK();
  });
  window->ClickButton(IDC_DISP_DETAIL);
  // The button runs the dialog to its end before it returns, so the count can be checked without
  // waiting.
  ASSERT_EQ(opened, 1);
  EXPECT_EQ(dem->GetTint().count, 5);
  auto* legend = dynamic_cast<CDemLegendDlg*>(LegendDialog(dem->GetLegendWindow()));
  ASSERT_NE(legend, nullptr) << "OK opens the elevation legend";
  EXPECT_EQ(legend->ClassCount(), 5);
  // Compared with the tint's own formatting and not with a fixed text, so the check holds whatever
  // class limits the data gives.
  EXPECT_EQ(legend->ValueText(0), dem->GetTint().FormatClassValue(0));
  ASSERT_TRUE(PumpUntil([&] { return legend->isVisible(); }));
  // Takes the layer window off the screen before the last pictures, so it cannot hide the map or
  // the legend.
  window->hide();
  Pump(30);
  const QImage after = mapviewx11::ViewRepaintedFromScratch(*a.view);
  EXPECT_GT(ChangedPixels(before, after), 0) << "the map shows the new classes";
  KeepShot(mapviewx11::ViewOnScreen(*a.view), "elev-disp-legend-x11");
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace elevdispx11

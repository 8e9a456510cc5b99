// On a real X server: DM files opened through the background menu; "詳細" on the DM entry of the layer
// window opens the DM display dialog; a group switched off there and a contour colour changed in the
// contours' detail dialog show on the map at once; Esc and Enter close the dialogs.
#include <QAction>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "controls/ScopedColour.h"
#include "gui/background/BakMenuDlg.h"
#include "formats/dm/Dm.h"
#include "formats/dm/DmFixture.h"
#include "gui/dm/DispDmDlg.h"
#include "gui/shapefile/FileXyDlg.h"
#include "layer/LayerKind.h"
#include "mapview/LayerDispDlg.h"
#include "resources/ResourceIds.h"

namespace dmdispx11 {

using namespace xdriver;

// A 1:500 sheet of 200 x 150 m in millimetres: a road, a contour and a building symbol.
std::string DdxSheet() {
  // Coordinates are in millimetres, so 200000 is 200 m. The road joins opposite corners of the
  // sheet and the contour lies at half of 150000; they cross at 100000, 75000. A line's
  // coordinates come on the text line right after its element record, so the two must stay
  // together.
  std::string sheet = dmfix::Header(500, 1);
  sheet += dmfix::ElementRecord(dmfix::Line(2101)) + "\r\n" + dmfix::Plane({{0, 0}, {200000, 150000}}) + "\r\n";
  sheet += dmfix::ElementRecord(dmfix::Line(7101)) + "\r\n" + dmfix::Plane({{0, 75000}, {200000, 75000}}) + "\r\n";
  return sheet + dmfix::ElementRecord(dmfix::Symbol(3503, 100000, 150000)) + "\r\n";
}

// Both sides are masked to 24 bits, so the constants below, written without alpha, match opaque
// pixels such as 0xFF808080. The match is exact: a blended edge pixel is not counted, which is why
// the checks use generous limits.
int DdxCount(const QImage& image, QRgb rgb) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xFFFFFF) == (rgb & 0xFFFFFF);
  }
  return n;
}

// The view as the screen shows it, with the parts the given windows cover painted white (the colour
// buttons of a dialog show the same colours as the map).
QImage DdxMapShot(QWidget& view, const std::vector<const QWidget*>& covering) {
  // Converted to a 32-bit format so that setPixel takes a colour value and not a palette index.
  // The painting below changes this picture and not the widget.
  QImage shot = mapviewx11::ViewOnScreen(view).convertToFormat(QImage::Format_RGB32);
  for (const QWidget* w : covering) {
    // A hidden window covers nothing, and blanking its last place would remove visible map.
    if (!w->isVisible()) continue;
    // The frame geometry takes in the title bar and borders and is in screen coordinates for a
    // top-level window. Moving its corner into the view's coordinates is enough, as the size stays
    // the same.
    const QRect global = w->frameGeometry();
    const QRect local(view.mapFromGlobal(global.topLeft()), global.size());
    // The loops are limited to the picture because a window may reach beyond the view. With a left
    // edge at -30 and a width of 100, right() is 69 and columns 0 to 69 are painted.
    for (int y = std::max(0, local.top()); y <= std::min(shot.height() - 1, local.bottom()); ++y) {
      for (int x = std::max(0, local.left()); x <= std::min(shot.width() - 1, local.right()); ++x) {
        shot.setPixel(x, y, 0xFFFFFFFF);
      }
    }
  }
  return shot;
}

// A control that does not exist or is disabled gives false without a click, so callers can test
// one result for all three conditions.
bool DdxClick(vn::CDialog& d, int id) {
  QWidget* w = d.GetDlgItem(id);
  return w && w->isEnabled() && ClickAt(*w, w->rect().center());
}

void DdxShow(vn::CDialog& d) {
  // Set before show(), because Qt applies a change of modality to a visible window only after it
  // is hidden and shown again.
  d.setWindowModality(Qt::ApplicationModal);
  d.show();
  Pump(20);
  // Keys sent through the X server go to the active window, so the dialog is made active before
  // the callers send Escape or Return.
  Activate(d);
  Pump(10);
}

// Written as 0xRRGGBB without alpha, as DdxCount compares them. A Windows colour has red in the
// lowest byte instead.
constexpr QRgb kRoadGrey = 0x808080;
constexpr QRgb kContour = 0xDCB464;  // 0x64B4DC as a Windows colour
constexpr QRgb kRed = 0xFF0000;

// Opens one sheet with a first hook, then works in the layer window under a second hook that
// drives the display dialog and the contours' dialog. Pictures and flags are gathered inside the
// hooks and judged after the dialogs have closed.
TEST(DmDispX11, DetailOnTheDmEntryOpensItsDialogsAndChangesShowAtOnce) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  const std::string sheet = dir.Write("09LD001.dm", DdxSheet());
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  // The answer is queued before the command runs, since the file dialog takes it as soon as it
  // opens.
  files.Answer({sheet});
  RealApp app({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(app.started);
  CPuxDoc& doc = app.Doc();
  {
    // Serves both the kind menu and the zone prompt and tells them apart by template id, so it
    // does not depend on whether one opens inside the other.
    vntest::ScopedModalHook open([&](vn::CDialog& d) {
      DdxShow(d);
      if (d.TemplateId() == CFileXyDmDlg::IDD) {
        d.CheckDlgButton(CFileXyZoneDlg::IDC_FROM_NAME, true);
        EXPECT_TRUE(DdxClick(d, vn::IDOK)) << "OK of the zone prompt";
      } else {
        // A failed ASSERT in a lambda leaves the lambda and not the test, so the test goes on and
        // meets its next check.
        ASSERT_EQ(d.TemplateId(), CBakVecOpenMenuDlg::IDD);
        EXPECT_TRUE(DdxClick(d, 1080)) << "the DM kind";
      }
      Pump(20);
      d.hide();
    });
    QAction* openCommand = app.Frame().Action(res::ID_BAK_VEC_OPEN);
    ASSERT_TRUE(openCommand);
    ASSERT_TRUE(mapviewx11::ClickMenuCommand(app.Frame(), openCommand, "alt+b"));
    ASSERT_TRUE(PumpUntil([&] { return doc.GetDmSet() && doc.GetDmSet()->GetFiles().size() == 1; }));
  }

  QAction* layers = app.Frame().Action(ID_VIEW_LAYER_DISP);
  ASSERT_NE(layers, nullptr);
  layers->trigger();
  auto* window = dynamic_cast<CLayerDispDlg*>(doc.Windows().layerDisp.get());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
  CMultiSelTriCheckTreeCtrl* tree = window->VectorTree();
  vn::HTREEITEM entry = nullptr;
  for (vn::HTREEITEM i = tree->GetRootItem(); i && !entry; i = tree->GetNextSiblingItem(i)) {
    // The item data of this entry is the layer kind stored as a number in a pointer. It is
    // compared as an integer and must not be dereferenced.
    if (reinterpret_cast<std::uintptr_t>(tree->GetItemData(i)) == static_cast<std::uintptr_t>(LK_DM)) entry = i;
  }
  ASSERT_NE(entry, nullptr) << "the DM entry of the vector tree";
  tree->SelectRange(entry, entry, true);
  tree->SelectItem(entry);
  app.ParkPointer();
  Pump(30);
  // The windows to blank out in the map pictures. The hook adds a dialog when it opens and takes
  // it off after hiding it, so a later picture does not use a pointer to a closed dialog.
  std::vector<const QWidget*> open{window};
  const QImage before = DdxMapShot(*app.view, open);
  const int roads = DdxCount(before, kRoadGrey);
  // More than 100 pixels are also needed for the later wait for fewer than roads - 100; with 100
  // or fewer that count could not be reached.
  ASSERT_GT(roads, 100) << "the road";
  ASSERT_GT(DdxCount(before, kContour), 100) << "the contour";

  // Has to live through the hook below, where the click on the colour button leads to this red.
  const ScopedColour red(RGB(255, 0, 0));
  std::vector<int> shown;
  QImage roadsOff, contourRed;
  bool detailClosedByEsc = false, mainClosedByEnter = false;
  {
    // Entered again for the contours' dialog while the first call is still between its click on
    // the detail button and its Return key. The captured list then holds the layer window, the
    // main dialog and the detail dialog.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      shown.push_back(d.TemplateId());
      open.push_back(&d);
      DdxShow(d);
      // Reads the list at the time of the call, so the dialogs added by then are blanked as well.
      // Without that, the red on the colour button would count as map.
      auto map = [&] { return DdxMapShot(*app.view, open); };
      if (d.TemplateId() == CDispDmCntrDlg::IDD) {
        EXPECT_TRUE(DdxClick(d, CDispDmDetailDlg::IDC_COLOR_FIRST)) << "the colour of 7101 等高線（計曲線）";
        EXPECT_TRUE(PumpUntil([&] { return DdxCount(map(), kRed) > 100; }));
        contourRed = map();
        EXPECT_TRUE(Keys("Escape"));
        // The result is kept in a flag because d belongs to the caller and is not used after the
        // hook returns.
        detailClosedByEsc = PumpUntil([&] { return d.IsEnded(); });
        d.hide();
        open.pop_back();
        return;
      }
      ASSERT_EQ(d.TemplateId(), CDispDmDlg::IDD);
      EXPECT_FALSE(d.IsDlgItemEnabled(CDispDmDlg::IDC_GROUP_FIRST + 0)) << "no boundaries in the file";
      EXPECT_TRUE(DdxClick(d, CDispDmDlg::IDC_GROUP_FIRST + 1)) << "21 道路";
      // Waits for a clear drop and not for zero, as other things in the view may have the same
      // grey.
      EXPECT_TRUE(PumpUntil([&] { return DdxCount(map(), kRoadGrey) < roads - 100; }));
      roadsOff = map();
      EXPECT_TRUE(DdxClick(d, CDispDmDlg::IDC_DETAIL_FIRST + 15)) << "詳細 of 71 等高線";
      Pump(20);
      // The detail dialog had the keyboard. The main dialog is made active again so that Return
      // reaches it.
      Activate(d);
      Pump(10);
      EXPECT_TRUE(Keys("Return"));
      mainClosedByEnter = PumpUntil([&] { return d.IsEnded(); });
      d.hide();
      open.pop_back();
    });
    QWidget* detail = window->GetDlgItem(IDC_DISP_DETAIL);
    ASSERT_NE(detail, nullptr);
    Activate(*window);
    ASSERT_TRUE(ClickAt(*detail, detail->rect().center())) << "詳細 of the layer window";
    // The click is handled in the event loop, so the wait must end before the hook goes out of
    // scope. Two entries in the list and the flag together mean that both dialogs were shown and
    // the main one has ended.
    ASSERT_TRUE(PumpUntil([&] { return shown.size() >= 2 && mainClosedByEnter; }));
  }
  EXPECT_EQ(shown, (std::vector<int>{CDispDmDlg::IDD, CDispDmCntrDlg::IDD}));
  EXPECT_TRUE(detailClosedByEsc);
  EXPECT_TRUE(mainClosedByEnter);
  KeepShot(roadsOff, "dm-disp-roads-off-x11");
  KeepShot(contourRed, "dm-disp-contour-red-x11");
  EXPECT_LT(DdxCount(contourRed, kContour), 10) << "the contour drawn in its new colour";
  // Index 1 is the group whose button was clicked at IDC_GROUP_FIRST + 1. The list index 15 below
  // goes with IDC_DETAIL_FIRST + 15 in the same way.
  EXPECT_EQ(doc.GetDmDisplaySettings().groups[1], 0);
  EXPECT_EQ(doc.GetDmDisplaySettings().lists[15][0].color, static_cast<int>(RGB(255, 0, 0)));
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace dmdispx11

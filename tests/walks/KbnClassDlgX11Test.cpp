// On a real X server: "詳細" in the layer window on a fundamental geodata set opens "基盤地図", its "詳細" on
// the buildings row opens their style dialog, and a new fill there shows on the map while it is still open.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "controls/ColorButton.h"
#include "formats/kbn/Kbn.h"
#include "geodesy/WebMercator.h"
#include "gui/kbn/DispKbnClassDlg.h"
#include "gui/kbn/DispKbnDlg.h"
#include "layer/LayerKind.h"
#include "mapview/LayerDispDlg.h"
#include "resources/ResourceIds.h"
#include "support/KbnGmlFixture.h"

namespace kbnclassdlgx11 {

using namespace xdriver;

int RedPixels(const QImage& shot) {
  int n = 0;
  for (int y = 0; y < shot.height(); ++y) {
    for (int x = 0; x < shot.width(); ++x) n += shot.pixel(x, y) == qRgb(0xFF, 0, 0);
  }
  return n;
}

TEST(KbnClassDlgX11, TheBuildingStyleDialogRefillsTheMapAtOnce) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::TempDir dir;
  constexpr double kLat = 35.60, kLon = 139.70, kSize = 0.001;
  const std::string file = dir.Write("FG-GML-5339-45-00-BldA.xml", vntest::KbnBuildingGml(kLat, kLon, kSize));
  vntest::ScopedMessageBoxes boxes;
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  CPuxDoc& doc = a.Doc();
  doc.OpenKbnFiles({file}, LK_KBN);
  ASSERT_TRUE(PumpUntil([&] { return doc.GetKbnSet(LK_KBN)->GetLayers().size() == 1; }));
  // A margin around the building, so that its outline and the ground beside it are both in view.
  MapRect area{kLon - kSize, kLat - kSize, kLon + 2 * kSize, kLat + 2 * kSize};
  if (!doc.IsLatLonDisplay()) LonLatRectToMercator(area);
  a.view->ZoomToRect(area);

  QAction* command = a.Frame().Action(ID_VIEW_LAYER_DISP);
  ASSERT_NE(command, nullptr);
  command->trigger();
  auto* window = dynamic_cast<CLayerDispDlg*>(doc.Windows().layerDisp.get());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
  CMultiSelTriCheckTreeCtrl* tree = window->VectorTree();
  vn::HTREEITEM target = nullptr;
  for (vn::HTREEITEM i = tree->GetRootItem(); i && !target; i = tree->GetNextSiblingItem(i)) {
    if (reinterpret_cast<std::uintptr_t>(tree->GetItemData(i)) == static_cast<std::uintptr_t>(LK_KBN)) target = i;
  }
  ASSERT_NE(target, nullptr) << "the set in the vector tree";
  tree->SelectRange(target, target, true);
  tree->SelectItem(target);
  a.ParkPointer();
  Pump(30);
  const QImage before = mapviewx11::ViewOnScreen(*a.view);

  const ColorButton::DialogHook previous = ColorButton::SetDialogHook([](COLORREF& c, bool) {
    c = RGB(0xFF, 0, 0);
    return true;
  });
  std::vector<int> opened;
  QImage during;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    opened.push_back(d.TemplateId());
    if (d.TemplateId() == CDispKbnDlg::IDD) {
      d.ClickButton(CDispKbnDlg::IDC_DETAIL_FIRST + 18);  // 建築物
      return;
    }
    // 普通建物: red, filled solid.
    d.ClickButton(CDispKbnClassDlg::IDC_COLOR_FIRST);
    auto* pattern = d.Item<QComboBox>(CDispKbnClassDlg::IDC_STYLE_FIRST);
    ASSERT_NE(pattern, nullptr);
    pattern->setCurrentIndex(0);
    emit pattern->activated(0);
    // The view repaints from the event loop while the dialog is still up.
    Pump(30);
    during = mapviewx11::ViewOnScreen(*a.view);
  });
  window->ClickButton(IDC_DISP_DETAIL);
  ColorButton::SetDialogHook(previous);
  EXPECT_EQ(opened, (std::vector<int>{CDispKbnDlg::IDD, 724}));
  ASSERT_FALSE(during.isNull());
  EXPECT_EQ(RedPixels(before), 0);
  EXPECT_GT(RedPixels(during), 1000) << "the building filled red at once";
  QDir().mkpath(VN_TEST_ARTEFACT_DIR);
  during.save(QString(VN_TEST_ARTEFACT_DIR) + "/kbn-class-building-red.png");
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace kbnclassdlgx11

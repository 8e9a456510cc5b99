// On a real X server: "詳細" in the layer window on a user layer of the bundled sample opens its display
// dialog, and switching the layer's shapes there shows on the map at once, while the dialog is still open.
#include <QAction>
#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "gui/userlayer/DispGenDlg.h"
#include "layer/PuxData.h"
#include "mapview/LayerDispDlg.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"

namespace dispdetailx11 {

using namespace xdriver;

TEST(DispDetailX11, DetailOpensTheUserLayerDialogAndAChangeShowsAtOnce) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  QAction* command = a.Frame().Action(ID_VIEW_LAYER_DISP);
  ASSERT_NE(command, nullptr);
  command->trigger();
  auto* window = dynamic_cast<CLayerDispDlg*>(a.Doc().Windows().layerDisp.get());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));

  // The first shown plain user layer, selected alone. (The sample's point layer draws no label text, so
  // the walk switches shapes, which every layer draws.)
  CMultiSelTriCheckTreeCtrl* tree = window->UserTree();
  vn::HTREEITEM target = nullptr;
  for (vn::HTREEITEM i = tree->GetRootItem(); i && !target; i = tree->GetNextSiblingItem(i)) {
    auto* layer = static_cast<PuxData*>(tree->GetItemData(i));
    if (!layer->IsGroup() && layer->IsVisible()) target = i;
  }
  ASSERT_NE(target, nullptr);
  auto* layer = static_cast<PuxData*>(tree->GetItemData(target));
  tree->SelectRange(target, target, true);
  tree->SelectItem(target);
  a.ParkPointer();
  Pump(20);
  const QImage before = mapviewx11::ViewOnScreen(*a.view);

  int opened = 0;
  QImage during;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++opened;
    EXPECT_EQ(d.TemplateId(), CDispGenDlg::IDD);
    d.ClickButton(CDispGenDlg::IDC_SHAPES);
    // The view repaints from the event loop while the dialog is still up.
    Pump(30);
    during = mapviewx11::ViewOnScreen(*a.view);
    d.ClickButton(CDispGenDlg::IDC_SHAPES);
    d.PressCancel();
  });
  window->ClickButton(IDC_DISP_DETAIL);
  ASSERT_EQ(opened, 1) << layer->GetName();
  EXPECT_GT(ChangedPixels(before, during), 0) << "the map shows the change at once";
  QDir().mkpath(VN_TEST_ARTEFACT_DIR);
  during.save(QString(VN_TEST_ARTEFACT_DIR) + "/disp-detail-shapes-switched.png");
  Pump(30);
  EXPECT_EQ(ChangedPixels(before, mapviewx11::ViewOnScreen(*a.view)), 0) << "switched back, the map is as before";
}

}  // namespace dispdetailx11

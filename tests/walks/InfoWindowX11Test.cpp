// The information window in the running program (ctest walks_x11): the information tool clicked on a point
// of the sample opens the point's window, which comes back after the work file is saved and the program
// started again with it.
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "attributes/AttrSelDlg.h"
#include "document/PuxDoc.h"
#include "mapview/LeadInfoDlg.h"
#include "mapview/PuxView.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "view/track/EditCommandMode.h"

namespace infowindowx11 {

using namespace xdriver;

// The test expects this command to put the view into CM_INFO_WINDOW, the mode in which the click
// on the map opens the window.
constexpr int kInfoToolCommand = 32921;

// Callouts of other kinds fail the cast and are skipped, as are hidden information windows. The
// pointer is borrowed from the document's list. Null means none is shown yet, so the result can be
// polled with PumpUntil.
CLeadInfoDlg* ShownInfoWindow(CPuxDoc& doc) {
  for (const CalloutPtr& w : doc.Windows().callouts) {
    auto* info = dynamic_cast<CLeadInfoDlg*>(w.get());
    if (info && info->isVisible()) return info;
  }
  return nullptr;
}

// Takes the first match in the document's layer order. The count says nothing about whether a
// point is live, so the test still has to look for a live one.
Gen* SamplePointLayer(RealApp& a) {
  for (PuxData* candidate : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(candidate);
    if (gen && gen->GetGeomType() == GEOM_POINT && gen->Points().Count() >= 1) return gen;
  }
  return nullptr;
}

TEST(App, TheInformationToolOpensThePointsWindowAndItComesBackWithTheWorkFile) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  // 対象レイヤの指定: the edit layer only.
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    if (d.TemplateId() != CAttrSelDlg::IDD) return;
    d.CheckDlgButton(CAttrSelDlg::IDC_EDIT_LAYER, true);
    d.PressOK();
  });
  vntest::TempDir dir;
  const std::string saved = dir.Path() + "/info.wrk";
  std::string title;
  {
    // The block ends the first run before the second starts, so the window seen in b can only come
    // from the saved file. The path and the title are declared outside to outlive it.
    RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(900, 700));
    ASSERT_TRUE(a.started);
    Gen* layer = SamplePointLayer(a);
    ASSERT_NE(layer, nullptr) << "a point layer in the sample";
    a.Doc().SetEditLayer(layer);
    Pump(10);
    // The first live point, where the view shows it.
    int id = 1;
    while (id <= layer->Points().Count() && !layer->IsLiveFeature(id)) ++id;
    // Feature numbers start at 1. With three points and none live, the loop stops at id 4 and this
    // check fails before Points() is indexed with it.
    ASSERT_LE(id, layer->Points().Count());
    // The rectangle has no width or height: both corners are the point itself, so only its
    // position matters.
    a.view->CentreOnRect(MapRect{layer->Points()[id].x, layer->Points()[id].y, layer->Points()[id].x,
                                 layer->Points()[id].y});
    Pump(10);
    POINT at{};
    ASSERT_TRUE(a.view->MapToScreen(FPOINT{layer->Points()[id].x, layer->Points()[id].y}, at));

    // 情報ウィンドウの表示, then a click on the point.
    vn::Commands().Execute(kInfoToolCommand);
    ASSERT_EQ(a.view->GetCommandMode(), CM_INFO_WINDOW);
    ASSERT_TRUE(ClickAt(*a.view, QPoint(at.x, at.y)));
    ASSERT_TRUE(PumpUntil([&] { return ShownInfoWindow(a.Doc()) != nullptr; })) << "the window opens";
    CLeadInfoDlg* window = ShownInfoWindow(a.Doc());
    EXPECT_EQ(window->GetTarget().layer, layer);
    title = window->GetTitle();
    // GetTitle() gives Shift_JIS bytes and Qt's title is read as UTF-8, so one side is converted
    // before comparing.
    EXPECT_EQ(window->windowTitle().toStdString(), vn::SjisToUtf8(title));
    a.view->repaint();
    Pump(10);
    const QImage shot = a.Frame().screen()->grabWindow(a.Frame().winId()).toImage();
    EXPECT_TRUE(KeepShot(shot, "info-window-x11"));

    ASSERT_EQ(a.Doc().WriteWorkFile(saved), FR_SUCCESS);
    const std::string text = vntest::ReadFileBytes(saved);
    // Checked before the restart, so that a window missing from the file is told apart from one
    // that is not restored.
    ASSERT_NE(text.find("InfoWnd="), std::string::npos) << text;
  }
  RealApp b({saved, "--no-splash"}, QSize(900, 700));
  ASSERT_TRUE(b.started);
  ASSERT_TRUE(PumpUntil([&] { return ShownInfoWindow(b.Doc()) != nullptr; })) << "the window comes back";
  EXPECT_EQ(ShownInfoWindow(b.Doc())->GetTitle(), title);
  // The message box recorder spans both runs, so a box from either one fails here.
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

}  // namespace infowindowx11

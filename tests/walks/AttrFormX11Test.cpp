// The attribute forms in the running program (ctest walks_x11): a point drawn on the map opens its form,
// and the attribute tool clicked on the point opens it again; a change made there is one undo step.
#include <QAction>

#include <gtest/gtest.h>

#include "app/AppFakes.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "attributes/forms/AttrFormDlg.h"
#include "gui/files/LayerNewDlg.h"
#include "layer/PuxUndo.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "view/track/ToolIds.h"
#include "view/track/VcTrack.h"

namespace attrformx11 {

using namespace xdriver;

TEST(App, TheAttributeToolOpensTheFormOfThePointClicked) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  std::vector<std::string> shownTitles;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CLayerNewDlg::IDD) {
      d.SetDlgItemText(CLayerNewDlg::IDC_NAME, "wells");
      d.CheckDlgButton(CLayerNewDlg::IDC_POINT, true);
      d.PressOK();
      return;
    }
    if (d.TemplateId() != CAttrFormDlg::IDD) return;
    shownTitles.push_back(d.GetDlgItemText(CAttrFormDlg::IDC_TITLE));
    d.SetDlgItemText(CAttrFormDlg::IDC_TITLE, shownTitles.size() == 1 ? "well 1" : "well 1b");
    d.PressOK();
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  ASSERT_NE(a.view, nullptr);
  vn::Commands().Execute(res::ID_FILE_NEW);
  ASSERT_TRUE(PumpUntil([&] { return a.s.app.Document()->GetEditLayer() != nullptr; }));
  ASSERT_EQ(a.view->GetTrack()->GetToolId(), TOOL_ADD_POINT);
  ASSERT_TRUE(ClickAt(*a.view, QPoint(300, 250)));
  auto* layer = dynamic_cast<Gen*>(a.s.app.Document()->GetEditLayer());
  ASSERT_NE(layer, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return layer->Points().Count() == 1; }));
  ASSERT_EQ(shownTitles.size(), 1u);
  EXPECT_EQ(layer->GetAttribute(1)->texts[0], "well 1");

  // 属性情報の確認・変更, then a click on the point.
  vn::Commands().Execute(32795);
  ASSERT_TRUE(ClickAt(*a.view, QPoint(300, 250)));
  ASSERT_TRUE(PumpUntil([&] { return shownTitles.size() == 2; }));
  EXPECT_EQ(shownTitles[1], "well 1");
  EXPECT_EQ(layer->GetAttribute(1)->texts[0], "well 1b");
  EXPECT_STREQ(layer->GetUndoLog()->GetLastGroupName(), vntest::Sj("点の属性情報の変更").c_str());
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace attrformx11

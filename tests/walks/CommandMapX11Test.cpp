// The menus driven through the window system as a user drives them (ctest walks_x11): a new user layer from
// the File menu leaves the add tool active, the Edit menu names the step it would undo, and a plain-letter
// key is a map command only while the map has the keyboard.
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>

#include <gtest/gtest.h>

#include "app/AppFakes.h"
#include "TestSupport.h"
#include "RealApp.h"
#include "XDriver.h"
#include "gui/files/LayerNewDlg.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "view/track/ToolIds.h"
#include "view/track/VcTrack.h"
#include "userlayer/table/GenForms.h"

namespace commandmapx11 {

using namespace xdriver;

TEST(App, TheFileMenuMakesALayerReadyToDrawAndTheEditMenuNamesTheUndoStep) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  int forms = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The new point's attribute form, confirmed as the user would.
    if (dynamic_cast<GenAttributeForm*>(&d)) {
      ++forms;
      return d.PressOK();
    }
    if (d.TemplateId() != CLayerNewDlg::IDD) return;
    d.SetDlgItemText(CLayerNewDlg::IDC_NAME, "wells");
    d.CheckDlgButton(CLayerNewDlg::IDC_POINT, true);
    d.PressOK();
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  ASSERT_NE(a.view, nullptr);

  // File > ユーザレイヤの新規作成, the first item of the File menu.
  QMenu* file = a.Frame().TopMenu(0);
  ASSERT_TRUE(Keys("alt+f"));
  ASSERT_TRUE(PumpUntil([&] { return file->isVisible(); }));
  ASSERT_EQ(file->activeAction(), a.Frame().Action(res::ID_FILE_NEW));
  ASSERT_TRUE(Keys("Return"));
  ASSERT_TRUE(PumpUntil([&] { return a.s.app.Document()->GetEditLayer() != nullptr; }));
  EXPECT_EQ(a.view->GetTrack()->GetToolId(), TOOL_ADD_POINT) << "the add tool waits for the first point";

  // A click adds a point; the Edit menu then offers to undo exactly that.
  ASSERT_TRUE(ClickAt(*a.view, QPoint(300, 250)));
  auto* layer = dynamic_cast<Gen*>(a.s.app.Document()->GetEditLayer());
  ASSERT_NE(layer, nullptr);
  EXPECT_EQ(forms, 1) << "the point's attribute form opens";
  ASSERT_EQ(layer->GetUndoCount(), 1);
  QMenu* edit = a.Frame().TopMenu(1);
  QAction* undo = a.Frame().Action(res::ID_EDIT_UNDO);
  ASSERT_TRUE(Keys("alt+e"));
  ASSERT_TRUE(PumpUntil([&] { return edit->isVisible(); }));
  EXPECT_EQ(undo->text(), QString::fromUtf8("元に戻す(&U)　点の追加\tCtrl+Z"));
  EXPECT_TRUE(undo->isEnabled());
  ASSERT_TRUE(Keys("Return"));  // the first item: undo
  ASSERT_TRUE(PumpUntil([&] { return !edit->isVisible(); }));
  EXPECT_EQ(layer->GetUndoCount(), 0);
  ASSERT_TRUE(Keys("alt+e"));
  ASSERT_TRUE(PumpUntil([&] { return edit->isVisible(); }));
  EXPECT_EQ(undo->text(), QString::fromUtf8("元に戻す(&U)\tCtrl+Z"));
  EXPECT_FALSE(undo->isEnabled());
  ASSERT_TRUE(Keys("Escape"));
  ASSERT_TRUE(PumpUntil([&] { return !edit->isVisible(); }));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(App, APlainLetterKeyIsAMapCommandOnlyWhileTheMapHasTheKeyboard) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  ASSERT_NE(a.view, nullptr);
  int changes = 0;
  vn::CommandRouter& router = vn::Commands();
  // The view comes first in the routing, before the document's own handler of the command.
  router.OnCommand(vn::CmdTarget::View, 33073, [&](int) { ++changes; });
  router.OnUpdate(vn::CmdTarget::View, 33073, [](vn::CCmdUI& ui) { ui.Enable(true); });
  auto* field = new QLineEdit;
  a.Frame().statusBar()->addPermanentWidget(field);
  Pump(10);

  ASSERT_TRUE(ClickAt(*a.view, QPoint(300, 250)));
  ASSERT_TRUE(PumpUntil([&] { return a.view->hasFocus(); }));
  ASSERT_TRUE(Keys("c"));
  EXPECT_EQ(changes, 1) << "on the map C is 属性情報の一括変更";

  field->setFocus();
  ASSERT_TRUE(PumpUntil([&] { return field->hasFocus(); }));
  ASSERT_TRUE(Keys("c"));
  EXPECT_EQ(field->text(), QStringLiteral("c")) << "a text field keeps its letters";
  a.Frame().LayerCombo()->setFocus();
  ASSERT_TRUE(PumpUntil([&] { return a.Frame().LayerCombo()->hasFocus(); }));
  ASSERT_TRUE(Keys("c"));
  EXPECT_EQ(changes, 1) << "nor does the selector's typing run the command";
  // A key with Ctrl is the frame's wherever the keyboard is.
  int pastes = 0;
  router.OnCommand(vn::CmdTarget::View, res::ID_EDIT_PASTE, [&](int) { ++pastes; });
  router.OnUpdate(vn::CmdTarget::View, res::ID_EDIT_PASTE, [](vn::CCmdUI& ui) { ui.Enable(true); });
  ASSERT_TRUE(Keys("ctrl+v"));
  EXPECT_EQ(pastes, 1);
  router.RemoveTarget(vn::CmdTarget::App);
}

}  // namespace commandmapx11

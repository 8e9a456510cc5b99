// The map view's tool commands reach the view through the program's router, and their prompts reach the
// status bar's message pane.
#include <QAction>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include "AppFakes.h"
#include "TestSupport.h"
#include "app/PuxStatusBar.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"

// Sends a menu command through the shared command router and checks what it changes: the tool id
// held by the view's track, the text of status pane 0 and the check mark the router gives the
// command. Executing the same command a second time returns the view to the browse tool.
TEST(AppToolCommands, MenuCommandsSelectTheViewsToolsAndShowTheirPrompts) {
  StartedApp s;
  // Must run before InitInstance: with the factory emptied, the application makes a view that
  // casts to CPuxView.
  s.app.SetViewFactory({});
  ASSERT_TRUE(s.app.InitInstance());
  auto* view = dynamic_cast<CPuxView*>(s.app.View());
  ASSERT_NE(view, nullptr);
  ASSERT_NE(view->GetTrack(), nullptr);

  vn::CommandRouter& router = vn::Commands();
  EXPECT_FALSE(router.Execute(32786)) << "削除 needs an editable layer with features";
  EXPECT_TRUE(router.Execute(33006));
  EXPECT_EQ(view->GetTrack()->GetToolId(), TOOL_MEASURE_DISTANCE);
  ASSERT_NE(s.Frame().StatusBar(), nullptr);
  EXPECT_EQ(s.Frame().StatusBar()->GetPaneText(0), vntest::Sj("距離を計測します。右ボタンクリックで終了。"));
  vn::CCmdUI ui(33006);
  router.Update(ui);
  EXPECT_EQ(ui.GetCheck(), 1);

  EXPECT_TRUE(router.Execute(33006));
  EXPECT_EQ(view->GetTrack()->GetToolId(), TOOL_BROWSE);
  EXPECT_EQ(s.Frame().StatusBar()->GetPaneText(0), vntest::Sj("左ボタンドラッグで画面を移動します。"));
}

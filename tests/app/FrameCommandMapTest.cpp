// The frame shows what the document's command map says: the Edit menu names the step it would undo and
// leaves the item alone while nothing changed; plain-letter keys belong to the map view.
#include <QAction>
#include <QMenu>
#include <QShortcut>

#include <gtest/gtest.h>

#include "AppFakes.h"
#include "TestSupport.h"
#include "layer/FakeLayer.h"
#include "layer/PuxUndo.h"
#include "resources/ResourceIds.h"

// Each test here starts the whole program through StartedApp and inspects the live QAction and
// QShortcut objects of the frame. The first one gives the document a fake edit layer with its own
// undo log, refreshes the Edit menu through UpdateMenu and counts QAction::changed signals to tell
// rewriting from leaving alone. The second sorts the frame's shortcuts with IsBareKey and compares
// the parent and context of both kinds.
TEST(FrameCommandMap, EditMenuNamesTheUndoStepAndIsNotRebuiltWhenUnchanged) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  CMainFrame& frame = s.Frame();
  CPuxDoc& doc = *s.app.Document();
  QMenu* edit = frame.TopMenu(1);
  QAction* undo = frame.Action(res::ID_EDIT_UNDO);
  ASSERT_TRUE(edit->actions().contains(undo));

  frame.UpdateMenu(edit);
  EXPECT_EQ(undo->text(), QString::fromUtf8("元に戻す(&U)\tCtrl+Z"));
  EXPECT_FALSE(undo->isEnabled());

  auto made = std::make_unique<FakeLayer>(2);
  made->SetPathName("/d/a.gen");
  made->SetGeomType(GEOM_POINT);
  made->SetUndoLogs(std::make_unique<PuxUndo>(), std::make_unique<PuxUndo>());
  auto* layer = static_cast<FakeLayer*>(doc.AddLayer(std::move(made), doc.UserLayers()));
  doc.SetEditLayer(layer);
  layer->GetUndoLog()->BeginGroup(vntest::Sj("点の追加").c_str(), false);
  int changes = 0;
  // Connected after the first UpdateMenu, so the count covers just the refreshes that follow the
  // opened undo group.
  QObject::connect(undo, &QAction::changed, [&] { ++changes; });
  frame.UpdateMenu(edit);
  EXPECT_EQ(undo->text(), QString::fromUtf8("元に戻す(&U)　点の追加\tCtrl+Z"));
  EXPECT_TRUE(undo->isEnabled());
  // A lower bound, because a new text and a new enabled state each emit their own changed signal.
  EXPECT_GT(changes, 0);
  changes = 0;
  frame.UpdateMenu(edit);
  frame.UpdateBars();
  EXPECT_EQ(changes, 0) << "the same text and state: the item is left as it is";
  layer->GetUndoLog()->BeginGroup(vntest::Sj("線の追加").c_str(), false);
  frame.UpdateMenu(edit);
  EXPECT_EQ(undo->text(), QString::fromUtf8("元に戻す(&U)　線の追加\tCtrl+Z"));
}

TEST(FrameCommandMap, PlainLetterKeysBelongToTheMapViewAndKeysWithCtrlToTheFrame) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  CMainFrame& frame = s.Frame();
  ASSERT_NE(s.view, nullptr);
  int plain = 0;
  int withCtrl = 0;
  for (QShortcut* key : frame.findChildren<QShortcut*>()) {
    // toString() gives the portable spelling, the same form as the literals tested at the end,
    // such as "Num+2" and "Ctrl+E".
    const bool bare = CMainFrame::IsBareKey(key->key().toString().toLatin1().constData());
    if (bare) {
      ++plain;
      EXPECT_EQ(key->parent(), s.view) << key->key().toString().toStdString();
      EXPECT_EQ(key->context(), Qt::WidgetShortcut) << key->key().toString().toStdString();
    } else {
      ++withCtrl;
      EXPECT_EQ(key->parent(), &frame) << key->key().toString().toStdString();
      EXPECT_EQ(key->context(), Qt::WindowShortcut);
    }
  }
  // Exact totals: adding or removing a shortcut in the frame means changing one of these two
  // numbers.
  EXPECT_EQ(plain, 19);
  EXPECT_EQ(withCtrl, 12);
  EXPECT_TRUE(CMainFrame::IsBareKey("C"));
  EXPECT_TRUE(CMainFrame::IsBareKey("Num+2"));
  EXPECT_FALSE(CMainFrame::IsBareKey("Ctrl+E"));
}

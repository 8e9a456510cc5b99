// The layer menu's window commands in the running program: the snap and read-only windows list the
// sample's layers and a second command hides them; the group command opens the family choice.
#include <QCoreApplication>
#include <QImage>
#include <QDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "AppFakes.h"
#include "TestSupport.h"
#include "controls/lists/CheckListBox.h"
#include "controls/lists/ComboListCtrl.h"
#include "mapview/PuxView.h"
#include "mapview/layers/LayerSetDlg.h"
#include "mapview/layers/LayerSnapDlg.h"
#include "platform/windows/CommandRouter.h"

// Runs the program with its real map view and document operations on a copy of the sample work
// file, then sends the layer menu's commands through the router. The snap and read-only windows
// are read back from the document's Windows(), which keeps them, while the family choice is modal
// and is met by a hook.
TEST(App, LayerMenuOpensTheSnapReadOnlyAndGroupWindows) {
  vntest::TempDir dir;
  const std::string work = CopyOfSample(dir);
  vntest::ScopedMessageBoxes boxes;
  StartedApp s({work, "--no-splash"});
  // Empty factories select the real view and operations; they must be set before InitInstance
  // creates them.
  s.app.SetViewFactory({});
  s.app.SetDocOpsFactory({});
  ASSERT_TRUE(s.app.InitInstance());
  s.Frame().resize(1000, 700);
  // The work file is opened by a posted event, so the document has no sample layers until the loop
  // has run.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  CPuxDoc& doc = *s.app.Document();
  const int layers = doc.CountPlainUserLayers();
  ASSERT_GE(layers, 3);

  ASSERT_TRUE(vn::Commands().Execute(33024));
  auto* snap = dynamic_cast<CLayerSnapDlg*>(doc.Windows().layerSnap.get());
  ASSERT_NE(snap, nullptr);
  EXPECT_TRUE(snap->isVisible());
  EXPECT_GE(snap->List(CLayerSnapDlg::kUserList)->GetItemCount(), 1);
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
  QDir().mkpath(QStringLiteral(VN_TEST_ARTEFACT_DIR));
  snap->grab().save(QStringLiteral(VN_TEST_ARTEFACT_DIR "/snap-window.png"));

  ASSERT_TRUE(vn::Commands().Execute(33027));
  auto* readOnly = dynamic_cast<CLayerSetDlg*>(doc.Windows().layerSet.get());
  ASSERT_NE(readOnly, nullptr);
  EXPECT_TRUE(readOnly->isVisible());
  EXPECT_EQ(readOnly->List()->count(), layers);

  ASSERT_TRUE(vn::Commands().Execute(33024));
  // The second command hides the window without destroying it, so the pointer is still valid here.
  EXPECT_FALSE(snap->isVisible());

  int menus = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Counts modal dialogs of any kind. The hook presses nothing, which ends the choice as
    // cancelled, and a group dialog opening after it would make the count 2.
    ++menus;
    EXPECT_EQ(d.TemplateId(), 306);
    EXPECT_TRUE(d.IsDlgItemEnabled(1071));
  });
  ASSERT_TRUE(vn::Commands().Execute(33026));
  EXPECT_EQ(menus, 1) << "a cancelled family choice opens no group dialog";
  EXPECT_TRUE(boxes.Boxes().empty());
}

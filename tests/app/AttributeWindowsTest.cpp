// A user layer's attribute windows in the running program: the list shown twice is one window, the
// selection opens it when nothing is open, and the windows (lists, card, vertex list) follow the main window
// when it moves.
#include <QApplication>
#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>

#include "AppFakes.h"
#include "TestSupport.h"
#include "attributes/cards/AtrCardDlg.h"
#include "attributes/lists/AtrListDlg.h"
#include "attributes/lists/CoordListDlg.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"
#include "view/AppSettings.h"

namespace {

int CountShownAttributeLists() {
  int n = 0;
  for (QWidget* w : QApplication::topLevelWidgets()) n += dynamic_cast<CAtrListDlg*>(w) && w->isVisible();
  return n;
}

CAtrListDlg* ShownAttributeList() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* list = dynamic_cast<CAtrListDlg*>(w); list && list->isVisible()) return list;
  }
  return nullptr;
}

void PumpEvents() {
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
}

}  // namespace

TEST(App, AttributeWindowsOfTheEditLayer) {
  vntest::TempDir dir;
  const std::string work = CopyOfSample(dir);
  vntest::ScopedMessageBoxes boxes;
  StartedApp s({work, "--no-splash"});
  s.app.SetViewFactory({});
  s.app.SetDocOpsFactory({});
  ASSERT_TRUE(s.app.InitInstance());
  s.Frame().resize(1000, 700);
  s.Frame().show();
  PumpEvents();
  auto* layer = dynamic_cast<Gen*>(s.app.Document()->GetEditLayer());
  ASSERT_NE(layer, nullptr);
  auto* draw = dynamic_cast<GenDraw*>(layer->GetDrawer());
  ASSERT_NE(draw, nullptr);

  // The attribute list command twice: one window, shown.
  constexpr int kAttributeListCommand = 33071;
  ASSERT_TRUE(vn::Commands().Execute(kAttributeListCommand));
  ASSERT_TRUE(vn::Commands().Execute(kAttributeListCommand));
  PumpEvents();
  EXPECT_EQ(CountShownAttributeLists(), 1);
  EXPECT_TRUE(draw->IsAtrListVisible());
  EXPECT_TRUE(draw->AnyWindowVisible());

  // Hidden together; a selection with nothing open opens the list again.
  draw->HideWindows();
  EXPECT_EQ(CountShownAttributeLists(), 0);
  EXPECT_FALSE(draw->AnyWindowVisible());
  layer->MarkSelected(layer->GetGeomType(), {1});
  layer->ShowSelectionAttributes();
  PumpEvents();
  EXPECT_EQ(CountShownAttributeLists(), 1);

  // The list follows the main window.
  CAtrListDlg* list = ShownAttributeList();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(GetAppSettings().moveDialog, 1);
  // A first move settles the frame's own record of where it stands.
  s.Frame().move(s.Frame().pos() + QPoint(1, 1));
  PumpEvents();
  const QPoint before = list->pos();
  const QPoint at = list->mapToGlobal(QPoint(0, 0));
  EXPECT_TRUE(draw->HitWindows(POINT{at.x() + 5, at.y() + 5}));
  s.Frame().move(s.Frame().pos() + QPoint(40, 30));
  PumpEvents();
  EXPECT_EQ(list->pos(), before + QPoint(40, 30));

  // The card and the vertex list are the drawer's windows too: seen, moved and hidden with the others.
  constexpr int kAttributeCardCommand = 33072;
  ASSERT_TRUE(vn::Commands().Execute(kAttributeCardCommand));
  EXPECT_TRUE(draw->ShowCoordListDlg(true));
  PumpEvents();
  EXPECT_TRUE(draw->IsAtrCardVisible());
  EXPECT_TRUE(draw->IsCoordListVisible());
  QWidget* card = nullptr;
  QWidget* vertices = nullptr;
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (dynamic_cast<CAtrCardDlg*>(w) && w->isVisible()) card = w;
    if (dynamic_cast<CCoordListDlg*>(w) && w->isVisible()) vertices = w;
  }
  ASSERT_NE(card, nullptr);
  ASSERT_NE(vertices, nullptr);
  const QPoint cardBefore = card->pos(), verticesBefore = vertices->pos();
  s.Frame().move(s.Frame().pos() + QPoint(20, 10));
  PumpEvents();
  EXPECT_EQ(card->pos(), cardBefore + QPoint(20, 10));
  EXPECT_EQ(vertices->pos(), verticesBefore + QPoint(20, 10));
  draw->HideWindows();
  EXPECT_FALSE(card->isVisible());
  EXPECT_FALSE(vertices->isVisible());
  EXPECT_FALSE(draw->AnyWindowVisible());
  EXPECT_TRUE(boxes.Boxes().empty());
}

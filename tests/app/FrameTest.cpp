// The main frame: selector, drops, moves, resizes, bars and the commands they route.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QShortcut>
#include <QToolBar>

#include <gtest/gtest.h>

#include "AppFakes.h"
#include "TestSupport.h"
#include "app/AboutDlg.h"
#include "app/LayerComboEntries.h"
#include "app/PuxStatusBar.h"
#include "mapview/ScaleDialogs.h"
#include "layer/FakeLayer.h"
#include "platform/windows/CommandRouter.h"
#include "platform/files/RecentFileList.h"
#include "resources/ResourceIds.h"

namespace {

// Drives the main frame of a started program with synthetic Qt events and router commands, and
// reads the results back from widgets, from the fake view and from the fake document operations in
// s.ops. Fake user layers added to the document feed the edit-layer selector. Commands travel from
// an action, shortcut or Execute call through the global vn::Commands() router to handlers that a
// test may register itself. Such handlers often capture locals by reference, so a test that
// registers them removes the View target before it ends.
FakeLayer* AddUserLayer(CPuxDoc& doc, const char* name, int modified = 0) {
  auto layer = std::make_unique<FakeLayer>(1);
  layer->SetPathName(name);
  layer->SetName(name);
  layer->SetModifiedCount(modified);
  return static_cast<FakeLayer*>(doc.AddLayer(std::move(layer), doc.UserLayers()));
}

std::vector<std::string> Texts(const std::vector<LayerComboEntry>& entries) {
  std::vector<std::string> texts;
  for (const auto& e : entries) texts.push_back(e.text);
  return texts;
}

std::vector<std::string> ComboTexts(QComboBox* combo) {
  std::vector<std::string> texts;
  for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i).toStdString());
  return texts;
}

}  // namespace

TEST(Frame, EditLayerSelectorNamesTheLayersNewestFirst) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  CPuxDoc& doc = *s.app.Document();
  FakeLayer* a = AddUserLayer(doc, "road");
  FakeLayer* b = AddUserLayer(doc, "road");
  FakeLayer* c = AddUserLayer(doc, "road");
  FakeLayer* modified = AddUserLayer(doc, "road", 2);
  // A group of two further layers is not an entry; its members are.
  FakeLayer* m1 = AddUserLayer(doc, "m");
  FakeLayer* m2 = AddUserLayer(doc, "m");
  // The group takes over m1 and m2, which still have to appear in the selector by their own names.
  PuxData* group = doc.SetUserLayerGroup(nullptr, "grp", {m1, m2}, LK_GROUP_USER);
  ASSERT_NE(group, nullptr);

  std::vector<LayerComboEntry> entries;
  const int selected = MakeLayerComboEntries(doc.UserLayers(), b, entries);
  // Repeated texts are numbered from the newest layer down, and the mark in front counts as part
  // of the text. The modified layer is "* road", so it does not use up a number of the unmodified
  // ones: c stays "  road", b becomes "  road[2]" and a "  road[3]".
  EXPECT_EQ(Texts(entries), (std::vector<std::string>{"  m", "  m[2]", "* road", "  road", "  road[2]", "  road[3]"}));
  // The return value is an index into the entries just made; for b it is 4.
  EXPECT_EQ(entries[static_cast<std::size_t>(selected)].layer, b);
  EXPECT_EQ(entries[2].layer, modified);
  EXPECT_EQ(entries[3].layer, c);
  EXPECT_EQ(entries[5].layer, a);
  EXPECT_EQ(MakeLayerComboEntries(doc.UserLayers(), nullptr, entries), 0) << "no edit layer: the first entry";

  // The frame fills its selector through the document's title update, selecting without switching.
  doc.SetEditLayer(c);
  doc.UpdateFrameTitle();
  QComboBox* combo = s.Frame().LayerCombo();
  EXPECT_EQ(ComboTexts(combo), Texts(entries));
  EXPECT_EQ(combo->currentText().toStdString(), "  road");
  EXPECT_EQ(doc.GetEditLayer(), c);

  // Choosing an entry makes its layer the edit layer.
  combo->setCurrentIndex(5);
  // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the test
  // emits it by hand. Index 5 is the oldest layer, a.
  emit combo->activated(5);
  EXPECT_EQ(doc.GetEditLayer(), a);
  EXPECT_EQ(combo->currentText().toStdString(), "  road[3]") << "refilled with the new edit layer";
}

// A bare document is enough here, since MakeLayerComboEntries works from the layer tree alone. The
// entry at index i carries the number i + 1, except the first, which has none: index 998 shows
// [999], and the two after it fall back to the unnumbered text even though it is then repeated.
TEST(Frame, SelectorNamesStopNumberingAfter999) {
  CPuxDoc doc;
  for (int i = 0; i < 1001; ++i) AddUserLayer(doc, "x");
  std::vector<LayerComboEntry> entries;
  MakeLayerComboEntries(doc.UserLayers(), nullptr, entries);
  ASSERT_EQ(entries.size(), 1001u);
  EXPECT_EQ(entries[998].text, "  x[999]");
  EXPECT_EQ(entries[999].text, "  x") << "after 999 the plain text";
  EXPECT_EQ(entries[1000].text, "  x");
}

TEST(Frame, DroppedFilesFollowTheDropTable) {
  struct Case {
    std::vector<std::string> dropped;
    std::vector<std::vector<std::string>> images;
    std::vector<std::string> workFiles;
    std::vector<std::vector<std::string>> userLayers;
  };
  // Extensions are compared without regard to case. In the cases that start with an image, the
  // images open together and the other files are left out. A work file in first place opens alone,
  // but behind a layer file it is passed on as one more user layer. A dot in a folder name, as in
  // "/a.jpg/file", is not an extension, and an empty drop calls nothing.
  const Case cases[] = {
      {{"/a/p.JPG", "/a/b.gen"}, {{"/a/p.JPG"}}, {}, {}},
      {{"/a/x.tiff", "/a/c.wrk", "/a/y.Png", "/a/z.bmp", "/a/t.tif", "/a/j.jpeg"},
       {{"/a/x.tiff", "/a/y.Png", "/a/z.bmp", "/a/t.tif", "/a/j.jpeg"}},
       {},
       {}},
      {{"/a/b.gen", "/a/c.wrk"}, {}, {}, {{"/a/b.gen", "/a/c.wrk"}}},
      {{"/a/c.WRK", "/a/b.gen"}, {}, {"/a/c.WRK"}, {}},
      {{"/a/noext", "/a.jpg/file"}, {}, {}, {{"/a/noext", "/a.jpg/file"}}},
      {{}, {}, {}, {}},
  };
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  for (const Case& c : cases) {
    *s.ops = FakeDocOps();
    // The recorder is reset for each case just before this call, so the lists compared below hold
    // the calls of one drop.
    s.Frame().OpenDroppedFiles(c.dropped);
    EXPECT_EQ(s.ops->droppedImages, c.images);
    EXPECT_EQ(s.ops->workFiles, c.workFiles);
    EXPECT_EQ(s.ops->userLayerFiles, c.userLayers);
  }
}

TEST(Frame, MovesCarryTheFloatingWindowsAndResizesKeepTheCentre) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  CMainFrame& frame = s.Frame();
  const QPoint last = frame.LastRecordedPosition();
  // The event goes straight to the frame's handler, which makes the positions exact and
  // independent of a window manager.
  auto moveTo = [&](QPoint p) {
    QMoveEvent e(p, frame.LastRecordedPosition());
    QApplication::sendEvent(&frame, &e);
  };
  // Start-up may already have recorded moves; the expected list counts from here.
  s.ops->moves.clear();
  moveTo(last + QPoint(30, -20));
  moveTo(QPoint(-32000, -32000));  // minimised
  moveTo(last + QPoint(30, -20));  // restored where it was
  moveTo(last + QPoint(35, -20));
  // Each pair is the offset from the last recorded position. The minimised position is neither
  // reported nor recorded, so restoring gives {0, 0} instead of a jump of some 32000 pixels, and
  // the last move gives 35 - 30 = 5.
  EXPECT_EQ(s.ops->moves, (std::vector<std::pair<int, int>>{{30, -20}, {0, 0}, {5, 0}}));

  const int before = s.view->centreKept;
  QResizeEvent r1(QSize(700, 500), QSize(600, 480));
  QApplication::sendEvent(&frame, &r1);
  QApplication::sendEvent(&frame, &r1);
  // A lower bound, as the same resize is sent twice and the test does not fix how many of the two
  // must count.
  EXPECT_GE(s.view->centreKept, before + 1);
  const int kept = s.view->centreKept;
  // The count is taken just before, so the resize sent in preview mode has to leave it exactly
  // equal.
  frame.SetPrintPreviewMode(true);
  QApplication::sendEvent(&frame, &r1);
  EXPECT_EQ(s.view->centreKept, kept) << "print preview leaves the map centre alone";
}

TEST(Frame, MenusToolbarsAndKeysRouteThroughTheCommandRouter) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  CMainFrame& frame = s.Frame();
  vn::CommandRouter& router = vn::Commands();

  // Every item of the main menu and every button has its action.
  for (int id : {57600, 32771, 57643, 32831, 33108, 33048, 32841, 59392, 57664}) EXPECT_NE(frame.Action(id), nullptr) << id;
  // This command has no handler yet, which lets the test watch it go from greyed to enabled.
  QAction* zoomIn = frame.Action(32831);
  EXPECT_EQ(zoomIn->toolTip(), QString::fromUtf8("拡大／範囲指定"));
  EXPECT_FALSE(zoomIn->icon().isNull());

  // Without a handler a command is greyed; once a later part registers one it is enabled at the next
  // idle pass and runs when triggered.
  frame.UpdateBars();
  EXPECT_FALSE(zoomIn->isEnabled());
  int zooms = 0;
  // Both handlers are needed below: OnCommand makes the item enabled and runs it, while OnUpdate
  // supplies the check mark.
  router.OnCommand(vn::CmdTarget::View, 32831, [&](int) { ++zooms; });
  router.OnUpdate(vn::CmdTarget::View, 32831, [](vn::CCmdUI& ui) { ui.SetCheck(1); });
  frame.UpdateBars();
  EXPECT_TRUE(zoomIn->isEnabled());
  EXPECT_TRUE(zoomIn->isChecked());
  zoomIn->trigger();
  EXPECT_EQ(zooms, 1);

  // A menu brings its items up to date when it opens.
  QMenu* view = frame.TopMenu(3);
  QAction* settings = frame.Action(32839);
  ASSERT_TRUE(view->actions().contains(settings));
  // Set wrongly on purpose: no handler exists for this command, so finding it disabled afterwards
  // proves that UpdateMenu recomputed the state.
  settings->setEnabled(true);
  frame.UpdateMenu(view);
  EXPECT_FALSE(settings->isEnabled());

  // Keys go through the same routing and respect the state: T picks 32816.
  int splits = 0;
  router.OnCommand(vn::CmdTarget::View, 32816, [&](int) { ++splits; });
  QShortcut* t = nullptr;
  // The shortcut is looked up by its key, because the frame offers no accessor used here that
  // leads from a command id to its QShortcut.
  for (QShortcut* sc : frame.findChildren<QShortcut*>()) {
    if (sc->key() == QKeySequence("T")) t = sc;
  }
  ASSERT_NE(t, nullptr);
  // Emitting activated skips Qt's focus and window checks and tests just the path from the
  // shortcut to the router.
  emit t->activated();
  EXPECT_EQ(splits, 1);
  router.OnUpdate(vn::CmdTarget::View, 32816, [](vn::CCmdUI& ui) { ui.Enable(false); });
  emit t->activated();
  EXPECT_EQ(splits, 1) << "a disabled command does not run from its key";
  // The router outlives this test and the handlers hold references to zooms and splits, so they
  // must go before those locals do.
  router.RemoveTarget(vn::CmdTarget::View);

  // The frame's own bar commands.
  EXPECT_TRUE(router.Execute(res::ID_VIEW_TOOLBAR));
  // One command switches toolbars 128 and 135 together and leaves the edit-layer bar 133 alone,
  // which has a command of its own.
  EXPECT_TRUE(frame.Toolbar(128)->isHidden());
  EXPECT_TRUE(frame.Toolbar(135)->isHidden());
  EXPECT_FALSE(frame.Toolbar(133)->isHidden());
  vn::CCmdUI ui(res::ID_VIEW_TOOLBAR);
  router.Update(ui);
  // The check mark follows the bars: 0 while they are hidden.
  EXPECT_EQ(ui.GetCheck(), 0);
  EXPECT_TRUE(router.Execute(res::ID_VIEW_TOOLBAR));
  EXPECT_FALSE(frame.Toolbar(128)->isHidden());
  EXPECT_FALSE(frame.Toolbar(135)->isHidden());
  EXPECT_TRUE(router.Execute(res::ID_VIEW_EDITLAYER_BAR));
  EXPECT_TRUE(frame.Toolbar(133)->isHidden());
  EXPECT_TRUE(router.Execute(res::ID_VIEW_IMAGE_BAR));
  EXPECT_TRUE(frame.Toolbar(134)->isHidden());
  EXPECT_TRUE(router.Execute(res::ID_VIEW_STATUS_BAR));
  EXPECT_TRUE(frame.StatusBar()->isHidden());

  // The data menu is retitled through the frame.
  std::string title;
  ASSERT_TRUE(frame.GetMenuItemText(res::kDataMenuPosition, title));
  EXPECT_EQ(title, vntest::Sj("CSVデータ(&C)"));
  frame.SetMenuItemText(res::kDataMenuPosition, vntest::Sj("DBFデータ(&D)"));
  EXPECT_EQ(frame.TopMenu(res::kDataMenuPosition)->title(), QString::fromUtf8("DBFデータ(&D)"));
  // A position past the last menu returns false.
  EXPECT_FALSE(frame.GetMenuItemText(99, title));
}

// A new handler alone does not refresh the buttons; some input has to come first. The first
// processEvents uses up the idle pass left over from start-up, so the later ones show the effect
// of the handler and of the key separately.
TEST(Frame, InputBringsTheButtonsUpToDateWhenIdle) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  QCoreApplication::processEvents();
  QAction* full = s.Frame().Action(32834);
  ASSERT_NE(full, nullptr);
  EXPECT_FALSE(full->isEnabled());
  vn::Commands().OnCommand(vn::CmdTarget::View, 32834, [](int) {});
  QCoreApplication::processEvents();
  EXPECT_FALSE(full->isEnabled()) << "nothing happened since the last idle pass";
  // Shift runs no command, so the enabled button can be due only to input having arrived.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_Shift, Qt::NoModifier);
  QApplication::sendEvent(s.view, &key);
  QCoreApplication::processEvents();
  EXPECT_TRUE(full->isEnabled());
  vn::Commands().RemoveTarget(vn::CmdTarget::View);
}

TEST(Frame, LinkApplicationItemFollowsTheLinkTimer) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  CMainFrame& frame = s.Frame();
  QAction* convert = frame.Action(res::ID_CODE_CONVERT);
  QMenu* tools = nullptr;
  // The menu is found by an item it contains, so the test does not depend on its position in the
  // menu bar.
  for (int i = 0; i < frame.TopMenuCount(); ++i) {
    if (frame.TopMenu(i)->actions().contains(convert)) tools = frame.TopMenu(i);
  }
  ASSERT_NE(tools, nullptr);
  // Reads the action list anew on each call, because UpdateMenu inserts and removes items. The
  // result is null past the end of the menu.
  auto itemAfterConvert = [&](int offset) -> QAction* {
    const QList<QAction*> actions = tools->actions();
    const qsizetype at = actions.indexOf(convert) + offset;
    return at < actions.size() ? actions[at] : nullptr;
  };
  frame.UpdateMenu(tools);
  EXPECT_TRUE(itemAfterConvert(1)->isSeparator());
  EXPECT_NE(itemAfterConvert(2)->data().toInt(), res::ID_LINK_APP_PATH);

  s.view->linkTimer = true;
  frame.UpdateMenu(tools);
  // The second refresh with the timer still on would show up as a duplicate item in the count
  // below.
  frame.UpdateMenu(tools);
  EXPECT_TRUE(itemAfterConvert(1)->isSeparator());
  ASSERT_NE(itemAfterConvert(2), nullptr);
  EXPECT_EQ(itemAfterConvert(2)->data().toInt(), res::ID_LINK_APP_PATH);
  EXPECT_EQ(itemAfterConvert(2)->text(), QString::fromUtf8("Pescoriaのパス設定"));
  EXPECT_EQ(tools->actions().count(itemAfterConvert(2)), 1) << "inserted once";

  s.view->linkTimer = false;
  frame.UpdateMenu(tools);
  // The whole menu is searched, so an item left behind at another place is found as well.
  for (QAction* a : tools->actions()) EXPECT_NE(a->data().toInt(), res::ID_LINK_APP_PATH);
}

TEST(Frame, ScalePaneOpensTheScaleListOverItself) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  CPuxStatusBar* bar = s.Frame().StatusBar();
  QLabel* pane = bar->Pane(2);
  ASSERT_NE(pane, nullptr);
  std::string entryText;
  RECT dialogRect;
  std::string typed = "400,000,000";
  bool cancel = false;
  // One hook serves all three clicks: it captures typed and cancel by reference, and the test
  // changes them between clicks. The first click types a number that is too large, the second an
  // empty text, and the third cancels.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ASSERT_EQ(d.TemplateId(), CScaleComboDlg::IDD);
    entryText = d.GetDlgItemText(CScaleComboDlg::IDC_SCALE);
    const QRect g = d.geometry();
    dialogRect.left = g.left();
    dialogRect.top = g.top();
    // Built from the width and height because QRect::right() is left + width - 1, while the RECT
    // compared below has its right and bottom edges one past the last pixel.
    dialogRect.right = g.left() + g.width();
    dialogRect.bottom = g.top() + g.height();
    if (cancel) {
      d.PressCancel();
      return;
    }
    d.SetDlgItemText(CScaleComboDlg::IDC_SCALE, typed);
    d.PressOK();
  });
  auto click = [&] {
    // The press is sent directly to the label, near its top left corner, so no real pointer is
    // needed.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(3, 3), pane->mapToGlobal(QPointF(3, 3)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane, &press);
  };
  click();
  EXPECT_EQ(entryText, "25,000") << "the view's scale rounded, with thousands commas";
  EXPECT_EQ(dialogRect, bar->PaneScreenRect(2)) << "the list covers the pane exactly";
  // The commas are accepted, and 400,000,000 is held to the upper limit of 370,000,000.
  ASSERT_EQ(s.view->scalesSet, (std::vector<double>{370000000.0}));
  typed = "";
  click();
  // An empty entry still sets a scale, the lowest value of 1.
  EXPECT_EQ(s.view->scalesSet.back(), 1.0);
  cancel = true;
  click();
  // Two entries come from the two dialogs closed with OK; the cancelled one adds none.
  EXPECT_EQ(s.view->scalesSet.size(), 2u) << "Escape leaves the scale";
}

TEST(Frame, StatusPanesShowWhatTheirUpdateHandlersSay) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  CPuxStatusBar* bar = s.Frame().StatusBar();
  const QFontMetrics metrics(bar->font());
  EXPECT_EQ(bar->Pane(1)->width(), 180);
  // The panes must hold their longest sample text in the current font. The width depends on the
  // fonts installed, hence a lower bound instead of a number.
  EXPECT_GE(bar->Pane(2)->width(), metrics.horizontalAdvance(QString::fromUtf8(" 1：340,000,000#")));
  EXPECT_GE(bar->Pane(3)->width(), metrics.horizontalAdvance(QString(" N 35:00:00.00##E 135:00:00.00#")));
  bar->UpdatePanes();
  EXPECT_EQ(bar->GetPaneText(2), "") << "nobody fills the pane yet";
  // A pane is treated like a command: its id goes through the router, and the handler's SetText
  // becomes its content at the next UpdatePanes.
  vn::Commands().OnUpdate(vn::CmdTarget::View, res::ID_INDICATOR_SCALE,
                          [](vn::CCmdUI& ui) { ui.SetText(vntest::Sj(" 1：25,000")); });
  bar->UpdatePanes();
  EXPECT_EQ(bar->GetPaneText(2), vntest::Sj(" 1：25,000"));
  vn::Commands().RemoveTarget(vn::CmdTarget::View);
  // Pane 0 is written directly through the frame, without an update handler.
  s.Frame().SetPaneText(0, vntest::Sj("左ボタンドラッグで画面を移動します。"));
  EXPECT_EQ(bar->GetPaneText(0), vntest::Sj("左ボタンドラッグで画面を移動します。"));
}

TEST(Frame, ApplicationCommands) {
  StartedApp s;
  ASSERT_TRUE(s.app.InitInstance());
  vn::CommandRouter& router = vn::Commands();

  // Version information.
  std::string version;
  bool pageEnabled = true;
  {
    // The hook lives in its own block, so it is gone before the commands further down run.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ASSERT_EQ(d.TemplateId(), CAboutDlg::IDD);
      version = d.GetDlgItemText(CAboutDlg::IDC_VERSION);
      pageEnabled = d.IsDlgItemEnabled(CAboutDlg::IDC_PRODUCT_PAGE);
      d.PressOK();
    });
    EXPECT_TRUE(router.Execute(res::ID_APP_ABOUT));
  }
  EXPECT_EQ(version, "Version 5.4.0");
  EXPECT_FALSE(pageEnabled) << "no product page address is set";

  // The manual is greyed while "veldedoc/index.html" is missing beside the program.
  EXPECT_FALSE(router.IsEnabled(res::ID_HELP_MANUAL));
  EXPECT_FALSE(router.IsEnabled(res::ID_HELP_USERS_GUIDE));
  EXPECT_TRUE(router.IsEnabled(res::ID_HELP_SURVEY_RULES));
  // Dropped first, so that the single request expected below is the one from this command.
  s.environment.opener.requests.clear();
  EXPECT_TRUE(router.Execute(res::ID_HELP_SURVEY_RULES));
  ASSERT_EQ(s.environment.opener.requests.size(), 1u);
  EXPECT_EQ(s.environment.opener.requests[0].kind, vn::OpenRequest::Url);

  // Recent files: a work file in capitals opens as a work file, another file as a user layer.
  vn::RecentFiles().Add("/d/layer.gen");
  vn::RecentFiles().Add("/d/WORK.WRK");
  // The file added last comes first: index 0 is the work file and index 1 the layer, the reverse
  // of the order of adding.
  EXPECT_TRUE(router.Execute(res::ID_FILE_MRU_FIRST));
  EXPECT_TRUE(router.Execute(res::ID_FILE_MRU_FIRST + 1));
  EXPECT_FALSE(router.Execute(res::ID_FILE_MRU_FIRST + 2)) << "no third entry";
  EXPECT_EQ(s.ops->workFiles, (std::vector<std::string>{"/d/WORK.WRK"}));
  EXPECT_EQ(s.ops->userLayerFiles, (std::vector<std::vector<std::string>>{{"/d/layer.gen"}}));
  QMenu* file = s.Frame().TopMenu(0);
  s.Frame().UpdateMenu(file);
  int recentItems = 0;
  for (QAction* a : file->actions()) {
    const int id = a->data().toInt();
    // Recent-file items are recognised by their id range, so a placeholder or an unused slot left
    // in the menu would raise the count.
    if (id >= res::ID_FILE_MRU_FIRST && id <= res::ID_FILE_MRU_LAST) ++recentItems;
  }
  EXPECT_EQ(recentItems, 2);
  EXPECT_EQ(s.Frame().Action(res::ID_FILE_MRU_FIRST)->text(), QString("&1 /d/WORK.WRK"));
  // Removing entry 0 moves the other one up, so the same call twice empties the list, which is
  // shared by the process and would otherwise reach later tests.
  vn::RecentFiles().Remove(0);
  vn::RecentFiles().Remove(0);

  // The work-file commands are always there; commands of later parts are there but greyed.
  for (int id : {res::ID_WORKFILE_OPEN, res::ID_WORKFILE_SAVE, res::ID_WORKFILE_SAVE_AS, res::ID_FILE_NEW}) {
    EXPECT_TRUE(router.IsEnabled(id)) << id;
  }
  for (int id : {32839}) EXPECT_FALSE(router.IsEnabled(id)) << id;
  for (int id : {res::ID_APP_SETTINGS, res::ID_HELP_COPYRIGHT, res::ID_PROXY_SETTINGS, res::ID_WEB_NOTE}) {
    EXPECT_TRUE(router.IsEnabled(id)) << id;
  }
  EXPECT_TRUE(router.IsEnabled(32774)) << "the import menu";

  // Exit closes the main window after the closing questions.
  EXPECT_TRUE(router.Execute(res::ID_APP_EXIT));
  // Exit takes the same way as closing the window, so the document is asked exactly once before
  // the frame disappears.
  EXPECT_EQ(s.ops->closingQuestions, 1);
  EXPECT_FALSE(s.Frame().isVisible());
}

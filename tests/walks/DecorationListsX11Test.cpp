// On a real X server: the title and link-menu lists from their menu commands make new windows on the map
// through their "作成" buttons, list them, and a click on the new menu's link reaches the desktop opener.
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "controls/HrefStatic.h"
#include "controls/lists/CheckListBox.h"
#include "gui/decorations/LinkMenuDlg.h"
#include "gui/decorations/TitleDlg.h"
#include "mapview/decorations/LegendShowDlg.h"
#include "mapview/decorations/LinkMenuShowDlg.h"
#include "platform/windows/ListCtrl.h"

namespace decorationlistsx11 {

using namespace xdriver;

// Answers the title editor with a text, the link-menu editor with one item, by OK.
void AnswerEditors(vn::CDialog& dlg) {
  // The branches tell the editors apart by class, because one function serves each modal dialog of
  // the test.
  if (auto* title = dynamic_cast<CTitleCreateDlg*>(&dlg)) {
    title->Item<QPlainTextEdit>(CTitleCreateDlg::IDC_TEXT)->setPlainText(QStringLiteral("Walk title"));
  } else if (auto* item = dynamic_cast<CLinkmenuItemDlg*>(&dlg)) {
    item->SetDlgItemText(CLinkmenuItemDlg::IDC_NAME, "guide");
    item->SetDlgItemText(CLinkmenuItemDlg::IDC_LINK, "https://example.jp/walk");
  } else if (auto* menu = dynamic_cast<CLinkmenuCreateDlg*>(&dlg)) {
    menu->SetDlgItemText(CLinkmenuCreateDlg::IDC_TITLE_TEXT, "Walk menu");
    // OnAdd brings up the item editor, which comes back to this function and is confirmed there,
    // so the menu already has its link when the OK below closes it.
    menu->OnAdd();
  }
  dlg.PressOK();
}

TEST(App, TheListsMakeATitleAndALinkMenuOnTheMap) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook(AnswerEditors);
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  a.ParkPointer();
  // A reference to the document's own window lists, so the waits below see windows as they are
  // added.
  DocWindows& windows = a.Doc().Windows();

  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), a.Frame().Action(32950), "alt+t"));
  // The list window may not exist until the command has run, so the pointer is tested before its
  // visibility.
  ASSERT_TRUE(PumpUntil([&] { return windows.titleList && windows.titleList->IsVisible(); }));
  auto* titles = dynamic_cast<CLegendShowDlg*>(windows.titleList.get());
  ASSERT_NE(titles, nullptr);
  auto* create = static_cast<QPushButton*>(titles->GetDlgItem(CLegendShowDlg::IDC_CREATE));
  ASSERT_TRUE(create->isEnabled()) << "the application installed the creator";
  ASSERT_TRUE(ClickAt(*create, create->rect().center()));
  // The click opens the title editor, which the hook fills and confirms; the new title must then
  // be both in the document and visible.
  ASSERT_TRUE(PumpUntil([&] { return windows.titles.size() == 1 && windows.titles[0]->IsVisible(); }));
  EXPECT_EQ(dynamic_cast<QWidget*>(windows.titles[0].get())->parentWidget(), a.view) << "on the map";
  // The list must pick up the new title by itself while open, with its box checked because the
  // title is shown.
  ASSERT_EQ(titles->List()->count(), 1);
  EXPECT_EQ(titles->List()->GetText(0), "Walk title");
  EXPECT_TRUE(titles->List()->GetCheck(0));
  titles->hide();
  ASSERT_TRUE(Activate(a.Frame())) << "the menus answer the frame again";

  // The same path for link menus: open the list, click its create control, let the hook answer,
  // then look for the new window and its row.
  ASSERT_TRUE(mapviewx11::ClickMenuCommand(a.Frame(), a.Frame().Action(33001), "alt+t"));
  ASSERT_TRUE(PumpUntil([&] { return windows.linkMenuList && windows.linkMenuList->IsVisible(); }));
  auto* menus = dynamic_cast<CLinkMenuShowDlg*>(windows.linkMenuList.get());
  ASSERT_NE(menus, nullptr);
  QWidget* createText = menus->GetDlgItem(CLinkMenuShowDlg::IDC_CREATE_TEXT);
  ASSERT_TRUE(ClickAt(*createText, createText->rect().center()));
  ASSERT_TRUE(PumpUntil([&] { return windows.linkMenus.size() == 1 && windows.linkMenus[0]->IsVisible(); }));
  ASSERT_EQ(menus->List()->GetItemCount(), 1);
  EXPECT_EQ(menus->List()->GetItemText(0, 0), "Walk menu");
  menus->hide();

  // The menu was given a single item, so the first link control found in it is that item's.
  auto* link = dynamic_cast<QWidget*>(windows.linkMenus[0].get())->findChild<CHrefStatic*>();
  ASSERT_NE(link, nullptr);
  // Clicks 3 pixels from the left edge at half height, to land near the start of the label however
  // wide the control is.
  ASSERT_TRUE(ClickAt(*link, QPoint(3, link->height() / 2)));
  // The test environment's opener records requests, so the link can be checked here. A reference
  // is kept because the request may arrive during the wait.
  const std::vector<vn::OpenRequest>& opened = a.s.environment.opener.requests;
  EXPECT_TRUE(PumpUntil([&] {
    for (const vn::OpenRequest& r : opened) {
      // Both the kind and the full address must match, so another request cannot pass for the
      // link.
      if (r.kind == vn::OpenRequest::Url && r.target == "https://example.jp/walk") return true;
    }
    return false;
  }));
  EXPECT_TRUE(boxes.Boxes().empty());
}

}  // namespace decorationlistsx11

// Link menus: their layout, the items' links through the desktop opener, the editors with their limits and
// Cancel, and the "LinkMenu" and "LinkBtnMenu" lines.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPushButton>

#include <sys/stat.h>

#include <string>
#include <vector>

#include "DecorationFixture.h"
#include "TestSupport.h"
#include "controls/HrefStatic.h"
#include "gui/decorations/LinkMenuDlg.h"
#include "platform/Sjis.h"
#include "util/text/Csv.h"

namespace {

// Builds link menus from made-up items and checks what comes out: label positions, the requests a
// click sends to the desktop opener, what the modal editors refuse, and a work line written and
// read back. Each test creates a DecorationView before its dialogs. Open requests, message boxes
// and modal dialogs are caught by scoped helpers, which have to exist before the action they
// watch. Written lines are cut into fields here, because the dialogs read fields and not the line
// itself.
std::vector<std::string> MenuFields(const std::string& line) {
  std::vector<std::string> fields;
  // Only the first '=' ends the tag, so a link such as "x?a=1,b" keeps its own. Without any '='
  // the npos + 1 wraps to 0 and the whole line is kept.
  std::string value = line.substr(line.find('=') + 1);
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  SplitCsvToStrings(value.c_str(), fields);
  return fields;
}

// Item i links to ".../i", so a test can tell from the opened target which index was used.
std::vector<LinkMenuItem> Items(int n) {
  std::vector<LinkMenuItem> items;
  for (int i = 0; i < n; ++i) items.push_back({"item " + std::to_string(i), "https://example.jp/" + std::to_string(i)});
  return items;
}

TEST(LinkMenu, ItemsStartEightPixelsDownOrEightBelowTheTitle) {
  DecorationView view;
  CLinkMenuDlg menu(nullptr);
  menu.SetItems(Items(2));
  menu.SetTitle("");
  // value(0) is null when the menu has no label, and the cast passes the null on to the assertion.
  auto* first = dynamic_cast<CHrefStatic*>(menu.findChildren<CHrefStatic*>().value(0));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->y(), 8);
  EXPECT_EQ(first->x(), 8);
  menu.SetTitle("Links");
  QWidget* title = menu.GetDlgItem(LinkMenuWindow::IDC_TITLE);
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title->y(), 8);
  const auto labels = menu.findChildren<CHrefStatic*>();
  ASSERT_EQ(labels.size(), 2);
  // 8 above the title and 8 below it: a title 20 high puts the first label at 36.
  EXPECT_EQ(labels[0]->y(), title->height() + 16);
  // Labels follow each other with a gap of 4: one at 36 that is 20 high puts the next at 60.
  EXPECT_EQ(labels[1]->y(), labels[0]->y() + labels[0]->height() + 4);

  CLinkBtnMenuDlg buttons(nullptr);
  buttons.SetItems({{"a", "b"}});
  buttons.SetTitle("T");
  EXPECT_GE(buttons.width(), 40);
}

TEST(LinkMenu, AClickOpensTheLinkThroughTheDesktopAndAProgramAsksFirst) {
  DecorationView view;
  vntest::TempDir dir;
  const std::string document = dir.Write("notes.txt", "x");
  const std::string program = dir.Write("run.sh", "#!/bin/sh\n");
  ::chmod(program.c_str(), 0755);
  CLinkMenuDlg menu(nullptr);
  menu.SetItems({{"web", "https://example.jp/a"}, {"file", document}, {"program", program}, {"gone", "/no/such/file"}});
  vntest::ScopedOpenSink opened;
  vntest::ScopedMessageBoxes boxes;
  // The answer is set before the clicks because the question comes up while the release is being
  // handled.
  boxes.Answer(vn::IDNO);
  const auto labels = menu.findChildren<CHrefStatic*>();
  ASSERT_EQ(labels.size(), 4);
  for (CHrefStatic* label : labels) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(label, &press);
    QCoreApplication::sendEvent(label, &release);
  }
  // Four clicks make two requests: the declined program makes none, and the path that does not
  // exist gives neither a request nor a second box.
  ASSERT_EQ(opened.requests.size(), 2u);
  EXPECT_EQ(opened.requests[0].kind, vn::OpenRequest::Url);
  EXPECT_EQ(opened.requests[0].target, "https://example.jp/a");
  EXPECT_EQ(opened.requests[1].kind, vn::OpenRequest::File);
  EXPECT_EQ(boxes.Boxes().size(), 1u) << "the program asked first and was declined";

  CLinkBtnMenuDlg buttons(nullptr);
  buttons.SetItems(Items(3));
  // With three items the valid offsets are 0 to 2. Offset 3 and the id before the first must be
  // ignored, so the sink, which still holds the two requests from above, grows only to three.
  buttons.OnButton(CLinkBtnMenuDlg::kFirstButtonId + 2);
  buttons.OnButton(CLinkBtnMenuDlg::kFirstButtonId + 3);
  buttons.OnButton(CLinkBtnMenuDlg::kFirstButtonId - 1);
  ASSERT_EQ(opened.requests.size(), 3u);
  EXPECT_EQ(opened.requests[2].target, "https://example.jp/2");
}

TEST(LinkMenu, TheEditorRefusesAThirtiethItemAndCancelGivesTheItemsBack) {
  DecorationView view;
  CLinkMenuDlg menu(nullptr);
  // 29 is the most the editor lets a menu grow to, so the next OnAdd must be refused.
  menu.SetItems(Items(29));
  vntest::ScopedMessageBoxes boxes;
  {
    vntest::ScopedModalHook hook([](vn::CDialog& dlg) {
      if (auto* editor = dynamic_cast<CLinkmenuCreateDlg*>(&dlg)) {
        editor->OnAdd();
        editor->PressOK();
      }
    });
    CLinkmenuCreateDlg editor(menu);
    editor.DoModal();
  }
  EXPECT_EQ(boxes.OnlyText(), "１つのリンクメニューに30項目以上は作成できません。"_sj);
  // The editor was left with OK, so the unchanged count comes from the refusal and not from a
  // cancelled edit.
  EXPECT_EQ(menu.Items().size(), 29u);

  menu.SetItems(Items(3));
  // A copy, because the editor works on the menu while the command runs.
  const std::vector<LinkMenuItem> before = menu.Items();
  // One hook serves two dialogs: OnAdd opens the item editor from inside the list editor, and the
  // hook is entered again for it and takes the first branch.
  vntest::ScopedModalHook hook([](vn::CDialog& dlg) {
    if (auto* item = dynamic_cast<CLinkmenuItemDlg*>(&dlg)) {
      item->SetDlgItemText(CLinkmenuItemDlg::IDC_NAME, "new");
      item->SetDlgItemText(CLinkmenuItemDlg::IDC_LINK, "https://example.jp/new");
      item->PressOK();
      return;
    }
    auto& editor = dynamic_cast<CLinkmenuCreateDlg&>(dlg);
    editor.FillList(0);
    editor.OnMove(true);  // the first does not move up
    editor.OnMove(false);
    // The add and the delete below balance each other in number, so the test compares whole items
    // with the copy; a count alone would not show leftovers.
    editor.OnAdd();
    editor.FillList(0);
    editor.OnDelete();
    editor.FillList(3);
    editor.OnMove(false);  // the last does not move down
    editor.PressCancel();
  });
  menu.OnCommand(LinkMenuWindow::ID_CHANGE);
  EXPECT_EQ(menu.Items(), before);
}

TEST(LinkMenu, EmptyMenusAndItemsWithoutNameOrLinkAreRefused) {
  DecorationView view;
  CLinkBtnMenuDlg menu(nullptr);
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([](vn::CDialog& dlg) {
    dlg.PressOK();
    EXPECT_FALSE(dlg.IsEnded());
    // The item editor gets a second try with a name but still no link, which must be refused as
    // well.
    if (auto* item = dynamic_cast<CLinkmenuItemDlg*>(&dlg)) {
      item->SetDlgItemText(CLinkmenuItemDlg::IDC_NAME, "name");
      item->PressOK();
      EXPECT_FALSE(dlg.IsEnded());
    }
    dlg.PressCancel();
  });
  CLinkmenu2CreateDlg editor(menu);
  editor.DoModal();
  LinkMenuItem item;
  CLinkmenuItemDlg itemEditor(item);
  itemEditor.DoModal();
  // One box comes from the empty list and two from the item editor. With both fields empty the
  // item editor asks for the name first, and for the link only once a name is there.
  ASSERT_EQ(boxes.Boxes().size(), 3u);
  EXPECT_EQ(boxes.Boxes()[0].text, "リンクを入力して下さい。"_sj);
  EXPECT_EQ(boxes.Boxes()[1].text, "項目名を入力して下さい。"_sj);
  EXPECT_EQ(boxes.Boxes()[2].text, "リンク名を入力して下さい。"_sj);
}

TEST(LinkMenu, TheLineKeepsLinksBesideTheWorkFileRelativeAndReadsManyItemsWhole) {
  DecorationView view;
  vntest::TempDir dir;
  const std::string beside = dir.Write("guide.pdf", "%PDF");
  // The work file is never created; its path only tells which directory links are relative to.
  // Path() must end in a separator for this join.
  const std::string work = dir.Path() + "map.wrk";
  CLinkMenuDlg menu(nullptr);
  // The comma and the quotes here, and the comma in the web link below, would split the line into
  // extra fields if they were not quoted.
  menu.SetTitle("Guide, \"A\"");
  menu.SetItems({{"guide", beside}, {"web", "https://example.jp/x?a=1,b"}});
  menu.move(20, 30);
  menu.hide();
  const std::string line = menu.WriteWorkLine("LinkMenu", work);
  const std::vector<std::string> fields = MenuFields(line);
  // Two fields for each item and 26 others: 2 * 2 + 26 = 30.
  ASSERT_EQ(fields.size(), 2u * 2 + 26);
  // The link of item i stands at 23 + 2 * i, so the second one is at 25.
  EXPECT_EQ(fields[23], "guide.pdf");
  EXPECT_EQ(fields[25], "https://example.jp/x?a=1,b");

  CLinkMenuDlg read(nullptr);
  // Reading takes the directory, not the work file's path, and turns "guide.pdf" back into the
  // full path.
  ASSERT_TRUE(read.ReadWorkLine(fields, dir.Path()));
  EXPECT_EQ(read.Items()[0].link, beside);
  EXPECT_EQ(read.Items()[1].link, "https://example.jp/x?a=1,b");
  EXPECT_EQ(read.GetTitle(), "Guide, \"A\"");
  EXPECT_FALSE(read.isHidden()) << "a hidden menu comes back shown";
  EXPECT_EQ(read.pos(), QPoint(20, 30));

  // More than 29 items are read whole; a count that does not match the fields is not read.
  CLinkBtnMenuDlg many(nullptr);
  // SetItems takes more than 29; that limit belongs to adding in the editor.
  many.SetItems(Items(40));
  std::vector<std::string> manyFields = MenuFields(many.WriteWorkLine("LinkBtnMenu", work));
  CLinkBtnMenuDlg back(nullptr);
  ASSERT_TRUE(back.ReadWorkLine(manyFields, dir.Path()));
  EXPECT_EQ(back.Items().size(), 40u);
  manyFields.pop_back();
  CLinkBtnMenuDlg wrong(nullptr);
  EXPECT_FALSE(wrong.ReadWorkLine(manyFields, dir.Path()));
  // A refused line leaves the menu without items, not with those that could have been read.
  EXPECT_TRUE(wrong.Items().empty());
}

}  // namespace

// The file-list dialog and the folder prompt.
#include <QListWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Sjis.h"
#include "util/windows/FileListDlg.h"
#include "util/windows/PuxFolderNameDlg.h"

// The lambda plays the user while DoModal runs, so the expectations inside it see the live dialog
// and those after DoModal see what it left behind.
TEST(FileListDlg, OpenTakesTheSelectionOpenAllTakesEverything) {
  CFileListDlg dlg("数値地図"_sj, {"a", "b", "c"});
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    EXPECT_FALSE(d.IsDlgItemEnabled(CFileListDlg::IDC_OPEN)) << "nothing chosen yet";
    d.ClickButton(CFileListDlg::IDC_OPEN);
    EXPECT_FALSE(d.IsEnded()) << "open without a selection keeps the dialog";
    auto* list = d.Item<QListWidget>(CFileListDlg::IDC_LIST);
    list->item(2)->setSelected(true);
    // Row 2 is selected before row 0, yet m_result must be {0, 2}: the result follows row order,
    // not the order of choosing.
    list->item(0)->setSelected(true);
    EXPECT_TRUE(d.IsDlgItemEnabled(CFileListDlg::IDC_OPEN));
    d.ClickButton(CFileListDlg::IDC_OPEN);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(dlg.m_result, (std::vector<int>{0, 2}));
  EXPECT_EQ(dlg.windowTitle().toStdString(), "数値地図");

  CFileListDlg empty("x", {});
  // The first hook is still in scope, so the newer one has to serve this DoModal; the first would
  // dereference rows 2 and 0, which an empty list does not have.
  vntest::ScopedModalHook all([](vn::CDialog& d) { d.ClickButton(CFileListDlg::IDC_OPEN_ALL); });
  EXPECT_EQ(empty.DoModal(), vn::IDOK) << "open all on an empty list";
  // IDOK thus does not promise an entry: a caller must expect an empty m_result.
  EXPECT_TRUE(empty.m_result.empty());
}

TEST(PuxFolderNameDlg, PromptAndBrowse) {
  CPuxFolderNameDlg dlg("保存するフォルダ"_sj, "/start");
  vntest::ScopedFileDialogs dialogs;
  // The answer is queued before DoModal because the browse click inside the hook uses it up.
  dialogs.Answer({"/picked/folder"});
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    EXPECT_EQ(d.GetDlgItemText(CPuxFolderNameDlg::IDC_PROMPT), "保存するフォルダ を入力して下さい。"_sj);
    EXPECT_EQ(d.GetDlgItemText(CPuxFolderNameDlg::IDC_FOLDER), "/start");
    d.ClickButton(CPuxFolderNameDlg::IDC_BROWSE);
    d.ClickButton(vn::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(dlg.m_folder, "/picked/folder/");
  ASSERT_EQ(dialogs.Requests().size(), 1u);
  EXPECT_EQ(dialogs.Requests()[0].mode, vn::FileDialogRequest::kFolder);
  EXPECT_EQ(dialogs.Requests()[0].title, "保存するフォルダ の選択"_sj);
  EXPECT_EQ(dialogs.Requests()[0].initialFolder, "/start");
}

TEST(FileListDlg, CancelGivesNothingAndTheListShowsEveryName) {
  CFileListDlg dlg("x", {"one.lem", "two.lem"});
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    auto* list = d.Item<QListWidget>(CFileListDlg::IDC_LIST);
    // A failed ASSERT returns from the lambda alone, so the Cancel click below would be skipped
    // while the dialog is still up.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(1)->text(), "two.lem");
    EXPECT_EQ(d.size(), QSize(350, 400));
    // With a row chosen, an empty m_result shows that Cancel drops the selection; without one it
    // would prove nothing.
    list->item(1)->setSelected(true);
    d.ClickButton(vn::IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_TRUE(dlg.m_result.empty());
}

TEST(PuxFolderNameDlg, TheFolderEndsInOneSlash) {
  struct Case {
    const char* name;
    const char* picked;  // null: typed, no browsing
    const char* typed;
    // The expected m_folder; after a browse the entry must show it too, before OK is clicked.
    const char* result;
  };
  // The Japanese case ends in a character whose second Shift_JIS byte is 0x5C, the code of a
  // backslash. A byte-by-byte look at the end could take it for a separator; the one slash must
  // still be added.
  const Case cases[] = {
      {"picked folder", "/data/maps", nullptr, "/data/maps/"},
      {"picked folder with its slash", "/data/maps/", nullptr, "/data/maps/"},
      {"picked root", "/", nullptr, "/"},
      {"typed without slash", nullptr, "/data/maps", "/data/maps/"},
      {"typed with several", nullptr, "/data/maps///", "/data/maps/"},
      {"typed root", nullptr, "//", "/"},
      {"typed Japanese name", nullptr, "/データ/表", "/データ/表/"},
      {"left empty", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedFileDialogs dialogs;
    if (c.picked) dialogs.Answer({vn::Utf8ToSjis(c.picked)});
    CPuxFolderNameDlg dlg("フォルダ"_sj, "/start/");
    vntest::ScopedModalHook hook([&c](vn::CDialog& d) {
      if (c.picked) {
        d.ClickButton(CPuxFolderNameDlg::IDC_BROWSE);
        EXPECT_EQ(d.GetDlgItemText(CPuxFolderNameDlg::IDC_FOLDER), vn::Utf8ToSjis(c.result));
      } else {
        d.SetDlgItemText(CPuxFolderNameDlg::IDC_FOLDER, vn::Utf8ToSjis(c.typed));
      }
      d.ClickButton(vn::IDOK);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDOK);
    EXPECT_EQ(dlg.m_folder, vn::Utf8ToSjis(c.result));
  }

  // Cancel keeps the folder given, and a cancelled browse keeps the entry.
  vntest::ScopedFileDialogs dialogs;
  dialogs.Cancel();
  CPuxFolderNameDlg dlg("フォルダ"_sj, "/start");
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    d.ClickButton(CPuxFolderNameDlg::IDC_BROWSE);
    EXPECT_EQ(d.GetDlgItemText(CPuxFolderNameDlg::IDC_FOLDER), "/start");
    // A different entry is typed so that Cancel has something to discard: m_folder stays "/start",
    // without even the slash that OK would add.
    d.SetDlgItemText(CPuxFolderNameDlg::IDC_FOLDER, "/other");
    d.ClickButton(vn::IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(dlg.m_folder, "/start");
}

// The page editor: labels, what it opens on, adding up to the page's limit, removing, loading and saving the
// page file, and OK and Cancel towards the library's page.
#include <QListWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/marks/MarkMyPageDlg.h"
#include "platform/Sjis.h"
#include "platform/windows/Dialog.h"
#include "view/marks/MarkLib.h"

namespace {

// Order and duplicates are kept, so comparing two results checks the exact sequence of marks, not
// just which codes occur.
std::vector<int> PageCodes(const std::vector<MarkEntry>& page) {
  std::vector<int> codes;
  for (const MarkEntry& e : page) codes.push_back(e.code);
  return codes;
}

// The table pointer and its length come from one call, with n filled through the out parameter.
// The range is copied before the codes are taken, so the result doesn't follow later changes to
// the library.
std::vector<int> LibraryPage(const MarkLib& lib) {
  int n = 0;
  const MarkEntry* table = lib.GetCategoryTable(MarkLib::kMyPageCategory, &n);
  return PageCodes(std::vector<MarkEntry>(table, table + n));
}

// Takes the code stored under Qt::UserRole, not the label text, so the result is comparable with
// PageCodes.
std::vector<int> ListCodes(vn::CDialog& d, int id) {
  std::vector<int> codes;
  auto* list = d.Item<QListWidget>(id);
  for (int row = 0; row < list->count(); ++row) codes.push_back(list->item(row)->data(Qt::UserRole).toInt());
  return codes;
}

// Clearing first makes the selection exactly the given rows. A row named twice still counts once:
// {1, 1} selects one item. The rows must exist, because item() gives null for a row out of range.
void SelectRows(vn::CDialog& d, int id, const std::vector<int>& rows) {
  auto* list = d.Item<QListWidget>(id);
  list->clearSelection();
  for (int row : rows) list->item(row)->setSelected(true);
}

// Builds the comma-separated form that ReadMyPage takes, with no comma at the end: {2001, 2001}
// gives "2001,2001" and {} gives an empty string.
std::string PageText(const std::vector<int>& codes) {
  std::string text;
  for (int code : codes) text += (text.empty() ? "" : ",") + std::to_string(code);
  return text;
}

// Runs the editor on the library with the hook's work, then OK or Cancel; the page the editor ended with.
std::vector<int> RunPageDlg(MarkLib& lib, const std::function<void(CMarkMyPageDlg&)>& work, bool ok = false) {
  CMarkMyPageDlg dlg(&lib);
  std::vector<int> page;
  // The hook is set before DoModal and does its work while the dialog is open. The page is copied
  // before the closing button is clicked, so the caller gets the edited page for Cancel as well as
  // for OK.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    work(dlg);
    page = PageCodes(dlg.Page());
    // Work that changes the page through AddMark directly, not through a button, calls
    // FillPageList before it returns so that this comparison holds.
    EXPECT_EQ(ListCodes(d, IDC_MY_PAGE_LIST), page) << "the list shows the page";
    d.ClickButton(ok ? vn::IDOK : vn::IDCANCEL);
  });
  EXPECT_EQ(dlg.DoModal(), ok ? vn::IDOK : vn::IDCANCEL);
  return page;
}

}  // namespace

// In these cases a code below 1000 shows without its name and is padded to two digits, so 5 gives
// "05". From 1002 on the name follows a space, and a null name leaves just that space, as in "4001
// ".
TEST(MarkMyPageDlg, Labels) {
  const struct {
    int code;
    const char* name;
    std::string label;
  } kCases[] = {{5, "x", "05"},         {123, "x", "123"},       {999, "x", "999"},
                {1002, "N", "1002 N"},  {12201, "N", "12201 N"}, {4001, nullptr, "4001 "}};
  for (const auto& c : kCases) EXPECT_EQ(CMarkMyPageDlg::MarkLabel(c.code, c.name), c.label) << c.code;
}

TEST(MarkMyPageDlg, OpensOnTheSetOfTheLastMark) {
  const struct {
    const char* page;
    // Zero-based index of the set's button, or -1 for no set. Only the last mark decides:
    // "4001,2002" opens set 1 on 2002, while "4001,101" opens none although 4001 comes first.
    int set;
    std::vector<int> selected;
  } kCases[] = {{"", -1, {}}, {"4001,2002", 1, {2002}}, {"2001,3011", 2, {3011}}, {"4001,101", -1, {}}};
  for (const auto& c : kCases) {
    MarkLib lib;
    lib.ReadMyPage(c.page);
    RunPageDlg(lib, [&](CMarkMyPageDlg& d) {
      EXPECT_EQ(d.MarkSet(), c.set) << c.page;
      // The set buttons have consecutive ids from IDC_MY_PAGE_SET_FIRST. Starting at -1 lets a
      // dialog with no button checked match the -1 expected from MarkSet.
      int checked = -1;
      for (int set = 0; set < CMarkMyPageDlg::kSetCount; ++set) {
        if (d.IsDlgButtonChecked(IDC_MY_PAGE_SET_FIRST + set)) checked = set;
      }
      EXPECT_EQ(checked, c.set) << c.page;
      std::vector<int> selected;
      for (QListWidgetItem* item : d.Item<QListWidget>(IDC_MY_PAGE_SET_LIST)->selectedItems()) {
        selected.push_back(item->data(Qt::UserRole).toInt());
      }
      EXPECT_EQ(selected, c.selected) << c.page;
      EXPECT_EQ(PageCodes(d.Page()), LibraryPage(lib));
    });
  }
}

TEST(MarkMyPageDlg, AddsSelectedMarksUpToTheLimit) {
  const std::string full = "マイページに登録できる記号は 400 個までです。"_sj;
  const struct {
    int before;                // marks 2001 already on the page
    std::vector<int> rows;     // selected rows of "交通"
    int after;
    std::string message;
  } kCases[] = {
      {0, {2, 0}, 2, ""},  // top to bottom
      {3, {1, 1}, 4, ""},
      {0, {}, 0, "マイページへ追加する記号を選択して下さい。"_sj},
      {399, {0}, 400, ""},
      {400, {0}, 400, full},
      {399, {0, 1}, 399, full},  // nothing of a selection that does not fit
  };
  for (const auto& c : kCases) {
    MarkLib lib;
    // Fills the page with copies of one code, which works because a page may hold duplicates. A
    // count of 0 gives empty text and so an empty page.
    std::vector<int> codes(static_cast<std::size_t>(c.before), 2001);
    lib.ReadMyPage(PageText(codes).c_str());
    vntest::ScopedMessageBoxes boxes;
    const std::vector<int> page = RunPageDlg(lib, [&](CMarkMyPageDlg& d) {
      // Index 2 is the set whose marks have codes in the 3000s, which the check on page.back()
      // below relies on.
      d.ClickButton(IDC_MY_PAGE_SET_FIRST + 2);
      SelectRows(d, IDC_MY_PAGE_SET_LIST, c.rows);
      d.ClickButton(IDC_MY_PAGE_ADD);
    });
    ASSERT_EQ(static_cast<int>(page.size()), c.after) << c.before;
    // Rows 2 and 0 were selected in that order, yet the marks arrive in list order, 3001 before
    // 3003.
    if (c.rows == std::vector<int>{2, 0}) { EXPECT_EQ(page, (std::vector<int>{3001, 3003})); }
    if (c.after > c.before) { EXPECT_EQ(page.back() / 1000, 3); }
    if (c.message.empty()) {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.before;
    } else {
      EXPECT_EQ(boxes.OnlyText(), c.message) << c.before;
    }
  }
}

// AddMark reports through its result whether the code was taken. The two refused codes leave no
// entry, so the page ends with exactly two.
TEST(MarkMyPageDlg, AddMarkTakesKnownCodesOnly) {
  MarkLib lib;
  RunPageDlg(lib, [&](CMarkMyPageDlg& d) {
    EXPECT_TRUE(d.AddMark(4001));
    EXPECT_TRUE(d.AddMark(101));
    EXPECT_FALSE(d.AddMark(99999));
    EXPECT_FALSE(d.AddMark(-3));
    d.FillPageList();
    // An ASSERT inside the lambda leaves only the lambda. RunPageDlg still goes on to close the
    // dialog, and the index below is not reached on a short page.
    ASSERT_EQ(d.Page().size(), 2u);
    EXPECT_STREQ(d.Page()[1].name, lib.GetMarkName(101)) << "a style mark keeps its own name";
  });
}

TEST(MarkMyPageDlg, RemovesFirstOccurrencePerSelectedItem) {
  const struct {
    // Selected rows count as codes, not positions. Rows 1 and 4 stand for 2001 and 4001; taking
    // the first of each out of 4001,2001,4001,2001,4001 leaves 4001,2001,4001.
    std::vector<int> rows;
    std::vector<int> after;
  } kCases[] = {
      {{2}, {2001, 4001, 2001, 4001}},  // the second 4001 chosen, the first goes
      {{0, 2}, {2001, 2001, 4001}},
      {{1, 4}, {4001, 2001, 4001}},
      {{0, 1, 2, 3, 4}, {}},
  };
  for (const auto& c : kCases) {
    MarkLib lib;
    lib.ReadMyPage("4001,2001,4001,2001,4001");
    const std::vector<int> page = RunPageDlg(lib, [&](CMarkMyPageDlg& d) {
      SelectRows(d, IDC_MY_PAGE_LIST, c.rows);
      d.ClickButton(IDC_MY_PAGE_REMOVE);
    });
    EXPECT_EQ(page, c.after);
  }
  MarkLib lib;
  lib.ReadMyPage("4001");
  vntest::ScopedMessageBoxes boxes;
  // With nothing selected the page stays as it was and a message asks for a selection.
  EXPECT_EQ(RunPageDlg(lib, [](CMarkMyPageDlg& d) { d.ClickButton(IDC_MY_PAGE_REMOVE); }), std::vector<int>{4001});
  EXPECT_EQ(boxes.OnlyText(), "マイページから削除する記号を選択して下さい。"_sj);
}

TEST(MarkMyPageDlg, LoadsTheFirstLineOfAPageFile) {
  std::string many = "MyPage=";
  // 450 entries exceed the limit of 400. Unlike adding a selection that doesn't fit, loading keeps
  // the first 400.
  for (int i = 0; i < 450; ++i) many += "2001,";
  const struct {
    // The key matches in any case and blanks around codes are allowed; unknown codes and
    // non-numbers are skipped. An empty value clears the page, but a first line without the key
    // leaves it alone, even when a later line has it.
    std::string file;
    std::vector<int> page;
  } kCases[] = {
      {"mypage = 4001 , 2001 \r\n", {4001, 2001}},
      {"MYPAGE=4001", {4001}},
      {"MyPage=4001,99999,0,x,2001\n", {4001, 2001}},
      {"MyPage=\r\n", {}},
      {"MyPage=4001\r\nMyPage=2001\r\n", {4001}},
      {"Page=4001,2001\r\n", {3001}},  // another key: the page stays
      {"4001,2001\r\n", {3001}},
      {"", {3001}},
      {"\r\nMyPage=4001\r\n", {3001}},
      {many, std::vector<int>(400, 2001)},
  };
  vntest::TempDir dir;
  for (const auto& c : kCases) {
    MarkLib lib;
    // Starting from 3001 tells a page that was left alone apart from one that was emptied.
    lib.ReadMyPage("3001");
    const std::string path = dir.Write("page.txt", c.file);
    vntest::ScopedFileDialogs files;
    files.Answer({path});
    const std::vector<int> page = RunPageDlg(lib, [](CMarkMyPageDlg& d) { d.ClickButton(IDC_MY_PAGE_LOAD); });
    EXPECT_EQ(page, c.page) << c.file.substr(0, 40);
    EXPECT_EQ(LibraryPage(lib), std::vector<int>{3001}) << "Cancel leaves the library's page";
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].title, "マイページファイルの選択"_sj);
    EXPECT_EQ(files.Requests()[0].filter, "マイページファイル (*.txt)|*.txt||"_sj);
  }
}

TEST(MarkMyPageDlg, MissingPageFileIsReported) {
  MarkLib lib;
  lib.ReadMyPage("3001");
  vntest::TempDir dir;
  vntest::ScopedFileDialogs files;
  // The path lies in the fresh temporary folder, where no such file was written, so opening it
  // fails and the page keeps 3001.
  files.Answer({dir.Path() + "none.txt"});
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(RunPageDlg(lib, [](CMarkMyPageDlg& d) { d.ClickButton(IDC_MY_PAGE_LOAD); }), std::vector<int>{3001});
  EXPECT_EQ(boxes.OnlyText(), dir.Path() + "none.txt\n\n" + FileResultText(FR_CANNOT_OPEN) + "\n");
}

TEST(MarkMyPageDlg, SavesAndLoadsTheSamePage) {
  const struct {
    const char* page;
    std::string file;
  } kCases[] = {{"", "MyPage=\r\n"}, {"4001", "MyPage=4001\r\n"}, {"4001,101,2001,4001", "MyPage=4001,101,2001,4001\r\n"}};
  vntest::TempDir dir;
  for (const auto& c : kCases) {
    MarkLib lib;
    lib.ReadMyPage(c.page);
    // The target already has other contents, so the byte comparison below also shows that saving
    // replaces the whole file.
    const std::string path = dir.Write("saved.txt", "old contents");
    vntest::ScopedFileDialogs files;
    files.Answer({path});
    // The run ends with Cancel, so the file is written by the save button alone and doesn't depend
    // on OK.
    const std::vector<int> saved = RunPageDlg(lib, [](CMarkMyPageDlg& d) { d.ClickButton(IDC_MY_PAGE_SAVE); });
    EXPECT_EQ(vntest::ReadFileBytes(path), c.file);
    ASSERT_EQ(files.Requests().size(), 1u);
    EXPECT_EQ(files.Requests()[0].mode, vn::FileDialogRequest::kSave);
    EXPECT_EQ(files.Requests()[0].defaultExt, "txt");
    EXPECT_TRUE(files.Requests()[0].overwritePrompt);

    // Loaded into an editor holding something else, the same page comes back.
    MarkLib other;
    other.ReadMyPage("3001,3002");
    files.Answer({path});
    EXPECT_EQ(RunPageDlg(other, [](CMarkMyPageDlg& d) { d.ClickButton(IDC_MY_PAGE_LOAD); }), saved) << c.page;
  }
}

TEST(MarkMyPageDlg, FailedSaveIsReportedAndKeepsTheOldFile) {
  vntest::TempDir dir;
  const std::string path = dir.Write("page.txt", "MyPage=3001\r\n");
  // Two ways to fail: a fault raised while saving over an existing file, and a folder that doesn't
  // exist. Both end in the same message.
  const struct {
    std::string target;
    bool fault;
  } kCases[] = {{path, true}, {dir.Path() + "no/such/folder/page.txt", false}};
  for (const auto& c : kCases) {
    MarkLib lib;
    lib.ReadMyPage("4001,2001");
    vntest::ScopedFileDialogs files;
    files.Answer({c.target});
    vntest::ScopedMessageBoxes boxes;
    {
      // The fault lives only in this block, so it is lifted before the file is read back.
      vntest::ScopedSaveFault fault([&](const std::string&) { return c.fault; });
      RunPageDlg(lib, [](CMarkMyPageDlg& d) { d.ClickButton(IDC_MY_PAGE_SAVE); });
    }
    EXPECT_EQ(boxes.OnlyText(), c.target + "\n\n" + FileResultText(FR_CANNOT_OPEN) + "\n");
    EXPECT_EQ(vntest::ReadFileBytes(path), "MyPage=3001\r\n") << "the old file stays";
  }
}

TEST(MarkMyPageDlg, OkReplacesTheLibrarysPageCancelLeavesIt) {
  for (bool ok : {false, true}) {
    MarkLib lib;
    lib.ReadMyPage("4001,2001");
    // Removing row 0 takes 4001 off, and 3001 goes to the end, giving 2001,3001. The edit is the
    // same in both passes, so only the closing button can make the library's page differ.
    const std::vector<int> edited = RunPageDlg(
        lib,
        [](CMarkMyPageDlg& d) {
          SelectRows(d, IDC_MY_PAGE_LIST, {0});
          d.ClickButton(IDC_MY_PAGE_REMOVE);
          EXPECT_TRUE(d.AddMark(3001));
          d.FillPageList();
        },
        ok);
    EXPECT_EQ(edited, (std::vector<int>{2001, 3001}));
    EXPECT_EQ(LibraryPage(lib), ok ? edited : (std::vector<int>{4001, 2001})) << ok;
  }
}

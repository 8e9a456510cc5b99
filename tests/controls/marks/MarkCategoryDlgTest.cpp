// The mark chooser: the labels, the set and mark it opens on, OK without a choice, a set without pictures,
// and the page editor opened from it.
#include <QAbstractButton>
#include <QListWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "controls/marks/MarkCategoryDlg.h"
#include "controls/marks/MarkMyPageDlg.h"
#include "platform/Sjis.h"
#include "platform/draw/ImageList.h"
#include "platform/windows/Dialog.h"
#include "view/marks/MarkLib.h"

namespace {

// The item data of the selected items of a list.
std::vector<int> SelectedCodes(vn::CDialog& d, int id) {
  std::vector<int> codes;
  auto* list = d.Item<QListWidget>(id);
  // Each item carries its mark code under Qt::UserRole, apart from the label it shows.
  for (QListWidgetItem* item : list->selectedItems()) codes.push_back(item->data(Qt::UserRole).toInt());
  return codes;
}

// The set buttons have consecutive ids starting at first, so the offset of the checked one is the
// set's index; -1 means none is checked.
int CheckedSet(vn::CDialog& d, int first, int count) {
  for (int set = 0; set < count; ++set) {
    if (d.IsDlgButtonChecked(first + set)) return set;
  }
  return -1;
}

}  // namespace

// The name shows from 1002 and still at 10999, but not at 11000 or 12201, nor for codes up to 999.
// A null name counts as empty and leaves the space behind the code: "2001 ".
TEST(MarkCategoryDlg, Labels) {
  const struct {
    int code;
    const char* name;
    std::string label;
  } kCases[] = {{5, "x", "05"},          {123, "x", "123"},        {999, "x", "999"},
                {1002, "N", "1002 N"},   {10999, "N", "10999 N"},  {11000, "N", "11000"},
                {12201, "N", "12201"},   {2001, nullptr, "2001 "}};
  for (const auto& c : kCases) EXPECT_EQ(CMarkCategoryDlg::MarkLabel(c.code, c.name), c.label) << c.code;
}

TEST(MarkCategoryDlg, OpensOnTheSetAndMarkOfTheCode) {
  MarkLib lib;
  // 2001 belongs to "公共" as well.
  ASSERT_TRUE(lib.ReadMyPage("4001,2001"));
  const struct {
    int code;
    int set;
    std::vector<int> selected;
  } kCases[] = {
      {2001, 17, {2001}},  // on the page: the page, even though the mark has a set of its own
      {4001, 17, {4001}},
      {2002, 1, {2002}},
      {3001, 2, {3001}},
      {99999, 0, {}},       // unknown: the first set, nothing chosen
      {101, 14, {}},        // a style mark: its set, and no other mark taken for it
  };
  for (const auto& c : kCases) {
    // A new dialog for each code, all on the same library, since Cancel changes nothing in it.
    CMarkCategoryDlg dlg(&lib);
    dlg.SetMarkCode(c.code);
    // Neither a set index nor CheckedSet's -1, so a hook that never ran fails the comparison.
    int shownSet = -2;
    std::vector<int> shown;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      shownSet = CheckedSet(d, IDC_MARK_SET_FIRST, MarkLib::kCategoryCount);
      shown = SelectedCodes(d, IDC_MARK_LIST);
    });
    EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
    EXPECT_EQ(shownSet, c.set) << c.code;
    EXPECT_EQ(shown, c.selected) << c.code;
    // This holds for the unknown 99999 too: opening on the first set must not replace the code.
    EXPECT_EQ(dlg.MarkCode(), c.code) << "Cancel keeps the code";
  }
}

TEST(MarkCategoryDlg, OkNeedsAChoiceDoubleClickTakesIt) {
  MarkLib lib;
  CMarkCategoryDlg dlg(&lib);
  // An unknown code opens the first set with nothing chosen, which is the state OK has to refuse.
  dlg.SetMarkCode(99999);
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    auto* list = d.Item<QListWidget>(IDC_MARK_LIST);
    ASSERT_GT(list->count(), 3);
    d.ClickButton(vn::IDOK);
    EXPECT_FALSE(d.IsEnded()) << "stays open";
    // Emitting the signal by hand selects nothing, so the item is selected first, as a real double
    // click would do.
    list->item(3)->setSelected(true);
    emit list->itemDoubleClicked(list->item(3));
    EXPECT_TRUE(d.IsEnded());
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(boxes.OnlyText(), "記号を選択して下さい。"_sj);
  // The item at index 3 of the first set is its fourth mark, code 4.
  EXPECT_EQ(dlg.MarkCode(), 4);
}

TEST(MarkCategoryDlg, SetWithoutPicturesKeepsTheList) {
  MarkLib lib;
  // A library whose "動物" set lost its pictures.
  *const_cast<CImageList*>(lib.GetImageList(5)) = CImageList();
  CMarkCategoryDlg dlg(&lib);
  // Opens on set 1, whose pictures are intact, so there is a filled list to keep.
  dlg.SetMarkCode(2001);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto* list = d.Item<QListWidget>(IDC_MARK_LIST);
    int publicCount = 0;
    lib.GetCategoryTable(1, &publicCount);
    ASSERT_EQ(list->count(), publicCount);
    d.ClickButton(IDC_MARK_SET_FIRST + 5);
    EXPECT_EQ(list->count(), publicCount) << "kept";
    // The first code is checked along with the count, because another set could happen to have as
    // many marks.
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 2001);
    d.ClickButton(IDC_MARK_SET_FIRST + 2);
    int trafficCount = 0;
    lib.GetCategoryTable(2, &trafficCount);
    EXPECT_EQ(list->count(), trafficCount) << "another set refills";
    EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), 3001);
    // Choosing from the refilled list shows that OK takes its code from the set now on view and
    // not from the one kept before.
    list->item(0)->setSelected(true);
    d.ClickButton(vn::IDOK);
  });
  EXPECT_EQ(dlg.DoModal(), vn::IDOK);
  EXPECT_EQ(dlg.MarkCode(), 3001);
}

TEST(MarkCategoryDlg, PageEditorOkRefillsThePage) {
  MarkLib lib;
  ASSERT_TRUE(lib.ReadMyPage("4001"));
  CMarkCategoryDlg dlg(&lib);
  dlg.SetMarkCode(4001);
  // Stays -1 if the hook never gets past the page editor.
  int pageItems = -1;
  // One hook serves both dialogs. The click on the edit button opens the page editor, the hook is
  // entered again for it, and only when that dialog has ended does the outer call go on to count
  // the items.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == IDD_MARK_MY_PAGE) {
      auto* sets = d.Item<QListWidget>(IDC_MY_PAGE_SET_LIST);
      ASSERT_GT(sets->count(), 1);
      // Whatever the list opened with is deselected, so only 4002 is added.
      sets->clearSelection();
      sets->item(1)->setSelected(true);  // 4002
      d.ClickButton(IDC_MY_PAGE_ADD);
      d.ClickButton(vn::IDOK);
      return;
    }
    EXPECT_EQ(d.Item<QListWidget>(IDC_MARK_LIST)->count(), 1);
    d.ClickButton(IDC_MARK_EDIT_PAGE);
    pageItems = d.Item<QListWidget>(IDC_MARK_LIST)->count();
  });
  // Cancelling the chooser does not undo the page: OK in the editor has already put 4002 into the
  // library, at index 1 behind 4001.
  EXPECT_EQ(dlg.DoModal(), vn::IDCANCEL);
  EXPECT_EQ(pageItems, 2);
  EXPECT_EQ(lib.FindMyPageIndex(4002), 1);
}

// The report-view list: texts held or asked of a source, the header order, row states and the rows next
// to a row, and cell geometry scrolled with the columns.
#include <QApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/windows/ListCtrl.h"

namespace {

TEST(ListCtrlTest, AVirtualListAsksItsSourceForTexts) {
  vn::CListCtrl list;
  list.InsertColumn(0, "#", vn::LVCFMT_LEFT, 30);
  list.InsertColumn(1, "x", vn::LVCFMT_RIGHT, 80);
  int asked = 0;
  list.SetTextSource([&](int row, int column) {
    ++asked;
    return std::to_string(row * 10 + column);
  });
  list.SetItemCount(1000000);
  EXPECT_EQ(list.GetItemCount(), 1000000);
  EXPECT_EQ(list.GetItemText(123456, 1), "1234561");
  EXPECT_EQ(list.GetItemText(1000000, 1), "");
  EXPECT_EQ(list.GetColumnFormat(1), vn::LVCFMT_RIGHT);
  // Held texts cannot be set on a virtual list.
  EXPECT_FALSE(list.SetItemText(0, 0, "a"));
  list.SetItemCount(2);
  EXPECT_EQ(list.GetItemCount(), 2);
  EXPECT_GT(asked, 0);
}

TEST(ListCtrlTest, StatesAndNeighbouringRows) {
  vn::CListCtrl list;
  list.InsertColumn(0, "a", vn::LVCFMT_LEFT, 50);
  for (int i = 0; i < 4; ++i) list.InsertItem(i, std::to_string(i));
  EXPECT_EQ(list.GetNextItem(-1, vn::LVNI_FOCUSED), -1);
  list.SetItemState(2, vn::LVIS_FOCUSED | vn::LVIS_SELECTED, vn::LVIS_FOCUSED | vn::LVIS_SELECTED);
  list.SetItemState(3, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
  EXPECT_EQ(list.GetNextItem(-1, vn::LVNI_FOCUSED), 2);
  EXPECT_EQ(list.GetNextItem(-1, vn::LVNI_SELECTED), 2);
  EXPECT_EQ(list.GetNextItem(2, vn::LVNI_SELECTED), 3);
  EXPECT_EQ(list.GetItemState(2, vn::LVIS_FOCUSED | vn::LVIS_SELECTED), vn::LVIS_FOCUSED | vn::LVIS_SELECTED);
  list.SetItemState(2, 0, vn::LVIS_FOCUSED);
  EXPECT_EQ(list.GetNextItem(-1, vn::LVNI_FOCUSED), -1);
  EXPECT_EQ(list.GetItemState(2, vn::LVIS_SELECTED), vn::LVIS_SELECTED);
  struct Case {
    int start;
    int flags;
    int want;
  };
  for (const Case& c : {Case{0, vn::LVNI_ABOVE, -1}, Case{1, vn::LVNI_ABOVE, 0}, Case{2, vn::LVNI_BELOW, 3},
                        Case{3, vn::LVNI_BELOW, -1}, Case{-1, vn::LVNI_BELOW, -1}}) {
    EXPECT_EQ(list.GetNextItem(c.start, c.flags), c.want) << c.start << " " << c.flags;
  }
}

TEST(ListCtrlTest, HeaderOrderAndCellGeometry) {
  vn::CListCtrl list;
  list.resize(200, 120);
  list.InsertColumn(0, "a", vn::LVCFMT_LEFT, 30);
  list.InsertColumn(1, "b", vn::LVCFMT_LEFT, 140);
  list.InsertColumn(2, "c", vn::LVCFMT_LEFT, 140);
  list.InsertItem(0, "0");
  list.SetExtendedStyle(vn::LVS_EX_HEADERDRAGDROP);
  list.SetColumnOrder({2, 0, 1});
  EXPECT_EQ(list.OrderToIndex(0), 2);
  EXPECT_EQ(list.IndexToOrder(1), 2);
  EXPECT_EQ(list.OrderToIndex(3), -1);
  list.show();
  QApplication::processEvents();
  QRect bounds;
  ASSERT_TRUE(list.GetItemBounds(0, bounds));
  EXPECT_EQ(bounds.left(), 0);
  EXPECT_EQ(bounds.width(), 310);
  list.Scroll(50);
  ASSERT_TRUE(list.GetItemBounds(0, bounds));
  EXPECT_EQ(bounds.left(), -50);
  const vn::CListCtrl::HitTestInfo hit = list.SubItemHitTest(QPoint(bounds.left() + 150, bounds.center().y()));
  EXPECT_EQ(hit.item, 0);
  EXPECT_EQ(hit.subItem, 0);
  EXPECT_EQ(list.SubItemHitTest(QPoint(10, list.viewport()->height() - 2)).item, -1);
  EXPECT_FALSE(list.GetItemBounds(1, bounds));
}

}  // namespace

TEST(ListCtrlTest, CheckBoxesTellTheirOwnerAndKeepRowData) {
  vn::CListCtrl list;
  list.SetControlId(1011);
  list.SetExtendedStyle(vn::LVS_EX_CHECKBOXES | vn::LVS_EX_FULLROWSELECT);
  list.InsertColumn(0, "a", vn::LVCFMT_LEFT, 50);
  std::vector<std::pair<int, int>> told;  // (id, row)
  list.SetNotifyHandler([&](vn::ListNotify& n) {
    if (n.code == vn::LVN_ITEMCHANGED) told.emplace_back(n.idFrom, n.item);
    return 0;
  });
  int x = 0, y = 0;
  list.InsertItem(0, "second");
  list.InsertItem(0, "first");
  list.SetItemData(0, &x);
  list.SetItemData(1, &y);
  list.SetCheck(1, true);
  list.SetCheck(1, true);  // no change, no notice
  // A row inserted before keeps the values with their rows.
  list.InsertItem(0, "zero");
  EXPECT_EQ(list.GetItemData(1), &x);
  EXPECT_EQ(list.GetItemData(2), &y);
  EXPECT_TRUE(list.GetCheck(2));
  EXPECT_FALSE(list.GetCheck(0));
  // The check box a user clicks arrives through the model as the check state.
  const QModelIndex cell = list.model()->index(0, 0);
  EXPECT_TRUE(list.model()->flags(cell) & Qt::ItemIsUserCheckable);
  list.model()->setData(cell, Qt::Checked, Qt::CheckStateRole);
  EXPECT_TRUE(list.GetCheck(0));
  EXPECT_EQ(told, (std::vector<std::pair<int, int>>{{1011, 1}, {1011, 0}}));
  list.DeleteAllItems();
  EXPECT_FALSE(list.GetCheck(0));
  EXPECT_EQ(list.GetItemData(0), nullptr);
}

// The light grid line under each row has a pixel row of its own: it does not paint over an underscore at
// the bottom of the text ("nam_ja" read "nam ja").
TEST(ListCtrlTest, GridLinesLeaveTheTextWhole) {
  vn::CListCtrl list;
  list.SetExtendedStyle(vn::LVS_EX_FULLROWSELECT | vn::LVS_EX_GRIDLINES);
  list.InsertColumn(0, "a", vn::LVCFMT_LEFT, 120);
  list.InsertItem(0, "____");
  list.InsertItem(1, "");
  list.resize(200, 120);
  list.show();
  QApplication::processEvents();
  const QImage shot = list.viewport()->grab().toImage();
  const QRect row = list.visualRect(list.model()->index(0, 0));
  ASSERT_FALSE(row.isEmpty());
  // The underscores' dark pixels, which stand on the lowest rows of the text.
  int dark = 0;
  for (int y = row.top(); y <= row.bottom(); ++y) {
    for (int x = row.left(); x < row.left() + 60; ++x) dark += qGray(shot.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 10) << "row height " << row.height();
}

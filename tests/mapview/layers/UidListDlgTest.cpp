// The feature-choice list: Enter and Escape do not end it; a click on a row ends it with that row's
// feature, the rows in ascending feature order.
#include <QKeyEvent>
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

#include "TestSupport.h"
#include "mapview/layers/LayerWindowFixture.h"
#include "mapview/layers/UidListDlg.h"
#include "platform/windows/ListCtrl.h"

TEST(UidListDlg, OnlyAClickedRowEndsItWithThatRowsFeature) {
  LayerWindowFixture f;
  f.AddUser("edit");
  CUidListDlg dlg(*f.view, {7, 3, 5});
  bool endedByKeys = true;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    auto& uid = static_cast<CUidListDlg&>(d);
    EXPECT_EQ(uid.Features(), (std::vector<int>{3, 5, 7}));
    EXPECT_EQ(uid.List()->GetItemCount(), 3);
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QCoreApplication::sendEvent(&uid, &press);
      QCoreApplication::sendEvent(uid.List(), &press);
    }
    endedByKeys = uid.IsEnded();
    // A click with nothing selected ends nothing.
    uid.OnListClick();
    EXPECT_FALSE(uid.IsEnded());
    uid.List()->SetItemState(1, vn::LVIS_SELECTED | vn::LVIS_FOCUSED, vn::LVIS_SELECTED | vn::LVIS_FOCUSED);
    uid.OnListClick();
  });
  EXPECT_EQ(dlg.DoModal(), 5);
  EXPECT_FALSE(endedByKeys);
}

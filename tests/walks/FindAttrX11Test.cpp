// On a real X server: Ctrl+F on a point layer opens the string search, and a search typed there selects the
// matching points on the map.
#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "attributes/lists/AtrListDlg.h"
#include "attributes/search/FindAttrDlg.h"
#include "gui/files/LayerNewDlg.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"

namespace findattrx11 {

using namespace xdriver;

// Makes a point layer through the new-layer dialog, places three points at known pixels and
// searches by real typing. The result is checked in the layer's selection, in the attribute list
// that opens and in the map's pixels, and last the keys are tried with the pointer over the map.
TEST(App, CtrlFOnAPointLayerOpensTheStringSearchAndItsSearchSelectsOnTheMap) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([](vn::CDialog& d) {
    // Other dialogs are left untouched, so one that comes up unexpectedly is not accepted by
    // mistake.
    if (d.TemplateId() != CLayerNewDlg::IDD) return;
    d.SetDlgItemText(CLayerNewDlg::IDC_NAME, "sites");
    d.CheckDlgButton(CLayerNewDlg::IDC_POINT, true);
    d.PressOK();
  });
  RealApp a({"--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  ASSERT_TRUE(Keys("ctrl+n"));
  auto* layer = dynamic_cast<Gen*>(a.Doc().GetEditLayer());
  ASSERT_TRUE(layer && layer->GetGeomType() == GEOM_POINT) << "a new point layer is the edit layer";
  // Three titled points across the middle of the view.
  if (layer->Attributes().empty()) gentest::AddEmptyAttributes(*layer, 1);
  // The first and third contain abc in different case and the second does not, so the search has
  // to give ids 1 and 3.
  const std::vector<std::string> titles{"abc road", "river", "ABC park"};
  const QPoint places[] = {QPoint(200, 200), QPoint(350, 200), QPoint(500, 200)};
  for (std::size_t k = 0; k < titles.size(); ++k) {
    // The points are placed from view pixels, so the pictures can later be examined at the same
    // pixels.
    const MapPoint m = mapviewx11::MapAt(*a.view, places[k]);
    // Point k gets the number k + 1, and its attributes are added right after it. With one empty
    // entry in front, the first title lands at index 1 and the numbers match.
    gentest::AddPoint(*layer, m.x, m.y, static_cast<int>(k) + 1);
    gentest::AddEmptyAttributes(*layer, 1);
    layer->Attributes().back()->texts[0] = titles[k];
  }
  // The pointer is parked before both pictures, so nothing drawn under it can count as a change.
  a.ParkPointer();
  const QImage before = mapviewx11::ViewRepaintedFromScratch(*a.view);

  ASSERT_TRUE(Keys("ctrl+f"));
  SearchDialog* find = nullptr;
  ASSERT_TRUE(PumpUntil([&] {
    // Looked up again on each poll, because the document's pointer may be null until the command
    // has made the window.
    find = dynamic_cast<SearchDialog*>(a.Doc().Windows().findAttr.get());
    return find && find->isVisible();
  })) << "Ctrl+F shows the string search";
  EXPECT_EQ(find->TemplateId(), CFindAttrDlg::IDD);
  EXPECT_EQ(vn::FromQString(find->windowTitle()), "文字列検索  "_sj + layer->GetName());
  Activate(*find);
  QWidget* value = find->GetDlgItem(FindCondDlg::ValueId(1));
  ASSERT_TRUE(ClickAt(*value, value->rect().center()));
  ASSERT_TRUE(XDo({"type", "--delay", "30", "abc"}));
  // Waits until the typed text has arrived, so Return and the search work on the complete word.
  ASSERT_TRUE(PumpUntil([&] { return find->GetDlgItemText(FindCondDlg::ValueId(1)) == "abc"; }));
  ASSERT_TRUE(XDo({"key", "Return"}));
  EXPECT_FALSE(layer->HasSelection()) << "Enter in a value field does not search";
  QWidget* search = find->GetDlgItem(FindCondDlg::IDC_SEARCH);
  ASSERT_TRUE(ClickAt(*search, search->rect().center()));
  std::vector<int> ids;
  ASSERT_TRUE(PumpUntil([&] {
    // Cleared on each poll, so the list holds one reading of the selection and not several.
    ids.clear();
    layer->GetSelectedIds(ids);
    return !ids.empty();
  }));
  EXPECT_EQ(ids, (std::vector<int>{1, 3})) << "title 中間 abc, case ignored";
  // Reports the text of each box, turned into UTF-8 for the test output, where a bare count would
  // hide the message.
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
  EXPECT_TRUE(find->isVisible()) << "the window stays for the next search";
  KeepShot(find->grab().toImage(), "string-search-window-x11");

  // A selection with none of the layer's windows open opens its attribute list.
  QWidget* list = nullptr;
  // The list is looked for among the application's top-level windows, and visibility is required
  // so that a hidden one does not pass.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (dynamic_cast<CAtrListDlg*>(w) && w->isVisible()) list = w;
  }
  ASSERT_NE(list, nullptr) << "the search's selection opens the attribute list";

  // The windows moved off the map for the picture of what the search drew.
  find->move(a.Frame().frameGeometry().right() + 20, 0);
  list->move(a.Frame().frameGeometry().right() + 20, find->frameGeometry().bottom() + 20);
  a.ParkPointer();
  Pump(20);
  const QImage after = mapviewx11::ViewOnScreen(*a.view);
  KeepShot(after, "string-search-x11");
  // Counts changes in a square of 13 by 13 pixels around a point. The places are 150 pixels apart,
  // so the squares do not overlap and a change at one point cannot count for another.
  auto changedAround = [&](QPoint p) {
    int changed = 0;
    for (int y = p.y() - 6; y <= p.y() + 6; ++y) {
      for (int x = p.x() - 6; x <= p.x() + 6; ++x) changed += before.pixel(x, y) != after.pixel(x, y) ? 1 : 0;
    }
    return changed;
  };
  EXPECT_GT(changedAround(places[0]), 0) << "a found point is drawn selected";
  EXPECT_GT(changedAround(places[2]), 0);
  EXPECT_EQ(changedAround(places[1]), 0) << "the point not found is drawn as before";

  // With the search holding the keyboard and the pointer over the map, Shift zooms as in the map itself,
  // while Space types into the value field.
  Activate(*find);
  ASSERT_TRUE(ClickAt(*value, value->rect().center()));
  // The pointer moves after the click, which leaves the keyboard in the value field while the
  // pointer is over the map.
  ASSERT_TRUE(MoveTo(*a.view, QPoint(300, 300)));
  // The key is held down without a release, because the zoom mode can only be seen while it lasts.
  ASSERT_TRUE(XDo({"keydown", "shift"}));
  EXPECT_TRUE(PumpUntil([&] { return a.Track().IsModeActive() && !a.Track().IsPanMode(); }))
      << "Shift reaches the map tool";
  ASSERT_TRUE(XDo({"keyup", "shift"}));
  // The mode must have ended before Space is sent, or the last check could find the leftover zoom
  // and take it for a pan.
  EXPECT_TRUE(PumpUntil([&] { return !a.Track().IsModeActive(); }));
  ASSERT_TRUE(XDo({"key", "space"}));
  // The expected text is the old word with one space behind it, which shows that the key reached
  // the field.
  EXPECT_TRUE(PumpUntil([&] { return find->GetDlgItemText(FindCondDlg::ValueId(1)) == "abc "; }));
  EXPECT_FALSE(a.Track().IsModeActive()) << "Space in a value field is typed, not a pan";
}

}  // namespace findattrx11

// On a real X server: the attribute card opens on a selected point and steps with "次へ" while the map
// follows; the table card edits a joined value, which 元に戻す takes back; a two-field label set in the
// expression dialog appears on the map.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "MapViewWalks.h"
#include "RealApp.h"
#include "TestSupport.h"
#include "XDriver.h"
#include "attributes/cards/AtrCardDlg.h"
#include "attributes/cards/CsvCardDlg.h"
#include "controls/lists/GridListCtrl.h"
#include "controls/lists/InPlaceEdit.h"
#include "gui/userlayer/DispGenDlg.h"
#include "gui/userlayer/FieldDispDlg.h"
#include "layer/PuxUndo.h"
#include "mapview/LayerDispDlg.h"
#include "mapview/PuxView.h"
#include "platform/windows/CommandRouter.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"

namespace cardsx11 {

using namespace xdriver;

template <class Card>
Card* FindCard() {
  // Hidden cards are skipped, so the call can be polled until a card of the wanted type is really
  // shown.
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* card = qobject_cast<Card*>(w);
    if (card && card->isVisible()) return card;
  }
  return nullptr;
}

// A point layer of the sample with two points of different UserIDs on the screen.
Gen* SamplePoints(RealApp& a) {
  const QRect inside = QRect(QPoint(0, 0), a.view->size()).adjusted(40, 40, -40, -40);
  for (PuxData* candidate : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(candidate);
    if (!gen || !gen->IsVisible() || gen->GetGeomType() != GEOM_POINT || gen->Points().Count() < 2) continue;
    const GENPNT& p1 = gen->Points()[1];
    const GENPNT& p2 = gen->Points()[2];
    // The UserIDs become the keys of the joined CSV, so two equal ones could not tell the rows of
    // the two points apart.
    if (p1.userId != p2.userId && inside.contains(mapviewx11::ClientOf(*a.view, MapPoint{p1.x, p1.y}))) return gen;
  }
  return nullptr;
}

// Allows 3 pixels either way on each axis, so rounding to whole pixels does not matter. In a view
// of 601 by 401 the centre is (300, 200), and x from 297 to 303 with y from 197 to 203 passes.
bool NearCentre(const CPuxView& view, const GENPNT& p) {
  const QPoint at = mapviewx11::ClientOf(view, MapPoint{p.x, p.y});
  return std::abs(at.x() - view.width() / 2) <= 3 && std::abs(at.y() - view.height() / 2) <= 3;
}

TEST(App, CardsStepEditAndTheLabelExpressionDraws) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  RealApp a({VN_SAMPLE_WORK_FILE, "--no-splash"}, QSize(800, 600));
  ASSERT_TRUE(a.started);
  Gen* layer = SamplePoints(a);
  ASSERT_NE(layer, nullptr) << "a point layer of the sample with points on the screen";
  const int first = layer->Points()[1].userId;
  const int second = layer->Points()[2].userId;
  vntest::TempDir dir;
  // The table is made from the UserIDs just read, so each of the two points gets one row. With the
  // IDs 5 and 9 its rows are "5,p" and "9,q".
  const std::string csv = dir.Write("join.csv", "ID,NAME\r\n" + std::to_string(first) + ",p\r\n" +
                                                    std::to_string(second) + ",q\r\n");
  layer->LoadJoinedCsv(csv.c_str());
  ASSERT_EQ(layer->GetJoinedRecordCount(), 2);
  a.Doc().SetEditLayer(layer);
  // The card has to start from point 1 alone; the checks on its UserID and on the position "1/"
  // rest on this.
  layer->DeselectAll();
  layer->SelectFeature(GEOM_POINT, 1);
  layer->RedrawSelection();
  Pump(10);

  // 属性情報のカード表示 on the selected point.
  QAction* openCard = a.Frame().Action(res::ID_ATR_CARD);
  ASSERT_NE(openCard, nullptr);
  // No menu is opened by hand here, so the state of the commands is refreshed before isEnabled()
  // is read.
  for (QMenu* menu : a.Frame().findChildren<QMenu*>()) a.Frame().UpdateMenu(menu);
  ASSERT_TRUE(openCard->isEnabled());
  openCard->trigger();
  ASSERT_TRUE(PumpUntil([] { return FindCard<CAtrCardDlg>() != nullptr; }));
  CAtrCardDlg* card = FindCard<CAtrCardDlg>();
  ASSERT_EQ(card->GetLayer(), layer);
  EXPECT_EQ(card->Rows()[1].text, std::to_string(first));
  // Only the part up to the slash is compared, so the number of points in the sample does not
  // matter.
  EXPECT_EQ(card->GetDlgItemText(CAtrCardDlg::IDC_POSITION).substr(0, 2), "1/");

  // "選択データを画面中央に表示" ticked, then "次へ": the next point is selected and the map centres on it.
  QWidget* centre = card->GetDlgItem(CAtrCardDlg::IDC_CENTRE);
  // Aimed at the left end, where a check box draws its box, and not at the middle of the control.
  ASSERT_TRUE(ClickAt(*centre, QPoint(8, centre->height() / 2)));
  // The tick must have taken effect before the step, because the map is expected to centre on the
  // next point.
  ASSERT_TRUE(PumpUntil([&] { return card->IsDlgButtonChecked(CAtrCardDlg::IDC_CENTRE); }));
  QWidget* next = card->GetDlgItem(CAtrCardDlg::IDC_NEXT);
  ASSERT_TRUE(ClickAt(*next, next->rect().center()));
  // Both conditions are needed: the selection has to move to point 2, not grow by it.
  ASSERT_TRUE(PumpUntil([&] { return layer->IsSelected(2) && !layer->IsSelected(1); }));
  EXPECT_EQ(card->Rows()[1].text, std::to_string(second));
  ASSERT_TRUE(PumpUntil([&] { return NearCentre(*a.view, layer->Points()[2]); })) << "the map follows";

  // 結合CSVのカード表示: the second point's row; its NAME edited in place, then taken back.
  vn::Commands().Execute(res::ID_CSV_CARD);
  ASSERT_TRUE(PumpUntil([] { return FindCard<CCsvCardDlg>() != nullptr; }));
  CCsvCardDlg* table = FindCard<CCsvCardDlg>();
  EXPECT_TRUE(table->IsDlgButtonChecked(CCsvCardDlg::IDC_CENTRE)) << "the shared box";
  // The card opens on point 2, which the step left selected. Value 1 is NAME, after the ID column.
  ASSERT_EQ(table->ValueText(1), "q");
  GridListCtrl* grid = table->Grid();
  QRect cell;
  grid->GetCellRect(1, 1, &cell);
  ASSERT_TRUE(ClickAt(*grid->viewport(), cell.center()));
  Pump(10);
  ASSERT_TRUE(Keys("F2"));
  // Keys typed before the editor exists would not reach it. The new text is expected to replace
  // "q" as a whole, giving "zz" and not "qzz".
  ASSERT_TRUE(PumpUntil([&] { return table->Editor() != nullptr; }));
  ASSERT_TRUE(XDo({"type", "--delay", "30", "zz"}));
  ASSERT_TRUE(Keys("Return"));
  ASSERT_TRUE(PumpUntil([&] { return table->ValueText(1) == "zz"; }));
  EXPECT_STREQ(layer->GetUndoLog()->GetLastGroupName(), vntest::Sj("結合CSVの変更").c_str());
  // An edit of a joined value has its own undo group but does not count as a modified feature of
  // the layer.
  EXPECT_EQ(layer->GetModifiedCount(), 0);
  QAction* undo = a.Frame().Action(res::ID_EDIT_UNDO);
  ASSERT_NE(undo, nullptr);
  // Refreshed again, since the edit has just given the undo command something to take back.
  for (QMenu* menu : a.Frame().findChildren<QMenu*>()) a.Frame().UpdateMenu(menu);
  ASSERT_TRUE(undo->isEnabled());
  undo->trigger();
  // Read from the layer itself, not from the card. The second point's row has index 1 here, and
  // NAME is values[0] because the key is not among the values.
  ASSERT_TRUE(PumpUntil([&] { return layer->JoinedRows()[1]->values[0] == "q"; }));
  card->hide();
  table->hide();

  // The label: "[UserID] & "-" & [タイトル]" built in the expression dialog from the display dialog.
  QAction* display = a.Frame().Action(ID_VIEW_LAYER_DISP);
  ASSERT_NE(display, nullptr);
  display->trigger();
  auto* window = dynamic_cast<CLayerDispDlg*>(a.Doc().Windows().layerDisp.get());
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return window->isVisible(); }));
  CMultiSelTriCheckTreeCtrl* tree = window->UserTree();
  vn::HTREEITEM target = nullptr;
  // Walks the top level of the tree only, so a layer inside a group would not be found and the
  // assertion below would stop the test.
  for (vn::HTREEITEM i = tree->GetRootItem(); i && !target; i = tree->GetNextSiblingItem(i)) {
    if (static_cast<PuxData*>(tree->GetItemData(i)) == layer) target = i;
  }
  ASSERT_NE(target, nullptr) << "the layer at the top of the tree";
  tree->SelectRange(target, target, true);
  tree->SelectItem(target);
  // The pointer is moved away and the selection left by the cards is cleared before the first
  // picture, so that neither shows up as a difference from the second.
  a.ParkPointer();
  layer->DeselectAll();
  layer->RedrawSelection();
  Pump(20);
  const QImage before = mapviewx11::ViewOnScreen(*a.view);
  int expressions = 0;
  QImage after;
  // Runs for both dialogs, one inside the other. The display dialog comes first and takes the
  // lower part; its expression button opens the field dialog, which enters this hook again and is
  // finished before that click returns.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (auto* fields = dynamic_cast<CFieldDispDlg*>(&d)) {
      ++expressions;
      const std::vector<std::string>& names = fields->FieldNames();
      // Fields are found by name, as their position in the list is not assumed. Field, &, hyphen,
      // &, field is the order that builds the expression compared at the end.
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k] == "UserID") fields->OnFieldDblClk(static_cast<int>(k));
      }
      fields->ClickButton(CFieldDispDlg::IDC_AND);
      fields->ClickButton(CFieldDispDlg::IDC_HYPHEN);
      fields->ClickButton(CFieldDispDlg::IDC_AND);
      for (std::size_t k = 0; k < names.size(); ++k) {
        if (names[k] == vntest::Sj("タイトル")) fields->OnFieldDblClk(static_cast<int>(k));
      }
      fields->PressOK();
      return;
    }
    // A failed assertion leaves only this hook, not the test around it.
    ASSERT_EQ(d.TemplateId(), CDispGenDlg::IDD);
    // A click toggles the box, so it is given only when the box is off.
    if (!d.IsDlgButtonChecked(CDispGenDlg::IDC_ATTRIBUTES)) d.ClickButton(CDispGenDlg::IDC_ATTRIBUTES);
    if (!d.IsDlgButtonChecked(CDispGenDlg::IDC_LABELS)) d.ClickButton(CDispGenDlg::IDC_LABELS);
    // The sample limits this layer's labels to large scales.
    if (d.IsDlgButtonChecked(CDispGenDlg::IDC_LABEL_LIMIT)) d.ClickButton(CDispGenDlg::IDC_LABEL_LIMIT);
    d.ClickButton(CDispGenDlg::IDC_EXPRESSION);
    Pump(30);
    // Taken while the display dialog is still open, after the pump has let the map redraw. The
    // cancel that follows does not take the expression back, as the checks on the layer's settings
    // show.
    after = mapviewx11::ViewOnScreen(*a.view);
    d.PressCancel();
  });
  window->ClickButton(IDC_DISP_DETAIL);
  // Also shows that the hook got as far as the expression dialog; without it the second picture
  // would mean nothing.
  ASSERT_EQ(expressions, 1);
  EXPECT_STREQ(layer->GetDisplaySettings().attrLabelExpr, vntest::Sj("[UserID] &  \"-\"  &  [タイトル] ").c_str());
  EXPECT_EQ(layer->GetDisplaySettings().pointLabelItem, 10);
  EXPECT_GT(ChangedPixels(before, after), 0) << "the labels are drawn";
  KeepShot(after, "cards-two-field-label");
  EXPECT_TRUE(boxes.Boxes().empty()) << boxes.OnlyText();
}

}  // namespace cardsx11

// The road-information and annotation searches: the targets and options they hand to the document, their
// messages, the history of texts found, the enabling rules and the keys.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "attributes/search/FindAttrDlg2.h"
#include "attributes/search/FindAttrTxtDlg.h"
#include "document/DocFakes.h"
#include "layer/PuxUndo.h"
#include "platform/QtText.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// A layer of the kind whose features carry the texts in attribute text `field`.
Gen* AddLayer(DocFixture& f, int geom, const char* path, int field, const std::vector<std::string>& texts) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(geom);
  g->SetKind(LK_GEN);
  g->SetPathName(path);
  // The drawer takes the layer's raw pointer, so the layer has to exist before it and owns it from
  // here on.
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  // An empty record fills slot 0, so the record of the n-th feature sits at index n: the first
  // text goes to index 1.
  g->Attributes().push_back(std::make_unique<GENATR>());
  double x = 139.0;
  for (const std::string& text : texts) {
    if (geom == GEOM_TEXT) {
      GENTXT* t = g->Texts().Append();
      t->x = x;
      t->y = 35.0;
    } else {
      GENPNT* p = g->Points().Append();
      p->x = x;
      p->y = 35.0;
      // The count is read after Append, so the first point gets 1, the index of the record pushed
      // for it below.
      p->userId = g->Points().Count();
    }
    x += 0.01;
    g->Attributes().push_back(std::make_unique<GENATR>());
    g->Attributes().back()->texts[field] = text;
  }
  // The layer moves into the document; the pointer returned does not own it and is good only while
  // the fixture keeps the layer.
  return static_cast<Gen*>(f.doc.AddLayer(std::move(g), f.doc.UserLayers()));
}

// Collects the ids of the selected features; as the expectations below show, they count from 1,
// like the attribute records.
std::vector<int> Selected(const Gen& g) {
  std::vector<int> ids;
  g.GetSelectedIds(ids);
  return ids;
}

// Delivers a key press synchronously, so its effects can be checked on the next line. No release
// follows. A line edit inserts the event's text and not its key code, so a typing key such as
// Space has to pass its text too.
void Key(QWidget* target, int key, const QString& text = {}) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
}

}  // namespace

// One unfit target among those ticked is enough to grey a box: bits 0 and 2 together give the
// result of bit 0 alone, though bit 2 by itself allows both boxes. Bit 6 greys only the case box.
TEST(FindAttrDlg2Test, NumberTargetsDisableTheCaseBoxAndUserIdTheExactBox) {
  DocFixture f;
  CFindAttrDlg2 dlg(&f.doc);
  // "路線番号ID" is ticked at first.
  EXPECT_TRUE(dlg.IsDlgButtonChecked(CFindAttrDlg2::IDC_TARGET + 1));
  EXPECT_FALSE(dlg.IsDlgItemEnabled(CFindAttrDlg2::IDC_CASE));
  EXPECT_TRUE(dlg.IsDlgItemEnabled(CFindAttrDlg2::IDC_EXACT));
  struct Case {
    std::vector<int> ticked;  // target bits
    bool caseBox, exactBox;
  } cases[] = {{{0}, false, false}, {{2}, true, true}, {{6}, false, true}, {{2, 5, 7}, true, true}, {{0, 2}, false, false}};
  for (const Case& c : cases) {
    // All eight bits are cleared because the ticks of the row before, and the opening tick on bit
    // 1, would otherwise count as well.
    for (int bit = 0; bit < 8; ++bit) dlg.CheckDlgButton(CFindAttrDlg2::IDC_TARGET + bit, false);
    for (int bit : c.ticked) dlg.CheckDlgButton(CFindAttrDlg2::IDC_TARGET + bit, true);
    // Two clicks toggle the box off and on again, so the row's ticks stand as set while the
    // enabling rule runs through the click path.
    dlg.ClickButton(CFindAttrDlg2::IDC_TARGET + c.ticked.front());
    dlg.ClickButton(CFindAttrDlg2::IDC_TARGET + c.ticked.front());
    EXPECT_EQ(dlg.IsDlgItemEnabled(CFindAttrDlg2::IDC_CASE), c.caseBox) << c.ticked.front();
    EXPECT_EQ(dlg.IsDlgItemEnabled(CFindAttrDlg2::IDC_EXACT), c.exactBox) << c.ticked.front();
  }
}

TEST(FindAttrDlg2Test, RefusesAnEmptyTargetOrTextAndSearchesTheTickedFields) {
  DocFixture f;
  Gen* road = AddLayer(f, GEOM_POINT, "/d/road.gen", 2, {"Kokudo 1", "Kendo", "kokudo 3"});
  road->SetAttrLayout(1);
  f.doc.SetEditLayer(road);
  CFindAttrDlg2 dlg(&f.doc);
  {
    vntest::ScopedMessageBoxes boxes;
    // With the opening tick gone no target is left; the text is filled in so that the missing
    // target is the only ground for refusal.
    dlg.CheckDlgButton(CFindAttrDlg2::IDC_TARGET + 1, false);
    dlg.SetDlgItemText(CFindAttrDlg2::IDC_TEXT, "kokudo");
    EXPECT_EQ(dlg.OnSearch(), -1);
    EXPECT_EQ(boxes.OnlyText(), Sj("検索対象を選択して下さい。"));
  }
  {
    vntest::ScopedMessageBoxes boxes;
    dlg.CheckDlgButton(CFindAttrDlg2::IDC_TARGET + 3, true);  // 通称名: text 2
    // Now a target is ticked and only the text is missing, which brings the other message.
    dlg.SetDlgItemText(CFindAttrDlg2::IDC_TEXT, "");
    EXPECT_EQ(dlg.OnSearch(), -1);
    EXPECT_EQ(boxes.OnlyText(), Sj("検索する文字列を入力して下さい。"));
  }
  vntest::ScopedMessageBoxes boxes;
  // Without the case and exact boxes a part of the text is enough: "KOKUDO" hits "Kokudo 1" and
  // "kokudo 3", records 1 and 3.
  dlg.SetDlgItemText(CFindAttrDlg2::IDC_TEXT, "KOKUDO");
  EXPECT_EQ(dlg.OnSearch(), 2);
  EXPECT_EQ(Selected(*road), (std::vector<int>{1, 3}));
  dlg.CheckDlgButton(CFindAttrDlg2::IDC_CASE, true);
  EXPECT_EQ(dlg.OnSearch(), 0) << "case-sensitive";
  // The case box is cleared again so that the next zero comes from the exact box alone: "KOKUDO"
  // is only part of "Kokudo 1".
  dlg.CheckDlgButton(CFindAttrDlg2::IDC_CASE, false);
  dlg.CheckDlgButton(CFindAttrDlg2::IDC_EXACT, true);
  EXPECT_EQ(dlg.OnSearch(), 0) << "exact";
  // "kendo" equals the whole of "Kendo" once case is ignored, so the exact search finds record 2.
  dlg.SetDlgItemText(CFindAttrDlg2::IDC_TEXT, "kendo");
  EXPECT_EQ(dlg.OnSearch(), 1);
  // This collector was opened after the two refusals, so it holds only the messages of the two
  // searches that found nothing.
  EXPECT_EQ(boxes.Boxes().size(), 2u) << "each search without a hit says so";
}

// Of the four searches the second "a" is a repeat and "zzz" finds nothing, so two entries remain,
// in the order they were first found.
TEST(FindAttrDlg2Test, TextsFoundJoinTheHistoryOnce) {
  DocFixture f;
  Gen* road = AddLayer(f, GEOM_POINT, "/d/road.gen", 2, {"a", "b"});
  road->SetAttrLayout(1);
  f.doc.SetEditLayer(road);
  CFindAttrDlg2 dlg(&f.doc);
  dlg.CheckDlgButton(CFindAttrDlg2::IDC_TARGET + 3, true);
  // Collects the message that the search for "zzz" brings up.
  vntest::ScopedMessageBoxes boxes;
  for (const char* text : {"a", "a", "zzz", "b"}) {
    dlg.SetDlgItemText(CFindAttrDlg2::IDC_TEXT, text);
    dlg.OnSearch();
  }
  // An ASSERT, so the entries are not read by index when the count is wrong.
  ASSERT_EQ(dlg.GetCount(CFindAttrDlg2::IDC_TEXT), 2);
  EXPECT_EQ(dlg.GetItemText(CFindAttrDlg2::IDC_TEXT, 0), "a");
  EXPECT_EQ(dlg.GetItemText(CFindAttrDlg2::IDC_TEXT, 1), "b");
}

TEST(FindAttrTxtDlgTest, SearchesWithTheMatchChosenAndRefusesAnEmptyText) {
  DocFixture f;
  Gen* notes = AddLayer(f, GEOM_TEXT, "/d/notes.gen", 0, {"ABC station", "the abc", "abc"});
  f.doc.SetEditLayer(notes);
  CFindAttrTxtDlg dlg(&f.doc);
  EXPECT_TRUE(dlg.IsDlgButtonChecked(CFindAttrTxtDlg::IDC_MATCH + 1));
  {
    vntest::ScopedMessageBoxes boxes;
    // No text has been entered yet, so this search is refused.
    EXPECT_EQ(dlg.OnSearch(), -1);
    EXPECT_EQ(boxes.OnlyText(), Sj("検索する注記を入力して下さい。"));
  }
  // Match 0 wants the text at the start, 1 anywhere, 2 as the whole. For "abc" without case, 0
  // finds "ABC station" and "abc" but not "the abc"; 1 finds all three. With case, 1 loses "ABC
  // station".
  struct Case {
    int match;
    bool caseSensitive;
    std::vector<int> found;
  } cases[] = {{0, false, {1, 3}}, {1, false, {1, 2, 3}}, {2, false, {3}}, {1, true, {2, 3}}};
  vntest::ScopedMessageBoxes boxes;
  for (const Case& c : cases) {
    // All three buttons are set on each pass, so exactly one is on whatever the row before left.
    for (int i = 0; i < 3; ++i) dlg.CheckDlgButton(CFindAttrTxtDlg::IDC_MATCH + i, i == c.match);
    dlg.CheckDlgButton(CFindAttrTxtDlg::IDC_CASE, c.caseSensitive);
    dlg.SetDlgItemText(CFindAttrTxtDlg::IDC_TEXT, "abc");
    EXPECT_EQ(dlg.OnSearch(), static_cast<int>(c.found.size())) << c.match;
    EXPECT_EQ(Selected(*notes), c.found) << c.match;
  }
  // Four successful searches for the same text leave one history entry.
  EXPECT_EQ(dlg.GetCount(CFindAttrTxtDlg::IDC_TEXT), 1);
}

TEST(FindAttrTxtDlgTest, OtherEditLayersGreyTheSearchAndKeepTheCaption) {
  DocFixture f;
  Gen* notes = AddLayer(f, GEOM_TEXT, "/d/notes.gen", 0, {"a"});
  // The point layer carries the same text "a", so it is the kind of layer, not a lack of texts,
  // that greys the controls.
  Gen* points = AddLayer(f, GEOM_POINT, "/d/points.gen", 0, {"a"});
  CFindAttrTxtDlg dlg(&f.doc);
  // The text layer comes first to show the controls enabled; otherwise the checks below could pass
  // on a dialog that was grey from the start.
  f.doc.SetEditLayer(notes);
  dlg.RefreshTitle();
  EXPECT_TRUE(dlg.IsDlgItemEnabled(CFindAttrTxtDlg::IDC_SEARCH));
  f.doc.SetEditLayer(points);
  dlg.RefreshTitle();
  EXPECT_EQ(vn::FromQString(dlg.windowTitle()), Sj("注記検索  ") + points->GetName());
  for (int id : {int(CFindAttrTxtDlg::IDC_SEARCH), int(CFindAttrTxtDlg::IDC_TEXT), int(CFindAttrTxtDlg::IDC_CASE),
                 int(CFindAttrTxtDlg::IDC_MATCH) + 2}) {
    EXPECT_FALSE(dlg.IsDlgItemEnabled(id)) << id;
  }
}

TEST(SearchKeysTest, EnterSearchesSpaceTypesAndShiftGoesToTheMap) {
  DocFixture f;
  Gen* notes = AddLayer(f, GEOM_TEXT, "/d/notes.gen", 0, {"a b"});
  f.doc.SetEditLayer(notes);
  CFindAttrTxtDlg dlg(&f.doc);
  std::vector<int> forwarded;
  dlg.SetKeyForwarder([&](const QKeyEvent& key) {
    forwarded.push_back(key.key());
    return true;
  });
  // The keys go to the line edit inside the combo box, which is what holds the focus while a user
  // types.
  QLineEdit* edit = dlg.Item<QComboBox>(CFindAttrTxtDlg::IDC_TEXT)->lineEdit();
  // setText leaves the cursor at the end, so the Space that follows lands after the "a".
  edit->setText("a");
  Key(edit, Qt::Key_Space, " ");
  EXPECT_EQ(edit->text(), "a ");
  EXPECT_TRUE(forwarded.empty());
  // Completes "a b", the layer's only text, for the search that Return starts at the end.
  edit->insert("b");
  // Shift types nothing, so it is passed on even from the text field, where Space was kept.
  Key(edit, Qt::Key_Shift);
  EXPECT_EQ(forwarded, std::vector<int>{Qt::Key_Shift});
  Key(dlg.GetDlgItem(CFindAttrTxtDlg::IDC_CASE), Qt::Key_Space, " ");
  EXPECT_EQ(forwarded.back(), Qt::Key_Space) << "outside the text, Space pans the map";
  EXPECT_FALSE(dlg.IsDlgButtonChecked(CFindAttrTxtDlg::IDC_CASE));
  Key(edit, Qt::Key_Return);
  EXPECT_EQ(Selected(*notes), std::vector<int>{1});
}

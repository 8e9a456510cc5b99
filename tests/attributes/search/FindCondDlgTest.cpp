// The condition rows of the string and numeric searches: what a search button accepts, what it asks for,
// and the request it hands on.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <memory>
#include <optional>

#include "TestSupport.h"
#include "attributes/search/FindAttrDlg.h"
#include "attributes/search/FindAttrDlg2.h"
#include "attributes/search/FindAttrNumDlg.h"
#include "attributes/search/FindAttrTxtDlg.h"
#include "attributes/search/FindDateDlg.h"
#include "document/DocFakes.h"
#include "layer/FindRequest.h"
#include "layer/PuxUndo.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "util/windows/WindowUtil.h"
#include "view/PuxDraw.h"

namespace {

// The dialogs with their search caught instead of run.
template <class Dialog>
class CaughtSearch : public Dialog {
 public:
  using Dialog::Dialog;
  // Stays empty until a search gets past the row checks, so has_value() tells a refused click from
  // an accepted one. A further search overwrites it.
  std::optional<FindRequest> request;

 protected:
  // Takes the place of the real search, so nothing is selected and no "not found" box can disturb
  // the message checks.
  void RunSearch(const FindRequest& r) override { request = r; }
};

// One row as the user fills it: -1 leaves a list without a choice.
struct RowInput {
  // Rows count from 1, while the request's conds count from 0: row 3 becomes conds[2].
  int row;
  int link;
  int item;
  int match;
  const char* value;
};

// Refills each list before choosing from it, because a list is empty until it is filled and an
// index would have nothing to select. The same steps happen when a user drops the list down.
void FillRow(FindCondDlg& dlg, const RowInput& in) {
  // Row 1 has no link list, so the link given for it is ignored.
  if (in.row >= 2) {
    dlg.RefillList(FindCondDlg::LinkId(in.row));
    dlg.SetCurSel(FindCondDlg::LinkId(in.row), in.link);
  }
  dlg.RefillList(FindCondDlg::ItemId(in.row));
  dlg.SetCurSel(FindCondDlg::ItemId(in.row), in.item);
  dlg.RefillList(FindCondDlg::MatchId(in.row));
  dlg.SetCurSel(FindCondDlg::MatchId(in.row), in.match);
  dlg.SetDlgItemText(FindCondDlg::ValueId(in.row), in.value);
}

// Empties row 1, which the string search fills when it opens.
void ClearFirstRow(FindCondDlg& dlg) { dlg.SetDlgItemText(FindCondDlg::ValueId(1), ""); }

// A point layer of the program's own kind whose features carry the given titles.
std::unique_ptr<Gen> TitledPoints(const char* path, const std::vector<std::string>& titles) {
  // The attribute list gets one entry before the first feature, so the entry of feature n is at
  // index n. Feature numbers and user ids both count from 1 in the order of the titles.
  auto g = std::make_unique<Gen>();
  g->SetGeomType(GEOM_POINT);
  g->SetKind(LK_GEN);
  g->SetPathName(path);
  // The drawer keeps a plain pointer to the layer. Returning the unique_ptr moves ownership but
  // not the layer itself, so the pointer stays good.
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  g->SetUndoLogs(std::make_unique<PuxUndo>(), std::make_unique<PuxUndo>());
  g->Attributes().push_back(std::make_unique<GENATR>());
  double x = 139.0;
  for (const std::string& title : titles) {
    GENPNT* p = g->Points().Append();
    p->x = x;
    p->y = 35.0;
    // Read after Append, so the first point gets 1.
    p->userId = static_cast<int>(g->Points().Count());
    x += 0.01;
    g->Attributes().push_back(std::make_unique<GENATR>());
    g->Attributes().back()->texts[0] = title;
  }
  return g;
}

std::vector<int> SelectedIds(const PuxData& layer) {
  std::vector<int> ids;
  layer.GetSelectedIds(ids);
  return ids;
}

}  // namespace

// Runs each set of rows through the real OnSearch. Every case ends in exactly one of two ways: one
// message and no request, or a request and no message.
TEST(FindCondDlg, SearchButtonChecksTheRowsInOrder) {
  struct Case {
    const char* name;
    bool numeric;
    std::vector<RowInput> rows;
    const char* message;  // null: the search runs
  };
  // A row counts as used when it has a value, so a chosen item and match with an empty value still
  // give the "nothing typed" message. The first used row needs no link, which is why row 3 alone
  // passes, but row 2 after row 1 does need one. When both item and link are missing, the item is
  // asked for.
  const Case cases[] = {
      {"only row 3, without a link", false, {{3, -1, 0, 1, "a"}}, nullptr},
      {"rows 1 and 2, row 2 without a link", false, {{1, 0, 0, 1, "a"}, {2, -1, 2, 0, "b"}},
       "AND か OR を選択して下さい。"},
      {"rows 1 and 3 with row 3 linked", false, {{1, 0, 0, 1, "a"}, {3, 1, 2, 0, "b"}}, nullptr},
      {"a set row without a value is left out", false, {{1, 0, 0, 1, "a"}, {2, -1, -1, -1, ""}}, nullptr},
      {"no item", false, {{2, -1, -1, 1, "a"}}, "検索項目を選択して下さい。"},
      {"no match mode", false, {{1, 0, 4, -1, "a"}}, "一致条件を選択して下さい。"},
      {"no operator", true, {{1, 0, 4, -1, "5"}}, "演算子を選択して下さい。"},
      {"nothing typed", false, {{2, 0, 1, 1, ""}}, "検索する文字列を入力して下さい。"},
      {"no number typed", true, {}, "検索する数値を入力して下さい。"},
      {"the item is asked for before the link", false, {{1, 0, 0, 1, "a"}, {2, -1, -1, 1, "b"}},
       "検索項目を選択して下さい。"},
      {"a number that is no number is accepted", true, {{4, -1, 10, 0, "abc"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocFixture f;
    std::unique_ptr<FindCondDlg> dlg;
    std::optional<FindRequest>* caught = nullptr;
    if (c.numeric) {
      auto num = std::make_unique<CaughtSearch<CFindAttrNumDlg>>(&f.doc);
      // Taken before the move, while the type still has the request member. The pointer stays
      // valid afterwards because moving the unique_ptr does not move the dialog.
      caught = &num->request;
      dlg = std::move(num);
    } else {
      auto text = std::make_unique<CaughtSearch<CFindAttrDlg>>(&f.doc);
      caught = &text->request;
      dlg = std::move(text);
      // Done for the string search alone, as the numeric one opens with empty rows. Clearing the
      // value is enough, since a row without one is left out.
      ClearFirstRow(*dlg);
    }
    for (const RowInput& row : c.rows) FillRow(*dlg, row);
    // Opened after the rows are filled, so it records what the search click brings up.
    vntest::ScopedMessageBoxes boxes;
    dlg->OnSearch();
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), vn::Utf8ToSjis(c.message));
      EXPECT_FALSE(caught->has_value());
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
      EXPECT_TRUE(caught->has_value());
    }
  }
}

// Checks the mapping from window to request: kind is 1 for strings and 0 for numbers, and an
// unused row in between keeps its place as an empty condition with link -1.
TEST(FindCondDlg, RequestCarriesTheRowsAndOptions) {
  DocFixture f;
  CaughtSearch<CFindAttrDlg> dlg(&f.doc);
  FillRow(dlg, {1, 0, 4, 2, "ＡＢＣ"_sj});
  FillRow(dlg, {3, 1, 8, 0, "Xy"});
  dlg.CheckDlgButton(CFindAttrDlg::IDC_HIDDEN, true);
  dlg.OnSearch();
  ASSERT_TRUE(dlg.request.has_value());
  // Refers into dlg.request, which the next OnSearch overwrites. The checks through r must
  // therefore come before it; those after it read dlg.request again.
  const FindRequest& r = *dlg.request;
  EXPECT_EQ(r.kind, 1);
  EXPECT_EQ(r.silent, 0);
  EXPECT_EQ(r.caseSensitive, 0);
  EXPECT_EQ(r.allLayers, 1) << "all layers is on when the window opens";
  EXPECT_EQ(r.includeHidden, 1);
  EXPECT_EQ(r.conds[0].item, 4);
  EXPECT_EQ(r.conds[0].match, 2);
  EXPECT_EQ(r.conds[0].value, "ａｂｃ"_sj) << "without case the value is lowered, full-width letters too";
  EXPECT_EQ(r.conds[1].value, "");
  EXPECT_EQ(r.conds[1].link, -1);
  EXPECT_EQ(r.conds[2].link, 1);
  EXPECT_EQ(r.conds[2].item, 8);
  EXPECT_EQ(r.conds[2].value, "xy");

  // The rows are left as they are and the options alone change, so the differing value shows that
  // lowering happens when the request is built and not in the field.
  dlg.CheckDlgButton(CFindAttrDlg::IDC_CASE, true);
  dlg.CheckDlgButton(CFindAttrDlg::IDC_ALL_LAYERS, false);
  dlg.OnSearch();
  EXPECT_EQ(dlg.request->caseSensitive, 1);
  EXPECT_EQ(dlg.request->allLayers, 0);
  EXPECT_EQ(dlg.request->conds[0].value, "ＡＢＣ"_sj) << "with case the value is used as typed";
  EXPECT_EQ(dlg.request->conds[2].value, "Xy");

  CaughtSearch<CFindAttrNumDlg> num(&f.doc);
  // The value has capitals on purpose: caseSensitive is 0 here too, yet the numeric search must
  // not lower it.
  FillRow(num, {1, 0, 10, 5, "ABC"});
  num.OnSearch();
  ASSERT_TRUE(num.request.has_value());
  EXPECT_EQ(num.request->kind, 0);
  EXPECT_EQ(num.request->allLayers, 1);
  EXPECT_EQ(num.request->caseSensitive, 0);
  EXPECT_EQ(num.request->conds[0].value, "ABC") << "a numeric value is passed as typed";
}

TEST(FindCondDlg, ListsAreFilledAnewWhenTheyDropDown) {
  DocFixture f;
  CFindAttrDlg text(&f.doc);
  EXPECT_EQ(text.GetCurSel(FindCondDlg::ItemId(1)), 0) << "タイトル";
  EXPECT_EQ(text.GetCurSel(FindCondDlg::MatchId(1)), 1) << "中間";
  EXPECT_EQ(text.GetCount(FindCondDlg::ItemId(2)), 0) << "the other rows are empty until they drop down";

  // Gives row 2 item 3, a choice that the popup below has to discard.
  FillRow(text, {2, 1, 3, 2, "x"});
  auto* item = text.Item<QComboBox>(FindCondDlg::ItemId(2));
  // Opening the popup is what refills the list; hiding it at once is a user closing it without a
  // choice.
  item->showPopup();
  item->hidePopup();
  EXPECT_EQ(text.GetCurSel(FindCondDlg::ItemId(2)), -1) << "closed without a choice: the row has no item";
  EXPECT_EQ(text.GetCount(FindCondDlg::ItemId(2)), 9);
  EXPECT_EQ(text.GetItemText(FindCondDlg::ItemId(2), 8), "更新日"_sj);

  CFindAttrNumDlg num(&f.doc);
  EXPECT_EQ(num.GetCount(FindCondDlg::ItemId(1)), 0) << "the numeric search opens with empty rows";
  auto* op = num.Item<QComboBox>(FindCondDlg::MatchId(1));
  op->showPopup();
  op->hidePopup();
  // Six operators at indexes 0 to 5.
  EXPECT_EQ(num.GetCount(FindCondDlg::MatchId(1)), 6);
  EXPECT_EQ(num.GetItemText(FindCondDlg::MatchId(1), 4), "≦"_sj);
  num.RefillList(FindCondDlg::ItemId(1));
  EXPECT_EQ(num.GetCount(FindCondDlg::ItemId(1)), 19);
  EXPECT_EQ(num.GetItemText(FindCondDlg::ItemId(1), 0), "User ID");
  EXPECT_EQ(num.GetItemText(FindCondDlg::ItemId(1), 16), "距離(m)"_sj);
  // Index 1 of the link list is OR, the value that FillRow passes for a linked row 3 in the tests
  // above.
  num.RefillList(FindCondDlg::LinkId(6));
  EXPECT_EQ(num.GetItemText(FindCondDlg::LinkId(6), 1), "OR");
}

// Switches the edit layer from an annotation layer to a point layer and checks the same controls
// both times, so the greying is shown to be reversible.
TEST(FindCondDlg, AnAnnotationEditLayerGreysTheDocumentSearches) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  auto* text = new CFindAttrDlg(&doc);
  auto* num = new CFindAttrNumDlg(&doc);
  auto* date = new CFindDateDlg(&doc);
  // The document's window set takes ownership here. The plain pointers stay usable for the probes
  // as long as the fixture lives and the windows are not reset.
  doc.Windows().findAttr.reset(text);
  doc.Windows().findAttrNum.reset(num);
  doc.Windows().findDate.reset(date);
  FakeLayer* points = f.AddUserLayer("/d/points.gen", LK_GEN, GEOM_POINT);
  FakeLayer* notes = f.AddUserLayer("/d/注記.gen"_sj, LK_GEN, GEOM_TEXT);

  struct Probe {
    vn::CDialog* dlg;
    std::vector<int> ids;
    // The window's own name, two blanks and the edit layer's name.
    const char* caption;
  };
  const Probe probes[] = {
      {text,
       {FindCondDlg::ItemId(1), FindCondDlg::MatchId(6), FindCondDlg::ValueId(3), FindCondDlg::LinkId(2),
        CFindAttrDlg::IDC_CASE, CFindAttrDlg::IDC_ALL_LAYERS, CFindAttrDlg::IDC_HIDDEN, FindCondDlg::IDC_SEARCH},
       "文字列検索  注記.gen"},
      {num,
       {FindCondDlg::ItemId(6), FindCondDlg::ValueId(1), FindCondDlg::LinkId(6), CFindAttrNumDlg::IDC_ALL_LAYERS,
        CFindAttrNumDlg::IDC_HIDDEN, FindCondDlg::IDC_SEARCH},
       "数値検索  注記.gen"},
      {date,
       {CFindDateDlg::IDC_FROM, CFindDateDlg::IDC_TO, CFindDateDlg::IDC_REGISTERED, CFindDateDlg::IDC_UPDATED,
        CFindDateDlg::IDC_SEARCH, CFindDateDlg::IDC_PICK_FROM, CFindDateDlg::IDC_PICK_TO,
        CFindDateDlg::IDC_ALL_LAYERS, CFindDateDlg::IDC_HIDDEN},
       "カレンダー検索  注記.gen"},
  };
  doc.SetEditLayer(notes);
  // Changing the edit layer is followed by this refresh, which is where the windows are expected
  // to pick up the new layer.
  doc.RefreshLayerWindows(false);
  for (const Probe& p : probes) {
    EXPECT_EQ(vn::FromQString(p.dlg->windowTitle()), vn::Utf8ToSjis(p.caption));
    for (int id : p.ids) EXPECT_FALSE(p.dlg->IsDlgItemEnabled(id)) << p.caption << " " << id;
  }
  doc.SetEditLayer(points);
  doc.RefreshLayerWindows(false);
  for (const Probe& p : probes) {
    for (int id : p.ids) EXPECT_TRUE(p.dlg->IsDlgItemEnabled(id)) << p.caption << " " << id;
  }
}

TEST(FindCondDlg, SetConditionsShowsARequestWithoutSearching) {
  DocFixture f;
  CaughtSearch<CFindAttrDlg> dlg(&f.doc);
  // Leaves something in row 2 that the request does not mention, so the test can see that
  // SetConditions empties the rows it has no condition for.
  FillRow(dlg, {2, 0, 3, 2, "old"});
  FindRequest r;
  r.caseSensitive = 1;
  r.includeHidden = 1;
  // Set in the request, yet the box is expected to be off below: the all-layers choice is not
  // taken from the request, unlike case and hidden.
  r.allLayers = 1;
  r.conds[0].item = 3;
  r.conds[0].match = 2;
  r.conds[0].value = "key";
  dlg.SetConditions(r);
  EXPECT_FALSE(dlg.request.has_value());
  EXPECT_EQ(dlg.GetCurSel(FindCondDlg::ItemId(1)), 3);
  EXPECT_EQ(dlg.GetCurSel(FindCondDlg::MatchId(1)), 2);
  EXPECT_EQ(dlg.GetDlgItemText(FindCondDlg::ValueId(1)), "key");
  EXPECT_EQ(dlg.GetCurSel(FindCondDlg::ItemId(2)), -1);
  EXPECT_EQ(dlg.GetCurSel(FindCondDlg::LinkId(2)), -1);
  EXPECT_EQ(dlg.GetDlgItemText(FindCondDlg::ValueId(2)), "");
  EXPECT_TRUE(dlg.IsDlgButtonChecked(CFindAttrDlg::IDC_CASE));
  EXPECT_TRUE(dlg.IsDlgButtonChecked(CFindAttrDlg::IDC_HIDDEN));
  EXPECT_FALSE(dlg.IsDlgButtonChecked(CFindAttrDlg::IDC_ALL_LAYERS));
}

// Row 1 opens with the title item and the "contains" match chosen, so typing a value is all this
// search needs.
TEST(FindCondDlg, StringSearchSelectsInTheDocument) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // The fixture takes the layer over and hands back a plain pointer to it.
  Gen* layer = f.Add(TitledPoints("/d/sites.gen", {"ａｂｃ"_sj, "def", "xABCx"}), doc.UserLayers());
  doc.SetEditLayer(layer);
  CFindAttrDlg dlg(&doc);
  dlg.SetDlgItemText(FindCondDlg::ValueId(1), "ＡＢＣ"_sj);
  // Shared by both searches, so OnlyText at the end also confirms that the successful one brought
  // up no box.
  vntest::ScopedMessageBoxes boxes;
  dlg.OnSearch();
  EXPECT_TRUE(boxes.Boxes().empty());
  // Feature 3 contains ABC in half-width letters and is not hit: capitals and small letters are
  // matched, full and half width are not.
  EXPECT_EQ(SelectedIds(*layer), std::vector<int>{1}) << "full-width capitals find full-width small letters";

  dlg.SetDlgItemText(FindCondDlg::ValueId(1), "zzz");
  dlg.OnSearch();
  EXPECT_EQ(boxes.OnlyText(), "該当するデータが見つかりませんでした。"_sj);
  // A search without a hit also clears the selection left by the one before.
  EXPECT_TRUE(SelectedIds(*layer).empty());
}

// A key offered to the forwarder and taken there must not reach the field. Exceptions are a space
// pressed in a value, which is typed without asking the tool, and Enter in a string value, which
// is neither forwarded nor typed.
TEST(FindCondDlg, KeysGoToTheMapToolFirst) {
  struct Case {
    const char* name;
    bool numericDialog;
    int key;
    QEvent::Type type;
    bool inValue;
    bool toolTakes;
    bool forwarded;
    const char* typed;  // what the value field gains
  };
  const Case cases[] = {
      {"space typed in a value", false, Qt::Key_Space, QEvent::KeyPress, true, true, false, " "},
      {"space released in a value", false, Qt::Key_Space, QEvent::KeyRelease, true, true, true, ""},
      {"space on a list", false, Qt::Key_Space, QEvent::KeyPress, false, true, true, ""},
      {"shift in a value", false, Qt::Key_Shift, QEvent::KeyPress, true, true, true, ""},
      {"a key the tool leaves", false, Qt::Key_A, QEvent::KeyPress, true, false, true, "a"},
      {"a key the tool takes", true, Qt::Key_A, QEvent::KeyPress, true, true, true, ""},
      {"enter in a string value", false, Qt::Key_Return, QEvent::KeyPress, true, false, false, ""},
      {"enter in a numeric value", true, Qt::Key_Return, QEvent::KeyPress, true, false, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DocFixture f;
    std::unique_ptr<FindCondDlg> dlg;
    if (c.numericDialog) {
      dlg = std::make_unique<CFindAttrNumDlg>(&f.doc);
    } else {
      dlg = std::make_unique<CFindAttrDlg>(&f.doc);
    }
    int forwarded = 0;
    // The return value says whether the tool has used the key; true stops it from being typed.
    dlg->SetKeyForwarder([&](const QKeyEvent&) {
      ++forwarded;
      return c.toolTakes;
    });
    // Row 2 is empty in both dialogs, so whatever its value holds afterwards came from the event.
    QWidget* target = c.inValue ? dlg->GetDlgItem(FindCondDlg::ValueId(2)) : dlg->GetDlgItem(FindCondDlg::ItemId(2));
    // A line edit inserts the event's text and not its key code, so the printable keys need their
    // character here.
    const QString text = c.key == Qt::Key_A ? QStringLiteral("a") : c.key == Qt::Key_Space ? QStringLiteral(" ") : QString();
    QKeyEvent event(c.type, c.key, Qt::NoModifier, text);
    // sendEvent delivers at once and returns when handling is done, so no event loop is needed
    // before the checks.
    QApplication::sendEvent(target, &event);
    // Compared with 0 instead of 1, so a key that passes the forwarder more than once still counts
    // as forwarded.
    EXPECT_EQ(forwarded > 0, c.forwarded);
    EXPECT_EQ(dlg->GetDlgItemText(FindCondDlg::ValueId(2)), c.typed);
  }
}

// The two dialogs share their row layout but differ in the input method: off in all numeric value
// fields and on in the string ones.
TEST(FindCondDlg, NumberFieldsTakeNoInputMethod) {
  DocFixture f;
  CFindAttrNumDlg num(&f.doc);
  CFindAttrDlg text(&f.doc);
  for (int r = 1; r <= FindCondDlg::kRows; ++r) {
    EXPECT_FALSE(IsImeOpen(num.GetDlgItem(FindCondDlg::ValueId(r)))) << r;
    EXPECT_TRUE(IsImeOpen(text.GetDlgItem(FindCondDlg::ValueId(r)))) << r;
  }
  // Whatever switched it on meanwhile, the focus switches it off again.
  QWidget* value = num.GetDlgItem(FindCondDlg::ValueId(2));
  SetImeOpen(value, true);
  // Sending the event directly avoids depending on a real window getting the focus.
  QFocusEvent focus(QEvent::FocusIn);
  QApplication::sendEvent(value, &focus);
  EXPECT_FALSE(IsImeOpen(value));
}

// The dialog lives on the stack, so closing must neither delete it nor reset its fields; showing
// it again brings back the same text.
TEST(FindCondDlg, TheCloseBoxOnlyHides) {
  DocFixture f;
  CFindAttrDlg dlg(&f.doc);
  dlg.show();
  dlg.SetDlgItemText(FindCondDlg::ValueId(1), "kept");
  dlg.close();
  EXPECT_FALSE(dlg.isVisible());
  dlg.show();
  EXPECT_EQ(dlg.GetDlgItemText(FindCondDlg::ValueId(1)), "kept");
}

// Runs the five search windows through their common base. A plain QDialog closes on Escape and
// presses its default button on Enter, so the windows have to stop these keys themselves.
TEST(FindCondDlg, EnterAndEscNeitherSearchNorCloseAnySearchWindow) {
  DocFixture f;
  std::vector<std::unique_ptr<SearchDialog>> windows;
  windows.push_back(std::make_unique<CFindAttrDlg>(&f.doc));
  windows.push_back(std::make_unique<CFindAttrNumDlg>(&f.doc));
  windows.push_back(std::make_unique<CFindDateDlg>(&f.doc));
  windows.push_back(std::make_unique<CFindAttrDlg2>(&f.doc));
  windows.push_back(std::make_unique<CFindAttrTxtDlg>(&f.doc));
  for (auto& window : windows) {
    // Without this the window would be hidden from the start and the visibility check could not
    // pass.
    window->show();
    for (const int key : {Qt::Key_Escape, Qt::Key_Return, Qt::Key_Enter}) {
      // Goes to the window itself and not to a field, so it tests the dialog's own key handling.
      QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(window.get(), &press);
      EXPECT_TRUE(window->isVisible()) << window->windowTitle().toStdString() << " key " << key;
    }
  }
}


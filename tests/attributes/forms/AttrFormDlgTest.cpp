// The attribute form of points and lines: what it shows, what OK checks and reports, and the keys.
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include "FormTestUtil.h"
#include "attributes/forms/AttrFormDlg.h"
#include "controls/ColorButton.h"
#include "controls/marks/MarkButton.h"
#include "platform/QtText.h"
#include "view/marks/MarkLib.h"

using formtest::RunModal;
using vntest::Sj;

namespace {

// g must stay declared before i, whose initialiser adds the feature to the layer. The accessors
// look the point up each time by the index it shares with its attributes.
struct PointFixture {
  std::unique_ptr<Gen> g = formtest::NewLayer(GEOM_POINT);
  int i = formtest::AddFeature(*g);
  GENPNT& point() { return g->Points()[i]; }
  GENATR& attr() { return *g->Attributes()[static_cast<std::size_t>(i)]; }
};

struct LineFixture {
  std::unique_ptr<Gen> g = formtest::NewLayer(GEOM_LINE);
  int i = formtest::AddFeature(*g);
  GENARC& line() { return g->Lines()[i]; }
  GENATR& attr() { return *g->Attributes()[static_cast<std::size_t>(i)]; }
};

// sendEvent delivers the key before it returns, so a test can ask IsEnded() on the next line.
// Return carries its text as a real key press does, for controls that insert what is typed.
void SendKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, key == Qt::Key_Return ? "\r" : "");
  QApplication::sendEvent(target, &press);
}

}  // namespace

TEST(AttrFormDlgTest, EmptyUserIdIsRefusedAndTheFormStaysOpen) {
  PointFixture f;
  vntest::ScopedMessageBoxes boxes;
  CPntFormDlg form(*f.g, f.point(), f.attr());
  // Starts as true so that the test fails if the hook never runs. The state has to be read inside
  // the hook, since the dialog is over once RunModal returns.
  bool endedAfterEmpty = true;
  RunModal<CPntFormDlg>(form, [&](CPntFormDlg& d) {
    d.SetDlgItemText(CAttrFormDlg::IDC_USERID, "");
    d.PressOK();
    endedAfterEmpty = d.IsEnded();
  });
  EXPECT_FALSE(endedAfterEmpty);
  EXPECT_EQ(boxes.OnlyText(), Sj("User ID を入力して下さい。"));
}

TEST(AttrFormDlgTest, LineCodeShowsTheArrowOnlyAboveOneThousand) {
  struct Case {
    int code;
    bool arrow;
    int selected;  // -1: none
  } cases[] = {{1000, false, -1}, {1001, true, 1}, {5, false, 5}, {1012, true, 12}, {0, false, -1}};
  for (const Case& c : cases) {
    LineFixture f;
    f.line().lineStyle = c.code;
    CArcFormDlg form(*f.g, f.line(), f.attr());
    RunModal<CArcFormDlg>(form, [&](CArcFormDlg& d) {
      EXPECT_EQ(d.IsDlgButtonChecked(CAttrFormDlg::IDC_ARROW), c.arrow) << c.code;
      const int index = d.GetCurSel(CAttrFormDlg::IDC_LINE_TYPE);
      // The list index is not the code; the code is kept as the item's data, so the test
      // translates before comparing.
      const int code = index < 0 ? -1 : d.Item<QComboBox>(CAttrFormDlg::IDC_LINE_TYPE)->itemData(index).toInt();
      EXPECT_EQ(code, c.selected) << c.code;
      d.PressOK();
    });
    // Left as they were, the code and the arrow come back unchanged.
    EXPECT_EQ(form.ResultStyle(), c.code);
    EXPECT_FALSE(form.IsModified()) << c.code;
  }
}

TEST(AttrFormDlgTest, LineCodeNotOfferedKeepsItsCodeAndArrow) {
  // The form offers no entry for these codes, and storing after an untouched OK must write back
  // the same number, arrow part included.
  for (int code : {1000, 60, 1060}) {
    LineFixture f;
    f.line().lineStyle = code;
    CArcFormDlg form(*f.g, f.line(), f.attr());
    RunModal<CArcFormDlg>(form, [](CArcFormDlg& d) { d.PressOK(); });
    form.StoreAttributes();
    EXPECT_EQ(f.line().lineStyle, code);
  }
}

TEST(AttrFormDlgTest, ChosenLineTypeAndArrowMakeTheCode) {
  LineFixture f;
  f.line().lineStyle = 3;
  CArcFormDlg form(*f.g, f.line(), f.attr());
  RunModal<CArcFormDlg>(form, [](CArcFormDlg& d) {
    // The selection is by index, and index 7 holds code 8; the arrow adds 1000, which makes 1008.
    d.SetCurSel(CAttrFormDlg::IDC_LINE_TYPE, 7);
    d.CheckDlgButton(CAttrFormDlg::IDC_ARROW, true);
    d.PressOK();
  });
  EXPECT_TRUE(form.IsModified());
  form.StoreAttributes();
  EXPECT_EQ(f.line().lineStyle, 1008);  // item 7 is the eighth line type
}

TEST(AttrFormDlgTest, DrawnSymbolFixesItsFamilyColourOtherSymbolsFreeIt) {
  PointFixture f;
  f.point().mark = 5;
  f.point().color = RGB(1, 2, 3);
  CPntFormDlg form(*f.g, f.point(), f.attr());
  RunModal<CPntFormDlg>(form, [](CPntFormDlg& d) {
    auto* mark = d.Item<MarkButton>(CAttrFormDlg::IDC_MARK);
    auto* colour = d.Item<ColorButton>(CAttrFormDlg::IDC_COLOR);
    EXPECT_TRUE(colour->isEnabled());
    mark->SetMarkCode(10050);
    // The signal is emitted by hand to stand for a choice in the symbol picker; the colour button
    // reacts to it.
    emit mark->markChanged(10050);
    EXPECT_EQ(colour->GetColor(), VectorMarkDefaultColor(10050));
    EXPECT_EQ(colour->GetColor(), RGB(82, 150, 68));
    EXPECT_FALSE(colour->isEnabled());
    mark->SetMarkCode(5);
    emit mark->markChanged(5);
    EXPECT_TRUE(colour->isEnabled());
    // Going back to an ordinary symbol frees the colour but does not bring back the first one,
    // RGB(1, 2, 3). The family's colour stays as the new starting point and is what gets stored.
    EXPECT_EQ(colour->GetColor(), RGB(82, 150, 68));
    d.PressOK();
  });
  form.StoreAttributes();
  EXPECT_EQ(f.point().mark, 5);
  EXPECT_EQ(f.point().color, RGB(82, 150, 68));
}

TEST(AttrFormDlgTest, PointWithADrawnSymbolOpensWithTheColourFixed) {
  PointFixture f;
  f.point().mark = 10120;
  f.point().color = RGB(1, 2, 3);
  CPntFormDlg form(*f.g, f.point(), f.attr());
  RunModal<CPntFormDlg>(form, [](CPntFormDlg& d) {
    // The lock must already be in place on opening, without any symbol change to trigger it.
    EXPECT_FALSE(d.IsDlgItemEnabled(CAttrFormDlg::IDC_COLOR));
    d.PressOK();
  });
  // The family's colour differs from the stored one: a change.
  EXPECT_TRUE(form.IsModified());
}

TEST(AttrFormDlgTest, UntouchedOkLeavesTheModifiedFlagClearAndEachFieldSetsIt) {
  // -1 touches nothing, 0 is the user ID and 1 to 9 are the texts. The control IDs are
  // consecutive, so IDC_USERID + field is the control of texts[field - 1]; renumbering them would
  // break this loop.
  for (int field = -1; field < 10; ++field) {
    PointFixture f;
    for (int t = 0; t < kGenAttrTexts; ++t) f.attr().texts[t] = Sj("値") + std::to_string(t);
    // Text 4 is edited in a multi-line control, which separates lines with "\n" alone. The form
    // has to even out the line ends before comparing, or an untouched OK would count as a change.
    f.attr().texts[4] = "line1\r\nline2";
    CPntFormDlg form(*f.g, f.point(), f.attr());
    RunModal<CPntFormDlg>(form, [&](CPntFormDlg& d) {
      if (field == 0) d.SetDlgItemText(CAttrFormDlg::IDC_USERID, "8");
      else if (field > 0) d.SetDlgItemText(CAttrFormDlg::IDC_USERID + field, "changed");
      d.PressOK();
    });
    EXPECT_EQ(form.IsModified(), field >= 0) << field;
    if (field > 0) {
      form.StoreAttributes();
      EXPECT_EQ(f.attr().texts[field - 1], "changed");
    }
  }
}

TEST(AttrFormDlgTest, ShowsTheTextsAndStoresThemInOrder) {
  PointFixture f;
  f.attr().texts[0] = Sj("タイトル");
  f.attr().texts[8] = "2024-01-02";
  CPntFormDlg form(*f.g, f.point(), f.attr());
  RunModal<CPntFormDlg>(form, [&f](CPntFormDlg& d) {
    EXPECT_EQ(d.GetDlgItemText(CAttrFormDlg::IDC_USERID), "7");
    EXPECT_EQ(d.GetDlgItemText(CAttrFormDlg::IDC_TITLE), Sj("タイトル"));
    // The controls follow the user ID in order, so 1130 shows texts[8] and 1129, set below, is
    // texts[7].
    EXPECT_EQ(d.GetDlgItemText(1130), "2024-01-02");
    EXPECT_EQ(vn::FromQString(d.windowTitle()), Sj("属性情報の確認・変更  ") + f.g->GetName());
    // Only the leading digits of the user ID are taken, so "12abc" is accepted and stored as 12.
    d.SetDlgItemText(CAttrFormDlg::IDC_USERID, "12abc");
    d.SetDlgItemText(1129, Sj("備考"));
    d.PressOK();
  });
  form.StoreAttributes();
  EXPECT_EQ(f.point().userId, 12);
  EXPECT_EQ(f.attr().texts[7], Sj("備考"));
  EXPECT_EQ(f.attr().texts[0], Sj("タイトル"));
}

TEST(AttrFormDlgTest, ReadOnlyLayerOrLockedFeatureOnlyShows) {
  // A selected feature stays editable; only the locked status or a read-only layer turns OK off,
  // and either one suffices.
  struct Case {
    bool readOnly;
    int status;
    bool okEnabled;
  } cases[] = {{false, ST_NORMAL, true}, {true, ST_NORMAL, false}, {false, ST_LOCKED, false},
               {false, ST_SELECTED, true}};
  for (const Case& c : cases) {
    LineFixture f;
    f.g->SetReadOnly(c.readOnly);
    f.line().status = c.status;
    CArcFormDlg form(*f.g, f.line(), f.attr());
    const int result = RunModal<CArcFormDlg>(form, [&](CArcFormDlg& d) {
      EXPECT_EQ(d.IsDlgItemEnabled(vn::IDOK), c.okEnabled);
      d.PressOK();
    });
    EXPECT_EQ(result, c.okEnabled ? vn::IDOK : vn::IDCANCEL);
  }
}

TEST(AttrFormDlgTest, EnterAndEscNeverCloseTheFormFromAField) {
  PointFixture f;
  CPntFormDlg form(*f.g, f.point(), f.attr());
  RunModal<CPntFormDlg>(form, [](CPntFormDlg& d) {
    d.show();
    // In a single-line field an unhandled Enter would travel up to the dialog and press its
    // default button, and Esc would reject it. Both have to be stopped on the way, and Esc also
    // when the dialog itself gets it.
    SendKey(d.GetDlgItem(CAttrFormDlg::IDC_TITLE), Qt::Key_Return);
    EXPECT_FALSE(d.IsEnded());
    SendKey(d.GetDlgItem(CAttrFormDlg::IDC_TITLE), Qt::Key_Escape);
    EXPECT_FALSE(d.IsEnded());
    SendKey(&d, Qt::Key_Escape);
    EXPECT_FALSE(d.IsEnded());
    auto* contents = d.Item<QPlainTextEdit>(CAttrFormDlg::IDC_CONTENTS);
    contents->setPlainText("a");
    // The cursor is put behind the "a" so that the line break lands after it. In the multi-line
    // field Enter must still do its normal work and not be swallowed with the others.
    contents->moveCursor(QTextCursor::End);
    SendKey(contents, Qt::Key_Return);
    EXPECT_FALSE(d.IsEnded());
    EXPECT_EQ(contents->toPlainText().toStdString(), "a\n");
    // Enter on OK still confirms.
    SendKey(d.GetDlgItem(vn::IDOK), Qt::Key_Return);
    EXPECT_TRUE(d.IsEnded());
    d.hide();
  });
}

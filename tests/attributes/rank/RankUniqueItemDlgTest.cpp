// The row dialogs of the unique-value classification, the item-2 question and the row list's drawing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <functional>
#include <string>

#include "TestSupport.h"
#include "attributes/rank/RankUniqueItemDlg.h"
#include "attributes/rank/RankUniqueListBox.h"
#include "controls/ColorButton.h"
#include "controls/marks/MarkButton.h"
#include "styling/Legend.h"
#include "view/LineStyle.h"
#include "view/marks/MarkLib.h"

using vntest::Sj;

namespace {

// Runs the dialog modally and lets act drive it from inside DoModal. The hook is handed whichever
// modal dialog opens while it is alive, so the address check keeps act away from any dialog other
// than the one under test. Dialog may be a base class: the polygon dialog is driven through a
// CRankUniqueItemDlg reference, so one lambda type serves both.
template <class Dialog>
int RunRowDialog(Dialog& dialog, const std::function<void(Dialog&)>& act) {
  // The hook must exist before DoModal starts and is removed when the function returns.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (&d == &dialog) act(dialog);
  });
  return dialog.DoModal();
}

// A row with both values filled. A line row gets style 3 and the other kinds get style 1; the line
// style test relies on that 3 when it reads the combo's current data.
Legend ValueRow(int kind) {
  Legend row;
  row.kind = kind;
  row.text = "A";
  row.text2 = "x";
  row.name = "A, x";
  row.hasText2 = 1;
  row.style = kind == LEGEND_LINE ? 3 : 1;
  return row;
}

}  // namespace

// Pins the limit from both sides: 63 bytes are taken over and 64 are refused with a message that
// names the field. The text is a run of the one-byte letter v, so its length in characters is its
// length in bytes.
TEST(RankUniqueItemDlgTest, TextsOfSixtyFourBytesAreRefusedNamingTheLimit) {
  struct Case {
    bool polygon;
    int control;
    int bytes;
    // Written in UTF-8 here and converted with Sj before the comparison, as the message boxes
    // record Shift-JIS text.
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {false, CRankUniqueItemDlg::IDC_VALUE1, 63, nullptr},
      {false, CRankUniqueItemDlg::IDC_VALUE1, 64, "色分けの値1が長すぎます。\n64バイト未満にしてください。"},
      {false, CRankUniqueItemDlg::IDC_NAME, 64, "凡例名が長すぎます。\n64バイト未満にしてください。"},
      {true, CRankUniqueItemDlg::IDC_VALUE2, 64, "色分けの値2が長すぎます。\n64バイト未満にしてください。"},
      {true, CRankUniqueItemDlg::IDC_NAME, 63, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.polygon << " " << c.control << " " << c.bytes);
    Legend row = ValueRow(c.polygon ? LEGEND_AREA : LEGEND_POINT);
    // The dialog writes into the caller's row, so this copy is what shows that a refused OK has
    // left every compared field alone.
    const Legend before = row;
    vntest::ScopedMessageBoxes boxes;
    std::unique_ptr<CRankUniqueItemDlg> dialog;
    // The polygon dialog is held through the base pointer. That is why RunRowDialog gets its
    // template argument spelled out below.
    if (c.polygon) dialog = std::make_unique<CRankUniqueItemPolDlg>(row);
    else dialog = std::make_unique<CRankUniqueItemDlg>(row);
    const std::string text(static_cast<std::size_t>(c.bytes), 'v');
    const int result = RunRowDialog<CRankUniqueItemDlg>(*dialog, [&](CRankUniqueItemDlg& d) {
      d.SetDlgItemText(c.control, text);
      d.PressOK();
      if (c.message) {
        EXPECT_FALSE(d.IsEnded()) << "the dialog stays open";
        EXPECT_EQ(d.GetDlgItemText(c.control), text) << "as typed";
      }
    });
    // After a refusal act returns with the dialog still open, and DoModal is then expected to give
    // IDCANCEL. An accepted text ends the dialog with IDOK from PressOK itself.
    if (c.message) {
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), Sj(c.message));
      EXPECT_EQ(row, before);
    } else {
      EXPECT_EQ(result, vn::IDOK);
      EXPECT_TRUE(boxes.Boxes().empty());
      // The accepted cases use just IDC_VALUE1 and IDC_NAME, so two fields are enough here. An
      // accepted case for IDC_VALUE2 would need row.text2 added.
      EXPECT_EQ(c.control == CRankUniqueItemDlg::IDC_VALUE1 ? row.text : row.name, text);
    }
  }
}

// Both passes make the same edits and differ in the button that ends the dialog, so any change
// left after Cancel comes from writing to the row too early.
TEST(RankUniqueItemDlgTest, OkWritesTheRowAndCancelLeavesIt) {
  for (bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    Legend row = ValueRow(LEGEND_LINE);
    // Empties the second value as well as its flag. The title joins the two values with a blank,
    // so "A" and an empty text give "A " with the blank at its end.
    row.text2.clear();
    row.hasText2 = 0;
    row.alpha = 100;
    // Taken after the adjustments above; an earlier copy would differ from the row even when
    // Cancel works.
    const Legend before = row;
    CRankUniqueItemDlg dialog(row);
    RunRowDialog<CRankUniqueItemDlg>(dialog, [&](CRankUniqueItemDlg& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "A ") << "value 1 and a blank";
      EXPECT_FALSE(d.IsDlgItemEnabled(CRankUniqueItemDlg::IDC_VALUE2)) << "no item 2";
      // isVisibleTo tells whether the control would show if the dialog did, so the answer does not
      // depend on the dialog being on screen.
      EXPECT_FALSE(d.GetDlgItem(CRankUniqueItemDlg::IDC_MARK)->isVisibleTo(&d));
      EXPECT_EQ(d.GetDlgItemText(CRankUniqueItemDlg::IDC_STYLE_LABEL), Sj("線種"));
      auto* combo = d.Item<QComboBox>(CRankUniqueItemDlg::IDC_LINE_STYLE);
      // The 35 styles sit at indexes 0 to 34, and each entry's data holds the style code. The code
      // and the index are separate numbers, so the row's style 3 is looked for in the data.
      EXPECT_EQ(combo->count(), 35);
      EXPECT_EQ(combo->currentData().toInt(), 3);
      EXPECT_EQ(d.Item<ColorButton>(CRankUniqueItemDlg::IDC_COLOR)->GetAlpha(), 100);
      d.SetDlgItemText(CRankUniqueItemDlg::IDC_VALUE1, "B");
      d.SetDlgItemText(CRankUniqueItemDlg::IDC_NAME, "named");
      d.Item<ColorButton>(CRankUniqueItemDlg::IDC_COLOR)->SetColor(RGB(1, 2, 3));
      // Chooses by index, here the last one. The row must receive the code that LineStyleCode
      // gives for 34, not the index as such.
      combo->setCurrentIndex(34);
      if (ok) d.PressOK();
      else d.PressCancel();
    });
    if (!ok) {
      EXPECT_EQ(row, before);
      continue;
    }
    EXPECT_EQ(row.text, "B");
    EXPECT_EQ(row.name, "named");
    EXPECT_EQ(row.color, RGB(1, 2, 3));
    EXPECT_EQ(row.style, LineStyleCode(34)) << "the code of the last offered style";
    EXPECT_EQ(row.alpha, 100) << "not the row dialog's to change";
  }
}

// Follows the colour button through three symbols: 10001 locks it on the symbol's colour, 3 frees
// it, and 10450 brings its own colour again. The row gets code and colour together on OK.
TEST(RankUniqueItemDlgTest, ADrawnSymbolTakesItsOwnColourAndLocksTheColourButton) {
  Legend row = ValueRow(LEGEND_POINT);
  row.style = 10001;
  // The dialog is expected to replace this colour as soon as it opens, before any symbol is
  // picked.
  row.color = RGB(1, 1, 1);
  CRankUniqueItemDlg dialog(row);
  RunRowDialog<CRankUniqueItemDlg>(dialog, [&](CRankUniqueItemDlg& d) {
    auto* colour = d.Item<ColorButton>(CRankUniqueItemDlg::IDC_COLOR);
    EXPECT_EQ(colour->GetColor(), VectorMarkDefaultColor(10001));
    EXPECT_FALSE(colour->isEnabled());
    EXPECT_EQ(d.GetDlgItemText(CRankUniqueItemDlg::IDC_STYLE_LABEL), Sj("記号"));
    EXPECT_FALSE(d.GetDlgItem(CRankUniqueItemDlg::IDC_LINE_STYLE)->isVisibleTo(&d));
    auto* mark = d.Item<MarkButton>(CRankUniqueItemDlg::IDC_MARK);
    mark->SetMarkCode(3);
    // The dialog reacts to the signal. Emitting it here keeps the test independent of whether
    // SetMarkCode emits it by itself.
    emit mark->markChanged(3);
    EXPECT_TRUE(colour->isEnabled());
    EXPECT_EQ(colour->GetColor(), VectorMarkDefaultColor(10001)) << "the last colour stays";
    mark->SetMarkCode(10450);
    emit mark->markChanged(10450);
    EXPECT_EQ(colour->GetColor(), VectorMarkDefaultColor(10450));
    d.PressOK();
  });
  EXPECT_EQ(row.style, 10450);
  EXPECT_EQ(row.color, VectorMarkDefaultColor(10450));
}

// For polygons the row's style is the fill's list index and boundaryStyle the boundary's, without
// the code lookup that line styles need: style 2 selects entry 2 of 17, boundary 4 selects entry 4
// of 9.
TEST(RankUniqueItemDlgTest, PolygonRowsTakeFillAndBoundary) {
  Legend row = ValueRow(LEGEND_AREA);
  row.style = 2;
  row.boundaryStyle = 4;
  row.boundaryColor = RGB(5, 5, 5);
  CRankUniqueItemPolDlg dialog(row);
  RunRowDialog<CRankUniqueItemDlg>(dialog, [&](CRankUniqueItemDlg& d) {
    EXPECT_EQ(d.GetCurSel(CRankUniqueItemPolDlg::IDC_FILL), 2);
    EXPECT_EQ(d.GetCount(CRankUniqueItemPolDlg::IDC_FILL), 17);
    EXPECT_EQ(d.GetCurSel(CRankUniqueItemDlg::IDC_BOUNDARY_LINE), 4);
    EXPECT_EQ(d.GetCount(CRankUniqueItemDlg::IDC_BOUNDARY_LINE), 9);
    EXPECT_EQ(d.Item<ColorButton>(CRankUniqueItemPolDlg::IDC_BOUNDARY_COLOR)->GetColor(), RGB(5, 5, 5));
    // Takes the last fill (16 of 0 to 16) and the first boundary (0), so both ends of the index
    // range pass through to the row.
    d.SetCurSel(CRankUniqueItemPolDlg::IDC_FILL, 16);
    d.SetCurSel(CRankUniqueItemDlg::IDC_BOUNDARY_LINE, 0);
    d.Item<ColorButton>(CRankUniqueItemPolDlg::IDC_BOUNDARY_COLOR)->SetColor(RGB(6, 6, 6));
    d.SetDlgItemText(CRankUniqueItemDlg::IDC_VALUE2, "y");
    d.PressOK();
  });
  EXPECT_EQ(row.style, 16);
  EXPECT_EQ(row.boundaryStyle, 0);
  EXPECT_EQ(row.boundaryColor, RGB(6, 6, 6));
  EXPECT_EQ(row.text2, "y");
}

TEST(RankUniqueItemDlgTest, TheItemTwoQuestionEndsWithChangeOrDelete) {
  for (int id : {CRankUniqueSelDlg::IDC_CHANGE, CRankUniqueSelDlg::IDC_DELETE}) {
    CRankUniqueSelDlg dialog;
    const int result = RunRowDialog<CRankUniqueSelDlg>(dialog, [&](CRankUniqueSelDlg& d) { d.ClickButton(id); });
    // The literals pin the numbers that DoModal returns: 101 for change and 102 for delete.
    EXPECT_EQ(result, id == CRankUniqueSelDlg::IDC_CHANGE ? 101 : 102);
  }
}

TEST(RankUniqueListBoxTest, SamplesAndColumnsDependOnTheRowKind) {
  struct Case {
    int kind;
    int hasText2;
    int sample;
    // Integer division shares out the space right of x0. For a line, 229 - 50 = 179 gives 89
    // pixels, so 50 to 139, and the next column starts 4 pixels on at 143. With a second value,
    // 200 / 3 = 66 gives 29 to 95 and 99 to 165. The last column runs to the item's right edge.
    std::vector<std::pair<int, int>> columns;  // left and right (exclusive) from the item's left edge
  };
  // A 229-pixel item: x0 = sample + 8.
  const Case cases[] = {
      {LEGEND_LINE, 0, 42, {{50, 139}, {143, 229}}},
      {LEGEND_POINT, 0, 21, {{29, 129}, {133, 229}}},
      {LEGEND_AREA, 1, 21, {{29, 29 + 66}, {29 + 70, 29 + 136}, {29 + 140, 229}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Legend row = ValueRow(c.kind);
    row.hasText2 = c.hasText2;
    EXPECT_EQ(RankUniqueItemDelegate::SampleWidth(row), c.sample);
    // The item starts at 10, 5 instead of 0, 0, so columns computed without the item's own origin
    // would fail.
    const QRect item(10, 5, 229, RankUniqueListBox::kRowHeight);
    std::vector<std::pair<int, int>> got;
    for (const QRect& r : RankUniqueItemDelegate::Columns(row, item)) {
      // QRect::right() is the last pixel inside, hence the + 1 for an exclusive edge; the - 10
      // takes off the item's left edge.
      got.emplace_back(r.left() - 10, r.right() + 1 - 10);
      EXPECT_EQ(r.top(), 5);
    }
    EXPECT_EQ(got, c.columns);
  }
}

TEST(RankUniqueListBoxTest, TheHeaderIsGreyAndNeverTinted) {
  Legend header = ValueRow(LEGEND_POINT);
  // Style -1 is what marks a row as the header for the delegate.
  header.style = -1;
  Legend value = ValueRow(LEGEND_POINT);
  value.color = RGB(0, 0, 255);
  // Declared after the rows whose addresses it is given, so it is destroyed before them.
  RankUniqueListBox list;
  list.resize(300, 100);
  list.AddRow(&header);
  list.AddRow(&value);
  RankUniqueItemDelegate delegate;
  // Draws one row into a fresh image. The black fill differs from each expected colour, so a pixel
  // the delegate fails to paint cannot pass for a painted one.
  auto paint = [&](int row, bool selected) {
    QImage image(300, RankUniqueListBox::kRowHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    option.initFrom(&list);
    option.rect = QRect(0, 0, 300, RankUniqueListBox::kRowHeight);
    // Fixed colours make the expected pixels independent of the desktop's palette.
    option.palette.setColor(QPalette::Base, Qt::white);
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 0));
    if (selected) option.state |= QStyle::State_Selected;
    delegate.paint(&painter, option, list.model()->index(row, 0));
    // Painting has to be finished before the image is handed out and read.
    painter.end();
    return image;
  };
  const QPoint background(200, 1);  // inside the name column, above the text
  // The mask removes the alpha byte, which an RGB32 image reports as 0xFF.
  EXPECT_EQ(paint(0, false).pixel(background) & 0xFFFFFF, 0xE8E8E8u);
  EXPECT_EQ(paint(0, true).pixel(background) & 0xFFFFFF, 0xE8E8E8u) << "the header is never tinted";
  EXPECT_EQ(paint(0, false).pixel(10, 10) & 0xFFFFFF, 0xE8E8E8u) << "no sample";
  EXPECT_EQ(paint(1, false).pixel(background) & 0xFFFFFF, 0xFFFFFFu);
  // Black at alpha 64 leaves 255 - 64 = 191 of the white, which is 0xBF in each channel.
  EXPECT_EQ(paint(1, true).pixel(background) & 0xFFFFFF, 0xBFBFBFu) << "white under black at alpha 64";
  EXPECT_EQ(paint(1, false).pixel(100, RankUniqueListBox::kRowHeight - 1) & 0xFFFFFF, 0xA0A0A0u) << "the rule";
}

// The attribute card: the feature it shows, its rows and sample, stepping, its layout and its work-file line.
#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "attributes/cards/AtrCardDlg.h"
#include "attributes/cards/CardWindowLine.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/draw/GenDraw.h"

using namespace gentest;
using vntest::Sj;

namespace {

// Three lines titled "L1".."L3", with a drawer.
std::unique_ptr<Gen> CardLines() {
  // The user IDs are 11 to 13, so feature 2 carries 12. Four attribute records serve three lines
  // because records are addressed by feature number, starting at 1.
  auto g = NewDegreeLayer(GEOM_LINE, "/tmp/card.gen");
  for (int i = 1; i <= 3; ++i) AddLine(*g, {{0.0 + i, 0.0}, {0.5 + i, 0.5}}, 10 + i);
  AddEmptyAttributes(*g, 4);
  for (int i = 1; i <= 3; ++i) g->Attributes()[static_cast<std::size_t>(i)]->texts[0] = "L" + std::to_string(i);
  g->SetDrawer(std::make_unique<GenDraw>(nullptr, g.get()));
  return g;
}

// Returns the selection as one vector, so that a test can compare the whole of it and notice an
// extra feature as well as a missing one.
std::vector<int> CardSelection(const Gen& g) {
  std::vector<int> ids;
  g.GetSelectedIds(ids);
  return ids;
}

}  // namespace

// With features 1 and 2 selected the card must open on 2. Position counts from 0 and the label
// from 1, so position 1 reads "2/3".
TEST(AtrCardDlg, ShowsTheLastSelectedFeature) {
  auto g = CardLines();
  g->Lines()[1].status = ST_SELECTED;
  g->Lines()[2].status = ST_SELECTED;
  CAtrCardDlg card(nullptr, g.get());
  card.Create();
  EXPECT_EQ(card.Position(), 1);
  ASSERT_EQ(card.Rows().size(), 13u);
  EXPECT_EQ(card.Rows()[1].text, "12") << "UserID";
  EXPECT_EQ(card.Rows()[2].text, "L2");
  EXPECT_EQ(card.GetDlgItemText(CAtrCardDlg::IDC_POSITION), "2/3");
  EXPECT_GE(card.Rows()[11].style, 0) << "the sample row";
  EXPECT_EQ(card.Rows()[11].kind, LEGEND_LINE);
  EXPECT_FALSE(card.Rows()[12].text.empty()) << "the length";
  EXPECT_EQ(card.List()->count(), 13);
  // The height follows the row count: 13 rows of 18 pixels plus 124 for the rest make 358.
  EXPECT_EQ(card.height(), 13 * 18 + 124);
}

TEST(AtrCardDlg, WithoutASelectionTheRowsAreEmptyAndNextSelectsTheFirst) {
  auto g = CardLines();
  // The card is created with a feature to show and loses the selection afterwards, so the test
  // proves that ShowRecord empties rows that were filled before.
  g->Lines()[2].status = ST_SELECTED;
  CAtrCardDlg card(nullptr, g.get());
  card.Create();
  g->DeselectAll();
  g->ClearRedrawMarks();
  card.ShowRecord();
  EXPECT_EQ(card.Position(), -1);
  EXPECT_EQ(card.GetDlgItemText(CAtrCardDlg::IDC_POSITION), "0/3");
  // Starts at 1 because row 0 is the header and not a value of the feature.
  for (std::size_t k = 1; k < card.Rows().size(); ++k) EXPECT_TRUE(card.Rows()[k].text.empty()) << k;
  EXPECT_EQ(card.Rows()[11].kind, LEGEND_NONE) << "no sample";
  EXPECT_GE(card.Rows()[11].style, 0) << "still the sample row, drawn without a sample";
  // From position -1 a step forward reaches position 0, which is feature 1.
  card.ClickButton(CAtrCardDlg::IDC_NEXT);
  EXPECT_EQ(CardSelection(*g), (std::vector<int>{1}));
  EXPECT_EQ(card.Position(), 0);
}

// Presses one button per case and compares the resulting selection, covering the wrap at both ends
// and locked features on the way.
TEST(AtrCardDlg, StepsWrapAndSkipLockedFeatures) {
  struct Case {
    const char* name;
    int selected;                // feature selected before, 0 none
    std::vector<int> locked;
    int button;
    std::vector<int> after;      // the selection afterwards
  };
  // In the fifth case Next leaves 2, passes the locked 3, wraps, passes the locked 1 and arrives
  // at 2 again, so the selection is unchanged. With every feature locked the search must still
  // end, after one cycle.
  const Case cases[] = {
      {"next on the last wraps to the first", 3, {}, CAtrCardDlg::IDC_NEXT, {1}},
      {"previous on the first wraps to the last", 1, {}, CAtrCardDlg::IDC_PREV, {3}},
      {"previous without a selection reaches the last", 0, {}, CAtrCardDlg::IDC_PREV, {3}},
      {"a locked feature is stepped over", 1, {2}, CAtrCardDlg::IDC_NEXT, {3}},
      {"locked features are stepped over across the wrap", 2, {3, 1}, CAtrCardDlg::IDC_NEXT, {2}},
      {"all locked: one cycle, nothing selected", 0, {1, 2, 3}, CAtrCardDlg::IDC_NEXT, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = CardLines();
    if (c.selected) g->Lines()[c.selected].status = ST_SELECTED;
    // Status is a single field, so locking a feature replaces its selected state; no case lists
    // the same feature as both.
    for (int f : c.locked) g->Lines()[f].status = ST_LOCKED;
    CAtrCardDlg card(nullptr, g.get());
    card.Create();
    card.ClickButton(c.button);
    EXPECT_EQ(CardSelection(*g), c.after);
  }
}

TEST(AtrCardDlg, StepPositionEndsAfterOneCycle) {
  int asked = 0;
  // Returning true means "skip this row". Skipping everything from row 1 of 4 asks about 2, 3, 0
  // and 1, which makes four calls and ends on the starting row.
  const int end = StepCardPosition(1, 4, 1, [&](int) {
    ++asked;
    return true;
  });
  EXPECT_EQ(asked, 4);
  EXPECT_EQ(end, 1) << "back on the row it started from";
  // No rows gives -1 for "no position", and a step back from -1 reaches the last row, 3 of 0 to 3.
  // An empty predicate has to be accepted in both calls.
  EXPECT_EQ(StepCardPosition(-1, 0, 1, {}), -1);
  EXPECT_EQ(StepCardPosition(-1, 4, -1, {}), 3);
}

TEST(AtrCardDlg, APolygonWithoutASampleStyleReadsShape) {
  auto g = NewDegreeLayer(GEOM_POLYGON, "/tmp/pol.gen");
  AddPolygon(*g, {Square(0, 0, 1)}, 5);
  AddPolygon(*g, {Square(2, 0, 1)}, 6);
  AddEmptyAttributes(*g, 3);
  g->SetDrawer(std::make_unique<GenDraw>(nullptr, g.get()));
  // Pattern -1 has no sample to draw while 0 has one, so stepping from the first polygon to the
  // second switches the row from text to sample.
  g->Polygons()[1].fillPattern = -1;
  g->Polygons()[2].fillPattern = 0;
  g->Polygons()[1].status = ST_SELECTED;
  CAtrCardDlg card(nullptr, g.get());
  card.Create();
  ASSERT_EQ(card.Rows().size(), 14u);
  EXPECT_LT(card.Rows()[11].style, 0) << "a text row";
  // A text row stores its label index as the bitwise complement, which is negative for every index
  // from 0 up. Index 11 is stored as -12, and ~ turns it back into 11.
  EXPECT_EQ(AtrCardLabel(~card.Rows()[11].style, false, card.Rows()[11].kind), Sj("図形"));
  EXPECT_TRUE(card.Rows()[11].text.empty());
  EXPECT_EQ(card.List()->visualItemRect(card.List()->item(11)).height(), 18);

  // The next polygon has a sample again.
  card.ClickButton(CAtrCardDlg::IDC_NEXT);
  EXPECT_GE(card.Rows()[11].style, 0);
  EXPECT_EQ(card.Rows()[11].kind, LEGEND_AREA);
  // The row height has to follow the content on each step: 18 pixels as a text row, 22 as a sample
  // row.
  EXPECT_EQ(card.List()->visualItemRect(card.List()->item(11)).height(), 22);
}

TEST(AtrCardDlg, AnAnnotationCardHasTheHeaderAndTheText) {
  auto g = NewDegreeLayer(GEOM_TEXT, "/tmp/txt.gen");
  GENTXT* t = g->Texts().Append();
  t->status = ST_SELECTED;
  AddEmptyAttributes(*g, 2);
  g->Attributes()[1]->texts[0] = "注記の文字"_sj;
  g->SetDrawer(std::make_unique<GenDraw>(nullptr, g.get()));
  CAtrCardDlg card(nullptr, g.get());
  card.Create();
  ASSERT_EQ(card.Rows().size(), 2u);
  // Minus 1 is ~0, the text-row form of label index 0, and marks the header.
  EXPECT_EQ(card.Rows()[0].style, -1);
  EXPECT_EQ(card.Rows()[0].text, Sj("内容"));
  EXPECT_EQ(AtrCardLabel(~card.Rows()[1].style, false, card.Rows()[1].kind), Sj("注記"));
  EXPECT_EQ(card.Rows()[1].text, "注記の文字"_sj);
  EXPECT_FALSE(card.IsDlgItemEnabled(CAtrCardDlg::IDC_INFO));
}

TEST(AtrCardDlg, Labels) {
  // The label depends on all three inputs. Index 12 reads as area for code 2 and as distance for
  // code 1, index 9 is looked up in the road set when road is true, and an index past the end such
  // as 20 gives an empty label.
  struct Case {
    int index;
    bool road;
    int code;
    const char* label;
  } cases[] = {{0, false, 0, "項目"},     {1, false, 0, "User ID"}, {1, false, 3, "注記"},
               {5, false, 0, "キーワード"}, {12, false, 2, "面積(m2)"}, {12, false, 1, "距離(m)"},
               {13, false, 2, "周長(m)"},  {15, true, 1, "図形"},      {9, true, 1, "重用路線２"},
               {20, false, 0, ""}};
  for (const Case& c : cases) EXPECT_EQ(AtrCardLabel(c.index, c.road, c.code), Sj(c.label)) << c.index;
}

// The limit itself belongs to the wide layout: 320 still keeps the buttons 42 pixels from the
// bottom, and 319 moves them to 62 and widens the info button from 140 to 160.
TEST(AtrCardDlg, BelowThreeHundredTwentyPixelsTheButtonsMoveAboveTheBoxes) {
  auto g = CardLines();
  CAtrCardDlg card(nullptr, g.get());
  card.Create();
  struct Case {
    int width;
    int row;       // top of the buttons from the bottom
    int infoWidth;
  } cases[] = {{400, 42, 140}, {320, 42, 140}, {319, 62, 160}};
  // Qt holds back resize events while a widget is hidden, so the card is shown before the sizes
  // are tried.
  card.show();
  for (const Case& c : cases) {
    card.resize(c.width, 300);
    const int h = card.height();
    EXPECT_EQ(card.GetDlgItem(CAtrCardDlg::IDC_NEXT)->geometry(), QRect(c.width - 42, h - c.row, 40, 20)) << c.width;
    EXPECT_EQ(card.GetDlgItem(CAtrCardDlg::IDC_PREV)->y(), h - c.row) << c.width;
    EXPECT_EQ(card.GetDlgItem(CAtrCardDlg::IDC_POSITION)->y(), h - c.row) << c.width;
    EXPECT_EQ(card.GetDlgItem(CAtrCardDlg::IDC_INFO)->geometry(), QRect(6, h - 40, c.infoWidth, 20)) << c.width;
    EXPECT_EQ(card.GetDlgItem(CAtrCardDlg::IDC_CENTRE)->y(), h - 20);
    // The list gives up the 20 pixels that the raised buttons need. At a height of 300 it is 252
    // high in the wide layout and 232 in the narrow one.
    EXPECT_EQ(card.List()->height(), h - (c.row == 42 ? 48 : 68));
  }
  card.hide();
}

TEST(AtrCardDlg, TheWorkFileLineComesBackAsItWasWritten) {
  auto g = CardLines();
  CAtrCardDlg card(nullptr, g.get());
  card.Create();
  card.CheckDlgButton(CAtrCardDlg::IDC_CENTRE, true);
  // The card has not been shown yet, so the first field is 0. The last one is 1 from the centre
  // box ticked above.
  const std::string written = card.WriteWindowState(RECT{10, 20, 350, 400});
  EXPECT_EQ(written, "0,10,20,350,400,0,1");
  AtrCardLine line;
  ASSERT_TRUE(ParseAtrCardLine({"1", "10", "20", "350", "400", "0", "1"}, line));
  const RECT screen{30, 40, 370, 420};
  // The rectangle passed in wins over the one in the line: 30 to 370 and 40 to 420 give 340 by 380
  // at (30, 40), not the line's own origin of (10, 20).
  card.ApplyWindowLine(line, &screen);
  EXPECT_TRUE(card.isVisible());
  EXPECT_EQ(card.geometry(), QRect(30, 40, 340, 380));
  card.hide();
}

TEST(AtrCardDlg, ARoadCardShowsTheRoadItems) {
  auto g = CardLines();
  // The road layout is chosen before the card is created, as it decides which rows the card has:
  // 16 here against 13 for a plain line.
  g->SetAttrLayout(1);
  GENATR& a = *g->Attributes()[2];
  a.texts[0] = "1230";
  a.texts[1] = "国道";
  // One text feeds several rows: it is split at the comma into rows 9 and 10, and row 11 stays
  // empty for lack of a third part.
  a.texts[5] = "11,22";
  g->Lines()[2].status = ST_SELECTED;
  g->Lines()[1].lineStyle = -1;
  CAtrCardDlg card(nullptr, g.get());
  card.Create();
  ASSERT_EQ(card.Rows().size(), 16u);
  EXPECT_EQ(card.Rows()[1].text, "12");
  EXPECT_EQ(card.Rows()[2].text, "123") << "the route number of its ID";
  EXPECT_EQ(card.Rows()[3].text, "1230");
  EXPECT_EQ(card.Rows()[4].text, "国道");
  EXPECT_EQ(card.Rows()[9].text, "11");
  EXPECT_EQ(card.Rows()[10].text, "22");
  EXPECT_TRUE(card.Rows()[11].text.empty());
  EXPECT_GE(card.Rows()[15].style, 0) << "the sample row";
  EXPECT_EQ(card.List()->visualItemRect(card.List()->item(15)).height(), 22);

  // A style without a sample: the row reads "図形" as a text row, not as a header.
  card.ClickButton(CAtrCardDlg::IDC_PREV);
  ASSERT_EQ(card.Position(), 0);
  // The value ~15 is -16, which keeps it apart from the header's -1.
  EXPECT_EQ(card.Rows()[15].style, ~15);
  EXPECT_EQ(AtrCardLabel(~card.Rows()[15].style, true, card.Rows()[15].kind), Sj("図形"));
}

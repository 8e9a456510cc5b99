// The unique-value classification dialogs: what they open with, collecting and ordering the values, the
// colours, legend names and gradation, the row editing limits, what OK stores and what Cancel puts back.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QSlider>

#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "TestSupport.h"
#include "attributes/AppAttributeDialogs.h"
#include "attributes/rank/RankItemChoice.h"
#include "attributes/rank/RankUniqueDlg.h"
#include "attributes/rank/RankUniqueItemDlg.h"
#include "attributes/rank/RankUniqueListBox.h"
#include "controls/ColorButton.h"
#include "document/DocFakes.h"
#include "userlayer/GenTestUtil.h"
#include "util/ColorSpace.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// One feature: its first two attribute texts and its colour.
struct Feature {
  // Item 1 in these tests, and text2 is item 2: the choosers answer with item numbers, not with
  // indexes into texts.
  std::string text1;
  std::string text2;
  // Matters only where a test chooses the display colour item; Texts leaves it 0.
  COLORREF colour = 0;
};

// A layer of features with a drawer holding a (class-break) record.
struct UniqueFixture {
  // The drawer is attached to the layer first, because draw() fetches it from there. Features get
  // ids from 1 in the order given, so a test can find the second feature at index 2 of its layer.
  // Any geometry other than point and polygon is built as a line.
  UniqueFixture(int geom, const std::vector<Feature>& features) : g(gentest::NewDegreeLayer(geom, "/tmp/unique.gen")) {
    g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
    // One empty attribute record goes in ahead of the loop, so the record pushed for the first
    // feature, id 1, comes after it.
    gentest::AddEmptyAttributes(*g, 1);
    int id = 0;
    for (const Feature& f : features) {
      ++id;
      if (geom == GEOM_POINT) {
        gentest::AddPoint(*g, 139.0, 35.0, id);
        g->Points()[id].color = f.colour;
      } else if (geom == GEOM_POLYGON) {
        // The polygon is reached by the index AddPolygon returns, while points and lines are
        // reached by id.
        const int p = gentest::AddPolygon(*g, {gentest::Square(139.0, 35.0, 0.01)}, id);
        g->Polygons()[p].fillColor = f.colour;
      } else {
        gentest::AddLine(*g, {{139.0, 35.0}, {139.1, 35.0}}, id);
        g->Lines()[id].color = f.colour;
      }
      auto attr = std::make_unique<GENATR>();
      attr->texts[0] = f.text1;
      attr->texts[1] = f.text2;
      g->Attributes().push_back(std::move(attr));
    }
    // Without this stored() would have no record to dereference, and the tests could not compare
    // the record before and after a dialog.
    draw().CreateRankSettings();
  }
  // The layer owns the drawer, so this reference and the one from stored() last no longer than the
  // fixture.
  PuxDraw& draw() { return *g->GetDrawer(); }
  const RankStyle& stored() { return *draw().GetRankSettings(); }
  std::unique_ptr<Gen> g;
};

// Builds features in the order given, duplicates included, so a test can feed unsorted or repeated
// values and check what the dialog makes of them.
std::vector<Feature> Texts(std::initializer_list<std::pair<const char*, const char*>> values) {
  std::vector<Feature> out;
  for (const auto& [a, b] : values) out.push_back(Feature{a, b, 0});
  return out;
}

// Answers the item choices in turn with attribute items; Cancel once they run out.
class ScopedItems {
 public:
  // The chooser captures this, so the object must stay in place and outlive every choice the
  // dialog asks for. Each call uses up one answer: items({1, 2}) gives item 1 to the first press
  // and item 2 to the second, and a third press counts as Cancel. The source is 0 each time.
  explicit ScopedItems(std::deque<int> items) : m_items(std::move(items)) {
    m_previous = SetRankItemChooser([this](PuxData&, int& source, int& item, QWidget*) {
      if (m_items.empty()) return false;
      source = 0;
      item = m_items.front();
      m_items.pop_front();
      return true;
    });
  }
  // Puts back the chooser found at construction, so nothing calls into a destroyed object and
  // nested scopes unwind in reverse order.
  ~ScopedItems() { SetRankItemChooser(m_previous); }
  void Add(int item) { m_items.push_back(item); }

 private:
  std::deque<int> m_items;
  RankItemChooser m_previous;
};

// Replaces the dialog's clock with a settable second, so that colours depending on the time can be
// repeated in a test.
class ScopedClock {
 public:
  explicit ScopedClock(std::int64_t seconds) : m_seconds(seconds) {
    // The lambda reads the member at each call, so a later Set reaches a dialog that is already
    // open.
    m_previous = CRankUniqueDlg::SetClock([this] { return m_seconds; });
  }
  ~ScopedClock() { CRankUniqueDlg::SetClock(m_previous); }
  void Set(std::int64_t seconds) { m_seconds = seconds; }

 private:
  std::int64_t m_seconds;
  CRankUniqueDlg::SecondsClock m_previous;
};

// Runs the dialog: `act` on it, `nested` on every dialog it opens.
int RunUnique(CRankUniqueDlg& dialog, const std::function<void(CRankUniqueDlg&)>& act,
              const std::function<void(vn::CDialog&)>& nested = {}) {
  // The hook runs for each modal dialog, and the address tells the tested one from those it opens.
  // When act returns without closing the dialog, for instance after a refused OK, DoModal gives
  // IDCANCEL.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (&d == &dialog) act(dialog);
    else if (nested) nested(d);
  });
  return dialog.DoModal();
}

// Polygons have a dialog class of their own; points and lines share the base one. Callers work
// through the base pointer in both cases.
std::unique_ptr<CRankUniqueDlg> MakeDialog(UniqueFixture& f) {
  if (f.g->GetGeomType() == GEOM_POLYGON) return std::make_unique<CRankUniquePolDlg>(nullptr, *f.g);
  return std::make_unique<CRankUniqueDlg>(nullptr, *f.g);
}

// Takes a pointer to a Legend member, such as &Legend::name, and reads it from each row. Element 0
// is the header's text, so callers expect it or erase it.
std::vector<std::string> Column(const CRankUniqueDlg& d, std::string Legend::*field) {
  std::vector<std::string> out;
  for (const auto& row : d.Rows()) out.push_back((*row).*field);
  return out;
}

// Replaces the selection instead of adding to it. Row numbers count the header as 0, so the first
// value is row 1; a number past the end would dereference a null item.
void Select(CRankUniqueDlg& d, std::initializer_list<int> rows) {
  d.List()->clearSelection();
  for (int i : rows) d.List()->item(i)->setSelected(true);
}

// A unique record of `count` values of item 1.
std::unique_ptr<RankStyle> UniqueRecord(int count) {
  // Value i gets the text "v" plus i, the legend name "name " plus i and the colour i, so a row
  // shows which entry it came from. item2 is not set here; tests that need a second item set it
  // themselves.
  auto rank = std::make_unique<RankStyle>();
  rank->method = RANK_UNIQUE_VALUES;
  rank->item1 = 1;
  rank->count = count;
  for (int i = 0; i < count; ++i) {
    // snprintf bounds the text to the fixed array and ends it with a zero.
    std::snprintf(rank->values1[i], kRankTextBytes, "v%d", i);
    std::snprintf(rank->legendTexts[i], kRankTextBytes, "name %d", i);
    rank->colors[i] = static_cast<COLORREF>(i);
  }
  return rank;
}

}  // namespace

TEST(RankUniqueDlgTest, OpensAUniqueRecordWithItsRowsAndAnyOtherEmpty) {
  // Both rounds store the same record apart from its method, so the method alone decides whether
  // the dialog fills its rows.
  for (int method : {RANK_CLASS_BREAKS, RANK_UNIQUE_VALUES}) {
    SCOPED_TRACE(method);
    UniqueFixture f(GEOM_LINE, Texts({{"a", "x"}}));
    auto record = UniqueRecord(2);
    record->method = method;
    record->item2 = 2;
    record->alpha = 200;
    // Entry 1 of the record is row 2 of the dialog, because row 0 is the header. The second entry
    // is given distinct values so the checks below cannot pass on the first one.
    record->styles[1] = 4;
    std::snprintf(record->values2[1], kRankTextBytes, "w");
    std::snprintf(record->title, kRankTextBytes, "T");
    f.draw().SetRankSettings(*record);
    CRankUniqueDlg dialog(nullptr, *f.g);
    RunUnique(dialog, [&](CRankUniqueDlg& d) {
      // A COLORREF holds red in its low byte: 0x6060FF is red 255, green 96, blue 96, and 0xE0E080
      // is red 128, green 224, blue 224. Both hold whichever record is opened.
      EXPECT_EQ(d.Item<ColorButton>(CRankUniqueDlg::IDC_GRADATION_START)->GetColor(), 0x6060FFu);
      EXPECT_EQ(d.Item<ColorButton>(CRankUniqueDlg::IDC_GRADATION_END)->GetColor(), 0xE0E080u);
      if (method == RANK_CLASS_BREAKS) {
        EXPECT_TRUE(d.Rows().empty());
        // -1 stands for no item chosen.
        EXPECT_EQ(d.Item1(), -1);
        EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_TITLE), "");
        EXPECT_FALSE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_ADD));
        EXPECT_FALSE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_ITEM2));
        EXPECT_FALSE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_PREVIEW));
        // Leaves only the lambda; the loop goes on with the unique record.
        return;
      }
      ASSERT_EQ(d.Rows().size(), 3u);
      EXPECT_EQ(d.Rows()[0]->style, -1) << "the header";
      EXPECT_EQ(d.Rows()[0]->name, Sj("凡例名"));
      EXPECT_EQ(d.Rows()[0]->text, d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM1_NAME));
      EXPECT_EQ(d.Rows()[0]->text2, d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM2_NAME));
      EXPECT_FALSE(d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM2_NAME).empty());
      EXPECT_EQ(d.Rows()[2]->text, "v1");
      EXPECT_EQ(d.Rows()[2]->text2, "w");
      EXPECT_EQ(d.Rows()[2]->name, "name 1");
      EXPECT_EQ(d.Rows()[2]->style, 4);
      EXPECT_EQ(d.Rows()[2]->alpha, 200);
      EXPECT_EQ(d.Rows()[2]->kind, LEGEND_LINE);
      EXPECT_EQ(d.Rows()[2]->hasText2, 1);
      EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_TITLE), "T");
      // The slider shows transparency, the reverse of the stored alpha: 255 - 200 = 55.
      EXPECT_EQ(d.Item<QSlider>(CRankUniqueDlg::IDC_SLIDER)->value(), 55);
      EXPECT_TRUE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_ADD));
      EXPECT_FALSE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_DELETE)) << "nothing selected";
    });
  }
}

TEST(RankUniqueDlgTest, ChoosingAnItemListsItsValuesInOrderUpToAThousand) {
  // Text 1 has 1001 values, text 2 1000; UserID is numeric.
  std::vector<Feature> features;
  // Text 2 is i % 1000, so the last feature repeats "0" and 1001 features give exactly 1000
  // distinct values, the most allowed. Text 1 is distinct throughout and goes one over.
  for (int i = 0; i < 1001; ++i) features.push_back(Feature{"t" + std::to_string(i), std::to_string(i % 1000), 0});
  UniqueFixture f(GEOM_POINT, features);
  // Item 2 fits the limit and is chosen first, so the refused choice of item 1 has a filled dialog
  // to leave untouched.
  ScopedItems items({2, 1});
  vntest::ScopedMessageBoxes boxes;
  CRankUniqueDlg dialog(nullptr, *f.g);
  RunUnique(dialog, [&](CRankUniqueDlg& d) {
    d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
    ASSERT_EQ(d.Rows().size(), 1001u) << "the header and 1000 values";
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(d.Item1(), 2);
    const std::string name = d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM1_NAME);
    EXPECT_FALSE(name.empty());
    // The item's name becomes the title as well.
    EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_TITLE), name);
    // An attribute text sorts as text.
    EXPECT_EQ(d.Rows()[1]->text, "0");
    EXPECT_EQ(d.Rows()[2]->text, "1");
    // Sorted as numbers, this row would be "2"; as text "10" comes straight after "1".
    EXPECT_EQ(d.Rows()[3]->text, "10");
    EXPECT_EQ(d.Rows()[3]->name, "10");
    EXPECT_FALSE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_ADD)) << "1000 values";

    // A title typed by hand differs from the item's name, so a refused choice that still rewrote
    // the title would show up below.
    d.SetDlgItemText(CRankUniqueDlg::IDC_TITLE, "kept");
    d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
    EXPECT_EQ(boxes.OnlyText(), Sj("1000 を越える個別値はサポートしていません。"));
    EXPECT_EQ(d.Item1(), 2) << "the dialog as it was";
    EXPECT_EQ(d.Rows().size(), 1001u);
    EXPECT_EQ(d.Rows()[1]->text, "0");
    EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM1_NAME), name);
    EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_TITLE), "kept");
    // The list widget is checked beside Rows(), since the two have to stay in step.
    EXPECT_EQ(d.List()->count(), 1001);
  });
}

// One value that is not a number switches the whole column to text order: 9, 10, 100 as numbers,
// but "10", "100", "9", "abc" as text.
TEST(RankUniqueDlgTest, JoinedTableColumnsSortAsNumbersUnlessOneValueIsText) {
  struct Case {
    std::vector<std::string> cells;
    std::vector<std::string> order;
  };
  const Case cases[] = {
      {{"10", "9", "100"}, {"9", "10", "100"}},
      {{"10", "9", "100", "abc"}, {"10", "100", "9", "abc"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cells.size());
    // One feature without texts per cell; the values come from the joined rows added below.
    std::vector<Feature> features(c.cells.size());
    UniqueFixture f(GEOM_POINT, features);
    // The cells of a joined row fill the columns after "id", so item 0 of source 1 is "code".
    f.g->JoinedHeader() = {"id", "code", "kind"};
    int id = 0;
    for (const std::string& cell : c.cells) {
      ++id;
      gentest::AddJoinedRow(*f.g, {cell, "k"}, id);
    }
    int answers = 0;
    // ScopedItems answers with source 0 only, so this test installs its own chooser and has to put
    // the previous one back by hand.
    const RankItemChooser previous = SetRankItemChooser([&](PuxData&, int& source, int& item, QWidget*) {
      ++answers;
      source = answers == 2 ? 0 : 1;  // the second answer names another source
      item = 0;
      return true;
    });
    CRankUniqueDlg dialog(nullptr, *f.g);
    RunUnique(dialog, [&](CRankUniqueDlg& d) {
      d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
      EXPECT_EQ(d.Source(), 1);
      EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM1_NAME), "code");
      std::vector<std::string> order = Column(d, &Legend::text);
      // Drops the header's text, leaving the values alone to compare.
      order.erase(order.begin());
      EXPECT_EQ(order, c.order);
      // Item 2 comes from the source of item 1: an answer from another is no answer.
      d.ClickButton(CRankUniqueDlg::IDC_ITEM2);
      EXPECT_EQ(d.Item2(), -1);
    });
    SetRankItemChooser(previous);
  }
}

TEST(RankUniqueDlgTest, TheDisplayColourItemKeepsTheFeaturesColoursAndOthersDrawRandomOnes) {
  // "b" appears in two colours, so choosing by colour gives three rows where choosing by text
  // gives two.
  const std::vector<Feature> features = {{"b", "", RGB(10, 0, 0)}, {"a", "", RGB(9, 0, 0)}, {"b", "", RGB(100, 0, 0)}};
  UniqueFixture f(GEOM_POINT, features);
  // Item 10 is the display colour and item 1 the first text.
  ScopedItems items({10, 1});
  ScopedClock clock(1000);
  CRankUniqueDlg dialog(nullptr, *f.g);
  RunUnique(dialog, [&](CRankUniqueDlg& d) {
    d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
    // Three colours, sorted as numbers, each row in its own features' colour.
    ASSERT_EQ(d.Rows().size(), 4u);
    // With red in the low byte these are the numbers 9, 10 and 100. Text order would have put 9
    // last.
    const COLORREF expected[] = {RGB(9, 0, 0), RGB(10, 0, 0), RGB(100, 0, 0)};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(d.Rows()[i + 1]->text, std::to_string(expected[i]));
      EXPECT_EQ(d.Rows()[i + 1]->color, expected[i]);
    }

    d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
    ASSERT_EQ(d.Rows().size(), 3u);
    const COLORREF first = d.Rows()[1]->color;
    for (std::size_t i = 1; i < d.Rows().size(); ++i) {
      const COLORREF c = d.Rows()[i]->color;
      for (int channel : {GetRValue(c), GetGValue(c), GetBValue(c)}) {
        // Random channels stay within 16 to 255, so a drawn colour is never fully black.
        EXPECT_GE(channel, 16);
        EXPECT_LE(channel, 255);
      }
    }
    EXPECT_NE(first, d.Rows()[2]->color);

    // Two presses in one second agree; the next second gives others.
    Select(d, {1, 2});
    // The dialog draws from the clock's second, which stays at 1000 here, so a second press
    // repeats the first result.
    d.ClickButton(CRankUniqueDlg::IDC_RANDOM);
    const std::vector<COLORREF> once = {d.Rows()[1]->color, d.Rows()[2]->color};
    d.ClickButton(CRankUniqueDlg::IDC_RANDOM);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<COLORREF>{d.Rows()[1]->color, d.Rows()[2]->color}), once);
    clock.Set(1001);
    d.ClickButton(CRankUniqueDlg::IDC_RANDOM);
    EXPECT_NE((std::vector<COLORREF>{d.Rows()[1]->color, d.Rows()[2]->color}), once);
  });
}

TEST(RankUniqueDlgTest, RandomColoursAndGradationWantASelection) {
  UniqueFixture f(GEOM_POINT, Texts({{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}}));
  ScopedItems items({1});
  vntest::ScopedMessageBoxes boxes;
  CRankUniqueDlg dialog(nullptr, *f.g);
  RunUnique(dialog, [&](CRankUniqueDlg& d) {
    d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
    // Choosing an item leaves no row selected, so both buttons answer with a message and set no
    // colours.
    d.ClickButton(CRankUniqueDlg::IDC_RANDOM);
    EXPECT_EQ(boxes.OnlyText(), Sj("ランダム色を設定する個別値を選択して下さい"));
    d.ClickButton(CRankUniqueDlg::IDC_GRADATION);
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[1].text, Sj("グラデーションを設定する個別値を選択して下さい"));

    // Three value rows and the header selected: start, the HSV midpoint, end; the fourth row keeps its colour.
    const COLORREF header = d.Rows()[0]->color;
    const COLORREF fourth = d.Rows()[4]->color;
    const COLORREF start = RGB(255, 0, 0);
    const COLORREF end = RGB(0, 0, 255);
    d.Item<ColorButton>(CRankUniqueDlg::IDC_GRADATION_START)->SetColor(start);
    d.Item<ColorButton>(CRankUniqueDlg::IDC_GRADATION_END)->SetColor(end);
    // The header is part of the selection but gets no colour and takes no step of the gradation:
    // rows 1, 2 and 3 stand at 0, one half and 1.
    Select(d, {0, 1, 2, 3});
    d.ClickButton(CRankUniqueDlg::IDC_GRADATION);
    EXPECT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(d.Rows()[1]->color, start);
    // Red has hue 0 and blue 240. The short way runs backwards over 120 degrees, so its middle is
    // hue 300, magenta; the long way would pass through green.
    EXPECT_EQ(d.Rows()[2]->color, RGB(255, 0, 255)) << "halfway round the short way from red to blue";
    EXPECT_EQ(d.Rows()[3]->color, end);
    EXPECT_EQ(d.Rows()[0]->color, header);
    EXPECT_EQ(d.Rows()[4]->color, fourth);
  });
}

// Points and lines join two values by a comma and a space, polygons by a space alone. An empty
// second value adds no separator, so the pair of "A" and "" is named "A".
TEST(RankUniqueDlgTest, LegendNamesJoinTheValuesByTheDialogsSeparator) {
  struct Case {
    int geom;
    std::vector<std::string> names;  // rows 1-3
  };
  const Case cases[] = {
      {GEOM_POINT, {"A", "A, x", "B, y"}},
      {GEOM_LINE, {"A", "A, x", "B, y"}},
      {GEOM_POLYGON, {"A", "A x", "B y"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.geom);
    // The features come unsorted, and the expected names follow the sorted pairs: A with nothing,
    // A with x, B with y.
    UniqueFixture f(c.geom, Texts({{"B", "y"}, {"A", "x"}, {"A", ""}}));
    ScopedItems items({1, 2});
    std::unique_ptr<CRankUniqueDlg> dialog = MakeDialog(f);
    RunUnique(*dialog, [&](CRankUniqueDlg& d) {
      d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
      // Item 1 alone has two values, as the repeated "A" makes one row. The second item splits it
      // into two.
      EXPECT_EQ(d.Rows().size(), 3u) << "A and B";
      d.ClickButton(CRankUniqueDlg::IDC_ITEM2);
      ASSERT_EQ(d.Rows().size(), 4u);
      EXPECT_EQ(Column(d, &Legend::name), (std::vector<std::string>{Sj("凡例名"), c.names[0], c.names[1], c.names[2]}));
      EXPECT_EQ(d.Rows()[0]->hasText2, 1);
      // The title joins the item names by a comma and a space for polygons too, unlike their
      // legend names.
      EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_TITLE),
                d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM1_NAME) + ", " +
                    d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM2_NAME));
      // Edited names come back with the reset.
      d.Rows()[1]->name.clear();
      d.ClickButton(CRankUniqueDlg::IDC_RESET_NAMES);
      EXPECT_EQ(d.Rows()[1]->name, c.names[0]);
    });
  }
}

TEST(RankUniqueDlgTest, DeletingItemTwoRebuildsTheRowsFromItemOne) {
  // Both features share "A", so there are two value rows while item 2 counts and one once it is
  // gone.
  UniqueFixture f(GEOM_POINT, Texts({{"A", "x"}, {"A", "y"}}));
  ScopedItems items({1, 2});
  // The nested handler captures this by reference, so each later press of the button can be given
  // another answer.
  int answer = CRankUniqueSelDlg::kDelete;
  CRankUniqueDlg dialog(nullptr, *f.g);
  RunUnique(
      dialog,
      [&](CRankUniqueDlg& d) {
        d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
        d.ClickButton(CRankUniqueDlg::IDC_ITEM2);
        ASSERT_EQ(d.Rows().size(), 3u);
        // With item 2 already set, the button opens the selection dialog, which offers to delete
        // the item, instead of going straight to the chooser.
        answer = vn::IDCANCEL;
        d.ClickButton(CRankUniqueDlg::IDC_ITEM2);
        EXPECT_EQ(d.Item2(), 2) << "Cancel changes nothing";
        answer = CRankUniqueSelDlg::kDelete;
        d.ClickButton(CRankUniqueDlg::IDC_ITEM2);
        EXPECT_EQ(d.Item2(), -1);
        ASSERT_EQ(d.Rows().size(), 2u);
        EXPECT_EQ(d.Rows()[1]->name, "A");
        EXPECT_EQ(d.Rows()[1]->hasText2, 0);
        EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM2_NAME), "");
        EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_TITLE), d.GetDlgItemText(CRankUniqueDlg::IDC_ITEM1_NAME));
      },
      [&](vn::CDialog& nested) {
        // No other dialog may open in this test; the check names the one expected before it is
        // closed with the current answer.
        ASSERT_EQ(nested.TemplateId(), CRankUniqueSelDlg::IDD);
        nested.EndDialog(answer);
      });
}

TEST(RankUniqueDlgTest, AddingStopsAtAThousandValuesAndPolygonsAtNineHundredNinetyNine) {
  struct Case {
    int geom;
    int values;
    bool addable;
  };
  const Case cases[] = {
      {GEOM_POINT, 999, true},
      {GEOM_POINT, 1000, false},
      {GEOM_POLYGON, 998, true},
      {GEOM_POLYGON, 999, false},
  };
  // The limit counts values without the header. Each geometry is tried one below its limit, where
  // one more row fits, and exactly at it.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.geom << " " << c.values);
    UniqueFixture f(c.geom, Texts({{"a", ""}}));
    std::unique_ptr<CRankUniqueDlg> dialog = MakeDialog(f);
    RunUnique(
        *dialog,
        [&](CRankUniqueDlg& d) {
          // The record is put straight into the dialog, since the fixture's single feature could
          // not supply that many values.
          ASSERT_TRUE(d.ApplySettings(*UniqueRecord(c.values)));
          EXPECT_EQ(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_ADD), c.addable);
          if (!c.addable) return;
          d.ClickButton(CRankUniqueDlg::IDC_ADD);
          // The header and the added row come on top of the values: 999 values give 1001 rows.
          EXPECT_EQ(static_cast<int>(d.Rows().size()), c.values + 2);
          EXPECT_EQ(d.Rows().back()->text, "new");
          EXPECT_EQ(d.Rows().back()->color, 255u) << "a new row starts red";
          // The added row reached the limit, so the button goes off at once: 999 + 1 = 1000 for
          // points and 998 + 1 = 999 for polygons.
          EXPECT_FALSE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_ADD));
        },
        [](vn::CDialog& row) {
          // Plays the user in the row dialog: fills in the first value and accepts it.
          row.SetDlgItemText(CRankUniqueItemDlg::IDC_VALUE1, "new");
          row.PressOK();
        });
  }
}

TEST(RankUniqueDlgTest, RowsMoveWithinTheValuesAndDeleteFromTheBottomUp) {
  UniqueFixture f(GEOM_POINT, Texts({{"a", ""}, {"b", ""}, {"c", ""}}));
  ScopedItems items({1});
  CRankUniqueDlg dialog(nullptr, *f.g);
  RunUnique(dialog, [&](CRankUniqueDlg& d) {
    d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
    const std::string header = d.Rows()[0]->text;
    // Row 1 is the first value; moving it up would swap it with the header.
    Select(d, {1});
    d.ClickButton(CRankUniqueDlg::IDC_UP);
    EXPECT_EQ(Column(d, &Legend::text), (std::vector<std::string>{header, "a", "b", "c"})) << "not above the header";
    Select(d, {3});
    d.ClickButton(CRankUniqueDlg::IDC_DOWN);
    EXPECT_EQ(Column(d, &Legend::text), (std::vector<std::string>{header, "a", "b", "c"})) << "the last stays";
    Select(d, {2});
    d.ClickButton(CRankUniqueDlg::IDC_UP);
    EXPECT_EQ(Column(d, &Legend::text), (std::vector<std::string>{header, "b", "a", "c"}));
    EXPECT_EQ(d.List()->SelectedIndexes(), std::vector<int>{1}) << "the moved row stays selected";
    // Works without selecting again because the selection followed the row to its new place.
    d.ClickButton(CRankUniqueDlg::IDC_DOWN);
    EXPECT_EQ(Column(d, &Legend::text), (std::vector<std::string>{header, "a", "b", "c"}));

    Select(d, {0});
    EXPECT_FALSE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_DELETE)) << "a lone header is no selection";
    // With the header and two values selected, Delete is on but Change is not.
    Select(d, {0, 1, 3});
    EXPECT_TRUE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_DELETE));
    EXPECT_FALSE(d.IsDlgItemEnabled(CRankUniqueDlg::IDC_CHANGE));
    // Rows 1 and 3 go and the header stays, selected or not. Deleting row 1 first would turn "c"
    // into row 2 and leave the index 3 pointing past the end.
    d.ClickButton(CRankUniqueDlg::IDC_DELETE);
    EXPECT_EQ(Column(d, &Legend::text), (std::vector<std::string>{header, "b"}));
  });
}

TEST(RankUniqueDlgTest, OkStoresTheRowsAndRefusesMissingItemsValuesAndNames) {
  struct Case {
    const char* what;
    // Runs just before OK is pressed and brings the dialog into the state the case is about.
    std::function<void(CRankUniqueDlg&)> edit;
    const char* message;  // null: accepted
  };
  const Case cases[] = {
      {"no item", [](CRankUniqueDlg&) {}, "項目を選択して下さい。"},
      {"no named row",
       [](CRankUniqueDlg& d) {
         d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
         // The header's name is cleared as well, so no row at all has one.
         for (const auto& row : d.Rows()) row->name.clear();
       },
       "凡例名を入力して下さい。"},
      {"no value",
       [](CRankUniqueDlg& d) {
         d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
         for (const auto& row : d.Rows()) row->text.clear();
       },
       "色分けの値を入力して下さい。"},
      {"one named row is enough",
       [](CRankUniqueDlg& d) {
         d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
         // Row 2 is "b". Its empty name is accepted because row 1 still has one.
         d.Rows()[2]->name.clear();
         d.Rows()[1]->color = RGB(10, 20, 30);
         d.Rows()[2]->color = RGB(40, 50, 60);
       },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UniqueFixture f(GEOM_POINT, Texts({{"b", ""}, {"a", ""}, {"b", ""}}));
    ScopedItems items({1});
    vntest::ScopedMessageBoxes boxes;
    // A copy taken before the dialog runs; the reference from stored() would follow the changes it
    // is meant to reveal.
    auto before = std::make_unique<RankStyle>(f.stored());
    CRankUniqueDlg dialog(nullptr, *f.g);
    const int result = RunUnique(dialog, [&](CRankUniqueDlg& d) {
      c.edit(d);
      d.PressOK();
    });
    if (c.message) {
      // A refused OK leaves the dialog open, and the run then ends as cancelled.
      EXPECT_EQ(result, vn::IDCANCEL);
      EXPECT_EQ(boxes.OnlyText(), Sj(c.message));
      EXPECT_EQ(std::memcmp(before.get(), &f.stored(), sizeof(RankStyle)), 0) << "nothing stored";
      continue;
    }
    ASSERT_EQ(result, vn::IDOK);
    EXPECT_TRUE(boxes.Boxes().empty());
    const RankStyle& r = f.stored();
    EXPECT_EQ(r.method, RANK_UNIQUE_VALUES);
    EXPECT_EQ(r.item1, 1);
    // No second item was chosen, and the record says so with -1.
    EXPECT_EQ(r.item2, -1);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(r.alpha, 255) << "points are opaque";
    EXPECT_STREQ(r.values1[0], "a");
    EXPECT_STREQ(r.values1[1], "b");
    EXPECT_STREQ(r.legendTexts[0], "a");
    EXPECT_STREQ(r.legendTexts[1], "") << "kept empty";
    // OK also turns the display of the classification on; it does not only store the record.
    EXPECT_TRUE(f.draw().GetDisplaySettings().displayFlags & VDD_RANK);
    // The rows are sorted, so "a" is row 1 and "b" row 2, while the features run b, a, b. Points 1
    // and 3 therefore take the colour of row 2.
    EXPECT_EQ(f.g->Points()[1].classColor, static_cast<std::int32_t>(RGB(40, 50, 60))) << "b";
    EXPECT_EQ(f.g->Points()[2].classColor, static_cast<std::int32_t>(RGB(10, 20, 30))) << "a";
    EXPECT_EQ(f.g->Points()[3].classColor, static_cast<std::int32_t>(RGB(40, 50, 60))) << "b";
  }
}

TEST(RankUniqueDlgTest, StylesAndTransparencyGoToTheSelectedRowsAndTheRecord) {
  UniqueFixture f(GEOM_POLYGON, Texts({{"a", ""}, {"b", ""}}));
  ScopedItems items({1});
  VectorDispInfo disp = f.draw().GetDisplaySettings();
  // VDD_RANK has to be on before the dialog opens, as releasing the slider below relies on it.
  // VDD_FLAG4 is set to see that OK leaves it in place.
  disp.displayFlags |= VDD_RANK | VDD_FLAG4;
  f.draw().SetDisplaySettings(disp);
  CRankUniquePolDlg dialog(nullptr, *f.g);
  const int result = RunUnique(dialog, [&](CRankUniqueDlg& d) {
    // The style is picked before there are rows, so it can reach them only when they are created.
    d.SetCurSel(CRankUniquePolDlg::IDC_FILL, 3);
    d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
    EXPECT_EQ(d.Rows()[1]->style, 3) << "new rows take the common style";
    Select(d, {2});
    auto* boundary = d.Item<QComboBox>(CRankUniqueDlg::IDC_BOUNDARY_LINE);
    boundary->setCurrentIndex(5);
    // Qt sends activated only for a choice by the user, not for setCurrentIndex, so the test emits
    // it itself.
    emit boundary->activated(5);
    d.Item<ColorButton>(CRankUniquePolDlg::IDC_BOUNDARY_COLOR)->SetColor(RGB(1, 1, 1));
    emit d.Item<ColorButton>(CRankUniquePolDlg::IDC_BOUNDARY_COLOR)->colorChanged(RGB(1, 1, 1));
    EXPECT_EQ(d.Rows()[2]->boundaryStyle, 5);
    EXPECT_EQ(d.Rows()[2]->boundaryColor, RGB(1, 1, 1));
    EXPECT_NE(d.Rows()[1]->boundaryStyle, 5) << "not selected";

    // Classification is shown: releasing the slider stores the new alpha at once.
    auto* slider = d.Item<QSlider>(CRankUniqueDlg::IDC_SLIDER);
    slider->setValue(100);
    emit slider->sliderReleased();
    // Releasing the slider changes the alpha of row 1 too, though only row 2 is selected: 255 -
    // 100 = 155.
    EXPECT_EQ(d.Rows()[1]->alpha, 155);
    // The immediate store counts as a preview, which matters because Cancel undoes previews.
    EXPECT_EQ(d.PreviewCount(), 1);
    EXPECT_EQ(f.stored().alpha, 155);
    d.PressOK();
  });
  ASSERT_EQ(result, vn::IDOK);
  const RankStyle& r = f.stored();
  // Row 2 of the dialog is entry 1 of the record, and row 1 is entry 0.
  EXPECT_EQ(r.boundaryStyles[1], 5);
  EXPECT_EQ(r.boundaryColors[1], RGB(1, 1, 1));
  EXPECT_EQ(r.styles[0], 3);
  EXPECT_TRUE(f.draw().GetDisplaySettings().displayFlags & VDD_FLAG4) << "polygons keep flag 4";
  EXPECT_EQ(f.g->Polygons()[2].classBorderLine, 5) << "b";
}

TEST(RankUniqueDlgTest, CancelRestoresWhatPreviewsChangedAndOtherwiseChangesNothing) {
  // With no preview Cancel has nothing to put back. Two previews show that it returns to the state
  // before the first one, not to the one before the last.
  for (int previews : {0, 2}) {
    SCOPED_TRACE(previews);
    UniqueFixture f(GEOM_LINE, Texts({{"a", ""}, {"b", ""}}));
    ScopedItems items({1});
    const VectorDispInfo dispBefore = f.draw().GetDisplaySettings();
    // The classification must be off at the start, otherwise the check of the flags after Cancel
    // would prove nothing.
    ASSERT_FALSE(dispBefore.displayFlags & VDD_RANK);
    auto before = std::make_unique<RankStyle>(f.stored());
    CRankUniqueDlg dialog(nullptr, *f.g);
    RunUnique(dialog, [&](CRankUniqueDlg& d) {
      d.ClickButton(CRankUniqueDlg::IDC_ITEM1);
      for (int i = 0; i < previews; ++i) {
        // Each round uses another colour, so the second check cannot pass on what the first
        // preview left on the line.
        d.Rows()[1]->color = RGB(i, 1, 1);
        d.ClickButton(CRankUniqueDlg::IDC_PREVIEW);
        EXPECT_EQ(f.g->Lines()[1].classColor, static_cast<std::int32_t>(RGB(i, 1, 1)));
      }
      if (previews > 0) {
        EXPECT_EQ(f.stored().method, RANK_UNIQUE_VALUES);
      }
      d.PressCancel();
    });
    EXPECT_EQ(dialog.PreviewCount(), previews);
    EXPECT_EQ(f.draw().GetDisplaySettings().displayFlags, dispBefore.displayFlags);
    // The record is compared byte for byte, so a field that was not put back fails the test even
    // if nobody thought of naming it.
    EXPECT_EQ(std::memcmp(before.get(), &f.stored(), sizeof(RankStyle)), 0);
  }
}

TEST(RankUniqueDlgTest, LoadsAUniqueFileAndRefusesAClassOne) {
  vntest::TempDir dir;
  auto classes = std::make_unique<RankStyle>();
  // The method is not set, and a file saved from such a record is refused as one of classes.
  classes->item1 = 0;
  classes->count = 2;
  const std::string classPath = dir.Path() + "class.txt";
  ASSERT_TRUE(SaveRankSettingsFile(*classes, false, classPath.c_str()));
  auto unique = UniqueRecord(2);
  std::snprintf(unique->title, kRankTextBytes, "T");
  const std::string uniquePath = dir.Path() + "unique.txt";
  ASSERT_TRUE(SaveRankSettingsFile(*unique, false, uniquePath.c_str()));
  auto foreign = UniqueRecord(2);
  // The layer has no item 40, so the file is well formed but does not fit this layer.
  foreign->item1 = 40;
  const std::string foreignPath = dir.Path() + "foreign.txt";
  ASSERT_TRUE(SaveRankSettingsFile(*foreign, false, foreignPath.c_str()));

  UniqueFixture f(GEOM_POINT, Texts({{"a", ""}}));
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedFileDialogs files;
  CRankUniqueDlg dialog(nullptr, *f.g);
  RunUnique(dialog, [&](CRankUniqueDlg& d) {
    // Each answer is queued just before the press that opens the file dialog.
    files.Answer({classPath});
    d.ClickButton(CRankUniqueDlg::IDC_LOAD);
    EXPECT_EQ(boxes.OnlyText(), Sj("色分け設定ファイルは、クラス分けです。"));
    EXPECT_TRUE(d.Rows().empty());
    files.Answer({foreignPath});
    d.ClickButton(CRankUniqueDlg::IDC_LOAD);
    EXPECT_TRUE(d.Rows().empty()) << "an item the layer does not have";
    // Still only the message about the class file: the foreign item is refused without a box of
    // its own.
    EXPECT_EQ(boxes.Boxes().size(), 1u);
    // The two refused files have left the dialog able to load a good one.
    files.Answer({uniquePath});
    d.ClickButton(CRankUniqueDlg::IDC_LOAD);
    ASSERT_EQ(d.Rows().size(), 3u);
    EXPECT_EQ(d.Rows()[2]->text, "v1");
    EXPECT_EQ(d.Rows()[2]->name, "name 1");
    EXPECT_EQ(d.GetDlgItemText(CRankUniqueDlg::IDC_TITLE), "T");
    EXPECT_EQ(d.Item1(), 1);
  });
}

TEST(RankUniqueDlgTest, TheUniqueCommandOpensTheDialogOfTheLayersKind) {
  for (int geom : {GEOM_POINT, GEOM_POLYGON}) {
    SCOPED_TRACE(geom);
    UniqueFixture f(geom, Texts({{"a", ""}}));
    DocFixture doc;
    QWidget parent;
    // The dialogs take a key handler; this one handles no key.
    AppAttributeDialogs dialogs(doc.doc, &parent, [](const QKeyEvent&) { return false; });
    int opened = 0;
    // Only records which dialog came up. It presses nothing, so the run ends as cancelled.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { opened = d.TemplateId(); });
    dialogs.OpenRankDialog(*f.g, true);
    // The casts give both branches of the choice the same type.
    EXPECT_EQ(opened, geom == GEOM_POLYGON ? static_cast<int>(CRankUniquePolDlg::IDD) : static_cast<int>(CRankUniqueDlg::IDD));
  }
}

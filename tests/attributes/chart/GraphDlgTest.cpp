// The chart dialog: the source buttons, adding fields with their colours and limits, the bar width of the
// preview, the fixed-size flag, the legend scale check, texts cut to their fields, and Cancel.
#include <gtest/gtest.h>

#include <QSlider>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "TestSupport.h"
#include "attributes/chart/GraphDlg.h"
#include "userlayer/GenTestUtil.h"
#include "userlayer/draw/GenDraw.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// A point layer of three features, drawn by a GenDraw; attribute text 1 holds 10, 20, 30, text 2 only 0,
// text 3 a negative value; with `columns` > 0 a joined table of that many numeric value columns.
struct ChartFixture {
  // Features and attribute records are numbered from 1, so one empty record goes in before the
  // first point. Text index k is chart field k + 1, because field 0 of the list is UserID.
  explicit ChartFixture(int columns = 0) : g(gentest::NewDegreeLayer(GEOM_POINT, "/tmp/chart.gen")) {
    g->SetDrawer(std::make_unique<GenDraw>(nullptr, g.get()));
    gentest::AddEmptyAttributes(*g, 1);
    const char* first[] = {"10", "20", "30"};
    const char* negative[] = {"5", "-1", "3"};
    for (int i = 0; i < 3; ++i) {
      const int f = gentest::AddPoint(*g, 139.0 + i * 0.01, 35.0, i + 1);
      gentest::AddEmptyAttributes(*g, 1);
      g->SetAttributeText(f, 0, first[i]);
      g->SetAttributeText(f, 1, "0");
      g->SetAttributeText(f, 2, negative[i]);
    }
    if (columns > 0) {
      // Ids 1 to 3 match the points' ids. The cell of column c in row id is id + c, so each value
      // is above 0 and no column is refused as zero or negative. The header has one entry more
      // than the cells, for the key.
      std::vector<std::string> header{"UserID"};
      for (int c = 0; c < columns; ++c) header.push_back("c" + std::to_string(c));
      for (int id = 1; id <= 3; ++id) {
        std::vector<std::string> cells;
        for (int c = 0; c < columns; ++c) cells.push_back(std::to_string(id + c));
        gentest::AddJoinedRow(*g, cells, id);
      }
      g->RebuildJoinedIndex();
      g->JoinedHeader() = header;
    }
  }
  PuxDraw& draw() { return *g->GetDrawer(); }
  std::unique_ptr<Gen> g;
};

// Runs the dialog modally, lets act work on it while it is open, and returns DoModal's result.
// Comparing addresses keeps act away from another dialog that reaches the hook. Several callers
// press neither OK nor Cancel and rely on the run ending without them.
int RunGraphDialog(CGraphDlg& dialog, const std::function<void(CGraphDlg&)>& act) {
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (&d == &dialog) act(dialog);
  });
  return dialog.DoModal();
}

// Replaces the shared seed source by a constant 7 while it lives. SetSeedSource returns the source
// it replaces, which the destructor puts back, so later tests do not inherit the fixed seed.
struct FixedGraphSeed {
  FixedGraphSeed() : previous(CGraphDlg::SetSeedSource([] { return 7u; })) {}
  ~FixedGraphSeed() { CGraphDlg::SetSeedSource(previous); }
  CGraphDlg::SeedSource previous;
};

}  // namespace

TEST(GraphDlg, WithoutJoinedTableTheTableSourceIsOffAndForcedToAttributes) {
  ChartFixture f;
  GraphStyle g = f.draw().GetChartSettings();
  // Source 1 is the joined table, which this layer lacks; the stored choice must give way when the
  // dialog opens.
  g.source = 1;
  f.draw().SetChartSettings(g);
  CGraphDlg dialog(nullptr, *f.g);
  RunGraphDialog(dialog, [](CGraphDlg& d) {
    EXPECT_FALSE(d.IsDlgItemEnabled(CGraphDlg::IDC_SOURCE_TABLE));
    EXPECT_TRUE(d.IsDlgButtonChecked(CGraphDlg::IDC_SOURCE_ATTRIBUTES));
    EXPECT_EQ(d.GetCount(CGraphDlg::IDC_FIELDS), 10);  // UserID and nine texts
    EXPECT_EQ(d.GetItemText(CGraphDlg::IDC_FIELDS, 0), "UserID");
  });
}

TEST(GraphDlg, AddingFieldsColoursLimitsAndRefusals) {
  FixedGraphSeed seed;
  struct Case {
    const char* name;
    int columns;
    // Rows of the field list to select; empty stands for every joined column, filled in below from
    // the column count.
    std::vector<int> rows;
    bool table;
    int items;
    const char* message;  // the only box, or null for none
  };
  const Case cases[] = {
      {"twenty fields add sixteen", 20, {}, true, 16, "最大項目数は %d です。"},
      {"exactly sixteen add without a message", 16, {}, true, 16, nullptr},
      {"all-zero field refused", 0, {2}, false, 0, "%s\nグラフ化する数値データがありません。"},
      // List order: UserID and text 1 stay, the negative text 3 ends the command before text 4.
      {"a negative field ends the command", 0, {4, 3, 1, 0}, false, 2, "%s\n負の数がある項目はグラフ表示できません。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture f(c.columns);
    CGraphDlg dialog(nullptr, *f.g);
    vntest::ScopedMessageBoxes boxes;
    RunGraphDialog(dialog, [&](CGraphDlg& d) {
      if (c.table) d.ClickButton(CGraphDlg::IDC_SOURCE_TABLE);
      std::vector<int> rows = c.rows;
      if (rows.empty()) {
        for (int r = 0; r < c.columns; ++r) rows.push_back(r);
      }
      d.SelectFieldRows(rows);
      d.ClickButton(CGraphDlg::IDC_ADD);
      EXPECT_EQ(d.ItemCount(), c.items);
      EXPECT_EQ(d.GetCount(CGraphDlg::IDC_ITEMS), c.items);
      // At the limit the Add button goes off, so a seventeenth field cannot be tried.
      if (c.items == 16) {
        EXPECT_FALSE(d.IsDlgItemEnabled(CGraphDlg::IDC_ADD));
      }
    });
    if (c.message) {
      ASSERT_EQ(boxes.Boxes().size(), 1u);
      const std::string text = boxes.Boxes()[0].text;
      // A message with %d is compared whole, with 16 filled in. The others start with %s: skipping
      // those two characters leaves a tail that begins at the line break, and the end of the box
      // text must equal it.
      if (std::strstr(c.message, "%d")) {
        EXPECT_EQ(text, Sj("最大項目数は 16 です。"));
      } else {
        const std::string tail = Sj(c.message + 2);
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
      }
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
}

// The first four colours are a fixed sequence and the fifth comes from the seed. Running fifth()
// twice with the same seed, each time on a new layer, must give the same colour.
TEST(GraphDlg, FiveFieldsAreRedYellowGreenBlueAndASeededColour) {
  auto fifth = [] {
    FixedGraphSeed seed;
    ChartFixture f(5);
    CGraphDlg dialog(nullptr, *f.g);
    // Stays 0 if the count check inside the callback fails, since that ASSERT leaves the callback
    // and not fifth().
    COLORREF out = 0;
    RunGraphDialog(dialog, [&](CGraphDlg& d) {
      d.ClickButton(CGraphDlg::IDC_SOURCE_TABLE);
      d.SelectFieldRows({0, 1, 2, 3, 4});
      d.ClickButton(CGraphDlg::IDC_ADD);
      ASSERT_EQ(d.ItemCount(), 5);
      const std::vector<COLORREF>& c = d.ItemColors();
      EXPECT_EQ(c[0], RGB(240, 40, 40));
      EXPECT_EQ(c[1], RGB(255, 235, 80));
      EXPECT_EQ(c[2], RGB(140, 230, 50));
      EXPECT_EQ(c[3], RGB(40, 80, 255));
      for (int v : {GetRValue(c[4]), GetGValue(c[4]), GetBValue(c[4])}) {
        EXPECT_GE(v, 16);
        EXPECT_LE(v, 255);
      }
      EXPECT_EQ(d.GetDlgItemText(CGraphDlg::IDC_TITLE), "c0");
      out = c[4];
    });
    return out;
  };
  EXPECT_EQ(fifth(), fifth());

  // Reopened on three items, the next one is blue.
  ChartFixture f(5);
  GraphStyle g = f.draw().GetChartSettings();
  g.source = 1;
  g.count = 3;
  // Fields 0 to 2 are already stored, so the new one gets index 3 and takes the fourth colour: the
  // choice follows its place in the list, not the number of fields added since opening.
  for (int i = 0; i < 3; ++i) g.fields[i] = i;
  f.draw().SetChartSettings(g);
  CGraphDlg dialog(nullptr, *f.g);
  RunGraphDialog(dialog, [](CGraphDlg& d) {
    d.SelectFieldRows({3});
    d.ClickButton(CGraphDlg::IDC_ADD);
    ASSERT_EQ(d.ItemCount(), 4);
    EXPECT_EQ(d.ItemColors()[3], RGB(40, 80, 255));
  });
}

TEST(GraphDlg, TenBarsNarrowTheWidthToFitThePreview) {
  ChartFixture f(10);
  GraphStyle g = f.draw().GetChartSettings();
  g.kind = GRAPH_BAR;
  g.width = 15;
  f.draw().SetChartSettings(g);
  CGraphDlg dialog(nullptr, *f.g);
  RunGraphDialog(dialog, [](CGraphDlg& d) {
    ASSERT_EQ(d.PreviewChart().barWidth, 15);
    d.ClickButton(CGraphDlg::IDC_SOURCE_TABLE);
    d.SelectFieldRows({0, 1, 2, 3, 4, 5, 6, 7, 8});
    d.ClickButton(CGraphDlg::IDC_ADD);
    EXPECT_EQ(d.BarWidth(), 15);  // 9 x 15 = 135 <= 140
    d.SelectFieldRows({9});
    d.ClickButton(CGraphDlg::IDC_ADD);
    // Ten bars of 15 would need 150, more than 140, so the width falls to 140 / 10 = 14. The
    // literal below pins the result should kPreviewWidth change.
    EXPECT_EQ(d.BarWidth(), (CGraphDlg::kPreviewWidth - 10) / 10);
    EXPECT_EQ(d.BarWidth(), 14);
    EXPECT_EQ(d.GetDlgItemText(CGraphDlg::IDC_WIDTH), "14");
  });
}

// A pie of two fields keeps its fixed size on opening. Deleting the second field leaves one, which
// clears the flag, unchecks the box and disables it.
TEST(GraphDlg, OneItemPieClearsFixedSize) {
  ChartFixture f;
  GraphStyle g = f.draw().GetChartSettings();
  g.kind = GRAPH_PIE;
  g.fixedSize = 1;
  g.count = 2;
  g.fields[0] = 0;
  g.fields[1] = 1;
  f.draw().SetChartSettings(g);
  CGraphDlg dialog(nullptr, *f.g);
  RunGraphDialog(dialog, [](CGraphDlg& d) {
    EXPECT_TRUE(d.IsFixedSize());
    d.SelectItemRows({1});
    d.ClickButton(CGraphDlg::IDC_DELETE);
    EXPECT_EQ(d.ItemCount(), 1);
    EXPECT_FALSE(d.IsFixedSize());
    EXPECT_FALSE(d.IsDlgButtonChecked(CGraphDlg::IDC_FIXED));
    EXPECT_FALSE(d.IsDlgItemEnabled(CGraphDlg::IDC_FIXED));
  });
}

TEST(GraphDlg, TheScaleCheckIsSkippedOnlyForAFixedPie) {
  struct Case {
    const char* name;
    int kind;
    int fixed;
    const char* maximum;
    const char* middle;
    // 1 when the values are accepted, -1 when they are refused with the message below.
    int result;
    const char* message;
  };
  const Case cases[] = {
      {"equal values pass", GRAPH_PIE, 0, "100", "100", 1, nullptr},
      {"middle above maximum", GRAPH_PIE, 0, "100", "200", -1, "凡例の最大値は中間値より大きくして下さい。"},
      {"middle 0 refused", GRAPH_PIE, 0, "100", "0", -1, "凡例の値は、正の数にして下さい。"},
      {"empty middle refused", GRAPH_BAR, 0, "100", "", -1, "凡例の値は、正の数にして下さい。"},
      {"fixed pie skips the check", GRAPH_PIE, 1, "", "0", 1, nullptr},
      // The hidden flag of a pie switched to squares or bars does not skip it: their sizes divide by it.
      {"fixed square still checked", GRAPH_SQUARE, 1, "0", "0", -1, "凡例の値は、正の数にして下さい。"},
      {"fixed bar still checked", GRAPH_BAR, 1, "", "", -1, "凡例の値は、正の数にして下さい。"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ChartFixture f;
    GraphStyle g = f.draw().GetChartSettings();
    g.kind = c.kind;
    g.fixedSize = c.fixed;
    // Two fields, because a pie left with one loses its fixed size and its skipped check would no
    // longer be tested.
    g.count = 2;
    g.fields[0] = 0;
    g.fields[1] = 1;
    f.draw().SetChartSettings(g);
    CGraphDlg dialog(nullptr, *f.g);
    vntest::ScopedMessageBoxes boxes;
    RunGraphDialog(dialog, [&](CGraphDlg& d) {
      d.SetDlgItemText(CGraphDlg::IDC_MAXIMUM, c.maximum);
      d.SetDlgItemText(CGraphDlg::IDC_MIDDLE, c.middle);
      // Called directly, so the verdict is seen without pressing OK.
      EXPECT_EQ(d.ValidateAndStore(), c.result);
    });
    if (c.message) {
      EXPECT_EQ(boxes.OnlyText(), Sj(c.message));
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
}

// Cutting at the raw byte limit would leave half a character. Forty characters make 80 bytes; a
// limit of 63 holds 31 whole ones, so 62 bytes stay. In the same way 23 gives 22 and 31 gives 30.
TEST(GraphDlg, LongTextsAreCutAtACharacterBoundary) {
  ChartFixture f;
  GraphStyle g = f.draw().GetChartSettings();
  g.count = 1;
  g.fields[0] = 1;
  f.draw().SetChartSettings(g);
  CGraphDlg dialog(nullptr, *f.g);
  // Two-byte characters only: every field limit (an odd byte count) falls inside a character.
  std::string text;
  for (int i = 0; i < 40; ++i) text += Sj("表");
  RunGraphDialog(dialog, [&](CGraphDlg& d) {
    for (int id : {CGraphDlg::IDC_TITLE, CGraphDlg::IDC_UNIT, CGraphDlg::IDC_MAXIMUM, CGraphDlg::IDC_MIDDLE}) {
      d.SetDlgItemText(id, text);
    }
    GraphStyle out;
    d.CollectSettings(out);
    EXPECT_EQ(std::string(out.title), text.substr(0, 62));
    EXPECT_EQ(std::string(out.unit), text.substr(0, 22));
    EXPECT_EQ(std::string(out.maximum), text.substr(0, 30));
    EXPECT_EQ(std::string(out.middle), text.substr(0, 30));
  });
}

TEST(GraphDlg, CancelRestoresDisplayAndChartSettings) {
  ChartFixture f;
  GraphStyle g = f.draw().GetChartSettings();
  g.count = 1;
  g.fields[0] = 1;
  g.alpha = 255;
  std::strcpy(g.maximum, "30");
  std::strcpy(g.middle, "10");
  f.draw().SetChartSettings(g);
  // A copy, taken before the dialog runs: a reference to the live settings would later be compared
  // with itself.
  const GraphStyle entry = f.draw().GetChartSettings();
  const VectorDispInfo entryDisp = f.draw().GetDisplaySettings();
  // Must be off to begin with, or a restored flag could not be told from one the preview left on.
  ASSERT_FALSE(entryDisp.displayFlags & VDD_CHART);
  CGraphDlg dialog(nullptr, *f.g);
  const int result = RunGraphDialog(dialog, [](CGraphDlg& d) {
    d.ClickButton(CGraphDlg::IDC_PREVIEW);
    EXPECT_EQ(d.UpdateCount(), 1);
    // Moved after the preview, so Cancel also has a later change to drop.
    d.Item<QSlider>(CGraphDlg::IDC_ALPHA)->setValue(100);
    d.PressCancel();
  });
  EXPECT_EQ(result, vn::IDCANCEL);
  // Compares each byte of the struct, including what lies after the ends of the texts.
  EXPECT_EQ(std::memcmp(&f.draw().GetChartSettings(), &entry, sizeof entry), 0);
  EXPECT_FALSE(f.draw().GetDisplaySettings().displayFlags & VDD_CHART);
}

TEST(GraphDlg, OkSwitchesTheChartsOn) {
  ChartFixture f;
  CGraphDlg dialog(nullptr, *f.g);
  const int result = RunGraphDialog(dialog, [](CGraphDlg& d) {
    d.SelectFieldRows({1});
    d.ClickButton(CGraphDlg::IDC_ADD);
    // Filled from the data of the added field, text 1, whose largest value among 10, 20 and 30 is
    // 30.
    EXPECT_EQ(d.GetDlgItemText(CGraphDlg::IDC_MAXIMUM), "30");
    d.PressOK();
  });
  EXPECT_EQ(result, vn::IDOK);
  EXPECT_TRUE(f.draw().GetDisplaySettings().displayFlags & VDD_CHART);
  EXPECT_EQ(f.draw().GetChartSettings().count, 1);
  EXPECT_EQ(f.draw().GetChartSettings().fields[0], 1);
}

// The legend check window: entries switched off are left out of the classification (and stay out through
// every recomputation) while the drawer keeps the full record; the class legend follows the display mode;
// the work-file line is written and read back, and a line that no longer fits is ignored.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "TestSupport.h"
#include "document/WorkFiles.h"
#include "attributes/rank/LegendChkDlg.h"
#include "attributes/rank/RankClassDlg.h"
#include "controls/ColorButton.h"
#include "attributes/rank/RankLegendWindows.h"
#include "attributes/rank/RankNameDlg.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

namespace {

// Follows a switched-off entry from the check window through the drawer to the points and the
// class legend. The fixture builds a small layer; Unique or Classes fills the drawer's record and
// classifies, and Open then shows both windows, so the tests call them in that order. While a
// filter is on, the drawer classifies with a filtered copy of its record. The outcome is read from
// a point's classColor, which holds the class colour itself or -1 for no class, and from the
// legend's rows. The tests that load work files open and save documents of their own.
constexpr int kNoClass = -1;

// Five points with user ids 1..5 and a drawer with the legend windows of the program.
struct CheckFixture {
  // The member installed is declared before g and so is built first: the window factory is in
  // place before the layer gets its drawer, and the layer is destroyed before the factory is taken
  // out.
  CheckFixture() : installed(), g(gentest::NewDegreeLayer(GEOM_POINT, "/tmp/legendchk.gen")) {
    g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
    // Points are numbered from 1; this record fills slot 0 so that attribute and point numbers
    // agree.
    gentest::AddEmptyAttributes(*g, 1);
    for (int id = 1; id <= 5; ++id) {
      gentest::AddPoint(*g, 139.0 + id * 0.01, 35.0, id);
      gentest::AddEmptyAttributes(*g, 1);
    }
  }
  // Unique values "1".."5" of the user id, entry i coloured RGB(i + 1, 0, 0).
  void Unique() {
    RankStyle& rank = draw().CreateRankSettings();
    rank.method = RANK_UNIQUE_VALUES;
    rank.item1 = 0;
    rank.count = 5;
    for (int i = 0; i < 5; ++i) {
      std::snprintf(rank.values1[i], kRankTextBytes, "%d", i + 1);
      std::snprintf(rank.legendTexts[i], kRankTextBytes, "value %d", i + 1);
      rank.colors[i] = RGB(i + 1, 0, 0);
    }
    // Needed after the record is filled in place: this call is what gives the points their
    // colours.
    g->UpdateClassification();
  }
  // Five classes of width 1 over the user ids: class i holds id 5 - i.
  void Classes() {
    RankStyle& rank = draw().CreateRankSettings();
    rank.method = RANK_CLASS_BREAKS;
    rank.item1 = 0;
    rank.count = 5;
    // Five classes need six descending breaks, 6, 5, 4, 3, 2, 1. Class i runs from breaks[i + 1]
    // up to but not including breaks[i]: class 3 lies between 2 and 3 and holds id 2.
    for (int i = 0; i <= 5; ++i) rank.breaks[i] = 6 - i;
    for (int i = 0; i < 5; ++i) rank.colors[i] = RGB(0, i + 1, 0);
    g->UpdateClassification();
  }
  PuxDraw& draw() { return *g->GetDrawer(); }
  CLegendChkDlg& Open() {
    // The legend is shown before the check window, so a later change of mode has a legend to act
    // on.
    draw().ShowClassLegend(nullptr);
    draw().ShowLegendCheck(nullptr, true);
    return *dynamic_cast<CLegendChkDlg*>(draw().GetLegendCheckWindow());
  }
  // Asks the drawer anew on each call, so the tests hold no reference to a legend that has been
  // replaced.
  CRankNameDlg& Legend() { return *dynamic_cast<CRankNameDlg*>(draw().GetClassLegendWindow()); }
  // The argument is the point's place in the layer, which equals its user id until a test edits
  // one.
  int ClassOf(int id) { return g->Points()[id].classColor; }

  // The program's legend windows, installed for the fixture's life.
  struct Installed {
    // Keeps the factory that was installed before, so fixtures can nest: one test creates a second
    // fixture while the first still lives.
    Installed() : previous(InstallLegendWindowFactory(&factory)) {}
    ~Installed() { InstallLegendWindowFactory(previous); }
    // Declared before previous, so the factory is constructed by the time its address is handed
    // out.
    RankLegendWindowFactory factory{nullptr, nullptr, {}, {}};
    LegendWindowFactory* previous;
  } installed;
  std::unique_ptr<Gen> g;
};

}  // namespace

// Filtering unique values takes the entry out of the copy and closes the gap in its arrays, with
// count reduced to match.
TEST(LegendChkDlgTest, AUniqueValueSwitchedOffLeavesFourClassifyingEntries) {
  CheckFixture f;
  f.Unique();
  CLegendChkDlg& check = f.Open();
  ASSERT_EQ(check.EntryCount(), 5);
  EXPECT_EQ(f.ClassOf(5), static_cast<int>(RGB(5, 0, 0)));
  // Entries count from 0, so entry 4 is the value "5" and point 5 loses its class.
  check.SetEntryOn(4, false);
  const RankStyle* classifying = f.draw().GetClassifyingRankSettings();
  ASSERT_NE(classifying, f.draw().GetRankSettings());
  EXPECT_EQ(classifying->count, 4);
  EXPECT_EQ(f.draw().GetRankSettings()->count, 5) << "the drawer keeps the full record";
  EXPECT_EQ(f.ClassOf(5), kNoClass);
  EXPECT_EQ(f.ClassOf(4), static_cast<int>(RGB(4, 0, 0)));

  // An entry in the middle: the later ones move up with everything that belongs to them.
  check.SetEntryOn(1, false);
  // Fetched again, since another switch may replace the filtered copy. Values 1, 3 and 4 are left,
  // which puts "3" at index 1.
  classifying = f.draw().GetClassifyingRankSettings();
  EXPECT_EQ(classifying->count, 3);
  EXPECT_STREQ(classifying->values1[1], "3");
  EXPECT_EQ(classifying->colors[1], RGB(3, 0, 0));
  EXPECT_STREQ(classifying->legendTexts[1], "value 3");
  EXPECT_EQ(f.ClassOf(2), kNoClass);
  EXPECT_EQ(f.ClassOf(3), static_cast<int>(RGB(3, 0, 0)));
}

// A class between breaks is not cut out as a unique value is: the copy keeps its place and sets
// its hidden flag. Neighbouring classes share a break, so the limits and indexes of the others
// stay as they were.
TEST(LegendChkDlgTest, AClassSwitchedOffIsHiddenOnlyInTheFilteredCopy) {
  CheckFixture f;
  f.Classes();
  CLegendChkDlg& check = f.Open();
  check.SetEntryOn(3, false);
  const RankStyle* classifying = f.draw().GetClassifyingRankSettings();
  // Goes through all the slots, also those past count, to catch a flag set in the wrong place.
  for (int i = 0; i < kRankBreakSlots; ++i) {
    EXPECT_EQ(classifying->hidden[i], i == 3 ? 1 : 0) << i;
    EXPECT_EQ(f.draw().GetRankSettings()->hidden[i], 0) << i;
  }
  EXPECT_EQ(f.ClassOf(2), kNoClass);  // class 3 holds id 2
  EXPECT_EQ(f.ClassOf(1), static_cast<int>(RGB(0, 5, 0)));
}

// The mode changes what the legend lists, while the checks decide which features have a class.
// Entries 1 and 3 stay off through the first three modes, so the differences come from the mode
// alone.
TEST(LegendChkDlgTest, TheLegendFollowsTheDisplayMode) {
  CheckFixture f;
  f.Unique();
  CLegendChkDlg& check = f.Open();
  check.SetEntryOn(1, false);
  check.SetEntryOn(3, false);
  // Mode 0: the legend stays as it was.
  EXPECT_EQ(f.Legend().Rows().size(), 5u);

  check.SetMode(CLegendChkDlg::MODE_ON_ONLY);
  EXPECT_EQ(f.Legend().Rows().size(), 3u);
  // Entries 0, 2 and 4 remain, so index 1 now shows value 3.
  EXPECT_STREQ(f.Legend().Snapshot().legendTexts[1], "value 3");

  check.SetMode(CLegendChkDlg::MODE_GREY_OFF);
  ASSERT_EQ(f.Legend().Rows().size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Legend().Snapshot().grey[i], (i == 1 || i == 3) ? 1 : 0) << i;
  EXPECT_EQ(f.draw().GetRankSettings()->grey[1], 0) << "the grey flags live only in the legend's copy";

  // Comes straight from the grey mode, so the grey flags must be taken back as well.
  check.SetMode(CLegendChkDlg::MODE_ALL);
  ASSERT_EQ(f.Legend().Rows().size(), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(f.Legend().Snapshot().grey[i], 0) << i;
  EXPECT_EQ(f.ClassOf(2), kNoClass) << "the features stay filtered";
  EXPECT_EQ(f.ClassOf(4), kNoClass);

  // All on, also in "ONのみ表示": every class back, the legend lists all.
  check.SetMode(CLegendChkDlg::MODE_ON_ONLY);
  EXPECT_EQ(f.Legend().Rows().size(), 3u);
  check.OnAllOn();
  // With nothing switched off the drawer has no filter at all, rather than a filter that lets
  // everything through.
  EXPECT_FALSE(f.draw().HasRankFilter());
  EXPECT_EQ(f.Legend().Rows().size(), 5u);
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(f.ClassOf(id), static_cast<int>(RGB(id, 0, 0))) << id;

  // The mode still lists the entries that are on, so with none left the legend becomes empty too.
  check.OnAllOff();
  for (int id = 1; id <= 5; ++id) EXPECT_EQ(f.ClassOf(id), kNoClass) << id;
  EXPECT_TRUE(f.Legend().Rows().empty());
}

// The filter must hold on both paths that give points a class, ApplyRankStyle for one point and
// UpdateClassification for the layer. It ends when SetRankSettings brings in a new record.
TEST(LegendChkDlgTest, TheFilterSurvivesRecomputation) {
  CheckFixture f;
  f.Unique();
  CLegendChkDlg& check = f.Open();
  check.SetEntryOn(2, false);  // value 3
  ASSERT_EQ(f.ClassOf(3), kNoClass);

  // An attribute edit reclassifies one feature: id 1 becomes 3, whose entry is off.
  f.g->Points()[1].userId = 3;
  // Without the filter, point 1 would take the colour of value 3, RGB(3, 0, 0).
  f.g->ApplyRankStyle(1);
  EXPECT_EQ(f.ClassOf(1), kNoClass);
  // A full recomputation, after the record was changed in place (as a work file or a table does).
  f.draw().GetRankSettings()->unmatch = 1;
  f.g->UpdateClassification();
  EXPECT_EQ(f.ClassOf(3), kNoClass);
  EXPECT_EQ(f.ClassOf(1), kNoClass);
  EXPECT_EQ(f.ClassOf(4), static_cast<int>(RGB(4, 0, 0)));

  // A new classification ends the filter.
  auto changed = std::make_unique<RankStyle>(*f.draw().GetRankSettings());
  // One changed colour is enough to make this a classification other than the current one.
  changed->colors[0] = RGB(9, 9, 9);
  f.draw().SetRankSettings(*changed);
  // Gone as soon as the record is set, before the points are classified again.
  EXPECT_FALSE(f.draw().HasRankFilter());
  f.g->UpdateClassification();
  EXPECT_EQ(f.ClassOf(3), static_cast<int>(RGB(3, 0, 0)));
}

// Without the window there are no checks to apply, so the classifying record is the drawer's own
// again: the same object, not an equal copy.
TEST(LegendChkDlgTest, DestroyingTheWindowEndsTheFilter) {
  CheckFixture f;
  f.Unique();
  CLegendChkDlg& check = f.Open();
  check.SetEntryOn(0, false);
  EXPECT_TRUE(f.draw().HasRankFilter());
  f.draw().DestroyLegendCheckWindow();
  EXPECT_FALSE(f.draw().HasRankFilter());
  EXPECT_EQ(f.draw().GetClassifyingRankSettings(), f.draw().GetRankSettings());
}

TEST(LegendChkDlgTest, WorkFileLineIsWrittenAndReadBack) {
  CheckFixture f;
  f.Unique();
  CLegendChkDlg& check = f.Open();
  check.SetEntryOn(1, false);
  check.SetMode(CLegendChkDlg::MODE_GREY_OFF);
  const std::string line = check.WriteState("RankLegendChk", nullptr);
  ASSERT_EQ(line.rfind("RankLegendChk=", 0), 0u);
  // These 22 characters are the entry count 5, mode 2 for grey, three more fields, the checks
  // 1,0,1,1,1 with entry 1 off, and the line end.
  EXPECT_EQ(line.substr(line.size() - 22), ",5,2,0,0,0,1,0,1,1,1\r\n");

  struct Case {
    const char* name;
    std::vector<std::string> fields;
    bool applied;
  };
  // The five fields in front of the entry count, the same in all cases. RestoreState gets the
  // fields without the key.
  const std::vector<std::string> head = {"1", "10", "20", "200", "420"};
  const auto with = [&](std::vector<std::string> tail) {
    std::vector<std::string> all = head;
    all.insert(all.end(), tail.begin(), tail.end());
    return all;
  };
  // A line is taken whole or not at all. After the count and the mode come three fields and then a
  // check for each entry, so the first case switches entry 3 off. The others announce a count
  // different from 5 or hold too few checks.
  const Case cases[] = {
      {"fits", with({"5", "1", "0", "0", "0", "1", "1", "1", "0", "1"}), true},
      {"six checks for five entries", with({"6", "1", "0", "0", "0", "1", "1", "1", "0", "1", "1"}), false},
      {"negative count", with({"-1", "1", "0", "0", "0", "1", "1", "1", "0", "1"}), false},
      {"count above 1000", with({"1001", "1", "0", "0", "0", "1", "1", "1", "0", "1"}), false},
      {"fewer checks than entries", with({"5", "1", "0", "0", "0", "1", "1", "1"}), false},
      {"short line", with({"5", "1"}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CheckFixture g;
    g.Unique();
    CLegendChkDlg& fresh = g.Open();
    fresh.RestoreState(c.fields);
    if (c.applied) {
      EXPECT_EQ(fresh.Mode(), CLegendChkDlg::MODE_ON_ONLY);
      EXPECT_FALSE(fresh.IsEntryOn(3));
      EXPECT_EQ(g.ClassOf(4), kNoClass);
      EXPECT_EQ(g.draw().GetClassifyingRankSettings()->count, 4);
      EXPECT_EQ(g.Legend().Rows().size(), 4u);
    } else {
      // The mode is not taken from a refused line either, even where its own field is a valid
      // number.
      EXPECT_EQ(fresh.Mode(), CLegendChkDlg::MODE_ALL);
      for (int i = 0; i < 5; ++i) EXPECT_TRUE(fresh.IsEntryOn(i)) << i;
      EXPECT_FALSE(g.draw().HasRankFilter());
      EXPECT_EQ(g.ClassOf(4), static_cast<int>(RGB(4, 0, 0)));
    }
  }
}

// Closing keeps the window object in the drawer. ShowLegendCheckWindow then leaves it hidden,
// while ShowLegendCheck brings it back, so the two calls cannot stand in for each other.
TEST(LegendChkDlgTest, ClosingOnlyHidesAndTheLayerDoesNotBringItBack) {
  CheckFixture f;
  f.Unique();
  CLegendChkDlg& check = f.Open();
  EXPECT_TRUE(check.IsOpenedByUser());
  check.close();
  EXPECT_TRUE(check.isHidden());
  EXPECT_EQ(f.draw().GetLegendCheckWindow(), &check);
  f.draw().ShowLegendCheckWindow(true);
  EXPECT_TRUE(check.isHidden());
  f.draw().ShowLegendCheck(nullptr, true);
  EXPECT_FALSE(check.isHidden());
}

// The window opens in all these cases. A line whose count or checks do not suit the classification
// loses its mode and its checks, and the entries stay on.
TEST(LegendChkDlgTest, WorkFileOpensTheWindowWithItsChecksAndWritesItBack) {
  struct Case {
    const char* line;
    bool checksTaken;
  };
  // Ten fields come before the checks: five in front, the count, the mode and three more. The
  // count 2147483647 is the largest int, so adding those ten to it would overflow.
  const Case cases[] = {
      {"RankLegendChk=1,10,10,200,200,2,1,0,0,0,1,0", true},
      {"RankLegendChk=1,10,10,200,200,3,1,0,0,0,1,0,1", false},  // the classification has two entries
      {"RankLegendChk=1,10,10,200,200,-2,1,0,0,0", false},
      {"RankLegendChk=1,10,10,200,200,1001,1,0,0,0,1,0", false},
      {"RankLegendChk=1,10,10,200,200,2147483647,1,0,0,0,1,0", false},
      {"RankLegendChk=1,10,10,200,200,2,1,0,0,0,1", false},  // one check short
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    RankLegendWindowFactory factory(nullptr, nullptr, {}, {});
    // Puts the former factory back at the end of the case. It is declared after the factory and
    // before the document, so the document goes first and the factory last.
    auto restore = vntest::ScopedSet(InstallLegendWindowFactory, &factory);
    vntest::TempDir dir;
    docfiles::WriteTokyoPoints(dir, "pts.gen");
    // Unique values 1 and 2 of the user id.
    const std::string path = dir.Write(
        "work.wrk", workfiles::WorkText({"GenFile=pts.gen",
                                         "Rank3=1,20,30,220,330,1,0,0,-1,-1,-1,-1,-1,2,1,0,1,255,0,0,,0,0,0,0,"
                                         "255,1,0,1,a,1,,65280,1,0,1,b,2,,0",
                                         c.line}));
    workfiles::WorkDoc w;
    // The list of reports is empty in all cases, so a refused check line passes without a message.
    EXPECT_EQ(workfiles::OpenWorkFileReporting(w.doc, path), std::vector<std::string>());
    ASSERT_EQ(w.doc.UserLayers().size(), 1u);
    auto* layer = dynamic_cast<Gen*>(w.doc.UserLayers().front());
    ASSERT_NE(layer, nullptr);
    PuxDraw& draw = *layer->GetDrawer();
    ASSERT_NE(draw.GetRankSettings(), nullptr);
    EXPECT_TRUE(layer->GetDisplaySettings().displayFlags & VDD_RANK);
    auto* check = dynamic_cast<CLegendChkDlg*>(draw.GetLegendCheckWindow());
    ASSERT_NE(check, nullptr);
    EXPECT_FALSE(check->isHidden());
    EXPECT_EQ(check->IsEntryOn(1), !c.checksTaken);
    // Entry 1 is value 2, so point 2 has no class if the checks were taken and is green otherwise.
    EXPECT_EQ(layer->Points()[2].classColor, c.checksTaken ? -1 : 65280);
    EXPECT_EQ(layer->Points()[1].classColor, 255);
    EXPECT_EQ(draw.GetRankSettings()->count, 2);

    const std::vector<std::string> lines = workfiles::WrittenLines(w.doc, dir.Path() + "/out.wrk");
    EXPECT_EQ(workfiles::CountPrefix(lines, "RankLegendChk="), 1);
    for (const std::string& line : lines) {
      if (line.rfind("RankLegendChk=", 0) != 0) continue;
      // Saving writes the state in force and not the line that was read: after a refusal that is
      // mode 0 with both checks on.
      const std::string tail = c.checksTaken ? ",2,1,0,0,0,1,0" : ",2,0,0,0,0,1,1";
      EXPECT_EQ(line.substr(line.size() - tail.size()), tail) << line;
    }
  }
}

// The class legend comes back with the work file as it was (shown, or made and hidden) and is written with
// its state and place.
TEST(LegendChkDlgTest, TheClassLegendComesBackWithTheWorkFile) {
  // The first field of Rank3 is 1 for a legend that is shown and 2 for one that exists but is
  // hidden.
  for (int state : {1, 2}) {
    SCOPED_TRACE(state);
    RankLegendWindowFactory factory(nullptr, nullptr, {}, {});
    auto restore = vntest::ScopedSet(InstallLegendWindowFactory, &factory);
    vntest::TempDir dir;
    docfiles::WriteTokyoPoints(dir, "pts.gen");
    const std::string path = dir.Write(
        "work.wrk", workfiles::WorkText({"GenFile=pts.gen",
                                         "Rank3=" + std::to_string(state) +
                                             ",20,30,220,330,1,0,0,-1,-1,-1,-1,-1,2,1,0,1,255,0,0,,0,0,0,0,"
                                             "255,1,0,1,a,1,,65280,1,0,1,b,2,,0"}));
    workfiles::WorkDoc w;
    EXPECT_EQ(workfiles::OpenWorkFileReporting(w.doc, path), std::vector<std::string>());
    ASSERT_EQ(w.doc.UserLayers().size(), 1u);
    PuxDraw& draw = *w.doc.UserLayers().front()->GetDrawer();
    CLegendBaseDlg* legend = LegendDialogOf(draw.GetClassLegendWindow());
    ASSERT_NE(legend, nullptr) << "the class legend is made";
    EXPECT_EQ(legend->isHidden(), state == 2);

    const std::vector<std::string> lines = workfiles::WrittenLines(w.doc, dir.Path() + "/out.wrk");
    ASSERT_EQ(workfiles::CountPrefix(lines, "Rank3="), 1);
    for (const std::string& line : lines) {
      if (line.rfind("Rank3=", 0) != 0) continue;
      // Compares the beginning of the line, the state and the four place fields, and leaves the
      // rest open.
      EXPECT_EQ(line.rfind("Rank3=" + std::to_string(state) + ",20,30,220,330,", 0), 0u) << line;
    }
  }
}

// Class 0 holds id 5 and class 3, switched off, holds id 2. The first shows whether the preview's
// colour comes and goes, the second whether the filter stays.
TEST(LegendChkDlgTest, ClassSettingsKeepTheFilterOnCancelAndEndItOnOK) {
  CheckFixture f;
  f.Classes();
  CLegendChkDlg& check = f.Open();
  check.SetEntryOn(3, false);
  ASSERT_EQ(f.ClassOf(2), kNoClass);
  CRankClassDlg dialog(nullptr, *f.g);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // Another modal dialog that opens meanwhile is left alone, since the controls used below
    // belong to this one.
    if (&d != &dialog) return;
    d.Item<ColorButton>(CRankClassDlg::IDC_COLOR_FIRST)->SetColor(RGB(9, 9, 9));
    d.ClickButton(CRankClassDlg::IDC_PREVIEW);
    // The preview reaches the features while the dialog is still open, so cancelling has to bring
    // the old colour back.
    EXPECT_EQ(f.ClassOf(5), static_cast<int>(RGB(9, 9, 9)));
    d.PressCancel();
  });
  EXPECT_EQ(dialog.DoModal(), vn::IDCANCEL);
  EXPECT_TRUE(f.draw().HasRankFilter());
  EXPECT_EQ(f.ClassOf(2), kNoClass);
  EXPECT_EQ(f.ClassOf(5), static_cast<int>(RGB(0, 1, 0)));

  // OK, even with the classification as it was: the check window and its filter are gone before the
  // features are classified again.
  const auto pressOk = [&] {
    CRankClassDlg again(nullptr, *f.g);
    vntest::ScopedModalHook okHook([&](vn::CDialog& d) {
      if (&d == &again) d.PressOK();
    });
    EXPECT_EQ(again.DoModal(), vn::IDOK);
  };
  pressOk();
  // An OK destroys the check window, so the reference taken at the start must not be used from
  // here on; Open fetches the window anew.
  f.Open().SetEntryOn(3, false);
  ASSERT_EQ(f.ClassOf(2), kNoClass);
  pressOk();
  EXPECT_EQ(f.draw().GetLegendCheckWindow(), nullptr);
  EXPECT_FALSE(f.draw().HasRankFilter());
  EXPECT_EQ(f.ClassOf(2), static_cast<int>(RGB(0, 4, 0)));
}

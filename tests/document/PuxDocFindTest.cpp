// The document's attribute searches over real user layers, and the split by attribute value they serve.
#include <gtest/gtest.h>

#include "document/DocFakes.h"
#include "document/GenLayerFactory.h"
#include "TestSupport.h"
#include "layer/FindRequest.h"
#include "layer/PuxUndo.h"
#include "styling/VectorDispInfo.h"
#include "userlayer/Gen.h"
#include "view/PuxDraw.h"

namespace {

// A user layer of the program's own kind with a drawer, whose features carry the given titles.
std::unique_ptr<Gen> TitledLayer(int geom, const char* path, const std::vector<std::string>& titles) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(geom);
  g->SetKind(LK_GEN);
  g->SetPathName(path);
  // Hide() and the visibility part of a search go through the drawer, so a layer without one would
  // not do here.
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  g->SetUndoLogs(std::make_unique<PuxUndo>(), std::make_unique<PuxUndo>());
  // A blank record fills index 0, because features are numbered from 1. Titles A, B give the
  // records blank, A, B, and GetAttribute(2) is B. Without it each title would belong to the
  // feature before.
  g->Attributes().push_back(std::make_unique<GENATR>());
  double x = 139.0;
  for (const std::string& title : titles) {
    if (geom == GEOM_TEXT) {
      GENTXT* t = g->Texts().Append();
      t->x = x;
      t->y = 35.0;
    } else {
      GENPNT* p = g->Points().Append();
      p->x = x;
      p->y = 35.0;
      // Read after Append, so the count already includes this point.
      p->userId = static_cast<int>(g->Points().Count());
    }
    x += 0.01;
    g->Attributes().push_back(std::make_unique<GENATR>());
    g->Attributes().back()->texts[0] = title;
  }
  return g;
}

// Walks the feature numbers from 1 up to and including the record count and skips those no longer
// live, so features that a split took out of the layer do not appear.
std::vector<std::string> LiveTitles(const Gen& g) {
  std::vector<std::string> titles;
  for (int i = 1; i <= g.GetRecordCount(); ++i) {
    if (g.IsLiveFeature(i)) titles.emplace_back(g.GetAttribute(i)->texts[0]);
  }
  return titles;
}

void Hide(PuxData& layer) {
  // Works on a copy and stores it back, so only the visible bit of the layer element changes and
  // the other display settings survive.
  VectorDispInfo disp = layer.GetDrawer()->GetDisplaySettings();
  disp.elementFlags[VDI_LAYER] &= ~VDF_VISIBLE;
  layer.GetDrawer()->SetDisplaySettings(disp);
}

}  // namespace

// Points 1 and 3 carry A and must end up together in one new layer, while B stays live in the
// source. The factory is set first because the split has to bring a second user layer into being.
TEST(DocFind, SplitByAttributeValueMovesTheMatchingPoints) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  GenLayerFactory factory;
  doc.SetUserLayerFactory(&factory);
  Gen* edit = f.Add(TitledLayer(GEOM_POINT, "/d/source.gen", {"A", "B", "A"}), doc.UserLayers());
  doc.SetEditLayer(edit);

  doc.SplitEditLayerByAttribute(0, 0, {{"A", "split"}});

  ASSERT_EQ(doc.UserLayers().size(), 2u);
  const Gen* made = nullptr;
  // The new layer is recognised as the one that is not the source, so the test does not depend on
  // where the split inserts it.
  for (PuxData* layer : doc.UserLayers()) {
    if (layer != edit) made = dynamic_cast<const Gen*>(layer);
  }
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(LiveTitles(*made), (std::vector<std::string>{"A", "A"}));
  EXPECT_EQ(LiveTitles(*edit), std::vector<std::string>{"B"});
}

// Each of the three layers holds exactly one x, so the total equals the number of layers searched:
// 1, then 2, then 3 with the hidden one.
TEST(DocFind, AttributeSearchScopeAndResult) {
  struct Case {
    const char* name;
    int allLayers, includeHidden;
    int total;
    bool editSelected, otherSelected, hiddenSelected;
  } cases[] = {
      {"edit layer only", 0, 0, 1, true, false, false},
      {"all visible layers", 1, 0, 2, true, true, false},
      {"all layers, hidden too", 1, 1, 3, true, true, true},
  };
  for (const Case& c : cases) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    Gen* edit = f.Add(TitledLayer(GEOM_POINT, "/d/a.gen", {"x", "keep"}), doc.UserLayers());
    Gen* other = f.Add(TitledLayer(GEOM_POINT, "/d/b.gen", {"x"}), doc.UserLayers());
    Gen* hidden = f.Add(TitledLayer(GEOM_POINT, "/d/c.gen", {"x"}), doc.UserLayers());
    Hide(*hidden);
    // The group sits in the same user list and has the edit layer as a member. Searching it as
    // well would count the x of that member twice, and clearing it would lose status[1], which is
    // set here beforehand.
    FakeLayer* group = f.AddUserLayer("/d/group.gen", LK_GEN, GEOM_POINT);
    group->GetMembers().push_back(edit);
    group->status[1] = ST_SELECTED;
    doc.SetEditLayer(edit);
    // Earlier selections: every searched or skipped layer loses them.
    for (Gen* g : {edit, other, hidden}) g->SelectAll();

    FindRequest r;
    r.kind = 1;
    r.allLayers = c.allLayers;
    r.includeHidden = c.includeHidden;
    r.conds[0] = FindCond{0, 0, 2, "x"};
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(doc.FindAttributes(r), c.total) << c.name;
    EXPECT_TRUE(boxes.Boxes().empty()) << c.name;
    EXPECT_EQ(edit->Points()[1].status == ST_SELECTED, c.editSelected) << c.name;
    // Point 2 is titled keep and matches nothing, so a selection found here could only be left
    // over from SelectAll.
    EXPECT_NE(edit->Points()[2].status, ST_SELECTED) << c.name;
    EXPECT_EQ(other->Points()[1].status == ST_SELECTED, c.otherSelected) << c.name;
    EXPECT_EQ(hidden->Points()[1].status == ST_SELECTED, c.hiddenSelected) << c.name;
    EXPECT_EQ(group->status[1], ST_SELECTED) << c.name << ": a group keeps its own selection";
  }
}

TEST(DocFind, NothingFoundWarns) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FindRequest r;
  r.allLayers = 1;
  r.conds[0] = FindCond{0, 0, 1, "a"};
  {
    // The inner block ends this recorder before the next one starts, so the later box counts begin
    // at zero.
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(doc.FindAttributes(r), 0);
    EXPECT_TRUE(boxes.Boxes().empty()) << "no user layer: silent";
  }
  Gen* notes = f.Add(TitledLayer(GEOM_TEXT, "/d/t.gen", {"a"}), doc.UserLayers());
  doc.SetEditLayer(notes);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_EQ(doc.FindAttributes(r), 0);
  ASSERT_EQ(boxes.Boxes().size(), 1u);
  EXPECT_EQ(boxes.Boxes()[0].text, "該当するデータが見つかりませんでした。"_sj);

  // For a date search the text field carries the end of the range, as the message below shows by
  // printing both dates. The recorder is still the same one, hence two boxes in total.
  FindTextRequest date;
  date.allLayers = 1;
  date.fromDate = "2024-03-01";
  date.text = "2024-03-31";
  EXPECT_EQ(doc.FindByDate(date), 0);
  ASSERT_EQ(boxes.Boxes().size(), 2u);
  EXPECT_EQ(boxes.Boxes()[1].text, "登録日 に 2024-03-01 ～ 2024-03-31 のデータはありません。"_sj);

  FindTextRequest text;
  text.allLayers = 1;
  text.match = 1;
  // TitledLayer gave the annotation nothing but coordinates and put its string in texts[0] of the
  // attribute record, so that is where this search finds the lower-case a.
  text.text = "A";
  EXPECT_EQ(doc.FindAnnotationText(text), 1) << "the annotation search folds case";
  EXPECT_EQ(notes->Texts()[1].status, ST_SELECTED);
}

TEST(DocFind, RoadSearchNarrowsOnlyWhenSomethingIsSelected) {
  struct Case {
    const char* name;
    std::vector<int> selectedBefore;
    int narrow;
    int result;
    std::vector<int> selectedAfter;
  } cases[] = {
      {"whole layer", {}, 0, 2, {1, 3}},
      {"narrowing with nothing selected searches everything", {}, 1, 2, {1, 3}},
      {"narrowing keeps the selected matches", {2, 3}, 1, 1, {3}},
      {"narrowing without a selected match changes nothing", {2}, 1, 0, {2}},
  };
  for (const Case& c : cases) {
    DocFixture f;
    CPuxDoc& doc = f.doc;
    Gen* road = f.Add(TitledLayer(GEOM_POINT, "/d/road.gen", {"", "", ""}), doc.UserLayers());
    road->SetAttrLayout(1);
    // Points 1 and 3 become Kokudo 1 and Kokudo 3, and point 2 gets Kendo. The titles stay blank,
    // so a hit can only come from texts[2].
    for (int i : {1, 3}) road->GetAttribute(i)->texts[2] = "Kokudo " + std::to_string(i);
    road->GetAttribute(2)->texts[2] = "Kendo";
    road->MarkSelected(GEOM_POINT, c.selectedBefore);
    doc.SetEditLayer(road);
    FindTextRequest r;
    r.layout = 1;
    // Bit 3 selects the value stored in texts[2]; bit number and array index differ by one.
    r.targets = 1 << 3;
    r.narrow = c.narrow;
    r.text = "KOKUDO";
    vntest::ScopedMessageBoxes boxes;
    EXPECT_EQ(doc.FindRoadAttributes(r), c.result) << c.name;
    std::vector<int> selected;
    road->GetSelectedIds(selected);
    EXPECT_EQ(selected, c.selectedAfter) << c.name;
    // With only point 2 selected, narrowing looks at Kendo alone and finds nothing. The warning
    // appears and the selection {2} stays, whereas the attribute search above drops earlier
    // selections.
    if (c.result == 0) {
      ASSERT_EQ(boxes.Boxes().size(), 1u) << c.name;
      EXPECT_EQ(boxes.Boxes()[0].text, "<通称名>\n\nに ' KOKUDO ' は見つかりません。"_sj);
    } else {
      EXPECT_TRUE(boxes.Boxes().empty()) << c.name;
    }
  }
}

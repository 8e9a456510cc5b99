// The commands that change a DBF's record layout (field definition, CSV join and its release): refused
// while the layer has undo groups, the list windows told of the new fields after OK; and the enabling of
// the release and of the copies into attributes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/commands/AttributeDialogs.h"
#include "document/windows/LayerListWindows.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "layer/PuxUndo.h"
#include "platform/Sjis.h"
#include "platform/windows/CommandRouter.h"
#include "userlayer/GenEx.h"
#include "userlayer/GenTestUtil.h"

using vntest::Sj;

namespace {

// Answers OK to each dialog without showing one. The run counter lets a test tell a command that
// was refused beforehand (0) from one that reached its dialog (1).
class LayoutDialogs : public AttributeDialogs {
 public:
  bool Offers(Dialog) const override { return true; }
  bool RunDbfFieldDefinition(PuxData&, std::vector<int>& sources) override {
    ++runs;
    // The table itself is left alone, so the field count stays at 2. The list windows must later
    // receive exactly these two numbers, so this answer and the test's expectation change
    // together.
    sources = {1, -1};
    return true;
  }
  bool RunDbfJoinCsv(PuxData& layer) override {
    ++runs;
    // The cast to a reference throws std::bad_cast if the layer is not a GenEx, so a wrong layer
    // cannot pass unnoticed.
    auto& t = dynamic_cast<GenEx&>(layer).Table();
    t.JoinCsv("/data/j.csv", {1}, {dbftest::Def("K", 'C', 2), dbftest::Def("V", 'C', 4)}, 0, {{"1", "one"}}, 0);
    return true;
  }
  bool RunDbfReleaseCsv(const std::vector<std::string>& paths, std::vector<int>& chosen) override {
    ++runs;
    offered = paths;
    // Picks the first offered path by its index. The release case joins one file, so this takes
    // the field count from 3 back to 2.
    chosen = {0};
    return true;
  }
  int runs = 0;
  std::vector<std::string> offered;
};

class LayoutListWindows : public LayerListWindows {
 public:
  bool IsShown(const PuxData&, Window) const override { return false; }
  bool ReadsLine(int) const override { return false; }
  void ApplyLine(PuxData&, int, const std::vector<std::string>&, const RECT*) override {}
  bool LineWindowRect(const PuxData&, int, RECT&) const override { return false; }
  std::string LineValue(const PuxData&, int, const RECT&) const override { return {}; }
  void FieldsChanged(PuxData&, const std::vector<int>* sources) override {
    ++changes;
    // A null pointer is recorded as an empty list; the change counter still shows that the call
    // came.
    lastSources = sources ? *sources : std::vector<int>{};
  }
  int changes = 0;
  std::vector<int> lastSources;
};

// One document with a single-point layer, its DBF table and the fakes. The fakes are declared
// after the document fixture and so are destroyed before it, which is why the destructor first
// takes their pointers out of the document.
struct LayoutDoc {
  LayoutDoc() {
    auto layer = std::make_unique<GenEx>();
    layer->SetGeomType(GEOM_POINT);
    layer->SetKind(LK_GENEX);
    layer->SetPathName("/data/sites.shp");
    gentest::AddPoint(*layer, 139.0, 35.0, 1);
    layer->AppendAttributeRecords(1);
    dbftest::Make(layer->Table(), {dbftest::Def("ID", 'C', 2), dbftest::Def("NAME", 'C', 8)}, 1);
    // The ID "1" equals the first cell of the CSV rows that the tests join.
    layer->Table().SetText(1, 0, "1");
    g = f.Add(std::move(layer), f.doc.UserLayers());
    f.doc.SetEditLayer(g);
    f.doc.SetAttributeDialogs(&dialogs);
    f.doc.SetLayerListWindows(&lists);
    f.doc.RegisterFrameCommands(router);
  }
  ~LayoutDoc() {
    f.doc.SetAttributeDialogs(nullptr);
    f.doc.SetLayerListWindows(nullptr);
  }
  DocFixture f;
  LayoutDialogs dialogs;
  LayoutListWindows lists;
  vn::CommandRouter router;
  GenEx* g = nullptr;
};

}  // namespace

TEST(DocDbfLayoutCommands, RefusedWhileTheLayerHasUndoGroups) {
  struct Case {
    int command;
    const char* action;
    // Count after a successful run: the definition keeps the initial 2, the join makes it 3, and
    // the release goes from 3 back to 2.
    int fieldsAfter;
  };
  const Case cases[] = {
      {32878, "DBFのフィールド定義", 2},
      {32880, "CSVファイルの結合", 3},
      {32881, "CSVファイルの結合解除", 2},
  };
  for (const Case& c : cases) {
    for (const bool edited : {true, false}) {
      SCOPED_TRACE(std::to_string(c.command) + (edited ? " edited" : " saved"));
      LayoutDoc d;
      // The release is enabled only with a joined field, so its case needs a join first. This
      // direct join leaves no undo group, or the saved run would be refused too.
      if (c.command == 32881) {
        d.g->Table().JoinCsv("/data/j.csv", {1}, {dbftest::Def("K", 'C', 2), dbftest::Def("V", 'C', 4)}, 0,
                             {{"1", "one"}}, 0);
      }
      // Read after the preparatory join, so it is 3 for the release and 2 for the others.
      const int fields = d.g->Table().GetFieldCount();
      if (edited) d.g->EditDbfCell(1, 1, "new");
      // The commands stay enabled on an edited layer: the refusal comes on execution, with a
      // message, and not by greying.
      ASSERT_TRUE(d.router.IsEnabled(c.command));
      vntest::ScopedMessageBoxes boxes;
      d.router.Execute(c.command);
      if (edited) {
        EXPECT_EQ(boxes.OnlyText(), Sj("このレイヤは編集されています。\nファイルを保存してから、") + Sj(c.action) +
                                        Sj("を行ってください。\n"));
        EXPECT_EQ(d.dialogs.runs, 0);
        EXPECT_EQ(d.g->Table().GetFieldCount(), fields);
        EXPECT_EQ(d.lists.changes, 0);
      } else {
        EXPECT_TRUE(boxes.Boxes().empty());
        EXPECT_EQ(d.dialogs.runs, 1);
        EXPECT_EQ(d.g->Table().GetFieldCount(), c.fieldsAfter);
        EXPECT_EQ(d.lists.changes, 1);
        if (c.command == 32878) EXPECT_EQ(d.lists.lastSources, (std::vector<int>{1, -1}));
        if (c.command == 32881) EXPECT_EQ(d.dialogs.offered, std::vector<std::string>{"/data/j.csv"});
      }
    }
  }
}

TEST(DocDbfLayoutCommands, ReleaseAndCopiesAreEnabledWhereTheyApply) {
  LayoutDoc d;
  EXPECT_FALSE(d.router.IsEnabled(32881)) << "no joined field";
  d.g->Table().JoinCsv("/data/j.csv", {1}, {dbftest::Def("K", 'C', 2), dbftest::Def("V", 'C', 4)}, 0, {{"1", "x"}}, 0);
  EXPECT_TRUE(d.router.IsEnabled(32881));
  // The enabling follows the joined marks, so clearing them is enough to disable the release
  // again.
  d.g->Table().ClearJoinedMarks();
  EXPECT_FALSE(d.router.IsEnabled(32881)) << "saved: ordinary fields";
  EXPECT_TRUE(d.router.IsEnabled(32876));

  // An annotation layer with a joined table copies nothing into its attributes.
  DocFixture f;
  auto text = gentest::NewDegreeLayer(GEOM_TEXT, "/data/notes.gen");
  text->Texts().Append();
  text->AppendAttributeRecords(1);
  gentest::AddJoinedRow(*text, {"a"}, 1);
  Gen* notes = f.Add(std::move(text), f.doc.UserLayers());
  f.doc.SetEditLayer(notes);
  LayoutDialogs dialogs;
  f.doc.SetAttributeDialogs(&dialogs);
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  EXPECT_FALSE(router.IsEnabled(32866));
  // The dialogs are destroyed before the document declared above them, so their pointer must not
  // stay in it.
  f.doc.SetAttributeDialogs(nullptr);
}

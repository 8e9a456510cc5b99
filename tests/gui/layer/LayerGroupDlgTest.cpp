// The group dialogs: which families can be grouped, which layers are candidates, the refusals of apply, and
// a dialog that makes one group after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "gui/layer/LayerGroupDlg.h"
#include "layer/DrawOrderEntry.h"
#include "platform/Sjis.h"
#include "platform/windows/MessageBox.h"

namespace {

// Puts a DXF layer into the fixture's DXF list and also gives it an entry in the vector draw
// order, so the document knows it in both places. Ownership moves with the unique_ptr; the
// returned pointer is only borrowed.
FakeLayer* AddGroupedDxf(DocFixture& f, const char* name) {
  auto layer = std::make_unique<FakeLayer>(1);
  layer->SetName(name);
  layer->SetKind(LK_DXF);
  auto* added = f.Add(std::move(layer), f.doc.DxfLayers());
  f.doc.VectorOrder().push_back(DrawOrderEntry::Layer(added));
  return added;
}

// The name is set explicitly after the layer is added, so the comparisons below work on a known
// name.
FakeLayer* AddUser(DocFixture& f, const char* name) {
  FakeLayer* layer = f.AddUserLayer(name);
  layer->SetName(name);
  return layer;
}

// Keeps the order of the input, so comparing the result checks the row order of a list as well as
// its content.
std::vector<std::string> Names(const std::vector<PuxData*>& layers) {
  std::vector<std::string> names;
  for (const PuxData* layer : layers) names.push_back(layer->GetName());
  return names;
}

// Runs the group dialog of a kind with the steps.
void RunGroupDialog(DocFixture& f, int kind, const std::function<void(CLayerGroupDlg&)>& steps) {
  // The hook has to exist before DoModal, because the steps run inside that call. The cast relies
  // on the group dialog being the only dialog the hook is handed during the run.
  CLayerGroupDlg dlg(f.doc, kind);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { steps(static_cast<CLayerGroupDlg&>(d)); });
  dlg.DoModal();
}

}  // namespace

TEST(LayerGroupMenuDlg, OnlyFamiliesWithLayersCanBeChosen) {
  DocFixture f;
  AddGroupedDxf(f, "d");
  CLayerGroupMenuDlg menu(f.doc);
  int chosen = 0;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    // The document holds a single DXF layer, so the buttons of the other four families must be
    // disabled.
    for (int id : {1071, 1072, 1074, 1075}) EXPECT_FALSE(d.IsDlgItemEnabled(id)) << id;
    EXPECT_TRUE(d.IsDlgItemEnabled(1073));
    d.ClickButton(1073);
  });
  // DoModal returns the group kind that belongs to the clicked button, not the button's id: 1073
  // comes back as LK_GROUP_DXF.
  chosen = menu.DoModal();
  EXPECT_EQ(chosen, LK_GROUP_DXF);
}

TEST(LayerGroupDlg, GroupedLayersAreNeverCandidates) {
  DocFixture f;
  FakeLayer* a = AddUser(f, "a");
  FakeLayer* b = AddUser(f, "b");
  AddUser(f, "c");
  // A null first argument makes a new group. It takes a and b as members, which leaves c as the
  // one user layer without a group.
  PuxData* first = f.doc.SetUserLayerGroup(nullptr, "first", {a, b}, LK_GROUP_USER);
  ASSERT_NE(first, nullptr);
  AddGroupedDxf(f, "dxf");  // another family
  RunGroupDialog(f, LK_GROUP_USER, [&](CLayerGroupDlg& d) {
    EXPECT_EQ(Names(d.ListLayers(CLayerGroupDlg::IDC_CANDIDATES)), (std::vector<std::string>{"c"}));
    EXPECT_EQ(d.GroupEntries(), (std::vector<PuxData*>{first}));
    // The index is a row of GroupEntries, so 0 is the group made above.
    d.PickGroup(0);
    EXPECT_EQ(d.ChosenGroup(), first);
    const std::vector<std::string> members = Names(d.ListLayers(CLayerGroupDlg::IDC_MEMBERS));
    EXPECT_EQ(members.size(), 2u);
    EXPECT_EQ(Names(d.ListLayers(CLayerGroupDlg::IDC_CANDIDATES)), (std::vector<std::string>{"c"}))
        << "its own members are shown only as members";
    EXPECT_GE(d.HorizontalExtent(CLayerGroupDlg::IDC_MEMBERS), 102);
    EXPECT_GE(d.HorizontalExtent(CLayerGroupDlg::IDC_CANDIDATES), 102);
  });
}

TEST(LayerGroupDlg, ApplyRefusals) {
  DocFixture f;
  AddUser(f, "a");
  AddUser(f, "b");
  // Collects the boxes of the whole dialog run, so it is declared outside the steps and read once
  // the dialog is gone.
  vntest::ScopedMessageBoxes boxes;
  RunGroupDialog(f, LK_GROUP_USER, [&](CLayerGroupDlg& d) {
    // Move buttons with nothing selected.
    d.ClickButton(CLayerGroupDlg::IDC_ADD);
    d.ClickButton(CLayerGroupDlg::IDC_REMOVE);
    // Needs no selection and raises no box: both layers move to the member list. The next Apply
    // can therefore fail only for the missing name.
    d.ClickButton(CLayerGroupDlg::IDC_ADD_ALL);
    EXPECT_EQ(d.ListLayers(CLayerGroupDlg::IDC_MEMBERS).size(), 2u);
    // No name, though members are listed.
    EXPECT_FALSE(d.Apply());
    d.SetDlgItemText(CLayerGroupDlg::IDC_NAME, "g");
    // Now the name is there and the member list is empty, which brings up the other refusal.
    d.ClickButton(CLayerGroupDlg::IDC_REMOVE_ALL);
    EXPECT_FALSE(d.Apply()) << "no members for a new group";
  });
  std::vector<std::string> texts;
  for (const auto& box : boxes.Boxes()) texts.push_back(box.text);
  // Comparing the whole list fixes the order of the four refusals and shows that the two "all"
  // buttons added no box of their own.
  EXPECT_EQ(texts, (std::vector<std::string>{"グループに追加するレイヤを選択して下さい。"_sj,
                                             "グループから解除するレイヤを選択して下さい。"_sj,
                                             "グループの名称を入力して下さい。"_sj,
                                             "グループにメンバーを追加して下さい。"_sj}));
  EXPECT_EQ(f.doc.UserLayers().size(), 2u) << "nothing was changed";
}

TEST(LayerGroupDlg, EmptyingAPickedGroupAsksAndNoKeepsIt) {
  DocFixture f;
  FakeLayer* a = AddUser(f, "a");
  PuxData* group = f.doc.SetUserLayerGroup(nullptr, "g", {a}, LK_GROUP_USER);
  ASSERT_NE(group, nullptr);
  // Both passes share one document, so No must come first: it leaves the group in place for the
  // second pass to pick and delete.
  for (int answer : {vn::IDNO, vn::IDYES}) {
    vntest::ScopedMessageBoxes boxes;
    // The answer has to be set before the dialog runs, since the question comes up inside Apply.
    boxes.Answer(answer);
    bool applied = false;
    RunGroupDialog(f, LK_GROUP_USER, [&](CLayerGroupDlg& d) {
      d.PickGroup(0);
      d.ClickButton(CLayerGroupDlg::IDC_REMOVE_ALL);
      applied = d.Apply();
      // Holds after either answer. No keeps the group in the document but does not undo the edit
      // in the dialog, so the removed layer stays among the candidates.
      EXPECT_EQ(d.ListLayers(CLayerGroupDlg::IDC_CANDIDATES).size(), 1u);
    });
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, "グループ g を削除しますか？"_sj);
    // In a Yes/No box the second button is No, so pressing Enter at once does not delete the
    // group.
    EXPECT_EQ(boxes.Boxes()[0].type & vn::MB_DEFBUTTON2, static_cast<unsigned>(vn::MB_DEFBUTTON2));
    if (answer == vn::IDNO) {
      EXPECT_FALSE(applied);
      EXPECT_TRUE(f.doc.OwnsLayer(group));
      EXPECT_EQ(a->GetParentGroup(), group);
    } else {
      EXPECT_TRUE(applied);
      // After Yes the group may no longer exist, so its pointer is only passed on here and must
      // not be dereferenced.
      EXPECT_FALSE(f.doc.OwnsLayer(group));
      EXPECT_EQ(a->GetParentGroup(), nullptr);
    }
  }
}

TEST(LayerGroupDlg, ApplyClearsTheMembersAndListsTheNewGroup) {
  DocFixture f;
  FakeLayer* a = AddUser(f, "a");
  FakeLayer* b = AddUser(f, "b");
  FakeLayer* c = AddUser(f, "c");
  auto* window = new FakeLayerWindow;
  // The document's smart pointer takes over the window; the raw pointer stays usable for the
  // checks as long as the fixture keeps that window.
  f.doc.Windows().layerDisp.reset(window);
  RunGroupDialog(f, LK_GROUP_USER, [&](CLayerGroupDlg& d) {
    // Candidates are the topmost first: c, b, a.
    d.SelectRows(CLayerGroupDlg::IDC_CANDIDATES, {0, 2});
    d.ClickButton(CLayerGroupDlg::IDC_ADD);
    EXPECT_EQ(Names(d.ListLayers(CLayerGroupDlg::IDC_MEMBERS)), (std::vector<std::string>{"c", "a"}));
    EXPECT_EQ(Names(d.ListLayers(CLayerGroupDlg::IDC_CANDIDATES)), (std::vector<std::string>{"b"}));
    d.SetDlgItemText(CLayerGroupDlg::IDC_NAME, "one");
    d.ClickButton(CLayerGroupDlg::IDC_APPLY);
    EXPECT_TRUE(d.ListLayers(CLayerGroupDlg::IDC_MEMBERS).empty());
    // With no group chosen after an apply, the next one creates a group instead of changing "one".
    EXPECT_EQ(d.ChosenGroup(), nullptr);
    EXPECT_EQ(Names(d.GroupEntries()), (std::vector<std::string>{"one"}));
    EXPECT_EQ(Names(d.ListLayers(CLayerGroupDlg::IDC_CANDIDATES)), (std::vector<std::string>{"b"}));
    // The next apply with another name makes a second group.
    d.ClickButton(CLayerGroupDlg::IDC_ADD_ALL);
    d.SetDlgItemText(CLayerGroupDlg::IDC_NAME, "two");
    // OK applies what is still pending before it closes, so "two" is made without a click on the
    // apply button.
    d.PressOK();
    EXPECT_TRUE(d.IsEnded());
  });
  ASSERT_NE(a->GetParentGroup(), nullptr);
  // One shared parent shows that both selected layers went into the same group.
  EXPECT_EQ(a->GetParentGroup(), c->GetParentGroup());
  EXPECT_EQ(a->GetParentGroup()->GetName(), "one");
  ASSERT_NE(b->GetParentGroup(), nullptr);
  EXPECT_EQ(b->GetParentGroup()->GetName(), "two");
  // Each new group was opened in the layer window.
  ASSERT_EQ(window->expanded.size(), 2u);
  // The entries follow the order of the applies, "one" before "two".
  EXPECT_EQ(window->expanded[0].second, a->GetParentGroup());
  EXPECT_EQ(window->expanded[1].second, b->GetParentGroup());
}

// Every user-layer kind may join a user-layer group, the Shapefile-backed and the imported ones included;
// nothing else in the list is offered.
TEST(LayerGroupDlg, UserGroupsOfferEveryUserLayerKind) {
  struct Case {
    const char* name;
    LayerKind kind;
  };
  const Case offered[] = {
      {"vnt3", LK_VNT_V3},         {"vnt", LK_VNT},         {"gen", LK_GEN},
      {"shp-deg", LK_GEN_SHP_LATLON}, {"shp-xy", LK_GEN_SHP_PLANE}, {"shp-utm", LK_GEN_SHP_UTM},
      {"genex", LK_GENEX},         {"stat", LK_GEN_STAT_SHP},
  };
  DocFixture f;
  std::vector<std::string> expected;
  for (const Case& c : offered) {
    FakeLayer* layer = f.AddUserLayer((std::string("/d/") + c.name).c_str(), c.kind);
    layer->SetName(c.name);
    // Inserting at the front reverses the order of adding: "vnt3", added first, ends up last and
    // "stat" comes first.
    expected.insert(expected.begin(), c.name);  // the topmost first
  }
  // Sits in the same user-layer list but has a kind that cannot be grouped, so it must be missing
  // from the candidates.
  FakeLayer* other = f.AddUserLayer("/d/import", LK_CHOOSE_DXF_IMPORT);
  other->SetName("import");
  RunGroupDialog(f, LK_GROUP_USER, [&](CLayerGroupDlg& d) {
    EXPECT_EQ(Names(d.ListLayers(CLayerGroupDlg::IDC_CANDIDATES)), expected);
  });
}

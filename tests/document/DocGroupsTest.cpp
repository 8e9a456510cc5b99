// Group layers in the lists and drawing orders.
#include <gtest/gtest.h>

#include <vector>

#include "DocFakes.h"

namespace {

// Reduces a layer list or a drawing order to plain layer pointers, so both can be compared with
// one expected vector. An entry that stands for a kind has no layer and comes out as nullptr,
// which keeps its place visible.
template <class List>
std::vector<PuxData*> Layers(const List& list) {
  std::vector<PuxData*> out;
  for (const auto& item : list) {
    // The loop variable is a const reference, so its type has to be decayed before it can match
    // DrawOrderEntry. The choice is made at compile time, since a plain pointer has no GetLayer.
    if constexpr (std::is_same_v<std::decay_t<decltype(item)>, DrawOrderEntry>) {
      out.push_back(item.GetLayer());
    } else {
      out.push_back(item);
    }
  }
  return out;
}

// Copies the members into a vector for comparison. Begin and end come from separate calls, so
// GetMembers must give the same container both times.
std::vector<PuxData*> Members(const PuxData* group) {
  return std::vector<PuxData*>(group->GetMembers().begin(), group->GetMembers().end());
}

}  // namespace

TEST(DocGroups, UserGroupStandsAfterItsMembersInReverseOrder) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  FakeLayer* p = f.AddUserLayer("/d/p.gen");
  FakeLayer* a = f.AddUserLayer("/d/a.gen");
  FakeLayer* b = f.AddUserLayer("/d/b.gen");
  FakeLayer* c = f.AddUserLayer("/d/c.gen");
  FakeLayer* q = f.AddUserLayer("/d/q.gen");

  // A null first argument asks for a new group, which is returned.
  PuxData* g = doc.SetUserLayerGroup(nullptr, "道路"_sj, {a, b, c}, LK_GROUP_USER);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetKind(), LK_GROUP_USER);
  EXPECT_EQ(g->GetName(), "道路"_sj);
  EXPECT_EQ(g->GetPathName(), "道路"_sj) << "a user group keeps its name as its path";
  // The members leave their old places and go to the end in reverse, followed by the group: p a b
  // c q becomes p q c b a g.
  EXPECT_EQ(Layers(doc.UserLayers()), (std::vector<PuxData*>{p, q, c, b, a, g}));
  EXPECT_EQ(Members(g), (std::vector<PuxData*>{c, b, a}));
  for (PuxData* m : {a, b, c}) EXPECT_EQ(m->GetParentGroup(), g);
  EXPECT_EQ(p->GetParentGroup(), nullptr);

  // Refilling returns none; the members that left stay in the list without a group.
  EXPECT_EQ(doc.SetUserLayerGroup(g, "道路2"_sj, {p, a}, LK_GROUP_USER), nullptr);
  // Only the new members move: p and a leave their places, q c b close up, and a p g follows.
  EXPECT_EQ(Layers(doc.UserLayers()), (std::vector<PuxData*>{q, c, b, a, p, g}));
  EXPECT_EQ(Members(g), (std::vector<PuxData*>{a, p}));
  EXPECT_EQ(b->GetParentGroup(), nullptr);
  EXPECT_EQ(c->GetParentGroup(), nullptr);
  EXPECT_EQ(p->GetParentGroup(), g);
  EXPECT_EQ(g->GetName(), "道路2"_sj);

  // An empty member array dissolves and deletes the group.
  EXPECT_EQ(doc.SetUserLayerGroup(g, "x", {}, LK_GROUP_USER), nullptr);
  // The group's own entry is gone, while the former members keep the places they had in it.
  EXPECT_EQ(Layers(doc.UserLayers()), (std::vector<PuxData*>{q, c, b, a, p}));
  for (PuxData* m : {a, b, c, p, q}) EXPECT_EQ(m->GetParentGroup(), nullptr);
  EXPECT_EQ(doc.SetUserLayerGroup(nullptr, "x", {}, LK_GROUP_USER), nullptr) << "nothing made of nothing";
  EXPECT_EQ(doc.UserLayers().size(), 5u);
}

TEST(DocGroups, VectorGroupAndRemovalOfItsMembers) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // Counts destroyed fake layers, which tells a layer merely taken out of the drawing order from
  // one that is closed.
  int deletions = 0;
  auto* s1 = f.Add(std::make_unique<FakeLayer>(0, &deletions), *doc.ShpLayers(16));
  auto* s2 = f.Add(std::make_unique<FakeLayer>(0, &deletions), *doc.ShpLayers(16));
  // The order is filled directly, with the two layers between two kind entries, to show that
  // grouping moves the layers behind both.
  doc.VectorOrder() = {DrawOrderEntry::Kind(13), DrawOrderEntry::Layer(s1), DrawOrderEntry::Layer(s2),
                       DrawOrderEntry::Kind(19)};
  PuxData* g = doc.SetVectorLayerGroup(nullptr, "shapes", {s1, s2}, LK_GROUP_SHP);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->GetName(), "shapes");
  EXPECT_EQ(g->GetPathName(), "") << "vector groups get a name only";
  // The two leading nulls are the entries for kinds 13 and 19, which keep their order; the
  // reversed members and the group come after them.
  EXPECT_EQ(Layers(doc.VectorOrder()), (std::vector<PuxData*>{nullptr, nullptr, s2, s1, g}));
  EXPECT_EQ(doc.VectorOrder().front(), DrawOrderEntry::Kind(13));
  EXPECT_EQ(Layers(doc.VectorGroups()), (std::vector<PuxData*>{g}));

  // A kind entry never touches a group; an entry that is not listed changes nothing.
  doc.RemoveFromVectorDrawOrder(DrawOrderEntry::Kind(13));
  doc.RemoveFromVectorDrawOrder(DrawOrderEntry::Kind(27));
  // Kind 13 has gone and the null left is kind 19; kind 27 was not in the order.
  EXPECT_EQ(Layers(doc.VectorOrder()), (std::vector<PuxData*>{nullptr, s2, s1, g}));
  EXPECT_EQ(Members(g).size(), 2u);

  // One member of two leaves: the group stays in place with one member.
  doc.RemoveFromVectorDrawOrder(DrawOrderEntry::Layer(s1));
  EXPECT_EQ(Layers(doc.VectorOrder()), (std::vector<PuxData*>{nullptr, s2, g}));
  EXPECT_EQ(Members(g), (std::vector<PuxData*>{s2}));
  EXPECT_EQ(s1->GetParentGroup(), nullptr);
  EXPECT_EQ(deletions, 0) << "a layer taken out of the order stays open";

  // The last member leaves: the group leaves the order and the group list and is destroyed.
  const int owned = doc.OwnedLayerCount();
  doc.RemoveFromVectorDrawOrder(DrawOrderEntry::Layer(s2));
  EXPECT_EQ(doc.VectorOrder(), (DrawOrderList{DrawOrderEntry::Kind(19)}));
  EXPECT_TRUE(doc.VectorGroups().empty());
  EXPECT_EQ(doc.OwnedLayerCount(), owned - 1);
  // Leaving the drawing order does not close a layer, so both are still owned by the document.
  // Destroying them also takes them out of the list for kind 16.
  doc.DestroyLayer(s1);
  doc.DestroyLayer(s2);
  EXPECT_TRUE(doc.ShpLayers(16)->empty());
  EXPECT_EQ(deletions, 2);
}

TEST(DocGroups, RasterGroupIsAnImageLayerObject) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  auto* i1 = f.Add(std::make_unique<FakeImage>(MapRect{1, 1, 2, 2}), *doc.ImageLayers(LK_IMG_NRM));
  auto* i2 = f.Add(std::make_unique<FakeImage>(MapRect{2, 2, 3, 3}), *doc.ImageLayers(LK_IMG_NRM));
  doc.RasterOrder() = {DrawOrderEntry::Layer(i1), DrawOrderEntry::Kind(61), DrawOrderEntry::Layer(i2)};
  // The members are passed as i2, i1 and so stand as i1, i2 after the kind entry, by the same
  // reversal as in the other group types.
  PuxData* g = doc.SetRasterLayerGroup(nullptr, "images", {i2, i1}, LK_GROUP_IMGNRM);
  ASSERT_NE(g, nullptr);
  EXPECT_NE(dynamic_cast<Ras*>(g), nullptr);
  EXPECT_TRUE(g->IsVisible()) << "shown by its display record";
  EXPECT_EQ(Layers(doc.RasterOrder()), (std::vector<PuxData*>{nullptr, i1, i2, g}));
  EXPECT_EQ(Layers(doc.RasterGroups()), (std::vector<PuxData*>{g}));
  doc.RemoveFromRasterDrawOrder(DrawOrderEntry::Layer(i1));
  doc.RemoveFromRasterDrawOrder(DrawOrderEntry::Layer(i2));
  EXPECT_EQ(doc.RasterOrder(), (DrawOrderList{DrawOrderEntry::Kind(61)}));
  EXPECT_TRUE(doc.RasterGroups().empty());
  // Refill to nothing deletes a raster group too.
  PuxData* h = doc.SetRasterLayerGroup(nullptr, "again", {i1}, LK_GROUP_IMGNRM);
  EXPECT_EQ(doc.SetRasterLayerGroup(h, "again", {}, LK_GROUP_IMGNRM), nullptr);
  EXPECT_TRUE(doc.RasterGroups().empty());
  EXPECT_EQ(i1->GetParentGroup(), nullptr);
}

TEST(DocGroups, ChangedGroupRepaintsAndOpensItsTreeItem) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  // With no window to refresh, the call must still mark the layer image for redrawing and update
  // the views once.
  doc.OnGroupChanged(nullptr, LK_GROUP_USER);  // without a layer window
  EXPECT_TRUE(doc.m_bLayerImageDirty);
  EXPECT_FALSE(doc.m_bBackgroundImageDirty);
  EXPECT_EQ(f.hooks.updates, 1);

  // The document's window holder takes ownership through reset; the raw pointer is kept only to
  // read the counters and is valid while the holder keeps the window.
  auto* disp = new FakeLayerWindow;
  doc.Windows().layerDisp.reset(disp);
  FakeLayer group;
  // For each group kind: the tree family whose expand method must be called, and whether the
  // background or the layer image is to be redrawn. DXF groups open in the SHP family and IMGMAP
  // groups in the IMGNRM family.
  struct Case {
    int kind;
    int family;
    bool background;
  };
  const Case cases[] = {{LK_GROUP_USER, LK_GROUP_USER, false},
                        {LK_GROUP_SHP, LK_GROUP_SHP, false},
                        {LK_GROUP_DXF, LK_GROUP_SHP, false},
                        {LK_GROUP_IMGNRM, LK_GROUP_IMGNRM, true},
                        {LK_GROUP_IMGMAP, LK_GROUP_IMGNRM, true}};
  for (const Case& c : cases) {
    // Both flags are cleared for every case, since one left set by the case before would hide a
    // wrong choice.
    doc.m_bLayerImageDirty = doc.m_bBackgroundImageDirty = false;
    disp->expanded.clear();
    // This counter runs on through all cases, so each compares it with its value just before the
    // call.
    const int refreshes = disp->refreshes;
    doc.OnGroupChanged(&group, c.kind);
    EXPECT_EQ(doc.m_bBackgroundImageDirty, c.background) << c.kind;
    EXPECT_EQ(doc.m_bLayerImageDirty, !c.background) << c.kind;
    EXPECT_EQ(disp->refreshes, refreshes + 1) << c.kind;
    ASSERT_EQ(disp->expanded.size(), 1u) << c.kind;
    EXPECT_EQ(disp->expanded[0].first, c.family) << c.kind;
    EXPECT_EQ(disp->expanded[0].second, &group);
  }
  disp->expanded.clear();
  // With a window but no group, there is no tree item to open.
  doc.OnGroupChanged(nullptr, LK_GROUP_SHP);
  EXPECT_TRUE(disp->expanded.empty());
}

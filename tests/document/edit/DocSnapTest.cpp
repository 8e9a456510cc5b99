// The snap search over the user layers and the vector backgrounds: which layers take part, which candidate
// wins, and the keys that suspend parts of it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/BackgroundDisplayFlags.h"
#include "document/DocFakes.h"
#include "TestSupport.h"
#include "formats/shapefile/Bkl.h"
#include "platform/windows/KeyState.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

using vntest::HeldKey;

namespace {

// A layer whose snaps answer with set candidates (none while `distSq` < 0), counting the calls.
struct SnapAnswer {
  MapPoint at{};
  // Zero is a real hit, exactly on the cursor, so "no candidate" needs a negative value; a
  // default-constructed answer therefore reports nothing.
  double distSq = -1.0;
};

// Base is the layer class being stood in for, so a test can still set that class's own data, such
// as the line style of Bkl. The overrides ignore the cursor and the exclusion arguments: an answer
// depends solely on what the test stored.
template <class Base>
class SnapStubLayer : public Base {
 public:
  int SnapToVertex(const MapPoint&, MapPoint& out, double& d, int, int) override { return Answer(vertex, out, d); }
  int SnapToSegment(const MapPoint&, MapPoint& out, double& d) override { return Answer(segment, out, d); }
  int SnapToPoint(const MapPoint&, MapPoint& out, double& d) override { return Answer(point, out, d); }
  bool IsVisible() const override { return visible; }

  SnapAnswer vertex, segment, point;
  bool visible = true;
  int calls = 0;

 private:
  // Counts the call before looking at the answer, so a miss counts too and `calls == 0` proves
  // that the search never asked this layer. On a miss, out and d are left untouched.
  int Answer(const SnapAnswer& a, MapPoint& out, double& d) {
    ++calls;
    if (a.distSq < 0) return -1;
    out = a.at;
    d = a.distSq;
    return 1;
  }
};

// A user layer at one pixel per map unit: the vertex square reaches 6 map units each way, the segment
// square 4.
Gen* AddSnapUserLayer(DocFixture& f, int geom, const std::vector<std::vector<MapPoint>>& shapes, int flags = 3) {
  auto g = std::make_unique<Gen>();
  g->SetGeomType(geom);
  g->SetKind(LK_GEN);
  // The number comes from the current layer count plus one, so two layers in one fixture get
  // different paths: snap1.gen, then snap2.gen.
  g->SetPathName(("/data/snap" + std::to_string(f.doc.UserLayers().size() + 1) + ".gen").c_str());
  // The drawer keeps a raw pointer to the layer that owns it. Moving the unique_ptr into the
  // document later does not change the object's address, so that pointer stays valid.
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  g->SetScaleOffsets(1.0, 1.0, 0.0, 1000.0);
  g->SetSnapFlags(flags);
  // Ids run from 1 in every layer, which leaves 0 free to mean "no line excluded" in Snap.
  int id = 0;
  for (const auto& s : shapes) {
    ++id;
    if (geom == GEOM_POINT) {
      gentest::AddPoint(*g, s[0].x, s[0].y, id);
    } else if (geom == GEOM_TEXT) {
      GENTXT* t = g->Texts().Append();
      t->x = s[0].x;
      t->y = s[0].y;
    } else {
      gentest::AddLine(*g, s, id);
    }
  }
  g->AppendAttributeRecords(static_cast<int>(shapes.size()));
  g->UpdateExtent();
  // The document owns the layer from here on; the returned pointer is for access and must not
  // outlive the fixture.
  return static_cast<Gen*>(f.doc.AddLayer(std::move(g), f.doc.UserLayers()));
}

template <class Base>
SnapStubLayer<Base>* AddStubBackground(DocFixture& f, LayerKind kind, int geom, int flags, LayerList& list) {
  auto layer = std::make_unique<SnapStubLayer<Base>>();
  layer->SetKind(kind);
  layer->SetGeomType(geom);
  layer->SetSnapFlags(flags);
  auto* added = static_cast<SnapStubLayer<Base>*>(f.doc.AddLayer(std::move(layer), list));
  // Gives the layer its own entry in the draw order, unlike the shared sets, which are entered by
  // kind. A layer pushed later lies above the earlier ones, and that decides ties.
  f.doc.VectorOrder().push_back(DrawOrderEntry::Layer(added));
  return added;
}

struct SnapResult {
  int kind;
  MapPoint at;
};

// SnapPoint writes the snapped position into its argument, so p is taken by value and returned
// with the kind: 0 for nothing, 1 for a vertex, 2 for a segment point. The call sits in its own
// statement so that p is copied into the result after it has been changed.
SnapResult Snap(DocFixture& f, MapPoint p, int excludedLine = 0, int excludedVertex = 0) {
  const int kind = f.doc.SnapPoint(p, excludedLine, excludedVertex);
  return {kind, p};
}

TEST(DocSnap, UserLayerCandidates) {
  // One line from (0,0) to (40,0) with a vertex at (20,0); the cursor near it.
  const std::vector<MapPoint> line = {{0, 0}, {20, 0}, {40, 0}};
  // Flag 1 turns on vertices, 2 segments, 3 both. From (15.5, 0.5) the vertex at (20, 0) is 4.5
  // across and 0.5 down, inside its square of 6, so it wins over the segment point just 0.5 away.
  // From (10, 1) the vertices are 10 across, so the segment point (10, 0) is taken.
  struct Case {
    const char* what;
    MapPoint cursor;
    int flags;
    int expectedKind;
    MapPoint expectedAt;
  } cases[] = {
      {"a vertex in its square beats a nearer segment point", {15.5, 0.5}, 3, 1, {20, 0}},
      {"no vertex in the square: the segment point", {10, 1}, 3, 2, {10, 0}},
      {"segment snap off", {10, 1}, 1, 0, {10, 1}},
      {"vertex snap off: the segment point though a vertex is near", {19, 1}, 2, 2, {19, 0}},
      {"flags 0: unchanged on a vertex", {20, 0}, 0, 0, {20, 0}},
      {"nothing in reach", {50, 50}, 3, 0, {50, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocFixture f;
    AddSnapUserLayer(f, GEOM_LINE, {line}, c.flags);
    const SnapResult r = Snap(f, c.cursor);
    EXPECT_EQ(r.kind, c.expectedKind);
    // For kind 0 the expected position is the cursor itself, so a miss must also leave the point
    // unmoved.
    EXPECT_DOUBLE_EQ(r.at.x, c.expectedAt.x);
    EXPECT_DOUBLE_EQ(r.at.y, c.expectedAt.y);
  }
}

// The cursors would snap without a key: (10, 1) to the segment, (19, 1) and (20, 0) to the vertex.
// A result of 0 is therefore due to the key.
TEST(DocSnap, KeysSuspendParts) {
  struct Case {
    const char* what;
    int key;
    MapPoint cursor;
    int expectedKind;
  } cases[] = {
      {"Tab: no segment", vn::VK_TAB, {10, 1}, 0},
      {"Tab: vertices still", vn::VK_TAB, {19, 1}, 1},
      {"無変換: nothing in user layers", vn::VK_NONCONVERT, {20, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocFixture f;
    AddSnapUserLayer(f, GEOM_LINE, {{{0, 0}, {20, 0}, {40, 0}}});
    HeldKey held(c.key);
    EXPECT_EQ(Snap(f, c.cursor).kind, c.expectedKind);
  }
}

TEST(DocSnap, TiesAndLayerOrder) {
  DocFixture f;
  Gen* older = AddSnapUserLayer(f, GEOM_POINT, {{{1, 0}}});
  Gen* newer = AddSnapUserLayer(f, GEOM_POINT, {{{-1, 0}}});
  (void)older;
  (void)newer;
  auto* bg = AddStubBackground<PuxData>(f, LK_SHP_LATLON, GEOM_LINE, 1, *f.doc.ShpLayers(LK_SHP_LATLON));
  // The search compares the distance the stub reports, so it is set by hand to fit the position:
  // (0, 1) is at squared distance 1 from the origin.
  bg->vertex = {{0, 1}, 1.0};
  // All three at squared distance 1: the newest user layer keeps it.
  SnapResult r = Snap(f, {0, 0});
  EXPECT_EQ(r.kind, 1);
  EXPECT_DOUBLE_EQ(r.at.x, -1.0);
  // A strictly nearer background vertex replaces it.
  bg->vertex = {{0, 0.5}, 0.25};
  r = Snap(f, {0, 0});
  EXPECT_DOUBLE_EQ(r.at.y, 0.5);
}

TEST(DocSnap, TopMostBackgroundWinsATie) {
  DocFixture f;
  auto* lower = AddStubBackground<PuxData>(f, LK_SHP_LATLON, GEOM_LINE, 1, *f.doc.ShpLayers(LK_SHP_LATLON));
  auto* upper = AddStubBackground<PuxData>(f, LK_SHP_LATLON, GEOM_LINE, 1, *f.doc.ShpLayers(LK_SHP_LATLON));
  // Both report 1.0 although (2, 0) is really farther away. The positions just tell the two layers
  // apart, and the reported distances make the tie.
  lower->vertex = {{1, 0}, 1.0};
  upper->vertex = {{2, 0}, 1.0};
  EXPECT_DOUBLE_EQ(Snap(f, {0, 0}).at.x, 2.0);
}

TEST(DocSnap, AnnotationAndHiddenLayersNeverSnap) {
  DocFixture f;
  AddSnapUserLayer(f, GEOM_TEXT, {{{0, 0}}});
  EXPECT_EQ(Snap(f, {0, 0}).kind, 0);
  auto* hidden = AddStubBackground<PuxData>(f, LK_SHP_LATLON, GEOM_LINE, 1, *f.doc.ShpLayers(LK_SHP_LATLON));
  // At distance 0 this vertex would win if the layer took part. The call count below shows that a
  // hidden layer is passed over before it is asked, not asked and then ignored.
  hidden->vertex = {{0, 0}, 0.0};
  hidden->visible = false;
  EXPECT_EQ(Snap(f, {0, 0}).kind, 0);
  EXPECT_EQ(hidden->calls, 0);
}

TEST(DocSnap, EditLayerVertexBeingDraggedIsSkippedButOthersAreNot) {
  DocFixture f;
  Gen* other = AddSnapUserLayer(f, GEOM_LINE, {{{0, 0}, {10, 0}}}, 1);
  Gen* edit = AddSnapUserLayer(f, GEOM_LINE, {{{0, 0}, {-10, 0}}}, 1);
  f.doc.SetEditLayer(edit);
  // Vertex 0 of line 1 of the edit layer is dragged: the same position in the other layer is the target.
  SnapResult r = Snap(f, {0.5, 0.5}, 1, 0);
  EXPECT_EQ(r.kind, 1);
  EXPECT_DOUBLE_EQ(r.at.x, 0.0);
  // Without the other layer's vertex the dragged one is not found.
  other->SetSnapFlags(0);
  EXPECT_EQ(Snap(f, {0.5, 0.5}, 1, 0).kind, 0);
  EXPECT_EQ(Snap(f, {0.5, 0.5}).kind, 1);
}

TEST(DocSnap, BackgroundLinesFollowTheirScaleRange) {
  struct Case {
    const char* what;
    int scaleLimit;
    double viewScale;
    bool snaps;
  } cases[] = {
      {"no limit", 0, 500000.0, true},
      {"inside the range", 1, 20000.0, true},
      {"coarser than the range", 1, 500000.0, false},
      {"finer than the range", 1, 500.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocFixture f;
    f.hooks.scale = c.viewScale;
    auto* lines = AddStubBackground<Bkl>(f, LK_BKL, GEOM_LINE, 1, f.doc.BklLayers());
    BklLineStyle style;
    // The range 1000 to 100000 is set in all cases but counts only when the limit is 1: a view
    // scale of 500000 snaps with limit 0 and is refused with limit 1.
    style.scaleLimit = c.scaleLimit;
    style.minScaleDenom = 1000.0;
    style.maxScaleDenom = 100000.0;
    lines->SetLineStyle(style);
    lines->vertex = {{0, 0}, 0.0};
    EXPECT_EQ(Snap(f, {0, 0}).kind, c.snaps ? 1 : 0);
  }
}

TEST(DocSnap, SharedSetsFollowOnlyTheirOwnFlags) {
  struct Case {
    const char* what;
    LayerKind kind;
    int setFlags;
    bool inOrder;
    bool nonConvert;
    int expectedKind;
  } cases[] = {
      {"Digital Map set with vertex snap", LK_KKD, 1, true, false, 1},
      {"SAL set with vertex snap, 無変換 held", LK_SAL, 1, true, true, 1},
      {"Digital Map set, flags 0", LK_KKD, 0, true, false, 0},
      {"SAL set not in use", LK_SAL, 1, false, false, 0},
      {"segment snap only", LK_KKD, 2, true, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DocFixture f;
    LayerList& list = c.kind == LK_SAL ? f.doc.SalLayers() : f.doc.KkdLayers();
    auto stub = std::make_unique<SnapStubLayer<PuxData>>();
    stub->SetKind(c.kind);
    stub->SetGeomType(GEOM_LINE);
    // The two answers have different kinds, so the result shows which part of the set's flags was
    // used: 1 gives the vertex, 2 the segment point. The stub gets no flags of its own.
    stub->vertex = {{1, 1}, 2.0};
    stub->segment = {{0, 1}, 1.0};
    auto* line = static_cast<SnapStubLayer<PuxData>*>(f.doc.AddLayer(std::move(stub), list));
    auto area = std::make_unique<SnapStubLayer<PuxData>>();
    area->SetKind(c.kind);
    area->SetGeomType(GEOM_POLYGON);
    // At distance 0 this would beat the line layer's answers if polygon layers were asked.
    area->vertex = {{0, 0}, 0.0};
    auto* polygonLayer = static_cast<SnapStubLayer<PuxData>*>(f.doc.AddLayer(std::move(area), list));
    // One entry by kind stands for the whole set; without it the set is not in use, whatever its
    // flags are.
    if (c.inOrder) f.doc.VectorOrder().push_back(DrawOrderEntry::Kind(c.kind));
    f.doc.SetSharedSetSnapFlags(c.kind, c.setFlags);
    // Declared outside the condition so that the key is still held when the search runs. Unlike
    // user layers and single background layers, the set goes on snapping with it.
    std::unique_ptr<HeldKey> held;
    if (c.nonConvert) held = std::make_unique<HeldKey>(vn::VK_NONCONVERT);
    EXPECT_EQ(Snap(f, {0, 0}).kind, c.expectedKind);
    // The flags reach the layer during the search, so this holds only for a set that is in the
    // order and has flags.
    if (c.inOrder && c.setFlags) {
      EXPECT_EQ(line->GetSnapFlags(), c.setFlags) << "the set's flags are given on";
    }
    EXPECT_EQ(polygonLayer->calls, 0) << "only line layers of the set snap";
  }
}

// The shared sets' flags have one place, the background display record: what the snap-layer window stores
// there is what the snap search uses, and reopening a work file (whose record does not carry them) leaves
// them as they were.
TEST(DocSnap, SharedSetFlagsLiveInTheDisplayRecordAndSurviveAWorkFile) {
  vntest::TempDir dir;
  const std::string work = dir.Path() + "snap.wrk";
  DocFixture f;
  BackgroundDisplayFlags flags = f.doc.DisplayFlags();
  flags.SetSnapModeKkd(3);
  flags.SetSnapModeSal(1);
  f.doc.SetInfoModeSettings(flags, false);
  EXPECT_EQ(f.doc.GetSharedSetSnapFlags(LK_KKD), 3);
  EXPECT_EQ(f.doc.GetSharedSetSnapFlags(LK_SAL), 1);
  // The other direction: stored through the setter, then read from the display record.
  f.doc.SetSharedSetSnapFlags(LK_SAL, 2);
  EXPECT_EQ(f.doc.DisplayFlags().GetSnapModeSal(), 2);
  ASSERT_EQ(f.doc.WriteWorkFile(work), FR_SUCCESS);
  ASSERT_EQ(f.doc.ReadWorkFile(work), FR_SUCCESS);
  EXPECT_EQ(f.doc.DisplayFlags().GetSnapModeKkd(), 3) << "what the snap-layer window shows";
  EXPECT_EQ(f.doc.GetSharedSetSnapFlags(LK_KKD), 3);
  EXPECT_EQ(f.doc.GetSharedSetSnapFlags(LK_SAL), 2);
  auto stub = std::make_unique<SnapStubLayer<PuxData>>();
  stub->SetKind(LK_KKD);
  stub->SetGeomType(GEOM_LINE);
  // There is no vertex answer, so with flags 3 the vertex part finds nothing and the segment point
  // gives kind 2.
  stub->segment = {{0, 1}, 1.0};
  f.doc.AddLayer(std::move(stub), f.doc.KkdLayers());
  f.doc.VectorOrder().push_back(DrawOrderEntry::Kind(LK_KKD));
  EXPECT_EQ(Snap(f, {0, 0}).kind, 2) << "the reopened flags snap";
}

TEST(DocSnap, NonConvertKeySuspendsBackgroundLayers) {
  DocFixture f;
  auto* bg = AddStubBackground<PuxData>(f, LK_SHP_LATLON, GEOM_LINE, 1, *f.doc.ShpLayers(LK_SHP_LATLON));
  bg->vertex = {{0, 0}, 0.0};
  // Shows first that the layer snaps without the key; the key is held from the next line to the
  // end of the test.
  EXPECT_EQ(Snap(f, {1, 1}).kind, 1);
  HeldKey held(vn::VK_NONCONVERT);
  EXPECT_EQ(Snap(f, {1, 1}).kind, 0);
}

}  // namespace

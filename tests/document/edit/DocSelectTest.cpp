// Picking features with the mouse: the nearest features over the user layers, the select tool's click,
// rectangle and lasso by command mode and target, the not-found reports, and the standard and rectangle
// tools' dispatch.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "TestSupport.h"
#include "document/windows/CalloutWindow.h"
#include "view/track/EditCommandMode.h"
#include "platform/windows/CommandRouter.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"
#include "view/PuxDraw.h"

using vntest::Sj;

namespace {

// What a layer of a test holds: points (one point a shape), lines, polygons (closed rings) or annotation
// anchors (one point a shape).
struct LayerShapes {
  int geom;
  std::vector<std::vector<MapPoint>> shapes;
};

// A user layer at one pixel per map unit: the pick square reaches 8 map units each way.
template <class T = Gen>
T* AddSelectLayer(DocFixture& f, const LayerShapes& wanted) {
  auto g = std::make_unique<T>();
  g->SetGeomType(wanted.geom);
  g->SetKind(LK_GEN);
  // Numbered from the count of layers already there, so the first becomes layer1.gen and the names
  // in one document differ.
  g->SetPathName(("/data/layer" + std::to_string(f.doc.UserLayers().size() + 1) + ".gen").c_str());
  g->SetDrawer(std::make_unique<PuxDraw>(nullptr, g.get()));
  g->SetScaleOffsets(1.0, 1.0, 0.0, 1000.0);
  // Shapes get ids from 1 in the order of the list, which is why tests can name a feature by its
  // place in the braces.
  int id = 0;
  for (const std::vector<MapPoint>& s : wanted.shapes) {
    ++id;
    if (wanted.geom == GEOM_POINT) {
      gentest::AddPoint(*g, s[0].x, s[0].y, id);
    } else if (wanted.geom == GEOM_TEXT) {
      GENTXT* t = g->Texts().Append();
      t->x = s[0].x;
      t->y = s[0].y;
    } else if (wanted.geom == GEOM_LINE) {
      gentest::AddLine(*g, s, id);
    } else {
      gentest::AddPolygon(*g, {s}, id);
    }
  }
  // One attribute record per shape, then nodes and extent, all before the document takes the layer
  // over.
  g->AppendAttributeRecords(static_cast<int>(wanted.shapes.size()));
  g->BuildNodes();
  g->UpdateExtent();
  // Ownership passes to the document, so g is empty from here on. The returned pointer is cast
  // back to T so that a test can reach members of its own layer class.
  auto* layer = static_cast<T*>(f.doc.AddLayer(std::move(g), f.doc.UserLayers()));
  // The layer added last is therefore the edit layer, which the tests rely on when they add an
  // "edit" layer after the others.
  f.doc.SetEditLayer(layer);
  return layer;
}

std::vector<MapPoint> Square(double x0, double y0, double x1, double y1) {
  // Five points, with the first repeated at the end, because polygon rings and lassos are given
  // closed.
  return {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
}

// One count per layer in the order of UserLayers(), oldest first, to be compared with a list in a
// single check.
std::vector<int> SelectedCounts(CPuxDoc& doc) {
  std::vector<int> counts;
  for (PuxData* layer : doc.UserLayers()) counts.push_back(layer->CountSelected());
  return counts;
}

const char* const kNotFoundAllLayers =
    "データが見つかりません。\n図形の中心付近をクリックするか、ドラッグして囲んで下さい。";

// A callout over a map rectangle, shown or hidden.
FakeCallout* Callout(PuxData* layer, int id, const MapRect& r, bool shown) {
  // Returned as a plain pointer for the caller to put straight into the document's callout list.
  auto* c = new FakeCallout(layer, id);
  c->mapRect = r;
  c->shown = shown;
  return c;
}

// A point layer whose attribute forms are closed with OK.
class FormLayer : public Gen {
 public:
  // Stands in for the form: it notes the id and reports OK, so no dialog opens and the order of
  // the forms can be checked.
  bool EditPointAttributes(int id) override {
    forms.push_back(id);
    return true;
  }
  std::vector<int> forms;
};

}  // namespace

TEST(DocSelect, ClickOverEveryLayerSelectsTheNearestOfTheFirstKindFound) {
  // Distances are compared squared, with 1e-12 as the limit for equal: 9 - 1e-13 still ties with
  // 9, while 9 - 1e-9 counts as nearer. The root turns the wanted square into an x coordinate.
  const double tie = std::sqrt(9.0 - 1e-13);    // squared distance 1e-13 below 9: equal
  const double nearer = std::sqrt(9.0 - 1e-9);  // 1e-9 below: nearer
  struct Case {
    const char* name;
    std::vector<LayerShapes> layers;  // oldest first
    std::vector<int> selected;      // per layer
    bool notFound = false;
  };
  const std::vector<Case> cases = {
      {"equal distances in two layers", {{GEOM_POINT, {{{3, 0}}}}, {GEOM_POINT, {{{0, 3}}}}}, {1, 1}},
      {"distances within 1e-12", {{GEOM_POINT, {{{3, 0}}}}, {GEOM_POINT, {{{tie, 0}}}}}, {1, 1}},
      {"1e-9 nearer wins, found after",
       {{GEOM_POINT, {{{3, 0}}}}, {GEOM_POINT, {{{nearer, 0}}}}, {GEOM_POINT, {{{0, 3}}}}},
       {0, 1, 0}},
      {"1e-9 nearer wins, found first",
       {{GEOM_POINT, {{{3, 0}}}}, {GEOM_POINT, {{{0, 3}}}}, {GEOM_POINT, {{{nearer, 0}}}}},
       {0, 0, 1}},
      {"two ties in one layer", {{GEOM_POINT, {{{3, 0}}, {{-3, 0}}, {{5, 0}}}}}, {2}},
      {"a point before a nearer line", {{GEOM_LINE, {{{-10, 1}, {10, 1}}}}, {GEOM_POINT, {{{5, 0}}}}}, {0, 1}},
      {"an annotation before a line", {{GEOM_LINE, {{{-10, 1}, {10, 1}}}}, {GEOM_TEXT, {{{4, 0}}}}}, {0, 1}},
      {"a point before an annotation", {{GEOM_TEXT, {{{1, 0}}}}, {GEOM_POINT, {{{6, 0}}}}}, {0, 1}},
      {"a line before a polygon", {{GEOM_POLYGON, {Square(-5, -5, 5, 5)}}, {GEOM_LINE, {{{-10, 2}, {10, 2}}}}}, {0, 1}},
      {"overlapping polygons in two layers",
       {{GEOM_POLYGON, {Square(-5, -5, 5, 5)}}, {GEOM_POLYGON, {Square(-4, -4, 6, 6)}}},
       {1, 1}},
      {"overlapping polygons in one layer", {{GEOM_POLYGON, {Square(-5, -5, 5, 5), Square(-4, -4, 6, 6)}}}, {2}},
      {"nothing in the pick square", {{GEOM_POINT, {{{9, 0}}}}, {GEOM_LINE, {{{-10, 20}, {10, 20}}}}}, {0, 0}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    DocFixture f;
    for (const LayerShapes& layer : c.layers) AddSelectLayer(f, layer);
    f.hooks.commandMode = CM_SELECT;
    // 1 makes the click look at the layers together; 0 would keep it to the edit layer.
    f.hooks.selectionTarget = 1;
    f.doc.SelectAt(0, MapPoint{0, 0});
    EXPECT_EQ(SelectedCounts(f.doc), c.selected);
    if (c.notFound) {
      EXPECT_EQ(boxes.OnlyText(), Sj(kNotFoundAllLayers));
      EXPECT_EQ(f.hooks.activations, 1);
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
  }
}

TEST(DocSelect, NearestFeaturesComeOneRecordALayerNewestFirst) {
  DocFixture f;
  // Nearest distance 2, at point 2. The layers after it have 5, then 2 twice, then a line, then a
  // hidden point at 1 that would win if hidden layers were searched.
  Gen* a = AddSelectLayer(f, {GEOM_POINT, {{{3, 0}}, {{0, 2}}}});
  AddSelectLayer(f, {GEOM_POINT, {{{5, 0}}}});
  Gen* b = AddSelectLayer(f, {GEOM_POINT, {{{0, -2}}, {{-2, 0}}}});
  AddSelectLayer(f, {GEOM_LINE, {{{0, 1}, {1, 1}}}});
  Gen* hidden = AddSelectLayer(f, {GEOM_POINT, {{{0, 1}}}});
  // The settings are read, changed in one flag and written back, which leaves the layer's other
  // display settings as they were.
  VectorDispInfo off = hidden->GetDisplaySettings();
  off.elementFlags[VDI_LAYER] = 0;
  hidden->SetDisplaySettings(off);

  std::vector<CPuxDoc::NearestFeatures> found;
  EXPECT_EQ(f.doc.FindNearestFeatures(GEOM_POINT, MapPoint{0, 0}, found), 2);
  ASSERT_EQ(found.size(), 2u) << "the farther layer dropped, the hidden one not asked";
  // Newest first, so b comes ahead of a. Both its points are 2 away and share one record; a brings
  // only point 2, since its point 1 is 3 away.
  EXPECT_EQ(found[0].layer, b);
  EXPECT_EQ(found[0].ids, (std::vector<int>{1, 2}));
  EXPECT_EQ(found[1].layer, a);
  EXPECT_EQ(found[1].ids, (std::vector<int>{2}));

  EXPECT_EQ(f.doc.FindNearestFeatures(GEOM_POINT, MapPoint{100, 100}, found), 0);
  EXPECT_EQ(found.size(), 2u) << "appends, keeps what was there";
}

TEST(DocSelect, NotFoundTextsFollowTheTarget) {
  const std::string hint0 = Sj("データが見つかりません。\n図形の中心付近をクリックして下さい。");
  const std::string hint1 = Sj(kNotFoundAllLayers);
  // Adds the advice to check the chosen layer, which makes sense only when the search was limited
  // to the edit layer and there is another layer to choose.
  const std::string hint2 = hint1 + Sj("\nあるいは選択対象のレイヤが正しく選ばれているか確認して下さい。");
  struct Case {
    const char* name;
    int layers;
    int target;
    // Commands that return a result check for false inside their own row, so the loop needs to
    // look only at the text.
    std::function<void(CPuxDoc&)> act;
    std::string text;
  };
  // Well away from the single point at the origin that each layer holds; the rectangles and the
  // area used below do not reach it either.
  const MapPoint far{50, 50};
  const std::vector<Case> cases = {
      {"click, edit layer, one layer", 1, 0, [&](CPuxDoc& d) { d.SelectAt(0, far); }, hint1},
      {"click, edit layer, two layers", 2, 0, [&](CPuxDoc& d) { d.SelectAt(0, far); }, hint2},
      {"rectangle, every layer", 2, 1,
       [&](CPuxDoc& d) {
         d.SelectInRect(0, far, MapPoint{60, 60});
       },
       hint1},
      {"rectangle, edit layer, two layers", 2, 0,
       [&](CPuxDoc& d) {
         d.SelectInRect(0, far, MapPoint{60, 60});
       },
       hint2},
      {"area, every layer", 2, 1, [&](CPuxDoc& d) { d.SelectInPolygon(0, Square(40, 40, 60, 60)); }, hint1},
      {"attribute click, edit layer", 1, 0, [&](CPuxDoc& d) { EXPECT_FALSE(d.EditAttributesAt(far)); }, hint0},
      {"attribute click, every layer", 2, 1, [&](CPuxDoc& d) { EXPECT_FALSE(d.EditAttributesAt(far)); }, hint0},
      {"link files", 1, 0, [&](CPuxDoc& d) { EXPECT_FALSE(d.OpenLinkFilesAt(far)); }, hint0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::ScopedMessageBoxes boxes;
    DocFixture f;
    for (int i = 0; i < c.layers; ++i) AddSelectLayer(f, {GEOM_POINT, {{{0, 0}}}});
    f.hooks.commandMode = CM_SELECT;
    f.hooks.selectionTarget = c.target;
    c.act(f.doc);
    EXPECT_EQ(boxes.OnlyText(), c.text);
  }
}

TEST(DocSelect, CtrlAndTheMultipleModeAddToTheEditLayersSelection) {
  vntest::ScopedMessageBoxes boxes;
  DocFixture f;
  Gen* other = AddSelectLayer(f, {GEOM_POINT, {{{100, 0}}}});
  // Selected by hand first, so that the click on the edit layer has something to clear elsewhere.
  other->SelectFeature(GEOM_POINT, 1);
  Gen* edit = AddSelectLayer(f, {GEOM_POINT, {{{0, 0}}, {{20, 0}}, {{40, 0}}}});
  f.hooks.commandMode = CM_SELECT;
  f.doc.SelectAt(0, MapPoint{0, 0});
  EXPECT_EQ(edit->CountSelected(), 1);
  EXPECT_EQ(other->CountSelected(), 0) << "every other layer is deselected";
  // With Ctrl the second point joins the first, which gives 2; the click after it, without Ctrl,
  // starts again with 1.
  f.doc.SelectAt(MKF_CONTROL, MapPoint{20, 0});
  EXPECT_EQ(edit->CountSelected(), 2);
  f.doc.SelectAt(0, MapPoint{40, 0});
  EXPECT_EQ(edit->CountSelected(), 1);
  // Any other mode picks the single nearest of the edit layer, silently.
  f.hooks.commandMode = CM_JOIN_LINES;
  // The nearest point, at 40, is 30 units away. The miss clears the earlier selection but shows no
  // message, unlike the same miss in CM_SELECT.
  f.doc.SelectAt(0, MapPoint{70, 0});
  EXPECT_EQ(edit->CountSelected(), 0);
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(DocSelect, RectangleInTheMultipleModeSelectsOnlyInTheEditLayer) {
  vntest::ScopedMessageBoxes boxes;
  DocFixture f;
  Gen* older = AddSelectLayer(f, {GEOM_POINT, {{{1, 1}}}});
  Gen* edit = AddSelectLayer(f, {GEOM_POINT, {{{2, 2}}, {{30, 30}}}});
  f.hooks.commandMode = CM_SELECT_MULTI;
  // The target asks for every layer, but the multiple mode overrides it and stays with the edit
  // layer.
  f.hooks.selectionTarget = 1;
  // The corners come in reverse, as from a drag to the lower left, and must still enclose the
  // point at (2, 2).
  f.doc.SelectInRect(0, MapPoint{5, 5}, MapPoint{0, 0});
  EXPECT_EQ(edit->CountSelected(), 1);
  EXPECT_EQ(older->CountSelected(), 0);
  f.doc.SelectInRect(0, MapPoint{50, 50}, MapPoint{60, 60});
  EXPECT_EQ(edit->CountSelected(), 0);
  EXPECT_TRUE(boxes.Boxes().empty()) << "no report in this mode";

  // Mode 1 over every layer selects in each.
  f.hooks.commandMode = CM_SELECT;
  f.doc.SelectInRect(0, MapPoint{0, 0}, MapPoint{5, 5});
  // The same target now counts: (1, 1) in the older layer and (2, 2) in the edit layer are each
  // taken, while (30, 30) is outside.
  EXPECT_EQ(SelectedCounts(f.doc), (std::vector<int>{1, 1}));
}

TEST(DocSelect, LassoSelectsThroughCallouts) {
  DocFixture f;
  Gen* layer = AddSelectLayer(f, {GEOM_POINT, {{{0, 0}}, {{100, 0}}, {{200, 0}}, {{300, 0}}}});
  // The features lie 100 apart, so feature 2 can be found only through its callouts and not
  // through its own place.
  const std::vector<MapPoint> lasso = Square(0, 0, 10, 10);
  auto& callouts = f.doc.Windows().callouts;
  // Feature 1: a callout straddling the lasso's edge with no corner inside it; feature 2: two callouts
  // inside; feature 3: a hidden callout inside; feature 4: a callout far away.
  callouts.emplace_back(Callout(layer, 1, MapRect{-2, 4, 12, 6}, true));
  callouts.emplace_back(Callout(layer, 2, MapRect{2, 2, 3, 3}, true));
  callouts.emplace_back(Callout(layer, 2, MapRect{5, 5, 6, 6}, true));
  callouts.emplace_back(Callout(layer, 3, MapRect{7, 7, 8, 8}, false));
  callouts.emplace_back(Callout(layer, 4, MapRect{50, 50, 60, 60}, true));
  // Selected beforehand and outside the lasso, so it has to drop out of the selection without Ctrl
  // and stay in with it.
  layer->SelectFeature(GEOM_POINT, 4);
  f.doc.SelectByCalloutsInPolygon(0, lasso);
  EXPECT_EQ(f.hooks.overlayUpdates, 1);
  std::vector<int> ids;
  layer->GetSelectedIds(ids);
  // Feature 2 is listed once although two of its callouts lie inside.
  EXPECT_EQ(ids, (std::vector<int>{1, 2}));
  layer->SelectFeature(GEOM_POINT, 4);
  f.doc.SelectByCalloutsInPolygon(MKF_CONTROL, lasso);
  layer->GetSelectedIds(ids);
  EXPECT_EQ(ids, (std::vector<int>{1, 2, 4})) << "Ctrl keeps the selection";
  f.doc.CloseAllCallouts();
}

TEST(DocSelect, AttributeClickOpensAFormPerFeatureAndCountsEachOk) {
  vntest::ScopedMessageBoxes boxes;
  DocFixture f;
  // Points 1 to 3 tie at distance 3. Point 4, at 7, is within the pick square but farther away, so
  // it must get no form.
  auto* layer = AddSelectLayer<FormLayer>(f, {GEOM_POINT, {{{3, 0}}, {{0, 3}}, {{-3, 0}}, {{7, 0}}}});
  f.hooks.commandMode = CM_EDIT_ATTRIBUTES;
  f.doc.OnStandardToolClick(MapPoint{0, 0});
  EXPECT_EQ(layer->forms, (std::vector<int>{1, 2, 3}));
  // The count goes up by one for each form closed with OK, not by one for the click.
  EXPECT_EQ(layer->GetModifiedCount(), 3);
  EXPECT_EQ(f.hooks.layerRects.size(), 3u);
  EXPECT_EQ(f.hooks.title.rfind("* ", 0), 0u);
  // A hidden edit layer answers false without a word.
  VectorDispInfo off = layer->GetDisplaySettings();
  off.elementFlags[VDI_LAYER] = 0;
  layer->SetDisplaySettings(off);
  EXPECT_FALSE(f.doc.EditAttributesAt(MapPoint{0, 0}));
  EXPECT_TRUE(boxes.Boxes().empty());
}

TEST(DocSelect, ToolClicksAndRectanglesGoWhereTheModeSays) {
  struct Case {
    int mode;
    std::vector<std::string> opened;
  };
  // The web map modes are tried at both ends of their range. The select mode and 63 belong to no
  // window of this tool and must open nothing.
  const std::vector<Case> clicks = {
      {CM_INFO_WINDOW, {"info"}},
      {CM_MEASURE_WINDOW, {"measure"}},
      {CM_PROFILE_WINDOW, {"profile"}},
      {CM_WEB_MAP_FIRST, {"web59"}},
      {CM_WEB_MAP_LAST, {"web62"}},
      {CM_SELECT, {}},
      {63, {}},
  };
  for (const Case& c : clicks) {
    SCOPED_TRACE(c.mode);
    DocFixture f;
    f.hooks.commandMode = c.mode;
    f.doc.OnStandardToolClick(MapPoint{1, 2});
    EXPECT_EQ(f.hooks.opened, c.opened);
  }
  // The rectangle tool has a table of its own: two modes open something, and the select mode
  // leaves the rectangle without effect.
  const std::vector<Case> rects = {{CM_DOWNLOAD_TILES, {"download"}}, {CM_PRINT_AREA, {"print"}}, {CM_SELECT, {}}};
  for (const Case& c : rects) {
    SCOPED_TRACE(c.mode);
    DocFixture f;
    f.hooks.commandMode = c.mode;
    f.doc.OnAreaRectangle(MapPoint{1, 2}, MapPoint{3, 4});
    EXPECT_EQ(f.hooks.opened, c.opened);
  }
}

TEST(DocSelect, FramedFilesAskBeforeOpeningExceptTheSecondImageKind) {
  struct Case {
    int mode;
    bool asks;
  };
  for (const Case& c : {Case{CM_FRAMED_IMAGES_52, true}, Case{CM_FRAMED_DEM, true}, Case{CM_OPEN_DXF_IN_RECT, true},
                        Case{CM_FRAMED_IMAGES_51, false}}) {
    SCOPED_TRACE(c.mode);
    vntest::ScopedMessageBoxes boxes;
    // No everywhere, so the modes that ask stop right after the question.
    boxes.Answer(vn::IDNO);
    DocFixture f;
    f.doc.LastDemKind() = LK_DEM_GML5;
    f.hooks.commandMode = c.mode;
    // Eight paths that do not exist: enough to check the number in the question, with nothing that
    // could really be loaded.
    for (int i = 0; i < 8; ++i) f.hooks.framedFiles.push_back("/nowhere/frame" + std::to_string(i) + ".xml");
    // Drawn from the upper right to the lower left, so the query below shows whether the corners
    // were put in order.
    f.doc.OnAreaRectangle(MapPoint{3, 4}, MapPoint{1, 2});
    ASSERT_EQ(f.hooks.framedQueries.size(), 1u);
    EXPECT_EQ(f.hooks.framedQueries[0], (MapRect{1, 2, 3, 4})) << "the corners ordered";
    if (c.asks) {
      // This must be the only box, so nothing was tried, and refused, after the No.
      EXPECT_EQ(boxes.OnlyText(), Sj("8 ファイルが選択されました。\n\n読み込みますか？"));
    } else {
      // The missing files are refused by the opener, not asked about.
      for (const auto& b : boxes.Boxes()) EXPECT_NE(b.text, Sj("8 ファイルが選択されました。\n\n読み込みますか？"));
    }
  }
}

TEST(DocSelect, RadiusSearchSelectsWithinTheGroundDistance) {
  vntest::ScopedMessageBoxes boxes;
  DocFixture f;
  std::vector<MapPoint> circle;
  // -1 means that the search could not run at all, as distinct from 0 for a search that finds
  // nothing.
  EXPECT_EQ(f.doc.SelectWithinRadius(0, MapPoint{139, 35}, 1500.0, true, false, circle), -1) << "no user layer";

  // About 913 m and 1,826 m east of the centre at latitude 35.
  Gen* older = AddSelectLayer(f, {GEOM_POINT, {{{139.01, 35}}, {{139.02, 35}}}});
  Gen* edit = AddSelectLayer(f, {GEOM_POINT, {{{139.0, 35}}, {{139.01, 35.0}}, {{139.02, 35}}}});
  // The older layer is not searched in the next call, yet its selection must be cleared by it.
  older->SelectFeature(GEOM_POINT, 2);
  // Within 1,500 m of the centre lie the point at the centre and the one 913 m away; the one at
  // 1,826 m is out, hence 2.
  EXPECT_EQ(f.doc.SelectWithinRadius(0, MapPoint{139, 35}, 1500.0, false, false, circle), 2);
  EXPECT_EQ(SelectedCounts(f.doc), (std::vector<int>{0, 2})) << "the edit layer only; the other deselected";
  // 120 steps around the circle plus the first point repeated, so that the outline is closed.
  ASSERT_EQ(circle.size(), 121u);
  EXPECT_EQ(circle.front(), circle.back());
  // The outline starts due north of the centre. At about 110,950 m to a degree of latitude, 1,500
  // m is some 0.0135 degrees.
  EXPECT_NEAR(circle.front().y, 35.0 + 1500.0 / 110950.0, 1e-3);

  // With every layer searched, the older layer adds its point at 913 m to the two of the edit
  // layer.
  EXPECT_EQ(f.doc.SelectWithinRadius(0, MapPoint{139, 35}, 1500.0, true, false, circle), 3);
  EXPECT_EQ(SelectedCounts(f.doc), (std::vector<int>{1, 2}));

  // A hidden layer is searched only when asked.
  VectorDispInfo off = older->GetDisplaySettings();
  off.elementFlags[VDI_LAYER] = 0;
  older->SetDisplaySettings(off);
  EXPECT_EQ(f.doc.SelectWithinRadius(0, MapPoint{139, 35}, 1500.0, true, false, circle), 2);
  EXPECT_EQ(f.doc.SelectWithinRadius(0, MapPoint{139, 35}, 1500.0, true, true, circle), 3);
  EXPECT_TRUE(boxes.Boxes().empty());
  (void)edit;

  // A circle over the pole does not close.
  EXPECT_EQ(f.doc.SelectWithinRadius(0, MapPoint{139, 85}, 1.0e6, true, true, circle), -1);
  EXPECT_EQ(boxes.OnlyText(), Sj("この基点に対してサポート外の半径です。"));
  EXPECT_TRUE(circle.empty());
}

TEST(DocSelect, SearchMenuSelectCommandsFollowTheirRules) {
  // The five select and lock commands, enabled by the state of the edit layer and of the other layers, and
  // what each does when it runs.
  constexpr int kSelectAll = res::ID_EDIT_SELECT_ALL;
  constexpr int kInvert = res::ID_INVERT_SELECTION;
  constexpr int kDeselect = res::ID_DESELECT_ALL;
  constexpr int kLock = res::ID_LOCK_SELECTION;
  constexpr int kUnlock = res::ID_UNLOCK_ALL;
  // The order ties this list to the enabled columns of the cases; change both together.
  constexpr int kIds[] = {kSelectAll, kInvert, kDeselect, kLock, kUnlock};
  enum State { kNoLayer, kEmptyEdit, kNothingSelected, kEditSelected, kOtherSelected, kOtherLocked, kAllLocked };
  struct Case {
    State state;
    bool enabled[5];  // in the order of kIds
  };
  // Select all and invert need a feature in the edit layer, even if all are locked. Deselect and
  // unlock look at the other layers as well, while lock looks at the edit layer alone: a selection
  // elsewhere enables deselect but not lock.
  const Case cases[] = {
      {kNoLayer, {false, false, false, false, false}},
      {kEmptyEdit, {false, false, false, false, false}},
      {kNothingSelected, {true, true, false, false, false}},
      {kEditSelected, {true, true, true, true, false}},
      {kOtherSelected, {true, true, true, false, false}},
      {kOtherLocked, {true, true, false, false, true}},
      {kAllLocked, {true, true, false, false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    DocFixture f;
    vn::CommandRouter router;
    f.doc.RegisterFrameCommands(router);
    std::vector<std::vector<MapPoint>> many;
    for (int i = 0; i < 240; ++i) many.push_back({{10.0 + i, 20.0}});
    Gen* other = nullptr;
    Gen* edit = nullptr;
    if (c.state != kNoLayer) {
      other = AddSelectLayer(f, {GEOM_POINT, {{{500, 500}}, {{510, 500}}}});
      edit = AddSelectLayer(f, {GEOM_POINT, c.state == kEmptyEdit ? std::vector<std::vector<MapPoint>>{} : many});
      ASSERT_EQ(f.doc.GetEditLayer(), edit);
    }
    switch (c.state) {
      // The statuses are set directly on the points, so each state is reached without using the
      // commands under test.
      case kEditSelected: edit->Points()[7].status = ST_SELECTED; break;
      case kOtherSelected: other->Points()[1].status = ST_SELECTED; break;
      case kOtherLocked: other->Points()[2].status = ST_LOCKED; break;
      case kAllLocked:
        for (int i = 1; i <= 240; ++i) edit->Points()[i].status = ST_LOCKED;
        break;
      default: break;
    }
    for (int k = 0; k < 5; ++k) EXPECT_EQ(router.IsEnabled(kIds[k]), c.enabled[k]) << kIds[k];
  }

  // What each does.
  DocFixture f;
  vn::CommandRouter router;
  f.doc.RegisterFrameCommands(router);
  Gen* other = AddSelectLayer(f, {GEOM_POINT, {{{500, 500}}, {{510, 500}}}});
  Gen* edit = AddSelectLayer(f, {GEOM_POINT, {{{10, 20}}, {{20, 20}}, {{30, 20}}, {{40, 20}}}});
  edit->Points()[4].status = ST_LOCKED;
  other->Points()[1].status = ST_SELECTED;
  EXPECT_TRUE(router.Execute(kSelectAll));
  EXPECT_EQ(SelectedCounts(f.doc), (std::vector<int>{1, 3})) << "a locked feature is not selected";
  // The other layer keeps its selected point and is not redrawn: the command works on the edit
  // layer only.
  EXPECT_EQ(f.hooks.invalidatedLayers, std::vector<PuxData*>{edit});
  // Leaves 1 and 3 selected, 2 normal and 4 locked. Inverting must then select 2, release 1 and 3
  // and pass over 4, which makes one selected.
  edit->Points()[2].status = ST_NORMAL;
  EXPECT_TRUE(router.Execute(kInvert));
  EXPECT_EQ(SelectedCounts(f.doc), (std::vector<int>{1, 1}));
  EXPECT_EQ(edit->Points()[2].status, ST_SELECTED);
  EXPECT_EQ(f.hooks.invalidatedLayers.size(), 2u);
  EXPECT_TRUE(router.Execute(kLock));
  EXPECT_EQ(edit->Points()[2].status, ST_LOCKED);
  EXPECT_EQ(other->Points()[1].status, ST_SELECTED) << "only the edit layer locks";
  // Unlike lock, this reaches beyond the edit layer: the other layer's point is deselected too.
  EXPECT_TRUE(router.Execute(kDeselect));
  EXPECT_EQ(SelectedCounts(f.doc), (std::vector<int>{0, 0}));
  // Puts a lock in the other layer as well, besides points 2 and 4 of the edit layer, so that
  // unlocking has to reach both.
  other->Points()[2].status = ST_LOCKED;
  EXPECT_TRUE(router.Execute(kUnlock));
  EXPECT_FALSE(edit->HasLockedFeatures());
  EXPECT_FALSE(other->HasLockedFeatures());
  // Execute() returns false for a command that is disabled at that moment.
  EXPECT_FALSE(router.Execute(kUnlock)) << "nothing locked any more";
  EXPECT_TRUE(router.Execute(kSelectAll));
  // All four can be selected now, so points 2 and 4 really lost their locks.
  EXPECT_EQ(SelectedCounts(f.doc), (std::vector<int>{0, 4}));
}

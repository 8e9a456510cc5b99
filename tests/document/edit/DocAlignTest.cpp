// Alignment of the edit layer and of the layers chosen with it by one or two pairs of points: which layers
// are offered and moved in which order, the question without candidates, refusals that change nothing, and
// the two-point fit taken as the map is seen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "document/DocFakes.h"
#include "document/edit/AlignLayerChoice.h"
#include "document/GenEditDoc.h"
#include "TestSupport.h"
#include "layer/LayerKind.h"
#include "userlayer/Gen.h"
#include "userlayer/GenEditTestUtil.h"
#include "userlayer/GenTestUtil.h"

using genedit::At;
using vntest::Sj;

namespace {

// A point layer that notes the order in which layers are aligned.
class AlignLogGen : public Gen {
 public:
  explicit AlignLogGen(std::vector<std::string>* log) : m_log(log) {}
  void AlignOnePoint(const MapPoint& from, const MapPoint& to, std::vector<int>& ids) override {
    m_log->push_back(GetPathName());
    Gen::AlignOnePoint(from, to, ids);
  }
  bool AlignTwoPoints(const MapPoint& f1, const MapPoint& t1, const MapPoint& f2, const MapPoint& t2,
                      std::vector<int>& ids) override {
    m_log->push_back(GetPathName());
    return Gen::AlignTwoPoints(f1, t1, f2, t2, ids);
  }

 private:
  std::vector<std::string>* m_log;
};

// Checks the candidates given to it by the paths listed in `check`.
class FakeAlignChoice : public AlignLayerChoice {
 public:
  explicit FakeAlignChoice(CPuxDoc& doc) : m_doc(doc) {}
  bool ChooseLayers(int type, std::vector<PuxData*>& chosen) override {
    types.push_back(type);
    offered.clear();
    for (PuxData* layer : m_doc.AlignCandidateLayers()) {
      offered.push_back(layer->GetPathName());
      for (const std::string& path : check) {
        if (path == layer->GetPathName()) chosen.push_back(layer);
      }
    }
    return ok;
  }
  std::vector<std::string> check;
  bool ok = true;
  std::vector<int> types;
  std::vector<std::string> offered;

 private:
  CPuxDoc& m_doc;
};

struct AlignDoc {
  AlignDoc() {
    f.doc.SetAlignLayerChoice(&choice);
    VcTransform t;
    t.sx = t.sy = 100000.0;
    t.ox = -139.0 * 100000.0;
    t.oy = 36.0 * 100000.0;
    f.hooks.transform = t;
  }
  // A point layer with one point at (x, y) from (139, 35), or an empty one.
  AlignLogGen* AddLayer(const char* path, bool withPoint = true) {
    auto layer = std::make_unique<AlignLogGen>(&log);
    genedit::MakeEditLayer(*layer, GEOM_POINT);
    layer->SetKind(LK_GEN);
    layer->SetPathName(path);
    if (withPoint) {
      gentest::AddPoint(*layer, At(0.01, 0.01).x, At(0.01, 0.01).y, 1);
      layer->AppendAttributeRecords(1);
      layer->UpdateExtent();
    }
    return static_cast<AlignLogGen*>(f.doc.AddLayer(std::move(layer), f.doc.UserLayers()));
  }
  static MapPoint PointOf(const Gen* g) { return MapPoint{g->Points()[1].x, g->Points()[1].y}; }

  DocFixture f;
  FakeAlignChoice choice{f.doc};
  std::vector<std::string> log;
};

void ExpectNear(const MapPoint& a, const MapPoint& b, const char* what) {
  EXPECT_NEAR(a.x, b.x, 1e-9) << what;
  EXPECT_NEAR(a.y, b.y, 1e-9) << what;
}

}  // namespace

// The candidates are the writable, non-empty plain user layers other than the edit layer, newest first;
// the chosen ones move in that order and the edit layer moves last, each in its own undo group.
TEST(DocAlign, OnePointMovesTheChosenLayersThenTheEditLayer) {
  AlignDoc d;
  AlignLogGen* a = d.AddLayer("/data/a.gen");
  AlignLogGen* b = d.AddLayer("/data/b.gen");
  AlignLogGen* c = d.AddLayer("/data/c.gen");
  AlignLogGen* readOnly = d.AddLayer("/data/ro.gen");
  readOnly->SetReadOnly(true);
  d.AddLayer("/data/empty.gen", false);
  AlignLogGen* edit = d.AddLayer("/data/edit.gen");
  d.f.doc.SetEditLayer(edit);
  d.choice.check = {"/data/a.gen", "/data/c.gen"};
  vntest::ScopedMessageBoxes boxes;
  const double extentBefore = edit->GetExtent().xmin;

  ASSERT_TRUE(d.f.doc.AlignLayersByPoints(1, {At(0, 0), At(0.002, -0.001)}));
  EXPECT_TRUE(boxes.Boxes().empty());
  EXPECT_EQ(d.choice.types, std::vector<int>{1});
  EXPECT_EQ(d.choice.offered, (std::vector<std::string>{"/data/c.gen", "/data/b.gen", "/data/a.gen"}));
  EXPECT_EQ(d.log, (std::vector<std::string>{"/data/c.gen", "/data/a.gen", "/data/edit.gen"}));
  const MapPoint moved = At(0.012, 0.009);
  for (Gen* g : {static_cast<Gen*>(a), static_cast<Gen*>(c), static_cast<Gen*>(edit)}) {
    ExpectNear(AlignDoc::PointOf(g), moved, g->GetPathName().c_str());
    EXPECT_EQ(g->GetModifiedCount(), 1) << g->GetPathName();
    EXPECT_EQ(std::string(g->GetUndoLog()->GetLastGroupName()), Sj("１点で位置合せ")) << g->GetPathName();
    EXPECT_NEAR(g->GetExtent().xmin, extentBefore + 0.002, 1e-9) << "the extent follows";
  }
  for (Gen* g : {static_cast<Gen*>(b), static_cast<Gen*>(readOnly)}) {
    ExpectNear(AlignDoc::PointOf(g), At(0.01, 0.01), g->GetPathName().c_str());
    EXPECT_EQ(g->GetModifiedCount(), 0) << g->GetPathName();
  }
  EXPECT_GT(d.f.hooks.updates, 0);
}

// Without another layer to offer the question is asked instead of the dialog; No changes nothing. A
// cancelled dialog changes nothing either, and a read-only edit layer neither asks nor changes.
TEST(DocAlign, QuestionCancelAndReadOnly) {
  struct Case {
    const char* what;
    bool otherLayer;
    bool dialogOk;
    bool readOnly;
    int answer;
    int type;
    std::size_t dialogs;
    std::string question;
    bool moved;
  };
  const Case cases[] = {
      {"no candidate, No", false, true, false, vn::IDNO, 1, 0, Sj("［１点で位置合せ］を実行しますか？"), false},
      {"no candidate, Yes", false, true, false, vn::IDYES, 1, 0, Sj("［１点で位置合せ］を実行しますか？"), true},
      {"no candidate, two points, No", false, true, false, vn::IDNO, 2, 0, Sj("［２点で位置合せ］を実行しますか？"),
       false},
      {"dialog cancelled", true, false, false, vn::IDYES, 1, 1, "", false},
      {"read-only edit layer", true, true, true, vn::IDYES, 1, 0, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    AlignDoc d;
    if (c.otherLayer) d.AddLayer("/data/other.gen");
    AlignLogGen* edit = d.AddLayer("/data/edit.gen");
    d.f.doc.SetEditLayer(edit);
    edit->SetReadOnly(c.readOnly);
    d.choice.ok = c.dialogOk;
    d.choice.check = {"/data/other.gen"};
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(c.answer);
    const std::vector<MapPoint> points =
        c.type == 1 ? std::vector<MapPoint>{At(0, 0), At(0.002, 0)}
                    : std::vector<MapPoint>{At(0, 0), At(0.002, 0), At(0.01, 0), At(0.012, 0.003)};
    EXPECT_EQ(d.f.doc.AlignLayersByPoints(c.type, points), c.moved);
    EXPECT_EQ(d.choice.types.size(), c.dialogs);
    if (c.question.empty()) {
      EXPECT_TRUE(boxes.Boxes().empty());
    } else {
      EXPECT_EQ(boxes.OnlyText(), c.question);
    }
    EXPECT_EQ(edit->GetModifiedCount(), c.moved ? 1 : 0);
    EXPECT_EQ(AlignDoc::PointOf(edit).x != At(0.01, 0.01).x, c.moved);
    for (PuxData* layer : d.f.doc.UserLayers()) {
      if (layer != edit) {
        EXPECT_EQ(layer->GetModifiedCount(), 0);
      }
    }
  }
}

// From-2 on from-1 (or to-2 on to-1), to within a pixel of the screen, fixes no fit: refused with a
// message before anything is asked, nothing changed or counted.
TEST(DocAlign, TwoPointsWithinAPixelAreRefused) {
  const double sub = 0.000009;  // under a pixel at 100,000 pixels a degree
  const struct {
    const char* what;
    std::vector<MapPoint> points;
  } cases[] = {
      {"from-2 on from-1", {At(0, 0), At(0.002, 0), At(0, 0), At(0.004, 0.001)}},
      {"from-2 within a pixel of from-1", {At(0, 0), At(0.002, 0), At(sub, 0), At(0.004, 0.001)}},
      {"to-2 on to-1", {At(0, 0), At(0.002, 0), At(0.005, 0), At(0.002, 0)}},
      {"to-2 within a pixel of to-1", {At(0, 0), At(0.002, 0), At(0.005, 0), At(0.002, sub)}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    AlignDoc d;
    AlignLogGen* other = d.AddLayer("/data/other.gen");
    AlignLogGen* edit = d.AddLayer("/data/edit.gen");
    d.f.doc.SetEditLayer(edit);
    d.choice.check = {"/data/other.gen"};
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(d.f.doc.AlignLayersByPoints(2, c.points));
    EXPECT_EQ(boxes.OnlyText(), Sj("移動元または移動先の２点が同じ位置にあるため、２点で位置合せできません。"));
    EXPECT_TRUE(d.choice.types.empty());
    EXPECT_TRUE(d.log.empty());
    for (Gen* g : {static_cast<Gen*>(other), static_cast<Gen*>(edit)}) {
      EXPECT_EQ(g->GetModifiedCount(), 0);
      EXPECT_EQ(g->GetUndoLog()->GetLastGroupName(), nullptr);
      ExpectNear(AlignDoc::PointOf(g), At(0.01, 0.01), "unchanged");
    }
  }
}

// On a screen that shows a degree of longitude twice as wide as one of latitude, a quarter turn of the
// pairs turns the layer a quarter turn as seen: 50 pixels right of from-1 land 50 pixels above to-1.
TEST(DocAlign, TwoPointsFitAsTheMapIsSeen) {
  AlignDoc d;
  VcTransform t;
  t.sx = 200000.0;
  t.sy = 100000.0;
  t.ox = -139.0 * 200000.0;
  t.oy = 36.0 * 100000.0;
  d.f.hooks.transform = t;
  AlignLogGen* edit = d.AddLayer("/data/edit.gen");
  d.f.doc.SetEditLayer(edit);
  edit->SetTransform(t);
  MapPoint s1d;
  ASSERT_TRUE(edit->MapToDeviceF(At(0.01, 0.01), s1d));
  auto mapAt = [&](double dx, double dy) {
    MapPoint m;
    EXPECT_TRUE(edit->DeviceToMapF(MapPoint{s1d.x + dx, s1d.y + dy}, m));
    return m;
  };
  // The feature sits on from-1, which stays; from-2 100 pixels right goes 100 pixels up.
  edit->Points()[1].x = mapAt(50, 0).x;
  edit->Points()[1].y = mapAt(50, 0).y;
  vntest::ScopedMessageBoxes boxes;
  boxes.Answer(vn::IDYES);
  ASSERT_TRUE(d.f.doc.AlignLayersByPoints(2, {mapAt(0, 0), mapAt(0, 0), mapAt(100, 0), mapAt(0, -100)}));
  MapPoint now;
  ASSERT_TRUE(edit->MapToDeviceF(AlignDoc::PointOf(edit), now));
  EXPECT_NEAR(now.x, s1d.x, 1e-6);
  EXPECT_NEAR(now.y, s1d.y - 50.0, 1e-6);
  EXPECT_EQ(std::string(edit->GetUndoLog()->GetLastGroupName()), Sj("２点で位置合せ"));
}

// A terrain profile's samples from a line and the document's elevation data: heights in tenths, no height
// where no data lies, refusal without data, and a tiny interval widened to the sample limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "gui/windows/LeadProfDlg.h"
#include "elevation/GsiDem.h"
#include "userlayer/GenTestUtil.h"

namespace {

// Computes terrain profiles with no real drawing: the dialog subclass replaces the rendering and
// cursor methods with empty ones, which leaves ComputeProfile as the part under test. Both tests
// create the data managers, add a one-cell elevation mesh, draw a line in a degree layer and pass
// it to the window as its target. Target and interval have to be set before ComputeProfile, which
// either fills the profile or reports the reason in a message box.
class DpcWindow : public CLeadProfDlg {
 public:
  explicit DpcWindow(CPuxDoc* doc) : CLeadProfDlg(0, doc) { m_nKind = LEAD_PROFILE; }
  void Render(CDC*, const RECT&, int, double) override {}
  void RenderForPrint(CDC*, const RECT&, int, double) override {}
  const ProfileSample* GetCurrentSample() const override { return nullptr; }
  const ProfileSample* FindProfilePoint(const MapPoint&) override { return nullptr; }
  void ShowCursorAt(const ProfileSample&) override {}
};

// The data managers must exist already, since the elevation set is fetched from the document. A
// failed ASSERT leaves only this helper, not the calling test.
void DpcMesh(CPuxDoc& doc, const MapRect& extent, std::int16_t tenths) {
  GsiDem* set = doc.GetDemHandler(LK_DEM_GML5);
  ASSERT_NE(set, nullptr);
  DemGrid g;
  g.kind = set->GetType();
  // The mesh count makes the path unique within the set: p0.xml, then p1.xml. The name below is
  // the same text without the three characters "/d/".
  g.path = "/d/p" + std::to_string(set->GetMeshes().size()) + ".xml";
  g.name = g.path.substr(3);
  g.extent = extent;
  g.columns = 1;
  g.rows = 1;
  // The single cell gives the whole extent one height.
  g.heights = {tenths};
  ASSERT_NE(set->AddGrid(std::move(g)), nullptr);
}

}  // namespace

TEST(DocProfileCompute, SamplesTakeTheHeightsOfTheDataAndNoneBeyondIt) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  DpcMesh(doc, {139.0, 35.0, 139.01, 35.01}, 123);  // tenths: 12.3 m
  auto layer = gentest::NewDegreeLayer(GEOM_LINE, "/tmp/p.gen");
  // The line runs from 139.001 to 139.019 while the mesh ends at 139.01, so about half of it has
  // no data. It is roughly 1.6 km long, enough for eight samples at 200 m.
  const int line = gentest::AddLine(*layer, {{139.001, 35.005}, {139.019, 35.005}}, 1);
  DpcWindow w(&doc);
  LeadTarget t;
  t.Set(layer.get(), line);
  w.SetTarget(t);
  vntest::ScopedMessageBoxes boxes;
  // No interval has been set yet; this is refused with the same text as missing data.
  EXPECT_FALSE(w.ComputeProfile()) << "no interval";
  EXPECT_EQ(boxes.OnlyText(), "標高データがありません。"_sj);
  w.SetInterval(200.0, false);
  ASSERT_TRUE(w.ComputeProfile());
  const CProfile* p = w.GetProfile();
  ASSERT_NE(p, nullptr);
  const auto& s = p->Samples();
  ASSERT_GE(s.size(), 8u);
  EXPECT_EQ(s.front().height, 123) << "12.3 m in tenths";
  EXPECT_EQ(s.back().height, kProfileNoHeight) << "east of the mesh";
  EXPECT_EQ(p->GetMinHeight(), 123);
  // The data is flat at 123, yet the maximum is 124: the range between minimum and maximum is kept
  // from being zero.
  EXPECT_EQ(p->GetMaxHeight(), 124);
  // Distances are in tenths too, so the first step of 200 m reads 2000.
  EXPECT_EQ(s[1].distance, 2000);
}

TEST(DocProfileCompute, TooFewHeightsMakeNoProfileAndATinyIntervalIsWidened) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  DpcMesh(doc, {139.0, 35.0, 139.5, 35.5}, 1000);
  auto layer = gentest::NewDegreeLayer(GEOM_LINE, "/tmp/p.gen");
  const int line = gentest::AddLine(*layer, {{139.001, 35.005}, {139.4, 35.005}}, 1);
  DpcWindow w(&doc);
  LeadTarget t;
  t.Set(layer.get(), line);
  w.SetTarget(t);
  {
    vntest::ScopedMessageBoxes boxes;
    // The line is some 36 km long, so 0.001 m would ask for about 36 million samples. The interval
    // is raised until the count fits the limit, and the window keeps the raised value.
    w.SetInterval(0.001, true);
    ASSERT_TRUE(w.ComputeProfile());
    EXPECT_GT(w.GetInterval(), 0.3);
    EXPECT_LE(w.GetProfile()->Samples().size(), static_cast<std::size_t>(kProfileMaxSamples));
    char want[128];
    // The expected text takes the interval from the window, because its exact value depends on the
    // measured length of the line.
    std::snprintf(want, sizeof want, "標本点が多すぎるため、水平間隔を %g m にしました。"_sj, w.GetInterval());
    EXPECT_EQ(boxes.OnlyText(), want);
  }
  // This line starts at 140.0, beyond the mesh's east edge at 139.5, so not one sample gets a
  // height and the profile is refused.
  const int outside = gentest::AddLine(*layer, {{140.0, 35.0}, {140.1, 35.0}}, 2);
  t.Set(layer.get(), outside);
  w.SetTarget(t);
  vntest::ScopedMessageBoxes boxes;
  w.SetInterval(500.0, false);
  EXPECT_FALSE(w.ComputeProfile());
  EXPECT_EQ(boxes.OnlyText(), "標高データがありません。"_sj);
}

// The base-map sets in the document's painting: drawn in their place in the vector order when shown, and
// asked before a straight print.
#include <gtest/gtest.h>

#include <memory>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/PuxDoc.h"
#include "formats/kbn/Kbn.h"
#include "formats/kbn/KbnData.h"
#include "platform/draw/Dc.h"

namespace {

constexpr COLORREF kKbnBlue = RGB(0, 0, 255);
const RECT kKbnClient{0, 0, 200, 200};

// 100 pixels a degree, the map's (0, 0) at the device's (0, 200).
VcTransform KbnPaintTransform() {
  VcTransform t;
  t.sx = 100.0;
  t.sy = 100.0;
  t.oy = 200.0;
  t.scaleDenominator = 25000.0;
  t.outputDpi = 96;
  return t;
}

// A building layer of one square from (0.5, 0.5) to (1.0, 1.0) in the set of the kind, filled in a style.
void AddBuilding(CPuxDoc& doc, int kind, int fillStyle) {
  Kbn* set = doc.GetKbnSet(kind);
  ASSERT_NE(set, nullptr);
  KbnArc ring;
  ring.points = {{0.5, 0.5}, {1.0, 0.5}, {1.0, 1.0}, {0.5, 1.0}, {0.5, 0.5}};
  ring.UpdateExtent();
  KbnPolygon poly;
  poly.arcs = {1};
  auto layer = std::make_unique<KbnData>();
  layer->SetFeatureClass(KBN_BLDA);
  layer->SetTables({ring}, {}, {poly});
  layer->UpdateMaxLinePoints();
  layer->UpdatePolygonExtents();
  layer->UpdateExtent();
  set->AddLayer(std::move(layer));
  KbnDispSettings disp = set->GetDispSettings();
  disp.bldA[0] = KbnStyle{1, kKbnBlue, fillStyle};
  set->SetDispSettings(disp);
  doc.AddVectorKindToDrawOrder(kind);
}

}  // namespace

TEST(DocKbnPaint, AShownSetDrawsInTheVectorOrder) {
  for (bool shown : {true, false}) {
    SCOPED_TRACE(shown);
    DocProfileReset profile;
    CPuxDoc doc;
    doc.CreateDataManagers(nullptr, nullptr);
    AddBuilding(doc, LK_KBN2500, 0);
    doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(LK_KBN2500)] = shown ? 1 : 0;
    const VcTransform t = KbnPaintTransform();
    vntest::Canvas canvas(200, 200);
    doc.DrawMap(&canvas.dc, &t, kKbnClient, kKbnClient);
    EXPECT_EQ(canvas.Pixel(75, 125) == kKbnBlue, shown);
    EXPECT_EQ(canvas.Pixel(10, 10), RGB(255, 255, 255));
  }
}

TEST(DocKbnPaint, PrintReadinessAsksTheShownSets) {
  struct Case {
    int style;
    bool shown;
    bool ready;
  };
  const Case cases[] = {{0, true, true}, {12, true, false}, {12, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.style * 10 + k.shown);
    DocProfileReset profile;
    CPuxDoc doc;
    doc.CreateDataManagers(nullptr, nullptr);
    AddBuilding(doc, LK_KBN, k.style);
    doc.DisplayFlags().place[CPuxDoc::DisplaySwitchIndex(LK_KBN)] = k.shown ? 1 : 0;
    EXPECT_EQ(doc.IsReadyToPrint(KbnPaintTransform(), kKbnClient), k.ready);
    EXPECT_TRUE(doc.IsReadyToPrint(KbnPaintTransform(), RECT{0, 0, 20, 20})) << "no building in that part";
  }
}

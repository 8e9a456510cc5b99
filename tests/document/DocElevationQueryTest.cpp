// The document's elevation queries over every source: precedence of the data sets, the elevation tiles'
// switches, the SAL grids, the pane's texts and the ground resolution that proposes a profile interval.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "elevation/GsiDem.h"
#include "formats/sal/Sal.h"
#include "support/SalDataFixture.h"
#include "tiles/GsimapLayer.h"

namespace sd = saldata;

namespace {

// A set's mesh of 2 x 2 cells, row 0 northern.
void DeqAdd(CPuxDoc& doc, int layerKind, const MapRect& extent, std::vector<std::int16_t> heights) {
  GsiDem* set = doc.GetDemHandler(layerKind);
  ASSERT_NE(set, nullptr);
  DemGrid g;
  g.kind = set->GetType();
  g.path = "/d/m" + std::to_string(set->GetMeshes().size()) + ".tif";
  g.name = g.path.substr(3);
  g.extent = extent;
  g.columns = 2;
  g.rows = 2;
  g.heights = std::move(heights);
  ASSERT_NE(set->AddGrid(std::move(g)), nullptr);
}

std::string DeqPane(const CPuxDoc& doc, const MapPoint& p) {
  std::string text;
  doc.GetElevationStatusText(p, text);
  return text;
}

}  // namespace

// Sea in the 5 m mesh: water in the pane, while a query refusing water falls through to the 10 m mesh.
TEST(DocElevationQuery, WaterInAFineMeshFallsThroughToCoarserDataWhenRefused) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  const MapRect box{139.0, 35.0, 139.01, 35.01};
  DeqAdd(doc, LK_DEM_GML5, box, {-9999, -9999, 1234, 1234});
  DeqAdd(doc, LK_DEM_GML10, box, {7, 7, 8, 8});
  const MapPoint sea{139.005, 35.008};
  EXPECT_EQ(DeqPane(doc, sea), "水部"_sj);
  double metres = 0.0;
  bool decimal = false;
  ASSERT_EQ(doc.GetElevationAt(sea, metres, decimal, false), 1);
  EXPECT_EQ(metres, 7.0);
  EXPECT_FALSE(decimal) << "the 10 m answer leaves the flag alone";
  EXPECT_EQ(DeqPane(doc, MapPoint{139.005, 35.002}), " H: 123.4 m") << "5 m over 10 m shows one decimal";
}

// On the shared edge of two meshes the eastern one answers.
TEST(DocElevationQuery, ThePointOnASharedEdgeIsAnsweredByTheEasternMesh) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  DeqAdd(doc, LK_DEM_GML10, {139.0, 35.0, 139.01, 35.01}, {10, 10, 10, 10});
  DeqAdd(doc, LK_DEM_GML10, {139.01, 35.0, 139.02, 35.01}, {20, 20, 20, 20});
  double metres = 0.0;
  bool decimal = false;
  ASSERT_EQ(doc.GetElevationAt(MapPoint{139.01, 35.005}, metres, decimal, true), 1);
  EXPECT_EQ(metres, 20.0);
  EXPECT_EQ(DeqPane(doc, MapPoint{139.01, 35.005}), " H: 20 m");
}

// GeoTIFF heights give result 2 and are never water.
TEST(DocElevationQuery, GeoTiffHeightsGiveResultTwo) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  DeqAdd(doc, LK_DEM_TIFF, {139.0, 35.0, 139.01, 35.01}, {-12, -12, -12, -12});
  double metres = 0.0;
  bool decimal = false;
  EXPECT_EQ(doc.GetElevationAt(MapPoint{139.005, 35.005}, metres, decimal, true), 2);
  EXPECT_EQ(metres, -12.0);
  EXPECT_FALSE(decimal);
  EXPECT_EQ(DeqPane(doc, MapPoint{139.005, 35.005}), " H: -12 m");
}

// The resolution follows the finest data over the rectangle; 0 without data.
TEST(DocElevationQuery, TheResolutionIsThatOfTheFinestDataOverTheRectangle) {
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  const MapRect west{139.0, 35.0, 139.01, 35.01};
  const MapRect east{139.5, 35.0, 139.51, 35.01};
  EXPECT_EQ(doc.GetDemResolutionAt(west), 0.0);
  // A GeoTIFF mesh of two columns over 0.01 degree: about 456 m each, in whole metres.
  DeqAdd(doc, LK_DEM_TIFF, west, {1, 1, 1, 1});
  const double tiff = doc.GetDemResolutionAt(west);
  EXPECT_NEAR(tiff, 456.0, 2.0);
  EXPECT_EQ(tiff, static_cast<int>(tiff));
  DeqAdd(doc, LK_DEM_GML10, west, {1, 1, 1, 1});
  EXPECT_EQ(doc.GetDemResolutionAt(west), 10.0);
  DeqAdd(doc, LK_DEM_GML5, west, {1, 1, 1, 1});
  EXPECT_EQ(doc.GetDemResolutionAt(west), 5.0);
  EXPECT_EQ(doc.GetDemResolutionAt(east), 0.0);
  // A switched-on 10 m tile set covers everywhere.
  GsimapLayer* tiles10 = doc.GetGsimapRecord(40);
  ASSERT_NE(tiles10, nullptr);
  tiles10->enabled = 1;
  EXPECT_EQ(doc.GetDemResolutionAt(east), 10.0);
  GsimapLayer* tiles5 = doc.GetGsimapRecord(42);
  ASSERT_NE(tiles5, nullptr);
  tiles5->enabled = 1;
  EXPECT_EQ(doc.GetDemResolutionAt(east), 5.0);
}

// A SAL grid answers heights after the 50 m data and makes any resolution over it 50.
TEST(DocElevationQuery, ASalGridAnswersHeightsAndMakesTheResolutionFifty) {
  sd::DataSet set;
  const int a = set.Point(0.01, 0.05), b = set.Point(0.09, 0.05);
  set.Records("DK", sd::Record("DK", "1", sd::Item("SB", "15") + sd::Element("CV", "C1", {a, b})));
  std::string lines;
  for (int i = 0; i < 4; ++i) {
    const int p = set.MeshPoint(0.02 + (i % 2) / 1800.0, 0.02 + (i / 2) / 1800.0);
    lines += sd::Record("MH", std::to_string(i + 1), sd::Item("HK", "321") + sd::Element("PT", "P", {p}));
  }
  set.Records("MH", lines);
  const std::string slm = set.Write();
  DocFixture f;
  CPuxDoc& doc = f.doc;
  doc.CreateDataManagers(nullptr, nullptr);
  vntest::ScopedMessageBoxes boxes;
  doc.OpenSalFolders({slm});
  const Sal* grid = nullptr;
  for (const PuxData* layer : doc.SalLayers()) {
    const auto* sal = dynamic_cast<const Sal*>(layer);
    if (sal && sal->GetGridCellCount() > 0) grid = sal;
  }
  ASSERT_NE(grid, nullptr);
  const MapRect e = grid->GridExtent();
  const MapPoint inside{(e.xmin + e.xmax) / 2, (e.ymin + e.ymax) / 2};
  double metres = 0.0;
  bool decimal = false;
  ASSERT_EQ(doc.GetElevationAt(inside, metres, decimal, false), 1);
  EXPECT_EQ(metres, 321.0);
  EXPECT_FALSE(decimal);
  const MapRect around{inside.x - 1e-4, inside.y - 1e-4, inside.x + 1e-4, inside.y + 1e-4};
  DeqAdd(doc, LK_DEM_TIFF, around, {7, 7, 7, 7});
  ASSERT_EQ(doc.GetElevationAt(inside, metres, decimal, false), 1) << "the SAL grid answers before GeoTIFF data";
  EXPECT_EQ(metres, 321.0);
  EXPECT_EQ(doc.GetDemResolutionAt(around), 50.0);
  DeqAdd(doc, LK_DEM_GML5, around, {1, 1, 1, 1});
  EXPECT_EQ(doc.GetDemResolutionAt(around), 50.0) << "SAL anywhere over the rectangle makes it 50";
  EXPECT_EQ(doc.GetElevationAt(inside, metres, decimal, false), 1);
  EXPECT_EQ(metres, 0.1) << "the 5 m mesh (in tenths) answers before the SAL grid";
}

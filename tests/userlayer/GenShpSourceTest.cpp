// A user layer exported as a Shapefile set: the live features with their texts, styles and measures, read
// back by the program and by GDAL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "GenTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Shp.h"
#include "gui/layer/GuiLayerUi.h"
#include "platform/windows/Dialog.h"
#include "userlayer/GenShpSource.h"


TEST(GenShpSource, LiveFeaturesExportWithTheirTextsStylesAndMeasures) {
  struct Case {
    int geom;
    int columns;
    const char* ogrGeometry;
  };
  for (const Case c : {Case{GEOM_LINE, 13, "LINESTRING (139 35,139.01 35.01)"},
                       Case{GEOM_POLYGON, 16, "POLYGON ((139 35,139"}}) {
    SCOPED_TRACE(c.geom);
    vntest::TempDir dir;
    auto g = gentest::NewDegreeLayer(c.geom, (dir.Path() + "mine.gen").c_str());
    gentest::AddEmptyAttributes(*g, 3);
    if (c.geom == GEOM_LINE) {
      gentest::AddLine(*g, {{139, 35}, {139.01, 35.01}}, 11);
      gentest::AddLine(*g, {{140, 35}, {140.01, 35.01}}, 12, ST_DELETED);
      g->Lines()[1].color = 0x00FF00;
      g->Lines()[1].lineStyle = 5;
    } else {
      gentest::AddPolygon(*g, {gentest::Square(139, 35, 0.01)}, 11);
      gentest::AddPolygon(*g, {gentest::Square(140, 35, 0.01)}, 12);
      g->Polygons()[2].status = ST_DELETED;
      g->Lines()[2].status = ST_DELETED;  // a deleted polygon takes its rings with it
      g->Polygons()[1].fillColor = 0x00FF00;
      g->Polygons()[1].fillPattern = 5;
    }
    g->Attributes()[1]->texts[0] = vntest::Sj("一番");
    g->Attributes()[2]->texts[0] = "deleted";
    g->RecomputeMeasures();
    g->UpdateExtent();

    Shp shp;
    shp.CreateFromGen(GenShpSource(*g));
    const std::string path = dir.Path() + "mine.shp";
    ASSERT_EQ(shp.Write(path.c_str()), FR_SUCCESS);

    Dbase table;
    ASSERT_EQ(table.ReadDbf((dir.Path() + "mine.dbf").c_str()), FR_SUCCESS);
    ASSERT_EQ(table.GetRecordCount(), 1);
    ASSERT_EQ(table.GetFieldCount(), c.columns);
    EXPECT_EQ(table.GetInt(1, 0), 11);
    EXPECT_EQ(table.GetText(1, 1).value_or(""), vntest::Sj("一番"));
    EXPECT_EQ(table.GetInt(1, 10), 0x00FF00);
    EXPECT_EQ(table.GetInt(1, 11), 5);
    if (c.geom == GEOM_LINE) {
      EXPECT_EQ(table.GetDouble(1, 12), std::round(g->LineLength(1)));
      EXPECT_GT(table.GetDouble(1, 12), 1000.0);
    } else {
      double area = 0, perimeter = 0;
      g->PolygonMeasures(1, area, perimeter);
      EXPECT_EQ(table.GetDouble(1, 14), std::round(area));
      EXPECT_EQ(table.GetDouble(1, 15), std::round(perimeter));
      EXPECT_GT(area, 1e6);
    }

    if (!vntest::HaveOgrInfo()) GTEST_SKIP() << "ogrinfo is not installed";
    const std::string report = vntest::OgrInfoAll(path);
    EXPECT_NE(report.find("Feature Count: 1"), std::string::npos) << report;
    EXPECT_NE(report.find(c.ogrGeometry), std::string::npos) << report;
    EXPECT_NE(report.find("UserID (Integer) = 11"), std::string::npos) << report;
  }
}

TEST(GenShpSource, ExportInDegreesOrPlaneCoordinates) {
  const ScopedGuiLayerUi layerUi;
  struct Case {
    const char* name;
    int plane;
    int zone;      // of the layer; 0 asks
    bool cancel;   // the zone question
    FileResult result;
    const char* prjName;
  };
  const Case cases[] = {
      {"degrees", 0, 0, false, FR_SUCCESS, "GCS_JGD_2011"},
      {"plane zone 9", 1, 9, false, FR_SUCCESS, "JGD_2011_Japan_Zone_9"},
      {"plane, zone question cancelled", 1, 0, true, FR_CANCELLED, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    auto g = gentest::NewDegreeLayer(GEOM_POINT, (dir.Path() + "p.gen").c_str());
    gentest::AddEmptyAttributes(*g, 2);
    gentest::AddPoint(*g, 139.75, 36.0, 5);
    if (c.zone) g->SetPlaneZone(c.zone);
    g->UpdateExtent();
    int asked = 0;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ++asked;
      d.EndDialog(vn::IDCANCEL);
    });
    const std::string path = dir.Path() + "p.shp";
    EXPECT_EQ(g->ExportShp(path.c_str(), c.plane), c.result);
    EXPECT_EQ(asked, c.cancel ? 1 : 0);
    // The layer itself stays in degrees.
    EXPECT_EQ(g->Points()[1].x, 139.75);
    if (!c.prjName) {
      EXPECT_FALSE(std::filesystem::exists(path));
      continue;
    }
    EXPECT_NE(vntest::ReadFileBytes(dir.Path() + "p.prj").find(c.prjName), std::string::npos);
    Shp back;
    ASSERT_EQ(back.Read(path.c_str(), true), FR_SUCCESS);
    ASSERT_EQ(back.PointCount(), 1);
    if (c.plane) {
      // Zone 9's origin is 139°50'E 36°N: the point lies 1/12° (about 7.5 km) west of it.
      EXPECT_NEAR(back.Point(1).x, -7505.0, 20.0);
      EXPECT_NEAR(back.Point(1).y, 0.0, 20.0);
    } else {
      EXPECT_EQ(back.Point(1).x, 139.75);
    }
  }
}

// The exported set says that its names and texts are CP932, as other programs read it: the ".dbf" header's
// language driver (Shift-JIS) and a ".cpg" that GDAL takes for code page 932 with its extensions. An older
// ".cpg" of another case is rewritten, not left beside the new one. This program reads the set back as
// before.
TEST(GenShpSource, ExportedSetsCarryTheirCodePage) {
  vntest::TempDir dir;
  auto g = gentest::NewDegreeLayer(GEOM_POINT, (dir.Path() + "e.gen").c_str());
  gentest::AddEmptyAttributes(*g, 2);
  gentest::AddPoint(*g, 139.75, 36.0, 5);
  const std::string text = vntest::Sj("髙橋①");
  g->Attributes()[1]->texts[0] = text;
  g->UpdateExtent();
  dir.Write("e.CPG", "UTF-8");
  const std::string path = dir.Path() + "e.shp";
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(g->ExportShp(path.c_str(), false), FR_SUCCESS);
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "e.CPG"), "CP932");
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "e.cpg"));
  EXPECT_EQ(vntest::ReadFileBytes(dir.Path() + "e.dbf")[29], '\x13');

  Shp back;
  ASSERT_EQ(back.Read(path.c_str(), true), FR_SUCCESS);
  EXPECT_FALSE(back.IsUtf8());
  EXPECT_EQ(back.GetTable().GetText(1, 1).value_or(""), text);
  EXPECT_EQ(back.GetTable().GetField(1)->name, vntest::Sj("タイトル"));

  if (!vntest::HaveOgrInfo()) GTEST_SKIP() << "ogrinfo is not installed";
  const std::string report = vntest::OgrInfoAll(path);
  EXPECT_NE(report.find("タイトル (String) = 髙橋①"), std::string::npos) << report;
  EXPECT_NE(report.find("表示色 (Integer) = "), std::string::npos) << report;
}

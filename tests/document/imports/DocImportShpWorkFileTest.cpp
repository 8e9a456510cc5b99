// Imported Shapefiles named by a work file are imported again when it is read, the plane one in the zone
// the work file recorded.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/imports/ImportDbfDlg.h"
#include "formats/shapefile/DbfTestUtil.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "platform/windows/ListCtrl.h"
#include "userlayer/Gen.h"

namespace {

// Imports a degrees file and a plane file into one document, writes a work file from it, reads
// that into a second document and compares the layers. ShpWorkWrite makes the shapefiles, and a
// separate ShpWorkDialogs answers and counts the dialogs of each half, so a zone prompt during
// reading shows up as a count above 0. Only the files in the temporary folder lead from the first
// document to the second, so they must outlive both.
const std::vector<MapPoint> kShpWorkLine{{139.70, 35.65}, {139.75, 35.70}};

// Writes one polyline whose NAME is the file's own name, so an attribute tells which file a layer
// came from. Without degrees no datum, system or unit is set, and the import has to learn the zone
// elsewhere.
std::string ShpWorkWrite(const vntest::TempDir& dir, const std::string& name, const std::vector<MapPoint>& pts,
                         bool degrees) {
  Shp shp;
  shp.SetGeomType(GEOM_LINE);
  shp.SetShapeType(SHPT_POLYLINE);
  if (degrees) {
    shp.SetDatum(DATUM_JGD2011);
    shp.SetCoordSystem(COORD_LATLON);
    shp.SetCoordUnit(UNIT_DEGREE);
  }
  ShpPart part;
  part.record = 1;
  part.points.assign(pts.begin(), pts.end());
  part.UpdateExtent();
  shp.AddPart(part);
  shp.UpdateExtent();
  dbftest::Make(shp.GetTable(), {dbftest::Def("NAME", 'C', 8)}, 1);
  shp.GetTable().SetText(1, 0, name.c_str());
  const std::string path = dir.Path() + name + ".shp";
  EXPECT_EQ(shp.Write(path.c_str()), FR_SUCCESS);
  return path;
}

// Counts the dialogs: zone prompts answered with zone 9, table dialogs with the title on NAME.
struct ShpWorkDialogs {
  int zonePrompts = 0;
  int tables = 0;
  void operator()(vn::CDialog& d) {
    if (d.TemplateId() == CZahyokeiDlg::IDD) {
      ++zonePrompts;
      // Zone buttons count from zone 1, so + 8 is zone 9, the zone the plane fixture is projected
      // in.
      d.CheckDlgButton(CZahyokeiDlg::IDC_ZONE1 + 8, true);
      d.ClickButton(vn::IDOK);
      return;
    }
    if (dynamic_cast<CImportDbfMapDlg*>(&d)) {
      ++tables;
      auto* items = d.Item<vn::CListCtrl>(DbfMappingLists::IDC_ITEMS);
      auto* fields = d.Item<vn::CListCtrl>(DbfMappingLists::IDC_FIELDS);
      items->SetItemState(0, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
      fields->SetItemState(0, vn::LVIS_SELECTED, vn::LVIS_SELECTED);
      d.ClickButton(DbfMappingLists::IDC_SET);
      d.ClickButton(vn::IDOK);
      return;
    }
    d.ClickButton(vn::IDCANCEL);
  }
};

}  // namespace

TEST(DocImportShpWorkFile, ImportedLayersAreImportedAgainOnReading) {
  const ScopedGuiCoordUi coordUi;
  vntest::TempDir dir;
  const std::string degrees = ShpWorkWrite(dir, "deg", kShpWorkLine, true);
  const std::string plane = ShpWorkWrite(dir, "xy", shptest::Projected(kShpWorkLine, 9), false);
  const std::string work = dir.Path() + "w.wrk";
  {
    // The first document, its hook and its recorder end with this block, so they cannot answer or
    // record anything for the second one.
    DocFixture f;
    ShpWorkDialogs dialogs;
    const ScopedGuiImportsUi importsUi;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) { dialogs(d); });
    vntest::ScopedMessageBoxes boxes;
    ASSERT_TRUE(f.doc.ImportShpLatLon({degrees}));
    // Zone 0 makes the import ask, and the zone written to the work file is then the one answered
    // in the prompt.
    ASSERT_TRUE(f.doc.ImportShpPlane({plane}, 0));
    EXPECT_EQ(dialogs.zonePrompts, 1);
    ASSERT_EQ(f.doc.WriteWorkFile(work), FR_SUCCESS);
  }
  const std::string text = vntest::ReadFileBytes(work);
  // The files lie beside the work file and are named without their folder; the plane entry adds
  // its zone after a comma.
  EXPECT_NE(text.find("ImportShpFile=deg.shp"), std::string::npos) << text;
  EXPECT_NE(text.find("ImportShpXyFile=xy.shp,9"), std::string::npos) << text;

  DocFixture f;
  ShpWorkDialogs dialogs;
  const ScopedGuiImportsUi importsUi;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) { dialogs(d); });
  vntest::ScopedMessageBoxes boxes;
  ASSERT_EQ(f.doc.ReadWorkFile(work), FR_SUCCESS);
  EXPECT_EQ(dialogs.zonePrompts, 0) << "the recorded zone serves";
  // The zone is recorded, but the table dialog opens again for each of the two files.
  EXPECT_EQ(dialogs.tables, 2);
  const LayerList& layers = f.doc.UserLayers();
  ASSERT_EQ(layers.size(), 2u);
  const auto* first = dynamic_cast<const Gen*>(layers.front());
  const auto* second = dynamic_cast<const Gen*>(layers.back());
  ASSERT_TRUE(first && second);
  // The bare name in the work file has become the full path again.
  EXPECT_EQ(first->GetPathName(), degrees);
  EXPECT_EQ(first->GetKind(), LK_GEN_SHP_LATLON);
  EXPECT_EQ(first->Attributes()[1]->texts[0], "deg");
  EXPECT_EQ(second->GetPathName(), plane);
  EXPECT_EQ(second->GetKind(), LK_GEN_SHP_PLANE);
  EXPECT_EQ(second->GetPlaneZone(), 9);
  EXPECT_NEAR(second->Lines()[1].points[0].x, 139.70, 1e-7);
  EXPECT_TRUE(f.doc.Placeholders().empty());
}

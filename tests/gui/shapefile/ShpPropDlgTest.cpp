// The Shapefile layer's properties dialog as the layer opens it.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "formats/shapefile/Shp.h"
#include "formats/shapefile/ShpTestUtil.h"
#include "gui/layer/GuiLayerUi.h"
#include "gui/shapefile/ShpPropDlg.h"
#include "platform/windows/Dialog.h"

// Writes a polygon file and its index to a temporary folder, reads them into a layer and opens the
// properties dialog through the layer itself. The hook compares the texts shown with what was
// written: one shape of type 5 whose outer ring spans 139..140 by 35..36.
TEST(ShpLayer, PropertiesShowFileExtentCountsAndType) {
  const ScopedGuiLayerUi layerUi;
  vntest::TempDir dir;
  shptest::ShpBytes b(5);
  // Two rings in one shape: the 0.2 degree square lies within the 1 degree square. They count as
  // one polygon and do not widen the extent.
  b.Shape(shptest::Parts{shptest::Square(139, 35, 1), shptest::Square(139.2, 35.2, 0.2, true)});
  const std::string path = dir.Write("p.shp", b.Shp());
  dir.Write("p.shx", b.Shx());
  Shp shp;
  ASSERT_EQ(shp.Read(path.c_str(), false), FR_SUCCESS);
  // Guards against a silent pass: if no dialog opened, the checks in the hook would not run at
  // all.
  bool shown = false;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown = true;
    EXPECT_EQ(d.TemplateId(), CShpPropDlg::IDD);
    EXPECT_EQ(d.GetDlgItemText(CShpPropDlg::IDC_PATH), path);
    EXPECT_EQ(d.GetDlgItemText(CShpPropDlg::IDC_POLYGONS), "1");
    // Rings are lines too, but only layers without polygons count them.
    EXPECT_EQ(d.GetDlgItemText(CShpPropDlg::IDC_LINES), "0");
    EXPECT_EQ(d.GetDlgItemText(CShpPropDlg::IDC_POINTS), "0");
    EXPECT_EQ(d.GetDlgItemText(CShpPropDlg::IDC_SHAPE_TYPE), "Polygon [5]");
    EXPECT_NE(d.GetDlgItemText(CShpPropDlg::IDC_UPPER_RIGHT).find("140"), std::string::npos);
    EXPECT_NE(d.GetDlgItemText(CShpPropDlg::IDC_LOWER_LEFT).find("35"), std::string::npos);
    d.ClickButton(vn::IDOK);
  });
  shp.ShowProperties();
  EXPECT_TRUE(shown);
}

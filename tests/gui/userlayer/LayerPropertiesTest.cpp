// The layer property dialogs as the layer display window opens them: what they show of a layer.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "gui/layer/GuiLayerUi.h"
#include "platform/windows/Dialog.h"
#include "gui/userlayer/GenPropDlg.h"
#include "userlayer/GenTestUtil.h"

namespace {

// Counts are kept as strings because they are compared with the text the dialog shows.
struct GenPropCase {
  const char* name;
  int geom;
  const char* points;
  const char* lines;
  const char* polygons;
};

}  // namespace

TEST(LayerProperties, UserLayerCountsLinesOnlyWithoutPolygons) {
  const ScopedGuiLayerUi layerUi;
  const GenPropCase cases[] = {
      // Polygon rings are line records too, but a polygon layer shows no lines.
      {"polygons", GEOM_POLYGON, "0", "0", "2"},
      {"lines", GEOM_LINE, "0", "2", "0"},
      {"points", GEOM_POINT, "3", "0", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto g = gentest::NewDegreeLayer(c.geom, "/data/layer.gen");
    if (c.geom == GEOM_POLYGON) {
      gentest::AddPolygon(*g, {gentest::Square(139.0, 35.0, 0.5)});
      gentest::AddPolygon(*g, {gentest::Square(139.6, 35.5, 0.5)});
    } else if (c.geom == GEOM_LINE) {
      gentest::AddLine(*g, {{139.0, 35.0}, {139.5, 35.2}});
      gentest::AddLine(*g, {{139.1, 35.1}, {140.1, 36.0}});
    } else {
      gentest::AddPoint(*g, 139.0, 35.0);
      gentest::AddPoint(*g, 139.5, 35.5);
      gentest::AddPoint(*g, 140.1, 36.0);
    }
    // The extent has to be brought up to date after the features are added, since the dialog's
    // corner fields are checked against it.
    g->UpdateExtent();
    bool shown = false;
    // The checks run inside the hook, so they would be skipped silently if no dialog opened; the
    // flag catches that.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      shown = true;
      EXPECT_EQ(d.TemplateId(), CGenPropDlg::IDD);
      EXPECT_EQ(d.GetDlgItemText(CGenPropDlg::IDC_PATH), "/data/layer.gen");
      EXPECT_EQ(d.GetDlgItemText(CGenPropDlg::IDC_POINTS), c.points);
      EXPECT_EQ(d.GetDlgItemText(CGenPropDlg::IDC_LINES), c.lines);
      EXPECT_EQ(d.GetDlgItemText(CGenPropDlg::IDC_POLYGONS), c.polygons);
      EXPECT_EQ(d.GetDlgItemText(CGenPropDlg::IDC_TEXTS), "0");
      // Lines and points run from 139.0 to 140.1 in x, so the two corners differ in their whole
      // degrees and a mix-up of the fields would show.
      EXPECT_NE(d.GetDlgItemText(CGenPropDlg::IDC_UPPER_RIGHT).find("140"), std::string::npos);
      EXPECT_NE(d.GetDlgItemText(CGenPropDlg::IDC_LOWER_LEFT).find("139"), std::string::npos);
      d.ClickButton(vn::IDOK);
    });
    // Called through the base type, as code that knows a layer only as PuxData does.
    PuxData& layer = *g;
    layer.ShowProperties();
    EXPECT_TRUE(shown);
  }
}

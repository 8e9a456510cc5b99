// A placed image shows its properties through LayerUi and repaints where it was and is after OK only.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "layer/FakeLayerUi.h"
#include "raster/ImgNrm.h"

TEST(ImgNrmProperties, OkRepaintsTheOldAndTheNewExtent) {
  struct Case {
    const char* name;
    bool installed;
    bool ok;
    int shows;
    int repaints;
  };
  const Case cases[] = {
      {"no interface installed", false, true, 0, 0},
      {"cancelled", true, false, 1, 0},
      {"OK", true, true, 1, 1},
  };
  const MapRect before{139.0, 35.0, 139.1, 35.1};
  const MapRect after{139.2, 35.2, 139.3, 35.3};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<MapRect> repainted;
    ImgNrm::PropertiesHooks hooks;
    hooks.repaint = [&](const MapRect& was, const MapRect& is) {
      repainted.push_back(was);
      repainted.push_back(is);
    };
    // The hooks are set through the class, not the image, so each case replaces those of the case
    // before; the lambda writes into this iteration's vector.
    ImgNrm::SetPropertiesHooks(std::move(hooks));
    ImgNrm image;
    image.SetExtent(before);
    std::optional<FakeLayerUi> ui;
    if (c.installed) {
      ui.emplace();
      ui->propertiesOk = c.ok;
      // The layer moves while its properties are shown, so the repaint has two different
      // rectangles to report.
      ui->onOk = [&](PuxData& layer) { layer.SetExtent(after); };
    }
    image.ShowProperties();
    if (ui) {
      EXPECT_EQ(ui->propertyShows, c.shows);
      EXPECT_EQ(ui->lastLayer, &image);
    }
    // One repaint call pushes two rectangles, the old extent and then the new one, so one repaint
    // gives 2 entries and none gives 0.
    ASSERT_EQ(repainted.size(), 2u * c.repaints);
    if (c.repaints != 0) {
      EXPECT_EQ(repainted[0], before);
      EXPECT_EQ(repainted[1], after);
    }
  }
  // The last hook still refers to a vector that ended with the loop; empty hooks keep a later test
  // from calling it.
  ImgNrm::SetPropertiesHooks({});
}

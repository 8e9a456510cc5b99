// The layer base asks for a plane zone through the installed LayerUi, and only when it has none.
#include <gtest/gtest.h>

#include <optional>

#include "FakeLayer.h"
#include "FakeLayerUi.h"
#include "layer/LayerUi.h"

// An answer of 0 counts as cancelled and leaves the zone unset. A known zone is kept without
// asking: 4 stays 4 although the dialog would answer 9.
TEST(LayerUi, PlaneZoneIsAskedOnlyWithoutOneAndKeptOnAnAnswer) {
  struct Case {
    const char* name;
    bool installed;
    int zoneBefore;
    int answer;
    bool result;
    int asks;
    int zoneAfter;
  };
  const Case cases[] = {
      {"no interface installed", false, 0, 0, false, 0, 0},
      {"cancelled", true, 0, 0, false, 1, 0},
      {"answered", true, 0, 9, true, 1, 9},
      {"zone already known", true, 4, 9, true, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeLayer layer;
    layer.SetPathName("/data/roads.gen");
    // SetPlaneZone refuses 0, so the row without a zone must skip the call.
    if (c.zoneBefore != 0) {
      ASSERT_TRUE(layer.SetPlaneZone(c.zoneBefore));
    }
    // The fake installs itself on emplace and uninstalls itself when the iteration ends, so each
    // row starts without an interface.
    std::optional<FakeLayerUi> ui;
    if (c.installed) {
      ui.emplace();
      ui->zone = c.answer;
    }
    EXPECT_EQ(layer.AskPlaneZone(), c.result);
    EXPECT_EQ(layer.GetPlaneZone(), c.zoneAfter);
    if (ui) {
      EXPECT_EQ(ui->zoneAsks, c.asks);
      if (c.asks != 0) {
        EXPECT_EQ(ui->lastCaption, layer.GetName());
      }
    }
  }
  EXPECT_EQ(LayerUi::Get(), nullptr);
}

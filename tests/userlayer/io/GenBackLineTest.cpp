// A line user layer exported as a background-line file.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "userlayer/GenTestUtil.h"
#include "TestSupport.h"
#include "formats/shapefile/Bkl.h"
#include "layer/FakeLayerUi.h"
#include "userlayer/Gen.h"

namespace {

// Answers the style question of the export from a callback: it may change the style of the lines
// handed to it, and its result says whether to go on or cancel. The hook lives in the member, so
// the object has to outlive the export call.
struct GenBackLineDialog {
  explicit GenBackLineDialog(std::function<bool(Bkl&)> f) {
    // A cast to a reference throws when the object is of another type, so a layer that is no Bkl
    // can't slip through unnoticed.
    ui.backLineStyle = [f = std::move(f)](PuxData& lines) { return f(dynamic_cast<Bkl&>(lines)); };
  }
  FakeLayerUi ui;
};

}  // namespace

TEST(GenBackLine, WritesTheLiveLinesWithTheChosenStyleOrNothing) {
  vntest::TempDir dir;
  auto g = gentest::NewDegreeLayer(GEOM_LINE, "/d/roads.vnt");
  gentest::AddLine(*g, {{139.0, 35.0}, {139.5, 35.5}});
  gentest::AddLine(*g, {{140.0, 36.0}, {140.5, 36.5}}, 0, ST_DELETED);
  gentest::AddLine(*g, {{139.1, 35.1}, {139.2, 35.1}, {139.3, 35.2}});
  g->SetExtent(MapRect{139.0, 35.0, 139.5, 35.5});
  const std::string path = dir.Path() + "roads.vnb";
  struct Case {
    bool ok;
    FileResult expected;
  };
  // The cancelled case has to come first. Both use the same path, and a file left by the
  // successful export would break the check that cancelling writes none. That last file is then
  // read back below.
  for (const Case c : {Case{false, FR_CANCELLED}, Case{true, FR_SUCCESS}}) {
    int asked = 0;
    GenBackLineDialog dialog([&](Bkl& b) {
      ++asked;
      EXPECT_EQ(b.LineCount(), 2) << "the deleted line is left out";
      BklLineStyle s = b.GetLineStyle();
      s.color = 0xFF;
      b.SetLineStyle(s);
      return c.ok;
    });
    EXPECT_EQ(g->ExportBackLine(path.c_str()), c.expected);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(std::filesystem::exists(path), c.ok);
  }
  Bkl back;
  ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
  // The colour was set only inside the callback, so finding it here shows that the changed style
  // reached the file.
  EXPECT_EQ(back.GetLineStyle().color, 0xFFu);
  ASSERT_EQ(back.LineCount(), 2);
  // This is the third line added. It moves up to number 2 because the deleted one leaves no gap.
  EXPECT_EQ(back.Line(2).PointCount(), 3);
  EXPECT_EQ(back.GetCoordSystem(), COORD_LATLON);
}

TEST(GenBackLine, ALayerWithoutLinesGivesNoDataAndAMercatorLayerIsWrittenInDegrees) {
  vntest::TempDir dir;
  auto empty = gentest::NewDegreeLayer(GEOM_LINE, "/d/e.vnt");
  // The layer's only line is deleted, which counts as having no lines at all: the result is
  // FR_NO_DATA and no file is created.
  gentest::AddLine(*empty, {{139.0, 35.0}, {139.5, 35.5}}, 0, ST_DELETED);
  EXPECT_EQ(empty->ExportBackLine((dir.Path() + "e.vnb").c_str()), FR_NO_DATA);
  EXPECT_FALSE(std::filesystem::exists(dir.Path() + "e.vnb"));

  auto g = gentest::NewDegreeLayer(GEOM_LINE, "/d/m.vnt");
  gentest::AddLine(*g, {{139.0, 35.0}, {139.5, 35.5}});
  g->SetExtent(MapRect{139.0, 35.0, 139.5, 35.5});
  // This changes the layer's own coordinates, so the export has to turn them back into degrees.
  // The tolerance of 1e-9 below allows for the rounding of that round trip.
  ASSERT_TRUE(g->LatLonToMercator());
  const std::string path = dir.Path() + "m.vnb";
  ASSERT_EQ(g->ExportBackLine(path.c_str()), FR_SUCCESS);
  Bkl back;
  ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
  EXPECT_EQ(back.GetCoordSystem(), COORD_LATLON);
  EXPECT_NEAR(back.Line(1).points[1].x, 139.5, 1e-9);
  EXPECT_NEAR(back.Line(1).points[1].y, 35.5, 1e-9);
  // The extent has to be converted along with the vertices, or it would still be in Mercator
  // units.
  EXPECT_NEAR(back.GetExtent().xmax, 139.5, 1e-9);
}

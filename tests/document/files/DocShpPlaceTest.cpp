// The document half of the Shapefile openers: coordinates and datum of a Shapefile just read, its
// display-settings dialog, and its place in the lists.
#include <gtest/gtest.h>

#include <string>

#include "document/DocFakes.h"
#include "TestSupport.h"
#include "gui/layer/GuiLayerUi.h"
#include "gui/shapefile/DispShpDlg.h"

namespace {

// A Shapefile layer as its reader leaves it: the coordinate state a ".prj" stated, and conversions that
// record themselves.
class ReadShp : public FakeLayer {
 public:
  // The layer is a line layer, and that geometry decides which settings dialog placement opens:
  // the dialog test below expects the line template for it.
  explicit ReadShp(const char* path) {
    SetPathName(path);
    SetGeomType(GEOM_LINE);
  }
  // The call is counted before planeOk is looked at, so a failed conversion is still recorded, and
  // the coordinate system stays as it was on failure.
  bool PlaneToLatLon() override {
    ++calls["PlaneToLatLon"];
    if (!planeOk) return false;
    SetCoordSystem(COORD_LATLON);
    return true;
  }
  bool UtmToLatLon() override {
    ++calls["UtmToLatLon"];
    SetCoordSystem(COORD_LATLON);
    return true;
  }
  // Setting the datum here makes the shift visible twice: in the call count and in GetDatum().
  bool TokyoToJgd2011() override {
    ++calls["TokyoToJgd2011"];
    SetDatum(DATUM_JGD2011);
    return true;
  }
  // Only the call is recorded; the coordinate system stays COORD_LATLON, so a test sees the
  // projection through the count alone.
  bool LatLonToMercator() override {
    ++calls["LatLonToMercator"];
    return true;
  }
  bool planeOk = true;
};

}  // namespace

TEST(DocShpPlace, TheDatumAFileStatesWinsOverThePromptsChoice) {
  struct Case {
    LayerKind kind;
    int statedDatum;  // what the ".prj" said, 0 none
    bool tokyo;       // the batch prompt's choice
    // True when the file states Tokyo, or when it states nothing and the prompt chose Tokyo. With
    // DATUM_JGD2011 and tokyo true it is false, because a second shift would move data that is
    // already in place.
    bool shifted;
  };
  const Case cases[] = {
      {LK_SHP_LATLON, DATUM_JGD2011, true, false},  // no double shift of a JGD2011 file
      {LK_SHP_LATLON, DATUM_NONE, true, true},
      {LK_SHP_LATLON, DATUM_TOKYO, false, true},
      {LK_SHP_LATLON, DATUM_NONE, false, false},
      {LK_SHP_PLANE, DATUM_JGD2011, true, false},
      {LK_SHP_PLANE, DATUM_NONE, true, true},
      {LK_SHP_PLANE, DATUM_TOKYO, false, true},
  };
  for (const Case& c : cases) {
    DocFixture f;
    auto layer = std::make_unique<ReadShp>("/d/roads.shp");
    layer->SetDatum(c.statedDatum);
    // A plane conversion needs a zone; the latitude/longitude rows carry it too, which must not
    // lead to a plane conversion.
    layer->SetPlaneZone(9);
    // The pointer is taken before the move. It stays valid only if placement succeeds and the
    // document keeps the layer, hence the ASSERT on the result below.
    ReadShp* raw = layer.get();
    CPuxDoc::ShpPlacement place;
    place.tokyo = c.tokyo;
    ASSERT_TRUE(f.doc.PlaceShpLayer(std::move(layer), c.kind, place));
    EXPECT_EQ(raw->calls["TokyoToJgd2011"], c.shifted ? 1 : 0) << c.kind << " " << c.statedDatum << " " << c.tokyo;
    // This holds even for the row with no stated datum and tokyo false: no shift is called there,
    // so placement itself has to mark the layer as JGD2011.
    EXPECT_EQ(raw->GetDatum(), DATUM_JGD2011);
    EXPECT_EQ(raw->calls["PlaneToLatLon"], c.kind == LK_SHP_PLANE ? 1 : 0);
    EXPECT_EQ(raw->GetCoordSystem(), COORD_LATLON);
  }
}

// The zone is looked for in a fixed order: the one the file states, then the leading digits of the
// name if fromName is on, then the prompt's zone. "/d/09road.shp" gives 9, the same name with
// fromName off gives 5, and "/d/road.shp" has no digits and falls back to 5.
TEST(DocShpPlace, PlaneZoneFromTheFileOrItsName) {
  struct Case {
    const char* path;
    int statedZone;
    bool fromName;
    int zone;
  };
  const Case cases[] = {
      {"/d/09road.shp", 0, true, 9},
      {"/d/09road.shp", 12, true, 12},  // a zone the ".prj" states wins over both
      {"/d/09road.shp", 0, false, 5},
      {"/d/road.shp", 0, true, 5},
  };
  for (const Case& c : cases) {
    DocFixture f;
    auto layer = std::make_unique<ReadShp>(c.path);
    if (c.statedZone) layer->SetPlaneZone(c.statedZone);
    ReadShp* raw = layer.get();
    CPuxDoc::ShpPlacement place;
    place.zone = 5;
    place.zoneFromName = c.fromName;
    place.path = c.path;
    ASSERT_TRUE(f.doc.PlaceShpLayer(std::move(layer), LK_SHP_PLANE, place));
    EXPECT_EQ(raw->GetPlaneZone(), c.zone) << c.path << " " << c.statedZone;
  }
}

TEST(DocShpPlace, FailuresDropTheLayer) {
  DocFixture f;
  auto plane = std::make_unique<ReadShp>("/d/p.shp");
  // The zone is valid here, so the failed conversion is the only reason for the refusal.
  plane->planeOk = false;
  plane->SetPlaneZone(9);
  EXPECT_FALSE(f.doc.PlaceShpLayer(std::move(plane), LK_SHP_PLANE, {}));

  // A datum alone is not enough for UTM: without a coordinate system and zone from the file there
  // is nothing to convert from, and placement stops with a message.
  auto utm = std::make_unique<ReadShp>("/d/u.shp");
  utm->SetDatum(DATUM_JGD2011);
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(f.doc.PlaceShpLayer(std::move(utm), LK_SHP_UTM, {}));
  EXPECT_EQ(boxes.OnlyText(), "\"/d/u.shp\" の読み込みを中止しました。\n\nUTMの投影情報がありません。"_sj);
  // Zero covers both refused layers, the plane one and the UTM one.
  EXPECT_EQ(f.doc.OwnedLayerCount(), 0);
  EXPECT_TRUE(f.doc.ShpLayers(LK_SHP_UTM)->empty());

  // With the UTM system and zone 54 stated, the same kind is accepted, and the Tokyo datum adds
  // one shift to the one conversion.
  auto good = std::make_unique<ReadShp>("/d/g.shp");
  good->SetDatum(DATUM_TOKYO);
  good->SetCoordSystem(COORD_UTM);
  good->SetUtmZone(54);
  ReadShp* raw = good.get();
  EXPECT_TRUE(f.doc.PlaceShpLayer(std::move(good), LK_SHP_UTM, {}));
  EXPECT_EQ(raw->calls["UtmToLatLon"], 1);
  EXPECT_EQ(raw->calls["TokyoToJgd2011"], 1);
}

TEST(DocShpPlace, SettingsDialogDecidesAndTheLayerIsListed) {
  for (bool ok : {false, true}) {
    const ScopedGuiLayerUi layerUi;
    DocFixture f;
    // Needed for the single LatLonToMercator call expected at the end.
    f.doc.Settings().mercator = true;
    auto layer = std::make_unique<ReadShp>("/data/shp/roads.shp");
    ReadShp* raw = layer.get();
    // Filled by the hook and compared after the call, so a placement that opens no dialog fails
    // too.
    int template_ = 0;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      template_ = d.TemplateId();
      EXPECT_EQ(d.windowTitle().toStdString(), "roads.shp");
      // The list counts from 0 and the style codes from 1, so index 4 is stored as lineStyle 5.
      d.SetCurSel(CDispShpBaseDlg::IDC_STYLE, 4);  // line style code 5
      d.ClickButton(ok ? vn::IDOK : vn::IDCANCEL);
    });
    CPuxDoc::ShpPlacement place;
    place.showSettings = true;
    place.snapFlags = SNAP_VERTEX;
    EXPECT_EQ(f.doc.PlaceShpLayer(std::move(layer), LK_SHP_LATLON, place), ok);
    EXPECT_EQ(template_, CDispShparcDlg2::IDD) << "the line dialog for a line layer";
    if (!ok) {
      EXPECT_EQ(f.doc.OwnedLayerCount(), 0) << "Cancel drops the layer";
      EXPECT_TRUE(f.doc.VectorOrder().empty());
      // After Cancel the layer has been dropped and raw points to nothing, so the checks below
      // must be skipped.
      continue;
    }
    EXPECT_EQ(*f.doc.ShpLayers(LK_SHP_LATLON), LayerList{raw});
    EXPECT_EQ(f.doc.VectorOrder(), DrawOrderList{DrawOrderEntry::Layer(raw)});
    EXPECT_EQ(raw->GetKind(), LK_SHP_LATLON);
    EXPECT_EQ(raw->GetSnapFlags(), SNAP_VERTEX);
    EXPECT_EQ(raw->calls["LatLonToMercator"], 1);
    EXPECT_NE(raw->GetDrawer(), nullptr);
    EXPECT_EQ(raw->GetDisplaySettings().lineStyle, 5) << "the dialog's choice applied";
    // The folder is the layer's path up to and including the last slash.
    EXPECT_EQ(f.doc.GetDataFolder(DF_SHP), "/data/shp/");
  }
}

// SIMA survey files imported as polygon layers of parcels, all files in the one zone asked first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/GenLayerFactory.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"

namespace {

// Imports small SIMA texts and checks the polygon layers or the message that results. The points
// text and the parcel text are kept apart, so a test can join them into a complete file or leave
// the parcel out. SimaImportDoc answers the zone prompt with its zone field and counts the
// prompts; the field must be set before the import is called.
const std::string kSimaPoints =
    "A00,\nA01,1,P1,0.0,0.0,0.0,\nA01,2,P2,0.0,100.0,0.0,\nA01,3,P3,100.0,100.0,0.0,\nA01,4,P4,100.0,0.0,0.0,\nA99,\n";
// The B01 lines refer to the point numbers of the A01 lines, so the parcel has a shape only
// together with kSimaPoints: a square of 100 m.
const std::string kSimaParcel = "D00,7,Lot7,1,\nB01,1,\nB01,2,\nB01,3,\nB01,4,\nD99,\n";

struct SimaImportDoc {
  DocFixture f;
  ScopedGuiCoordUi coordUi;
  GenLayerFactory factory;
  int zone = 9;  // 0 cancels
  int prompts = 0;
  vntest::ScopedModalHook hook{[this](vn::CDialog& d) {
    ASSERT_EQ(d.TemplateId(), CZahyokeiDlg::IDD);
    ++prompts;
    if (zone == 0) {
      d.ClickButton(vn::IDCANCEL);
      return;
    }
    // Zone 9 is IDC_ZONE1 + 8; 0 never gets here, as it cancelled above.
    d.ClickButton(CZahyokeiDlg::IDC_ZONE1 + zone - 1);
    d.ClickButton(vn::IDOK);
  }};
  SimaImportDoc() { f.doc.SetUserLayerFactory(&factory); }
};

}  // namespace

TEST(DocImportSima, ParcelsOfEveryFileShareTheOneZone) {
  vntest::TempDir dir;
  const std::string a = dir.Write("a.sim", kSimaPoints + kSimaParcel);
  // The upper-case extension has to be accepted as well.
  const std::string b = dir.Write("b.SIM", kSimaPoints + kSimaParcel);
  SimaImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(d.f.doc.ImportSima({a, b}));
  EXPECT_EQ(d.prompts, 1);
  EXPECT_TRUE(boxes.Boxes().empty());
  ASSERT_EQ(d.f.doc.UserLayers().size(), 2u);
  for (const PuxData* l : d.f.doc.UserLayers()) {
    const auto* gen = dynamic_cast<const Gen*>(l);
    ASSERT_NE(gen, nullptr);
    EXPECT_EQ(gen->GetGeomType(), GEOM_POLYGON);
    EXPECT_EQ(gen->GetPlaneZone(), 9);
    EXPECT_EQ(gen->GetDatum(), DATUM_JGD2011);
    EXPECT_EQ(gen->GetKind(), LK_GEN);
    ASSERT_EQ(gen->Polygons().Count(), 1);
    EXPECT_EQ(gen->Attributes()[1]->texts[0], "Lot7");
    EXPECT_EQ(gen->Attributes()[1]->texts[7], vntest::Sj("閉合型"));
    // Zone 9's origin is 139°50'E 36°N; the parcel lies within 100 m of it.
    const auto& pt = gen->Lines()[1].points[0];
    // 100 m are about 0.0011 degrees of longitude and 0.0009 of latitude here, so 0.002 covers the
    // whole parcel.
    EXPECT_NEAR(pt.x, 139.0 + 50.0 / 60.0, 0.002);
    EXPECT_NEAR(pt.y, 36.0, 0.002);
  }
  EXPECT_EQ(d.f.doc.GetEditLayer(), d.f.doc.UserLayers().back());
  EXPECT_EQ(d.f.doc.GetDataFolder(DF_SIM), dir.Path());
}

// The cancelled case uses the file without parcels on purpose: no box appears, so Cancel ends the
// import before the missing parcels would be reported.
TEST(DocImportSima, FilesWithoutParcelsOrOfAnotherKindAddNothing) {
  vntest::TempDir dir;
  const std::string pointsOnly = dir.Write("p.sim", kSimaPoints);
  const std::string other = dir.Write("p.txt", kSimaPoints + kSimaParcel);
  struct Case {
    const char* name;
    std::string path;
    std::string message;
    int zone;
  };
  const Case cases[] = {
      {"A01 points only", pointsOnly, pointsOnly + vntest::Sj("\nユーザーレイヤに読み込めるデータがありませんでした。"), 9},
      {"not .sim", other, other + vntest::Sj(" を開けませんでした。\nSIMAファイル ではありません。"), 9},
      {"zone prompt cancelled", pointsOnly, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SimaImportDoc d;
    d.zone = c.zone;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(d.f.doc.ImportSima({c.path}));
    EXPECT_TRUE(d.f.doc.UserLayers().empty());
    if (c.message.empty())
      EXPECT_TRUE(boxes.Boxes().empty());
    else
      EXPECT_EQ(boxes.OnlyText(), c.message);
  }
}

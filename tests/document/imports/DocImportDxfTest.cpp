// DXF drawings imported as user layers: a line layer with its entity table and an annotation layer, placed
// from the prompt's zone or the zone of the file name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/GenLayerFactory.h"
#include "formats/dxf/DxfTestUtil.h"
#include "gui/shapefile/FileXyDlg.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "platform/Sjis.h"
#include "resources/ResourceIds.h"
#include "userlayer/Gen.h"
#include "userlayer/table/JoinedCsv.h"

namespace {

// Group codes and values alternate, separated by blanks. Code 8 names the drawing layer, 62 is the
// colour number, 10/20/30 the start point and 11/21 the end. The first test finds them again:
// ROAD, 1 and 12.5 in the joined row, and colour number 1 as RGB(255, 0, 0).
const std::string kDxfImpLine = "0 LINE 8 ROAD 62 1 10 0 20 0 30 12.5 11 200 21 0";
// Code 40 is the text height in metres. The layer keeps it in hundredths, so 2.5 is expected as a
// realHeight of 250.
const std::string kDxfImpText = "0 TEXT 8 A 10 100 20 50 40 2.5 1 T";
// A proper entity that yields neither a line nor a text, which tells a drawing without usable data
// from a file that is no drawing.
const std::string kDxfImpCircle = "0 CIRCLE 8 A 10 0 20 0 40 5";

// A document whose zone prompt answers itself. The hook holds this pointer and reads the flags
// when the prompt opens, so a test sets them after construction and before ImportDxf, and the
// object has to stay where it was built.
struct DxfImportDoc {
  DocFixture f;
  ScopedGuiCoordUi coordUi;
  GenLayerFactory factory;
  bool fromName = false;
  int zoneButton = 0;  // a zone picked in the prompt, 0 keeps the first choice
  int prompts = 0;
  bool cancel = false;
  // The assertion returns from the lambda if another dialog turns up, so no button is pressed in
  // it. The count goes up before the answer and so includes cancelled prompts.
  vntest::ScopedModalHook hook{[this](vn::CDialog& d) {
    ASSERT_EQ(d.TemplateId(), CFileXyDxfDlg::IDD);
    ++prompts;
    d.CheckDlgButton(CFileXyZoneDlg::IDC_FROM_NAME, fromName);
    d.ClickButton(cancel ? vn::IDCANCEL : vn::IDOK);
  }};
  DxfImportDoc() { f.doc.SetUserLayerFactory(&factory); }

  // In the document's order, which the tests rely on. A layer that is no Gen becomes a null entry
  // and still counts in the size.
  std::vector<const Gen*> Layers() {
    std::vector<const Gen*> out;
    for (const PuxData* l : f.doc.UserLayers()) out.push_back(dynamic_cast<const Gen*>(l));
    return out;
  }
};

}  // namespace

TEST(DocImportDxf, LinesAndTextsBecomeTheirOwnLayers) {
  const struct {
    const char* name;
    std::string entities;
    // Also gives the expected result: an empty list means ImportDxf has to return false.
    std::vector<int> geometries;  // of the layers made, in order
    bool nothing;                 // the "nothing to import" message
  } cases[] = {
      {"lines and texts", kDxfImpLine + " " + kDxfImpText, {GEOM_LINE, GEOM_TEXT}, false},
      {"texts only", kDxfImpText, {GEOM_TEXT}, false},
      {"circles only", kDxfImpCircle, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    vntest::TempDir dir;
    const std::string path = dir.Write("plan.dxf", dxftest::Entities(c.entities));
    DxfImportDoc d;
    vntest::ScopedMessageBoxes boxes;
    // The hook accepts the prompt unchanged, so the 9 passed here has to reach each layer made.
    EXPECT_EQ(d.f.doc.ImportDxf({path}, 9), !c.geometries.empty());
    if (c.nothing) {
      EXPECT_EQ(boxes.OnlyText(), path + vntest::Sj("\nユーザーレイヤに読み込めるデータがありませんでした。"));
    } else {
      EXPECT_TRUE(boxes.Boxes().empty());
    }
    const std::vector<const Gen*> layers = d.Layers();
    ASSERT_EQ(layers.size(), c.geometries.size());
    for (std::size_t i = 0; i < layers.size(); ++i) {
      EXPECT_EQ(layers[i]->GetGeomType(), c.geometries[i]);
      EXPECT_EQ(layers[i]->GetKind(), LK_GEN);
      EXPECT_EQ(layers[i]->GetPlaneZone(), 9);
    }
    // Two geometries occur in the mixed drawing alone, where the line layer comes first and the
    // text layer second.
    if (c.geometries.size() == 2) {
      const Gen& lines = *layers[0];
      EXPECT_EQ(lines.GetPathName(), dir.Path() + "plan_l.gen");
      // The header has the UserID in front, the row's values do not: four column names stand
      // against three values.
      EXPECT_EQ(lines.JoinedHeader(), (std::vector<std::string>{"UserID", "Layer", "Color", "Elevation"}));
      EXPECT_EQ(lines.JoinedRows()[0]->values, (std::vector<std::string>{"ROAD", "1", "12.5"}));
      // Records in a layer count from 1, unlike the vectors of layers and rows around them.
      EXPECT_EQ(lines.Lines()[1].color, RGB(255, 0, 0));
      // The line starts at 0, 0 in plane coordinates, so it must land exactly on the origin of its
      // zone: 139 degrees 50 minutes east, 36 degrees north.
      EXPECT_NEAR(lines.Lines()[1].points[0].x, 139.0 + 50.0 / 60.0, 1e-9) << "zone 9's origin";
      EXPECT_NEAR(lines.Lines()[1].points[0].y, 36.0, 1e-9);
      // The last layer made becomes the one being edited.
      EXPECT_EQ(d.f.doc.GetEditLayer(), layers[1]);
      EXPECT_EQ(d.f.doc.GetDataFolder(DF_DXF), dir.Path());
    }
    if (!c.geometries.empty()) {
      // The text layer is the last in both cases that make layers, so these checks serve the
      // drawing with lines and the one without.
      const Gen& texts = *layers.back();
      EXPECT_EQ(texts.GetPathName(), dir.Path() + "plan_t.gen");
      EXPECT_EQ(texts.Texts()[1].realHeight, 250) << "2.5 m";
      EXPECT_EQ(texts.Attributes()[1]->texts[0], "T");
    }
  }
}

TEST(DocImportDxf, TheZoneOfTheFileNameServesThatFileOnly) {
  vntest::TempDir dir;
  const std::string text = dxftest::Entities(kDxfImpLine);
  // The leading digits are the zone: 09 gives 9 and 12 gives 12. The name without digits comes
  // last, so a zone left over from the file before it would show as 12 instead of 4.
  const std::string nine = dir.Write("09abc.dxf", text);
  const std::string twelve = dir.Write("12xyz.dxf", text);
  const std::string plain = dir.Write("ab.dxf", text);
  DxfImportDoc d;
  d.fromName = true;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_TRUE(d.f.doc.ImportDxf({nine, twelve, plain}, 4));
  EXPECT_EQ(d.prompts, 1) << "one prompt for the selection";
  const std::vector<const Gen*> layers = d.Layers();
  ASSERT_EQ(layers.size(), 3u);
  EXPECT_EQ(layers[0]->GetPlaneZone(), 9);
  EXPECT_EQ(layers[1]->GetPlaneZone(), 12);
  EXPECT_EQ(layers[2]->GetPlaneZone(), 4) << "the prompt's zone";
}

TEST(DocImportDxf, CancelAndOtherFilesImportNothing) {
  vntest::TempDir dir;
  const std::string drawing = dir.Write("a.dxf", dxftest::Entities(kDxfImpLine));
  const std::string other = dir.Write("b.dxf", "not a drawing\n");
  {
    // The block ends this document, its hook and its message boxes before the second set is made.
    DxfImportDoc d;
    d.cancel = true;
    vntest::ScopedMessageBoxes boxes;
    EXPECT_FALSE(d.f.doc.ImportDxf({drawing}, 9));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_TRUE(d.f.doc.UserLayers().empty());
  }
  // This document also serves the chooser below, where a single layer shows that the refused file
  // left nothing behind.
  DxfImportDoc d;
  vntest::ScopedMessageBoxes boxes;
  EXPECT_FALSE(d.f.doc.ImportDxf({other}, 9));
  EXPECT_EQ(boxes.OnlyText(), other + vntest::Sj(" を開けませんでした。\nDXFファイル ではありません。\n"));

  // The menu's chooser reaches the import.
  vntest::ScopedFileDialogs dialogs;
  // The answer has to be waiting before the chooser opens, because OpenFilesOfType asks for the
  // files and imports them in one call.
  dialogs.Answer({drawing});
  d.f.doc.OpenFilesOfType(LK_CHOOSE_DXF_IMPORT);
  EXPECT_EQ(d.f.doc.UserLayers().size(), 1u);
}

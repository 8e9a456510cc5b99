// DXF and DM files chosen in the file dialog: one prompt for the selection, zones from file names.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "formats/dxf/DxfOpen.h"
#include "gui/shapefile/FileXyDlg.h"
#include "gui/geodesy/ZahyokeiDlg.h"
#include "gui/geodesy/GuiCoordUi.h"
#include "gui/layer/GuiLayerUi.h"
#include "layer/FakeLayer.h"
#include "platform/windows/MessageBox.h"

namespace {

// Holds a single coordinate pair at the origin of the plane system, so the conversion result
// depends on the zone alone.
class PromptDxfLayer : public FakeLayer {
 public:
  PromptDxfLayer() : FakeLayer(1) {}
  bool HasConvertibleCoordinates() const override { return true; }
  // Passes the members by reference, so the conversion changes the stored pair in place.
  void ForEachCoordinate(const std::function<void(double& x, double& y)>& fn) override { fn(m_x, m_y); }
  double m_x = 0.0, m_y = 0.0;
};

// Ignores the file's contents and returns a fresh layer for any path. The recorded unit codes show
// both how often it was called and what the prompt passed on.
class PromptDxfReader : public DxfReader {
 public:
  std::unique_ptr<PuxData> ReadDxf(const char* path, int unitCode) override {
    units.push_back(unitCode);
    auto layer = std::make_unique<PromptDxfLayer>();
    layer->SetPathName(path);
    return layer;
  }
  std::vector<int> units;
};

const char kPromptDxfBytes[] = "  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";

}  // namespace

TEST(DocDxfPrompt, OnePromptForTheSelectionAndZonesFromTheFileNames) {
  const ScopedGuiCoordUi coordUi;
  const ScopedGuiLayerUi layerUi;
  vntest::TempDir dir;
  const std::string named = dir.Write("09XY.dxf", kPromptDxfBytes);
  const std::string plain = dir.Write("A1.dxf", kPromptDxfBytes);
  DocFixture f;
  PromptDxfReader reader;
  f.doc.SetDxfReader(&reader);
  int prompts = 0, pickers = 0;
  // Both kinds of dialog arrive here and are told apart by their template. Any other dialog fails
  // the assertion.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (d.TemplateId() == CZahyokeiDlg::IDD) {
      // A1.dxf gives no zone and the prompt's is 0: the layer asks for its own.
      ++pickers;
      // Cancelling the picker drops A1.dxf alone, so one layer is left although the reader was
      // called for both files.
      d.ClickButton(vn::IDCANCEL);
      return;
    }
    ASSERT_EQ(d.TemplateId(), CFileXyDxfDlg::IDD);
    ++prompts;
    // Each call changes one button only, so metre has to be cleared as well as centimetre set.
    d.CheckDlgButton(CFileXyDxfDlg::IDC_METRE, false);
    d.CheckDlgButton(CFileXyDxfDlg::IDC_CENTIMETRE, true);
    d.CheckDlgButton(CFileXyZoneDlg::IDC_FROM_NAME, true);
    d.ClickButton(vn::IDOK);
  });
  f.doc.OpenDxfFiles({named, plain});
  EXPECT_EQ(prompts, 1);
  EXPECT_EQ(pickers, 1);
  EXPECT_EQ(reader.units, (std::vector<int>{UNIT_CENTIMETRE, UNIT_CENTIMETRE}));
  ASSERT_EQ(f.doc.DxfLayers().size(), 1u);
  const PuxData* layer = f.doc.DxfLayers().front();
  EXPECT_EQ(layer->GetPathName(), named);
  EXPECT_EQ(layer->GetPlaneZone(), 9);
  EXPECT_EQ(layer->GetCoordSystem(), COORD_LATLON);
  // The pair 0, 0 is the origin of zone 9, which lies at longitude 139 degrees 50 minutes, so x
  // becomes about 139.8333.
  EXPECT_NEAR(static_cast<const PromptDxfLayer*>(layer)->m_x, 139.0 + 50.0 / 60.0, 1e-9);
  // A drawing's folder is remembered as the DXF folder, not as the Shapefiles'.
  EXPECT_EQ(f.doc.GetDataFolder(DF_DXF), dir.Path());
  EXPECT_NE(f.doc.GetDataFolder(DF_SHP), dir.Path());

  // The next command starts from these answers; Cancel opens nothing.
  const std::string more = dir.Write("10AB.dxf", kPromptDxfBytes);
  // Set up while the first hook is still in scope, and takes over from it. It checks that the
  // earlier answers are preset before it cancels.
  vntest::ScopedModalHook again([&](vn::CDialog& d) {
    EXPECT_TRUE(d.IsDlgButtonChecked(CFileXyDxfDlg::IDC_CENTIMETRE));
    EXPECT_TRUE(d.IsDlgButtonChecked(CFileXyZoneDlg::IDC_FROM_NAME));
    d.ClickButton(vn::IDCANCEL);
  });
  f.doc.OpenDxfFiles({more});
  // Still the two calls from before: Cancel stops the command before the reader sees the third
  // file.
  EXPECT_EQ(reader.units.size(), 2u);
  EXPECT_EQ(f.doc.DxfLayers().size(), 1u);
}

TEST(DocDxfPrompt, DmFilesWithoutAZoneAskOnceAndCancelOpensNothing) {
  const ScopedGuiCoordUi coordUi;
  struct Case {
    int zone;
    int answer;
    int prompts;
    std::size_t refusals;
  };
  // A zone of 0 means that none is known, so the prompt appears once for both files. Cancel ends
  // there without a message. OK goes on to the files, which cannot be read, and gives one box for
  // the two. With zone 9 the prompt is skipped and only that box appears.
  for (const Case c : {Case{0, vn::IDCANCEL, 1, 0}, Case{0, vn::IDOK, 1, 1}, Case{9, vn::IDOK, 0, 1}}) {
    DocFixture f;
    f.doc.CreateDataManagers(nullptr, nullptr);
    vntest::ScopedMessageBoxes boxes;
    int prompts = 0;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      ASSERT_EQ(d.TemplateId(), CFileXyDmDlg::IDD);
      ++prompts;
      d.CheckDlgButton(CFileXyZoneDlg::IDC_FROM_NAME, true);
      d.ClickButton(c.answer);
    });
    f.doc.OpenDmFiles({"/d/a.dm", "/d/b.dm"}, c.zone, false);
    EXPECT_EQ(prompts, c.prompts) << c.zone;
    // The files that cannot be read are named in one box after the prompt.
    EXPECT_EQ(boxes.Boxes().size(), c.refusals) << c.zone;
  }
}

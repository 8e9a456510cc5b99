// The edit layer exported as background lines: the line style dialog decides the file's style, and its
// Cancel writes nothing and reports nothing.
#include <gtest/gtest.h>

#include <QComboBox>

#include <filesystem>
#include <string>

#include "TestSupport.h"
#include "controls/ScopedColour.h"
#include "document/DocFakes.h"
#include "document/PuxDoc.h"
#include "gui/imports/ExportMenuDlg.h"
#include "formats/shapefile/Bkl.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/layer/GuiLayerUi.h"
#include "gui/shapefile/DispShpDlg.h"
#include "platform/windows/Dialog.h"
#include "platform/windows/MessageBox.h"
#include "userlayer/Gen.h"
#include "userlayer/GenTestUtil.h"

// Both cases run the same export and differ only in how the style dialog is closed, so a file that
// appears after Cancel can come only from writing regardless of the answer.
TEST(ExportEditLayer, BackLinesTakeTheDialogsStyleAndCancelWritesNoFile) {
  struct Case {
    const char* name;
    bool ok;
  } cases[] = {{"cancel", false}, {"ok", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ScopedGuiLayerUi layerUi;
    vntest::TempDir dir;
    DocFixture f;
    auto g = gentest::NewDegreeLayer(GEOM_LINE, "/data/roads.gen");
    gentest::AddLine(*g, {{139.0, 35.0}, {139.5, 35.5}});
    g->SetExtent(MapRect{139.0, 35.0, 139.5, 35.5});
    // The export works on the edit layer, so adding the layer to the user layers is not enough.
    f.doc.SetEditLayer(f.Add(std::move(g), f.doc.UserLayers()));
    const std::string path = dir.Path() + "roads.vnb";
    vntest::ScopedMessageBoxes boxes;
    boxes.Answer(vn::IDYES);
    vntest::ScopedFileDialogs files;
    files.Answer({path});
    // This is the colour the dialog's colour button yields; the same RGB value is expected in the
    // file read back.
    const ScopedColour colour(RGB(200, 10, 10));
    int styleDialogs = 0;
    const ScopedGuiImportsUi importsUi;
    // Two dialogs arrive in turn: the export menu, answered by its background line button, then
    // the line style dialog. Any other template fails the assertion.
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      if (d.TemplateId() == CExportMenuDlg::IDD) {
        d.ClickButton(1079);  // 背景ライン
        return;
      }
      ASSERT_EQ(d.TemplateId(), CDispShparcDlg2::IDD);
      ++styleDialogs;
      d.ClickButton(CDispShpBaseDlg::IDC_COLOR);
      auto* style = d.Item<QComboBox>(CDispShpBaseDlg::IDC_STYLE);
      // The style is found by the code stored with the entry, not by its position, so code 3 is
      // what the file must hold.
      style->setCurrentIndex(style->findData(3));
      c.ok ? d.PressOK() : d.PressCancel();
    });
    f.doc.OnExportEditLayer();
    EXPECT_EQ(styleDialogs, 1);
    // The count is 1 in both cases: neither Cancel nor a successful export adds a message.
    EXPECT_EQ(boxes.Boxes().size(), 1u) << "the confirmation only";
    EXPECT_EQ(std::filesystem::exists(path), c.ok);
    if (!c.ok) continue;
    // Reading the file back shows that the style went into the file itself, not only into the
    // layer.
    Bkl back;
    ASSERT_EQ(back.Read(path.c_str()), FR_SUCCESS);
    EXPECT_EQ(back.GetLineStyle().color, RGB(200, 10, 10));
    EXPECT_EQ(back.GetLineStyle().lineStyle, 3);
  }
}

// The import and export commands ask their dialogs through ImportsUi: with none installed every question
// counts as cancelled, nothing is shown and nothing imported.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "document/DocFakes.h"
#include "document/GenLayerFactory.h"
#include "document/imports/ImportsUi.h"
#include "gui/imports/GuiImportsUi.h"
#include "gui/imports/ImportCsvDlg.h"
#include "userlayer/Gen.h"
#include "userlayer/io/ImportDbfDlg.h"

TEST(DocImportsUi, WithoutItsDialogsTheCommandsAskAndImportNothing) {
  vntest::TempDir dir;
  const std::string csv = dir.Write("p.csv", "name,lat,lon\nA,35.6,139.7\nB,35.7,139.8\n");
  DocFixture f;
  GenLayerFactory factory;
  f.doc.SetUserLayerFactory(&factory);
  vntest::ScopedFileDialogs files;
  int dialogs = 0;
  vntest::ScopedMessageBoxes boxes;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    ++dialogs;
    auto* map = dynamic_cast<CImportCsvDlg*>(&d);
    if (!map) return d.PressCancel();
    // Title from field 1, latitude 2, longitude 3.
    map->m_map[1] = 2;
    map->m_map[2] = 3;
    map->m_map[3] = 1;
    map->PressOK();
  });
  f.doc.OnImportOtherFormats();
  EXPECT_FALSE(f.doc.ImportCsvFile(csv.c_str(), 0, 0, false, 0, false));
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(files.Requests().empty());
  EXPECT_TRUE(f.doc.UserLayers().empty());

  // The same CSV with the dialogs installed is imported.
  const ScopedGuiImportsUi importsUi;
  EXPECT_TRUE(f.doc.ImportCsvFile(csv.c_str(), 0, 0, false, 0, false));
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(f.doc.UserLayers().size(), 1u);
}

TEST(DocImportsUi, TheShapefileTableQuestionsFollowTheInstalledDialogs) {
  Gen gen;
  {
    const ScopedGuiImportsUi importsUi;
    ImportsUi::Get().InstallShpTableDialogs();
    EXPECT_NE(CImportDbfDlg::Create(&gen, true), nullptr);
    EXPECT_NE(CImportDbfPolDlg::Create(&gen), nullptr);
  }
  ImportsUi::Get().InstallShpTableDialogs();
  EXPECT_EQ(CImportDbfDlg::Create(&gen, true), nullptr);
  EXPECT_EQ(CImportDbfPolDlg::Create(&gen), nullptr);
}

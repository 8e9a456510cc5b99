// The tile display dialogs: the table radios and their stretch modes, historical maps, the hidden tile
// coordinates and the elevation-tile shading switch.
#include <gtest/gtest.h>

#include <QSlider>

#include "TestSupport.h"
#include "document/PuxDoc.h"
#include "gui/raster/DispImgDlg.h"
#include "gui/tiles/DispImgDlg2.h"
#include "layer/LayerKind.h"
#include "raster/RasterDispSettings.h"
#include "tiles/TileSetRecord.h"

// Creates the tile display dialogs on a document without running them modally, presses their
// controls and reads the settings back from the document after each press. The changes are stored
// at once, with no OK in between. The document needs its data managers first, since the settings
// read here come from them. The table radios change two things together, the scale table kind and
// the stretch mode.
TEST(DispImgDlg2, TableRadiosSetTheStretchModeAndHiddenSwitchesStayAsStored) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  const int kind = LK_GSIMAP_FIRST;
  RasterDispSettings start = *doc.GetRasterKindSettings(kind);
  // Values the dialog must carry through untouched; they are checked again after several other
  // settings have been stored.
  start.drawBoundary = 1;
  start.showTileCoords = 0;
  doc.SetRasterKindSettings(start, kind);
  CDispImgDlg2 dlg(&doc, kind);
  dlg.Create();
  EXPECT_TRUE(dlg.IsDlgItemEnabled(IDC_TILE_TABLE_SPEED));
  struct Step {
    int id;
    int stretch;
    int table;
  } steps[] = {{IDC_TILE_TABLE_SPEED, 3, 0}, {IDC_TILE_TABLE_QUALITY, 4, 1}};
  for (const Step& s : steps) {
    dlg.ClickButton(s.id);
    EXPECT_EQ(doc.GetRasterKindSettings(kind)->stretchMode, s.stretch);
    EXPECT_EQ(dlg.IsDlgButtonChecked(IDC_RAS_QUALITY), s.stretch == 4);
    EXPECT_EQ(doc.GetTileScaleTableKind(kind), s.table);
  }
  dlg.ClickButton(CDispImgDlg2::IDC_MULTIPLY);
  dlg.ClickButton(IDC_RAS_TONE0 + 1);
  const RasterDispSettings& after = *doc.GetRasterKindSettings(kind);
  EXPECT_EQ(after.multiply, 1);
  EXPECT_EQ(after.tone, 1);
  EXPECT_EQ(after.drawBoundary, 1);
  EXPECT_EQ(after.showTileCoords, 0);
  dlg.Item<QSlider>(IDC_RAS_ALPHA)->setValue(235);
  // Slider position 235 is stored as alpha 20, which is 255 - 235.
  EXPECT_EQ(doc.GetRasterKindSettings(kind)->alpha, 20);
}

// Historical maps offer no choice of table: the three radios are disabled, and quality is the one
// shown as checked.
TEST(DispImgDlg2, HistoricalMapsDisableTheTableRadios) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  CDispImgDlg2 dlg(&doc, LK_KJMAP_FIRST);
  dlg.Create();
  for (int id : {IDC_TILE_TABLE_SPEED, IDC_TILE_TABLE_QUALITY, IDC_TILE_TABLE_USER}) EXPECT_FALSE(dlg.IsDlgItemEnabled(id));
  EXPECT_TRUE(dlg.IsDlgButtonChecked(IDC_TILE_TABLE_QUALITY));
}

TEST(DispImgdemDlg, ShadingSwitchAndTintDialog) {
  CPuxDoc doc;
  doc.CreateDataManagers(nullptr, nullptr);
  const int kind = LK_DEMTILE_FIRST;
  CDispImgdemDlg dlg(&doc, kind);
  dlg.Create();
  dlg.ClickButton(CDispImgdemDlg::IDC_SHADING);
  EXPECT_EQ(TileDemShade(*doc.GetRasterKindSettings(kind)), 1);
  // Switched off again so that the tint dialog below starts from 0 and its effect can be seen.
  dlg.ClickButton(CDispImgdemDlg::IDC_SHADING);
  EXPECT_EQ(TileDemShade(*doc.GetRasterKindSettings(kind)), 0);
  // OK in the tint dialog turns shading on.
  vntest::ScopedModalHook hook([](vn::CDialog& d) { d.PressOK(); });
  // The click opens the tint dialog modally, so the hook that presses OK has to be in place before
  // it.
  dlg.ClickButton(CDispImgdemDlg::IDC_TINT);
  EXPECT_TRUE(dlg.IsDlgButtonChecked(CDispImgdemDlg::IDC_SHADING));
  EXPECT_EQ(TileDemShade(*doc.GetRasterKindSettings(kind)), 1);
}

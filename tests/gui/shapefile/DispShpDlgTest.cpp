// The Shapefile and background-line display dialogs: what they store and how they repaint.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <memory>

#include "TestSupport.h"
#include "controls/ColorButton.h"
#include "controls/ScopedColour.h"
#include "formats/shapefile/Bkl.h"
#include "formats/shapefile/Shp.h"
#include "gui/DisplayViewFake.h"
#include "gui/shapefile/DispShpDlg.h"
#include "view/PuxDraw.h"
#include "view/track/GeomKind.h"

namespace {

// Opens the display dialogs on layers built in memory and compares the settings left in the layer.
// Dialogs that are given a view store and repaint at each change, so their edits survive Cancel;
// the opening dialogs have no view and store on OK. ScopedColour supplies the colour that a press
// of the colour button yields, and CountingView counts extent repaints in rects and settings
// repaints in settings. Both must exist before the dialog runs.
std::unique_ptr<Shp> ShpLayer(int geom) {
  auto shp = std::make_unique<Shp>();
  shp->SetGeomType(geom);
  shp->SetPathName("/data/roads.shp");
  shp->SetDrawer(std::make_unique<PuxDraw>(nullptr, shp.get()));
  return shp;
}


}  // namespace

// Style code 99 matches none of the 35 list entries, so the list shows no selection (-1). Storing
// another setting must not write that -1 over the 99; only a real pick may replace it.
TEST(DispShpDlg, UnknownLineStyleIsKeptUntilTheUserPicksOne) {
  struct Case {
    const char* name;
    bool live;
    bool pick;       // choose item 2 (code 3)
    int expectStyle;
  } cases[] = {
      {"live: a colour change keeps the unknown code", true, false, 99},
      {"live: picking a style stores it", true, true, 3},
      {"OK keeps the unknown code", false, false, 99},
      {"OK stores a picked code", false, true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto shp = ShpLayer(GEOM_LINE);
    VectorDispInfo disp = shp->GetDisplaySettings();
    disp.lineStyle = 99;
    shp->SetDisplaySettings(disp);
    const ScopedColour colour(RGB(1, 2, 3));
    CountingView view;
    vntest::ScopedModalHook hook([&](vn::CDialog& d) {
      EXPECT_EQ(d.windowTitle().toStdString(), "roads.shp");
      EXPECT_EQ(d.GetCurSel(CDispShpBaseDlg::IDC_STYLE), -1);
      EXPECT_EQ(d.GetCount(CDispShpBaseDlg::IDC_STYLE), 35);
      d.ClickButton(CDispShpBaseDlg::IDC_COLOR);
      if (c.pick) {
        auto* combo = d.Item<QComboBox>(CDispShpBaseDlg::IDC_STYLE);
        combo->setCurrentIndex(2);
        // Qt sends activated only for a choice made by the user, so setting the index in code is
        // not enough and the signal is sent by hand.
        emit combo->activated(2);
      }
      if (c.live) {
        // The live dialog has stored its edits by now, so Cancel merely closes it.
        d.PressCancel();
      } else {
        d.ClickButton(vn::IDOK);
      }
    });
    if (c.live) {
      CDispShparcDlg(&view, shp.get()).DoModal();
      EXPECT_GE(view.rects, 1);
      EXPECT_EQ(view.settings, 0);
    } else {
      EXPECT_EQ(CDispShparcDlg2(shp.get()).DoModal(), vn::IDOK);
    }
    EXPECT_EQ(shp->GetDisplaySettings().lineStyle, c.expectStyle);
    // The new colour is stored in all four cases, which shows that the kept style code is not just
    // the result of nothing being saved.
    EXPECT_EQ(shp->GetDisplaySettings().lineColor, RGB(1, 2, 3));
  }
}

// The two counters separate the kinds of repaint: the fill colour raises rects to 1 and leaves
// settings at 0, then the scale limit raises settings to 1.
TEST(DispShpDlg, PolygonFillRepaintsTheExtentAndTheLimitRepaintsForSettings) {
  auto shp = ShpLayer(GEOM_POLYGON);
  const ScopedColour colour(RGB(9, 9, 9));
  CountingView view;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.ClickButton(CDispShpBaseDlg::IDC_COLOR);
    EXPECT_EQ(view.rects, 1);
    EXPECT_EQ(view.settings, 0);
    d.ClickButton(CDispShppolDlg::IDC_LIMIT);
    EXPECT_EQ(view.settings, 1);
    d.PressCancel();
  });
  CDispShppolDlg(&view, shp.get()).DoModal();
  EXPECT_EQ(shp->GetDisplaySettings().fillColor, RGB(9, 9, 9));
  EXPECT_EQ(shp->GetDisplaySettings().shapeScaleLimit, 1);
}

// The dialog edits colour and scale limits but has to hand back the rest of the style as it was.
// Visible starts at 0 and the line style at 2, and both must come out unchanged.
TEST(DispShpDlg, BackgroundLineKeepsItsVisibleFlag) {
  Bkl bkl;
  bkl.SetKind(LK_BKL);
  BklLineStyle style;
  style.visible = 0;
  style.lineStyle = 2;
  bkl.SetLineStyle(style);
  const ScopedColour colour(RGB(5, 6, 7));
  CountingView view;
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.ClickButton(CDispShpBaseDlg::IDC_COLOR);
    d.ClickButton(CDispShparcDlg::IDC_LIMIT);
    // The smallest scale shown is the largest denominator, so a pick in this list ends up in
    // maxScaleDenom; item 5 stands for 25000.
    auto* min = d.Item<QComboBox>(CDispShparcDlg::IDC_MIN);
    min->setCurrentIndex(5);
    emit min->activated(5);
    d.PressCancel();
  });
  EXPECT_TRUE(ShowShpDisplayDialog(&view, &bkl, nullptr));
  EXPECT_EQ(bkl.GetLineStyle().visible, 0);
  EXPECT_EQ(bkl.GetLineStyle().color, RGB(5, 6, 7));
  EXPECT_EQ(bkl.GetLineStyle().lineStyle, 2);
  EXPECT_EQ(bkl.GetLineStyle().scaleLimit, 1);
  EXPECT_EQ(bkl.GetLineStyle().maxScaleDenom, 25000.0);  // the largest denominator drawn
  // One extent repaint for each of the three edits: colour, limit switch and smallest scale. The
  // limit counts as an extent repaint here, unlike in the polygon dialog.
  EXPECT_EQ(view.rects, 3);
}

// The layer has no attribute fields, so the stored column 0 points at nothing and OK replaces it
// with -1. The anchor switch must touch its own bit only: flags 8 become 8 + 1 = 9.
TEST(DispShpDlg, PointTableWithoutFieldsStoresMinusOne) {
  auto shp = ShpLayer(GEOM_POINT);
  VectorDispInfo disp = shp->GetDisplaySettings();
  disp.pointTableColumn = 0;
  disp.elementFlags[VDI_POINT] = 8;
  shp->SetDisplaySettings(disp);
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    EXPECT_EQ(d.GetCount(CDispShppntDlg::IDC_FIELD), 0);
    d.ClickButton(CDispShppntDlg::IDC_ANCHOR);
    d.ClickButton(vn::IDOK);
  });
  EXPECT_TRUE(RunShpOpeningDialog(shp.get(), nullptr));
  EXPECT_EQ(shp->GetDisplaySettings().pointTableColumn, -1);
  EXPECT_EQ(shp->GetDisplaySettings().elementFlags[VDI_POINT], 9);
}

// Without a view the edits stay in the dialog until OK. The whole settings record is compared, so
// a stray write to any compared field would show.
TEST(DispShpDlg, CancelStoresNothing) {
  auto shp = ShpLayer(GEOM_POLYGON);
  const VectorDispInfo before = shp->GetDisplaySettings();
  const ScopedColour colour(RGB(9, 9, 9));
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    d.ClickButton(CDispShpBaseDlg::IDC_COLOR);
    d.SetCurSel(CDispShpBaseDlg::IDC_STYLE2, 3);
    d.ClickButton(vn::IDCANCEL);
  });
  EXPECT_FALSE(RunShpOpeningDialog(shp.get(), nullptr));
  EXPECT_EQ(shp->GetDisplaySettings(), before);
}

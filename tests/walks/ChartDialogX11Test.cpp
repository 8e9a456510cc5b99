// On a real X server: charts turned on through the menu's chart command on the sample's districts show pies
// and their legend; a free legend composed through the legend list's create path is pinned and saved as a
// legend file; saved, restarted, both legends come back and the legend file loads again.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QScreen>

#include <gtest/gtest.h>

#include <string>

#include "RealApp.h"
#include "TestSupport.h"
#include "MapViewWalks.h"
#include "XDriver.h"
#include "attributes/chart/GraphDlg.h"
#include "attributes/chart/GraphNameDlg.h"
#include "controls/ColorButton.h"
#include "gui/decorations/LegendCreateDlg.h"
#include "gui/decorations/LegendDlg.h"
#include "platform/Sjis.h"
#include "userlayer/Gen.h"
#include "userlayer/draw/GenDraw.h"

namespace chartdialogx11 {

using namespace xdriver;

// The frame's Action() finds the menu item by this id, and the test triggers that QAction, so the
// item's enabled state is tested too.
constexpr int kChartCommand = 32891;

// Takes the first polygon layer in document order, so it relies on the sample's districts coming
// before any other polygons. Null when there is none, which both program runs assert against.
Gen* Districts(RealApp& a) {
  for (PuxData* layer : a.Doc().UserLayers()) {
    auto* gen = dynamic_cast<Gen*>(layer);
    if (gen && gen->GetGeomType() == GEOM_POLYGON) return gen;
  }
  return nullptr;
}

// The list holds windows by a base type, so each is cast and one of another class is skipped.
CLegendDlg* FirstLegend(RealApp& a) {
  for (const auto& w : a.Doc().Windows().legends) {
    if (auto* legend = dynamic_cast<CLegendDlg*>(w.get())) return legend;
  }
  return nullptr;
}

TEST(App, ChartsFromTheMenuWithTheirLegendAndAFreeLegendSavedAndBack) {
  if (!CanDriveTheWindowSystem()) GTEST_SKIP() << "needs an X server and xdotool";
  vntest::ScopedMessageBoxes boxes;
  vntest::TempDir dir;
  const std::string saved = dir.Path() + "charts.wrk";
  const std::string legendFile = dir.Path() + "legend.txt";
  // Captured by reference: setting it later changes how the installed hook answers the legend
  // editor, from composing a legend to loading the file.
  bool reload = false;
  // One hook answers the modal dialogs of both program runs, chosen by class. Calls nest: the
  // click on the editor's IDC_ADD brings up the item dialog, which is filled and confirmed here
  // before the editor's branch goes on to save.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    if (auto* chart = dynamic_cast<CGraphDlg*>(&d)) {
      chart->SelectFieldRows({0});  // UserID
      chart->ClickButton(CGraphDlg::IDC_ADD);
      chart->SetDlgItemText(CGraphDlg::IDC_TITLE, "districts");
      chart->PressOK();
    } else if (auto* editor = dynamic_cast<CLegendCreateDlg*>(&d); editor && reload) {
      editor->LoadFile(legendFile.c_str());
      editor->PressOK();
    } else if (editor) {
      editor->SetDlgItemText(CLegendCreateDlg::IDC_TITLE, "my legend");
      editor->ClickButton(CLegendCreateDlg::IDC_ADD);
      // Saved after the item is added and before OK, so the file holds the title that the last
      // step of the test expects back.
      EXPECT_TRUE(editor->SaveFile(legendFile.c_str()));
      editor->PressOK();
    } else if (auto* item = dynamic_cast<CLegendItemDlg*>(&d)) {
      item->ClickButton(CLegendItemDlg::IDC_AREA);
      item->SetDlgItemText(CLegendItemDlg::IDC_NAME, "district");
      item->PressOK();
    }
  });
  {
    // The first program lives in this block and is destroyed before the second one starts; the
    // folder and the hook outlive both.
    RealApp a({CopyOfSample(dir), "--no-splash"}, QSize(900, 700));
    ASSERT_TRUE(a.started);
    Gen* districts = Districts(a);
    ASSERT_NE(districts, nullptr);
    // The command needs the districts as edit layer, and the pump lets pending events run before
    // its enabled state is read.
    a.Doc().SetEditLayer(districts);
    Pump(10);
    QAction* chart = a.Frame().Action(kChartCommand);
    ASSERT_NE(chart, nullptr);
    ASSERT_TRUE(chart->isEnabled());
    chart->trigger();
    Pump(20);
    auto* draw = dynamic_cast<GenDraw*>(districts->GetDrawer());
    ASSERT_NE(draw, nullptr);
    EXPECT_TRUE(draw->GetDisplaySettings().displayFlags & VDD_CHART);
    EXPECT_FALSE(draw->GetChartRecords().empty());
    auto* chartLegend = dynamic_cast<CGraphNameDlg*>(draw->GetChartLegendWindow());
    ASSERT_NE(chartLegend, nullptr);
    EXPECT_TRUE(chartLegend->isVisible());
    a.ParkPointer();
    // This picture is only kept for viewing; the flag, the records and the legend window are what
    // the test checks.
    const QImage map = mapviewx11::ViewRepaintedFromScratch(*a.view);
    KeepShot(map, "chart-dialog-x11");

    a.Doc().CreateLegendWindow();
    Pump(10);
    CLegendDlg* legend = FirstLegend(a);
    ASSERT_NE(legend, nullptr);
    EXPECT_TRUE(legend->isVisible());
    EXPECT_EQ(legend->Title(), "my legend");
    ASSERT_EQ(legend->Items().size(), 1u);
    // Pinned before the work file is written, because the second run expects the pin to come back.
    legend->OnCommand(CLegendDlg::ID_PIN);
    EXPECT_TRUE(legend->IsPinned());
    const QImage shot = a.Frame().screen()->grabWindow(a.Frame().winId()).toImage();
    KeepShot(shot, "chart-dialog-legends-x11");
    ASSERT_EQ(a.Doc().WriteWorkFile(saved), FR_SUCCESS);
    const std::string text = vntest::ReadFileBytes(saved);
    EXPECT_NE(text.find("Legend2=my legend,"), std::string::npos) << text;
    EXPECT_NE(text.find("Graph3="), std::string::npos);
  }
  // No chart or legend command is given in this run: both legends must come from the work file
  // alone.
  RealApp b({saved, "--no-splash"}, QSize(900, 700));
  ASSERT_TRUE(b.started);
  Gen* districts = Districts(b);
  ASSERT_NE(districts, nullptr);
  EXPECT_NE(dynamic_cast<CGraphNameDlg*>(districts->GetDrawer()->GetChartLegendWindow()), nullptr);
  CLegendDlg* legend = FirstLegend(b);
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(legend->Title(), "my legend");
  EXPECT_TRUE(legend->IsPinned());
  // The legend file loads back through the legend's editor.
  legend->SetTitle("other");
  // Set before the command, since the editor opens inside it. The title is "other" by now, so only
  // the loaded file can bring "my legend" back.
  reload = true;
  legend->OnCommand(CLegendDlg::ID_SETTINGS);
  EXPECT_EQ(legend->Title(), "my legend");
  // A message box from either run fails the test; its Shift-JIS text is converted so the log can
  // be read.
  for (const auto& box : boxes.Boxes()) ADD_FAILURE() << vn::SjisToUtf8(box.text);
}

}  // namespace chartdialogx11

// The drawing layer's properties dialog as the layer opens it.
#include <gtest/gtest.h>

#include <string>

#include "TestSupport.h"
#include "formats/dxf/Dxf.h"
#include "formats/dxf/DxfTestUtil.h"
#include "gui/dxf/DxfPropDlg.h"
#include "gui/layer/GuiLayerUi.h"
#include "platform/windows/Dialog.h"

using dxftest::Entities;

// Every number in the dialog can be traced to the text written below: the HEADER section gives the
// extents and limits, the ENTITIES section the counters. The entity counts differ from one another
// where it matters: two LINE records, one LWPOLYLINE and no POLYLINE, so a counter that mixed the
// two polyline kinds would show up.
TEST(DxfLayer, PropertiesShowTheHeaderAndTheCounters) {
  const ScopedGuiLayerUi layerUi;
  vntest::TempDir dir;
  const std::string path = dir.Write(
      "p.dxf", dxftest::Pairs("0 SECTION 2 HEADER 9 $EXTMIN 10 -1.5 20 2 9 $EXTMAX 10 10 20 20.25 "
                              "9 $LIMMIN 10 0 20 0 9 $LIMMAX 10 420 20 297 0 ENDSEC") +
                   Entities("0 LINE 8 A 10 0 20 0 11 1 21 1 0 LINE 8 A 10 0 20 0 11 1 21 2 "
                            "0 LWPOLYLINE 8 A 10 0 20 0 10 1 20 1 0 TEXT 8 A 10 0 20 0 40 1 1 t "
                            "0 ARC 8 A 10 0 20 0 40 1 50 0 51 10"));
  Dxf dxf;
  ASSERT_EQ(dxf.Read(path.c_str()), FR_SUCCESS);
  // Set inside the hook and checked at the end. If the dialog did not open, the expectations in
  // the hook would not run and the test would pass without testing anything.
  bool shown = false;
  // The hook has to be in place before ShowProperties, because it is what presses OK and ends the
  // modal dialog.
  vntest::ScopedModalHook hook([&](vn::CDialog& d) {
    shown = true;
    EXPECT_EQ(d.TemplateId(), CDxfPropDlg::IDD);
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_PATH), path);
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_EXTMAX), "10.000 , 20.250");
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_EXTMIN), "-1.500 , 2.000");
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_LIMMAX), "420.000 , 297.000");
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_LIMMIN), "0.000 , 0.000");
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_LINE), "2");
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_POLYLINE), "0");
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_LWPOLYLINE), "1");
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_TEXT), "1");
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_CIRCLE), "0");
    EXPECT_EQ(d.GetDlgItemText(CDxfPropDlg::IDC_ARC), "1");
    d.ClickButton(vn::IDOK);
  });
  dxf.ShowProperties();
  EXPECT_TRUE(shown);
}

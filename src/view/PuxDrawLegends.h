#pragma once
// The legend windows a drawer owns, through their handles.
#include "view/LegendWindows.h"

struct PuxDrawLegends {
  HandleSlot<FloatingLegend> classLegend;  // CRankNameDlg
  HandleSlot<FloatingLegend> chartLegend;  // CGraphNameDlg
  HandleSlot<LegendCheckWindow> check;     // CLegendChkDlg

  void DestroyAll() {
    classLegend.Destroy();
    chartLegend.Destroy();
    check.Destroy();
  }
};

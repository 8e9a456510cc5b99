#pragma once
// The legend windows a drawer owns. They are child widgets of the map view as well, so the view may delete
// them first at exit; guarded pointers notice that.
#include <QPointer>

#include "view/LegendBaseDlg.h"
#include "view/LegendWindows.h"

struct PuxDrawLegends {
  QPointer<CLegendBaseDlg> classLegend;  // CRankNameDlg
  QPointer<CLegendBaseDlg> chartLegend;  // CGraphNameDlg
  QPointer<LegendCheckWindow> check;     // CLegendChkDlg

  template <class Window>
  static void Destroy(QPointer<Window>& window) {
    Window* doomed = window.data();
    window.clear();
    delete doomed;
  }
  void DestroyAll() {
    Destroy(classLegend);
    Destroy(chartLegend);
    Destroy(check);
  }
};

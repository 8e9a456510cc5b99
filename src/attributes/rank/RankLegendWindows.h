#pragma once
// The legend windows of a layer's classification as the application makes them for the drawers: the class
// legend (CRankNameDlg), the legend check window (CLegendChkDlg) and the chart legend (CGraphNameDlg).
#include <functional>

#include "view/LegendWindows.h"

class CPuxDoc;
class QKeyEvent;
class QWidget;

class RankLegendWindowFactory : public LegendWindowFactory {
 public:
  using SettingsOpener = std::function<void(PuxData& layer, bool unique)>;
  using KeyForwarder = std::function<bool(const QKeyEvent&)>;

  // `checkParent` is the window the check windows float over (the main window).
  RankLegendWindowFactory(CPuxDoc* doc, QWidget* checkParent, SettingsOpener openSettings, KeyForwarder forwardKey);
  ~RankLegendWindowFactory() override;

  FloatingLegend* CreateClassLegend(PuxData* layer, RankStyle* rank) override;
  FloatingLegend* CreateChartLegend(PuxData* layer, GraphStyle* chart) override;
  LegendCheckWindow* CreateLegendCheck(PuxData* layer, RankStyle* rank) override;

 private:
  CPuxDoc* m_pDoc;          // not owned
  QWidget* m_checkParent;   // not owned
  SettingsOpener m_openSettings;
  KeyForwarder m_forwardKey;
};

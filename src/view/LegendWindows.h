#pragma once
// The three legend windows a layer drawer keeps: the class legend and the chart legend (floating windows
// over the map) and the legend check window. Their classes live with the styling windows above the
// document; the application installs the factory that makes them. A drawer owns what it gets.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CLegendBaseDlg;
class PuxData;
struct GraphStyle;
struct RankStyle;

// The legend check window (dialog template 481), a modeless window of the layer's classification.
class LegendCheckWindow : public vn::CDialog {
 public:
  using vn::CDialog::CDialog;

  bool IsOpenedByUser() const { return m_bOpenedByUser; }
  void SetOpenedByUser(bool on) { m_bOpenedByUser = on; }
  // Restores the window from the fields of its work-file line.
  virtual void RestoreState(const std::vector<std::string>& fields) = 0;
  // The whole work-file line ("key=..." and the line end), the rectangle in client coordinates of `main`;
  // empty when the window writes none.
  virtual std::string WriteState(const char* key, const QWidget* main) const { return {}; }

 private:
  bool m_bOpenedByUser = false;
};

class LegendWindowFactory {
 public:
  virtual ~LegendWindowFactory() = default;
  // Each returns a new window (not yet shown), or null when it could not be created. The class legend
  // reads its record (and writes its range texts back) only while it is made.
  virtual CLegendBaseDlg* CreateClassLegend(PuxData* layer, RankStyle* rank) = 0;    // template 480
  virtual CLegendBaseDlg* CreateChartLegend(PuxData* layer, GraphStyle* chart) = 0;  // template 480
  virtual LegendCheckWindow* CreateLegendCheck(PuxData* layer, RankStyle* rank) = 0;
};

LegendWindowFactory* GetLegendWindowFactory();
// Returns the previous factory.
LegendWindowFactory* InstallLegendWindowFactory(LegendWindowFactory* factory);

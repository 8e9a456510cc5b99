#pragma once
// The measuring settings: how distances and areas are computed, and the plane rectangular zone either
// method measures in. Edits the application's settings block on OK only.
#include "platform/windows/Dialog.h"

struct AppSettings;

class CCalcModeDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 460,
    IDC_DIST_GEODESIC = 1301,
    IDC_DIST_PLANE = 1302,
    IDC_AREA_UTM = 1303,
    IDC_AREA_PLANE = 1304,
    IDC_ZONE = 1231,
  };

  explicit CCalcModeDlg(AppSettings& settings, QWidget* parent = nullptr);
  ~CCalcModeDlg() override;

  // What a change of the settings from `before` to `after` remeasures: lengths when the distance method
  // changed or the zone changed under the plane distance method; areas likewise for the area method.
  static void ChangedMeasures(const AppSettings& before, const AppSettings& after, bool& lengths, bool& areas);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  AppSettings& m_settings;
};

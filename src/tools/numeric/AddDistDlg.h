#pragma once
// The bearing and distance of a line from a start point: the bearing typed or given later on the map,
// the distance typed.
#include <string>

#include "geodesy/GeoTypes.h"
#include "platform/windows/Dialog.h"

class QButtonGroup;

// The remembered parameters of the bearing-and-distance tools.
struct DistArcParams {
  GeoPoint start{0.0, 0.0};  // longitude and latitude, degrees
  std::string bearingText;   // degrees clockwise from north
  std::string distanceText;  // metres
  int option = 0;            // 0 bearing on the map, 1 typed
};

class CAddDistDlg : public vn::CDialog {
 public:
  enum : int { IDD = 468, IDC_BEARING_ON_MAP = 1301, IDC_BEARING_TYPED = 1302, IDC_BEARING = 1121, IDC_DISTANCE = 1122 };
  static constexpr double kMinDistance = 1.0;
  static constexpr double kMaxDistance = 10000.0;

  // Edits `params` on OK.
  explicit CAddDistDlg(DistArcParams& params, QWidget* parent = nullptr);
  ~CAddDistDlg() override;

  // The bearing edit is enabled only while the bearing is typed.
  void EnableBearing();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  DistArcParams& m_params;
  QButtonGroup* m_optionGroup = nullptr;
};

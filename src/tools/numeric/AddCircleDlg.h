#pragma once
// The equidistance circle's numbers: the centre (changed through the coordinate dialog), the radius typed
// or given later on the map, its unit and the number of points.
#include <functional>
#include <string>

#include "geodesy/GeoTypes.h"
#include "platform/windows/Dialog.h"

class QButtonGroup;

// The remembered parameters of the circle tools.
struct CircleParams {
  GeoPoint centre{0.0, 0.0};  // longitude and latitude, degrees, also in Web-Mercator display
  std::string radiusText;     // as typed
  int radiusMode = 0;         // 0 given on the map, 1 typed
  int unit = 0;               // 0 metres, 1 kilometres
  int pointCount = 120;       // segments of the circle, 20-4000
};

class CAddCircleDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 466,
    IDC_CENTRE = 1122,
    IDC_CHANGE_CENTRE = 1071,
    IDC_RADIUS_ON_MAP = 1301,
    IDC_RADIUS_TYPED = 1302,
    IDC_RADIUS = 1121,
    IDC_UNIT_M = 1303,
    IDC_UNIT_KM = 1304,
    IDC_POINT_COUNT = 1123,
  };
  static constexpr double kMinRadius = 1.0;
  static constexpr double kMaxRadius = 9000000.0;
  static constexpr int kMinPoints = 20;
  static constexpr int kMaxPoints = 4000;

  // Edits `params` in place: the centre at once when it is changed, the rest on OK.
  explicit CAddCircleDlg(CircleParams& params, QWidget* parent = nullptr);
  ~CAddCircleDlg() override;

  // Called after the centre changed, so that the caller repaints its centre marker.
  void SetCentreChangedHandler(std::function<void()> handler) { m_onCentreChanged = std::move(handler); }
  // The coordinate form last chosen in the centre dialog for the run (1 decimal degrees, 0 degrees,
  // minutes and seconds).
  static int RememberedCoordFormat();

  // The radius edit and the unit buttons are enabled only while the radius is typed.
  void EnableRadiusControls();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void OnChangeCentre();
  void ShowCentre();

  CircleParams& m_params;
  std::function<void()> m_onCentreChanged;
  QButtonGroup* m_modeGroup = nullptr;
  QButtonGroup* m_unitGroup = nullptr;
};

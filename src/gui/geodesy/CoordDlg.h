#pragma once
// Takes one position as latitude and longitude, in degrees, minutes and seconds or in decimal degrees.
// Both forms are rewritten from the position after every change, so that they always agree.
#include <string>

#include "platform/windows/Dialog.h"

class QButtonGroup;

class CCoordDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 473,
    IDC_DECIMAL = 1021,  // "度単位で入力する"
    IDC_MARKER = 1022,   // "マーカーを表示する"
    IDC_LAT_DEG = 1121,
    IDC_LAT_MIN = 1122,
    IDC_LAT_SEC = 1123,
    IDC_LON_DEG = 1124,
    IDC_LON_MIN = 1125,
    IDC_LON_SEC = 1126,
    IDC_LAT_DECIMAL = 1127,
    IDC_LON_DECIMAL = 1128,
    IDC_NORTH = 1301,
    IDC_SOUTH = 1302,
    IDC_EAST = 1303,
    IDC_WEST_LEFT = 1304,   // west longitude, left of Japan: negative
    IDC_WEST_RIGHT = 1305,  // west longitude, right of Japan: 360 - value, east of 180 degrees
  };

  // showMarker above 1 hides the marker check box (the value is then returned unchanged).
  CCoordDlg(const char* caption, double lon, double lat, bool decimalInput, int showMarker, QWidget* parent = nullptr);
  ~CCoordDlg() override;

  int m_latHemisphere = 0;  // 0 north, 1 south
  int m_lonKind = 0;        // 0 east, 1 west left of Japan, 2 west right of Japan
  bool m_decimalInput;
  int m_showMarker;
  int m_latDeg = 0;
  int m_latMin = 0;
  std::string m_latSec;
  int m_lonDeg = 0;
  int m_lonMin = 0;
  std::string m_lonSec;
  std::string m_latDecimal;
  std::string m_lonDecimal;
  std::string m_caption;
  // The position in and, after OK, out; degrees.
  double m_lon;
  double m_lat;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  // Members <-> controls. Saving fails, with the standard message and the focus on the edit, when an
  // integer edit holds no integer.
  bool UpdateData(bool save);
  // Controls -> position.
  bool ReadPosition();
  // Position -> controls.
  void WritePosition();
  // A radio button or check box was clicked, or an edit lost the focus.
  void OnFieldChanged();

  QButtonGroup* m_latGroup = nullptr;
  QButtonGroup* m_lonGroup = nullptr;
  bool m_exchanging = false;
};

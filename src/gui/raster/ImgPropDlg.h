#pragma once
// What an image layer is, and its four corners, which may be corrected here. Corners are shown and entered
// in longitude and latitude; a Web-Mercator layer gets them back in its own metres.
#include "platform/windows/Dialog.h"
#include "util/Geometry.h"

class Ras;

class CImgPropDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 372,
    IDC_PATH = 1121,
    IDC_SIZE = 1122,
    IDC_DEPTH = 1123,
    IDC_RESOLUTION = 1124,
    IDC_LOWER_LEFT = 1125,
    IDC_UPPER_LEFT = 1126,
    IDC_UPPER_RIGHT = 1127,
    IDC_LOWER_RIGHT = 1128,
    IDC_BTN_UPPER_LEFT = 1071,
    IDC_BTN_UPPER_RIGHT = 1072,
    IDC_BTN_LOWER_LEFT = 1073,
    IDC_BTN_LOWER_RIGHT = 1074,
  };

  explicit CImgPropDlg(Ras* layer, QWidget* parent = nullptr);
  ~CImgPropDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  bool IsNormalised() const;
  void ChooseCorner(int corner);
  void ShowCorner(int corner);

  Ras* m_pLayer;            // not owned
  FPOINT m_corners[4] = {};  // longitude and latitude: lower-left, upper-left, upper-right, lower-right
  // The coordinate dialog's degree-input choice, kept while this dialog lives.
  bool m_decimalInput = false;
};

#pragma once
// The ASTER GDEM grid offset, entered in arc seconds and kept by the elevation handler in degrees.
#include <string>

#include "platform/windows/Dialog.h"

class GsiDem;

class CDemPropDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 375,
    IDC_OFFSET_LON = 1121,
    IDC_OFFSET_LAT = 1122,
  };

  explicit CDemPropDlg(GsiDem* dem, QWidget* parent = nullptr);
  ~CDemPropDlg() override;

  // The leading decimal number of a text; 0 when the text does not begin with a finite one.
  static double ParseOffsetSeconds(const std::string& text);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  GsiDem* m_pDem;  // not owned
};

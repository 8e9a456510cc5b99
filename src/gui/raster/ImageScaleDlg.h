#pragma once
// The scale and resolution of a scanned map, so that it can be laid on the map at its true ground size,
// and the coordinate system it is placed in.
#include <string>

#include "platform/windows/Dialog.h"

class CImageScaleDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 401,
    IDC_SCALE = 1121,
    IDC_DPI = 1122,
    IDC_GEOGRAPHIC = 1301,
    IDC_PLANE = 1302,
    IDC_ZONE = 1231,
  };

  // The four values belong to the caller and are written back only on OK. Plane: 0 geographic, 1 plane
  // rectangular; zone 1 to 19, 0 for none.
  CImageScaleDlg(int& scale, int& dpi, int& plane, int& zone, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void Refuse(const std::string& message, int focusId);

  int& m_nScale;
  int& m_nDpi;
  int& m_nPlane;
  int& m_nZone;
};

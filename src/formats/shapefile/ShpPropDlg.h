#pragma once
// The properties of a Shapefile layer: its file, the extent's two corners in longitude and latitude, the
// element counts and the shape type. Shows only; changes nothing.
#include "platform/windows/Dialog.h"

class Shp;

class CShpPropDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 373,
    IDC_PATH = 1121,
    IDC_UPPER_RIGHT = 1122,
    IDC_LOWER_LEFT = 1123,
    IDC_POINTS = 1124,
    IDC_LINES = 1125,
    IDC_POLYGONS = 1126,
    IDC_SHAPE_TYPE = 1127,
  };

  explicit CShpPropDlg(const Shp* layer, QWidget* parent = nullptr);
  ~CShpPropDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  const Shp* m_pLayer;  // not owned
};

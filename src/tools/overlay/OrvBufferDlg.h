#pragma once
// Dialog 411, "バッファ（Buffer）": the input layer, the distance in metres, the projection to work in and
// whether overlapping buffers merge.
#include "tools/overlay/GeometryOpDlg.h"

class COrvBufferDlg : public CGeometryOpDlg {
 public:
  enum : int {
    IDD = 411,
    IDC_DISSOLVE = 1022,
    IDC_DISTANCE = 1122,
    IDC_ZONE = 1232,
    IDC_UTM = 1301,
    IDC_PLANE = 1302,
  };

  COrvBufferDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent = nullptr);
  ~COrvBufferDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
};

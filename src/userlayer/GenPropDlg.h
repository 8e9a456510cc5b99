#pragma once
// What a user layer is: its file, extent and element counts, all read-only.
#include "platform/windows/Dialog.h"

class Gen;

class CGenPropDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 371,
    IDC_PATH = 1121,
    IDC_UPPER_RIGHT = 1122,
    IDC_LOWER_LEFT = 1123,
    IDC_POINTS = 1124,
    IDC_LINES = 1125,
    IDC_POLYGONS = 1126,
    IDC_TEXTS = 1127,
  };

  explicit CGenPropDlg(const Gen* layer, QWidget* parent = nullptr);
  ~CGenPropDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  const Gen* m_pLayer;  // not owned
};

#pragma once
// Dialog 308 "移動先のレイヤ名": edits the name of the layer that receives one value's features.
#include <string>

#include "platform/windows/Dialog.h"

class CLayerDivisionItemDlg : public vn::CDialog {
 public:
  enum : int { IDD = 308, IDC_NAME = 1121 };

  explicit CLayerDivisionItemDlg(std::string name, QWidget* parent = nullptr);
  ~CLayerDivisionItemDlg() override;

  // The name shown at the start; after IDOK the edited one, never empty.
  std::string m_name;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
};

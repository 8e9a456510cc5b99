#pragma once
// "地形断面図の水平間隔" (513): the sampling interval of a terrain profile, proposed from the resolution of the
// elevation data, and whether every vertex of the line gets a height.
#include <string>

#include "platform/windows/Dialog.h"

class CProfDistDlg : public vn::CDialog {
 public:
  enum : int { IDD = 513, IDC_INTERVAL = 1121, IDC_VERTICES = 1021 };

  explicit CProfDistDlg(double proposed, QWidget* parent = nullptr);
  ~CProfDistDlg() override;

  // Read after OK: the interval text (a positive number of metres), the check box.
  std::string m_text;
  double m_interval = 0.0;
  bool m_vertices = true;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;
};

// The prompt of a terrain profile's interval: the dialog proposing `proposed` metres; false on Cancel.
bool AskProfileInterval(double proposed, double& interval, bool& vertices);

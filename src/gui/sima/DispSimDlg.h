#pragma once
// "SIMAファイル": the polygon style the SIMA import gives its layers, on a record the caller owns; only OK
// writes it.
#include "platform/windows/Dialog.h"

struct VectorDispInfo;

class CDispSimDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 757 };
  enum : int { IDC_FILL = 1071, IDC_BORDER = 1072, IDC_PATTERN = 1281, IDC_LINE = 1282 };

  explicit CDispSimDlg(VectorDispInfo* disp, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  VectorDispInfo* m_pDisp;
};

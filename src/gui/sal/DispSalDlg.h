#pragma once
// "数値地図25000": which themes and names of the SAL data are drawn, and the way to their elevation tint.
// Live: every click stores the record in the document.
#include "platform/windows/Dialog.h"

class CPuxDoc;

class CDispSalDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 763 };
  enum : int { IDC_FIRST = 1021, IDC_ELEVATION = 1027, IDC_TINT = 1071 };  // switches 1021-1032
  static constexpr int kSwitches = 12;
  // The control of switch i.
  static int SwitchControl(int i);

  explicit CDispSalDlg(CPuxDoc* doc, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void OnClick();

  CPuxDoc* m_pDoc;
};

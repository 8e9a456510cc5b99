#pragma once
// "数値地図2500": which themes and names of the Digital Map 2500 data are drawn. Live: every click stores
// the whole record in the document.
#include "platform/windows/Dialog.h"

class CPuxDoc;

class CDispKkdDlg : public vn::CDialog {
  Q_OBJECT
 public:
  enum { IDD = 762 };
  enum : int { IDC_FIRST = 1021 };  // 1021-1039, one per switch
  static constexpr int kSwitches = 19;

  explicit CDispKkdDlg(CPuxDoc* doc, QWidget* parent = nullptr);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;

 private:
  void OnClick();

  CPuxDoc* m_pDoc;
};

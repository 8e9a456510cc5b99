#pragma once
// "情報ウィンドウ等の表示設定": the leader lines of the three callout kinds, the information window's layout
// and size, and the layouts of the distance/area and terrain-profile windows.
#include <memory>

#include "platform/windows/Dialog.h"

class ComboLineStd;
class CPuxDoc;

class CInfoModeDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 435,
    IDC_COLOR1 = 1071,    // 1071-1073: leader colours of kinds 0-2
    IDC_LEADER1 = 1021,   // 1021-1023: "引き出し線"
    IDC_STYLE1 = 1281,    // 1281-1283: leader line styles
    IDC_LAYOUT1 = 1301,   // 1301-1305
    IDC_SIZE1 = 1306,     // 1306-1309
    IDC_AREA1 = 1310,     // 1310-1312
    IDC_PROFILE1 = 1313,  // 1313-1314
  };

  explicit CInfoModeDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CInfoModeDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  // The checked button of a radio group of `count` buttons from `first`; 0 when none is.
  int CheckedRadio(int first, int count) const;

  CPuxDoc* m_pDoc;
  std::unique_ptr<ComboLineStd> m_lines;
};

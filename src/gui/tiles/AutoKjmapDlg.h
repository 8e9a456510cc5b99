#pragma once
// The historical maps (dialog 594): one area of 59 and, for it, which of its periods (at most ten) are shown.
// Period i is record i. OK leaves a state per record: 0 unchanged, 1 opened, 2 closed.
#include <vector>

#include "platform/windows/Dialog.h"

class KjmapLayer;

class CAutoKjmapDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 594,
    IDC_AREA_FIRST = 1301,
    AREAS = 59,
    IDC_PERIOD_FIRST = 1021,
    PERIODS = 10,
    IDC_ALL_ON = 1071,
    IDC_ALL_OFF = 1072,
  };
  explicit CAutoKjmapDlg(const std::vector<KjmapLayer*>& records, QWidget* parent = nullptr);

  const std::vector<int>& GetStates() const { return m_states; }
  int GetArea() const { return m_nArea; }
  void OnArea(int area);

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ShowPeriods();
  void CheckAll(bool on);

  std::vector<KjmapLayer*> m_records;
  int m_nAreaAtOpen = -1;
  int m_nArea = -1;
  bool m_bAreaChosen = false;
  std::vector<int> m_states;
};

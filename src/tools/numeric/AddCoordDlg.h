#pragma once
// The first step of adding a line or polygon from typed coordinates: how many points, and whether they
// are plane rectangular coordinates of a zone.
#include <string>

#include "platform/windows/Dialog.h"

class CAddCoordDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 469,
    IDC_COUNT = 1121,
    IDC_PLANE = 1021,
    IDC_ZONE_LABEL = 1171,
    IDC_CHOOSE_ZONE = 1071,
    IDC_HINT1 = 1172,
    IDC_HINT2 = 1173,
    IDC_HINT3 = 1174,
  };

  // zone: 0 none, 1-19.
  CAddCoordDlg(bool line, bool plane, int zone, QWidget* parent = nullptr);
  ~CAddCoordDlg() override;

  // The fewest points of a line (2) or a polygon (4, the last repeating the first).
  static int MinimumPoints(bool line) { return line ? 2 : 4; }

  // In and, after OK, out.
  std::string m_countText;
  bool m_plane;
  int m_zone;
  const bool m_line;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void UpdateData();
  void ShowZone();
  void OnChooseZone();
};

#pragma once
// Chooses the web map service in which a clicked map position is opened: 0 Googleマップ, 1 OpenStreetMap,
// 2 地理院地図. The choice is kept by the caller for the program's run and preselected the next time.
#include "platform/windows/RadioChoiceDlg.h"

class CWebMapDlg : public vn::CRadioChoiceDlg {
 public:
  enum : int { IDD = 568, IDC_GOOGLE = 1301, IDC_OSM = 1302, IDC_GSI = 1303 };

  explicit CWebMapDlg(int choice, QWidget* parent = nullptr);
};

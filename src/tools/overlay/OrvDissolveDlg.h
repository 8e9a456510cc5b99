#pragma once
// Dialog 413, "ディゾルブ（Dissolve）": the polygon layer, the output name, the condition under which
// polygons merge and, for the joined-CSV and attribute conditions, the fields that must agree.
#include <vector>

#include "tools/overlay/GeometryOpDlg.h"

class COrvDissolveDlg : public CGeometryOpDlg {
 public:
  enum : int {
    IDD = 413,
    IDC_FIELDS = 1011,
    IDC_SELECT_ALL = 1071,
    IDC_CLEAR_ALL = 1072,
    IDC_MODE0 = 1301,  // 1302 to 1304 follow
  };

  COrvDissolveDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent = nullptr);
  ~COrvDissolveDlg() override;

  void OnConditionChanged();
  void RefillFieldList();
  void UpdateSelectButtons();
  void OnSelectAll();
  void OnClearAll();

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void ReadControls();

  int m_mode = 0;
};

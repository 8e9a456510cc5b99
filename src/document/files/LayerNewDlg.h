#pragma once
// Dialog 300 "ユーザレイヤの作成": the name and the kind of data of a new user layer.
#include <string>

#include "platform/windows/Dialog.h"

class CPuxDoc;

class CLayerNewDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 300,
    IDC_NAME = 1121,
    IDC_POINT = 1301,
    IDC_LINE = 1302,
    IDC_POLYGON = 1303,
    IDC_TEXT = 1304,
  };

  explicit CLayerNewDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLayerNewDlg() override;

  // Fixes the kind of data (0 point, 1 line, 2 polygon, 3 annotation) and, when given, the name; the other
  // kinds cannot be chosen.
  void SetPreset(int geometryChoice, const char* name);

  // After IDOK: 0 point, 1 line, 2 polygon, 3 annotation, and the name as typed.
  int m_geometryChoice = 0;
  std::string m_name;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CPuxDoc* m_pDoc;  // not owned
  bool m_bPreset = false;
};

// The geometry kind of a choice of the dialog (0 point 1, 1 line 2, 2 polygon 3, 3 annotation 5); 0 for others.
int GeometryOfLayerChoice(int choice);

#pragma once
// Dialog 300 "ユーザレイヤの作成": the name and the kind of data of a new user layer.
#include <string>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;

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
  // The same for a copy of the source's features: its own geometry, whatever its attribute layout, and its
  // file name followed by "_1". False (nothing preset) for a geometry the dialog does not offer.
  bool SetPreset(const PuxData& source);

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

// The same-name question of a new layer's name: true when no user layer's file has the name's base name
// (letter case ignored) or the user answers Yes.
bool ConfirmNewLayerName(const CPuxDoc* doc, const std::string& name);

// The choice of a geometry kind (point 0, line 1, polygon 2, annotation 3); -1 for others.
int LayerChoiceOfGeometry(int geometry);
// The geometry kind of a choice of the dialog (0 point 1, 1 line 2, 2 polygon 3, 3 annotation 5); 0 for others.
int GeometryOfLayerChoice(int choice);

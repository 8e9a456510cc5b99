#pragma once
// Dialog 309 "選択データを別レイヤに移動": moves the edit layer's selected features into a new user layer or
// into another user layer of the same kind, geometry and attribute layout. The dialog does the move itself
// on OK: a copy into the target followed by the deletion of the selection from the edit layer.
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;

class CLayerMoveDlg : public vn::CDialog {
 public:
  enum : int {
    IDD = 309,
    IDC_NAME = 1121,
    IDC_LAYERS = 1231,
    IDC_NEW = 1301,
    IDC_EXISTING = 1302,
  };

  explicit CLayerMoveDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CLayerMoveDlg() override;

  // 0: into a new layer named m_name; 1: into the layer chosen in the list.
  int m_nTarget = 0;
  std::string m_name;
  // The layers that can receive the features, in the list's order (sorted by name).
  const std::vector<PuxData*>& Candidates() const { return m_candidates; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  void UpdateEnabling();

  CPuxDoc* m_pDoc;  // not owned
  std::vector<PuxData*> m_candidates;
};

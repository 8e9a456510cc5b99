#pragma once
// Dialog 311: the polygon layer to convert and the name of the layer the conversion makes. The caption
// names the conversion ("面レイヤを線レイヤに変換" or "面レイヤを点レイヤに変換").
#include <string>
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;

class CPolToArcDlg : public vn::CDialog {
 public:
  enum : int { IDD = 311, IDC_NAME = 1121, IDC_LAYERS = 1231 };

  CPolToArcDlg(CPuxDoc* doc, std::string caption, QWidget* parent = nullptr);
  ~CPolToArcDlg() override;

  // After IDOK: the polygon layer to convert and the output name, ".gen" added when it had no extension.
  PuxData* m_pInputLayer = nullptr;
  std::string m_name;
  // The layers offered, in the list's order.
  const std::vector<PuxData*>& Candidates() const { return m_candidates; }

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CPuxDoc* m_pDoc;  // not owned
  std::string m_caption;
  std::vector<PuxData*> m_candidates;
};

#pragma once
// Dialog 412, "クリップ（Clip）": the layer to cut, the polygon layer that cuts it and the output name.
#include <vector>

#include "platform/windows/Dialog.h"

class CPuxDoc;
class PuxData;
struct GeomOpParams;

class COrvClipDlg : public vn::CDialog {
 public:
  enum : int { IDD = 412, IDC_SELECTED = 1021, IDC_NAME = 1121, IDC_LAYERS = 1231, IDC_CLIP_LAYERS = 1232 };

  COrvClipDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent = nullptr);
  ~COrvClipDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  CPuxDoc* m_pDoc;
  GeomOpParams& m_params;
  std::vector<PuxData*> m_layers;
  std::vector<PuxData*> m_clipLayers;
};

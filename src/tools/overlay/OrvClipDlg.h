#pragma once
// Dialog 412, "クリップ（Clip）": the layer to cut, the polygon layer that cuts it and the output name.
#include <vector>

#include "tools/overlay/GeometryOpDlg.h"

class COrvClipDlg : public CGeometryOpDlg {
 public:
  enum : int { IDD = 412, IDC_CLIP_LAYERS = 1232 };

  COrvClipDlg(CPuxDoc* doc, GeomOpParams& params, QWidget* parent = nullptr);
  ~COrvClipDlg() override;

 protected:
  void CreateControls() override;
  bool OnInitDialog() override;
  void OnOK() override;

 private:
  std::vector<PuxData*> m_clipLayers;
};

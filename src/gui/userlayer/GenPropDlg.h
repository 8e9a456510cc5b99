#pragma once
// What a user layer is: its file, extent and element counts, all read-only.
#include "gui/layer/LayerPropDlg.h"

class Gen;

class CGenPropDlg : public CLayerPropDlg {
 public:
  enum : int { IDD = 371, IDC_TEXTS = IDC_KIND_ROW };

  explicit CGenPropDlg(const Gen* layer, QWidget* parent = nullptr);

 protected:
  std::string KindRowText() const override;

 private:
  const Gen* m_pGen;  // not owned
};

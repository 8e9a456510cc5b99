#pragma once
// The properties of a DXF drawing: its file, the header's extent and limits, and the entity counts. Shows
// only; changes nothing.
#include "gui/layer/PropertyFormDlg.h"

class Dxf;

class CDxfPropDlg : public CPropertyFormDlg {
 public:
  enum : int {
    IDD = 374,
    IDC_EXTMAX = 1122,
    IDC_EXTMIN = 1123,
    IDC_LIMMAX = 1124,
    IDC_LIMMIN = 1125,
    IDC_LINE = 1126,
    IDC_POLYLINE = 1127,
    IDC_LWPOLYLINE = 1128,
    IDC_TEXT = 1129,
    IDC_CIRCLE = 1130,
    IDC_ARC = 1131,
  };

  explicit CDxfPropDlg(const Dxf* layer, QWidget* parent = nullptr);
  ~CDxfPropDlg() override;

 protected:
  bool OnInitDialog() override;

 private:
  const Dxf* m_pDxf;  // not owned
};

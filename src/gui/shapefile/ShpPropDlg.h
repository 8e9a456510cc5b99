#pragma once
// The properties of a Shapefile layer: its file, the extent's two corners in longitude and latitude, the
// element counts and the shape type. Shows only; changes nothing.
#include "gui/layer/LayerPropDlg.h"

class Shp;

class CShpPropDlg : public CLayerPropDlg {
 public:
  enum : int { IDD = 373, IDC_SHAPE_TYPE = IDC_KIND_ROW };

  explicit CShpPropDlg(const Shp* layer, QWidget* parent = nullptr);

 protected:
  std::string KindRowText() const override;

 private:
  const Shp* m_pShp;  // not owned
};

#pragma once
// The read-only properties of a vector layer: its file, the extent's two corners in longitude and latitude,
// the point, line and polygon counts, and one row of the kind's own (the user layer's annotations, the
// Shapefile's shape type).
#include <string>

#include "gui/layer/PropertyFormDlg.h"

class PuxData;

class CLayerPropDlg : public CPropertyFormDlg {
 public:
  enum : int {
    IDC_UPPER_RIGHT = 1122,
    IDC_LOWER_LEFT = 1123,
    IDC_POINTS = 1124,
    IDC_LINES = 1125,
    IDC_POLYGONS = 1126,
    IDC_KIND_ROW = 1127,
  };

  // The caption and the last row's label are UTF-8.
  CLayerPropDlg(int templateId, const PuxData* layer, const char* caption, const char* kindRowLabel,
                QWidget* parent = nullptr);
  ~CLayerPropDlg() override;

 protected:
  bool OnInitDialog() override;
  // The text of the kind's own row (CP932).
  virtual std::string KindRowText() const = 0;

 private:
  const PuxData* m_pLayer;  // not owned
};

/*
 * Fills a read-only summary of a layer into a form whose row labels are fixed in the constructor,
 * except the last, which the caller names. OnInitDialog reads the path, extent and record counts
 * from the layer and takes the last row's text from KindRowText.
 */
#include "gui/layer/LayerPropDlg.h"

#include "geodesy/GeoTypes.h"
#include "geodesy/WebMercator.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/windows/MessageBox.h"
#include "util/text/DateTimeText.h"

CLayerPropDlg::CLayerPropDlg(int templateId, const PuxData* layer, const char* caption, const char* kindRowLabel,
                             QWidget* parent)
    : CPropertyFormDlg(templateId, caption,
                       {{IDC_UPPER_RIGHT, "図郭右上"},
                        {IDC_LOWER_LEFT, "図郭左下"},
                        {IDC_POINTS, "点"},
                        {IDC_LINES, "線"},
                        {IDC_POLYGONS, "面"},
                        {IDC_KIND_ROW, kindRowLabel}},
                       "OK", parent),
      m_pLayer(layer) {}

CLayerPropDlg::~CLayerPropDlg() = default;

bool CLayerPropDlg::OnInitDialog() {
  // Without a layer the form opens with its values unfilled.
  if (!m_pLayer) return true;
  SetDlgItemText(IDC_PATH, m_pLayer->GetPathName());
  const MapRect& e = m_pLayer->GetExtent();
  // A copy, so the conversion below leaves the layer's extent alone.
  GeoRect r{e.xmin, e.ymin, e.xmax, e.ymax};
  // Mercator extents are turned into longitude and latitude first; other systems' values go to the
  // formatter unchanged.
  if (m_pLayer->GetCoordSystem() == COORD_MERCATOR) MercatorRectToLonLat(r);
  SetDlgItemText(IDC_UPPER_RIGHT, FormatLatLonXY(r.xmax, r.ymax, 3));
  SetDlgItemText(IDC_LOWER_LEFT, FormatLatLonXY(r.xmin, r.ymin, 3));
  SetDlgItemInt(IDC_POINTS, m_pLayer->GetPointCount());
  // Polygon rings are line records too; lines are counted only for layers without polygons.
  const int polygons = m_pLayer->GetPolygonCount();
  SetDlgItemInt(IDC_LINES, polygons == 0 ? m_pLayer->GetLineCount() : 0);
  SetDlgItemInt(IDC_POLYGONS, polygons);
  SetDlgItemText(IDC_KIND_ROW, KindRowText());
  return true;
}

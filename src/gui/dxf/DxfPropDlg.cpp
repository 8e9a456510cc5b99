/*
 * Fills a property form with the path, header corner points and entity counts of one DXF drawing.
 * The constructor declares the rows as pairs of control id and caption, and OnInitDialog then
 * writes the values into those controls by the same ids.
 */
#include "gui/dxf/DxfPropDlg.h"

#include <cstdio>
#include <string>

#include "formats/dxf/Dxf.h"
#include "platform/windows/MessageBox.h"

namespace {

// Gives x, then y, with three decimals: (1.5, -2) becomes "1.500 , -2.000". snprintf cuts the text
// to the buffer if huge coordinates would not fit.
std::string DxfCorner(const MapPoint& p) {
  char text[96];
  std::snprintf(text, sizeof text, "%.3f , %.3f", p.x, p.y);
  return text;
}

}  // namespace

CDxfPropDlg::CDxfPropDlg(const Dxf* layer, QWidget* parent)
    : CPropertyFormDlg(IDD, "DXFのプロパティ",
                       {{IDC_EXTMAX, "EXTMAX"},
                        {IDC_EXTMIN, "EXTMIN"},
                        {IDC_LIMMAX, "LIMMAX"},
                        {IDC_LIMMIN, "LIMMIN"},
                        {IDC_LINE, "Line"},
                        {IDC_POLYLINE, "PolyLine"},
                        {IDC_LWPOLYLINE, "LWPolyLine"},
                        {IDC_TEXT, "Text"},
                        {IDC_CIRCLE, "Circle"},
                        {IDC_ARC, "Arc"}},
                       "閉じる", parent),
      m_pDxf(layer) {}

CDxfPropDlg::~CDxfPropDlg() = default;

bool CDxfPropDlg::OnInitDialog() {
  // Without a drawing the form still opens, with its values left unset.
  if (!m_pDxf) return true;
  SetDlgItemText(IDC_PATH, m_pDxf->GetPathName());
  // The header keeps $EXTMIN, $EXTMAX, $LIMMIN, $LIMMAX in that order.
  SetDlgItemText(IDC_EXTMAX, DxfCorner(m_pDxf->HeaderPoint(1)));
  SetDlgItemText(IDC_EXTMIN, DxfCorner(m_pDxf->HeaderPoint(0)));
  SetDlgItemText(IDC_LIMMAX, DxfCorner(m_pDxf->HeaderPoint(3)));
  SetDlgItemText(IDC_LIMMIN, DxfCorner(m_pDxf->HeaderPoint(2)));
  SetDlgItemInt(IDC_LINE, m_pDxf->GetEntityCounter(Dxf::C_LINE));
  SetDlgItemInt(IDC_POLYLINE, m_pDxf->GetEntityCounter(Dxf::C_POLYLINE));
  SetDlgItemInt(IDC_LWPOLYLINE, m_pDxf->GetEntityCounter(Dxf::C_LWPOLYLINE));
  SetDlgItemInt(IDC_TEXT, m_pDxf->GetTextCount());
  SetDlgItemInt(IDC_CIRCLE, m_pDxf->GetCircleCount());
  SetDlgItemInt(IDC_ARC, m_pDxf->GetArcCount());
  return true;
}

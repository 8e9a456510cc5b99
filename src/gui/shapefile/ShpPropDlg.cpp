/*
 * Gives the common layer property dialog a Shapefile's shape type as name and number, or empty
 * text without a layer.
 */
#include "gui/shapefile/ShpPropDlg.h"

#include "formats/shapefile/Shp.h"
#include "util/Messages.h"

CShpPropDlg::CShpPropDlg(const Shp* layer, QWidget* parent)
    : CLayerPropDlg(IDD, layer, "シェープファイルのプロパティ", "シェープタイプ", parent), m_pShp(layer) {}

std::string CShpPropDlg::KindRowText() const {
  return m_pShp ? FormatMessageText("%s [%d]", m_pShp->GetShapeTypeName(), m_pShp->GetShapeType()) : std::string();
}

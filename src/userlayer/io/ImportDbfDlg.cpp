#include "userlayer/io/ImportDbfDlg.h"

CImportDbfDlg::CImportDbfDlg(Gen* layer, bool pointLayer, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pLayer(layer), m_color(pointLayer ? 255 : 0) {
  m_map.fill(-1);
}

CImportDbfPolDlg::CImportDbfPolDlg(Gen* layer, QWidget* parent) : vn::CDialog(IDD, parent), m_pLayer(layer) {
  m_map.fill(-1);
}

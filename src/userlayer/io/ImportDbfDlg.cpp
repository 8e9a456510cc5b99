#include "userlayer/io/ImportDbfDlg.h"

namespace {

CImportDbfDlg::Factory& ImportDbfDlgFactory() {
  static CImportDbfDlg::Factory factory;
  return factory;
}

CImportDbfPolDlg::Factory& ImportDbfPolDlgFactory() {
  static CImportDbfPolDlg::Factory factory;
  return factory;
}

}  // namespace

CImportDbfDlg::CImportDbfDlg(Gen* layer, bool pointLayer, QWidget* parent)
    : vn::CDialog(IDD, parent), m_pLayer(layer), m_color(pointLayer ? 255 : 0) {
  m_map.fill(-1);
}

void CImportDbfDlg::SetFactory(Factory factory) { ImportDbfDlgFactory() = std::move(factory); }

std::unique_ptr<CImportDbfDlg> CImportDbfDlg::Create(Gen* layer, bool pointLayer) {
  if (const Factory& f = ImportDbfDlgFactory()) {
    if (std::unique_ptr<CImportDbfDlg> dialog = f(layer, pointLayer)) return dialog;
  }
  return std::make_unique<CImportDbfDlg>(layer, pointLayer);
}

CImportDbfPolDlg::CImportDbfPolDlg(Gen* layer, QWidget* parent) : vn::CDialog(IDD, parent), m_pLayer(layer) {
  m_map.fill(-1);
}

void CImportDbfPolDlg::SetFactory(Factory factory) { ImportDbfPolDlgFactory() = std::move(factory); }

std::unique_ptr<CImportDbfPolDlg> CImportDbfPolDlg::Create(Gen* layer) {
  if (const Factory& f = ImportDbfPolDlgFactory()) {
    if (std::unique_ptr<CImportDbfPolDlg> dialog = f(layer)) return dialog;
  }
  return std::make_unique<CImportDbfPolDlg>(layer);
}

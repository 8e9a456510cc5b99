/*
 * Builds the two column-mapping dialogs through factories installed at run time, one held per
 * dialog type. SetFactory has to come before Create, which otherwise returns null, so callers must
 * test the result.
 */
#include "userlayer/io/ImportDbfDlg.h"

namespace {

// The function-local static is constructed on first use, so installing a factory during static
// initialisation also works.
CImportDbfDlg::Factory& ImportDbfDlgFactory() {
  static CImportDbfDlg::Factory factory;
  return factory;
}

CImportDbfPolDlg::Factory& ImportDbfPolDlgFactory() {
  static CImportDbfPolDlg::Factory factory;
  return factory;
}

}  // namespace

CImportDbfDlg::CImportDbfDlg(Gen* layer, bool pointLayer) : m_pLayer(layer), m_color(pointLayer ? 255 : 0) {
  m_map.fill(-1);
}

void CImportDbfDlg::SetFactory(Factory factory) { ImportDbfDlgFactory() = std::move(factory); }

std::unique_ptr<CImportDbfDlg> CImportDbfDlg::Create(Gen* layer, bool pointLayer) {
  const Factory& f = ImportDbfDlgFactory();
  return f ? f(layer, pointLayer) : nullptr;
}

CImportDbfPolDlg::CImportDbfPolDlg(Gen* layer) : m_pLayer(layer) { m_map.fill(-1); }

void CImportDbfPolDlg::SetFactory(Factory factory) { ImportDbfPolDlgFactory() = std::move(factory); }

std::unique_ptr<CImportDbfPolDlg> CImportDbfPolDlg::Create(Gen* layer) {
  const Factory& f = ImportDbfPolDlgFactory();
  return f ? f(layer) : nullptr;
}

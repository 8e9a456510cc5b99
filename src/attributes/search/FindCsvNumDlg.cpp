#include "attributes/search/FindCsvNumDlg.h"

#include "attributes/search/FindCsvDlg.h"
#include "layer/FindRequest.h"
#include "layer/PuxData.h"
#include "platform/QtText.h"
#include "platform/Sjis.h"

CFindCsvNumDlg::CFindCsvNumDlg(PuxData* layer, QWidget* parent) : FindCondDlg(IDD, true, parent), m_pLayer(layer) {
  Build();
}

CFindCsvNumDlg::~CFindCsvNumDlg() = default;

bool CFindCsvNumDlg::OnInitDialog() {
  RefreshTitle();
  return true;
}

void CFindCsvNumDlg::RefreshTitle() {
  if (m_pLayer) setWindowTitle(vn::ToQString(TableSearchCaption(*m_pLayer, true)));
}

std::vector<std::string> CFindCsvNumDlg::ItemNames() const {
  return m_pLayer ? TableSearchItemNames(*m_pLayer) : std::vector<std::string>{};
}

std::vector<FindCondDlg::OptionBox> CFindCsvNumDlg::OptionBoxes() const {
  return {{IDC_HIDDEN, "レイヤが非表示でも検索する"_sj}};
}

void CFindCsvNumDlg::ReadOptions(FindRequest& request) const {
  request.includeHidden = IsDlgButtonChecked(IDC_HIDDEN) ? 1 : 0;
}

void CFindCsvNumDlg::RunSearch(const FindRequest& request) {
  if (m_pLayer) m_pLayer->SelectTableMatches(request);
}

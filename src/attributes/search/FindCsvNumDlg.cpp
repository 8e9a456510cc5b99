#include "attributes/search/FindCsvNumDlg.h"

#include "layer/FindRequest.h"
#include "platform/Sjis.h"

CFindCsvNumDlg::CFindCsvNumDlg(PuxData* layer, QWidget* parent) : CFindTableDlg(IDD, true, layer, parent) { Build(); }

CFindCsvNumDlg::~CFindCsvNumDlg() = default;

std::vector<FindCondDlg::OptionBox> CFindCsvNumDlg::OptionBoxes() const {
  return {{IDC_HIDDEN, "レイヤが非表示でも検索する"_sj}};
}

void CFindCsvNumDlg::ReadOptions(FindRequest& request) const {
  request.includeHidden = IsDlgButtonChecked(IDC_HIDDEN) ? 1 : 0;
}

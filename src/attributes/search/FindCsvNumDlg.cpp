/*
 * Sets up the numeric table search, without a case box.
 */
#include "attributes/search/FindCsvNumDlg.h"

CFindCsvNumDlg::CFindCsvNumDlg(PuxData* layer, QWidget* parent)
    : CFindTableDlg(IDD, true, 0, IDC_HIDDEN, layer, parent) {
  Build();
}

#pragma once
// "数値検索（結合CSV）" (dialog 448): the modeless numeric search over the columns of one user layer's
// table, the joined CSV or, for a Shapefile-backed layer, its DBF.
#include "attributes/search/FindCsvDlg.h"

class CFindCsvNumDlg : public CFindTableDlg {
 public:
  enum : int { IDD = 448, IDC_HIDDEN = 1021 };
  explicit CFindCsvNumDlg(PuxData* layer, QWidget* parent = nullptr);
};

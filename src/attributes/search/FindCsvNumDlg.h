#pragma once
// "数値検索（結合CSV）" (dialog 448): the modeless numeric search over the columns of one user layer's
// table, the joined CSV or, for a Shapefile-backed layer, its DBF.
#include "attributes/search/FindCondDlg.h"

class PuxData;

class CFindCsvNumDlg : public FindCondDlg {
 public:
  enum : int { IDD = 448, IDC_HIDDEN = 1021 };

  explicit CFindCsvNumDlg(PuxData* layer, QWidget* parent = nullptr);
  ~CFindCsvNumDlg() override;

  // The caption names the layer and its table; it does not follow the edit layer.
  void RefreshTitle() override;

 protected:
  bool OnInitDialog() override;
  std::vector<std::string> ItemNames() const override;
  std::vector<OptionBox> OptionBoxes() const override;
  void ReadOptions(FindRequest& request) const override;
  void RunSearch(const FindRequest& request) override;

 private:
  PuxData* m_pLayer;  // not owned
};

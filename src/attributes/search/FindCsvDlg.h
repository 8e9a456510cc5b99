#pragma once
// "文字列検索（結合CSV）" (dialog 447): the modeless string search over the columns of one user layer's
// table, the joined CSV or, for a Shapefile-backed layer, its DBF. The matching features become the
// layer's selection.
#include "attributes/search/FindCondDlg.h"

class PuxData;

// The columns a table search offers: the DBF fields, or the joined CSV's columns after the key column.
std::vector<std::string> TableSearchItemNames(const PuxData& layer);
// "文字列検索（DBF）name" for a Shapefile-backed layer, else "文字列検索（結合CSV）name  table.csv"; the
// numeric search says 数値検索.
std::string TableSearchCaption(const PuxData& layer, bool numeric);

class CFindCsvDlg : public FindCondDlg {
 public:
  enum : int { IDD = 447, IDC_CASE = 1021, IDC_HIDDEN = 1022 };

  explicit CFindCsvDlg(PuxData* layer, QWidget* parent = nullptr);
  ~CFindCsvDlg() override;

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

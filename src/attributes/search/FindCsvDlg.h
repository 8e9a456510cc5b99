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

// The searches over one user layer's table: the caption names the layer and its table and does not follow
// the edit layer; the matching features become the layer's selection. The string search has a box for the
// case, both one for hidden layers.
class CFindTableDlg : public FindCondDlg {
 public:
  void RefreshTitle() override;

 protected:
  // `caseId` 0: no case box.
  CFindTableDlg(int templateId, bool numeric, int caseId, int hiddenId, PuxData* layer, QWidget* parent);
  ~CFindTableDlg() override;
  bool OnInitDialog() override;
  std::vector<std::string> ItemNames() const override;
  std::vector<OptionBox> OptionBoxes() const override;
  void ReadOptions(FindRequest& request) const override;
  void RunSearch(const FindRequest& request) override;

 private:
  PuxData* m_pLayer;  // not owned
  bool m_numeric;
  int m_caseId;
  int m_hiddenId;
};

class CFindCsvDlg : public CFindTableDlg {
 public:
  enum : int { IDD = 447, IDC_CASE = 1021, IDC_HIDDEN = 1022 };
  explicit CFindCsvDlg(PuxData* layer, QWidget* parent = nullptr);
};

#pragma once
// "文字列検索" (dialog 442): the modeless string search over the nine attribute texts of the user layers.
// The document creates it once and keeps it; its caption names the edit layer, and its controls are
// greyed while the edit layer holds annotations.
#include "attributes/search/FindCondDlg.h"

class CPuxDoc;

class CFindAttrDlg : public FindCondDlg {
 public:
  enum : int { IDD = 442, IDC_CASE = 1021, IDC_ALL_LAYERS = 1022, IDC_HIDDEN = 1023 };

  explicit CFindAttrDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CFindAttrDlg() override;

  // "文字列検索" alone without an edit layer, else followed by two blanks and the edit layer's name.
  void RefreshTitle() override;
  // Shows a search made elsewhere: its first condition in row 1, the other rows emptied, the case and
  // hidden-layer options from the request, all layers off. Does not search.
  void SetConditions(const FindRequest& request) override;

 protected:
  bool OnInitDialog() override;
  std::vector<std::string> ItemNames() const override;
  std::vector<OptionBox> OptionBoxes() const override;
  void ReadOptions(FindRequest& request) const override;
  void RunSearch(const FindRequest& request) override;
  bool DropsEnterInValues() const override { return true; }

 private:
  CPuxDoc* m_pDoc;  // not owned
};

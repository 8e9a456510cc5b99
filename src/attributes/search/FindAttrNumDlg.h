#pragma once
// "数値検索" (dialog 445): the modeless numeric search over the UserID, the attribute texts read as numbers,
// the colours and codes, and the lengths and areas of the user layers' features. The document creates it
// once and keeps it; its caption names the edit layer.
#include "attributes/search/FindCondDlg.h"

class CPuxDoc;

class CFindAttrNumDlg : public FindCondDlg {
 public:
  enum : int { IDD = 445, IDC_ALL_LAYERS = 1021, IDC_HIDDEN = 1022 };

  explicit CFindAttrNumDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CFindAttrNumDlg() override;

  // "数値検索" alone without an edit layer, else followed by two blanks and the edit layer's name.
  void RefreshTitle() override;

 protected:
  bool OnInitDialog() override;
  std::vector<std::string> ItemNames() const override;
  std::vector<OptionBox> OptionBoxes() const override;
  void ReadOptions(FindRequest& request) const override;
  void RunSearch(const FindRequest& request) override;

 private:
  CPuxDoc* m_pDoc;  // not owned
};

#pragma once
// The modeless string search over the attribute items of the user layers (dialog 442).
// The document creates it once and keeps it; only the caption that names the edit layer is here so far.
#include "document/windows/SearchWindow.h"

class CPuxDoc;

class CFindAttrDlg : public SearchWindow {
 public:
  explicit CFindAttrDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CFindAttrDlg() override;

  // "文字列検索" alone without an edit layer, else followed by two blanks and the edit layer's name.
  void RefreshTitle() override;

 private:
  CPuxDoc* m_pDoc;  // not owned
};

#pragma once
// The modeless numeric search over the attribute items of the user layers (dialog 445).
// The document creates it once and keeps it; only the caption that names the edit layer is here so far.
#include "document/windows/SearchWindow.h"

class CPuxDoc;

class CFindAttrNumDlg : public SearchWindow {
 public:
  explicit CFindAttrNumDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CFindAttrNumDlg() override;

  // "数値検索" alone without an edit layer, else followed by two blanks and the edit layer's name.
  void RefreshTitle() override;

 private:
  CPuxDoc* m_pDoc;  // not owned
};

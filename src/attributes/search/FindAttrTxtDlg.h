#pragma once
// The modeless search over the annotation texts of the edit layer (dialog 444).
// The document creates it once and keeps it; only the caption that names the edit layer is here so far.
#include "document/windows/SearchWindow.h"

class CPuxDoc;

class CFindAttrTxtDlg : public SearchWindow {
 public:
  explicit CFindAttrTxtDlg(CPuxDoc* doc, QWidget* parent = nullptr);
  ~CFindAttrTxtDlg() override;

  // "注記検索" alone without an edit layer, else followed by two blanks and the edit layer's name.
  void RefreshTitle() override;

 private:
  CPuxDoc* m_pDoc;  // not owned
};
